#pragma once
// The base of the stored-graphics windows (ZPL TForm10, ESC/POS TForm29): a picture goes into the
// printer's graphics store as one command that travels in pieces, and a list of the stored
// graphics can be read, printed and deleted. The base holds what both windows have alike: the
// download group's controls, the window's life (FormShow on the first showing), the busy state
// that locks the action buttons while a download runs, the download's pieces as a job of the
// transfer engine (comm/piece_writer.h: PieceDownloadJob) with its progress line, and the guard
// for a printer still inside an incomplete command.
//
// The printer takes no other command while a download command is incomplete: when a piece cannot
// be written, or a stop ends the pieces inside the command, the port is closed, the user is told
// to restart the printer, and the window sends nothing more until it is opened again.
//
// A close of the window during a download is its stop (and the ESC/POS window's Cancel): the
// running write or pause ends at once, nothing more goes out, the port is closed and no success
// message follows. After the last piece the window reads the list and the space again on its own
// thread, inside the way out of its exchanges (ui/common/message_step.h): a close or Escape then
// ends those reads at once, nothing more goes out, no message follows, and the window closes.
//
// The printer does not answer the download command itself: a download is said to be done only
// when the list read after it holds the new graphic (not an entry of the same name kept from
// before the download). Bytes the system has taken are not bytes
// the printer has read: a printer that stopped reading, or did not store the graphic, leaves the
// download unconfirmed, and the window says so.
//
// Each window builds its own layout (the base only makes the rows both use) and speaks its own
// protocol.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/zpl_graphics.h"
#include "ui/transfer/transfer_window.h"

class QCloseEvent;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
struct Context;
struct PieceJobState;

class StoredGraphicsWindow : public TransferWindow {
    Q_OBJECT
public:
    ~StoredGraphicsWindow() override;

    // What closing the window does to the port once no download runs.
    virtual void FormClose() = 0;

    // The printer's command set as the window names it; "" before an answer.
    const std::string& Mode() const { return mode_; }
    long long RemainingCapacity() const { return remaining_; }
    // True from the start of a download until it has ended (its pieces and the reads after them).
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

protected:
    StoredGraphicsWindow(Context& ctx, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;

    // After the controls above are made: their built-in captions (the language file replaces
    // them when the window is shown), the space line and the progress line hidden.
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

    // Locks (busy) or frees the file and download buttons (the download button stays free when it
    // is the stop), the four list buttons and the window's busyExtras_; Sending() follows.
    void SetBusy(bool busy);
    // False after the restart message once a download has stopped inside its command.
    bool PrinterUsable();
    // The progress line for pieces_ pieces: total kilobytes, nothing sent yet, shown.
    void BeginProgress();
    void ShowProgress(bool visible);
    // Starts the download's job on the open port: the head, then the data in pieceSize pieces with
    // a pause of pauseMs after each and endPauseMs after the last; the progress line counts the
    // pieces. The outcome comes to DownloadSent (every byte went) or ends the download here.
    void StartPieces(std::vector<uint8_t> head, std::vector<uint8_t> data, size_t pieceSize, int pauseMs,
                     int endPauseMs);
    // After every piece went and the pause after them: the window's reads and its message
    // (ConfirmDownload).
    virtual void DownloadSent() = 0;
    // A listing's graphics with the sizes it gives (the ESC/POS key list gives none); nullopt
    // when the printer sent no listing.
    using ListedGraphic = ZplListedGraphic;
    using GraphicsListing = std::optional<std::vector<ListedGraphic>>;
    // The names of a listing, no sizes given.
    static GraphicsListing WithoutSizes(const Listing& names);
    // The graphic a download stores, as the listing read after it must show it.
    struct NewGraphic {
        std::string name;         // the printer's bytes
        bool ignoreCase = false;  // a listed name that differs in ASCII case only is this one
        std::optional<uint64_t> bytes;  // its size, where the listing gives sizes
        // The listing read before the download (nullopt: the printer sent none then).
        GraphicsListing listedBefore;
    };
    // The end of a download whose pieces all went: reads() (the window's reads on the open port,
    // returning the listing read after the download) runs inside the way out, the open-once
    // bracket is closed, and unless a stop came in the reads, the message. The success message
    // only when the listing shows the new graphic as new (JudgeDownloadListing,
    // comm/download_listing.h): an entry of its name, at its size where the listing gives sizes,
    // that the listing before the download did not hold (an entry from before the download is
    // listed whether or not the printer took the new graphic). Otherwise that the download could
    // not be confirmed: not listed, listed only as the entry from before, or no listing before it
    // to tell.
    void ConfirmDownload(const std::function<GraphicsListing()>& reads, const NewGraphic& graphic);
    // The download has ended, whatever its end: the window puts its button back.
    virtual void DownloadEnded() = 0;
    // The end of a download that the window's exchanges on its own thread took a stop in (a close
    // or a Cancel during the reads after the pieces): true when there was one; the window then
    // shows no success message. Closes the window when the stop was a close.
    bool EndOfReadsStopped();
    // A stop (a close, a Cancel) of the running job: ends it at once, closes the port, tells the
    // user to restart the printer when the stop came inside the command.
    void StopTransfer() override;
    // A write of the download command failed: the port closes, the window sends nothing more,
    // the user is told to restart the printer.
    void StopInsideCommand();

    Context& ctx_;
    std::string mode_;
    long long remaining_ = 0;
    // The download being sent.
    size_t pieces_ = 0;
    size_t piecesSent_ = 0;
    bool sending_ = false;
    bool closeAfterSend_ = false;
    bool readsStopped_ = false;  // a stop taken in the reads after the pieces
    bool printerInsideCommand_ = false;
    std::shared_ptr<PieceJobState> pieceState_;
    std::vector<QWidget*> busyExtras_;
    bool downloadButtonStops_ = false;  // the download button is the stop while a download runs
    // Texts.
    std::string msgDL_, wrongModeTip_, nameTooLong_, spaceInfo_, progressTotal_, errIo_;

private:
    void OnProgress(int generation, const TransferProgress& p);
    void OnFinished(int generation, const TransferOutcome& o);
    // The command began to go out and not all of it went.
    bool InsideCommand() const;
};
