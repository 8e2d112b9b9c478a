/*
 * Reads a handful of printer settings when the window is shown, and checks, writes and saves them
 * when the set button is pressed. KeyTable ties each control to a key number, a wire format and a
 * converter, and both directions work from that table. The flag nameOnly_ is fixed in the
 * constructor and steers visibility, the read and write conditions, the PIN check and the closing
 * advice. The controls must exist before the buttons are wired and before a read starts.
 */
#include "ui/params/frm_paraset_jf615.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "comm/cmd_key.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/msgbox_routines.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/common/edit_utils.h"

namespace {
// Commas enclose every entry, the last one included, so WZ5 and WZ5L stay separate entries. A new
// model needs its comma on both sides.
constexpr char NameOnlyModels[] = ",WZ5L,WZ5,";
}  // namespace

// Space, code 32, falls just below the range and is refused, as is any character above 127. Codes
// 8 and 13 are let through so that the filter does not block those editing keys.
bool IsJf615NameKey(char32_t key) { return (key >= 33 && key <= 127) || key == 8 || key == 13; }

T_frmParaSet_JF615::T_frmParaSet_JF615(Context& ctx) : TKeyCmdParaFrame(ctx, "T_frmParaSet_JF615") {
    // The model is tested once, so a window that is already built keeps its mode even if the
    // current model changes later.
    nameOnly_ = SuffixIn(ctx_.CurPrinterModel, NameOnlyModels);
    BuildForm();
    KeyTable();
    WireButtons(btnSet, btnClose);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &T_frmParaSet_JF615::Timer1Timer);
    // The limits 5 and 360 in CheckValue are the same as those of the converter in KeyTable.
    // Change them together, or an entry accepted on leaving the field could be refused at the
    // write.
    CheckWhenLeft(txtPowerDown, [this] { CheckValue(); });
}

void T_frmParaSet_JF615::BuildForm() {
    auto* top = new QVBoxLayout(this);
    auto* body = new QWidget(this);
    top->addWidget(body);
    auto* g = new QGridLayout(body);
    // The labels behind an edit are created before their row, because MakeRow takes them as its
    // last argument. MakeRow returns the edit and sets the front label through the reference
    // passed to it.
    lblBTNameLen = Make<QLabel>(body, "lblBTNameLen", {});
    txtBTName = MakeRow<QLineEdit>(g, lblBTName, "lblBTName", "txtBTName", lblBTNameLen);
    lblBTPWDLen = Make<QLabel>(body, "lblBTPWDLen", {});
    txtBTPWD = MakeRow<QLineEdit>(g, lblBTPWD, "lblBTPWD", "txtBTPWD", lblBTPWDLen);
    chkImportPassword = Make<QCheckBox>(body, "chkImportPassword", {});
    AddRow(g, nullptr, chkImportPassword);
    cmbDensity = MakeRow<QComboBox>(g, lblDensity, "lblDensity", "cmbDensity");
    Label16 = Make<QLabel>(body, "Label16", {});
    txtPowerDown = MakeRow<QLineEdit>(g, lblPowerDown, "lblPowerDown", "txtPowerDown", Label16);
    g->setRowStretch(g->rowCount(), 1);

    AddToolRow(top, nullptr, nullptr, btnSet, btnClose, false);

    LimitTypedLength(txtBTName, 15);
    LimitTypedLength(txtBTPWD, 4);
    LimitTypedLength(txtPowerDown, 4);
    // This is what the field holds until a read replaces it, and it lies within the accepted range
    // of 5 to 360.
    txtPowerDown->setText("10");
    FillCombo(cmbDensity, {"1", "2", "3"});
    SetKeyFilter(txtBTName, IsJf615NameKey);
    SetKeyFilter(txtBTPWD, IsKeyCmdNumberKey);
    SetKeyFilter(txtPowerDown, IsKeyCmdNumberKey);
    resize(394, 190);
}

void T_frmParaSet_JF615::InitLanguage() {
    setWindowTitle(Q(ctx_.Lang_ParaSet));
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    set(lblBTNameLen, LangText(ctx_, "FormParaSet_JF615_lblBTNameLen"));
    set(lblBTName, LangText(ctx_, "_BTName"));
    set(lblBTPWD, LangText(ctx_, "_BTPWD"));
    set(lblBTPWDLen, LangText(ctx_, "FormParaSet_ZNX4_lblBTPWDLen"));
    chkImportPassword->setText(Q(LangText(ctx_, "FormParaSet_ZNX4_chkImportPassword")));
    set(lblDensity, LangText(ctx_, "FormParaSet_ZNX4_lblDensity"));
    set(lblPowerDown, LangText(ctx_, "FormParaSet_ZNX4_lblPowerDown"));
    set(Label16, LangText(ctx_, "FormParaSet_JF615_lblPowerDownInfo"));
    set(btnSet, LangText(ctx_, "_Set"));
    set(btnClose, LangText(ctx_, "_Close"));
}

void T_frmParaSet_JF615::InitComponents() {
    for (QWidget* w : std::initializer_list<QWidget*>{lblBTPWD, txtBTPWD, lblBTPWDLen, chkImportPassword, lblPowerDown,
                                                      txtPowerDown, Label16})
        w->setVisible(!nameOnly_);
}

void T_frmParaSet_JF615::KeyTable() {
    std::vector<KeyItem> t;
    // The returned reference points into the vector, whose growth can move the items. Finish
    // setting up one item before adding the next.
    auto add = [&t](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        return AddKeyCmdItem(t, control, id, wire, std::move(conv));
    };
    // The condition is stored in the items and evaluated when they are used, so it captures the
    // window rather than a copy of the flag.
    auto full = [this] { return !nameOnly_; };
    KeyItem& name = add("txtBTName", 104, KeyWire::Text, KeyCmdTextConverter());
    name.Length = 32;
    // The PIN: read with the length byte 5, written with 4.
    KeyItem& pinRead = AddKeyCmdPin(t, 5);
    pinRead.Written = false;
    pinRead.ReadWhen = full;
    // Two items share the PIN key because its length byte depends on the direction. Read is
    // switched off here and Written on the other, so each direction uses exactly one of them.
    KeyItem& pinWrite = AddKeyCmdPin(t, 4);
    pinWrite.Read = false;
    pinWrite.WriteWhen = full;
    add("chkImportPassword", 106, KeyWire::U8, KeyCmdPairingConverter(false));
    KeyItem& powerOff = add("txtPowerDown", 401, KeyWire::U32,
                            NumberTextConverter(5, 360, ConversionError("FormParaSet_ZNX4_lblPowerDown")));
    powerOff.ReadWhen = powerOff.WriteWhen = full;
    // The density: read as one byte, written as four; the item index is the value - 1.
    KeyItem& densityRead = add("cmbDensity", 203, KeyWire::U8, IndexConverter(1, 3));
    densityRead.Written = false;
    KeyItem& densityWrite = add("cmbDensity", 203, KeyWire::U32, IndexConverter(1, 3));
    densityWrite.Read = false;
    SetNoStop("txtBTName");
    SetNoStop("txtBTPWD");
    BindCmdKeys(std::move(t));
}

// Texts come before the font, and the read comes last, when the captions and the visible rows are
// settled.
void T_frmParaSet_JF615::FormShow() {
    TKeyParaFrame::FormShow();
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
    InitComponents();
    RunRead();
}

TKeyCmdParaFrame::ReadOutcome T_frmParaSet_JF615::ReadParameters() {
    ReadOutcome out;
    CmdKeyPort port(ctx_, 1, 1);
    const auto items = Ordered({{"txtBTName", 104}, {"txtBTPWD", 105}, {"chkImportPassword", 106},
                                {"txtPowerDown", 401}, {"cmbDensity", 203}});
    const KeyReadReport report = ReadSequence(port, items, {}, false);
    // The outcome goes back with neither Done nor Error set, so the caller has no second message
    // to show.
    if (!report.Opened) return out;  // the open error has been shown
    if (Stopped()) {
        out.Error = ctx_.Lang_Err_ReadData;
        return out;
    }
    out.Done = true;
    return out;
}

void T_frmParaSet_JF615::btnSetClick() {
    // Where the PIN is not handled, its field is hidden and must not block the write, so the
    // length test is left out.
    if (!nameOnly_ && !PinIsFourChars(txtBTPWD)) return;
    const auto items = Ordered({{"txtBTPWD", 105}, {"txtBTName", 104}, {"chkImportPassword", 106},
                                {"txtPowerDown", 401}, {"cmbDensity", 203}});
    std::vector<KeyWriteStep> steps;
    // Every entry is checked before the port object is created, so a bad value in the last field
    // cannot leave the earlier ones already written. WrittenOnly drops the items that exist for
    // reading alone, such as the one-byte density.
    if (!CheckKeys(WrittenOnly(items), steps)) return;
    CmdKeyPort port(ctx_, 1, 1);
    KeyWriteRules rules;
    rules.Save = true;  // "save_param_zone" on the open port
    rules.PauseMs = 0;
    rules.Reset = false;
    const KeyWriteResult r = WriteKeys(port, steps, rules, false);
    if (r.What == KeyWriteResult::Kind::NotOpened) return;  // the open error has been shown
    // After a failed write the window stays open with its entries, so the user can try again.
    if (!r.ok()) {
        ShowInfoBox(ctx_, FailText(r));
        return;
    }
    const std::string advice = nameOnly_ ? LangText(ctx_, "msgSRP") : LangText(ctx_, "_Msg_RestarPrinter");
    MessageBox(ctx_, ctx_.Lang_ParaSet_OK + "\r\n" + advice, ctx_.Lang_MSG_Title_Warn,
               MsgBoxFlags::Ok | MsgBoxFlags::IconInformation);
    close();
}

void T_frmParaSet_JF615::Timer1Timer() {
    Timer1->stop();
    close();
}
