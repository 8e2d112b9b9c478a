/*
 * Sets up a parameter window on top of TBlockParaFrame, which receives a specification, a block
 * layout and a set of named controls. The specification goes to the base constructor first, the
 * constructor then builds two groups of rows, and InitLanguage adds the baud rates after the base
 * class has done its part.
 */
#include "ui/params/frm_paraset_xwb9.h"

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
// Captions are tied to controls by object name because this runs before any control exists. The
// names must match those given to the rows, including lblBaudrate, whose text key is spelled with
// a capital R.
BlockWindowSpec Xwb9Spec() {
    BlockWindowSpec s;
    s.ClassName = "T_frmParaSet_XWB9";
    s.HasCodePageList = false;
    s.Service = BlockService::Esc256;
    s.OnlyChinese = OnlyChineseMode::None;
    s.Captions = {
        {"lblBTNameLen", LangKey("FormParaSet_XWB9_lblBTNameLen")},
        {"lblBTPWDLen", LangKey("FormParaSet_XWB9_lblBTPWDLen")},
        {"lblHostName", LangKey("FormParaSet_XWB9_lblHostName")},
        {"lblHostNameLen", LangKey("FormParaSet_XWB9_lblHostNameLen")},
        {"chkSimplePairing", LangKey("FormParaSet_XWB9_chkSimplePairing")},
        {"chkAutoConnect", LangKey("FormParaSet_XWB9_chkAutoConnect")},
        {"lblBaudrate", LangKey("FormParaSet_XWB9_lblBaudRate")},
        {"lblStandBy", LangKey("FormParaSet_XWB9_lblStandBy")},
        {"lblPowerDown", LangKey("FormParaSet_XWB9_lblPowerDown")},
    };
    return s;
}
}  // namespace

T_frmParaSet_XWB9::T_frmParaSet_XWB9(Context& ctx) : TBlockParaFrame(ctx, Xwb9Spec()) {
    const int w = 440;
    BlockFormRows bt(this, "gpbBT", 8, 8, w);
    txtBTName = bt.Row<QLineEdit>("lblBTName", "txtBTName", 120, "lblBTNameLen");
    txtBTPWD = bt.Row<QLineEdit>("lblBTPWD", "txtBTPWD", 120, "lblBTPWDLen");
    chkSimplePairing = bt.Whole<QCheckBox>("chkSimplePairing");
    chkAutoConnect = bt.Whole<QCheckBox>("chkAutoConnect");
    txtHostName = bt.Row<QLineEdit>("lblHostName", "txtHostName", 120, "lblHostNameLen");
    // End() gives the height at which the next group starts, so the groups must be built from top
    // to bottom.
    int top = bt.End();

    BlockFormRows other(this, "gpbOther", 8, top, w);
    cmbBaudrate = other.Row<QComboBox>("lblBaudrate", "cmbBaudrate", 150);
    txtStandBy = other.Row<QLineEdit>("lblStandBy", "txtStandBy", 80, "lblStandByUnit", "(S:0-65535)");
    txtPowerDown = other.Row<QLineEdit>("lblPowerDown", "txtPowerDown", 80, "lblPowerDownUnit", "(S:0-65535)");
    top = other.End();

    LimitTypedLength(txtHostName, 15);
    SetTextEdit(txtBTName, 9, KeyFilter::Name);
    SetTextEdit(txtBTPWD, 4, KeyFilter::Pin);
    // Five digits are just enough for the upper bound 65535, which the unit label also states.
    SetNumberEdit(txtStandBy, 5, 0, 65535);
    SetNumberEdit(txtPowerDown, 5, 0, 65535);
    // The width is 8 + 440 + 8 = 456, the group with an equal margin on both sides.
    FinishFormWithButtons(w + 16, top);
}

BlockLayout T_frmParaSet_XWB9::Layout() const { return XWB9BlockLayout(); }

void T_frmParaSet_XWB9::InitLanguage() {
    TBlockParaFrame::InitLanguage();
    FillBaudrateCombo(cmbBaudrate);
}
