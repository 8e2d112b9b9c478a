#pragma once
// TForm10: the ZPL stored-graphics window. It stores a picture as a ZPL graphic in the printer's
// flash storage E: and lists, prints and deletes the stored graphics (comm/zpl_graphics.h). All
// its port traffic goes through the CPCL library: showing the window sets CmdFamily to 3, and the
// value stays after it closes.
//
// The picture is converted into Context::CbtBmpFile (ui/transfer/picture_convert.h) with the
// scale of cmbImageTimes, checked against the print-head width of the printer's "dpi" answer
// and sent as one "~DG" command in pieces of 4096 bytes with a pause after each; the window
// handles its messages during the pauses and disables its action buttons until the download
// has ended. Closing the window meanwhile waits for that end.
//
// The printer takes no other command while a "~DG" command is incomplete: when a piece cannot be
// written the port is closed, the user is told to restart the printer, and the window sends
// nothing more until it is opened again.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
struct Context;

class TForm10 : public QDialog {
    Q_OBJECT
public:
    explicit TForm10(Context& ctx, QWidget* parent = nullptr);
    ~TForm10() override;

    void FormShow();
    void FormClose();
    void InitLanguage();
    // Reads the command set (key 312), the used and the remaining capacity and shows them.
    void RefreshSpace();
    void Button7Click();
    void btnDLFileClick();
    void timSendTimer();
    // The four list buttons.
    void DoActive_Bitmap(QPushButton* sender);

    // "zpl", "cpcl" or "" (no answer yet).
    const std::string& Mode() const { return mode_; }
    long long RemainingCapacity() const { return remaining_; }
    bool Sending() const { return sending_; }

    // Controls (objectNames as the fields).
    QGroupBox* gpbDLFiles = nullptr;
    QLabel* lblFN_File = nullptr;
    QLineEdit* txtFilePath = nullptr;
    QPushButton* Button7 = nullptr;
    QLabel* lblImageTimes = nullptr;
    QComboBox* cmbImageTimes = nullptr;
    QLabel* lblFT_File = nullptr;
    QComboBox* cmbFileType = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* btnDLFile = nullptr;
    QLabel* lblSpace_File = nullptr;
    QLabel* lblProgressInfo_F = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* lblImage_File = nullptr;
    QTreeWidget* lvFonts = nullptr;
    QPushButton* btnGetAllImage = nullptr;
    QPushButton* btnPrintImage = nullptr;
    QPushButton* btnDelCurImage = nullptr;
    QPushButton* btnDelAllImage = nullptr;
    QTimer* timSend = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ListGraphics();
    // False after a message when the name cannot travel in a ZPL command.
    bool GraphicNameUsable(const std::string& name);
    // False after the restart message once a download has stopped inside its command.
    bool PrinterUsable();
    std::string SelectedName() const;
    void SetBusy(bool busy);

    Context& ctx_;
    bool shown_ = false;
    std::string mode_;
    long long remaining_ = 0;
    // The download being sent.
    std::vector<uint8_t> command_;
    size_t pieces_ = 0;
    size_t piecesSent_ = 0;
    bool sending_ = false;
    bool closeAfterSend_ = false;
    bool printerInsideCommand_ = false;
    // Texts.
    std::string msgDL_, wrongModeTip_, nameTooLong_, spaceInfo_, progressTotal_, errIo_;
};
