#pragma once
// The base of the stored-graphics windows (ZPL TForm10, ESC/POS TForm29): a picture goes into the
// printer's graphics store as one command that travels in pieces, and a list of the stored
// graphics can be read, printed and deleted. The base holds what both windows have alike: the
// download group's controls, the window's life (FormShow on the first showing; a close during a
// download waits for its end), the busy state that locks the action buttons while the pieces go
// out, the piece loop with its progress line, and the guard for a printer still inside an
// incomplete command.
//
// The printer takes no other command while a download command is incomplete: when a piece cannot
// be written the port is closed, the user is told to restart the printer, and the window sends
// nothing more until it is opened again.
//
// A close asked for during a download is its stop: the pieces and their writes (also one the
// printer has stopped taking) and the pause after the command look at it in the steps in which
// the window handles its messages. Taken inside the command it ends as a failed piece does (the
// printer waits for the rest: restart message); taken after the command it ends the download
// without the list read and without a message. The window then closes.
//
// Each window builds its own layout (the base only makes the rows both use) and speaks its own
// protocol.
#include <QDialog>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
struct Context;

class StoredGraphicsWindow : public QDialog {
    Q_OBJECT
public:
    ~StoredGraphicsWindow() override;

    virtual void FormShow() = 0;
    // What closing the window does to the port once no download runs.
    virtual void FormClose() = 0;

    // The printer's command set as the window names it; "" before an answer.
    const std::string& Mode() const { return mode_; }
    long long RemainingCapacity() const { return remaining_; }
    bool Sending() const { return sending_; }

    // Controls (objectNames as the fields); each window makes them in its own order.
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
    QPushButton* btnGetAllImage = nullptr;
    QPushButton* btnPrintImage = nullptr;
    QPushButton* btnDelCurImage = nullptr;
    QPushButton* btnDelAllImage = nullptr;
    QTimer* timSend = nullptr;

protected:
    StoredGraphicsWindow(Context& ctx, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // After the controls above are made: their built-in captions (the language file replaces
    // them when the window is shown), the space line and the progress line hidden, and the send
    // timer made (timSend, 10 ms).
    void InitDownloadControls();
    // The file row (txtFilePath stretching, with room for a usual path, Button7) and the progress
    // row (caption, kilobytes sent, total, the bar stretching).
    QHBoxLayout* MakeFileRow();
    QHBoxLayout* MakeProgressRow();
    // The texts and captions both windows take from the language file: the window caption, the
    // download group, the file label, the progress caption, the four list buttons, msgDL_,
    // nameTooLong_, spaceInfo_, progressTotal_ and errIo_.
    void LoadSharedTexts();

    // The command set (key 312 of key area 1) read on the open port; nothing without an answer.
    std::optional<uint8_t> ReadCommandSet();
    // The space line: spaceInfo_ with "{0}" remaining and "{1}" used, made visible.
    void ShowSpace(const std::string& remaining, const std::string& used);
    // False after a message when the path names no file.
    bool PictureFileExists(const std::string& path);
    // The text of column of the selected list entry; "" when none is selected.
    static std::string SelectedText(const QTreeWidget* list, int column);
    // Closes the port and ends the open-once bracket.
    void ClosePort();

    // The printer's listing of its graphics (names as the printer's bytes); nullopt when it sent
    // none: nothing came is never an empty store.
    using Listing = std::optional<std::vector<std::string>>;
    // The message for a listing the printer did not send (the rows stay as they were).
    void ListingMissing();
    // The end of a delete of `names`: the rows follow the listing read after it. A delete that did
    // not go out (`written`, its write's result, not 0) or no listing after it: the window's
    // message and the rows kept. Otherwise show(listing), and a message names what the listing
    // still holds of `names`.
    void EndDelete(int written, const std::vector<std::string>& names, const Listing& listed,
                   const std::function<void(const std::vector<std::string>&)>& show);

    // Locks (busy) or frees the file and download buttons, the four list buttons and the
    // window's busyExtras_; Sending() follows.
    void SetBusy(bool busy);
    // False after the restart message once a download has stopped inside its command.
    bool PrinterUsable();
    // The progress line for pieces_ pieces: total kilobytes, nothing sent yet, shown.
    void BeginProgress();
    void ShowProgress(bool visible);
    // Writes data in pieceSize pieces; after each the progress line moves on and the window
    // handles its messages for pauseMs. LastResult follows every write. False when a write failed
    // or the stop ended the pieces.
    bool SendPieces(const std::vector<uint8_t>& data, size_t pieceSize, int pauseMs);
    // A write of the download (its header) that the stop ends.
    int WriteUnlessStopped(const std::vector<uint8_t>& data);
    // The pause after a download command (messages handled); false when the stop ended it.
    bool PauseAfterCommand(int ms);
    // The stop taken after the command: port closed, no message, the window closes.
    void EndStopped();
    // A write of the download command failed: the port closes, the window sends nothing more,
    // the user is told to restart the printer, and a close asked for meanwhile is done.
    void StopInsideCommand();

    Context& ctx_;
    std::string mode_;
    long long remaining_ = 0;
    // The download being sent.
    size_t pieces_ = 0;
    size_t piecesSent_ = 0;
    bool sending_ = false;
    bool closeAfterSend_ = false;
    std::atomic<bool> stop_{false};  // a close asked for during the download
    bool printerInsideCommand_ = false;
    std::vector<QWidget*> busyExtras_;
    // Texts.
    std::string msgDL_, wrongModeTip_, nameTooLong_, spaceInfo_, progressTotal_, errIo_;

private:
    bool shown_ = false;
};
