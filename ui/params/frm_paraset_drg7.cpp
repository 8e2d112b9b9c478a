/*
 * Supplies what the shared frame needs for one window: a description, three stacked groups of
 * controls, a layout and the list items. The constructor ends by having the frame bind the
 * layout's fields to the controls by name, so a layout field without a matching control throws
 * std::logic_error. Reading, checking and writing the block then run in the frame, which calls
 * back into Layout and InitLanguage.
 */
#include "ui/params/frm_paraset_drg7.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/block_layouts.h"
#include "core/context.h"
#include "core/language.h"
#include "ui/params/block_form_rows.h"
#include "ui/common/edit_utils.h"

namespace {
BlockWindowSpec Drg7Spec() {
    BlockWindowSpec s;
    s.ClassName = "T_frmParaSet_DRG7";
    s.CodePageFamily = "";
    s.Service = BlockService::Esc256;
    // Mode B moves gpbOther up to gpbLanguage's top, which relies on the constructor placing
    // gpbLanguage directly above it.
    s.OnlyChinese = OnlyChineseMode::B;
    s.NumberKeyExtra = "ABCDEFabcdef";
    s.Captions = {
        {"lblBTNameLen", LangKey("FormParaSet_DRG7_lblBTNameLen")},
        {"lblBTPWDLen", LangKey("FormParaSet_DRG7_lblBTPWDLen")},
        {"lblDeviceName", LangKey("FormParaSet_DRG7_lblDeviceName")},
        {"lblDeviceNameLen", LangKey("FormParaSet_DRG7_lblDeviceNameLen")},
        {"chkAlwaysVisible", LangKey("FormParaSet_DRG7_chkAlwaysVisible")},
        {"lblPaperType", LangKey("FormParaSet_DRG7_lblPaperType")},
        {"lblBaudrate", LangKey("FormParaSet_DRG7_lblBaudRate")},
        {"lblDensity", LangKey("FormParaSet_DRG7_lblDensity")},
        {"lblCodepage", LangKey("FormParaSet_DRG7_lblCodepage")},
        {"lblStandBy", LangKey("FormParaSet_DRG7_lblStandBy")},
        {"lblPowerDown", LangKey("FormParaSet_DRG7_lblPowerDown")},
    };
    return s;
}
}  // namespace

T_frmParaSet_DRG7::T_frmParaSet_DRG7(Context& ctx) : TBlockParaFrame(ctx, Drg7Spec()) {
    const int w = 440;
    BlockFormRows bt(this, "gpbBT", 8, 8, w);
    txtBTName = bt.Row<QLineEdit>("lblBTName", "txtBTName", 120, "lblBTNameLen");
    txtBTPWD = bt.Row<QLineEdit>("lblBTPWD", "txtBTPWD", 120, "lblBTPWDLen");
    txtDeviceName = bt.Row<QLineEdit>("lblDeviceName", "txtDeviceName", 120, "lblDeviceNameLen");
    chkAlwaysVisible = bt.Whole<QCheckBox>("chkAlwaysVisible");
    int top = bt.End();

    BlockFormRows lang(this, "gpbLanguage", 8, top, w);
    cmbCodepage = lang.Row<QComboBox>("lblCodepage", "cmbCodepage", 230);
    top = lang.End();

    BlockFormRows other(this, "gpbOther", 8, top, w);
    cmbBaudrate = other.Row<QComboBox>("lblBaudrate", "cmbBaudrate", 150);
    cmbPaperType = other.Row<QComboBox>("lblPaperType", "cmbPaperType", 150);
    cmbDensity = other.Row<QComboBox>("lblDensity", "cmbDensity", 150);
    txtStandBy = other.Row<QLineEdit>("lblStandBy", "txtStandBy", 80, "lblStandByUnit", "(S:0-65535)");
    txtPowerDown = other.Row<QLineEdit>("lblPowerDown", "txtPowerDown", 80, "lblPowerDownUnit", "(S:0-65535)");
    top = other.End();

    LimitTypedLength(txtDeviceName, 6);
    SetTextEdit(txtBTName, 16, KeyFilter::Name);
    // The limit only caps the length; the frame's CheckPin refuses a shorter PIN on Set.
    SetTextEdit(txtBTPWD, 4, KeyFilter::Pin);
    // Set without SetNumberBounds: the number filter also passes hexadecimal letters here, so a
    // text such as 0A1B2C has no decimal range to check.
    SetKeyFilter(txtDeviceName, KeyFilter::Number);
    // Five digits can reach 99999, so the bounds are still needed to catch 65536 to 99999.
    SetNumberEdit(txtStandBy, 5, 0, 65535);
    SetNumberEdit(txtPowerDown, 5, 0, 65535);
    // The added 16 leaves a margin of 8 on each side of the groups.
    FinishFormWithButtons(w + 16, top);
}

BlockLayout T_frmParaSet_DRG7::Layout() const { return DRG7BlockLayout(); }

void T_frmParaSet_DRG7::InitLanguage() {
    TBlockParaFrame::InitLanguage();
    FillBaudrateCombo(cmbBaudrate);
    FillCombo(cmbPaperType, {ctx_.Lang_PaperType_Label, ctx_.Lang_PaperType_Receipt});
    FillNumberItems(cmbDensity, 0, 9);
}
