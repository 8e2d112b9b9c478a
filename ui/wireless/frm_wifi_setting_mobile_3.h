#pragma once
// TfrmWifiSetting_Mobile_3: the plain Wi-Fi window over numbered keys (the models of the
// "R846PRO_WifiReset" list): Wi-Fi on or off, STA or AP, the SSIDs and passwords, DHCP and the STA
// address, the AP password-needed choice and the AP address. The same keys as
// TfrmWifiSetting_Mobile_2, with these differences:
// - every write is acknowledged and the first refusal ends the write with "_ParaSet_Fail",
//   nothing saved and no restart;
// - the read ends at the first key that fails, with the "_Err_ReadData" box;
// - key 120 has the normal coding (1 STA, 2 AP) and key 121 is the AP password-needed byte (1 yes,
//   0 no) on every model; addresses always go last octet first;
// - passwords need at least 8 characters, counted on the text that is written (trimmed).
// Passwords (123, 125) are secret: masked in the status lines and the debug log.
#include <string>
#include <vector>

#include "ui/wireless/wifi_key_window.h"

class QLineEdit;
class QWidget;

class TfrmWifiSetting_Mobile_3 : public TWifiKeyWindow {
    Q_OBJECT
public:
    explicit TfrmWifiSetting_Mobile_3(Context& ctx);

    QLineEdit* txtWifiSTA_WifiName;
    QWidget* pnlB;

    // Handlers of the form.
    void btnReadClick() override;
    void btnWriteClick() override;
    void btnWifiRestoreFactorySettingClick() override;
    void cmbWifiSTA_DHCPChange() override;
    bool ValidateWifiInput();

private:
    void BuildForm();
    void LoadUiTexts();
    std::vector<KeyItem> KeyTable();
    void ReadWifiSettings();
};
