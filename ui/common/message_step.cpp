#include "ui/common/message_step.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config_reader.h"
#include "core/context.h"
#include "core/msgbox.h"
#include "ui/common/edit_utils.h"
#include "ui/common/qt_text.h"

struct StopClickTarget {
    QPointer<QAbstractButton> button;
    std::function<void()> onClick;
};

struct WayOutTarget {
    QPointer<QWidget> window;
    WayOutTarget* outer = nullptr;
    bool stopped = false;
    bool part = false;                      // a part of an exchange of the same window: the whole shows it
    QString title;                          // the window's title before the exchange
    std::shared_ptr<IMessageBoxes> boxes;   // the context's boxes, back when the exchange ends
    std::unique_ptr<QObject> closeTaker;
};

namespace {

StopClickTarget* g_stopClick = nullptr;  // the innermost StopClickDuringWaits (GUI thread only)
WayOutTarget* g_wayOut = nullptr;        // the innermost ExchangeWayOut (GUI thread only)
int g_inSteps = 0;                       // message steps running (GUI thread only)

bool AnyWayOutStopped() {
    for (const WayOutTarget* t = g_wayOut; t; t = t->outer)
        if (t->stopped) return true;
    return false;
}

// A close of the window that comes in the message steps while its exchange runs (the user's; the
// window's own close() goes through): ignored there and taken as the stop.
class CloseTaker final : public QObject {
public:
    explicit CloseTaker(WayOutTarget& target) : target_(target) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close || g_inSteps == 0) return false;
        event->ignore();
        target_.stopped = true;
        return true;
    }

private:
    WayOutTarget& target_;
};

// The exchange's boxes: shown while the exchange goes on, none once it has been stopped.
class BoxesUntilStopped final : public IMessageBoxes {
public:
    BoxesUntilStopped(std::shared_ptr<IMessageBoxes> boxes, const WayOutTarget& target)
        : boxes_(std::move(boxes)), target_(target) {}
    void Show(MsgIcon icon, const std::string& title, const std::string& text) override {
        if (!target_.stopped) boxes_->Show(icon, title, text);
    }
    bool OkCancel(MsgIcon icon, const std::string& title, const std::string& text, bool cancelIsDefault,
                  bool topmost) override {
        return !target_.stopped && boxes_->OkCancel(icon, title, text, cancelIsDefault, topmost);
    }
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                         const std::string& defaultText) override {
        if (target_.stopped) return std::nullopt;
        return boxes_->InputText(caption, prompt, defaultText);
    }
    void ShowMemo(const std::string& text) override {
        if (!target_.stopped) boxes_->ShowMemo(text);
    }

private:
    std::shared_ptr<IMessageBoxes> boxes_;
    const WayOutTarget& target_;
};

bool InWindow(QObject* watched, const QWidget* window) {
    if (watched == window->windowHandle()) return true;
    auto* w = qobject_cast<QWidget*>(watched);
    return w && (w == window || window->isAncestorOf(w));
}

// True when the event is the Escape key in the window of the innermost ExchangeWayOut (taken, not
// held); its press is the stop.
bool TakeWayOutKey(QObject* watched, QEvent* event) {
    if (!g_wayOut || !g_wayOut->window) return false;
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            break;
        default:
            return false;
    }
    auto* e = static_cast<QKeyEvent*>(event);
    if (e->key() != Qt::Key_Escape || !InWindow(watched, g_wayOut->window)) return false;
    if (event->type() == QEvent::KeyPress) g_wayOut->stopped = true;
    return true;
}

// The widget a mouse event is for: the watched widget, or for an event to a top-level window the
// widget under the pointer.
QWidget* MouseTarget(QObject* watched, const QMouseEvent& e) {
    if (auto* w = qobject_cast<QWidget*>(watched)) return w;
    return QApplication::widgetAt(e.globalPosition().toPoint());
}

// True when the event is part of a click on the registered button (taken, not held); a click's
// end calls the button's onClick.
bool TakeStopClick(QObject* watched, QEvent* event) {
    if (!g_stopClick || !g_stopClick->button) return false;
    QAbstractButton* button = g_stopClick->button;
    if (!button->isEnabled() || !button->isVisible()) return false;
    bool end = false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton || MouseTarget(watched, *e) != button) return false;
            end = event->type() == QEvent::MouseButtonRelease;
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->key() != Qt::Key_Space || QApplication::focusWidget() != button) return false;
            end = event->type() == QEvent::KeyRelease && !e->isAutoRepeat();
            break;
        }
        default:
            return false;
    }
    if (end && g_stopClick->onClick) g_stopClick->onClick();
    return true;
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::ContextMenu:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
    }
}

// Takes the user input that reaches any object while installed (input posted to a control;
// input from the window system is held back by the event loop itself) and posts it again, in its
// order, when removed: the next message step holds it once more, the event loop delivers it.
class InputHold final : public QObject {
public:
    InputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHold() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [target, event] : held_)
            if (target) QCoreApplication::postEvent(target, event.release());
    }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsUserInput(event->type())) return false;
        if (TakeStopClick(watched, event) || TakeWayOutKey(watched, event)) return true;
        held_.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

}  // namespace

void ProcessMessagesHoldingInput() {
    if (!QCoreApplication::instance()) return;
    InputHold hold;
    // With a stop button or a way out registered the window system's input is taken too: the hold
    // keeps all of it but the button's click and the Escape.
    struct InSteps {
        InSteps() { ++g_inSteps; }
        ~InSteps() { --g_inSteps; }
    } inSteps;
    QCoreApplication::processEvents(g_stopClick || g_wayOut ? QEventLoop::AllEvents
                                                            : QEventLoop::ExcludeUserInputEvents);
}

StopClickDuringWaits::StopClickDuringWaits(QAbstractButton* button, std::function<void()> onClick)
    : target_(new StopClickTarget{button, std::move(onClick)}), outer_(g_stopClick) {
    g_stopClick = target_;
}

StopClickDuringWaits::~StopClickDuringWaits() {
    g_stopClick = outer_;
    delete target_;
}

std::function<void()> MakeGuiMessageStep(QCoreApplication& app) {
    return [&app] {
        if (QThread::currentThread() == app.thread()) ProcessMessagesHoldingInput();
    };
}

void UseGuiWaitSteps(Context& ctx, QCoreApplication& app) {
    ctx.ProcessMessages = MakeGuiMessageStep(app);
    ctx.ExchangeStopped = [&app] { return QThread::currentThread() == app.thread() && AnyWayOutStopped(); };
}

ExchangeWayOut::ExchangeWayOut(Context& ctx, QWidget* window)
    : ctx_(&ctx), target_(new WayOutTarget), outer_(g_wayOut) {
    target_->window = window;
    target_->outer = outer_;
    target_->part = outer_ && outer_->window == window;
    if (!target_->part) {
        target_->title = window->windowTitle();
        window->setWindowTitle(target_->title + " - " + Q(LangText(ctx, "Lang_WaitPrinterEscStops")));
        SetBusyCursor(window);
    }
    target_->closeTaker = std::make_unique<CloseTaker>(*target_);
    window->installEventFilter(target_->closeTaker.get());
    target_->boxes = ctx.MsgBoxes;
    ctx.MsgBoxes = std::make_shared<BoxesUntilStopped>(target_->boxes, *target_);
    g_wayOut = target_;
}

ExchangeWayOut::~ExchangeWayOut() {
    g_wayOut = outer_;
    ctx_->MsgBoxes = target_->boxes;
    if (QWidget* window = target_->window) {
        window->removeEventFilter(target_->closeTaker.get());
        // The close that was taken as the stop, now that the exchange has ended; a part of the
        // window's exchange hands it to the whole.
        if (target_->part) {
            if (target_->stopped) outer_->stopped = true;
        } else {
            window->setWindowTitle(target_->title);
            SetNormalCursor(window);
            if (target_->stopped) QTimer::singleShot(0, window, [window] { window->close(); });
        }
    }
    delete target_;
}
