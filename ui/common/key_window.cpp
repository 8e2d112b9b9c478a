#include "ui/common/key_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <stdexcept>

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

void TKeyParaFrame::BindKeys(std::vector<KeyItem> items) {
    items_ = std::move(items);
    bound_.clear();
    for (const KeyItem& item : items_) {
        auto* w = findChild<QWidget*>(QString::fromStdString(item.Control));
        if (!w || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)))
            throw std::logic_error(objectName().toStdString() + ": key " + std::to_string(item.Id) +
                                   " has no edit, list or check box named " + item.Control);
        bound_.push_back(w);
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
        } else if (!SelectComboTextIfFound(c, field.Text) && c->isEditable()) {
            c->setEditText(QString::fromStdString(field.Text));
        }
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        b->setChecked(field.Text == "1");
    }
}

void TKeyParaFrame::SetBusy(bool busy) {
    for (QWidget* b : actions_) b->setEnabled(!busy);
    if (busy) SetBusyCursor(this);
    else SetNormalCursor(this);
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
    auto track = [this, &after, &shownNow](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
        if (k.Wire == KeyWire::Text && (outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Skipped))
            unreadTexts_.erase(k.Control);
        if (outcome == KeyItemOutcome::Shown) {
            readBack_[{k.Control, k.Id}] = {{}, k.Wire, r.Value};
            shownNow.push_back(&k);
        }
        return after ? after(k, outcome, r) : true;
    };
    KeyReadReport r =
        RunKeyRead(port, items, [this](const KeyItem& k, const KeyField& f) { Show(k, f); }, track, drainFirst);
    // What the controls show once the read (and the window's handlers in it) is done.
    for (const KeyItem* k : shownNow) readBack_[{k->Control, k->Id}].Shown = FieldOf(*k);
    status_ = r.StatusLines;
    for (const std::string& line : status_) WriteDebugLog(ctx_, line);
    return r;
}

bool TKeyParaFrame::CheckKeys(const std::vector<const KeyItem*>& items, std::vector<KeyWriteStep>& steps) {
    std::vector<const KeyItem*> written;
    for (const KeyItem* k : items) {
        auto unread = k->Wire == KeyWire::Text ? unreadTexts_.find(k->Control) : unreadTexts_.end();
        if (unread != unreadTexts_.end() && unread->second == FieldOf(*k).Text) continue;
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
        // Edits only: a list or check box writes its selection the way the window's rules say.
        if (!qobject_cast<QLineEdit*>(BoundOf(items_, bound_, *step.Item))) continue;
        auto back = readBack_.find({step.Item->Control, step.Item->Id});
        if (back == readBack_.end() || back->second.Wire != step.Item->Wire) continue;
        const KeyField now = FieldOf(*step.Item);
        if (now.Text == back->second.Shown.Text && now.Index == back->second.Shown.Index) step.Value = back->second.Value;
    }
    return true;
}

KeyWriteResult TKeyParaFrame::WriteKeys(IKeyPort& port, const std::vector<KeyWriteStep>& steps,
                                        const KeyWriteRules& rules, bool showResult) {
    KeyWriteResult r;
    {
        SetBusy(true);
        struct Idle {
            TKeyParaFrame* f;
            ~Idle() { f->SetBusy(false); }
        } idle{this};
        r = RunKeyWrite(port, steps, rules);
    }
    status_ = r.StatusLines;
    for (const std::string& line : status_) WriteDebugLog(ctx_, line);
    if (!showResult || r.What == KeyWriteResult::Kind::NotOpened) return r;
    ShowInfoBox(ctx_, r.ok() ? ctx_.Lang_ParaSet_OK : FailText(r));
    return r;
}

std::string TKeyParaFrame::FailText(const KeyWriteResult& r) const {
    return ctx_.Lang_ParaSet_Fail + " (" + std::to_string(r.FailedKey) + ")";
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
    FormShow();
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
