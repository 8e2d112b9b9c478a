/*
 * Wraps a transfer's progress and outcome callbacks so that each report crosses from the worker to
 * this object's thread as a signal.
 */
#include "ui/transfer/transfer_signals.h"

TransferSignals::TransferSignals(QObject* parent) : QObject(parent) {
    setObjectName("transferSignals");
}

TransferEngine::ProgressFn TransferSignals::ProgressCallback(int generation) {
    return [this, generation](const TransferProgress& p) {
        // The report is captured by value, since the worker's reference may be gone when the
        // queued call runs.
        QMetaObject::invokeMethod(this, [this, generation, p] { emit progress(generation, p); }, Qt::QueuedConnection);
    };
}

TransferEngine::FinishedFn TransferSignals::FinishedCallback(int generation) {
    return [this, generation](const TransferOutcome& o) {
        QMetaObject::invokeMethod(this, [this, generation, o] { emit finished(generation, o); }, Qt::QueuedConnection);
    };
}
