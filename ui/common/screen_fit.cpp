#include "ui/common/screen_fit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace {

// A title bar and border as the common window managers draw them at 96 dpi.
constexpr QMargins UsualFrame(8, 40, 8, 8);

QScreen* ScreenOf(const QWidget* window) {
    QScreen* s = window ? window->screen() : nullptr;
    return s ? s : QGuiApplication::primaryScreen();
}

// The part of the screen's available area where the window's client area may lie.
QRect ClientArea(const QWidget* window, const QScreen* s) {
    return s->availableGeometry().marginsRemoved(FrameAllowance(window));
}

// Moves the client rectangle r inside the area, its top-left corner last.
QPoint InsideTopLeft(QRect r, const QRect& area) {
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    return {std::max(r.x(), area.x()), std::max(r.y(), area.y())};
}

// Places the window's client area at topLeft (the window manager puts its frame around it).
void PlaceClient(QWidget* window, const QPoint& topLeft) {
    if (topLeft != window->geometry().topLeft()) window->setGeometry(QRect(topLeft, window->size()));
}

}  // namespace

QMargins FrameAllowance(const QWidget* window) {
    QMargins known;
    if (window && window->isWindow()) {
        const QRect f = window->frameGeometry(), g = window->geometry();
        known = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    return QMargins(std::max(known.left(), UsualFrame.left()), std::max(known.top(), UsualFrame.top()),
                    std::max(known.right(), UsualFrame.right()), std::max(known.bottom(), UsualFrame.bottom()));
}

int AvailableClientHeight(const QWidget* window) {
    QScreen* s = ScreenOf(window);
    if (!s || !window) return INT_MAX;
    return ClientArea(window, s).height();
}

void KeepInsideScreen(QWidget* window) {
    QScreen* s = ScreenOf(window);
    if (!s || !window || !window->isWindow()) return;
    // A window nobody has placed yet is placed on the screen when it is shown (a dialog over its
    // parent); giving it a place here would take that away.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved)) return;
    PlaceClient(window, InsideTopLeft(window->geometry(), ClientArea(window, s)));
}

void CentreOnScreen(QWidget* window) {
    QScreen* s = ScreenOf(window);
    if (!s || !window || !window->isWindow()) return;
    const QRect area = ClientArea(window, s);
    QRect r = window->geometry();
    r.moveCenter(area.center());
    PlaceClient(window, InsideTopLeft(r, area));
}
