#pragma once
// T_frmDownloadFont: sends a font file (".bin", ".prtf") to a receipt printer through the ESC/POS
// module: DC2 F, then the file in download blocks (fill 0xFF; 2048-byte payloads, 1024 for the
// FontPacket1024B models), each answered before the next goes out; optionally a test line after.
//
// The transfer runs on the window's TransferEngine: the handshake and the packets on its worker,
// progress and the outcome back on the GUI thread as queued signals. The download button is
// also the stop button while a transfer runs. Stopping, closing or destroying the window stops
// the worker, waits for it and closes the port.
#include <string>
#include <vector>

#include "comm/transfer_engine.h"
#include "ui/transfer/transfer_window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TransferSignals;
struct Context;

class T_frmDownloadFont : public TransferWindow {
    Q_OBJECT
public:
    explicit T_frmDownloadFont(Context& ctx, QWidget* parent = nullptr);
    ~T_frmDownloadFont() override;

    void FormShow() override;
    void InitLanguage();
    void Button2Click();
    void btnDownloadClick();
    void btnCloseClick();

    // Controls (objectNames as the fields).
    QLabel* lblSelectFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btnDownload = nullptr;
    QCheckBox* chkPrintAfterDL = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* proDLFont = nullptr;
    QLabel* lblProgressInfo = nullptr;

private:
    void StartTransfer();
    // Stops and joins a running transfer (its late signals are dropped) and closes the port.
    void StopTransfer() override;
    void OnProgress(int generation, const TransferProgress& p);
    void OnFinished(int generation, const TransferOutcome& o);
    void SetIdle();
    void ClosePort();

    Context& ctx_;
    // Captions and texts.
    std::string downloadCaption_, stopCaption_, progressTemplate_, errIo_;
    // Transfer state.
    int payloadSize_ = 2048;
    int kbPerPacket_ = 2;
    int totalKb_ = 0;
    int packetCount_ = 0;
};
