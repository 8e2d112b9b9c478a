#pragma once
// A user's input as the window system hands it to the program: posted events that the event loop
// handles in its turn, not calls made on the spot.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

// A press and release of the left button over the button's middle.
inline void PostClick(QAbstractButton* b) {
    const QPointF at = QRectF(b->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(b, new QMouseEvent(type, at, b->mapToGlobal(at), Qt::LeftButton,
                                                       type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                       Qt::NoModifier));
}

// The window's close as its title bar asks for it: a queued call of close().
inline void PostClose(QWidget* w) { QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection); }

// Escape pressed and released in the window (to its focus widget, as the window system sends it).
inline void PostEscape(QWidget* window) {
    QWidget* to = window->focusWidget() ? window->focusWidget() : window;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(to, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
}

// The user's way out of a window's exchange: a close event for the window (its title bar's close
// as the window system delivers it), the Escape key pressed and released in it, or a click on the
// window's own Close button (btnClose).
enum class WayOut { Close, Escape, CloseButton };

// The window's own Close button, enabled and shown (null where it has none).
inline QAbstractButton* CloseButtonOf(QWidget* window) {
    auto* b = window->findChild<QAbstractButton*>(QStringLiteral("btnClose"));
    return b && b->isEnabled() && b->isVisible() ? b : nullptr;
}

inline void PostWayOut(QWidget* window, WayOut how) {
    switch (how) {
        case WayOut::Close:
            QCoreApplication::postEvent(window, new QCloseEvent);
            return;
        case WayOut::Escape:
            PostEscape(window);
            return;
        case WayOut::CloseButton:
            if (QAbstractButton* b = CloseButtonOf(window)) PostClick(b);
            return;
    }
}
