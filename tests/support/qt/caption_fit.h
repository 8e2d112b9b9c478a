#pragma once
// Whether every caption of a shown window fits: the visible labels, buttons, check boxes,
// read-only edits and group box titles whose text is wider than the control, and the visible
// controls that reach out of their parent, each as "name: text".
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QWidget>
#include <string>
#include <vector>

inline std::vector<std::string> ClippedCaptions(QWidget* window) {
    std::vector<std::string> out;
    auto report = [&](QWidget* w, const QString& text) {
        out.push_back(w->objectName().toStdString() + ": " + text.toStdString());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->wordWrap() && fm.horizontalAdvance(l->text()) > l->contentsRect().width()) report(w, l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty() && b->sizeHint().width() > b->width()) report(w, b->text());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            if (e->isReadOnly() && fm.horizontalAdvance(e->text()) + 4 + frame > e->width()) report(w, e->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (fm.horizontalAdvance(g->title()) + 8 > g->width()) report(w, g->title());
        }
        if (QWidget* p = w->parentWidget(); p && !w->isWindow() && !p->rect().contains(w->geometry()))
            report(w, "outside " + p->objectName());
    }
    return out;
}
