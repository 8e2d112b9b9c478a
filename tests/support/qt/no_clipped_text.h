#pragma once
// No clipped text: every label, check box and button of a window that shows a text is at least as
// wide as its text needs in this machine's fonts and lies inside its parent.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include "support/qt/wait_events.h"

// Lets the window's layout settle first: a list filled after the first showing widens its box
// only once the posted layout requests have been handled.
inline void SettleLayout() { WaitWithEvents([] { return false; }, 30); }

inline void ExpectNoClippedText(QWidget* window) {
    SettleLayout();
    auto check = [](QWidget* w, const QString& text) {
        if (text.isEmpty() || !w->isVisibleTo(w->window())) return;
        const QString name = w->objectName();
        EXPECT_GE(w->width(), w->sizeHint().width()) << name.toStdString() << ": " << text.toStdString();
        if (QWidget* p = w->parentWidget()) {
            EXPECT_LE(w->x() + w->sizeHint().width(), p->width()) << name.toStdString() << ": " << text.toStdString();
        }
    };
    for (QLabel* l : window->findChildren<QLabel*>()) check(l, l->text());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) check(b, b->text());
}

// Every item of every visible combo box fits in the box's width.
inline void ExpectComboItemsFit(QWidget* window) {
    SettleLayout();
    for (QComboBox* c : window->findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(window)) continue;
        for (int i = 0; i < c->count(); ++i)
            EXPECT_LE(c->fontMetrics().horizontalAdvance(c->itemText(i)), c->width())
                << c->objectName().toStdString() << ": " << c->itemText(i).toStdString();
    }
}

// Once the shown window has handled its pending events (its layout settled): no clipped text and
// every combo box item fits.
inline void ExpectShownTextsFit(QWidget* window) {
    QApplication::processEvents();
    ExpectNoClippedText(window);
    ExpectComboItemsFit(window);
}
