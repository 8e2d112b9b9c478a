#pragma once
// TfrmSet_Bt_1: the Bluetooth settings window (state, name, PIN, simple pairing, applet,
// multi-link) over the printer connection's numbered keys, with the factory reset of the
// Bluetooth settings. The values travel through the Bluetooth slots of the connection's port
// object (ReadValues: as read; EditValues: about to be written). Its key table is below
// (KeyTable()); the frame (ui/common/key_window.h) reads, checks and writes it. The write ends
// with the save and the printer's restart also after a key that did not go out; a key the printer
// refuses ends it unsaved, and that refusal, or a save or restart that did not go out, is the one
// box it shows (no box reports success). The PIN is a secret row: never in clear in the status
// lines or the trace.
#include <string>
#include <vector>

#include "ui/common/key_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The models whose PIN is shown in clear when the window opens.
inline constexpr char BtShowPinModels[] = ",QV-R671,";

class TfrmSet_Bt_1 : public TKeyParaFrame {
    Q_OBJECT
public:
    explicit TfrmSet_Bt_1(Context& ctx);

    QWidget *pnlForm, *pnlT, *pnlBt, *pnlA;
    QLabel *lblBtState, *lblBtName, *lblBtPwd, *lblBtSimplePairing, *lblBtApplet, *lblBtMultiLink, *lblBtMac;
    QComboBox *cmbBtState, *cmbBtSimplePairing, *cmbBtApplet, *cmbBtMultiLink;
    QLineEdit *edtBtName, *edtBtPwd, *edtBtMac;
    QCheckBox* chkShowPwd;
    QPushButton *btnGet, *btnSet, *btnBtRestoreFactorySetting;

    void FormShow() override;
    void btnGetClick();
    void btnSetClick();
    void btnBtRestoreFactorySettingClick();
    void chkShowPwdClick();
    void cmbBtStateChange();

private:
    void BuildForm();
    void ApplyBtTexts();
    std::vector<KeyItem> KeyTable();
    void ReadAndShowBtSettings();
    bool BtOn() const;
    std::string Text(const char* key) const;

    std::string pairingCodeA_, pairingCodeB_, pairingCaptionA_, pairingCaptionB_;
    std::vector<std::string> multiLink_;  // "1=caption", "0=caption"
    uint8_t area_ = 1;
};
