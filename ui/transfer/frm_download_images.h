#pragma once
// T_frmDownloadImages: stores a list of pictures in an ESC/POS printer as the numbered NV images
// 1 .. n (FS q, through the ESC/POS library's EscDefineNVImageCompatible) and can print each one
// afterwards under a caption line. The port is always the ESC/POS library's.
//
// The library reads BMP files only: every other picture of the list is first converted at scale
// 1.0 (ui/transfer/picture_convert.h) into a scratch BMP of its own in the per-user cache folder,
// so each offered kind is stored. An empty list is refused before the port is opened.
//
// After the one blocking definition call the progress row advances one picture every three steps
// of timProgress; the step that reaches the total ends the download (DLFinish). The printer
// answers no definition and lists no NV image, so the end says that the pictures were sent, never
// that the printer has them.
//
// The port's open, the definition and the prints after it (with their waits) run on the GUI
// thread inside the window's way out: a close, Escape or a click on btnClose ends them, nothing
// more is printed, no box follows and the window closes.
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
struct Context;

class T_frmDownloadImages : public QDialog {
    Q_OBJECT
public:
    explicit T_frmDownloadImages(Context& ctx, QWidget* parent = nullptr);
    ~T_frmDownloadImages() override;

    // The wait after printing a picture of w x h dots: ((w + 7) / 8) * ((h + 7) / 8) * 8 / 10 ms.
    static int PrintWaitMs(int width, int height);

    void FormShow();
    void InitLanguage();
    // Appends the path, selects and previews it (what btnAddClick does after the dialog).
    void AddPicture(const std::string& path);
    void btnAddClick();
    void btnDelClick();
    void lstImagesListClick();
    void btnDownloadClick();
    void timSendTimer();
    void timProgressTimer();
    void DLFinish();

    bool Sending() const { return sending_; }
    int Count() const { return count_; }
    int Total() const { return total_; }
    // The files given to the library in the last download, in list order.
    const std::vector<std::string>& DefinedFiles() const { return defined_; }

    QLabel* imgImage = nullptr;
    QLabel* lblImagesList = nullptr;
    QListWidget* lstImagesList = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDel = nullptr;
    QCheckBox* chkPrintAfterDL = nullptr;
    QComboBox* cmbAlign = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnClose = nullptr;
    QTimer* timSend = nullptr;
    QLabel* lblImagesInfo = nullptr;
    QProgressBar* proImages = nullptr;
    QTimer* timProgress = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // Escape is the close

private:
    void SetIdle();
    void ShowProgressRow(bool visible);
    // The file the library gets for entry i: the path of a BMP, else its converted scratch copy;
    // "" after the conversion's message.
    std::string LibraryFileOf(const std::string& path, int index);

    Context& ctx_;
    bool shown_ = false;
    bool sending_ = false;
    int total_ = 0;
    int count_ = 0;
    int ticks_ = 0;
    std::vector<int> waits_;
    std::vector<std::string> defined_;
    std::string idleText_, sendingText_, progressText_, printCaption_;
};
