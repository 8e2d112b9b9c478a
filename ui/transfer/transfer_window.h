#pragma once
// The base of the windows that run a transfer on a TransferEngine: the engine, the signal object
// that brings its callbacks to the GUI thread, and the window's life around a transfer: FormShow
// on the first showing, a running transfer stopped (and waited for) when the window is closed.
// A derived window's destructor stops a running transfer itself (its controls go first).
#include <QDialog>

#include "comm/transfer_engine.h"

class TransferSignals;

class TransferWindow : public QDialog {
    Q_OBJECT
public:
    bool Transferring() const { return engine_.Busy(); }
    TransferSignals* Signals() const { return signals_; }
    virtual void FormShow() = 0;

protected:
    explicit TransferWindow(QWidget* parent);
    // Stops and joins the running transfer, closes its port and gives the controls back.
    virtual void StopTransfer() = 0;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Starts the job as a new generation: the reports of an earlier transfer are dropped.
    void StartJob(TransferJob job);
    // Asks the running job to stop and waits for its worker; what it still reports is dropped.
    void HaltJob();

    TransferSignals* signals_ = nullptr;
    TransferEngine engine_;
    int generation_ = 0;  // the generation whose progress and outcome the window takes

private:
    bool shown_ = false;
};
