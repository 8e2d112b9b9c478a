/*
 * Builds the form that two twin windows share, and the LV twin itself. Znx5FamilySpec gives the
 * common description, which each twin adjusts and passes up before the controls are built; the
 * languageMode flag then decides both the extra list box and the block layout. Filling the
 * English-font list is left to the twins.
 */
#include "ui/params/frm_paraset_znx5lv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/block_layouts.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/form_utils.h"
#include "ui/params/block_form_rows.h"

// Returned by value, so a twin can add a caption or replace Service without touching the other.
// The caption keys carry the ZNX5BT4 name for both twins: a text changed under one of them changes
// in both windows.
BlockWindowSpec Znx5FamilySpec(const std::string& className) {
    BlockWindowSpec s;
    s.ClassName = className;
    s.CodePageFamily = "ZORV_ZNX";
    s.Service = BlockService::Esc256;
    s.OnlyChinese = OnlyChineseMode::B;
    s.Captions = {
        {"lblBTNameLen", LangKey("FormParaSet_ZNX5BT4_lblBTNameLen")},
        {"lblBTPWDLen", LangKey("FormParaSet_ZNX5BT4_lblBTPWDLen")},
        {"chkSimplePairing", LangKey("FormParaSet_ZNX5BT4_chkSimplePairing")},
        {"gpbCOM", LangKey("FormParaSet_ZNX5BT4_gpbCOM")},
        {"lblBaudrate", LangKey("FormParaSet_ZNX5BT4_lblBaudRate")},
        {"lblFlowControl", LangKey("FormParaSet_ZNX5BT4_lblFlowControl")},
        {"lblDataBits", LangKey("FormParaSet_ZNX5BT4_lblDataBits")},
        {"lblStopBits", LangKey("FormParaSet_ZNX5BT4_lblStopBits")},
        {"lblParity", LangKey("FormParaSet_ZNX5BT4_lblParity")},
        {"lblCodepage", LangKey("FormParaSet_ZNX5BT4_lblCodepage")},
        {"lblDensity", LangKey("FormParaSet_ZNX5BT4_lblDensity")},
        {"lblEnglishFontMode", LangKey("FormParaSet_ZNX5BT4_lblEnglishFontMode")},
        {"lblStandBy", LangKey("FormParaSet_ZNX5BT4_lblStandBy")},
        {"lblPowerDown", LangKey("FormParaSet_ZNX5BT4_lblPowerDown")},
    };
    return s;
}

TParaSetZnx5Form::TParaSetZnx5Form(Context& ctx, BlockWindowSpec def, bool languageMode)
    : TBlockParaFrame(ctx, std::move(def)), languageMode_(languageMode) {
    const int w = 440;
    BlockFormRows bt(this, "gpbBT", 8, 8, w);
    txtBTName = bt.Row<QLineEdit>("lblBTName", "txtBTName", 120, "lblBTNameLen");
    txtBTPWD = bt.Row<QLineEdit>("lblBTPWD", "txtBTPWD", 120, "lblBTPWDLen");
    chkSimplePairing = bt.Whole<QCheckBox>("chkSimplePairing");
    int top = bt.End();

    top = AddSerialPortGroup(this, top, w);

    BlockFormRows lang(this, "gpbLanguage", 8, top, w);
    cmbCodepage = lang.Row<QComboBox>("lblCodepage", "cmbCodepage", 230);
    // Without languageMode the pointer stays null, so code that uses ComboBox1 belongs in the twin
    // that passes true.
    if (languageMode) ComboBox1 = lang.Row<QComboBox>("Label1", "ComboBox1", 230);
    top = lang.End();

    BlockFormRows other(this, "gpbOther", 8, top, w);
    txtStandBy = other.Row<QLineEdit>("lblStandBy", "txtStandBy", 80, "lblStandByUnit", "(0-65535)S");
    txtPowerDown = other.Row<QLineEdit>("lblPowerDown", "txtPowerDown", 80, "lblPowerDownUnit", "(0-65535)S");
    cmbDensity = other.Row<QComboBox>("lblDensity", "cmbDensity", 150);
    cmbEnglishFontMode = other.Row<QComboBox>("lblEnglishFontMode", "cmbEnglishFontMode", 150);
    top = other.End();

    SetTextEdit(txtBTName, 16, KeyFilter::Name);
    SetTextEdit(txtBTPWD, 4, KeyFilter::Pin);
    SetNumberEdit(txtStandBy, 5, 0, 65535);
    SetNumberEdit(txtPowerDown, 5, 0, 65535);
    FinishFormWithButtons(w + 16, top);
}

// Leaves cmbEnglishFontMode alone, because its items differ between the twins and a fill here
// would compete with theirs.
void TParaSetZnx5Form::InitLanguage() {
    TBlockParaFrame::InitLanguage();
    FillBaudrateCombo(cmbBaudrate);
    FillSerialCombos(cmbFlowControl, cmbDataBits, cmbParity, cmbStopBits);
    FillNumberItems(cmbDensity, 0, 9);
}

// The lambda finishes the spec before the base constructor runs, since the base takes it as an
// argument.
T_frmParaSet_ZNX5LV::T_frmParaSet_ZNX5LV(Context& ctx)
    : TParaSetZnx5Form(ctx, [] {
          BlockWindowSpec s = Znx5FamilySpec("T_frmParaSet_ZNX5LV");
          s.Service = BlockService::Esc256Ex;  // no sum test while ParaFormVariantFlag is set
          return s;
      }(), false) {
    // This twin does not ask the printer for its font set, so the list gets all four items at
    // once.
    FillCombo(cmbEnglishFontMode, Znx5FontList(std::size(Znx5FontItems)));
}

// The flag is set once, in the constructor that also decides on ComboBox1, so the list box exists
// exactly when the ZNX5BT4 layout is used.
BlockLayout TParaSetZnx5Form::Layout() const { return languageMode_ ? ZNX5BT4BlockLayout() : ZNX5LVBlockLayout(); }

void T_frmParaSet_ZNX5LV::Decoded() {
    if (ctx_.DeveloperMode)
        ShowInfoBox(ctx_, "Test:之前 机型 ND-KT631(ZNXII-LV) 的代码会检验验证码,后来因固件不支持去掉校验");
}
