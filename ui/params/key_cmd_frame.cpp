#include "ui/params/key_cmd_frame.h"

#include <QApplication>
#include <exception>

#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/edit_utils.h"
#include "ui/common/qt_text.h"

bool FramedIn(const std::string& name, const std::string& list) {
    return list.find("," + name + ",") != std::string::npos;
}
bool SuffixIn(const std::string& name, const std::string& list) { return list.find(name + ",") != std::string::npos; }

bool IsKeyCmdNumberKey(char32_t key) { return (key >= U'0' && key <= U'9') || key == 8 || key == 13 || key == 127; }
bool IsKeyCmdFeedKey(char32_t key) { return IsKeyCmdNumberKey(key) || key == U'-'; }

KeyConverter KeyCmdTextConverter() {
    KeyConverter c = TextConverter(0, false, {});
    const auto encode = c.Encode;
    c.Encode = [encode](const KeyField& f) {
        KeyField trimmed = f;
        trimmed.Text = TrimText(f.Text);
        return encode(trimmed);
    };
    return c;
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
    return ReadKeys(port, items,
                    [&](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
                        if (outcome == KeyItemOutcome::Failed && !noStop_.count(k.Control)) stopped_ = true;
                        if (after) after(k, outcome, r);
                        return !stopped_;
                    },
                    drainFirst);
}

void TKeyCmdParaFrame::ReadFinished() {
    ShowStatus(Text("Lang_All_00210099_53"));
    StatusClearTimer->start();
}
