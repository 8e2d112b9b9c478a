#pragma once
// T_frmDownloadFile_TSPL: downloads local files into one storage of a TSPL printer, opened by the
// stored-file manager for its selected storage. Each file already holds the rest of the TSPL
// download command (its quoted name, byte count and data, or its program lines): the window writes
// "DOWNLOAD F," (flash) or "DOWNLOAD " (RAM) and then the file's bytes unchanged in pieces of
// 1024 bytes, which the printer takes without answering. The download is confirmed by the
// storage's listing afterwards: the success message only when it holds every file's name (the
// quoted name each file begins with) and the listing read before the files went out did not (the
// listing gives no sizes: an entry from before the download says nothing of the new file), else
// the failure message naming the files not listed, those listed before already and those that no
// listing before the download could tell.
//
// The port (TSPL module, CurPortString) stays open after a download for the manager. A write that
// fails leaves the printer inside a counted download: the window stops there, closes the port and
// tells the user to restart the printer. The action buttons but btnClose are disabled while files
// go out.
//
// The download's exchanges, from the port's open to the listing read that confirms it, run inside
// the window's way out (ExchangeWayOut): a close, Escape or a click on btnClose while they run is
// the download's stop.
// The pieces and their writes (also one the printer has stopped taking) look at it in the steps in
// which the window handles its messages, and no byte is written after it. Taken inside a file's
// command it ends as a failed write does (the restart message, the port closed); taken between two
// files or during the listing read, it ends the download without a message. The window then
// closes.
#include <QDialog>
#include <atomic>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
struct Context;

inline constexpr size_t TsplDownloadPieceSize = 1024;

class T_frmDownloadFile_TSPL : public QDialog {
    Q_OBJECT
public:
    explicit T_frmDownloadFile_TSPL(Context& ctx, QWidget* parent = nullptr);

    // The storage flag: true for RAM ("DOWNLOAD "), false for flash ("DOWNLOAD F,").
    void SetRamStorage(bool ram) { ramStorage_ = ram; }
    bool RamStorage() const { return ramStorage_; }

    void FormShow();
    void InitLanguage();
    void btnAddClick();
    void btnDelClick();
    void btnDownloadClick();
    void btnCloseClick();

    // The local files in list order.
    const std::vector<std::string>& Files() const { return files_; }
    // Appends a file to the list and selects it (what btnAddClick does with the chosen path).
    void AddFile(const std::string& path);

    QLabel* lblImagesList;
    QListWidget* lstTempletsList;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnDownload;
    QPushButton* btnClose;

protected:
    // The first showing runs FormShow once the window is on the screen (OpenWhenShown).
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The download from the port's open on (inside the way out); restart: the message of a file
    // left inside its command (shown once the way out has ended).
    void Download(std::string& restart);
    // Sends one file; false after a failed write (the port is then closed and restart set, also
    // when a stop came inside the file's command) and for a stop before the file's command.
    bool SendFile(const std::string& path, const std::vector<uint8_t>& data, std::string& restart);
    // Closes the port; the restart message for the file.
    std::string WriteFailed(const std::string& path, int code);
    // A close asked for (stop_) or the way out's stop.
    bool Stopped() const;
    void SetBusy(bool busy);
    void Pump();

    Context& ctx_;
    bool shown_ = false;
    bool busy_ = false;
    bool closeAfterSend_ = false;
    std::atomic<bool> stop_{false};  // a close asked for while files go out
    bool ramStorage_ = false;
    std::vector<std::string> files_;
};
