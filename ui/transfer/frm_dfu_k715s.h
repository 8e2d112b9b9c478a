#pragma once
// TfrmDFU_K715S: sends printer firmware in CRC-checked chunks (action "ota"); in OTA mode the
// firmware of the printer's Wi-Fi module ("wifi_enter_ota" goes out before the size query). The
// opener sets OTA mode before showing the window, with SetOtaMode or the window's property
// "IsWifiModule".
#include "ui/transfer/ota_transfer_window.h"

class TfrmDFU_K715S : public OtaTransferWindow {
    Q_OBJECT
public:
    explicit TfrmDFU_K715S(Context& ctx, QWidget* parent = nullptr);
    void FormCreate() {}
    void SetOtaMode(bool on) { otaMode_ = on; }
    bool OtaMode() const { return otaMode_; }

protected:
    bool event(QEvent* e) override;
};
