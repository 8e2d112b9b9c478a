#pragma once
// The common window of the CRC-chunk senders (firmware TfrmDFU_K715S, fonts
// T_frmDownloadFont_K715S): a file, the download button (also the stop button while a transfer
// runs), a progress bar and a progress line in kilobytes.
//
// The start (file check and read, printer object) runs on the GUI thread; the port's open (with
// one retry), the handshake (drain, OTA mode, "pack_length") and the chunks run on the window's
// TransferEngine (comm/ota_packet.h), each chunk sent as soon as the previous answer is good, so a
// stop is taken in every phase of the transfer.
// For the network models on a network port the engine reopens the port and resends a chunk whose
// write failed or whose answer stayed incomplete. Every end closes the port. Stopping, the close
// button, closing by the title bar and destroying the window stop the worker, wait for it and
// close the port.
//
// After an end the firmware window's button keeps the stop caption; pressing it then returns the
// window to idle. The font window gives the download caption back after every end. A restart after
// the fonts that does not go out is the download's failure (no success message).
#include <memory>
#include <string>

#include "comm/transfer_engine.h"
#include "ui/transfer/transfer_window.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class OtaPacketSource;
struct Context;

// What the two windows do differently.
struct OtaWindowKind {
    const char* ClassName;
    const char* Action;      // with its quotes
    const char* CaptionKey;  // language keys
    const char* LabelKey;
    const char* ErrAnswerKey;       // the message of a download the printer did not answer as expected
    const char* Filter;             // file dialog filter; empty: none
    bool CreatePrinterOnUsbOnly;    // and a failed creation stops the start
    const char* NoDrainSdkModels;   // SdkModelName between commas: no drain before the handshake
    bool CanOtaMode;                // "wifi_enter_ota" before the size query in OTA mode
    bool ResetAfterFonts;           // "reset_printer" after the last chunk (R846PRO_FontReset)
    bool IdleAfterEnd;
};

class OtaTransferWindow : public TransferWindow {
    Q_OBJECT
public:
    OtaTransferWindow(Context& ctx, const OtaWindowKind& kind, QWidget* parent = nullptr);
    ~OtaTransferWindow() override;

    void FormShow() override;
    void InitLanguage();
    void Button2Click();
    void btnDownloadClick();
    void btnCloseClick();

    // The button shows the stop caption (a transfer runs or has ended and not been reset).
    bool Sending() const { return sending_; }

    QLabel* lblSelectFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblProgressInfo = nullptr;
    QProgressBar* proDLFont = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // OTA mode (the firmware window only).
    bool otaMode_ = false;

private:
    void StartTransfer();
    void StopTransfer() override;
    void SetIdle();
    void ClosePort();
    void OnProgress(int generation, const TransferProgress& p);
    void OnFinished(int generation, const TransferOutcome& o);

    Context& ctx_;
    const OtaWindowKind& kind_;
    bool sending_ = false;
    std::string idleCaption_, sendingCaption_, progressTemplate_, errAnswer_, errWrite_;
    std::shared_ptr<OtaPacketSource> source_;
};
