#pragma once
// The base of the windows that run a transfer on a TransferEngine: the engine, the signal object
// that brings its callbacks to the GUI thread, and the window's life around a transfer: FormShow
// on the first showing, a running transfer stopped (and waited for) when the window is closed.
// Escape is a close: it goes through the window's closeEvent, with the stop, the messages and the
// refusals a close has (a dialog's own Escape would only hide it). A derived window's destructor
// stops a running transfer itself (its controls go first).
#include <QDialog>
#include <memory>

#include "comm/transfer_engine.h"
#include "ui/common/message_step.h"
#include "ui/transfer/transfer_controls.h"

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TransferSignals;
struct Context;

// Escape in a download window is its close (closeEvent with the stop, the messages and the
// refusals a close has), where a dialog's own Escape would only hide it: true when the key was
// Escape and the window was asked to close.
bool CloseOnEscape(QWidget* window, QKeyEvent* event);

// The way out (ExchangeWayOut) of an exchange that a window with its own Close button runs on the
// GUI thread: a click on that button during the exchange's waits is the window's close, taken at
// once as the stop (as a close from the title bar or Escape), where the waits would hold it back
// until the exchange has ended. The button must stay enabled while the exchange runs. A Cancel or
// Stop button of the window keeps its own meaning.
class WayOutWithCloseButton {
public:
    WayOutWithCloseButton(Context& ctx, QWidget* window, QAbstractButton* closeButton);

private:
    ExchangeWayOut wayOut_;
    StopClickDuringWaits closeClick_;
};

class TransferWindow : public QDialog {
    Q_OBJECT
public:
    bool Transferring() const { return engine_.Busy(); }
    TransferSignals* Signals() const { return signals_; }
    virtual void FormShow() = 0;

protected:
    explicit TransferWindow(QWidget* parent);
    ~TransferWindow() override;
    // Stops and joins the running transfer, closes its port and gives the controls back.
    virtual void StopTransfer() = 0;
    // The first showing opens the window once it is on the screen (OpenWhenShown).
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Starts the job as a new generation: the reports of an earlier transfer are dropped.
    void StartJob(TransferJob job);
    // Asks the running job to stop (its running wait ends at once) and waits for its worker with
    // the window's messages handled, user input held back; what it still reports is dropped.
    void HaltJob();

    TransferSignals* signals_ = nullptr;
    TransferEngine engine_;
    int generation_ = 0;  // the generation whose progress and outcome the window takes

private:
    bool shown_ = false;
};

// The base of the windows that download into the printer's stores through the dispatcher (font
// list and file windows): the transfer texts, the download button that is also the stop button,
// the progress view, the dispatcher's open-once bracket around their exchanges and the key filter
// of their number edits (an edit bound with BindNumberEdit takes only the typed and pasted
// characters CheckImportNumber allows and is checked by CheckValue when it loses the focus).
class StoreTransferWindow : public TransferWindow {
    Q_OBJECT
public:
    // The key filter of the number edits: true when the key is let through.
    static bool CheckImportNumber(char32_t key);
    // The bounds of a number edit, applied when it loses the focus.
    virtual void CheckValue(QLineEdit* edit) = 0;

protected:
    StoreTransferWindow(Context& ctx, QWidget* parent);
    // The button and the progress view of the download, shown idle ("Download" until the texts
    // are loaded).
    void BindTransferControls(QPushButton* button, QProgressBar* bar, QLabel* caption, QLabel* kb, QLabel* total);
    // A number edit: the key filter CheckImportNumber, CheckValue on leaving.
    void BindNumberEdit(QLineEdit* edit);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // PrtSessionOpen; a failed open also ends the bracket it may have begun.
    bool OpenSession();
    // Stops and joins a running download (its late signals are dropped), closes the port and
    // gives the button and the exchanges back.
    void StopTransfer() override;
    // The controls that start an exchange, enabled only while no download runs.
    virtual void SetExchangesEnabled(bool enabled) = 0;
    // The progress view after `packetsSent` of `packetCount` packets, begun at the first report.
    void ShowPackets(int packetCount, int packetsSent);

    Context& ctx_;
    TransferTexts texts_;
    std::unique_ptr<TransferButton> button_;
    std::unique_ptr<TransferProgressView> progress_;

private:
    void OnProgress(int generation, const TransferProgress& p);
};
