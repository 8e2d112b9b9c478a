/*
 * Reads and writes printer settings through a key table, in a tabbed window that fits its rows to
 * the printer model. The constructor fixes the model flags, fills the code page list, builds the
 * controls, sets the texts and only then builds the table, as each step uses the results of the
 * one before. A read sends most values straight to their controls, while the command set passes
 * through the port object and the code page and machine code through snapshot_, from which
 * ShowSnapshot displays them. A write checks all entries first and records the new command set
 * only after success. A second dialog shares just the tab set-up.
 */
#include "ui/params/frm_paraset_k583_2.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "comm/dev_new_prt.h"
#include "comm/key_ports.h"
#include "core/capability.h"
#include "core/codepage_lists.h"
#include "core/constvar.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/language.h"
#include "core/feature_lists.h"
#include "core/msgbox_routines.h"
#include "core/option_lists.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"

namespace {


// A table converter whose values are scaled on the wire (minutes in seconds): sent as value *
// factor, shown as wire / factor.
KeyConverter ScaledTableConverter(std::vector<std::pair<std::string, std::string>> pairs, int64_t factor) {
    // Both lambdas hold their own copy of the base converter, because they outlive this function.
    // With factor 60, a table value of 5 is sent as 300, and 300 read back shows the caption of 5
    // again.
    KeyConverter base = ValueCaptionConverter(std::move(pairs), KeyMissing::Zero);
    KeyConverter c;
    c.Encode = [base, factor](const KeyField& f) {
        KeyEncode e = base.Encode(f);
        // Only a real value is scaled. An error or a skip from the base converter has no number to
        // scale and passes through as it is.
        if (e.What == KeyEncode::Kind::Value) e.Value.Number *= factor;
        return e;
    };
    c.Decode = [base, factor](const KeyWireValue& v) {
        KeyWireValue scaled = v;
        // The division drops the remainder, so with factor 60 both 300 and 330 come out as 5. A
        // result that is not in the table is left to the base converter.
        scaled.Number = v.Number / factor;
        return base.Decode(scaled);
    };
    return c;
}

std::string RangeText(Context& ctx, const char* key) {
    // The limits 0 and 5 put into the text repeat those given to the two feed converters in
    // KeyTable and those of the tip labels. Change them all together, or the message will name a
    // range that is not the one applied.
    return ReplaceTextFirst(ReplaceTextFirst(LangText(ctx, LangKey(key, "{0}", "{1}")), "{0}", "0"), "{1}", "5");
}

// The parameter window's caption and its tab sheets, as both windows of this file set them.
void InitParaTabs(Context& ctx, QWidget* window, QTabWidget* tabs) {
    // The tabs are addressed by position, so AddParaTabs must have run first. Tabs 1 and 2 are
    // hidden, which leaves the first page alone in view.
    const std::string caption = LangText(ctx, "Lang_All_00210091_11");
    window->setWindowTitle(Q(caption));
    tabs->setTabText(0, Q(caption));
    tabs->setTabText(1, Q(caption));
    tabs->setTabVisible(1, false);
    tabs->setTabVisible(2, false);
}

void AddParaTabs(QTabWidget* tabs, QWidget* a, QWidget* b, QWidget* bt) {
    // The order sets the positions 0, 1 and 2 that InitParaTabs relies on. The letters are only
    // provisional for the first two, whose captions it replaces.
    tabs->addTab(a, "A");
    tabs->addTab(b, "B");
    tabs->addTab(bt, "Bt");
}

}  // namespace

TfrmParaSet_K583_2::TfrmParaSet_K583_2(Context& ctx) : TKeyParaFrame(ctx, "TfrmParaSet_K583_2") {
    // The model is wrapped in commas so that only a whole entry matches: a model "X1" is not found
    // in ",X10,".
    arabic_ = std::string(K583ArabicModels).find("," + ctx_.CurBaseModel + ",") != std::string::npos;
    machineRow_ = IsCurrentModelIn(ctx_, MachineCodeRowModels);
    codePageRead_ = codePageWrite_ = ctx_.ModelCap_0142020002 == 1;
    // The area byte is taken once, when the window is built, and then used by every read and
    // write. The stored flag is cut to its low eight bits.
    area_ = static_cast<uint8_t>(ctx_.ZorvVar ? ctx_.ZorvVar->AreaFlag : ctx_.AreaFlag);
    // The code page list must be ready before InitTexts and KeyTable, because the list box and its
    // converter are both built from it.
    FillCodePageListByModel(ctx_, &codePages_);
    BuildForm();
    // KeyTable depends on this step: it takes the feed-after-cover values and captions from the
    // record that InitTexts fills.
    InitTexts();
    BindKeys(KeyTable());
    SetActionButtons({btnRead, btnWrite});
    connect(btnRead, &QPushButton::clicked, this, &TfrmParaSet_K583_2::btnReadClick);
    connect(btnWrite, &QPushButton::clicked, this, &TfrmParaSet_K583_2::btnWriteClick);
    LoadFormIcon(ctx_, this);
    ApplyLangFont(ctx_, this);
}

std::string TfrmParaSet_K583_2::Text(const char* key) const { return LangText(ctx_, key); }

void TfrmParaSet_K583_2::ShowRow(bool shown, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) w->setVisible(shown);
}

void TfrmParaSet_K583_2::BuildForm() {
    auto* top = new QVBoxLayout(this);
    pagecA = Make<QTabWidget>(this, "pagecA", {});
    top->addWidget(pagecA);
    tabsUserParaA = Make<QWidget>(pagecA, "tabsUserParaA", {});
    tabsUserParaB = Make<QWidget>(pagecA, "tabsUserParaB", {});
    tabsUserParaBt = Make<QWidget>(pagecA, "tabsUserParaBt", {});
    auto* tabA = new QVBoxLayout(tabsUserParaA);
    pnlUserParaA = Make<QWidget>(tabsUserParaA, "pnlUserParaA", {});
    tabA->addWidget(pnlUserParaA);
    tabA->addStretch();
    auto* g = new QGridLayout(pnlUserParaA);
    g->setVerticalSpacing(6);
    auto label = [this](const char* n) { return Make<QLabel>(pnlUserParaA, n, {}); };
    // Makes the fields behind a row that only inform: they cannot be typed in, and they grow with
    // their text, whose length depends on the language.
    auto info = [this](const char* n) {
        auto* e = Make<QLineEdit>(pnlUserParaA, n, {});
        SetEditReadOnly(e);
        GrowWithCaption(e);
        return e;
    };
    cmbPaperType = MakeRow<QComboBox>(g, lblPaperType, "lblPaperType", "cmbPaperType");
    cmbDensity = MakeRow<QComboBox>(g, lblDensity, "lblDensity", "cmbDensity");
    cmbFeed_after_cover_in =
        MakeRow<QComboBox>(g, lblFeed_after_cover_in, "lblFeed_after_cover_in", "cmbFeed_after_cover_in");
    cmbSuspend_time = MakeRow<QComboBox>(g, lblSuspend_time, "lblSuspend_time", "cmbSuspend_time");
    cmbPower_off_time = MakeRow<QComboBox>(g, lblPower_off_time, "lblPower_off_time", "cmbPower_off_time");
    lblFeedAfterLocationTip = label("lblFeedAfterLocationTip");
    txtFeedAfterLocation = MakeRow<QLineEdit>(g, lblFeedAfterLocation, "lblFeedAfterLocation", "txtFeedAfterLocation",
                                              lblFeedAfterLocationTip);
    lblFirstPageFeedTip = label("lblFirstPageFeedTip");
    txtFirstPageFeed =
        MakeRow<QLineEdit>(g, lblFirstPageFeed, "lblFirstPageFeed", "txtFirstPageFeed", lblFirstPageFeedTip);
    cmbProtocolType = MakeRow<QComboBox>(g, lblProtocolType, "lblProtocolType", "cmbProtocolType");
    txtSupport_Codepage = info("txtSupport_Codepage");
    cmbCodepage = MakeRow<QComboBox>(g, edtlbl_Codepage, "edtlbl_Codepage", "cmbCodepage", txtSupport_Codepage);
    cbbArabicDeformation =
        MakeRow<QComboBox>(g, lblArabicDeformation, "lblArabicDeformation", "cbbArabicDeformation");
    txtSupport_PrtMachineCode = info("txtSupport_PrtMachineCode");
    txtPrtMachineCode = MakeRow<QLineEdit>(g, edtlbl_PrtMachineCode, "edtlbl_PrtMachineCode", "txtPrtMachineCode",
                                           txtSupport_PrtMachineCode);
    // The machine code is for display alone. It has no entry in the key table, so a write does not
    // touch it.
    SetEditReadOnly(txtPrtMachineCode);
    AddParaTabs(pagecA, tabsUserParaA, tabsUserParaB, tabsUserParaBt);

    pnlTool = Make<QWidget>(this, "pnlTool", {});
    auto* buttons = new QHBoxLayout(pnlTool);
    btnRead = Make<QPushButton>(pnlTool, "btnRead", {});
    btnWrite = Make<QPushButton>(pnlTool, "btnWrite", {});
    buttons->addStretch();
    buttons->addWidget(btnRead);
    buttons->addWidget(btnWrite);
    top->addWidget(pnlTool);
    StatusBarA = Make<QStatusBar>(this, "StatusBarA", {});
    top->addWidget(StatusBarA);

    // Rows that do not apply are hidden, not left out, so their pointers stay valid and later code
    // can fill them without asking about the model.
    ShowRow(codePageRead_ || codePageWrite_, {edtlbl_Codepage, cmbCodepage, txtSupport_Codepage});
    ShowRow(arabic_, {lblArabicDeformation, cbbArabicDeformation});
    ShowRow(machineRow_, {edtlbl_PrtMachineCode, txtPrtMachineCode, txtSupport_PrtMachineCode});
}

void TfrmParaSet_K583_2::InitTexts() {
    TZorvVar& z = *ctx_.ZorvVar;
    const std::string colon = Text("Lang_All_00010002_11");
    InitParaTabs(ctx_, this, pagecA);
    auto set = [](QWidget* w, const std::string& t) { SetControlCaption(w, t); };
    set(lblPaperType, Text("Lang_All_00210093_11"));
    set(btnRead, Text("Lang_Word_Read"));
    set(btnWrite, Text("Lang_Word_Set"));
    set(lblDensity, Text("FormParaSet_K715S_lblDensity"));
    set(lblFeed_after_cover_in, Text("FormParaSet_K715_lblFeedType"));
    set(lblSuspend_time, Text("FormParaSet_K715S_lblStandBy"));
    set(lblPower_off_time, Text("FormParaSet_ZNX56_lblPowerDown"));
    set(lblFeedAfterLocation, Text("FormParaSet_K715S_lblFeedAfterLocation"));
    set(lblFirstPageFeed, Text("FormParaSet_K715S_lblFirstPageFeed"));
    set(lblFeedAfterLocationTip, "(0-5 mm)");
    set(lblFirstPageFeedTip, "(0-5 mm)");
    set(lblProtocolType, Text("Lang_Word_ProtocolType") + Text("Lang_Word_Colon"));
    set(edtlbl_Codepage, Text("Lang_All_00210218_11") + colon);
    set(edtlbl_PrtMachineCode, Text("Lang_All_00210273_11") + colon);
    set(lblArabicDeformation, Text("Lang_All_00210117_11") + colon);
    // In developer or programmer mode the support field also names its row, as in name, colon,
    // state. Otherwise it shows the state alone.
    const bool named = ctx_.DeveloperMode || ctx_.SwitchProgrammer;
    auto support = [&](QLineEdit* e, bool on, const char* row) {
        const std::string t = Text(on ? "Lang_Pos_00010004_11" : "Lang_Pos_00010003_11");
        e->setText(Q(named ? Text(row) + colon + t : t));
    };
    support(txtSupport_Codepage, codePageRead_, "Lang_All_00210218_11");
    support(txtSupport_PrtMachineCode, machineRow_, "Lang_All_00210273_11");

    // The window's value/caption pair of the feed after the cover closes, kept in the tool-state
    // object's record.
    z.FeedAfterCoverRec = {"0", "1", ctx_.Lang_Disable, ctx_.Lang_Enable};
    FillCombo(cmbPaperType, z.PaperTypeCaptions);
    FillCombo(cmbDensity, z.DensityCaptions);
    // The captions come from the record just filled, not from the language texts directly, so the
    // list and the converter in KeyTable compare the same strings.
    FillCombo(cmbFeed_after_cover_in, {z.FeedAfterCoverRec.Caption0, z.FeedAfterCoverRec.Caption1});
    FillCombo(cmbSuspend_time, z.SuspendCaptions);
    FillCombo(cmbPower_off_time, z.PowerOffCaptions);
    FillCombo(cmbProtocolType, z.ProtocolCaptions);
    // In this list the name is the number sent to the printer and the value is the caption, so the
    // box shows the values.
    FillCombo(cmbCodepage, ValuesOfNameValueList(codePages_));
    FillCombo(cbbArabicDeformation, z.ArabicCaptions);
    for (QComboBox* c : findChildren<QComboBox*>()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setMinimumWidth(c->sizeHint().width());  // every item readable
    }
}

std::vector<KeyItem> TfrmParaSet_K583_2::KeyTable() {
    TZorvVar& z = *ctx_.ZorvVar;
    std::vector<KeyItem> t;
    // Where the printer acknowledges, an explicit refusal stops the write; a missing answer
    // changes nothing.
    const KeyAckMode ack = ctx_.RfidModelSelA == 2 ? KeyAckMode::AfterRefusal : KeyAckMode::None;
    // Every item added here gets the same acknowledge mode and no second acknowledge. The returned
    // reference points into the vector, so an item has to be finished before the next one is
    // added.
    auto add = [&t, ack](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        KeyItem& k = AddKeyItem(t, control, id, wire, std::move(conv), ack);
        k.SecondAck = false;
        return k;
    };

    // Paper type: the item index through the paper-type table's codes.
    KeyConverter paper;
    // With nothing selected the index is negative, found stays false and the key is skipped, so
    // the printer keeps its paper type. The tool-state object is captured by reference and must
    // live as long as the table.
    paper.Encode = [&z](const KeyField& f) {
        bool found = false;
        const int32_t code = f.Index < 0 ? 0 : z.PaperTypeOfIndex(f.Index, found);
        return found ? KeyEncode::Number(code) : KeyEncode::Skip();
    };
    paper.Decode = [&z](const KeyWireValue& v) -> std::optional<KeyField> {
        bool found = false;
        const int32_t index = z.IndexOfPaperType(static_cast<int32_t>(v.Number), found);
        // A paper code missing from the table gives no field at all, instead of selecting an item
        // that would be wrong.
        if (!found) return std::nullopt;
        return KeyField{{}, index};
    };
    add("cmbPaperType", 206, KeyWire::U8, paper);
    add("cmbDensity", 203, KeyWire::U8,
        ValueCaptionConverter(ValueCaptionPairs(z.DensityValues, z.DensityCaptions), KeyMissing::Zero));
    add("cmbFeed_after_cover_in", 215, KeyWire::U8,
        ValueCaptionConverter({{z.FeedAfterCoverRec.Value0, z.FeedAfterCoverRec.Caption0},
                               {z.FeedAfterCoverRec.Value1, z.FeedAfterCoverRec.Caption1}},
                              KeyMissing::Zero));
    // The capability decides the unit on the wire: a table value of 10 goes out as 10 where it
    // equals 1, and as 600 otherwise.
    add("cmbSuspend_time", 400, KeyWire::U32,
        ScaledTableConverter(ValueCaptionPairs(z.SuspendValues, z.SuspendCaptions), ctx_.ModelCap_0127000051 == 1 ? 1 : 60));
    // Unlike the suspend time, this value is sent exactly as it stands in its table, with no
    // scaling.
    add("cmbPower_off_time", 401, KeyWire::U32,
        ValueCaptionConverter(ValueCaptionPairs(z.PowerOffValues, z.PowerOffCaptions), KeyMissing::Zero));
    add("txtFeedAfterLocation", 208, KeyWire::S16,
        NumberConverter(8, 1, 0, 5, RangeText(ctx_, "Lang_FeedAfterLocation_Range")));
    add("txtFirstPageFeed", 207, KeyWire::S16, NumberConverter(8, 1, 0, 5, RangeText(ctx_, "Lang_FirstPageFeed_Range")));

    // Command set: 0 for the CPCL caption, 1 for any other caption of the table.
    KeyConverter protocol;
    protocol.Encode = [this, &z](const KeyField& f) {
        // A caption outside the table yields an error text that names the setting. Without this
        // test it would fall into the last line and be sent as 1.
        if (!ListContains(f.Text, z.ProtocolCaptions))
            return KeyEncode::Error(Text("Lang_PSelect") + Text("Lang_Word_Space") + Text("Lang_Word_ProtocolType"));
        return KeyEncode::Number(f.Text == z.ProtocolCaptionCpcl ? 0 : 1);
    };
    protocol.Decode = [&z](const KeyWireValue& v) -> std::optional<KeyField> {
        if (v.Number == 0) return KeyField{z.ProtocolCaptionCpcl, -1};
        if (v.Number == 1) return KeyField{z.ProtocolCaptionEsc, -1};
        // Any number other than 0 and 1 has no caption. RunRead notes such a case in
        // cmdSetUnshown_, so that an older command set is not displayed in its place.
        return std::nullopt;
    };
    add("cmbProtocolType", 312, KeyWire::U8, protocol);

    KeyItem& cp = add("cmbCodepage", 301, KeyWire::U8, OptionListConverter(codePages_, KeyMissing::Skip));
    // Reading and writing have separate conditions, although the constructor sets both flags from
    // one capability. Key 301 can therefore stand in the fixed key lists for every model, and
    // these conditions decide whether it is used.
    cp.ReadWhen = [this] { return codePageRead_; };
    cp.WriteWhen = [this] { return codePageWrite_; };

    KeyItem& arabic = add("cbbArabicDeformation", 304, KeyWire::U8,
                          ValueCaptionConverter(ValueCaptionPairs(z.ArabicValues, z.ArabicCaptions), KeyMissing::Zero));
    arabic.ReadWhen = arabic.WriteWhen = [this] { return arabic_; };
    arabic.Ack = KeyAckMode::AfterRefusal;  // acknowledged whatever the capability
    return t;
}

void TfrmParaSet_K583_2::FormShow() {
    // The read comes before the base class's show step, so its values and any error box come
    // first.
    RunRead();
    TKeyParaFrame::FormShow();
}

void TfrmParaSet_K583_2::btnReadClick() { RunRead(); }

// Reads all keys in one pass, then the machine code where the model has that row, and finally
// brings the snapshot onto the form. The callback sees each key's result and can end the pass by
// returning false. Without a device object nothing happens and the form stays as it is.
void TfrmParaSet_K583_2::RunRead() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    const bool log = ctx_.DeveloperMode;
    // Packet logging is on only for the duration of the exchange and is switched off again after
    // the try block, so a caught exception does not leave it on.
    if (log) ctx_.LogKeyPackets = true;
    const auto items = Select({206, 203, 215, 400, 401, 208, 207, 312, 301, 304});
    bool failed = false;
    try {
        DevNewPrtKeyPort port(ctx_, *dev, area_);
        // Old texts are cleared before the read. Otherwise a key that brings no value would let
        // ShowSnapshot display the result of an earlier read as if it were new.
        if (codePageRead_) snapshot_.CodePageText.clear();
        if (machineRow_) snapshot_.MachineCodeText.clear();
        cmdSetUnshown_ = false;
        const TConstVar codes;
        const KeyReadReport report =
            ReadKeys(port, items, [&](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
                // A key the printer lacks (no byte came) is read past; a failed read ends the read.
                if (outcome != KeyItemOutcome::Skipped && KeyReadFailed(r)) {
                    // The flag records that the user has already been told. The test after the
                    // pass looks at it, so one failure does not bring up two boxes.
                    failed = true;
                    ReadFailedBox(k.Id);
                    return false;
                }
                // A value without a matching list item still counts as received. An unlisted code
                // page number is therefore kept in the snapshot, even though no caption can be
                // selected for it.
                const bool got = outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Unshown;
                if (k.Id == 312) cmdSetUnshown_ = outcome == KeyItemOutcome::Unshown;
                // The command set is also stored in the port object, where ShowSnapshot looks it
                // up. Only 0 and 1 change it; with any other number the earlier kind stays there
                // and cmdSetUnshown_ keeps it off the form.
                if (k.Id == 312 && got && dev->Port) {
                    if (r.Value.Number == 0) dev->Port->PrinterCmdSet = codes.ProtocolTypeCpcl;
                    if (r.Value.Number == 1) dev->Port->PrinterCmdSet = codes.ProtocolTypeEsc;
                }
                if (k.Id == 301 && got) snapshot_.CodePageText = std::to_string(r.Value.Number);
                return true;
            });
        // A printer that stopped answering fails the read as a failed key does.
        if (report.Stopped && !failed) {
            failed = true;
            ReadFailedBox(report.EndedAt);
        }
        // The machine code needs the port the read opened: ask it once more on its own.
        if (machineRow_ && !report.Ended && dev->OpenPort()) {
            bool ok = false;
            std::string hex;
            dev->GetMachineCodeHex(ok, hex);
            // The port is closed before the result is examined, so a failed query does not leave
            // it open either. On failure the text stays empty, as cleared above, and only the
            // message appears.
            dev->ClosePort();
            if (ok) snapshot_.MachineCodeText = TrimText(hex);
            else ctx_.GlobalVar->ShowMemoBox(ctx_.Lang_Err_ReadData);
        }
    } catch (const std::exception& e) {
        // An exception can leave the exchange halfway with the port open, so it is closed before
        // the message is shown. The method then carries on, and whatever was received is still
        // displayed.
        if (dev) dev->ClosePort();
        ShowInfoBox(ctx_, Text("Lang_Word_BreakDown") + " " + e.what() + " (ERRNO:20190918_130901)");
    }
    if (log) ctx_.LogKeyPackets = false;
    ShowSnapshot();
    // The snapshot shows what an earlier exchange left: after a failed read nothing of it stays.
    if (failed) ForgetUnshown(items);
    else ForgetLacked();
}

void TfrmParaSet_K583_2::ReadFailedBox(uint16_t keyId) {
    // A failure at one of these three keys goes to the memo box, and any other key raises the
    // error box. The text is the same in both. The number may also be the key at which the whole
    // read stopped.
    if (keyId == 312 || keyId == 301 || keyId == 304) ctx_.GlobalVar->ShowMemoBox(ctx_.Lang_Err_ReadData);
    else ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
}

// Shows what does not go straight from a key to its control. The command set comes from the port
// object, and the code page is turned from its stored number into a caption. If there is no match,
// the list is left as it stands.
void TfrmParaSet_K583_2::ShowSnapshot() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    const TConstVar codes;
    if (dev && dev->Port && !cmdSetUnshown_) {
        if (dev->Port->PrinterCmdSet == codes.ProtocolTypeCpcl)
            SelectComboTextIfFound(cmbProtocolType, ctx_.ZorvVar->ProtocolCaptionCpcl);
        else if (dev->Port->PrinterCmdSet == codes.ProtocolTypeEsc)
            SelectComboTextIfFound(cmbProtocolType, ctx_.ZorvVar->ProtocolCaptionEsc);
    }
    std::string caption;
    if (!snapshot_.CodePageText.empty() && FindValueByName(snapshot_.CodePageText, &codePages_, caption))
        SelectComboTextIfFound(cmbCodepage, caption);
    // The text is set even when it is empty, which removes the code of a printer read earlier.
    if (machineRow_) txtPrtMachineCode->setText(Q(snapshot_.MachineCodeText));
}

void TfrmParaSet_K583_2::btnWriteClick() {
    // The keys and their order are those of RunRead. A key added to the table must be added to
    // both lists to be read and written.
    const auto items = Select({206, 203, 215, 400, 401, 208, 207, 312, 301, 304});
    std::vector<KeyWriteStep> steps;
    // All entries are converted and checked before the device is touched, so an invalid one stops
    // the write with nothing sent.
    if (!CheckKeys(items, steps)) return;
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    // Collect: the command-set byte travels in the port object's write copy; the code page in the
    // window's snapshot.
    std::string number;
    // This is the reverse of the look-up in ShowSnapshot: the caption in the box leads back to the
    // number. A caption that is not in the list leaves the snapshot text empty.
    snapshot_.CodePageText =
        FindNameByValue(cmbCodepage->currentText().toStdString(), &codePages_, number) ? number : std::string();
    // A command set the list does not show is neither written nor taken as the port's kind.
    const bool cmdSetShown = cmbProtocolType->currentIndex() >= 0;
    // The choice is taken from the box once, so the write copy set now and the port's kind set
    // after the write always agree.
    const bool cpcl = cmbProtocolType->currentText().toStdString() == ctx_.ZorvVar->ProtocolCaptionCpcl;
    if (dev->Port && cmdSetShown) {
        // The write copy is created on first use and kept after that. Its numbers follow the
        // protocol converter in KeyTable, 0 for CPCL and 1 for the other command set.
        if (!dev->Port->EditValues) dev->Port->EditValues = std::make_unique<TDevData>();
        dev->Port->EditValues->CmdSet = cpcl ? 0 : 1;
    }
    const bool log = ctx_.DeveloperMode;
    if (log) ctx_.LogKeyPackets = true;
    DevNewPrtKeyPort port(ctx_, *dev, area_);
    KeyWriteRules rules;
    // Unlocking needs both the capability and factory mode; either one alone leaves the rule off.
    rules.Unlock = ctx_.CapRfidFactoryOnly && ctx_.ZorvVar->IsFactoryMode();
    rules.StopOnWriteFailure = true;
    rules.StatusAfterSave = ctx_.RfidModelSelB == 2;
    rules.PauseMs = ctx_.Timing.K583SaveSettleMs;
    const KeyWriteResult r = WriteKeys(port, steps, rules);
    if (log) ctx_.LogKeyPackets = false;
    const TConstVar codes;
    // The port's kind changes only after a successful write. After a failure it still holds what
    // was known before, so later work does not assume a command set that the printer may not have
    // taken.
    if (r.ok() && dev->Port && cmdSetShown)
        dev->Port->PrinterCmdSet = cpcl ? codes.ProtocolTypeCpcl : codes.ProtocolTypeEsc;
}

// ---- TfrmParaSetDynamicA ----

TfrmParaSetDynamicA::TfrmParaSetDynamicA(Context& ctx) : QDialog(nullptr) {
    // This dialog has the same three tabs but no keys, buttons or exchange with the printer. The
    // tabs are added before InitParaTabs, which reaches them by position, and the font is applied
    // last, when the controls are in place.
    setObjectName("TfrmParaSetDynamicA");
    auto* top = new QVBoxLayout(this);
    pagecA = Make<QTabWidget>(this, "pagecA", {});
    top->addWidget(pagecA);
    tabsUserParaA = Make<QWidget>(pagecA, "tabsUserParaA", {});
    tabsUserParaB = Make<QWidget>(pagecA, "tabsUserParaB", {});
    tabsUserParaBt = Make<QWidget>(pagecA, "tabsUserParaBt", {});
    AddParaTabs(pagecA, tabsUserParaA, tabsUserParaB, tabsUserParaBt);
    InitParaTabs(ctx, this, pagecA);
    LoadFormIcon(ctx, this);
    ApplyLangFont(ctx, this);
}
