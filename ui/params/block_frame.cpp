#include "ui/params/block_frame.h"

#include <algorithm>
#include <stdexcept>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "comm/param_block.h"
#include "comm/safe_command_name.h"
#include "comm/store_read_back.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/msgbox_routines.h"
#include "ui/common/combo_routines.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/key_filter.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"

TBlockParaFrame::TBlockParaFrame(Context& ctx, BlockWindowSpec def) : ctx_(ctx), def_(std::move(def)) {
    setObjectName(QString::fromStdString(def_.ClassName));
    // Fixed single border, only the system menu (and its close box) in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    env_.AnsiCodePage = ctx_.AnsiCodePage;
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TBlockParaFrame::Timer1Timer);
}

TBlockParaFrame::~TBlockParaFrame() { CutControlsFromWindow(this); }

namespace {

// The service pair of each BlockService: the one place where a window's read and write are chosen.
struct BlockServiceCalls {
    // Reads into block (sized by the call); message "OK" or the service's failure text.
    void (*Read)(Context& ctx, std::vector<uint8_t>& block, std::string& message);
    bool (*Write)(Context& ctx, const std::vector<uint8_t>& block);
};

template <void (*ReadFn)(Context&, ParamBlock256&, std::string&)>
void Read256(Context& ctx, std::vector<uint8_t>& block, std::string& message) {
    ParamBlock256 b{};
    ReadFn(ctx, b, message);
    if (message == "OK") block.assign(b.begin(), b.end());
}

void ReadEsc256Ex(Context& ctx, ParamBlock256& b, std::string& message) {
    EscReadParamBlock256Ex(ctx, b, "", !ctx.ParaFormVariantFlag, message);
}

void ReadEscVariable(Context& ctx, std::vector<uint8_t>& block, std::string& message) {
    std::vector<uint8_t> buffer(static_cast<size_t>(ctx.ParaBlockLength == 512 ? 512 : 256), 0);
    int length = 0;
    EscReadParamBlock(ctx, buffer, length, message);
    if (message == "OK" && length > 0 && static_cast<size_t>(length) <= buffer.size())
        block.assign(buffer.begin(), buffer.begin() + length);
    else if (message == "OK")
        message = ctx.Lang_Err_ReadData;  // "OK" without a block is no block
}

template <bool (*WriteFn)(Context&, const ParamBlock256&)>
bool Write256(Context& ctx, const std::vector<uint8_t>& block) {
    if (block.size() != 256) return false;
    ParamBlock256 b{};
    std::copy(block.begin(), block.end(), b.begin());
    return WriteFn(ctx, b);
}

bool WriteEscVariable(Context& ctx, const std::vector<uint8_t>& block) {
    return EscWriteParamBlock(ctx, block, static_cast<int>(block.size()));
}

BlockServiceCalls CallsOf(BlockService service) {
    switch (service) {
        case BlockService::EscVariable: return {ReadEscVariable, WriteEscVariable};
        case BlockService::Esc256: return {Read256<EscReadParamBlock256>, Write256<EscWriteParamBlock256>};
        case BlockService::Esc256Ex: return {Read256<ReadEsc256Ex>, Write256<EscWriteParamBlock256>};
        case BlockService::Tspl: return {Read256<TsplReadParamBlock>, Write256<TsplWriteParamBlock>};
        case BlockService::Cpcl: return {Read256<CpclReadParamBlock>, Write256<CpclWriteParamBlock>};
    }
    return {Read256<EscReadParamBlock256>, Write256<EscWriteParamBlock256>};
}

}  // namespace

void TBlockParaFrame::FinishForm(int width, int height) {
    setFixedSize(width, height);
    for (const BlockField& f : Layout()) {
        // A text field holds its bytes: typing and pasting stop there. The edit measures in a copy
        // of the code page: it measures while the window is taken down too.
        auto* edit = qobject_cast<QLineEdit*>(ControlOf(f.Control));
        if (edit && f.Codec == FieldCodec::Text)
            LimitTypedBytes(edit, f.WriteWidth, [codePage = env_.AnsiCodePage] { return codePage; });
    }
    if (auto* b = findChild<QPushButton*>("btnSet"))
        connect(b, &QPushButton::clicked, this, &TBlockParaFrame::btnSetClick);
    if (auto* b = findChild<QPushButton*>("btnClose"))
        connect(b, &QPushButton::clicked, this, &TBlockParaFrame::btnCloseClick);
}

void TBlockParaFrame::SetTextEdit(QLineEdit* edit, int maxLength, KeyFilter filter) {
    if (maxLength > 0) LimitTypedLength(edit, maxLength);
    SetKeyFilter(edit, filter);
}

void TBlockParaFrame::SetNumberEdit(QLineEdit* edit, int maxLength, int min, int max) {
    SetTextEdit(edit, maxLength, KeyFilter::Number);
    SetNumberBounds(edit, min, max);
}

void TBlockParaFrame::FinishFormWithButtons(int width, int top) {
    const int gap = 40;
    const int left = (width - 2 * 90 - gap) / 2;
    Make<QPushButton>(this, "btnSet", {left, top + 4, 90, 28});
    Make<QPushButton>(this, "btnClose", {left + 90 + gap, top + 4, 90, 28});
    FinishForm(width, top + 40);
}

void TBlockParaFrame::SetKeyFilter(QLineEdit* edit, KeyFilter filter) {
    // A typed key goes through the window's routine for the filter; a pasted character is judged
    // by the same rule without the routine's move (a "." pasted into an address part is dropped).
    auto typed = [this, filter](char32_t c) {
        char32_t key = c;
        switch (filter) {
            case KeyFilter::Name: CheckImportBTN(key); break;
            case KeyFilter::Pin: CheckImportBTP(key); break;
            case KeyFilter::Number: CheckImportNumber(key); break;
            case KeyFilter::Ip: CheckIPNumber(key); break;
        }
        return key != 0;
    };
    CharTest pasted;
    if (filter == KeyFilter::Ip) pasted = [](char32_t c) { return IsDigitKey(c); };
    SetTypedKeyFilter(edit, typed, pasted);
}

void TBlockParaFrame::SetNumberBounds(QLineEdit* edit, int min, int max) {
    bounds_.push_back({edit, min, max});
    edit->installEventFilter(this);
}

void TBlockParaFrame::SetCaption(const std::string& control, const std::string& text) {
    if (!text.empty()) SetControlCaption(findChild<QObject*>(QString::fromStdString(control)), text);
}

void TBlockParaFrame::setVisible(bool visible) {
    QDialog::setVisible(visible);
    OpenWhenShown(this, visible, shown_, [this] { FormShow(); });
}

void TBlockParaFrame::InitLanguage() {
    if (!ctx_.Lang_ParaSet.empty()) setWindowTitle(QString::fromStdString(ctx_.Lang_ParaSet));
    SetCaption("gpbBT", ctx_.Lang_BTSet);
    SetCaption("gpbOther", ctx_.Lang_Other);
    SetCaption("gpbLanguage", ctx_.Lang_LanguageSet);
    SetCaption("lblBTName", ctx_.Lang_BTName);
    SetCaption("lblBTPWD", ctx_.Lang_BTPWD);
    SetCaption("btnSet", ctx_.Lang_Set);
    SetCaption("btnClose", ctx_.Lang_Close);
    for (const auto& [control, key] : def_.Captions) SetCaption(control, LangText(ctx_, key));
}

void TBlockParaFrame::FormShow() {
    LoadFormIcon(ctx_, this);
    InitLanguage();
    if (def_.HasCodePageList)
        if (auto* cmb = findChild<QComboBox*>("cmbCodepage")) FillCodePageCombo(cmb, def_.CodePageFamily);
    ApplyLangFont(ctx_, this);
    FitCaptions();
    if (def_.OnlyChinese != OnlyChineseMode::None && IsModelInTailList(ctx_.CurPrinterModel, ctx_.OnlyChinese))
        HideLanguageGroup();
    // Everything the window asks the printer before it holds a block (its own queries and the
    // block read) is one exchange: Escape or a close ends it.
    const ExchangeWayOut wayOut(ctx_, this);
    SetBusy(true);
    const bool prepared = PrepareRead() && !ExchangeStopped(ctx_);
    SetBusy(false);
    if (!prepared) {
        block_.clear();
        if (auto* b = findChild<QWidget*>("btnSet")) b->setEnabled(false);
        return;
    }
    ReadBlock();
}

QObject* TBlockParaFrame::ControlOf(const std::string& name) {
    auto it = controls_.find(name);
    if (it != controls_.end()) return it->second;
    QObject* c = findChild<QObject*>(QString::fromStdString(name));
    if (!c || !(qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QCheckBox*>(c)))
        throw std::logic_error(def_.ClassName + ": the layout's field " + name + " has no edit, list or check box");
    controls_.emplace(name, c);
    return c;
}

void TBlockParaFrame::FitCaptions() {
    // Buttons and check boxes grow to their captions (labels already fit theirs).
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) GrowToCaption(b);
    // A control that a caption now overlaps moves right with the rest of its row.
    for (QLabel* label : findChildren<QLabel*>()) {
        QWidget* row = label->parentWidget();
        for (QWidget* next : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (next == label || next->x() <= label->x() || next->y() >= label->geometry().bottom() ||
                next->geometry().bottom() <= label->y())
                continue;
            const int shift = label->geometry().right() + 4 - next->x();
            if (shift <= 0) continue;
            for (QWidget* c : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (c != label && c->x() >= next->x() && c->y() < label->geometry().bottom() &&
                    c->geometry().bottom() > label->y())
                    c->move(c->x() + shift, c->y());
        }
    }
    // Containers, then the window, take in what now reaches out of them.
    auto widen = [](QWidget* w) {
        int right = 0;
        for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!c->isWindow()) right = std::max(right, c->geometry().right() + 1 + 8);
        if (right > w->width()) {
            if (w->isWindow()) w->setFixedWidth(right);
            else w->resize(right, w->height());
        }
    };
    for (QGroupBox* g : findChildren<QGroupBox*>()) widen(g);
    if (width() > 0) widen(this);
}

void TBlockParaFrame::HideLanguageGroup() {
    auto* group = findChild<QWidget*>("gpbLanguage");
    if (!group) return;
    group->hide();
    const int h = group->height();
    auto* set = findChild<QWidget*>("btnSet");
    auto* close = findChild<QWidget*>("btnClose");
    auto* other = findChild<QWidget*>("gpbOther");
    switch (def_.OnlyChinese) {
        case OnlyChineseMode::A:
            if (set) set->move(set->x(), set->y() - h);
            if (set && close) close->move(close->x(), set->y());
            setFixedSize(width(), height() - h);
            break;
        case OnlyChineseMode::B:
            if (other) other->move(other->x(), group->y());
            if (set) set->move(set->x(), set->y() - h);
            if (close) close->move(close->x(), close->y() - h);
            setFixedSize(width(), height() - h);
            break;
        case OnlyChineseMode::C:
            if (other) other->move(other->x(), group->y());
            break;
        case OnlyChineseMode::None:
            break;
    }
}

void TBlockParaFrame::SetBusy(bool busy) {
    // The Close button stays enabled: during an exchange its click is the way out's close.
    if (auto* b = findChild<QWidget*>("btnSet")) b->setEnabled(!busy);
    if (busy) SetBusyCursor(this);
    else SetNormalCursor(this);
    if (ctx_.ProcessMessages) ctx_.ProcessMessages();
}

void TBlockParaFrame::ReadBlock() {
    block_.clear();
    std::string message;
    const ExchangeWayOut wayOut(ctx_, this);  // up to the read's box
    SetBusy(true);
    CallsOf(def_.Service).Read(ctx_, block_, message);
    SetBusy(false);
    if (message != "OK") {
        block_.clear();
        // Without a block there is nothing to write.
        if (auto* b = findChild<QWidget*>("btnSet")) b->setEnabled(false);
        ShowErrorBox(ctx_, message);
        if (!(def_.StayOpenOnFailedReadInDeveloperMode && ctx_.DeveloperMode)) Timer1->start();
        return;
    }
    SplitSetting();
}

bool TBlockParaFrame::EditChanged(const QLineEdit* edit) const {
    auto it = decoded_.find(edit);
    return it == decoded_.end() || it->second != edit->text();
}

FieldStates TBlockParaFrame::ControlStates(bool forWrite) {
    FieldStates states;
    for (const BlockField& f : Layout()) {
        QObject* c = ControlOf(f.Control);
        FieldState s;
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            const bool gateClosed = f.GateOffset >= 0 && static_cast<size_t>(f.GateOffset) < block_.size() &&
                                    block_[static_cast<size_t>(f.GateOffset)] != f.GateOn;
            if (forWrite && !gateClosed && !EditChanged(e)) continue;
            s.Text = e->text().toStdString();
        } else if (auto* cmb = qobject_cast<QComboBox*>(c)) {
            s.Index = cmb->currentIndex();
            s.ItemCount = cmb->count();
            if (f.Codec == FieldCodec::CodePage) {
                bool found = false;
                s.Text = CodePageComboNumber(cmb, def_.CodePageFamily, found);
                if (!found) continue;  // nothing to write: the byte stays as read
            }
        } else if (auto* chk = qobject_cast<QCheckBox*>(c)) {
            s.Checked = chk->isChecked();
        } else {
            continue;
        }
        states[f.Control] = s;
    }
    return states;
}

void TBlockParaFrame::SplitSetting() {
    if (block_.empty()) return;
    FieldStates states = ControlStates();
    DecodeBlock(Layout(), block_, env_, states);
    for (const BlockField& f : Layout()) {
        // A field that only sets a control's state (no decoding of its own) leaves the value alone.
        if (f.Codec == FieldCodec::Custom && !f.Decode) continue;
        QObject* c = ControlOf(f.Control);
        auto it = states.find(f.Control);
        if (it == states.end()) continue;
        const FieldState& s = it->second;
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            e->setText(QString::fromStdString(s.Text));
            if (s.ReadOnly) e->setReadOnly(*s.ReadOnly);
        } else if (auto* cmb = qobject_cast<QComboBox*>(c)) {
            if (f.Codec == FieldCodec::CodePage) FillCodePageComboForNumber(cmb, def_.CodePageFamily, s.Text);
            else cmb->setCurrentIndex(s.Index < cmb->count() ? s.Index : -1);
        } else if (auto* chk = qobject_cast<QCheckBox*>(c)) {
            chk->setChecked(s.Checked);
        }
        if (s.Enabled) static_cast<QWidget*>(c)->setEnabled(*s.Enabled);
    }
    Decoded();
    decoded_.clear();
    for (const BlockField& f : Layout())
        if (auto* e = qobject_cast<QLineEdit*>(ControlOf(f.Control))) decoded_[e] = e->text();
}

void TBlockParaFrame::ReplacePrintSetting() {
    if (block_.empty()) return;
    EncodeBlock(Layout(), ControlStates(true), env_, block_);
}

bool TBlockParaFrame::WriteBlock(const std::vector<uint8_t>& held, std::vector<uint8_t>& stored) {
    const BlockServiceCalls calls = CallsOf(def_.Service);
    if (!calls.Write(ctx_, block_)) return false;
    // The block write has no answer of its own: the write counts only when the printer answers
    // the block read that follows it with a whole block, and that block does not still hold a
    // changed byte as it was before. No byte is compared for equality with what was sent: a
    // printer may store a value in its own form. A printer may also store the block a moment
    // after it came: a read-back that shows it as held is asked again within its store time.
    const std::vector<uint8_t> sent = ParamBlockAsSent(block_);
    const ReadBackResult result = ReadBackWithinStoreTime(ctx_, [&] {
        stored.clear();
        std::string message;
        calls.Read(ctx_, stored, message);
        if (message != "OK" || stored.empty()) return ReadBackResult::NoAnswer;
        return BlockWriteLeftAsHeld(held, sent, stored) ? ReadBackResult::LeftAsHeld : ReadBackResult::Taken;
    });
    return result == ReadBackResult::Taken;
}

bool TBlockParaFrame::CheckPin(QLineEdit* pin) {
    std::string trimmed = TrimText(pin->text().toStdString());
    if (Utf8ToCodePoints(trimmed).size() != 4) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_BTPWD_Len);
        return false;
    }
    pin->setText(QString::fromStdString(trimmed));  // the PIN goes out without the blanks
    return true;
}

void TBlockParaFrame::btnSetClick() {
    // Without a block (the read failed) there is nothing to encode or send.
    if (block_.empty()) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_ParaSet);
        return;
    }
    if (auto* pin = findChild<QLineEdit*>("txtBTPWD"))
        if (!CheckPin(pin)) return;
    if (def_.CheckValuesOnWrite)
        for (const Bound& b : bounds_)
            if (EditChanged(b.edit)) CheckValue(b.edit);
    // A text goes out whole and exactly in the code page, or nothing goes out.
    std::string bad;
    const auto layout = Layout();  // the field found points into it
    if (const BlockField* f = FindUnsendableTextField(layout, ControlStates(true), env_, bad, block_)) {
        ShowErrorBox(ctx_, UnsendableTextText(ctx_, FieldNameOfControl(this, f->Control), bad,
                                              static_cast<size_t>(std::max(f->WriteWidth, 0))));
        return;
    }
    const std::vector<uint8_t> held = block_;  // the block as read, before the controls go into it
    ReplacePrintSetting();
    const ExchangeWayOut wayOut(ctx_, this);  // up to the write's box
    SetBusy(true);
    std::vector<uint8_t> stored;
    bool ok = WriteBlock(held, stored);
    SetBusy(false);
    if (ok) ShowInfoBox(ctx_, ctx_.Lang_ParaSet_OK);
    else ShowErrorBox(ctx_, ctx_.Lang_Err_ParaSet);
    if (!(ok && def_.StayOpenAfterWrite)) {
        close();
        return;
    }
    // The window goes on with what the printer holds (it may keep a value in its own form): the
    // next write is judged against it, and an untouched field sends its bytes.
    block_ = stored;
    SplitSetting();
}

void TBlockParaFrame::btnCloseClick() { close(); }

void TBlockParaFrame::Timer1Timer() {
    Timer1->stop();
    close();
}

void TBlockParaFrame::CheckImportBTN(char32_t& key) {
    if (!BlockNameKeyPasses(key)) key = 0;
}
void TBlockParaFrame::CheckImportBTP(char32_t& key) {
    if (!BlockPinKeyPasses(key)) key = 0;
}
void TBlockParaFrame::CheckImportNumber(char32_t& key) {
    if (!BlockNumberKeyPasses(key, def_.NumberKeyExtra)) key = 0;
}
void TBlockParaFrame::CheckIPNumber(char32_t& key) {
    if (key == '.') {
        key = 0;
        focusNextChild();
        return;
    }
    if (!IsDigitKey(key)) key = 0;
}

void TBlockParaFrame::CheckValue(QLineEdit* edit) {
    for (const Bound& b : bounds_) {
        if (b.edit != edit) continue;
        std::string checked = CheckNumberText(edit->text().toStdString(), b.min, b.max);
        if (checked != edit->text().toStdString()) edit->setText(QString::fromStdString(checked));
        return;
    }
}

bool TBlockParaFrame::eventFilter(QObject* watched, QEvent* event) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && event->type() == QEvent::FocusOut) CheckValue(edit);
    return QDialog::eventFilter(watched, event);
}
