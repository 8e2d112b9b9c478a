/*
 * Sets up a parameter window with Bluetooth, language and other settings on top of
 * TBlockParaFrame. The specification and the layout tell the base class what to handle, the
 * constructor stacks three groups and adds four boxes for an IP address, and InitLanguage fills
 * the fixed lists once the base class has finished.
 */
#include "ui/params/frm_paraset_znx4.h"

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
// Runs before the controls are built, so captions refer to them by object name. This is also how
// lblIP gets its text, although no member points to it.
BlockWindowSpec Znx4Spec() {
    BlockWindowSpec s;
    s.ClassName = "T_frmParaSet_ZNX4";
    s.CodePageFamily = "";
    s.Service = BlockService::Esc256;
    s.OnlyChinese = OnlyChineseMode::B;
    s.StayOpenAfterWrite = true;
    s.CheckValuesOnWrite = false;  // an unvisited standby goes out as its low byte
    s.Captions = {
        {"lblBTNameLen", LangKey("FormParaSet_ZNX4_lblBTNameLen")},
        {"lblBTPWDLen", LangKey("FormParaSet_ZNX4_lblBTPWDLen")},
        {"chkImportPassword", LangKey("FormParaSet_ZNX4_chkImportPassword")},
        {"lblCodepage", LangKey("FormParaSet_ZNX4_lblCodepage")},
        {"lblDensity", LangKey("FormParaSet_ZNX4_lblDensity")},
        {"lblMenuLanguage", LangKey("FormParaSet_ZNX4_lblMenuLanguage")},
        {"lblPaperType", LangKey("FormParaSet_ZNX4_lblPaperType")},
        {"lblStandBy", LangKey("FormParaSet_ZNX4_lblStandBy")},
        {"lblPowerDown", LangKey("FormParaSet_ZNX4_lblPowerDown")},
        {"lblIP", LangKey("FormParaSet_ZNX4_lblIP")},
    };
    return s;
}
}  // namespace

T_frmParaSet_ZNX4::T_frmParaSet_ZNX4(Context& ctx) : TBlockParaFrame(ctx, Znx4Spec()) {
    const int w = 440;
    BlockFormRows bt(this, "gpbBT", 8, 8, w);
    txtBTName = bt.Row<QLineEdit>("lblBTName", "txtBTName", 120, "lblBTNameLen");
    txtBTPWD = bt.Row<QLineEdit>("lblBTPWD", "txtBTPWD", 120, "lblBTPWDLen");
    chkImportPassword = bt.Whole<QCheckBox>("chkImportPassword");
    int top = bt.End();

    BlockFormRows lang(this, "gpbLanguage", 8, top, w);
    cmbCodepage = lang.Row<QComboBox>("lblCodepage", "cmbCodepage", 230);
    cmbMenuLanguage = lang.Row<QComboBox>("lblMenuLanguage", "cmbMenuLanguage", 150);
    top = lang.End();

    BlockFormRows other(this, "gpbOther", 8, top, w);
    txtStandBy = other.Row<QLineEdit>("lblStandBy", "txtStandBy", 80, "lblStandByUnit", "(1-99)Minutes");
    txtPowerDown = other.Row<QLineEdit>("lblPowerDown", "txtPowerDown", 80, "lblPowerDownUnit", "(10-1000)Minutes");
    cmbDensity = other.Row<QComboBox>("lblDensity", "cmbDensity", 150);
    cmbPaperType = other.Row<QComboBox>("lblPaperType", "cmbPaperType", 150);
    Make<QLabel>(other.group, "lblIP", {12, other.y + 4, 120, 17});
    // The table holds the addresses of the members, so the loop can store each new edit in txtIP1
    // to txtIP4. Both arrays must keep the same order.
    QLineEdit** parts[] = {&txtIP1, &txtIP2, &txtIP3, &txtIP4};
    const char* names[] = {"txtIP1", "txtIP2", "txtIP3", "txtIP4"};
    // Each part takes 50 pixels: for i = 1 the box runs from 186 to 226, its dot starts at 228 and
    // the next box at 236. The last part has no dot.
    for (int i = 0; i < 4; ++i) {
        *parts[i] = Make<QLineEdit>(other.group, names[i], {136 + i * 50, other.y, 40, 23});
        LimitTypedLength((*parts[i]), 3);
        SetKeyFilter(*parts[i], KeyFilter::Ip);
        SetNumberBounds(*parts[i], 0, 255);
        if (i < 3) Make<QLabel>(other.group, (std::string("lblDot") + std::to_string(i + 1)).c_str(),
                                {136 + i * 50 + 42, other.y + 4, 6, 17})
                       ->setText(".");
    }
    // The address row was placed by hand, so y has to be moved on here before End() closes the
    // group.
    other.y += 28;
    top = other.End();

    SetTextEdit(txtBTName, 15, KeyFilter::Name);
    SetTextEdit(txtBTPWD, 4, KeyFilter::Pin);
    SetNumberEdit(txtStandBy, 5, 1, 99);
    SetNumberEdit(txtPowerDown, 5, 10, 1000);
    FinishFormWithButtons(w + 16, top);
}

BlockLayout T_frmParaSet_ZNX4::Layout() const { return ZNX4BlockLayout(); }

// These items are fixed texts that stay the same in each interface language. They are filled after
// the base class call.
void T_frmParaSet_ZNX4::InitLanguage() {
    TBlockParaFrame::InitLanguage();
    FillNumberItems(cmbDensity, 0, 4);
    FillCombo(cmbMenuLanguage, {"English", "Chinese"});
    FillCombo(cmbPaperType, {"Fax", "A4"});
}
