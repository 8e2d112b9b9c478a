#pragma once
// Turns the callbacks of a transfer engine (called on its worker thread) into signals of this
// object, emitted on the thread the object lives in (the GUI thread) through queued calls. Each
// callback carries the generation of the transfer it belongs to, so a window can drop the late
// signals of a transfer it has already stopped. Calls still queued when the object is destroyed
// are dropped by Qt; the owner joins the worker before destroying the object.
#include <QObject>

#include "comm/transfer_engine.h"

class TransferSignals : public QObject {
    Q_OBJECT
public:
    explicit TransferSignals(QObject* parent = nullptr);
    TransferEngine::ProgressFn ProgressCallback(int generation);
    TransferEngine::FinishedFn FinishedCallback(int generation);

signals:
    void progress(int generation, const TransferProgress& progress);
    void finished(int generation, const TransferOutcome& outcome);
};
