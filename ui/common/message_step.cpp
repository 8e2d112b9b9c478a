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
#include <memory>
#include <utility>
#include <vector>

struct StopClickTarget {
    QPointer<QAbstractButton> button;
    std::function<void()> onClick;
};

namespace {

StopClickTarget* g_stopClick = nullptr;  // the innermost StopClickDuringWaits (GUI thread only)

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
        if (TakeStopClick(watched, event)) return true;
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
    // With a stop button registered the window system's input is taken too: the hold keeps all of
    // it but the button's click.
    QCoreApplication::processEvents(g_stopClick ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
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
