/*
 * Builds the Bluetooth settings window and moves its six settings between the controls and the
 * printer's numbered keys. The constructor loads captions and codes, creates and fills the
 * controls, and hands the rows of KeyTable to the base frame; reading and writing then go through
 * those rows. A read fills the controls and, where the connection has a port object, its
 * ReadValues slots. A write checks the fields before the printer is touched. BtOn is the one test
 * of the on/off state, and both the condition for writing the other rows and the visibility of
 * their panel rest on it.
 */
#include "ui/wireless/frm_set_bt_1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "comm/dev_new_prt.h"
#include "comm/key_frame.h"
#include "comm/key_ports.h"
#include "comm/printer_cmd.h"
#include "core/capability.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/option_lists.h"
#include "core/startup.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/form_utils.h"
#include "ui/common/message_step.h"
#include "ui/common/module_reset.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/common/edit_utils.h"

namespace {
constexpr int BtNameKeyLength = 32;  // IKey_BtNameB: text in the code page, zero-padded
constexpr int BtPinReadLength = 32;  // IKey_BtPin read; written with the PIN's own length
// Serves both as the typing limit of edtBtPwd and as the exact count the PIN encoder demands.
constexpr int BtPinDigits = 4;
}  // namespace

// The order matters: the pairing codes, captions and multi-link list must be loaded before
// ApplyBtTexts fills the combos and KeyTable looks up its captions, and BuildForm must have
// created the controls before their texts are set. The signals are connected after the filling, so
// the filling does not run the slots.
TfrmSet_Bt_1::TfrmSet_Bt_1(Context& ctx) : TKeyParaFrame(ctx, "TfrmSet_Bt_1") {
    // Taken once, at construction; a later change of AreaFlag does not reach the reads and writes
    // of this window.
    area_ = static_cast<uint8_t>(ctx_.ZorvVar ? ctx_.ZorvVar->AreaFlag : ctx_.AreaFlag);
    TZorvVar& z = *ctx_.ZorvVar;
    z.SimplePairingCodeA(ctx_, pairingCodeA_);
    z.SimplePairingCodeB(ctx_, pairingCodeB_);
    z.SimplePairingCaptionA(ctx_, pairingCaptionA_);
    z.SimplePairingCaptionB(ctx_, pairingCaptionB_);
    FillOnOffList(ctx_, &multiLink_);
    BuildForm();
    ApplyBtTexts();
    BindKeys(KeyTable());
    SetActionButtons({btnGet, btnSet, btnBtRestoreFactorySetting});
    connect(btnGet, &QPushButton::clicked, this, &TfrmSet_Bt_1::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfrmSet_Bt_1::btnSetClick);
    connect(btnBtRestoreFactorySetting, &QPushButton::clicked, this, &TfrmSet_Bt_1::btnBtRestoreFactorySettingClick);
    connect(chkShowPwd, &QCheckBox::toggled, this, &TfrmSet_Bt_1::chkShowPwdClick);
    connect(cmbBtState, &QComboBox::currentIndexChanged, this, &TfrmSet_Bt_1::cmbBtStateChange);
    // The check box and the combos got their first values before their signals were connected, so
    // both slots are run once by hand. Without this the PIN edit would lack its echo mode and the
    // panel its visibility until the user changed something.
    chkShowPwdClick();
    cmbBtStateChange();
    LoadFormIcon(ctx_, this);
    ApplyLangFont(ctx_, this);
}

std::string TfrmSet_Bt_1::Text(const char* key) const { return LangText(ctx_, key); }

// Creates the controls without captions, which ApplyBtTexts supplies. The object names given here
// are the names the rows of KeyTable use for their controls, so a rename has to be made in both
// places.
void TfrmSet_Bt_1::BuildForm() {
    auto* top = new QVBoxLayout(this);
    pnlForm = Make<QWidget>(this, "pnlForm", {});
    top->addWidget(pnlForm);
    auto* form = new QVBoxLayout(pnlForm);
    pnlT = Make<QWidget>(pnlForm, "pnlT", {});
    auto* t = new QGridLayout(pnlT);
    cmbBtState = MakeRow<QComboBox>(t, lblBtState, "lblBtState", "cmbBtState");
    form->addWidget(pnlT);

    // pnlBt is declared as a plain QWidget, so the QFrame pointer is kept in a local to reach
    // setFrameStyle.
    auto* frame = Make<QFrame>(pnlForm, "pnlBt", {});
    pnlBt = frame;
    // A raised bevel marks the developer's machine.
    frame->setFrameStyle(DevMarkerExists(ctx_) ? (QFrame::Panel | QFrame::Raised) : QFrame::NoFrame);
    auto* b = new QGridLayout(pnlBt);
    b->setVerticalSpacing(6);
    edtBtName = MakeRow<QLineEdit>(b, lblBtName, "lblBtName", "edtBtName");
    edtBtPwd = MakeRow<QLineEdit>(b, lblBtPwd, "lblBtPwd", "edtBtPwd");
    chkShowPwd = Make<QCheckBox>(pnlBt, "chkShowPwd", {});
    AddRow(b, nullptr, chkShowPwd);
    cmbBtSimplePairing = MakeRow<QComboBox>(b, lblBtSimplePairing, "lblBtSimplePairing", "cmbBtSimplePairing");
    cmbBtApplet = MakeRow<QComboBox>(b, lblBtApplet, "lblBtApplet", "cmbBtApplet");
    cmbBtMultiLink = MakeRow<QComboBox>(b, lblBtMultiLink, "lblBtMultiLink", "cmbBtMultiLink");
    edtBtMac = MakeRow<QLineEdit>(b, lblBtMac, "lblBtMac", "edtBtMac");
    lblBtMac->hide();  // the MAC row is never shown, its key never read nor written
    edtBtMac->hide();
    form->addWidget(pnlBt);

    pnlA = Make<QWidget>(pnlForm, "pnlA", {});
    auto* a = new QHBoxLayout(pnlA);
    btnGet = Make<QPushButton>(pnlA, "btnGet", {});
    btnSet = Make<QPushButton>(pnlA, "btnSet", {});
    btnBtRestoreFactorySetting = Make<QPushButton>(pnlA, "btnBtRestoreFactorySetting", {});
    a->addStretch();
    a->addWidget(btnGet);
    a->addSpacing(64);
    a->addWidget(btnSet);
    a->addStretch();
    a->addWidget(btnBtRestoreFactorySetting);
    form->addWidget(pnlA);
    // The fixed-size constraint makes the window follow its size hint, so it shrinks and grows as
    // cmbBtStateChange hides and shows pnlBt.
    top->setSizeConstraint(QLayout::SetFixedSize);

    LimitTypedLength(edtBtName, 30);
    // The limit caps the PIN but cannot demand a full one: three digits pass the edit and are
    // refused only by the PIN encoder in KeyTable.
    LimitTypedLength(edtBtPwd, BtPinDigits);
    LimitTypedLength(edtBtMac, 12);
    SetKeyFilter(edtBtPwd, IsDigitKey);
    SetKeyFilter(edtBtMac, IsAlnumKey);
}

void TfrmSet_Bt_1::ApplyBtTexts() {
    TZorvVar& z = *ctx_.ZorvVar;
    const std::string colon = Text("Lang_Word_Colon");
    setWindowTitle(Q(Text("Lang_Word_SetBTFunction")));
    auto set = [](QWidget* w, const std::string& s) { SetControlCaption(w, s); };
    set(lblBtState, Text("Lang_All_00210129_24") + Text("Lang_All_00010002_11"));
    set(lblBtName, Text("Lang_Word_BtName") + colon);
    set(lblBtPwd, Text("Lang_Word_Pwd") + colon);
    set(lblBtApplet, Text("Lang_Word_AppletFun") + colon);
    set(lblBtMac, Text("Lang_Word_MacAddr") + colon);
    set(lblBtSimplePairing, Text("Lang_All_00210129_13"));
    set(lblBtMultiLink, Text("Lang_All_00210001_11") + colon);
    set(chkShowPwd, Text("Lang_ShowPwd"));
    set(btnBtRestoreFactorySetting, Text("Lang_Word_RestoreFactorySet"));
    set(btnGet, Text("Lang_Word_Read"));
    set(btnSet, Text("Lang_Word_Set"));
    // The entries must be the very strings that BtOn and the encoders of KeyTable compare with.
    // Caption0 is the on entry: the state encoder turns it into 1 and Caption1 into 0.
    FillCombo(cmbBtState, {z.BtStateRec.Caption0, z.BtStateRec.Caption1});
    FillCombo(cmbBtSimplePairing, {pairingCaptionA_, pairingCaptionB_});
    FillCombo(cmbBtApplet, {z.BtAppletRec.Caption0, z.BtAppletRec.Caption1});
    FillCombo(cmbBtMultiLink, ValuesOfNameValueList(multiLink_));
    for (QComboBox* c : findChildren<QComboBox*>()) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chkShowPwd->setChecked(IsCurrentModelIn(ctx_, BtShowPinModels));
}

// Compares the shown caption, not the index, so an empty combo or an unexpected text counts as
// off.
bool TfrmSet_Bt_1::BtOn() const {
    return cmbBtState->currentText().toStdString() == ctx_.ZorvVar->BtStateRec.Caption0;
}

// Builds one row for each setting: control name, key number, wire form and converter. The
// converters run later and hold this window and the ZorvVar object by reference, so both must
// outlive the rows.
std::vector<KeyItem> TfrmSet_Bt_1::KeyTable() {
    TZorvVar& z = *ctx_.ZorvVar;
    std::vector<KeyItem> t;
    // Where the printer acknowledges each key (RfidModelSelA 2) its answer is read: a refusal ends
    // the write, a missing answer leaves the keys after it to go out.
    const KeyAckMode ack = ctx_.RfidModelSelA == 2 ? KeyAckMode::AfterRefusal : KeyAckMode::None;
    // The returned reference points into t, and adding the next row may move the earlier ones.
    // Each row's fields are therefore set before the following add.
    auto add = [&t, ack](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        KeyItem& k = AddKeyItem(t, control, id, wire, std::move(conv), ack);
        k.SecondAck = false;
        return k;
    };
    // A callable rather than a stored value, so that the state is looked at when it is asked for
    // and not while the table is being built.
    auto on = [this] { return BtOn(); };
    auto select = [this](const char* what) {
        return Text("Lang_PSelect") + Text("Lang_Word_Space") + Text(what);
    };

    KeyItem& state = add("cmbBtState", 138, KeyWire::U8,
                         OnOffConverter(OnOffMode::AnyNonZero, z.BtStateRec.Caption0, z.BtStateRec.Caption1));
    // Replaces only the encoding half of the converter; the decoding half still comes from
    // OnOffConverter. This version refuses a text that is neither caption, such as an empty combo,
    // with a request to select the state.
    state.Conv.Encode = [&z, select](const KeyField& f) {
        if (f.Text != z.BtStateRec.Caption0 && f.Text != z.BtStateRec.Caption1)
            return KeyEncode::Error(select("Lang_All_00210129_24"));
        return KeyEncode::Number(f.Text == z.BtStateRec.Caption0 ? 1 : 0);
    };
    state.Required = true;  // what else is written follows the state

    KeyItem& name = add("edtBtName", 116, KeyWire::Text, TextConverter(0, false, {}));
    name.Length = BtNameKeyLength;
    name.WriteWhen = on;
    // Blanks around the name are dropped before the check, so a name made of blanks alone is
    // refused, and what goes out is the trimmed text.
    name.Conv.Encode = [this](const KeyField& f) {
        const std::string trimmed = TrimText(f.Text);
        if (trimmed.empty())
            return KeyEncode::Error(Text("Lang_PInput") + Text("Lang_Word_Space") + Text("Lang_Word_BtName"));
        return KeyEncode::Text(trimmed);  // one that takes more than the key's bytes is refused
    };

    KeyItem& pin = add("edtBtPwd", 105, KeyWire::Text, TextConverter(0, false, {}));
    pin.Length = BtPinReadLength;
    pin.Secret = true;
    pin.WriteWhen = on;
    // Counts code points, not bytes, after trimming: "1234" passes, "123" is refused with the
    // required count put into the message. That the characters are digits is left to the key
    // filter of the edit.
    pin.Conv.Encode = [this](const KeyField& f) {
        const std::string trimmed = TrimText(f.Text);
        if (Utf8ToCodePoints(trimmed).size() != static_cast<size_t>(BtPinDigits))
            return KeyEncode::Error(ReplaceTextFirst(Text("Lang_BtPwdNums"), "{0}",
                                                     std::to_string(BtPinDigits)) +
                                    Text("Lang_Word_Exclamation"));
        return KeyEncode::Text(trimmed);
    };

    KeyConverter pairing;
    // The codes are texts that std::stoll turns into the number for the wire, so they must be
    // plain decimal; a code that is no number would throw here.
    pairing.Encode = [this, select](const KeyField& f) {
        if (f.Text != pairingCaptionA_ && f.Text != pairingCaptionB_)
            return KeyEncode::Error(select("Lang_Word_SimplePairing"));
        return KeyEncode::Number(std::stoll(f.Text == pairingCaptionA_ ? pairingCodeA_ : pairingCodeB_));
    };
    // Compares as text, and each value other than code A shows caption B. A code written as "01"
    // would go out as 1 but not be recognised when 1 is read back, so the codes must have no
    // leading zeros.
    pairing.Decode = [this](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{std::to_string(v.Number) == pairingCodeA_ ? pairingCaptionA_ : pairingCaptionB_, -1};
    };
    add("cmbBtSimplePairing", 106, KeyWire::U8, pairing).WriteWhen = on;

    add("cmbBtApplet", 115, KeyWire::U8,
        OnOffConverter(OnOffMode::AnyNonZero, z.BtAppletRec.Caption0, z.BtAppletRec.Caption1))
        .WriteWhen = on;
    // The captions are found by their names "1" and "0", so the order of the rows in multiLink_
    // does not matter here.
    std::string on1, off0;
    FindValueByName("1", &multiLink_, on1);
    FindValueByName("0", &multiLink_, off0);
    add("cmbBtMultiLink", 118, KeyWire::U8, OnOffConverter(OnOffMode::AnyNonZero, on1, off0)).WriteWhen = on;
    return t;
}

// Reads the printer first, by the same path as btnGet, so that the fields are filled before the
// base frame's own show step runs.
void TfrmSet_Bt_1::FormShow() {
    ReadAndShowBtSettings();
    TKeyParaFrame::FormShow();
}

void TfrmSet_Bt_1::btnGetClick() { ReadAndShowBtSettings(); }

// Reads all six keys through one port and lets the callback judge each result: returning true goes
// on to the next key, returning false ends the read. The callback also copies the values into the
// connection's slots.
void TfrmSet_Bt_1::ReadAndShowBtSettings() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    try {
        DevNewPrtKeyPort port(ctx_, *dev, area_);
        TDevData* btSlots = nullptr;
        if (dev->Port) {
            // The slots are created on the first read and owned by the port object; btSlots only
            // borrows them. It stays null without a port object, and the values then reach the
            // controls alone.
            if (!dev->Port->ReadValues) dev->Port->ReadValues = std::make_unique<TDevData>();
            btSlots = dev->Port->ReadValues.get();
        }
        const auto items = Select({138, 116, 105, 106, 115, 118});
        bool failed = false;
        // A key the printer lacks (no byte came) is read past and shows nothing; a failed read
        // ends the read, and so does a printer that stopped answering.
        const KeyReadReport report = ReadKeys(
            port, items,
                 [&](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
                     // A value that arrived counts as got even if its control could not show it,
                     // so the slot still receives it.
                     const bool got = outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Unshown;
                     const bool lacked = SilentRead(r);
                     if (k.Id == 138) {
                         if (KeyReadFailed(r)) {
                             ctx_.GlobalVar->ShowMemoBox(ctx_.Lang_Err_ReadData);
                             // The state is the one key whose failed read can be passed over: the
                             // box appears either way, but in developer mode the callback does not
                             // return here and the other keys are still read.
                             if (!ctx_.DeveloperMode) {
                                 failed = true;
                                 return false;
                             }
                         }
                         // For the developer the read goes on: the state is off.
                         if (!got && !lacked) SelectComboTextIfFound(cmbBtState, ctx_.ZorvVar->BtStateRec.Caption1);
                         // The slot is written also when no value came, and then holds 0.
                         // Otherwise a non-zero value is stored as 1, so a state read as 3 becomes
                         // 1.
                         if (btSlots) btSlots->BtState = got && r.Value.Number != 0 ? 1 : 0;
                         return true;
                     }
                     if (lacked) return true;
                     if (!got) {
                         ctx_.GlobalVar->ShowMemoBox(ctx_.Lang_Err_ReadData);
                         failed = true;
                         return false;
                     }
                     if (btSlots) {
                         switch (k.Id) {
                             case 116: btSlots->BtName = r.Value.Text; break;
                             case 105: btSlots->BtPin = r.Value.Text; break;
                             case 106: btSlots->BtPairing = static_cast<uint8_t>(r.Value.Number); break;
                             case 115: btSlots->BtApplet = r.Value.Number != 0 ? 1 : 0; break;
                             case 118: btSlots->BtMultiLink = r.Value.Number != 0 ? "1" : "0"; break;
                             default: break;
                         }
                     }
                     return true;
                 });
        // Where the callback has set failed, it has shown its box already. This covers a stop that
        // it did not mark itself, so that such a stop is reported too.
        if (report.Stopped && !failed) {
            ctx_.GlobalVar->ShowMemoBox(ctx_.Lang_Err_ReadData);
            failed = true;
        }
        if (failed) ForgetUnshown(items);
        else ForgetLacked();
    } catch (const std::exception& e) {
        dev->ClosePort();
        ShowExchangeException(ctx_, e);
    }
    // Called directly because the combo signals only a change of index; the panel is thus brought
    // in line with the state also after a failed read or an exception.
    cmbBtStateChange();
}

// CheckKeys comes before the device is looked up, so a field it refuses ends the click with
// nothing sent. The steps it fills are then adjusted for the PIN and written in one go.
void TfrmSet_Bt_1::btnSetClick() {
    std::vector<KeyWriteStep> steps;
    if (!CheckKeys(Select({138, 116, 105, 106, 115, 118}), steps)) return;
    TDevNewPrt* dev = DevPrtOf(ctx_);
    // The copy is changed instead of the bound row, which keeps its read length of 32. It is
    // declared outside the loop because the step points to it until the write has ended. A PIN of
    // "1234" gives four bytes, so Length becomes 4.
    if (!dev) return;
    // The PIN goes out with its own length (the bytes it goes out as; CheckKeys has taken them).
    KeyItem pin;
    for (KeyWriteStep& s : steps) {
        if (s.Item->Id != 105) continue;
        pin = *s.Item;
        std::vector<uint8_t> bytes;
        std::string bad;
        KeyTextBytes(pin, s.Value, ctx_.AnsiCodePage, bytes, bad);
        pin.Length = static_cast<int>(bytes.size());
        s.Item = &pin;
    }
    bool stopped = false;
    bool unfinished = false;        // the stop left a part of the write undone
    bool savedUnrestarted = false;  // the part left undone is only the restart
    try {
        // The whole write, its report too: the write's own way out is a part of it, and a stop taken
        // there is seen here.
        const ExchangeWayOut wayOut(ctx_, this);
        DevNewPrtKeyPort port(ctx_, *dev, area_);
        KeyWriteRules rules;
        // The unlock is asked for only when both hold: the printer has the factory-only capability
        // and the program runs in factory mode.
        rules.Unlock = ctx_.CapRfidFactoryOnly && ctx_.ZorvVar->IsFactoryMode();
        rules.DrainBeforeKeys = true;
        rules.StatusAfterSave = ctx_.RfidModelSelB == 2;
        rules.PauseMs = ctx_.Timing.BtWriteSettleMs;
        rules.FinishOnFailure = true;  // the printer restarts with what it took
        // Write failures and missing acknowledgements are not reported; a refusal, a key without
        // its own answer from a printer that answered the others, a printer that answered no key,
        // or a save or restart that did not go out, is.
        const KeyWriteResult r = WriteKeys(port, steps, rules, false);
        // A stop is no failure of a key: what failed after it failed because of it.
        stopped = ExchangeStopped(ctx_);
        unfinished = !r.ok();
        // A stop in the settle after the save: the printer has taken the keys and the save.
        savedUnrestarted =
            r.What == KeyWriteResult::Kind::ActionFailed && r.FailedAction == PCmdAct_reset_printer;
        // After a stop this box is left out, and the message below the try block takes its place.
        if (!stopped && r.MustReport()) ShowInfoBox(ctx_, FailText(r));
    } catch (const std::exception& e) {
        dev->ClosePort();
        ShowExchangeException(ctx_, e);
    }
    // Shown after the try block, when wayOut has ended. A stop that came after everything was done
    // leaves unfinished false and shows nothing, and an exception leaves stopped false, so only
    // its own box appears.
    if (stopped && unfinished)
        WithBoxesPastStop(ctx_, [this, savedUnrestarted] {
            ShowInfoBox(ctx_, LangText(ctx_, savedUnrestarted ? LangKey("Lang_WriteStoppedUnrestarted")
                                                              : LangKey("Lang_WriteStopped")));
        });
}

// Hands the module reset, the busy switch and the settle time to ResetModuleThenPrinter. The
// method does not itself read the settings again, so the fields keep what they showed before the
// reset.
void TfrmSet_Bt_1::btnBtRestoreFactorySettingClick() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    ResetModuleThenPrinter(
        ctx_, *dev, [this](bool busy) { SetBusy(busy); },
        [dev] { return dev->ResetBluetooth(false); }, ctx_.Timing.BtResetSettleMs);
}

// Changes the display only; the edit returns the real characters in either mode, so checking and
// writing the PIN do not depend on the box.
void TfrmSet_Bt_1::chkShowPwdClick() {
    edtBtPwd->setEchoMode(chkShowPwd->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmSet_Bt_1::cmbBtStateChange() { pnlBt->setVisible(BtOn()); }
