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

#include "ui/common/key_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TfrmWifiSetting_Mobile_3 : public TKeyParaFrame {
    Q_OBJECT
public:
    explicit TfrmWifiSetting_Mobile_3(Context& ctx);

    QLabel *lblWifiState, *lblWifiMode, *lblWifiSTA_WifiName, *lblWifiSTA_DHCP, *lblWifiSTA_Ip, *lblWifiSTA_Pwd,
        *lblWifiAP_WifiName, *lblWifiAP_PwdNeeded, *lblWifiAP_Ip, *lblWifiAP_Pwd;
    QComboBox *cmbWifiState, *cmbWifiMode, *cmbWifiSTA_DHCP, *cmbWifiAP_PwdNeeded;
    QLineEdit *txtWifiSTA_WifiName, *edtWifiSTA_Ip, *edtWifiSTA_Pwd, *txtWifiAP_WifiName, *edtWifiAP_Ip, *edtWifiAP_Pwd;
    QCheckBox *chkShowPwd, *chkShowPwdAPAbout;
    QTabWidget* PagecA;
    QWidget *TabsSTA, *TabsAP, *pnlB;
    QPushButton *btnRead, *btnWrite, *btnWifiRestoreFactorySetting, *btnOpenWifi, *btnCloseWifi;

    // Handlers of the form.
    void FormShow() override;
    void btnReadClick();
    void btnWriteClick();
    void btnWifiRestoreFactorySettingClick();
    void cmbWifiStateChange();
    void cmbWifiModeChange();
    void cmbWifiSTA_DHCPChange();
    void cmbWifiAP_PwdNeededChange();
    void chkShowPwdClick();
    void chkShowPwdAPAboutClick();
    bool ValidateWifiInput();

private:
    void BuildForm();
    void LoadUiTexts();
    std::vector<KeyItem> KeyTable();
    void ReadWifiSettings();
    bool StateOn() const;
    bool StaMode() const;
    bool DhcpOff() const;
    bool ApPwdNeededYes() const;
    uint8_t area_ = 1;
};
