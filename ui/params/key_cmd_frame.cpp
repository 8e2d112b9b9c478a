/*
 * Reads and writes printer settings key by key, each key tied to a control and a converter between
 * its text or index and the wire value. A read starts from ReadTimer or the Get button, and
 * RunRead calls ReadParameters; ReadSequence walks the items through a port and notes whether the
 * printer stopped, and FinishRead turns that into the outcome RunRead reports. BindCmdKeys has to
 * come before a read, as it hooks the status line and the request count into the items. The count
 * and the stop mark belong to one sequence and are reset at its start.
 */
#include "ui/params/key_cmd_frame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <exception>

#include "comm/cmd_key.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"

#include "core/clock.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "ui/common/edit_utils.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"

// The list needs a comma before its first and after its last entry. In ",A1,A12," the name A1
// matches only the first entry, because the closing comma is part of the search.
bool FramedIn(const std::string& name, const std::string& list) {
    return list.find("," + name + ",") != std::string::npos;
}
// Without the leading comma a name also matches the end of a longer entry: X5 is found in "ABX5,".
// The last entry needs its closing comma here too.
bool SuffixIn(const std::string& name, const std::string& list) { return list.find(name + ",") != std::string::npos; }

// 8, 13 and 127 are backspace, enter and delete, which must pass or the field could not be edited.
bool IsKeyCmdNumberKey(char32_t key) { return (key >= U'0' && key <= U'9') || key == 8 || key == 13 || key == 127; }
// The filter sees one key at a time and cannot demand that the minus comes first, so a text such
// as 5-3 is left to the later number check.
bool IsKeyCmdFeedKey(char32_t key) { return IsKeyCmdNumberKey(key) || key == U'-'; }

KeyConverter KeyCmdTextConverter() {
    KeyConverter c = TextConverter(0, false, {});
    // Copied out first, because c.Encode is about to become the wrapper that calls it. Decode
    // stays as TextConverter made it.
    const auto encode = c.Encode;
    c.Encode = [encode](const KeyField& f) {
        KeyField trimmed = f;
        trimmed.Text = TrimText(f.Text);
        return encode(trimmed);
    };
    return c;
}

// With inverted set, a ticked box is sent as 0, and a 0 read back ticks it. On reading, a number
// other than 1 counts like 0, so 2 also ticks an inverted box.
KeyConverter KeyCmdPairingConverter(bool inverted) {
    KeyConverter c;
    c.Encode = [inverted](const KeyField& f) {
        const bool ticked = f.Text == "1";
        return KeyEncode::Number(ticked != inverted ? 1 : 0);
    };
    c.Decode = [inverted](const KeyWireValue& v) -> std::optional<KeyField> {
        const bool ticked = (v.Number == 1) != inverted;
        return KeyField{ticked ? "1" : "0", -1};
    };
    return c;
}

// Maps a list position to position times mul: with mul 10, item 3 is sent as 30, and 30 to 39 read
// back as item 3. The box must outlive the converter and hold its items before a value is decoded,
// since its count is the upper limit. mul must not be 0.
KeyConverter KeyCmdScaledIndexConverter(const QComboBox* box, int64_t mul) {
    KeyConverter c;
    c.Encode = [mul](const KeyField& f) {
        if (f.Index < 0) return KeyEncode::Skip();
        return KeyEncode::Number(static_cast<int64_t>(f.Index) * mul);
    };
    c.Decode = [box, mul](const KeyWireValue& v) -> std::optional<KeyField> {
        const int64_t i = v.Number / mul;
        // The sign is tested on the number itself, as -5 / 10 truncates to 0 and would pass for
        // the first item.
        if (v.Number < 0 || i >= box->count()) return std::nullopt;
        return KeyField{{}, static_cast<int>(i)};
    };
    return c;
}

// The two list positions stand for 0 and 2 on the wire. Another number, 1 included, has no item
// and decodes to no value.
KeyConverter KeyCmdPaperConverter() {
    KeyConverter c;
    c.Encode = [](const KeyField& f) {
        if (f.Index < 0) return KeyEncode::Skip();
        return KeyEncode::Number(f.Index == 0 ? 0 : 2);
    };
    c.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        if (v.Number != 0 && v.Number != 2) return std::nullopt;
        return KeyField{{}, v.Number == 0 ? 0 : 1};
    };
    return c;
}

// The limits are divided by the scale so that the scaled value still fits the signed 16-bit key.
// With 8 dots per mm the range is -4096 to 4095: 4095 gives 32760, while 4096 would give 32768,
// one too many. dotsPerMm must not be 0.
KeyConverter KeyCmdFeedConverter(int dotsPerMm, const std::string& errorMessage) {
    return NumberConverter(dotsPerMm, 1, INT16_MIN / dotsPerMm, INT16_MAX / dotsPerMm, errorMessage);
}

// Set further fields through the returned reference before adding the next item, since a growing
// vector moves its elements.
KeyItem& AddKeyCmdItem(std::vector<KeyItem>& table, const char* control, uint16_t id, KeyWire wire, KeyConverter conv) {
    return AddKeyItem(table, control, id, wire, std::move(conv), KeyAckMode::Unacknowledged);
}

KeyItem& AddKeyCmdPin(std::vector<KeyItem>& table, int length) {
    KeyItem& pin = AddKeyCmdItem(table, "txtBTPWD", 105, KeyWire::Text, KeyCmdTextConverter());
    pin.Length = length;
    pin.Secret = true;
    return pin;
}

std::vector<std::string> KeyCmdSensorItems(Context& ctx) {
    static const char* const keys[] = {
        LangKey("FormParaSet_K715S_cmbPhotoelectric_Item1"), LangKey("FormParaSet_K715S_cmbPhotoelectric_Item2"),
        LangKey("FormParaSet_K715S_cmbPhotoelectric_Item3"), LangKey("FormParaSet_K715S_cmbPhotoelectric_Item4"),
        LangKey("FormParaSet_K715S_cmbPhotoelectric_Item5"), LangKey("FormParaSet_K715S_cmbPhotoelectric_Item6"),
        LangKey("FormParaSet_K715S_cmbPhotoelectric_Item7")};
    std::vector<std::string> out;
    for (const char* key : keys) out.push_back(LangText(ctx, key));
    return out;
}

std::vector<std::string> KeyCmdPaperItems(Context& ctx) {
    return {LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item1"), LangText(ctx, "FormParaSet_K715S_cmbPaperType_Item2")};
}

// step must be above 0 or the loop does not end. The upper end appears only when a step lands on
// it: 0 to 10 by 4 gives 0, 4 and 8.
std::vector<std::string> KeyCmdNumberTexts(int from, int to, int step) {
    std::vector<std::string> out;
    for (int i = from; i <= to; i += step) out.push_back(std::to_string(i));
    return out;
}

void ClampKeyCmdEdit(QLineEdit* edit, int lo, int hi) {
    // Empty text becomes 0 before the range check, so with lo = 5 an empty field ends up as 5.
    if (TrimText(edit->text().toStdString()).empty()) edit->setText("0");
    int64_t n = 0;
    if (!KeyWholeNumber(edit->text().toStdString(), n)) return;  // the write's check reports it
    if (n > hi) edit->setText(QString::number(hi));
    else if (n < lo) edit->setText(QString::number(lo));
}

CmdKeyWholeTextPort::CmdKeyWholeTextPort(Context& ctx, uint8_t readArea, uint8_t writeArea)
    : ctx_(ctx), readArea_(readArea), port_(ctx, readArea, writeArea) {}

// Only text items marked WholeText take the path below; the rest go to the wrapped port unchanged.
KeyReadResult CmdKeyWholeTextPort::Read(const KeyItem& item) {
    if (item.Wire != KeyWire::Text || !item.WholeText) return port_.Read(item);
    KeyReadResult r;
    // An earlier read of the sequence may have closed the port (the key reads open and close it
    // themselves): open it again, an open port answers that it is open.
    if (!OpenPrinterPort(ctx_)) {
        r.Status = KeyReadStatus::Failed;
        return r;
    }
    // A negative Area means that the item has none of its own and uses the read area of this port.
    KeyTextFull full = ReadWhole(item, item.Area >= 0 ? static_cast<uint8_t>(item.Area) : readArea_);
    r.Silent = full.ReadCount == 0;  // not a byte came
    r.Value.Text = std::move(full.Text);
    r.Value.Raw = std::move(full.Bytes);
    // Bytes can arrive and still give no text. The status is then Nothing but Silent stays false,
    // which keeps a key with an empty value apart from a printer that does not answer.
    r.Status = r.Value.Text.empty() ? KeyReadStatus::Nothing : KeyReadStatus::Got;
    return r;
}


KeyTextFull CmdKeyWholeTextPort::ReadWhole(const KeyItem& item, uint8_t area) {
    KeyTextFull full;
    // A late answer of an earlier request is no answer of this one: dropped when it is pending
    // before the request, and passed over when it comes with this one's (the printer answers in
    // order, each answer of the length asked for).
    if (DropPending(ctx_)) owedBytes_ = 0;
    // The read asks for the owed bytes on top of its own. If a 16-byte request stayed silent and
    // this one also wants 16, up to 32 are awaited: 32 hold both answers, and exactly 16 may be
    // the late one alone.
    const int owed = owedBytes_;
    ReadKeyTextFull(ctx_, area, item.Id, item.Length, true, true, ctx_.Timing.KeyReadWaitMs, item.Length + owed, full);
    if (owed > 0 && full.ReadCount == owed) {
        // As many bytes as the earlier answer: this request's own may follow, within its own wait.
        KeyTextFull own;
        ReadKeyTextFull(ctx_, area, item.Id, item.Length, false, true, ctx_.Timing.KeyReadWaitMs, item.Length, own);
        // When nothing more comes, the bytes already read stand as the answer to this request.
        // Otherwise they are replaced, and only the write code of the first call, the one that
        // made the request, is kept.
        if (own.ReadCount > 0) {
            own.WriteCode = full.WriteCode;
            full = std::move(own);
        }
    } else if (owed > 0 && full.ReadCount > owed) {
        // Cuts the late answer off the front. The min keeps the erase inside the buffer should it
        // hold fewer bytes than ReadCount says.
        full.Bytes.erase(full.Bytes.begin(), full.Bytes.begin() + std::min(full.Bytes.size(), static_cast<size_t>(owed)));
        full.Text = full.TextCopy = AnsiTextSkipNul(ctx_, full.Bytes);
        full.ReadCount -= owed;
    }
    // A request that brought nothing may still be answered.
    owedBytes_ = full.ReadCount == 0 ? std::max(item.Length, 0) : 0;
    return full;
}

namespace {
QTimer* OneShot(QObject* parent, const char* name, int ms) {
    auto* t = new QTimer(parent);
    t->setObjectName(name);
    t->setInterval(ms);
    t->setSingleShot(true);
    return t;
}
}  // namespace

// The timers are created stopped and belong to the window, which deletes them with itself.
TKeyCmdParaFrame::TKeyCmdParaFrame(Context& ctx, const char* className) : TKeyParaFrame(ctx, className) {
    ReadTimer = OneShot(this, "ReadTimer", 10);
    StatusClearTimer = OneShot(this, "StatusClearTimer", 5000);
    tmCloseForm = OneShot(this, "tmCloseForm", 100);
    connect(ReadTimer, &QTimer::timeout, this, &TKeyCmdParaFrame::ReadTimerTimer);
    connect(StatusClearTimer, &QTimer::timeout, this, &TKeyCmdParaFrame::StatusClearTimerTimer);
    connect(tmCloseForm, &QTimer::timeout, this, &TKeyCmdParaFrame::tmCloseFormTimer);
}

std::string TKeyCmdParaFrame::Text(const char* key) const { return LangText(ctx_, key); }

void TKeyCmdParaFrame::ShowStatus(const std::string& text) {
    if (!StatusBarA) return;
    StatusBarA->showMessage(Q(text));
    // Paints at once; showMessage alone would wait for the event loop, which a running read can
    // hold up.
    StatusBarA->repaint();
}

std::string TKeyCmdParaFrame::StatusText() const {
    return StatusBarA ? StatusBarA->currentMessage().toStdString() : std::string();
}

void TKeyCmdParaFrame::ReadTimerTimer() {
    ReadTimer->stop();
    RunRead();
}

void TKeyCmdParaFrame::StatusClearTimerTimer() {
    StatusClearTimer->stop();
    ShowStatus({});
}

void TKeyCmdParaFrame::tmCloseFormTimer() {
    tmCloseForm->stop();
    close();
}

// Puts the cursor back on both ways out, and before the error box appears. An outcome that is
// neither done nor carries a text ends without a box, which is how FinishRead leaves a failed open
// when openErrorToo is false.
void TKeyCmdParaFrame::RunRead() {
    SetBusyCursor(this);
    if (closeButton_) SetBusyCursor(closeButton_);
    ReadOutcome r;
    try {
        r = ReadParameters();
    } catch (...) {
        SetNormalCursor(this);
        if (closeButton_) SetNormalCursor(closeButton_);
        throw;
    }
    SetNormalCursor(this);
    if (closeButton_) SetNormalCursor(closeButton_);
    if (!r.Done && !r.Error.empty()) ShowErrorBox(ctx_, r.Error);
}

// Wraps the ReadWhen of each item, so that the question whether to read it also shows its caption
// and counts the request. An item whose own condition says no does neither. The caption key is
// looked up now, so captions_ must be filled before this call; its text is looked up at read time.
void TKeyCmdParaFrame::BindCmdKeys(std::vector<KeyItem> items) {
    for (KeyItem& k : items) {
        const auto when = k.ReadWhen;
        const auto caption = captions_.find(k.Control);
        const std::string key = caption == captions_.end() ? std::string() : caption->second;
        k.ReadWhen = [this, when, key] {
            if (when && !when()) return false;
            if (!key.empty())
                ShowStatus(ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210207_16", "{0}")), "{0}",
                                            LangText(ctx_, key)));
            ++requests_;
            return true;
        };
    }
    BindKeys(std::move(items));
}

KeyReadReport TKeyCmdParaFrame::ReadSequence(
    IKeyPort& port, const std::vector<const KeyItem*>& items,
    const std::function<void(const KeyItem&, KeyItemOutcome, const KeyReadResult&)>& after, bool drainFirst) {
    requests_ = 0;
    stopped_ = false;
    // A key the printer lacks (no byte came) is no failure: the read goes on, and a printer that
    // stopped is told by the engine's silence rule.
    KeyReadReport report = ReadKeys(
        port, items,
        [&](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
            // A failed read ends the sequence unless the item was skipped or its control is listed
            // in noStop_. The after callback still runs for the failing item, before the false
            // that stops the walk.
            if (KeyReadFailed(r) && outcome != KeyItemOutcome::Skipped && !noStop_.count(k.Control)) stopped_ = true;
            if (after) after(k, outcome, r);
            return !stopped_;
        },
        drainFirst);
    if (report.Stopped) stopped_ = true;  // the printer stopped answering
    if (stopped_) ForgetUnshown(items);
    else ForgetLacked();
    return report;
}

// The result follows the order of rows, not that of the bound keys. Both id and control must
// match, and a row without a match adds nothing. The pointers lead into Keys(), so they must not
// be kept across a new binding.
std::vector<const KeyItem*> TKeyCmdParaFrame::Ordered(
    const std::vector<std::pair<const char*, uint16_t>>& rows) const {
    std::vector<const KeyItem*> out;
    for (const auto& [control, id] : rows)
        for (const KeyItem& k : Keys())
            if (k.Id == id && k.Control == control) out.push_back(&k);
    return out;
}

std::vector<const KeyItem*> TKeyCmdParaFrame::WrittenOnly(const std::vector<const KeyItem*>& items) {
    std::vector<const KeyItem*> out;
    for (const KeyItem* k : items)
        if (k->Written) out.push_back(k);
    return out;
}

uint8_t TKeyCmdParaFrame::AreaFlagByte() const {
    return static_cast<uint8_t>(ctx_.ZorvVar ? ctx_.ZorvVar->AreaFlag : ctx_.AreaFlag);
}

std::string TKeyCmdParaFrame::ConversionError(const char* captionKey) const {
    return ctx_.Lang_Err_ParaSet + " [" + LangText(ctx_, captionKey) + "]";
}

bool TKeyCmdParaFrame::PinIsFourChars(const QLineEdit* pin) {
    if (LacksValue(pin)) return true;  // out of the Set
    // Counts characters, not bytes: four accented letters take eight bytes in UTF-8 and still
    // count as 4.
    if (Utf8ToCodePoints(TrimText(pin->text().toStdString())).size() == 4) return true;
    ShowErrorBox(ctx_, ctx_.Lang_Err_BTPWD_Len);
    return false;
}

KeyWriteRules TKeyCmdParaFrame::CapabilityWriteRules() const {
    KeyWriteRules rules;
    rules.Unlock = ctx_.CapRfidFactoryOnly && ctx_.ZorvVar && ctx_.ZorvVar->IsFactoryMode();
    rules.Save = ctx_.CapRfidExtra;
    rules.StatusAfterSave = ctx_.RfidModelSelB == 2;
    rules.PauseMs = 0;
    rules.Reset = false;
    return rules;
}

// Each step stores its code in LastResult and shows its own error box, so a caller that gets false
// need not report again.
bool TKeyCmdParaFrame::SetUpTsplPort() {
    // The port's open is the window's first exchange: on the screen, inside the way out.
    const ExchangeWayOut wayOut(ctx_, this);
    int code = TsplPrinterCreator(ctx_, ctx_.SdkModelName);
    ctx_.LastResult = code;
    if (code != 0) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_CreatePrinter, code);
        return false;
    }
    code = TsplPortOpen(ctx_, ctx_.CurPortString);
    ctx_.LastResult = code;
    if (code != 0) {
        ShowOpenPortError(ctx_, code);
        return false;
    }
    // When another module serves the command family, the TSPL port is not held open; when it is
    // the same module, the port stays open for the work that follows.
    if (ModuleOfFamily(ctx_.CmdFamily) != ModuleOfFamily(CmdFamilyTspl)) TsplPortClose(ctx_);
    return true;
}

// captionKey is kept as a bare pointer until the repeat runs, so it has to be a literal or live as
// long as the item. The repeat counts as a request of its own, and the status line marks it with
// (2).
void TKeyCmdParaFrame::AskPinAgainWhenEmpty(KeyItem& pin, const char* captionKey, uint8_t area) {
    pin.AgainArea = area;
    pin.BeforeAgain = [this, captionKey] {
        ShowStatus(ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210207_16", "{0}")), "{0}",
                                    LangText(ctx_, captionKey)) +
                   " (2)");
        ++requests_;
    };
}

uint32_t TKeyCmdParaFrame::Ticks() const { return ctx_.Clock ? ctx_.Clock->TickCount() : 0; }

void TKeyCmdParaFrame::ShowReadTiming(uint32_t start) {
    if (!ctx_.DeveloperMode) return;
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 704 is 1000
    // ms, shown as 1. Fractions of a second are dropped, and without a clock the result is 0.
    const uint32_t secs = (Ticks() - start) / 1000;
    ShowInfoBox(ctx_, "Test - Dt____x:" + std::to_string(secs) + "s" + ",ReadAllCount1____x:" +
                          std::to_string(RequestCount()));
}

// A port that did not open is told apart from a printer that stopped midway: the first gives an
// error text only when openErrorToo is set, the second in each case, with the status line cleared.
// Only a read that ran through reaches ReadFinished.
TKeyCmdParaFrame::ReadOutcome TKeyCmdParaFrame::FinishRead(const KeyReadReport& report, uint32_t start,
                                                           bool openErrorToo) {
    ReadOutcome out;
    if (!report.Opened) {
        ClosePrinterPort(ctx_);
        if (openErrorToo) out.Error = ctx_.Lang_Err_ReadData;
        return out;
    }
    if (Stopped()) {
        ShowStatus({});
        out.Error = ctx_.Lang_Err_ReadData;
        return out;
    }
    out.Done = true;
    ReadFinished();
    ShowReadTiming(start);
    return out;
}

// get is a pointer to a pointer so that a window without a Get button can pass null. Without
// withStatus, StatusBarA is not created here, and ShowStatus does nothing while it is null.
QWidget* TKeyCmdParaFrame::AddToolRow(QBoxLayout* top, const char* panelName, QPushButton** get, QPushButton*& set,
                                      QPushButton*& close, bool withStatus) {
    auto* panel = new QWidget(this);
    if (panelName) panel->setObjectName(panelName);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    if (get) {
        *get = Make<QPushButton>(panel, "btnGet", {});
        row->addWidget(*get);
    }
    row->addStretch();
    set = Make<QPushButton>(panel, "btnSet", {});
    close = Make<QPushButton>(panel, "btnClose", {});
    row->addWidget(set);
    row->addWidget(close);
    top->addWidget(panel);
    if (withStatus) {
        StatusBarA = Make<QStatusBar>(this, "StatusBarA", {});
        StatusBarA->setSizeGripEnabled(false);
        top->addWidget(StatusBarA);
    }
    return panel;
}

// Keeps the close button for RunRead, which sets the busy cursor on it separately. It is also left
// out of the action buttons, unlike Set and Get.
void TKeyCmdParaFrame::WireButtons(QPushButton* set, QPushButton* close, QPushButton* get) {
    SetActionButtons(get ? std::vector<QWidget*>{set, get} : std::vector<QWidget*>{set});
    closeButton_ = close;
    connect(set, &QPushButton::clicked, this, [this] { btnSetClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    if (get) connect(get, &QPushButton::clicked, this, [this] { RunRead(); });
}

// A feedChars of 0 or less leaves the feed fields without a length limit. They are checked when
// the user leaves them, not at each key, so a lone minus can stand while a number is being typed.
void TKeyCmdParaFrame::SetUpPinAndFeeds(QLineEdit* pin, QLineEdit* firstFeed, QLineEdit* locFeed, int feedChars) {
    LimitTypedLength(pin, 4);
    SetKeyFilter(pin, IsKeyCmdNumberKey);
    for (QLineEdit* e : {firstFeed, locFeed}) {
        if (feedChars > 0) LimitTypedLength(e, feedChars);
        SetKeyFilter(e, IsKeyCmdFeedKey);
        CheckWhenLeft(e, [this, e] { CheckValue(e); });
    }
}

// The two feeds take separate scales, so the same millimetres can become different dot counts.
// Both keys are signed, which is why the feed fields accept a minus.
void TKeyCmdParaFrame::AddFeedKeys(std::vector<KeyItem>& table, int locDotsPerMm, int firstDotsPerMm) const {
    AddKeyCmdItem(table, "txtFeedAfterLocation", 208, KeyWire::S16,
                  KeyCmdFeedConverter(locDotsPerMm, ConversionError("FormParaSet_K715S_lblFeedAfterLocation")));
    AddKeyCmdItem(table, "txtFirstPageFeed", 207, KeyWire::S16,
                  KeyCmdFeedConverter(firstDotsPerMm, ConversionError("FormParaSet_K715S_lblFirstPageFeed")));
}

void TKeyCmdParaFrame::ReadFinished() {
    ShowStatus(Text("Lang_All_00210099_53"));
    // Starting a running timer begins its five seconds anew, so a second read soon after the first
    // gets its full display time.
    StatusClearTimer->start();
}

void TSpecialK715ParaFrame::AddStandbyAndFeedRows(QGridLayout* g) {
    // Takes its parent from the grid, which must therefore already be installed on a widget. The
    // trailing labels are made first because MakeRow takes them as finished widgets.
    auto label = [g](const char* n) { return Make<QLabel>(g->parentWidget(), n, {}); };
    Label10 = label("Label10");
    cmbStandBy = MakeRow<QComboBox>(g, lblStandBy, "lblStandBy", "cmbStandBy", Label10);
    Label16 = label("Label16");
    ComboBox3 = MakeRow<QComboBox>(g, lblPowerDown, "lblPowerDown", "ComboBox3", Label16);
    Label1 = label("Label1");
    txtFirstPageFeed = MakeRow<QLineEdit>(g, lblFirstPageFeed, "lblFirstPageFeed", "txtFirstPageFeed", Label1);
    Label18 = label("Label18");
    txtFeedAfterLocation =
        MakeRow<QLineEdit>(g, lblFeedAfterLocation, "lblFeedAfterLocation", "txtFeedAfterLocation", Label18);
}

// Index -1 leaves no code page selected when the right is missing. Passing true enables only the
// Get button; the list and the Set button keep the state they had.
void TSpecialK715ParaFrame::SetCodePageRights(bool allowed, bool capAll) {
    codePageReadable_ = codePageWritable_ = allowed;
    if (!codePageWritable_) {
        cmbCodepage->setEnabled(false);
        btnSetCodepage->setEnabled(false);
        cmbCodepage->setCurrentIndex(-1);
    }
    btnGetCodepage->setEnabled(codePageReadable_);
    SetControlCaption(txtSupport_Codepage, Text(capAll ? "Lang_Pos_00010004_11" : "Lang_Pos_00010003_11"));
}
