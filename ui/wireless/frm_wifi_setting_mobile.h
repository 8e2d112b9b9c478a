#pragma once
// T_frmWifiSetting_Mobile: the fallback Wi-Fi window (the main window's Wi-Fi button opens it when
// no other Wi-Fi window fits the model), over the named values of the printer's Wi-Fi module; the
// form and its exchanges are TWifiValuesForm's (ui/wireless/wifi_values_form.h).
//
// btnSet reads, btnClose writes. The module's "OK" / "NG" is collected up to six times with GetVal;
// no answer to the read request shows the read error and the values are read all the same, no
// answer to "wifi_update_params" shows the read error and no success text.
#include "ui/wireless/wifi_values_form.h"

class T_frmWifiSetting_Mobile : public TWifiValuesForm {
    Q_OBJECT

public:
    explicit T_frmWifiSetting_Mobile(Context& ctx, QWidget* parent = nullptr);

    void btnSetClick() { ReadClick(); }
    void btnCloseClick() { WriteClick(); }

    QPushButton* btnSet;    // read
    QPushButton* btnClose;  // write
};
