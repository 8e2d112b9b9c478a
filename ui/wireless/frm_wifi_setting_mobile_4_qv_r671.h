#pragma once
// TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671: the Wi-Fi window of the QV-R671 over numbered
// keys, with an access-point scan. The keys of TfrmWifiSetting_Mobile_2 with these differences:
// - any other model is refused when the window shows (its text, then the window closes; nothing
//   is sent);
// - the read begins with the module MAC (113, 8 bytes) and version ("wifi_version") and ends at
//   the first key that fails or brings nothing, with the "_Err_ReadData" box;
// - the STA SSID (124) is UTF-8 both ways, taken from the field once: a name whose UTF-8 form
//   exceeds the key's 32 bytes is refused, never cut;
// - key 121 is the AP password-needed byte (1 yes, 0 no), the AP authentication (0 or 3) and, only
//   for a scanned SSID with the write flag set, the STA authentication the scan reported;
// - the scan (do "wifi_scan", comm/wifi_scan.h) fills the SSID list; choosing a scanned name
//   selects its authentication;
// - the write sends the keys without checking them (with RfidModelSelA 2 each acknowledgement is
//   read and ignored); a key that does not go out ends it with "_ParaSet_Fail"; on success it
//   pauses, restarts the printer and shows nothing;
// - the developer tabs (gateway, STA authentication, password needed) show only in developer mode
//   or with -SwitchProgrammer.
// Passwords (123, 125) are secret: masked in the status lines and the debug log.
#include <functional>
#include <string>
#include <vector>

#include "comm/wifi_scan.h"
#include "ui/wireless/wifi_key_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;
class TDevNewPrt;

class TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671 : public TWifiKeyWindow {
    Q_OBJECT
public:
    explicit TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671(Context& ctx);

    QLabel *txtTip1_WifiSTA_DefGateway, *lblWifiStaWifiAuth, *lblWifiApWifiAuth, *lblWifiMac, *txtlbl_WifiProgramVer;
    QComboBox *cmbWifiSTA_WifiName, *cmbWifiStaWifiAuth, *cmbWifiApWifiAuth;
    QLineEdit *edtWifiSTA_DefGateway, *txtWifiMac, *txtWifiProgramVer;
    QLineEdit *txtSpt_WifiStaWifiDhcp, *txtSpt_WifiStaWifiIpAddr, *txtTip_WifiSTA_DefGateway, *txtSpt_WifiStaWifiAuth,
        *txtSpt_WifiApWifiNeedPwd, *txtSpt_WifiApWifiAuth, *txtSpt_WifiMac, *txtSpt_WifiProgramVer;
    QCheckBox *chkR_WifiStaWifiAuth, *chkW_WifiStaWifiAuth;
    QWidget *tabsSTA_2, *tabsAP_2, *tabsOtherA, *pnlWifiRestoreFactorySettingOrOther;
    QPushButton *btnWifiSTA_WifiName_Scan, *btnGetWifiProgramVer;
    QTimer* tmCloseForm;

    // Handlers of the form.
    // Refuses other models (its text, then the window closes); asks first in developer mode.
    void FormShow() override;
    void btnReadClick() override;
    void btnWriteClick() override;
    void btnWifiRestoreFactorySettingClick() override;
    void btnWifiSTA_WifiName_ScanClick();
    void btnGetWifiProgramVerClick();
    void tmCloseFormTimer();
    void cmbWifiSTA_DHCPChange() override;
    void cmbWifiSTA_WifiNameChange() { SelectScannedAuth(); }
    void UpdateStaPwdVisibility();
    void UpdateApPwdVisibility();
    bool ValidateWifiInput();

    // The scanned access points.
    const TObj_Ult_WifiAManage& ScannedAccessPoints() const { return scanned_; }
    bool IsScannedSsid() const;
    void SelectScannedAuth();
    // The scanned Auth of the STA SSID, otherwise the name of the selected row ("" when none).
    std::string GetStaAuthValue() const;
    int StaCode() const { return swapped_ ? 2 : 1; }
    int ApCode() const { return swapped_ ? 1 : 2; }

private:
    void BuildForm();
    void LoadUiTexts();
    void ApplyHints();
    std::vector<KeyItem> KeyTable();
    void ReadWifiSettings();
    void WriteWifiSettings(const std::vector<KeyWriteStep>& steps);
    std::string StaSsid() const;
    std::string StaSsidBytes() const;
    const TObj_Ult_WifiA* ChosenScan() const;
    // RunOnOpenPort on the connection, with the window busy; a stop leaves the window open.
    void OnOpenPort(const std::function<void(TDevNewPrt&)>& action);

    bool swapped_ = false, ipPlain_ = false, gatewayPlain_ = false, test_ = false;
    bool dhcpSettable_ = true, staIpSettable_ = true, staAuthSettable_ = false, apPwdNeededSettable_ = true,
         apAuthSettable_ = false;
    std::vector<std::string> staAuth_, apAuth_;  // "number=caption" rows
    TObj_Ult_WifiAManage scanned_;
};
