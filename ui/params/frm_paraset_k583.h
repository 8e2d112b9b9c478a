#pragma once
// T_frmParaSet_K583: a key parameter window of the K583 family over the key command module, area
// byte 1 both ways: PIN, simple pairing, paper type, density, standby, power-off, the two feeds,
// command set and feed after cover close. At show it sets up the TSPL library's printer object
// and port and reads the keys (kivhe8v); btnSet writes them. No status line. No button of the
// program opens it; it is registered with the window factory like every window.
#include "ui/params/key_cmd_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class T_frmParaSet_K583 : public TKeyCmdParaFrame {
    Q_OBJECT
public:
    explicit T_frmParaSet_K583(Context& ctx);

    QLabel *lblBTPWD, *lblBTPWDLen, *lblDensity, *lblPaperType, *Label3, *lblStandBy, *lblPowerDown,
        *lblFirstPageFeed, *lblFeedAfterLocation, *Label2;
    QLineEdit *txtBTPWD, *txtFirstPageFeed, *txtFeedAfterLocation;
    QCheckBox* chkSimplePairing;
    QComboBox *cmbDensity, *cmbPaperType, *ComboBox2, *cmbStandBy, *ComboBox3, *ComboBox1;
    QPushButton *btnSet, *btnClose;

    void FormShow() override;
    ReadOutcome ReadParameters() override;
    void kivhe8v() { RunRead(); }
    void btnSetClick() override;
    void CheckValue(QLineEdit* edit) override { ClampKeyCmdEdit(edit, 0, 10); }

private:
    void BuildForm();
    void InitLanguage();
    void KeyTable();
};
