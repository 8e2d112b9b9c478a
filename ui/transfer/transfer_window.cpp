#include "ui/transfer/transfer_window.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "ui/transfer/transfer_signals.h"

TransferWindow::TransferWindow(QWidget* parent) : QDialog(parent), signals_(new TransferSignals(this)) {}

void TransferWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TransferWindow::closeEvent(QCloseEvent* event) {
    if (engine_.Busy()) StopTransfer();
    QDialog::closeEvent(event);
}

void TransferWindow::StartJob(TransferJob job) {
    ++generation_;
    engine_.Start(std::move(job), signals_->ProgressCallback(generation_), signals_->FinishedCallback(generation_));
}

void TransferWindow::HaltJob() {
    ++generation_;
    engine_.RequestStop();
    engine_.Join();
}
