#include "ui/common/screen_fit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace {

QScreen* ScreenOf(const QWidget* window) {
    QScreen* s = window ? window->screen() : nullptr;
    return s ? s : QGuiApplication::primaryScreen();
}

}  // namespace

int AvailableClientHeight(const QWidget* window) {
    QScreen* s = ScreenOf(window);
    if (!s || !window) return INT_MAX;
    const int frame = std::max(0, window->frameGeometry().height() - window->height());
    return s->availableGeometry().height() - frame;
}

void KeepInsideScreen(QWidget* window) {
    QScreen* s = ScreenOf(window);
    if (!s || !window || !window->isWindow()) return;
    const QRect area = s->availableGeometry();
    const QRect frame = window->frameGeometry();
    int x = frame.x(), y = frame.y();
    if (x + frame.width() > area.x() + area.width()) x = area.x() + area.width() - frame.width();
    if (y + frame.height() > area.y() + area.height()) y = area.y() + area.height() - frame.height();
    x = std::max(x, area.x());
    y = std::max(y, area.y());
    if (x != frame.x() || y != frame.y()) window->move(x, y);
}
