#pragma once
// TfrmWifiSetting_Mobile_2: the Wi-Fi window of the printers that keep their Wi-Fi settings as
// numbered keys, over the printer connection (one open per read, write or restore; every frame
// with the key area byte of TZorvVar). Wi-Fi on or off, station (STA) or access point (AP), and
// the keys of each mode. Its key table is KeyTable(); the frame (ui/common/key_window.h) reads,
// checks and writes it.
//
// Codings that depend on the model, decided when the window is built:
// - key 120: 0 off, else the mode code: 1 = STA, 2 = AP, or swapped (2 = STA, 1 = AP) for the
//   models of WifiSwapModeModels (by CurPrinterModel or CurModelByMachineCode) and of
//   WifiSwapModeNames;
// - a 4-byte address goes last octet first, except the IP keys 128 and 129 for
//   WifiAddrPlainModels, the gateway 133 for WifiAddrPlainModels2 and the mask 134 for
//   WifiMaskPlainNames, which go first octet first; the DNS server 158 always goes last octet
//   first; reading turns every address back into the usual dotted order;
// - key 121 is one byte for both interfaces: STA "no password" (0) or password (8), the AP
//   password-needed code (2 on the GT models, 3 on the others, 0 for no), and the authentication
//   modes where their rows are settable.
//
// The write checks everything (ValidateWifiInput, then every row's conversion: port and DNS
// included) before the first key goes out. With RfidModelSelA 2 the acknowledgement of each key
// is read; a refusal that belongs to exactly one key (the port 136 always) fails the write with
// "_ParaSet_Fail" and nothing after it is written. The enterprise certificate window TForm20
// opens right after the security type 159 for EAP-TLS and EAP-PEAP, on the port the write holds.
// Passwords (123, 125) are secret: masked in the status lines and the debug log.
#include <string>
#include <vector>

#include "ui/wireless/wifi_key_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

inline constexpr char WifiSwapModeNames[] = ",JX651,X6,JX547,JX528,KR637,WZ5,WZ5L,";
inline constexpr char WifiMaskPlainNames[] =
    ",JX651,JX547,JX528,X6,KR637,WZ5,WZ5L,QV-R846PRO,QV-K583,U79,ZOKT62,QV-R671,QV-G784,QV-R5 PRO,ZW8 PRO,"
    "uKJAR R5Pro,QUORB,";
inline constexpr char WifiHeaderMacModels[] = ",QV-R846PRO,QUORB,QV-R5 PRO,uKJAR R5Pro,";
inline constexpr char WifiPortModels[] = ",ZW8 PRO,QV-R846PRO,QV-R5 PRO,uKJAR R5Pro,QUORB,";
inline constexpr char WifiEnterpriseModels[] = ",uKJAR R5Pro,,QV-R846PRO,QUORB,";
inline constexpr char WifiDnsModels[] = ",uKJAR R5Pro,,QV-R846PRO,QUORB,";
inline constexpr char WifiSaveModels[] = ",JX651,X6,KR637,WZ5,WZ5L,";
inline constexpr char WifiGtModels[] = ",WZ5L,WZ5,";

class TfrmWifiSetting_Mobile_2 : public TWifiKeyWindow {
    Q_OBJECT
public:
    explicit TfrmWifiSetting_Mobile_2(Context& ctx);

    QLabel *lblMAC, *lblPort, *lblType, *lblDNS, *lblWifiStatus, *lblWifiSTA_SubMask, *txtTip1_WifiSTA_DefGateway,
        *lblWifiStaWifiAuth, *lblWifiApWifiAuth, *lblWifiSTA_RoamTrigger, *lblWifiMac, *txtlbl_WifiProgramVer;
    QComboBox *cmbSTAStatus, *cmdType, *cmbWifiStaWifiAuth, *cmbWifiApWifiAuth, *cmbWifiSTA_RoamTrigger;
    QLineEdit *lblMacValue, *txtWifiSTA_WifiName, *editPort, *edtDNS, *edtWifiSTA_SubMask, *edtWifiSTA_DefGateway,
        *txtWifiMac, *txtWifiProgramVer;
    QLineEdit *txtSpt_WifiStaWifiDhcp, *txtSpt_WifiStaWifiIpAddr, *txtTip_WifiSTA_DefGateway, *txtSpt_WifiStaWifiAuth,
        *txtSpt_WifiApWifiNeedPwd, *txtSpt_WifiApWifiAuth, *txtSpt_WifiMac, *txtSpt_WifiProgramVer;
    QWidget* pnlWifiRestoreFactorySettingOrOther;
    QPushButton *btnWifiSTA_Test01, *btnWifiAP_Test01;

    // Handlers of the form.
    void btnReadClick() override;
    void btnWriteClick() override;
    void btnWifiRestoreFactorySettingClick() override;
    void cmbWifiSTA_DHCPChange() override;
    void UpdateStaPwdVisibility();
    void UpdateApPwdVisibility();
    // Ticked, "no password": the STA password is not written and cannot be edited.
    void chkShowPwdClick() override;
    void CheckValue();  // leaving editPort
    bool ValidateWifiInput();

    bool SwappedCoding() const { return swapped_; }
    int StaCode() const { return swapped_ ? 2 : 1; }
    int ApCode() const { return swapped_ ? 1 : 2; }

private:
    void BuildForm();
    void LoadUiTexts();
    void ApplyHints();
    std::vector<KeyItem> KeyTable();
    void ReadWifiSettings();
    void WriteWifiSettings(const std::vector<KeyWriteStep>& steps);
    bool StaPasswordWritten() const;
    std::string Joined(const char* first, const std::string& second) const;

    bool swapped_ = false, gt_ = false, headerMac_ = false, portRow_ = false, enterprise_ = false, dnsRow_ = false,
         saveModel_ = false, net_ = false;
    bool dhcpSettable_ = true, staIpSettable_ = true, staAuthSettable_ = false, apPwdNeededSettable_ = true,
         apAuthSettable_ = false, roamingRow_ = false, macRow_ = false, versionRow_ = false;
    bool ipPlain_ = false, gatewayPlain_ = false, maskPlain_ = false;
    int storedMode_ = 0;  // the mode code last read from key 120
    std::vector<std::string> staAuth_, apAuth_;  // "number=caption" rows
};
