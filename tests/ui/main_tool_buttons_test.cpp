// What follows a click on each of the main window's tool buttons and developer menu items: the
// window class asked for (no window is registered here, so the "not available" box names it),
// the box shown, or the bytes that went to the printer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "support/qt/main_window_harness.h"
#include "ui/main/frm_test_main.h"

namespace ZORV_UNITY_ID {

// Starts a new main window for each button or menu item, triggers it once and judges the outcome
// from the recorded message boxes, the bytes written to the ESC library fake, or a menu or window
// that became visible. A request for a window shows up as a box naming its class, so that box
// stands for the navigation. The enumerators pick the check in the switch: Window wants the exact
// class, SomeWindow accepts any, and Printer and Box both reject a box about an unavailable
// window.
enum class Then { Window, SomeWindow, Printer, Box, Menu };

struct ButtonCase {
    const char* button;
    Then then;
    const char* what;  // the class, or a part of the box's text
};

// The main window on one ESC/POS entry, with nothing recorded yet.
struct FreshMain : MainWindowHarness {
    T_frmMain_Mobile& w;
    // The base harness is already built when this member is initialised, so the comma expression
    // can write the list and then start the window; the other order would start the window without
    // this entry. The reference needs its value here.
    FreshMain() : w((WriteList("E1|NET|NET,127.0.0.1,9|\r\n"), Start())) {
        t.boxes->boxes.clear();
        // The selection made during Start has already created a printer through this library;
        // clearing leaves only what the click causes.
        esc->calls.clear();
    }
};

// Has to match the program's sentence exactly. The checks for "The window " and "not available"
// below rest on the same wording, so all of them change together.
std::string NotAvailable(const std::string& cls) { return "The window " + cls + " is not available in this build."; }

TEST(MainToolButtons, EachButtonAndMenuItemDoesWhatItsRowSays) {
    const ButtonCase buttons[] = {
        {"btnParameterSetting", Then::SomeWindow, ""},
        {"btnPrintConfigInfo", Then::Printer, ""},
        {"btnPrintText", Then::SomeWindow, ""},
        {"btnAdvancedSettings", Then::Window, "TfrmMobileAdvancedSettings"},
        {"btnCommandTest", Then::Window, "T_frm_Mobile_CommandTest"},
        {"btnSetBTFunction2", Then::Window, "TfrmSet_Bt_1"},
        {"btnSetCodepage", Then::Window, "T_frmSetCodepage"},
        {"btnTempletManage", Then::Window, "T_frmTempletManage"},
        {"Button1", Then::Box, ""},
        {"btnWifi", Then::SomeWindow, ""},
        {"Button3", Then::Window, "T_frmSetArabic"},
        {"btnDownloadFont", Then::Window, "T_frmDownloadFont"},
        {"btnDownloadImages", Then::Window, "T_frmDownloadImages"},
        {"btnDownloadUserFont", Then::Window, "TfrmDLF"},
        {"btnRfidSet", Then::Window, "TfrmRfidSet"},
        {"btnPrinterInformation", Then::Window, "TForm14"},
        {"btnPrinterStatus", Then::Window, "TForm15"},
        {"btnWifiFireware", Then::Window, "TfrmDFU_K715S"},
        {"btnDFU", Then::Box, "The firmware update tool was not found: "},
        {"btnMore", Then::Menu, ""},
    };
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(c.button);
        FreshMain h;
        T_frmMain_Mobile& w = h.w;
        auto* b = w.findChild<QPushButton*>(c.button);
        ASSERT_NE(b, nullptr);
        b->click();
        // Delivers queued events, so effects posted by the click are in place before the checks.
        QApplication::processEvents();
        const auto& boxes = h.t.boxes->boxes;
        switch (c.then) {
            case Then::Window:
                ASSERT_FALSE(boxes.empty());
                EXPECT_EQ(boxes.back().text, NotAvailable(c.what));
                break;
            case Then::SomeWindow:
                ASSERT_FALSE(boxes.empty());
                // rfind with start 0 can match only at the beginning, so this is a starts-with
                // test.
                EXPECT_EQ(boxes.back().text.rfind("The window ", 0), 0u) << boxes.back().text;
                break;
            case Then::Printer:
                EXPECT_FALSE(h.esc->Written().empty());
                for (const auto& box : boxes) EXPECT_EQ(box.text.find("not available"), std::string::npos) << box.text;
                break;
            case Then::Box:
                ASSERT_FALSE(boxes.empty());
                EXPECT_EQ(boxes.back().text.find("not available"), std::string::npos) << boxes.back().text;
                EXPECT_NE(boxes.back().text.find(c.what), std::string::npos) << boxes.back().text;
                break;
            case Then::Menu:
                EXPECT_TRUE(w.PMenuMore->isVisible());
                w.PMenuMore->hide();
                break;
        }
    }

    const struct {
        const char* item;
        const char* box;  // the last box's text; "" for none
    } items[] = {
        {"mitemFrmTestMain", "shows the test window"},
        {"mitemGetPrtBasName", ""},  // developer mode only
        {"mitemUltPrtParaDynamicA", ""},
        {"mitemTest__Cmds_PrtExecuteCmdByNo", ""},
        {"mitemTest__Test01", "Height____x:"},
        {"mitemSysPara", ""},
        {"mitemGetVidpid", ""},  // no USB storage device
    };
    for (const auto& c : items) {
        SCOPED_TRACE(c.item);
        FreshMain h;
        T_frmMain_Mobile& w = h.w;
        auto* a = w.findChild<QAction*>(c.item);
        ASSERT_NE(a, nullptr);
        a->trigger();
        const auto& boxes = h.t.boxes->boxes;
        if (std::string(c.item) == "mitemFrmTestMain") {  // the one test window of the program
            ASSERT_NE(TestWindowOf(h.ctx), nullptr);
            EXPECT_TRUE(TestWindowOf(h.ctx)->isVisible());
            continue;
        }
        if (!*c.box) {
            // Any box is unexpected here; each is reported with its text, and the loop goes on to
            // the next item.
            for (const auto& box : boxes) ADD_FAILURE() << box.text;
            continue;
        }
        ASSERT_FALSE(boxes.empty());
        std::string expected = c.box;
        // The window's height is known only at run time, so it is appended: 600 would give
        // Height____x:600.
        if (expected == "Height____x:") expected += std::to_string(w.height());
        EXPECT_EQ(boxes.back().text, expected);
    }
}

}  // namespace
