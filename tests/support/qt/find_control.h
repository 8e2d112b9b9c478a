#pragma once
// The control of a window by its object name; a missing control fails the test (and gives null).
// The text an edit or a list box shows, by its object name.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <string>

template <class T>
T* FindControl(const QWidget* window, const char* name) {
    T* c = window->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The text of an edit or the selected text of a list box; any other name fails the test.
inline std::string ControlText(const QWidget* window, const char* name) {
    if (auto* e = window->findChild<QLineEdit*>(name)) return e->text().toStdString();
    if (auto* c = window->findChild<QComboBox*>(name)) return c->currentText().toStdString();
    ADD_FAILURE() << name;
    return {};
}
