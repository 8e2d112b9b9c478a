#pragma once
// The control of a window by its object name; a missing control fails the test (and gives null).
#include <gtest/gtest.h>

#include <QWidget>

template <class T>
T* FindControl(const QWidget* window, const char* name) {
    T* c = window->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}
