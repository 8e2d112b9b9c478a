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
