#pragma once
// TfrmParaSet_R846PRO: the key parameter window of the R846PRO family, over the printer
// connection (one open per handler run, every frame with the window's key area byte). Two tabs:
// paper, print, power, command set, code page and buzzer; Bluetooth. Its key table is below
// (Keys()); the frame (ui/common/key_window.h) reads, checks and writes it.
#include <string>
#include <vector>

#include "ui/common/key_window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Models with the buzzer, the code page in the whole read and write, and no Arabic box (tested
// with "," + CurBaseModel + ","), and models with the black-mark sub-types in the paper list
// (tested with CurPrinterModel + ",").
inline constexpr char R846ProFamilyModels[] = ",QV-R5 PRO,QV-R846PRO,uKJAR R5Pro,QUORB,";
inline constexpr char R846ProPaperModels[] = ",QV-R846PRO,QUORB,QV-R5 PRO,uKJAR R5Pro,";

class TfrmParaSet_R846PRO : public TKeyParaFrame {
    Q_OBJECT
public:
    explicit TfrmParaSet_R846PRO(Context& ctx);

    QTabWidget* pgcUserPara;
    QWidget *tabsUserParaA, *tabsUserParaBt;
    QGroupBox *gpbBT, *grpOther;
    QLabel *lblBTState, *lblBTName, *lblBTNameLen, *lblSimplePairing, *lblBTPWD, *lblBTPWDLen, *lblMulticonn,
        *lblApplet, *lblSvcmask;
    QComboBox *cmbBTState, *cbbSimplePairing, *cbbMulticonn, *cbbApplet;
    QLineEdit *txtBTName, *txtBTPWD, *edtSvcmask, *txtTip_BTState, *txtTip_BTPWD, *txtTip_BtMulticonn,
        *txtTip_BtApplet, *txtTip_BtSvcmask;
    QPushButton* btnBTRestoreFactorySetting;
    QLabel *lblPaperType, *lblBlack_Position, *lblDensity, *lblFeed_after_cover_in, *lblFeed_after_power_on,
        *lblFeedAfterLocation, *lblFirstPageFeed, *lblPrintWidth, *lblPrintSpeed, *lblStandByTime,
        *lblStandByTimeTip, *lblPowerDownTime, *lblPowerDownTimeTip, *lblProtocolType, *lblArabicDeformation,
        *lblCodepage, *lblBuzzerVolume;
    QComboBox *cmbPaperType, *cmbBlack_Position, *cmbDensity, *cmbFeed_after_cover_in, *cmbFeed_after_power_on,
        *cbbPrintSpeed, *cbbStandByTime, *cbbPowerDownTime, *cmbProtocolType, *cbbArabicDeformation, *cmbCodepage,
        *cmbBuzzerVolume;
    QLineEdit *txtFeedAfterLocation, *txtFirstPageFeed, *txtPrintWidth;
    QLabel* txtSupport_Codepage;
    QPushButton *btnGetCodepage, *btnSetCodepage, *btnRead, *btnWrite;

    // Handlers of the form.
    void FormShow() override;
    void btnReadClick();
    void btnWriteClick();
    void btnGetCodepageClick();
    void btnSetCodepageClick();
    void btnBTRestoreFactorySettingClick();
    void cmbBTStateChange();
    void cbbSimplePairingChange();
    void cmbPaperTypeChange();

    bool FamilyModel() const { return family_; }
    bool PaperModel() const { return paperModel_; }
    const std::vector<std::string>& CodePageList() const { return codePages_; }

private:
    void BuildForm();
    void InitTexts();
    void InitStates();
    std::vector<KeyItem> KeyTable();
    void RunRead();
    bool BtOn() const;
    bool PasswordNeeded() const;
    std::string Text(const char* key) const;

    std::vector<std::string> codePages_;  // "number=caption" rows
    std::vector<std::string> subTypes_;   // black-mark sub-types of the paper-list models
    bool family_ = false, paperModel_ = false;
    bool factory_ = false;  // the three factory switches
    bool codePageRead_ = false, codePageWrite_ = false;
    uint8_t area_ = 1;
    bool suppressBtState_ = false, suppressPairing_ = false;
    bool codePageAlone_ = false;  // the code-page buttons run key 301 whatever the model
    int64_t last403_ = -1, last206_ = -1;
};
