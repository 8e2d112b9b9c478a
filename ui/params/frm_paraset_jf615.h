#pragma once
// T_frmParaSet_JF615: the key parameter window of the older JF615 family (Bluetooth name, PIN,
// pair-with-PIN switch, power-off time, density) over the key command module, area byte 1 both
// ways. It reads the keys once when shown and writes them on btnSet, then saves the parameter
// zone and advises a restart. For WZ5 and WZ5L only the name, the pairing switch and the density
// are shown and handled. No status line, no Get button.
#include "ui/params/key_cmd_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class T_frmParaSet_JF615 : public TKeyCmdParaFrame {
    Q_OBJECT
public:
    explicit T_frmParaSet_JF615(Context& ctx);

    QLabel *lblBTName, *lblBTNameLen, *lblBTPWD, *lblBTPWDLen, *lblDensity, *lblPowerDown, *Label16;
    QLineEdit *txtBTName, *txtBTPWD, *txtPowerDown;
    QCheckBox* chkImportPassword;
    QComboBox* cmbDensity;
    QPushButton *btnSet, *btnClose;
    QTimer* Timer1;  // closes the window; nothing starts it

    void FormShow() override;
    ReadOutcome ReadParameters() override;
    void btnSetClick() override;
    void CheckValue() { ClampKeyCmdEdit(txtPowerDown, 5, 360); }
    void Timer1Timer();
    // The model test of this window: WZ5 and WZ5L.
    bool NameOnlyModel() const { return nameOnly_; }

private:
    void BuildForm();
    void InitLanguage();
    void InitComponents();
    void KeyTable();

    bool nameOnly_ = false;
};

// Key filter of the name edit: codes 33 to 127, backspace (8) and carriage return (13).
bool IsJf615NameKey(char32_t key);
