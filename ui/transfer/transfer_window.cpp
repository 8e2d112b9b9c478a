/*
 * Runs a transfer behind a dialog and keeps the dialog's state in step with the worker. StartJob
 * hands the engine callbacks tagged with a new generation, and their signals return to OnProgress,
 * which feeds the progress view. Closing the window while the engine is busy goes through
 * StopTransfer, which halts the worker, closes the port and gives the controls back.
 * BindTransferControls must run before any of this, because it creates the button and progress
 * wrappers.
 */
#include "ui/transfer/transfer_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>

#include "comm/lib_modules.h"
#include "core/context.h"
#include "ui/common/form_utils.h"
#include "ui/common/key_filter.h"
#include "ui/common/message_step.h"
#include "ui/transfer/transfer_signals.h"

namespace {
constexpr int kHaltStepMs = 5;  // HaltJob: the window's messages are handled in steps of this length
}  // namespace

TransferWindow::TransferWindow(QWidget* parent) : QDialog(parent), signals_(new TransferSignals(this)) {}

void TransferWindow::setVisible(bool visible) {
    QDialog::setVisible(visible);
    OpenWhenShown(this, visible, shown_, [this] { FormShow(); });
}

TransferWindow::~TransferWindow() { CutControlsFromWindow(this); }

void TransferWindow::closeEvent(QCloseEvent* event) {
    // The stop returns only after the worker is joined, so the base class closes a window with no
    // job running.
    if (engine_.Busy()) StopTransfer();
    QDialog::closeEvent(event);
}

bool CloseOnEscape(QWidget* window, QKeyEvent* event) {
    if (!event->matches(QKeySequence::Cancel)) return false;
    window->close();
    return true;
}

WayOutWithCloseButton::WayOutWithCloseButton(Context& ctx, QWidget* window, QAbstractButton* closeButton)
    : wayOut_(ctx, window), closeClick_(closeButton, [w = QPointer<QWidget>(window)] {
          // Inside the waits the close is the way out's stop; the window closes once the exchange
          // has ended.
          if (w) w->close();
      }) {}

void TransferWindow::keyPressEvent(QKeyEvent* event) {
    if (!CloseOnEscape(this, event)) QDialog::keyPressEvent(event);
}

void TransferWindow::StartJob(TransferJob job) {
    // Raised before the callbacks are made, so they carry the new number.
    ++generation_;
    engine_.Start(std::move(job), signals_->ProgressCallback(generation_), signals_->FinishedCallback(generation_));
}

void TransferWindow::HaltJob() {
    // Raised first because the loop below handles messages, and reports already queued would
    // otherwise still be taken.
    ++generation_;
    engine_.RequestStop();
    // The stop ends the worker's running wait; until it has made its last call the window keeps
    // painting (no user input is taken), so the join below never waits on a read.
    while (!engine_.WaitFinished(kHaltStepMs)) ProcessMessagesHoldingInput();
    engine_.Join();
}

StoreTransferWindow::StoreTransferWindow(Context& ctx, QWidget* parent) : TransferWindow(parent), ctx_(ctx) {
    connect(signals_, &TransferSignals::progress, this, &StoreTransferWindow::OnProgress);
}

void StoreTransferWindow::BindTransferControls(QPushButton* button, QProgressBar* bar, QLabel* caption, QLabel* kb,
                                               QLabel* total) {
    // The button keeps a reference to texts_, so texts loaded later are used at its next
    // ShowDownload or ShowStop.
    button_ = std::make_unique<TransferButton>(button, texts_);
    progress_ = std::make_unique<TransferProgressView>(bar, caption, kb, total);
    texts_.Download = "Download";
    texts_.Stop = "Cancel";
    button_->ShowDownload();
    progress_->Hide();
}

bool StoreTransferWindow::CheckImportNumber(char32_t key) {
    // Codes 8, 13 and 127 are Backspace, Enter and Delete. A sign or a decimal point is refused.
    return (key >= U'0' && key <= U'9') || key == 8 || key == 13 || key == 127;
}

void StoreTransferWindow::BindNumberEdit(QLineEdit* edit) {
    SetTypedKeyFilter(edit, CheckImportNumber);
    edit->installEventFilter(this);
}

bool StoreTransferWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on, so the edit does its own focus handling after the check.
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && event->type() == QEvent::FocusOut) CheckValue(edit);
    return QDialog::eventFilter(watched, event);
}

bool StoreTransferWindow::OpenSession() {
    if (PrtSessionOpen(ctx_)) return true;
    PrtSessionClose(ctx_);
    return false;
}

void StoreTransferWindow::StopTransfer() {
    // The worker must have ended before the port is closed under it.
    HaltJob();
    PrtCloseAndDestroy(ctx_);
    // Makes the next exchange open the port anew instead of relying on the closed one.
    ctx_.PortOpenedOnce = false;
    button_->ShowDownload();
    SetExchangesEnabled(true);
}

void StoreTransferWindow::ShowPackets(int packetCount, int packetsSent) {
    // Each packet counts as 1 KB here, so 40 packets give a maximum of 40. Later reports do not
    // change it until Hide resets the view.
    if (!progress_->Begun()) progress_->Begin(texts_, packetCount, 1);
    progress_->Update(packetsSent);
}

void StoreTransferWindow::OnProgress(int generation, const TransferProgress& p) {
    // If job 3 is halted, generation_ becomes 4 and a late report tagged 3 is dropped. Starting
    // reports are skipped so that they do not fix the bar's maximum.
    if (generation != generation_ || p.phase == TransferPhase::Starting) return;
    ShowPackets(p.packetCount, p.packetsSent);
}
