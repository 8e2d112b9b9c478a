#pragma once
// The twin block windows of the ZNX5 family over the 256-byte ESC/POS block: T_frmParaSet_ZNX5LV
// here, T_frmParaSet_ZNX5BT4 (ui/params/frm_paraset_znx5bt4.h) on the same form. They share the
// name, PIN, serial-port, standby, power-down, density, English-font and code-page bytes.
#include <iterator>

#include "ui/params/block_form_rows.h"
#include "ui/params/block_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TParaSetZnx5Form : public TBlockParaFrame, public SerialPortRows {
    Q_OBJECT
public:
    QLineEdit *txtBTName, *txtBTPWD, *txtStandBy, *txtPowerDown;
    QCheckBox* chkSimplePairing;
    QComboBox *cmbCodepage, *cmbDensity, *cmbEnglishFontMode;
    QComboBox* ComboBox1 = nullptr;  // the language mode (T_frmParaSet_ZNX5BT4 only)

protected:
    // languageMode: the ZNX5BT4 form and layout (language mode, pairing at 43, byte 82).
    TParaSetZnx5Form(Context& ctx, BlockWindowSpec def, bool languageMode);
    BlockLayout Layout() const override;
    void InitLanguage() override;

private:
    bool languageMode_;
};

class T_frmParaSet_ZNX5LV : public TParaSetZnx5Form {
    Q_OBJECT
public:
    explicit T_frmParaSet_ZNX5LV(Context& ctx);

protected:
    void Decoded() override;
};

// The window description both twins start from.
BlockWindowSpec Znx5FamilySpec(const std::string& className);
// The English-font items of the ZNX5 windows, in list order.
inline const char* const Znx5FontItems[] = {"12x24", "8x16", "9x17", "9x24"};
// The first n of those items (all of them at most).
inline TextArray Znx5FontList(size_t n) {
    TextArray out;
    for (size_t i = 0; i < n && i < std::size(Znx5FontItems); ++i) out.emplace_back(Znx5FontItems[i]);
    return out;
}
