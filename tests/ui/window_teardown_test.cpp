// A window freed while it is still shown, with the focus in an edit the user has typed into: the
// window's teardown takes the focus from the edit (it says its editing finished) and deletes its
// controls, and nothing of that reaches the window once its own parts are gone. Every window of
// the factory, each of its edits in turn, freed as a test or a closing owner frees it; a call that
// reached the window would crash the test program (or, in the sanitized build, be reported).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "support/qt/sim_window_harness.h"
#include "support/qt/wait_events.h"
#include "support/qt/window_cases.h"
#include "ui/common/window_factory.h"

namespace ZORV_UNITY_ID {

using namespace window_cases;

// The window of the class shown and done with its showing, or nullptr.
std::unique_ptr<QWidget> ShowSettled(SimWindowHarness& h, const std::string& cls) {
    std::unique_ptr<QWidget> w(h.ctx.Windows->Create(h.ctx, cls));
    if (!w) return nullptr;
    w->show();
    w->activateWindow();
    WaitWithEvents([&] { return Settled(w.get()); }, 10000);
    return w;
}

// The edits a user can type into, by name.
std::vector<QString> TypableEdits(QWidget* w) {
    std::vector<QString> names;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && !e->objectName().isEmpty())
            names.push_back(e->objectName());
    return names;
}

// The windows of the factory but the main window (the program: its close ends it in order).
std::vector<std::string> ToolWindows() {
    WindowFactory all;
    RegisterAllWindows(all);
    std::vector<std::string> names = all.ClassNames();
    std::erase(names, std::string("T_frmMain_Mobile"));
    return names;
}

class WindowTeardown : public ::testing::TestWithParam<std::string> {};

// In each state the window's table gives (none: as shown), each edit in turn.
TEST_P(WindowTeardown, FreedWhileShownWithTheFocusInATypedEdit) {
    const std::string cls = GetParam();
    SimWindowHarness h;
    const std::map<std::string, WindowCase> cases = Cases(h.ctx);
    auto c = cases.find(cls);
    ASSERT_NE(c, cases.end()) << "a window without its row in the table of window cases";
    h.Start(c->second.model, c->second.profile);
    if (c->second.before) c->second.before(h);
    std::vector<Step> states = c->second.states;
    if (states.empty()) states.push_back([](QWidget*) {});
    for (size_t s = 0; s < states.size(); ++s) {
        SCOPED_TRACE("state " + std::to_string(s));
        std::vector<QString> edits;
        if (auto w = ShowSettled(h, cls)) {
            states[s](w.get());
            edits = TypableEdits(w.get());
        }
        for (const QString& name : edits) {
            SCOPED_TRACE(name.toStdString());
            std::unique_ptr<QWidget> w = ShowSettled(h, cls);
            ASSERT_NE(w, nullptr);
            states[s](w.get());
            auto* edit = w->findChild<QLineEdit*>(name);
            ASSERT_NE(edit, nullptr);
            if (!edit->isVisible()) continue;  // this showing leaves it hidden
            edit->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(edit, "1");
            w.reset();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTeardown, ::testing::ValuesIn(ToolWindows()),
                         [](const auto& info) { return info.param; });

}  // namespace
