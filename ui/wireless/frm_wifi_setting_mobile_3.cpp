/*
 * Builds a Wi-Fi settings window whose controls stand for numbered printer keys, and moves those
 * keys over the printer connection. KeyTable ties a control to a key number, a wire format, a
 * converter and a condition for writing; the read and the write each ask for the items in their
 * own order. A write passes ValidateWifiInput and then CheckKeys, and the port is opened only
 * after both succeed. The conditions look at the state, mode, DHCP and password-needed choices
 * when they are called, so what goes out follows the current choice. After a read the change
 * handlers run again to fit the rows to the new values.
 */
#include "ui/wireless/frm_wifi_setting_mobile_3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "comm/dev_new_prt.h"
#include "comm/key_ports.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/qt_text.h"
#include "ui/wireless/wifi_key_rows.h"

namespace {

constexpr int WifiSsidMaxLength = 31;
// Compared with a count of code points, not of bytes: eight letters é are enough, although they
// take 16 bytes in UTF-8, while seven of them (14 bytes) are refused.
constexpr size_t WifiPwdMinLength = 8;


}  // namespace

// The order matters: the control pointers have no value until BuildForm has set them, and both
// LoadUiTexts and the conditions in KeyTable use those controls.
TfrmWifiSetting_Mobile_3::TfrmWifiSetting_Mobile_3(Context& ctx) : TWifiKeyWindow(ctx, "TfrmWifiSetting_Mobile_3") {
    BuildForm();
    LoadUiTexts();
    BindKeys(KeyTable());
    WireWifiWindow();
}

// The head comes from BuildWifiHead, and the STA and AP pages are filled row by row by the base
// class helpers. The order of the Add calls is the order of the rows. Only the STA name row is
// made here, because its control belongs to this class.
void TfrmWifiSetting_Mobile_3::BuildForm() {
    QVBoxLayout* top = BuildWifiHead();

    QGridLayout* s = OpenStaPage();
    txtWifiSTA_WifiName = MakeRow<QLineEdit>(s, lblWifiSTA_WifiName, "lblWifiSTA_WifiName", "txtWifiSTA_WifiName");
    AddStaDhcpRows(s);
    AddStaPasswordRows(s);
    CloseTabPage(TabsSTA, "STA");
    QGridLayout* a = OpenApPage();
    AddApNameRow(a);
    AddApPwdNeededRow(a);
    AddApIpRow(a);
    AddApPasswordRows(a);
    CloseTabPage(TabsAP, "AP");
    top->addWidget(PagecA);

    pnlB = Make<QWidget>(this, "pnlB", {});
    auto* b = new QHBoxLayout(pnlB);
    MakeRestoreButton(pnlB);
    MakeActionButtons(pnlB);
    b->addWidget(btnWifiRestoreFactorySetting);
    b->addWidget(btnOpenWifi);
    b->addWidget(btnCloseWifi);
    b->addStretch();
    b->addWidget(btnRead);
    b->addWidget(btnWrite);
    top->addWidget(pnlB);
    // Ties the window to the size its layout asks for, so it shrinks and grows by itself when
    // cmbWifiSTA_DHCPChange hides or shows the address row, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // These limits and filters act on typing only. They do not replace ValidateWifiInput: a text
    // of digits and dots such as 1.2.3 can be typed and is still no valid address.
    LimitTypedLength(txtWifiSTA_WifiName, WifiSsidMaxLength);
    LimitTypedLength(txtWifiAP_WifiName, WifiSsidMaxLength);
    SetKeyFilter(txtWifiSTA_WifiName, IsSsidKey);
    SetKeyFilter(edtWifiSTA_Ip, IsDecimalKey);
}

void TfrmWifiSetting_Mobile_3::LoadUiTexts() {
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    LoadWifiTexts(ctx_.ConstVar->WifiModeSta, ctx_.ConstVar->WifiModeAp);
    set(chkShowPwd, LangText(ctx_, "Lang_ShowPwd"));
    set(lblWifiAP_PwdNeeded, LangText(ctx_, "Lang_PwdNeeded"));
    set(btnWifiRestoreFactorySetting, LangText(ctx_, "Lang_Word_WifiParamRestoreFactorySet"));
    // Comes after the texts are loaded, so the combos start with no choice. A write before any
    // read or choice therefore has to get past the state and mode check in ValidateWifiInput
    // first.
    UnselectCombos();
}


// Builds the items but sends nothing. The conditions are stored as functions and run later, so
// they capture this and each other by value; capturing the local sta or ap by reference would
// leave them dangling once the table is returned.
std::vector<KeyItem> TfrmWifiSetting_Mobile_3::KeyTable() {
    std::vector<KeyItem> t;
    // Every write is acknowledged; the read ends at the first key whose read fails (a key the
    // printer lacks is read past).
    auto add = [&](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        // The reference points into the vector t, so finish with it before the next call of add,
        // since a growing vector moves its items.
        KeyItem& k = AddKeyItem(t, control, id, wire, std::move(conv), KeyAckMode::Counted);
        // The length follows from the wire format: a text key takes WifiTextKeyLength, an address
        // its 4 octets, a number one byte.
        k.Length = wire == KeyWire::Text ? WifiTextKeyLength : wire == KeyWire::Bytes ? 4 : 1;
        k.SecondAck = false;
        k.StopReadOnFailed = true;
        return k;
    };
    auto sta = [this] { return StateOn() && StaMode(); };
    auto ap = [this] { return StateOn() && !StaMode(); };
    const std::string badIp = ctx_.ConstLangV->WordInvalidIP + ctx_.ConstLangV->WordExclamation;

    // One key carries both combos: whether Wi-Fi is on, and the mode. The converter therefore gets
    // StaMode as a function, and the mode combo, which has no item of its own, is set from this
    // key's number in ReadWifiSettings.
    add("cmbWifiState", 120, KeyWire::U8,
        WifiStateKeyConverter(ctx_, [this] { return StaMode(); }, ctx_.ConstVar->WifiModeSta, ctx_.ConstVar->WifiModeAp));
    add("txtWifiSTA_WifiName", 124, KeyWire::Text, TrimmedTextConverter()).WriteWhen = sta;
    add("cmbWifiSTA_DHCP", 130, KeyWire::U8, WifiDhcpKeyConverter(ctx_)).WriteWhen = sta;
    add("edtWifiSTA_Ip", 129, KeyWire::Bytes, IpAddressConverter(IpByteOrder::DFirst, badIp)).WriteWhen =
        [this, sta] { return sta() && DhcpOff(); };
    KeyItem& staPwd = add("edtWifiSTA_Pwd", 125, KeyWire::Text, TrimmedTextConverter());
    staPwd.Secret = true;
    staPwd.WriteWhen = sta;
    add("txtWifiAP_WifiName", 122, KeyWire::Text, TrimmedTextConverter()).WriteWhen = ap;
    KeyConverter needed;
    needed.Encode = [this](const KeyField&) {
        return KeyEncode::Number(ApPwdNeededYes() ? ctx_.ConstVar->WifiApPwdNeededYes : ctx_.ConstVar->WifiApPwdNeededNo);
    };
    needed.Decode = [this](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{v.Number == 1 ? ctx_.ConstLangV->NeededY : ctx_.ConstLangV->NeededN, -1};
    };
    add("cmbWifiAP_PwdNeeded", 121, KeyWire::U8, needed).WriteWhen = ap;
    add("edtWifiAP_Ip", 128, KeyWire::Bytes, IpAddressConverter(IpByteOrder::DFirst, badIp)).WriteWhen = ap;
    KeyItem& apPwd = add("edtWifiAP_Pwd", 123, KeyWire::Text, TrimmedTextConverter());
    apPwd.Secret = true;
    // The password goes out only when the AP asks for one, so with the choice on "no" the
    // printer's key 123 is left as it is.
    apPwd.WriteWhen = [this, ap] { return ap() && ApPwdNeededYes(); };
    return t;
}

void TfrmWifiSetting_Mobile_3::btnReadClick() { ReadWifiSettings(); }

// Asks for the keys of both modes, whichever is active, so that switching the mode afterwards
// shows what the printer holds. The texts and visible rows are adjusted only after the port action
// is over.
void TfrmWifiSetting_Mobile_3::ReadWifiSettings() {
    const bool ran = OnKeyPort([this](TDevNewPrt&, DevNewPrtKeyPort& port) {
        const auto items = Order({{"cmbWifiState", 120}, {"txtWifiSTA_WifiName", 124}, {"cmbWifiSTA_DHCP", 130},
                                  {"edtWifiSTA_Ip", 129}, {"edtWifiSTA_Pwd", 125}, {"txtWifiAP_WifiName", 122},
                                  {"cmbWifiAP_PwdNeeded", 121}, {"edtWifiAP_Ip", 128}, {"edtWifiAP_Pwd", 123}});
        const KeyReadReport r = ReadKeys(port, items,
                                         [this](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& v) {
                                             // Key 120 fills the state combo through its
                                             // converter; its number also picks the mode here.
                                             // Returning true for every item lets the read go on,
                                             // since this callback has no reason of its own to
                                             // stop it.
                                             if (k.Id != 120 || outcome != KeyItemOutcome::Shown) return true;
                                             SelectWifiModeOfCode(ctx_, cmbWifiMode, v.Value.Number,
                                                                  ctx_.ConstVar->WifiModeSta, ctx_.ConstVar->WifiModeAp);
                                             return true;
                                         });
        // Ended is set when the read broke off early. The two paths clear up differently: a full
        // read forgets only the lacked keys, a broken one reports the error and forgets the items
        // that were not shown.
        if (!r.Ended) {
            ForgetLacked();
            return;
        }
        ctx_.MsgBoxes->Show(MsgIcon::Error, ctx_.Lang_MSG_Title_Error, ctx_.Lang_Err_ReadData);
        ForgetUnshown(items);
    });
    // When the port action did not run, no control has changed, so the handlers below have nothing
    // to follow.
    if (!ran) return;
    cmbWifiStateChange();
    cmbWifiModeChange();
    cmbWifiSTA_DHCPChange();
    cmbWifiAP_PwdNeededChange();
}

void TfrmWifiSetting_Mobile_3::cmbWifiSTA_DHCPChange() {
    lblWifiSTA_Ip->setVisible(DhcpOff());
    edtWifiSTA_Ip->setVisible(DhcpOff());
}

// Stops at the first bad field and checks only the fields of the chosen mode; with Wi-Fi off
// nothing beyond the state is looked at. A control for which LacksValue holds is passed over
// instead of being reported as empty.
bool TfrmWifiSetting_Mobile_3::ValidateWifiInput() {
    TZorvVar& z = *ctx_.ZorvVar;
    const TConstLangV& lv = *ctx_.ConstLangV;
    auto joined = [&](const std::string& first, const std::string& second) { return first + lv.WordSpace + second; };
    bool off = false;
    if (!CheckWifiStateAndMode(ctx_, cmbWifiState, cmbWifiMode, off)) return false;
    if (off) return true;
    const std::string badIp = lv.WordInvalidIP + lv.WordExclamation;
    // The length is that of the text that goes out: the blanks around it do not count.
    auto password = [&](QLineEdit* pwd) {
        // The order decides the message: an empty text gets "enter the password", a short one the
        // minimum length. For example "  abc1234 " trims to 7 characters and is refused as too
        // short.
        if (LacksValue(pwd)) return true;
        const std::string p = Trimmed(pwd);
        if (p.empty()) return FailWifiInput(ctx_, pwd, joined(lv.PInput, lv.WordPwd));
        if (Utf8ToCodePoints(p).size() < WifiPwdMinLength) return FailWifiInput(ctx_, pwd, LangText(ctx_, "msgWifiPwdMin8"));
        return true;
    };
    if (!StaMode()) {
        if (!LacksValue(txtWifiAP_WifiName) && Trimmed(txtWifiAP_WifiName).empty())
            return FailWifiInput(ctx_, txtWifiAP_WifiName, joined(lv.PInput, LangText(ctx_, "Lang_WifiName")));
        const std::string n = Str(cmbWifiAP_PwdNeeded);
        if (!LacksValue(cmbWifiAP_PwdNeeded) && n != lv.NeededY && n != lv.NeededN)
            return FailWifiInput(ctx_, cmbWifiAP_PwdNeeded, joined(lv.PSelect, lv.PwdNeeded));
        if (!LacksValue(edtWifiAP_Ip) && !ctx_.GlobalVar->IsValidIp(Trimmed(edtWifiAP_Ip)))
            return FailWifiInput(ctx_, edtWifiAP_Ip, badIp);
        return !ApPwdNeededYes() || password(edtWifiAP_Pwd);
    }
    if (!LacksValue(txtWifiSTA_WifiName) && Trimmed(txtWifiSTA_WifiName).empty())
        return FailWifiInput(ctx_, txtWifiSTA_WifiName, joined(lv.PInput, LangText(ctx_, "Lang_WifiName")));
    const std::string d = Str(cmbWifiSTA_DHCP);
    if (!LacksValue(cmbWifiSTA_DHCP) && d != z.WifiDhcpRec.Caption0 && d != z.WifiDhcpRec.Caption1)
        return FailWifiInput(ctx_, cmbWifiSTA_DHCP, joined(lv.PSelect, LangText(ctx_, "Lang_WifiDHCP")));
    // Only the success of the conversion counts here; the octets in b are thrown away and the
    // key's own converter makes them again.
    std::array<uint8_t, 4> b{};
    if (DhcpOff() && !LacksValue(edtWifiSTA_Ip) && !ctx_.GlobalVar->IpTextToBytes(Trimmed(edtWifiSTA_Ip), b))
        return FailWifiInput(ctx_, edtWifiSTA_Ip, badIp);
    return password(edtWifiSTA_Pwd);
}

void TfrmWifiSetting_Mobile_3::btnWriteClick() {
    if (!ValidateWifiInput()) return;
    std::vector<KeyWriteStep> steps;
    // CheckKeys turns the controls into steps before the port is opened, so a value that cannot be
    // converted stops the write with nothing sent. State and mode go first, then the AP keys, then
    // the STA keys; the conditions in KeyTable drop those of the other mode.
    if (!CheckKeys(Order({{"cmbWifiState", 120}, {"txtWifiAP_WifiName", 122}, {"cmbWifiAP_PwdNeeded", 121},
                          {"edtWifiAP_Ip", 128}, {"edtWifiAP_Pwd", 123}, {"txtWifiSTA_WifiName", 124},
                          {"cmbWifiSTA_DHCP", 130}, {"edtWifiSTA_Ip", 129}, {"edtWifiSTA_Pwd", 125}}),
                   steps))
        return;
    OnKeyPort([&](TDevNewPrt&, DevNewPrtKeyPort& port) {
        KeyWriteRules rules;
        rules.PauseMs = 0;
        // The first key that fails ends the write, but the keys already sent are not taken back.
        rules.StopOnWriteFailure = true;
        const KeyWriteResult r = WriteKeys(port, steps, rules, false);
        // A port that did not open gets no box here; every other result ends in exactly one box,
        // success or the failure text.
        if (r.What == KeyWriteResult::Kind::NotOpened) return;
        ctx_.MsgBoxes->Show(MsgIcon::Information, ctx_.Lang_MSG_Title_Message,
                            r.ok() ? ctx_.Lang_ParaSet_OK : FailText(r));
    });
}

void TfrmWifiSetting_Mobile_3::btnWifiRestoreFactorySettingClick() {
    // Without a printer device there is nothing to reset, and the click ends silently.
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    RestoreWifiModule(ctx_, *dev, WifiRestoreAction::ResetWifiDo, [this](bool busy) { SetBusy(busy); });
}
