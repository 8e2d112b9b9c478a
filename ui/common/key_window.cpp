#include "ui/common/key_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <stdexcept>

#include "comm/safe_command_name.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/logs.h"
#include "core/msgbox_routines.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/key_filter.h"

TKeyParaFrame::TKeyParaFrame(Context& ctx, const char* className) : ctx_(ctx) {
    setObjectName(className);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    tmA = new QTimer(this);
    tmA->setObjectName("tmA");
    connect(tmA, &QTimer::timeout, this, &TKeyParaFrame::tmATimer);
}

TKeyParaFrame::~TKeyParaFrame() { CutControlsFromWindow(this); }

void TKeyParaFrame::BindKeys(std::vector<KeyItem> items) {
    items_ = std::move(items);
    bound_.clear();
    for (const KeyItem& item : items_) {
        auto* w = findChild<QWidget*>(QString::fromStdString(item.Control));
        if (!w || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)))
            throw std::logic_error(objectName().toStdString() + ": key " + std::to_string(item.Id) +
                                   " has no edit, list or check box named " + item.Control);
        bound_.push_back(w);
        // A text key holds Length bytes: typing and pasting stop there (a longer text is refused).
        auto* edit = qobject_cast<QLineEdit*>(w);
        // The edit asks for the code page while the window is taken down too: from the context,
        // never from the window.
        if (edit && item.Wire == KeyWire::Text && item.Written) {
            const bool utf8 = item.Utf8;
            LimitTypedBytes(edit, item.Length,
                            [&ctx = ctx_, utf8] { return utf8 ? std::string("UTF-8") : ctx.AnsiCodePage; });
        }
    }
}

const KeyItem* TKeyParaFrame::Item(const std::string& control, uint16_t id) const {
    for (const KeyItem& item : items_)
        if (item.Id == id && (control.empty() || item.Control == control)) return &item;
    return nullptr;
}

std::vector<const KeyItem*> TKeyParaFrame::Select(const std::vector<uint16_t>& ids) const {
    std::vector<const KeyItem*> out;
    for (uint16_t id : ids)
        for (const KeyItem& item : items_)
            if (item.Id == id) out.push_back(&item);
    return out;
}

std::vector<const KeyItem*> TKeyParaFrame::AllKeys() const {
    std::vector<const KeyItem*> out;
    for (const KeyItem& item : items_) out.push_back(&item);
    return out;
}

std::vector<const KeyItem*> TKeyParaFrame::Order(const std::vector<std::pair<const char*, uint16_t>>& rows) const {
    std::vector<const KeyItem*> out;
    for (const auto& [control, id] : rows)
        for (const KeyItem& k : items_)
            if (k.Id == id && k.Control == control) out.push_back(&k);
    return out;
}

static QWidget* BoundOf(const std::vector<KeyItem>& items, const std::vector<QWidget*>& bound, const KeyItem& item) {
    for (size_t i = 0; i < items.size(); ++i)
        if (&items[i] == &item) return bound[i];
    throw std::logic_error("key " + std::to_string(item.Id) + " is not a row of this window");
}

// The control as a drop-down list (a combo box that takes no typing); null for other controls.
static QComboBox* DropDownList(QWidget* w) {
    auto* c = qobject_cast<QComboBox*>(w);
    return c && !c->isEditable() ? c : nullptr;
}

KeyField TKeyParaFrame::FieldOf(const KeyItem& item) const {
    QWidget* w = BoundOf(items_, bound_, item);
    KeyField f;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        f.Text = e->text().toStdString();
    } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
        f.Text = c->currentText().toStdString();
        f.Index = c->findText(c->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        f.Index = c->currentIndex();
        if (f.Index >= 0) f.Text = c->currentText().toStdString();
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        f.Text = b->isChecked() ? "1" : "0";
        f.Index = b->isChecked() ? 1 : 0;
    }
    return f;
}

void TKeyParaFrame::Show(const KeyItem& item, const KeyField& field) {
    QWidget* w = BoundOf(items_, bound_, item);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(QString::fromStdString(field.Text));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (field.Index >= 0) {
            if (field.Index < c->count()) c->setCurrentIndex(field.Index);
            else if (!c->isEditable()) c->setCurrentIndex(-1);  // no such item: nothing shown
        } else if (!SelectComboTextIfFound(c, field.Text)) {
            if (c->isEditable()) c->setEditText(QString::fromStdString(field.Text));
            else c->setCurrentIndex(-1);
        }
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        b->setChecked(field.Text == "1");
    }
}

void TKeyParaFrame::SetBusy(bool busy) {
    if (busy ? busyDepth_++ > 0 : (busyDepth_ = std::max(busyDepth_ - 1, 0)) > 0) return;
    for (QWidget* b : actions_) b->setEnabled(!busy);
    if (busy) wayOut_ = std::make_unique<ExchangeWayOut>(ctx_, this);
    else wayOut_.reset();
    if (ctx_.ProcessMessages) ctx_.ProcessMessages();
}

KeyReadReport TKeyParaFrame::ReadKeys(
    IKeyPort& port, const std::vector<const KeyItem*>& items,
    const std::function<bool(const KeyItem&, KeyItemOutcome, const KeyReadResult&)>& after, bool drainFirst) {
    SetBusy(true);
    struct Idle {
        TKeyParaFrame* f;
        ~Idle() { f->SetBusy(false); }
    } idle{this};
    // Every text key asked for is unread until its value is shown (or its condition leaves it out).
    for (const KeyItem* k : items)
        if (k->Read && k->Wire == KeyWire::Text) unreadTexts_[k->Control] = FieldOf(*k).Text;
    std::vector<const KeyItem*> shownNow;
    lackedLast_.clear();
    gotLast_.clear();
    std::set<std::pair<std::string, uint16_t>> answered;  // a value came, or left out by their condition
    auto track = [this, &after, &shownNow, &answered](const KeyItem& k, KeyItemOutcome outcome,
                                                      const KeyReadResult& r) {
        if (outcome != KeyItemOutcome::Nothing && outcome != KeyItemOutcome::Failed) answered.insert({k.Control, k.Id});
        else if (SilentRead(r)) lackedLast_.push_back(&k);
        if (outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Unshown) gotLast_.insert(k.Id);
        if (k.Wire == KeyWire::Text && (outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Skipped))
            unreadTexts_.erase(k.Control);
        if (outcome == KeyItemOutcome::Shown) {
            readBack_[{k.Control, k.Id}] = {{}, k.Wire, r.Value};
            shownNow.push_back(&k);
        }
        // A value none of the list's items holds shows nothing (not what an earlier read or the
        // window left there); the window's handler below may still select an item by its rules.
        if (outcome == KeyItemOutcome::Unshown && k.Written && k.Conv.Decode)
            if (QComboBox* list = DropDownList(BoundOf(items_, bound_, k))) list->setCurrentIndex(-1);
        return after ? after(k, outcome, r) : true;
    };
    KeyReadReport r =
        RunKeyRead(port, items, [this](const KeyItem& k, const KeyField& f) { Show(k, f); }, track, drainFirst);
    // What the controls show once the read (and the window's handlers in it) is done.
    shownLast_.clear();
    for (const KeyItem* k : shownNow) {
        readBack_[{k->Control, k->Id}].Shown = FieldOf(*k);
        shownLast_.push_back(k->Control);
        forgotten_.erase(k->Control);
        lacked_.erase(k->Control);
    }
    if (r.Opened)
        for (const KeyItem* k : items) {
            if (!k->Read) continue;
            const std::pair<std::string, uint16_t> key{k->Control, k->Id};
            if (k->Wire != KeyWire::Text) {  // texts: unreadTexts_
                if (answered.count(key)) unanswered_.erase(key);
                else unanswered_[key] = FieldOf(*k);
            }
            if (QComboBox* list = DropDownList(BoundOf(items_, bound_, *k))) {
                if (list->currentIndex() < 0) emptyLists_.insert(key);
                else emptyLists_.erase(key);
            }
        }
    status_ = r.StatusLines;
    for (const std::string& line : status_) WriteDebugLog(ctx_, line);
    return r;
}

namespace {
bool SameField(const KeyField& a, const KeyField& b) { return a.Text == b.Text && a.Index == b.Index; }
}  // namespace

bool TKeyParaFrame::CheckKeys(const std::vector<const KeyItem*>& items, std::vector<KeyWriteStep>& steps) {
    std::vector<const KeyItem*> written;
    for (const KeyItem* k : items) {
        // Its check asks the user for the value the printer lacked.
        if (k->Required && LeftEmptyByLack(k->Control)) {
            written.push_back(k);
            continue;
        }
        auto unread = k->Wire == KeyWire::Text ? unreadTexts_.find(k->Control) : unreadTexts_.end();
        if (unread != unreadTexts_.end() && unread->second == FieldOf(*k).Text) continue;
        if (emptyLists_.count({k->Control, k->Id})) {
            const QComboBox* list = DropDownList(BoundOf(items_, bound_, *k));
            if (list && list->currentIndex() < 0) continue;
        }
        auto u = unanswered_.find({k->Control, k->Id});
        if (u != unanswered_.end() && SameField(FieldOf(*k), u->second)) continue;
        auto gone = forgotten_.find(k->Control);
        if (gone != forgotten_.end() && SameField(FieldOf(*k), gone->second)) continue;
        written.push_back(k);
    }
    KeyEncodeResult e = EncodeKeyItems(written, [this](const KeyItem& k) { return FieldOf(k); });
    if (!e.Ok) {
        steps.clear();
        ShowInfoBox(ctx_, e.Message);
        return false;
    }
    steps = std::move(e.Steps);
    for (KeyWriteStep& step : steps) {
        // Edits only (and the edit of an editable list holding a text key): a list or check box
        // writes its selection the way the window's rules say.
        QWidget* w = BoundOf(items_, bound_, *step.Item);
        auto* combo = qobject_cast<QComboBox*>(w);
        if (!qobject_cast<QLineEdit*>(w) && !(combo && combo->isEditable() && step.Item->Wire == KeyWire::Text))
            continue;
        auto back = readBack_.find({step.Item->Control, step.Item->Id});
        if (back == readBack_.end() || back->second.Wire != step.Item->Wire) continue;
        const KeyField now = FieldOf(*step.Item);
        if (SameField(now, back->second.Shown)) step.Value = back->second.Value;
        else if (step.Item->Wire == KeyWire::Text)
            step.Value = KeyTextEditedFrom(*step.Item, step.Value, back->second.Value, ctx_.AnsiCodePage);
    }
    // What the user typed goes out whole and exactly in the code page, or not at all.
    std::string bad;
    const size_t unsendable = FindUnsendableText(steps, ctx_.AnsiCodePage, bad);
    if (unsendable < steps.size()) {
        const KeyItem& item = *steps[unsendable].Item;
        steps.clear();
        ShowInfoBox(ctx_, UnsendableTextText(ctx_, FieldName(item), bad, static_cast<size_t>(std::max(item.Length, 0))));
        return false;
    }
    // No key to write (a read left every control unread): nothing is sent, not even the unlock,
    // the save or the restart, and the user is told.
    if (steps.empty()) {
        ShowInfoBox(ctx_, LangText(ctx_, "_ParaSet_NothingToWrite"));
        return false;
    }
    return true;
}

std::string TKeyParaFrame::FieldName(const KeyItem& item) const { return FieldNameOfControl(this, item.Control); }

KeyWriteResult TKeyParaFrame::WriteKeys(IKeyPort& port, const std::vector<KeyWriteStep>& steps,
                                        const KeyWriteRules& rules, bool showResult) {
    // Busy up to the result's box, so that a stop taken in the write also holds the box back.
    SetBusy(true);
    struct Idle {
        TKeyParaFrame* f;
        ~Idle() { f->SetBusy(false); }
    } idle{this};
    const KeyWriteResult r = RunKeyWrite(port, steps, rules);
    status_ = r.StatusLines;
    for (const std::string& line : status_) WriteDebugLog(ctx_, line);
    if (!showResult || r.What == KeyWriteResult::Kind::NotOpened) return r;
    ShowInfoBox(ctx_, r.ok() ? ctx_.Lang_ParaSet_OK : FailText(r));
    return r;
}

bool TKeyParaFrame::LeftEmptyByRead(const QComboBox* list) const {
    if (!list || list->currentIndex() >= 0) return false;
    for (const auto& [control, id] : emptyLists_)
        if (QString::fromStdString(control) == list->objectName()) return true;
    return false;
}

std::string TKeyParaFrame::FailText(const KeyWriteResult& r) const {
    return ctx_.Lang_ParaSet_Fail + " (" + KeyWriteFailureName(r) + ")";
}

void TKeyParaFrame::ForgetUnshown(const std::vector<const KeyItem*>& items) {
    std::vector<const KeyItem*> gone;
    for (const KeyItem* k : items)
        if (std::find(shownLast_.begin(), shownLast_.end(), k->Control) == shownLast_.end()) gone.push_back(k);
    // Emptied first, recorded after: a window's handler may change another control on the way.
    for (const KeyItem* k : gone) {
        QWidget* w = BoundOf(items_, bound_, *k);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->clear();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(-1);
            if (c->isEditable()) c->setEditText({});
        }
    }
    for (const KeyItem* k : gone) {
        forgotten_[k->Control] = FieldOf(*k);
        lacked_.erase(k->Control);
        // What the control showed when its text was not handed over is gone too: a text typed now
        // is the user's, whatever an earlier read left there.
        if (auto unread = unreadTexts_.find(k->Control); unread != unreadTexts_.end())
            unread->second = forgotten_[k->Control].Text;
    }
}

void TKeyParaFrame::ForgetLacked() {
    // The key is lacked in every control that holds it, also in one whose value the read of
    // another row brings (one byte that several lists show), unless some row of it got a value.
    std::vector<const KeyItem*> lacked = lackedLast_;
    for (const KeyItem& k : items_) {
        if (gotLast_.count(k.Id) || std::find(lacked.begin(), lacked.end(), &k) != lacked.end()) continue;
        if (std::any_of(lackedLast_.begin(), lackedLast_.end(), [&k](const KeyItem* l) { return l->Id == k.Id; }))
            lacked.push_back(&k);
    }
    ForgetUnshown(lacked);
    for (const KeyItem* k : lacked)
        if (std::find(shownLast_.begin(), shownLast_.end(), k->Control) == shownLast_.end()) lacked_.insert(k->Control);
}

bool TKeyParaFrame::LeftEmptyByLack(const std::string& control) const {
    if (!lacked_.count(control)) return false;
    const auto gone = forgotten_.find(control);
    if (gone == forgotten_.end()) return false;
    for (const KeyItem& k : items_)
        if (k.Control == control) return SameField(FieldOf(k), gone->second);
    return false;
}

bool TKeyParaFrame::LacksValue(const QWidget* control) const {
    return control && LeftEmptyByLack(control->objectName().toStdString());
}

void TKeyParaFrame::CheckWhenLeft(QLineEdit* edit, std::function<void()> check) {
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, check = std::move(check)] {
        if (!LacksValue(edit)) check();
    });
}

void TKeyParaFrame::AddRow(QGridLayout* grid, QWidget* label, QWidget* control, QWidget* tip) {
    const int row = grid->rowCount();
    if (label) grid->addWidget(label, row, 0);
    if (control) grid->addWidget(control, row, 1);
    if (tip) grid->addWidget(tip, row, 2);
}

void TKeyParaFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The lists are filled by model when the window shows and again after a read: the boxes follow
    // their items, and the window never gets smaller than its rows need.
    for (QComboBox* c : findChildren<QComboBox*>())
        if (c->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow)
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (layout()) layout()->setSizeConstraint(QLayout::SetMinimumSize);
}

void TKeyParaFrame::setVisible(bool visible) {
    // Enter in an edit is the edit's own key (its field's check): it clicks no button.
    if (visible)
        for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    QDialog::setVisible(visible);
    OpenWhenShown(this, visible, opened_, [this] { FormShow(); });
}

bool TKeyParaFrame::event(QEvent* event) {
    const bool done = QDialog::event(event);
    // A list filled after the first showing widens its box; the window grows with it (never
    // shrinks: a size the user chose stays). The window's layout has taken the request by now.
    if (event->type() == QEvent::LayoutRequest && shown_) {
        const QSize want = size().expandedTo(sizeHint());
        if (want != size()) resize(want);
    }
    return done;
}

void TKeyParaFrame::FormShow() {
    tmA->setInterval(ctx_.DeveloperMode ? ctx_.Timing.KeyWindowFrontDevMs : ctx_.Timing.KeyWindowFrontMs);
    tmA->start();
}

void TKeyParaFrame::tmATimer() {
    tmA->stop();
    raise();
    activateWindow();
}

void TKeyParaFrame::SetKeyFilter(QWidget* edit, bool (*passes)(char32_t)) { SetTypedKeyFilter(edit, passes); }

std::vector<std::pair<std::string, std::string>> ValueCaptionPairs(const TextArray& values, const TextArray& captions) {
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < values.size() && i < captions.size(); ++i) out.emplace_back(values[i], captions[i]);
    return out;
}
