#pragma once
// Runs its step when the scope ends, also when an exception leaves it: what an exchange opened is
// closed, a busy display is ended.
#include <functional>
#include <utility>

class AtScopeEnd {
public:
    explicit AtScopeEnd(std::function<void()> step) : step_(std::move(step)) {}
    ~AtScopeEnd() {
        if (step_) step_();
    }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    std::function<void()> step_;
};
