#pragma once
// Typing any text into a widget as the keyboard delivers it: one key press per character with the
// character as its text (QTest::keyClicks knows no key for characters outside ASCII).
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void TypeText(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.unicode() < 128 ? ch.toUpper().unicode() : 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}
