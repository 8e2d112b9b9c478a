/*
 * Runs the download of a picture into the printer's graphics store and the checks and messages
 * around it, leaving the protocol to derived windows. StartPieces hands the command to the
 * transfer engine, whose progress and finished signals come back to OnProgress and OnFinished. A
 * complete send goes on to DownloadSent and, through ConfirmDownload, to a comparison of the
 * listings; a broken one closes the port. pieceState_, shared with the job, tells whether the
 * printer was left inside a command, and printerInsideCommand_ then makes PrinterUsable refuse
 * further work.
 */
#include "ui/transfer/stored_graphics_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "comm/download_listing.h"
#include "comm/lib_modules.h"
#include "comm/piece_writer.h"
#include "comm/transfer_engine.h"
#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/form_utils.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"
#include "ui/transfer/transfer_signals.h"

namespace {

constexpr uint8_t kCmdSetKeyArea = 1;
constexpr uint16_t kCmdSetKey = 312;

}  // namespace

StoredGraphicsWindow::StoredGraphicsWindow(Context& ctx, QWidget* parent) : TransferWindow(parent), ctx_(ctx) {
    connect(signals_, &TransferSignals::progress, this, &StoredGraphicsWindow::OnProgress);
    connect(signals_, &TransferSignals::finished, this, &StoredGraphicsWindow::OnFinished);
}

// The stop request comes first, because the join alone would wait for the rest of the download.
StoredGraphicsWindow::~StoredGraphicsWindow() {
    engine_.RequestStop();
    engine_.Join();
}

void StoredGraphicsWindow::closeEvent(QCloseEvent* event) {
    if (Transferring()) {
        StopTransfer();  // the close is the download's stop
    } else if (sending_) {
        // The reads after the pieces run on this thread: they end without the success message,
        // and the window closes at their end.
        readsStopped_ = true;
        closeAfterSend_ = true;
        // ConfirmDownload is still on the call stack here, so the window has to outlive this
        // event; EndOfReadsStopped calls close() again once the reads are over.
        event->ignore();
        return;
    }
    FormClose();
    QDialog::closeEvent(event);
}

void StoredGraphicsWindow::InitDownloadControls() {
    gpbDLFiles->setTitle("Download");
    lblFN_File->setText("Select file:");
    Button7->setText("...");
    btnDLFile->setText("Download");
    lblProgressInfo_F->setText("Progress:");
    Label1->setText("0");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setText(" KB / {1} KB");
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setRange(0, 1);
    txtFilePath->setReadOnly(true);
    btnGetAllImage->setText("Read list");
    btnPrintImage->setText("Print");
    btnDelCurImage->setText("Delete");
    btnDelAllImage->setText("Delete all");
    lblSpace_File->setVisible(false);
    ShowProgress(false);
}

QHBoxLayout* StoredGraphicsWindow::MakeFileRow() {
    // Room for a usual picture path of about 48 characters.
    constexpr int kPathCharacters = 48;
    txtFilePath->setMinimumWidth(txtFilePath->fontMetrics().averageCharWidth() * kPathCharacters);
    auto* row = new QHBoxLayout;
    row->addWidget(txtFilePath, 1);
    row->addWidget(Button7);
    return row;
}

QHBoxLayout* StoredGraphicsWindow::MakeProgressRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(lblProgressInfo_F);
    row->addWidget(Label1);
    row->addWidget(Label2);
    row->addWidget(ProgressBar2, 1);
    return row;
}

void StoredGraphicsWindow::LoadSharedTexts() {
    auto text = [this](const char* key) { return LangText(ctx_, key); };
    // A text absent from the language file leaves the built-in caption in place.
    auto set = [](QWidget* control, const std::string& t) {
        if (!t.empty()) SetControlCaption(control, t);
    };
    const std::string caption = text("FormDLFile_Caption");
    if (!caption.empty()) setWindowTitle(Q(caption));
    set(gpbDLFiles, text("FormDLFile_gpbDLFiles"));
    set(lblFN_File, text("FormDLFile_lblSelectFile"));
    set(lblProgressInfo_F, text("FormDLF_ProgressInfo"));
    set(btnGetAllImage, text("FormDLFile_btnGetAllImage"));
    set(btnPrintImage, text("FormDLFile_btnPrintImage"));
    set(btnDelCurImage, text("FormDLFile_btnDelCurImage"));
    set(btnDelAllImage, text("FormDLFile_btnDelAllImage"));
    msgDL_ = text("msgDL");
    // The message carries the number 17, which is replaced by the 30 bytes that
    // ChooseStoredGraphicPicture allows.
    nameTooLong_ = ReplaceTextFirst(LangText(ctx_, LangKey("_Error_1102", "17")), "17", "30");
    spaceInfo_ = LangText(ctx_, LangKey("FormDLF_SpaceInfo", "{0}", "{1}"));
    progressTotal_ = LangText(ctx_, LangKey("FormDLF_DLI2", "{1}"));
    errIo_ = text("FormGDL_ErrIO");
}

std::optional<uint8_t> StoredGraphicsWindow::ReadCommandSet() {
    uint8_t cmdSet = 0xFF;
    // Only a positive result counts as an answer, so the initial 0xFF is not returned after a
    // failed read.
    if (CmdGetKeyU8Open(ctx_, kCmdSetKeyArea, kCmdSetKey, cmdSet) > 0) return cmdSet;
    return std::nullopt;
}

void StoredGraphicsWindow::ShowSpace(const std::string& remaining, const std::string& used) {
    std::string t = ReplaceTextFirst(spaceInfo_, "{0}", remaining);
    t = ReplaceTextFirst(t, "{1}", used);
    lblSpace_File->setText(Q(t));
    lblSpace_File->setVisible(true);
}

bool StoredGraphicsWindow::PictureFileExists(const std::string& path) {
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return true;
    ShowErrorBox(ctx_, path + ctx_.Lang_Err_FileNotExist);
    return false;
}

std::string StoredGraphicsWindow::SelectedText(const QTreeWidget* list, int column) {
    const QTreeWidgetItem* item = list->currentItem();
    // The current item can be unselected in a QTreeWidget, so both conditions are tested.
    return item && item->isSelected() ? S(item->text(column)) : std::string();
}

void StoredGraphicsWindow::ClosePort() {
    ctx_.LastResult = PrtPortClose(ctx_);
    ctx_.PortOpenedOnce = false;
}

void StoredGraphicsWindow::ListingMissing() { ShowErrorBox(ctx_, LangText(ctx_, "FormDLF_ErrGraphicsList")); }

// The checks run from the write to the listing: a failed write is reported even if a listing
// exists. The rows are refreshed before the leftover names are reported, so the message matches
// what the list shows.
void StoredGraphicsWindow::EndDelete(int written, const std::vector<std::string>& names, const Listing& listed,
                                     const std::function<void(const std::vector<std::string>&)>& show) {
    if (written != 0) {
        ShowErrorBox(ctx_, errIo_);
        return;
    }
    if (!listed) {
        ListingMissing();
        return;
    }
    show(*listed);
    std::string kept;
    // Names are compared as the printer's raw bytes and decoded only for the message.
    for (const std::string& n : names)
        if (std::find(listed->begin(), listed->end(), n) != listed->end())
            kept += (kept.empty() ? "" : ", ") + DecodeText(n, ctx_.AnsiCodePage);
    if (!kept.empty())
        ShowErrorBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("FormDLF_ErrDeleteGraphic", "{0}")), "{0}", kept));
}

void StoredGraphicsWindow::SetBusy(bool busy) {
    sending_ = busy;
    for (QWidget* w : std::initializer_list<QWidget*>{Button7, btnGetAllImage, btnPrintImage, btnDelCurImage,
                                                      btnDelAllImage})
        w->setEnabled(!busy);
    btnDLFile->setEnabled(!busy || downloadButtonStops_);
    for (QWidget* w : busyExtras_) w->setEnabled(!busy);
}

bool StoredGraphicsWindow::PrinterUsable() {
    if (!printerInsideCommand_) return true;
    ShowErrorBox(ctx_, LangText(ctx_, "FormDLF_ZplRestart"));
    return false;
}

void StoredGraphicsWindow::BeginProgress() {
    // Each piece counts as 4 KB, here and in OnProgress, so the figures are rounded up: 10000
    // bytes in pieces of 4096 are 3 pieces and show as 12 KB.
    Label2->setText(Q(ReplaceTextFirst(progressTotal_, "{1}", std::to_string(pieces_ * 4))));
    Label1->setText("0");
    // A range of 0 to 0 would turn the QProgressBar into an endless busy indicator, hence at least
    // 1.
    ProgressBar2->setRange(0, static_cast<int>(std::max<size_t>(pieces_, 1)));
    ProgressBar2->setValue(0);
    ShowProgress(true);
}

void StoredGraphicsWindow::ShowProgress(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblProgressInfo_F, Label1, Label2, ProgressBar2})
        w->setVisible(visible);
}

void StoredGraphicsWindow::StartPieces(std::vector<uint8_t> head, std::vector<uint8_t> data, size_t pieceSize,
                                       int pauseMs, int endPauseMs) {
    // Each download gets a fresh state, so InsideCommand judges this one and not an earlier one.
    // The state, counters and flags must be reset before StartJob, as the job's signals rely on
    // them.
    pieceState_ = std::make_shared<PieceJobState>();
    // Rounds up so that a short last piece counts; a pieceSize of 0 is taken as one piece and
    // avoids a division by zero.
    pieces_ = pieceSize ? (data.size() + pieceSize - 1) / pieceSize : 1;
    piecesSent_ = 0;
    readsStopped_ = false;
    closeAfterSend_ = false;
    BeginProgress();
    SetBusy(true);  // from here until the download has ended
    StartJob(PieceDownloadJob(DispatcherTransferIo(ctx_), std::move(head), std::move(data), pieceSize, pauseMs,
                              endPauseMs, pieceState_));
}

void StoredGraphicsWindow::OnProgress(int generation, const TransferProgress& p) {
    // A signal from an earlier job can still be queued when a new one starts; its generation
    // differs and it is dropped.
    if (generation != generation_ || p.phase == TransferPhase::Starting) return;
    piecesSent_ = static_cast<size_t>(p.packetsSent);
    Label1->setText(QString::number(piecesSent_ * 4));
    ProgressBar2->setValue(static_cast<int>(piecesSent_));
}

// Ends a job in one of three ways: all sent, broken off inside the command, or failed before any
// of it went. The join comes first, so the worker is finished before this thread uses the port or
// reads pieceState_.
void StoredGraphicsWindow::OnFinished(int generation, const TransferOutcome& o) {
    if (generation != generation_) return;
    engine_.Join();
    ctx_.LastResult = o.lastResult;
    if (o.status == TransferStatus::Completed) return DownloadSent();
    if (InsideCommand()) return StopInsideCommand();
    // Nothing of the command went: the port is closed, the window idle.
    ClosePort();
    SetBusy(false);
    ShowErrorBox(ctx_, errIo_);
}

bool StoredGraphicsWindow::InsideCommand() const { return pieceState_ && pieceState_->begun && !pieceState_->whole; }

void StoredGraphicsWindow::StopTransfer() {
    HaltJob();
    // Read only after HaltJob, when the job can no longer change the state, and kept in a local
    // for the decision below.
    const bool inside = InsideCommand();
    ClosePort();
    ShowProgress(false);
    SetBusy(false);
    DownloadEnded();
    if (!inside) return;
    // The printer is still inside the download command and would take whatever comes next as
    // picture data: nothing more goes out from this window.
    printerInsideCommand_ = true;
    ShowErrorBox(ctx_, LangText(ctx_, "FormDLF_ZplRestart"));
}

StoredGraphicsWindow::GraphicsListing StoredGraphicsWindow::WithoutSizes(const Listing& names) {
    // A missing listing stays nullopt, while an empty one becomes an empty list; the confirmation
    // depends on that difference.
    if (!names) return std::nullopt;
    std::vector<ListedGraphic> out;
    for (const std::string& n : *names) out.push_back({n, std::nullopt});
    return out;
}

void StoredGraphicsWindow::ConfirmDownload(const std::function<GraphicsListing()>& reads, const NewGraphic& graphic) {
    GraphicsListing listed;
    {
        // The inner block ends the way out before the window may be closed below. ExchangeStopped
        // is asked while the way out is still in force.
        const ExchangeWayOut wayOut(ctx_, this);
        listed = reads();
        if (ExchangeStopped(ctx_)) readsStopped_ = true;
    }
    // Runs after a stop too, so the session is closed on both paths.
    PrtSessionClose(ctx_);
    if (EndOfReadsStopped()) return;
    // An empty text means that the listing proves the new graphic; otherwise the text is the
    // message to show.
    const std::string unconfirmed =
        UnconfirmedDownloadText(ctx_, listed, graphic.listedBefore, graphic.name, graphic.bytes, graphic.ignoreCase);
    if (unconfirmed.empty()) return ShowInfoBox(ctx_, ctx_.Lang_DownloadSuccess);
    ShowErrorBox(ctx_, unconfirmed);
}

bool StoredGraphicsWindow::EndOfReadsStopped() {
    // Sending must be off before close() below, or closeEvent would take the reads as still
    // running and refuse again.
    SetBusy(false);
    DownloadEnded();
    // The flag is copied and cleared first, so a stop does not carry over into the next download.
    const bool stopped = readsStopped_;
    readsStopped_ = false;
    if (closeAfterSend_) {
        closeAfterSend_ = false;
        close();
    }
    return stopped;
}

void StoredGraphicsWindow::StopInsideCommand() {
    // The printer is still inside the download command and would take whatever comes next as
    // picture data: nothing more goes out from this window.
    ClosePort();
    // Nothing in this class clears the flag again, so PrinterUsable refuses for the rest of this
    // object's life unless a derived window resets it.
    printerInsideCommand_ = true;
    SetBusy(false);
    ShowErrorBox(ctx_, errIo_ + "\n" + LangText(ctx_, "FormDLF_ZplRestart"));
}
