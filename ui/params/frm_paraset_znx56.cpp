/*
 * Describes one parameter window in three parts that must agree on control names: the spec pairs
 * object names with caption keys, the constructor creates the controls under those names, and
 * InitLanguage fills the selection lists. The spec goes to the base class before any control
 * exists, so it can refer to controls only by name. Layout supplies the byte layout of the block;
 * no byte is encoded or decoded here.
 */
#include "ui/params/frm_paraset_znx56.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/block_layouts.h"
#include "core/codepage_tables.h"
#include "core/context.h"
#include "core/language.h"
#include "ui/params/block_form_rows.h"
#include "ui/common/edit_utils.h"

namespace {
// The names are plain strings that the compiler cannot match with the constructor, so a control
// renamed there must be renamed here too. Controls absent from the list, such as gpbBT and
// lblBTName, get no caption from it.
BlockWindowSpec Znx56Spec() {
    BlockWindowSpec s;
    s.ClassName = "T_frmParaSet_ZNX56";
    s.CodePageFamily = "ZORV_ZNX";
    s.Service = BlockService::Esc256;
    s.OnlyChinese = OnlyChineseMode::C;
    s.Captions = {
        {"lblBTNameLen", LangKey("FormParaSet_ZNX56_lblBTNameLen")},
        {"lblBTPWDLen", LangKey("FormParaSet_ZNX56_lblBTPWDLen")},
        {"lblDeviceName", LangKey("FormParaSet_ZNX56_lblDeviceName")},
        {"lblDeviceNameLen", LangKey("FormParaSet_ZNX56_lblDeviceNameLen")},
        {"chkAlwaysVisible", LangKey("FormParaSet_ZNX56_chkAlwaysVisible")},
        {"chkAutoConnect", LangKey("FormParaSet_ZNX56_chkAutoConnect")},
        {"gpbCOM", LangKey("FormParaSet_ZNX56_gpbCOM")},
        {"lblBaudrate", LangKey("FormParaSet_ZNX56_lblBaudRate")},
        {"lblFlowControl", LangKey("FormParaSet_ZNX56_lblFlowControl")},
        {"lblDataBits", LangKey("FormParaSet_ZNX56_lblDataBits")},
        {"lblStopBits", LangKey("FormParaSet_ZNX56_lblStopBits")},
        {"lblParity", LangKey("FormParaSet_ZNX56_lblParity")},
        {"gpbIR", LangKey("FormParaSet_ZNX56_gpbIR")},
        {"lblIRBaudrate", LangKey("FormParaSet_ZNX56_lblIRBaudRate")},
        {"lblProtocol", LangKey("FormParaSet_ZNX56_lblProtocol")},
        {"lblInternationalCharacter", LangKey("FormParaSet_ZNX56_lblInternationalCharacter")},
        {"lblCodepage", LangKey("FormParaSet_ZNX56_lblCodepage")},
        {"lblDensity", LangKey("FormParaSet_ZNX56_lblDensity")},
        {"lblEnglishFontMode", LangKey("FormParaSet_ZNX56_lblEnglishFontMode")},
        {"lblStandBy", LangKey("FormParaSet_ZNX56_lblStandBy")},
        {"lblPowerDown", LangKey("FormParaSet_ZNX56_lblPowerDown")},
    };
    return s;
}
}  // namespace

T_frmParaSet_ZNX56::T_frmParaSet_ZNX56(Context& ctx) : TBlockParaFrame(ctx, Znx56Spec()) {
    // Each group starts at the top that the previous End() returned, so the order of the blocks is
    // the order on screen, and a new group has to hand its own end on. The final width is 440 + 16
    // = 456, which leaves 8 on each side of the groups.
    const int w = 440;
    BlockFormRows bt(this, "gpbBT", 8, 8, w);
    txtBTName = bt.Row<QLineEdit>("lblBTName", "txtBTName", 120, "lblBTNameLen");
    txtBTPWD = bt.Row<QLineEdit>("lblBTPWD", "txtBTPWD", 120, "lblBTPWDLen");
    txtDeviceName = bt.Row<QLineEdit>("lblDeviceName", "txtDeviceName", 120, "lblDeviceNameLen");
    chkAutoConnect = bt.Whole<QCheckBox>("chkAutoConnect");
    chkAlwaysVisible = bt.Whole<QCheckBox>("chkAlwaysVisible");
    int top = bt.End();

    // Passes the window as its SerialPortRows base too, which holds the serial combos that
    // InitLanguage fills.
    top = AddSerialPortGroup(this, top, w);

    BlockFormRows ir(this, "gpbIR", 8, top, w);
    cmbIRBaudrate = ir.Row<QComboBox>("lblIRBaudrate", "cmbIRBaudrate", 150);
    cmbProtocol = ir.Row<QComboBox>("lblProtocol", "cmbProtocol", 150);
    top = ir.End();

    BlockFormRows lang(this, "gpbLanguage", 8, top, w);
    cmbInternationalCharacter = lang.Row<QComboBox>("lblInternationalCharacter", "cmbInternationalCharacter", 230);
    cmbCodepage = lang.Row<QComboBox>("lblCodepage", "cmbCodepage", 230);
    top = lang.End();

    BlockFormRows other(this, "gpbOther", 8, top, w);
    txtStandBy = other.Row<QLineEdit>("lblStandBy", "txtStandBy", 80, "lblStandByUnit", "(0-65535)S");
    txtPowerDown = other.Row<QLineEdit>("lblPowerDown", "txtPowerDown", 80, "lblPowerDownUnit", "(0-65535)S");
    cmbDensity = other.Row<QComboBox>("lblDensity", "cmbDensity", 150);
    cmbEnglishFontMode = other.Row<QComboBox>("lblEnglishFontMode", "cmbEnglishFontMode", 150);
    top = other.End();

    LimitTypedLength(txtDeviceName, 15);
    SetTextEdit(txtBTName, 9, KeyFilter::Name);
    SetTextEdit(txtBTPWD, 4, KeyFilter::Pin);
    // Five characters would still admit 99999, so the range is given as well as the length.
    SetNumberEdit(txtStandBy, 5, 0, 65535);
    SetNumberEdit(txtPowerDown, 5, 0, 65535);
    FinishFormWithButtons(w + 16, top);
}

BlockLayout T_frmParaSet_ZNX56::Layout() const { return ZNX56BlockLayout(); }

void T_frmParaSet_ZNX56::InitLanguage() {
    TBlockParaFrame::InitLanguage();
    // Both rate lists take the same array, so an index means the same rate in each: 2 is 19200 for
    // the serial and for the infrared port.
    const TextArray baud = {"4800", "9600", "19200", "38400", "57600", "115200"};
    FillCombo(cmbBaudrate, baud);
    FillCombo(cmbIRBaudrate, baud);
    FillSerialCombos(cmbFlowControl, cmbDataBits, cmbParity, cmbStopBits);
    FillCombo(cmbProtocol, {"RAW IR", "NorvuIR", "RQ57 compatible", "IRComm"});
    FillIntlCharsetCombo(cmbInternationalCharacter);
    FillNumberItems(cmbDensity, 0, 9);
    FillCombo(cmbEnglishFontMode, {"12x24", "8x16", "9x17", "9x24"});
}
