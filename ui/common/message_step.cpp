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
#include <algorithm>
#include <chrono>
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
    bool closeAsked = false;                // the stop came by a close of the window or its Close button
    bool windowStops = false;               // a stop came by the window's own Stop only (StopKeepingWindow)
    WayOutStop stop = WayOutStop::ClosesWindow;
    bool part = false;                      // a part of an exchange of the same window: the whole shows it
    QString title;                          // the window's title before the exchange
    std::shared_ptr<IMessageBoxes> boxes;   // the context's boxes before the exchange
    std::unique_ptr<QObject> closeTaker;
};

namespace {

StopClickTarget* g_stopClick = nullptr;  // the innermost StopClickDuringWaits (GUI thread only)
WayOutTarget* g_wayOut = nullptr;        // the innermost ExchangeWayOut (GUI thread only)
int g_inSteps = 0;                       // message steps running (GUI thread only)
// A window whose exchange took a stop and whose handler may still be running: from the end of
// the way out to the event loop's next turn outside every message step.
struct HeldStop {
    QPointer<QWidget> window;
    bool close = false;  // the window closes once the exchange has ended
};
std::vector<HeldStop> g_held;  // GUI thread only

HeldStop* HeldStopOf(const QWidget* window) {
    if (!window) return nullptr;
    for (HeldStop& h : g_held)
        if (h.window == window) return &h;
    return nullptr;
}

// A window that has gone has no handler left running.
bool AnyHeldStop() {
    std::erase_if(g_held, [](const HeldStop& h) { return h.window.isNull(); });
    return !g_held.empty();
}

bool AnyWayOutStopped() {
    for (const WayOutTarget* t = g_wayOut; t; t = t->outer)
        if (t->stopped) return true;
    return AnyHeldStop();
}

// Closes the window whose exchange took a stop where the stop closes it, and ends its stop once
// no message step runs (the window's handler that ran the exchange has returned to the event loop
// by then).
void EndHeldStop(QPointer<QWidget> window) {
    if (!window) {
        AnyHeldStop();  // forgets the window that has gone
        return;
    }
    const HeldStop* held = HeldStopOf(window);
    if (held && held->close && window->isVisible()) window->close();
    if (g_inSteps > 0) {
        QTimer::singleShot(0, QCoreApplication::instance(), [window] { EndHeldStop(window); });
        return;
    }
    std::erase_if(g_held, [&window](const HeldStop& h) { return h.window.isNull() || h.window == window; });
}

void HoldStop(QWidget* window, bool close) {
    if (HeldStop* held = HeldStopOf(window)) {
        held->close = held->close || close;
        return;
    }
    g_held.push_back({window, close});
    QTimer::singleShot(0, QCoreApplication::instance(), [w = QPointer<QWidget>(window)] { EndHeldStop(w); });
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
        target_.closeAsked = true;
        return true;
    }

private:
    WayOutTarget& target_;
};

// The boxes of the GUI thread's exchanges: none while a stop taken by a way out holds (the
// exchange's own, and those its window's handler shows after it until the window has closed).
class BoxesUntilStopped final : public IMessageBoxes {
public:
    explicit BoxesUntilStopped(std::shared_ptr<IMessageBoxes> boxes) : boxes_(std::move(boxes)) {}
    void Show(MsgIcon icon, const std::string& title, const std::string& text) override {
        if (!Stopped()) boxes_->Show(icon, title, text);
    }
    bool OkCancel(MsgIcon icon, const std::string& title, const std::string& text, bool cancelIsDefault,
                  bool topmost) override {
        return !Stopped() && boxes_->OkCancel(icon, title, text, cancelIsDefault, topmost);
    }
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                         const std::string& defaultText) override {
        if (Stopped()) return std::nullopt;
        return boxes_->InputText(caption, prompt, defaultText);
    }
    void ShowMemo(const std::string& text) override {
        if (!Stopped()) boxes_->ShowMemo(text);
    }
    const std::shared_ptr<IMessageBoxes>& Inner() const { return boxes_; }

private:
    static bool Stopped() {
        return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread() &&
               AnyWayOutStopped();
    }
    std::shared_ptr<IMessageBoxes> boxes_;
};

}  // namespace

void WithBoxesPastStop(Context& ctx, const std::function<void()>& show) {
    const std::shared_ptr<IMessageBoxes> held = ctx.MsgBoxes;
    const auto* untilStopped = dynamic_cast<const BoxesUntilStopped*>(held.get());
    if (!untilStopped) return show();
    struct Restore {
        Context& ctx;
        std::shared_ptr<IMessageBoxes> boxes;
        ~Restore() { ctx.MsgBoxes = boxes; }
    } restore{ctx, held};
    ctx.MsgBoxes = untilStopped->Inner();
    show();
}

namespace {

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
    if (event->type() == QEvent::KeyPress) {
        g_wayOut->stopped = true;
        g_wayOut->windowStops = false;  // Escape's stop is the window's way out whatever came first
    }
    return true;
}

// The widget a mouse event is for: the watched widget, or for an event to a top-level window the
// widget under the pointer.
QWidget* MouseTarget(QObject* watched, const QMouseEvent& e) {
    if (auto* w = qobject_cast<QWidget*>(watched)) return w;
    return QApplication::widgetAt(e.globalPosition().toPoint());
}

// True when the event is part of a click on the button, enabled and visible: the mouse's press or
// release over it, or the space key while it has the focus. end: the event is the click's end.
bool PartOfClick(const QAbstractButton* button, QObject* watched, QEvent* event, bool& end) {
    end = false;
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton || MouseTarget(watched, *e) != button) return false;
            end = event->type() == QEvent::MouseButtonRelease;
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->key() != Qt::Key_Space || QApplication::focusWidget() != button) return false;
            end = event->type() == QEvent::KeyRelease && !e->isAutoRepeat();
            return true;
        }
        default:
            return false;
    }
}

// True when the event is part of a click on the registered button (taken, not held); a click's
// end calls the button's onClick.
bool TakeStopClick(QObject* watched, QEvent* event) {
    if (!g_stopClick) return false;
    bool end = false;
    if (!PartOfClick(g_stopClick->button, watched, event, end)) return false;
    if (end && g_stopClick->onClick) g_stopClick->onClick();
    return true;
}

// True when the event is part of a click on the Close button of the innermost ExchangeWayOut's
// window (taken, not held); the click's end is the window's close.
bool TakeWayOutCloseClick(QObject* watched, QEvent* event) {
    if (!g_wayOut || !g_wayOut->window) return false;
    bool end = false;
    if (!PartOfClick(g_wayOut->window->findChild<QAbstractButton*>(QStringLiteral("btnClose")), watched, event, end))
        return false;
    if (end) g_wayOut->stopped = g_wayOut->closeAsked = true;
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
        if (TakeStopClick(watched, event) || TakeWayOutCloseClick(watched, event) || TakeWayOutKey(watched, event))
            return true;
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

ExchangeWayOut::ExchangeWayOut(Context& ctx, QWidget* window, WayOutStop stop)
    : ctx_(&ctx), target_(new WayOutTarget), outer_(g_wayOut) {
    target_->window = window;
    target_->outer = outer_;
    target_->part = outer_ && outer_->window == window;
    target_->stop = target_->part ? outer_->stop : stop;
    if (!target_->part) {
        target_->title = window->windowTitle();
        // The hint first: a title cut at the window's width still shows how to stop.
        window->setWindowTitle(Q(LangText(ctx, "Lang_WaitPrinterEscStops")) + " - " + target_->title);
        SetBusyCursor(window);
    }
    // A window whose earlier exchange took a stop is still in the handler that ran it: what the
    // handler starts after it is stopped before it begins.
    target_->stopped = HeldStopOf(window) != nullptr;
    target_->closeTaker = std::make_unique<CloseTaker>(*target_);
    window->installEventFilter(target_->closeTaker.get());
    target_->boxes = ctx.MsgBoxes;
    if (!std::dynamic_pointer_cast<BoxesUntilStopped>(ctx.MsgBoxes) && ctx.MsgBoxes)
        ctx.MsgBoxes = std::make_shared<BoxesUntilStopped>(ctx.MsgBoxes);
    g_wayOut = target_;
    // The window on the screen before the exchange begins.
    if (!target_->part && window->isVisible()) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ctx.Timing.WindowOnScreenWaitMs);
        while (!target_->stopped && window->windowHandle() && !window->windowHandle()->isExposed() &&
               std::chrono::steady_clock::now() < until) {
            ProcessMessagesHoldingInput();
            QThread::msleep(1);
        }
    }
}

bool ExchangeWayOut::StoppedKeepingWindow() const {
    bool stopped = false, closeAsked = false, windowStops = false;
    const WayOutTarget* t = target_;
    for (;; t = t->outer) {
        stopped = stopped || t->stopped;
        closeAsked = closeAsked || t->closeAsked;
        windowStops = windowStops || t->windowStops;
        if (!t->part) break;
    }
    return stopped && !closeAsked && (windowStops || t->stop == WayOutStop::EndsExchange);
}

void ExchangeWayOut::StopKeepingWindow() {
    if (!target_->stopped) target_->windowStops = true;
    target_->stopped = true;
}

void OpenWhenShown(QWidget* window, bool visible, bool& opened, const std::function<void()>& open) {
    if (!visible || opened || !window->isVisible()) return;
    opened = true;
    open();
}

ExchangeWayOut::~ExchangeWayOut() {
    g_wayOut = outer_;
    // The boxes stay held back while a stopped window closes (its handler runs on); they come
    // back as they were once it has closed (the wrapper lets them through then).
    if (!target_->stopped) ctx_->MsgBoxes = target_->boxes;
    if (QWidget* window = target_->window) {
        window->removeEventFilter(target_->closeTaker.get());
        // The close that the stop leads to, now that the exchange has ended; a part of the
        // window's exchange hands its stop to the whole.
        if (target_->part) {
            if (target_->stopped && !outer_->stopped) outer_->windowStops = target_->windowStops;
            outer_->stopped = outer_->stopped || target_->stopped;
            outer_->closeAsked = outer_->closeAsked || target_->closeAsked;
        } else {
            window->setWindowTitle(target_->title);
            SetNormalCursor(window);
            const bool closes =
                (target_->stop == WayOutStop::ClosesWindow && !target_->windowStops) || target_->closeAsked;
            if (target_->stopped) HoldStop(window, closes);
        }
    }
    delete target_;
}
