#pragma once
// A window factory for tests: ShowModal does not block; it hands the window to `onShow` (which
// drives it by control name) and returns `result`.
#include <functional>

#include "ui/common/window_factory.h"

class TestWindowFactory : public WindowFactory {
public:
    std::function<void(QWidget*)> onShow;
    int result = 0;
    int ShowModal(QWidget* window) override {
        window->show();
        if (onShow) onShow(window);
        return result;
    }
};
