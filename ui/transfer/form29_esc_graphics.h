#pragma once
// TForm29: the ESC/POS stored-graphics window. It stores a picture in the NV graphics memory of
// an ESC/POS printer under a new two-character key code and lists, prints and deletes the stored
// graphics (comm/esc_nv_graphics.h), showing the remaining and the used memory.
//
// The picture is converted into Context::CbtBmpFile at scale 1.0 (ui/transfer/picture_convert.h)
// and its raster rows go out after one GS 8 L define header in pieces of 4096 bytes with a pause
// after each; the window handles its messages during the pauses and disables its action buttons
// until the download has ended. Closing the window meanwhile waits for that end.
//
// The printer takes no other command while a define command is incomplete: when a piece cannot
// be written the port is closed, the user is told to restart the printer, and the window sends
// nothing more until it is opened again.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
struct Context;

class TForm29 : public QDialog {
    Q_OBJECT
public:
    explicit TForm29(Context& ctx, QWidget* parent = nullptr);
    ~TForm29() override;

    void FormShow();
    void InitLanguage();
    // Reads the remaining and the total capacity on the open port and shows them.
    void RefreshSpace();
    void Button7Click();
    void btnDLFileClick();
    void timSendTimer();
    void btnGetAllImageClick();
    void btnPrintImageClick();
    void btnDelCurImageClick();
    void btnDelAllImageClick();

    // "esc", "cpcl", "tspl" or "" (no answer yet).
    const std::string& Mode() const { return mode_; }
    long long RemainingCapacity() const { return remaining_; }
    bool Sending() const { return sending_; }
    // The key code of the last download ("" before the first).
    const std::string& LastKeyCode() const { return keyCode_; }

    QGroupBox* gpbDLFiles = nullptr;
    QLabel* lblFN_File = nullptr;
    QLineEdit* txtFilePath = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* btnDLFile = nullptr;
    QLabel* lblSpace_File = nullptr;
    QLabel* lblProgressInfo_F = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QTreeWidget* itemList = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* btnGetAllImage = nullptr;
    QPushButton* btnPrintImage = nullptr;
    QPushButton* btnDelCurImage = nullptr;
    QPushButton* btnDelAllImage = nullptr;
    QTimer* timSend = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The key codes of the printer's list, asked on the open port.
    std::vector<std::string> ReadKeyCodes();
    void ShowKeyCodes(const std::vector<std::string>& codes);
    // Opens the port for a list button; false (after a message) when it does not open or the
    // printer still waits for the rest of a graphic; nothing while a download runs.
    bool OpenForList();
    void CloseForList();
    bool PrinterUsable();
    // A write of the define command failed: the port closes and the window sends nothing more.
    void StopInsideCommand();
    std::string SelectedKeyCode() const;
    void SetBusy(bool busy);
    void ShowProgress(bool visible);
    // The download button shows the stop text "msgCC" from the start of a download until it has
    // ended well, or until the next press after a refusal or a failure.
    void SetButtonText(bool stop);

    Context& ctx_;
    bool shown_ = false;
    std::string mode_;
    long long remaining_ = 0;
    bool remainingKnown_ = false;
    std::string keyCode_;
    // The download being sent.
    std::vector<uint8_t> rows_;
    size_t pieces_ = 0;
    size_t piecesSent_ = 0;
    bool sending_ = false;
    bool stopShown_ = false;
    bool closeAfterSend_ = false;
    bool printerInsideCommand_ = false;
    // Texts.
    std::string msgDL_, msgCC_, wrongModeTip_, nameTooLong_, spaceInfo_, progressTotal_, errIo_;
};
