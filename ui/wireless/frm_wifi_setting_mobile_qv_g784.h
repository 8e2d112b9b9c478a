#pragma once
// TfrmWifiSetting_Mobile_QV_G784: the Wi-Fi window of the models in the feature list
// FTNNo_WifiSet_0_Type2_QV_G784, over the named values of the printer's Wi-Fi module; the form and
// its exchanges are TWifiValuesForm's (ui/wireless/wifi_values_form.h).
//
// btnRead reads, btnSet writes. The module's "OK" / "NG" is collected up to twice with GetValEOF;
// no answer to the read request reads the values without a message, no answer to
// "wifi_update_params" says that the values were sent but not confirmed. "wifi_version" is read to
// the end. btnOpenWifi and btnCloseWifi switch the module on and off: setval "wifi_port" "enable"
// or "disable" and do "wifi_update_params", whose answer is not awaited.
#include "ui/wireless/wifi_values_form.h"

class TfrmWifiSetting_Mobile_QV_G784 : public TWifiValuesForm {
    Q_OBJECT

public:
    explicit TfrmWifiSetting_Mobile_QV_G784(Context& ctx, QWidget* parent = nullptr);

    void btnReadClick() { ReadClick(); }
    void btnSetClick() { WriteClick(); }
    void btnOpenWifiClick() { SwitchModule(true); }
    void btnCloseWifiClick() { SwitchModule(false); }

    QPushButton* btnRead;  // read
    QPushButton* btnSet;   // write
};
