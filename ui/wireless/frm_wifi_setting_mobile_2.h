#pragma once
// TfrmWifiSetting_Mobile_2: the Wi-Fi window of the printers that keep their Wi-Fi settings as
// numbered keys, over the printer connection (one open per handler run, every frame with the key
// area byte). Wi-Fi on or off, station (STA) or access-point (AP) mode and the keys of each mode;
// its key table is below (KeyTable()), the frame (ui/common/key_window.h) reads and writes it.
//
// Model-dependent codings, decided once when the window is built:
// - key 120: 0 off, else the mode code; 1 = STA, 2 = AP, swapped (2 = STA, 1 = AP) for the models
//   of WifiSwapModeModels and WifiSwapModeNames;
// - addresses go last octet first except the IP keys 128/129 for WifiAddrPlainModels, the gateway
//   133 for WifiAddrPlainModels2 and the mask 134 for WifiMaskPlainNames; the DNS server 158 is
//   always last octet first;
// - the AP password-needed code is 2 on the GT models, 3 on the others.
// The write checks everything (ValidateWifiInput, then every converter) before the first key goes
// out. Passwords (keys 123, 125) are secret: masked in the status lines and the debug log.
#include <functional>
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

inline constexpr char WifiSwapModeNames[] = ",JX651,X6,JX547,JX528,KR637,WZ5,WZ5L,";
inline constexpr char WifiMaskPlainNames[] =
    ",JX651,JX547,JX528,X6,KR637,WZ5,WZ5L,QV-R846PRO,QV-K583,U79,ZOKT62,QV-R671,QV-G784,QV-R5 PRO,ZW8 PRO,"
    "uKJAR R5Pro,QUORB,";
inline constexpr char WifiPortModels[] = ",ZW8 PRO,QV-R846PRO,QV-R5 PRO,uKJAR R5Pro,QUORB,";
inline constexpr char WifiEnterpriseModels[] = ",uKJAR R5Pro,,QV-R846PRO,QUORB,";
inline constexpr char WifiSaveModels[] = ",JX651,X6,KR637,WZ5,WZ5L,";
inline constexpr char WifiGtModels[] = ",WZ5L,WZ5,";

class TfrmWifiSetting_Mobile_2 : public TKeyParaFrame {
    Q_OBJECT
public:
    explicit TfrmWifiSetting_Mobile_2(Context& ctx);

    QLabel *lblWifiState, *lblWifiMode, *lblPort, *lblType, *lblDNS, *lblWifiSTA_WifiName, *lblWifiAP_WifiName,
        *lblWifiSTA_DHCP, *lblWifiSTA_Ip, *lblWifiAP_Ip, *lblWifiSTA_SubMask, *txtTip1_WifiSTA_DefGateway,
        *lblWifiStaWifiAuth, *lblWifiApWifiAuth, *lblWifiSTA_Pwd, *lblWifiAP_Pwd, *lblWifiSTA_RoamTrigger,
        *lblWifiAP_PwdNeeded, *lblWifiMac, *txtlbl_WifiProgramVer;
    QComboBox *cmbWifiState, *cmbWifiMode, *cmdType, *cmbWifiSTA_DHCP, *cmbWifiStaWifiAuth, *cmbWifiApWifiAuth,
        *cmbWifiSTA_RoamTrigger, *cmbWifiAP_PwdNeeded;
    QLineEdit *txtWifiSTA_WifiName, *txtWifiAP_WifiName, *editPort, *edtWifiSTA_Ip, *edtDNS, *edtWifiSTA_SubMask,
        *edtWifiSTA_DefGateway, *edtWifiSTA_Pwd, *edtWifiAP_Pwd, *edtWifiAP_Ip, *txtWifiMac, *txtWifiProgramVer;
    QCheckBox *chkShowPwd, *chkShowPwdAPAbout;
    QTabWidget* PagecA;
    QWidget *TabsSTA, *TabsAP, *pnlWifiRestoreFactorySettingOrOther;
    QPushButton *btnWifiRestoreFactorySetting, *btnRead, *btnWrite;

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
    void CheckValue();  // leaving editPort
    bool ValidateWifiInput();

    bool SwappedCoding() const { return swapped_; }
    int StaCode() const { return swapped_ ? 2 : 1; }
    int ApCode() const { return swapped_ ? 1 : 2; }
    // The certificate window opened after key 159 for EAP-TLS and EAP-PEAP (tests may replace it).
    std::function<void(int securityType)> OpenCertificateWindow;

private:
    void BuildForm();
    void LoadUiTexts();
    std::vector<KeyItem> KeyTable();
    std::vector<const KeyItem*> Order(const std::vector<std::pair<const char*, uint16_t>>& rows) const;
    void ReadWifiSettings();
    bool StaMode() const;
    bool StateOn() const;
    bool DhcpOff() const;
    bool NeedsPassword(bool ap) const;
    std::string Text(const char* key) const;

    bool swapped_ = false, gt_ = false, portRow_ = false, enterprise_ = false, dnsRow_ = false, saveModel_ = false;
    bool dhcpSettable_ = true, staIpSettable_ = true, staAuthSettable_ = false, apPwdNeededSettable_ = true,
         apAuthSettable_ = false, roamingRow_ = false, macRow_ = false, versionRow_ = false;
    bool ipPlain_ = false, gatewayPlain_ = false, maskPlain_ = false;
    uint8_t area_ = 1;
    std::vector<std::string> staAuth_, apAuth_;  // "number=caption" rows
};
