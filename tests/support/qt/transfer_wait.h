#pragma once
// A transfer window's download: the click on the button that starts it, and the wait for the
// transfer's end (its own deadlines bound it), then what the end queued handled.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QSignalSpy>

#include "ui/transfer/transfer_signals.h"

// Answers whether the transfer ended within 20 s.
inline bool ClickAndWaitForTransferEnd(QAbstractButton* button, TransferSignals* transfer) {
    QSignalSpy done(transfer, &TransferSignals::finished);
    button->click();
    if (!done.wait(20000)) return false;
    QCoreApplication::processEvents();
    return true;
}
