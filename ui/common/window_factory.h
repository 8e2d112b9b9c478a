#pragma once
// Windows are created by class name through this factory. A window opened by a button is a new
// instance without owner, shown modally and freed when it closes. Tests replace ShowModal (see
// tests/support/qt/test_window_factory.h) to drive the window by control name instead of blocking.
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Context;

class WindowFactory {
public:
    using Creator = std::function<QWidget*(Context&)>;
    virtual ~WindowFactory() = default;

    void Register(const std::string& className, Creator creator);
    bool IsRegistered(const std::string& className) const;
    // Every registered class name, in name order.
    std::vector<std::string> ClassNames() const;
    // A new instance without owner, or nullptr when the class is not registered.
    QWidget* Create(Context& ctx, const std::string& className) const;
    // Shows the window modally and returns its result; the caller frees the window.
    virtual int ShowModal(QWidget* window);

    // Creates, lets `setup` prepare, shows modally and frees the window. When the class is not
    // registered, shows that the window is not available in this build and returns -1.
    int Open(Context& ctx, const std::string& className, const std::function<void(QWidget*)>& setup = {});

    // Class names of the windows created so far, in order (what the launching rules chose).
    const std::vector<std::string>& Created() const { return created_; }

private:
    std::map<std::string, Creator> creators_;
    mutable std::vector<std::string> created_;
};

// The box that tells that the window of className is not available in this build.
void ShowWindowNotAvailable(Context& ctx, const std::string& className);

// Registers every window of the program with the factory (ui/register_windows.cpp).
void RegisterAllWindows(WindowFactory& factory);
