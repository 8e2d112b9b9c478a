// The module resets of the Wi-Fi, Bluetooth and R846PRO windows (the module's command, a pause,
// "reset_printer"): success stays silent, a port that does not open gives the open error, and a
// command that does not go out gives the write error and ends the reset there.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "comm/printer_selection.h"
#include "core/context.h"
#include "core/msgbox_routines.h"
#include "platform/prtlib/prtlib.h"
#include "support/fake_printer_library.h"
#include "support/qt/sim_window_harness.h"

namespace ZORV_UNITY_ID {

struct ResetWindow {
    const char* cls;
    const char* model;
    const char* button;
};

TEST(ModuleResetWindows, AResetCommandThatDoesNotGoOutGivesTheWriteErrorAndEndsTheReset) {
    const ResetWindow windows[] = {
        {"TfrmWifiSetting_Mobile_2", "QV-R846PRO", "btnWifiRestoreFactorySetting"},
        {"TfrmWifiSetting_Mobile_3", "QV-R846PRO", "btnWifiRestoreFactorySetting"},
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "QV-R671", "btnWifiRestoreFactorySetting"},
        {"TfrmSet_Bt_1", "QV-K583", "btnBtRestoreFactorySetting"},
        {"TfrmParaSet_R846PRO", "QV-R846PRO", "btnBTRestoreFactorySetting"},
    };
    struct Case {
        const char* what;
        std::deque<int> opens, writes;
        size_t written;  // write calls made
        bool writeError, openError;
    };
    const Case cases[] = {
        {"both commands go out", {}, {}, 2, false, false},
        {"the port does not open", {prtcode::WriteFailed}, {}, 0, false, true},
        {"the module's command fails", {}, {prtcode::WriteFailed}, 1, true, false},
        {"the restart fails", {}, {0, prtcode::WriteFailed}, 2, true, false},
    };
    for (const ResetWindow& win : windows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(win.cls) + ": " + c.what);
            SimWindowHarness h;
            auto lib = std::make_shared<FakePrinterLibrary>();
            h.ctx.EscLib = h.ctx.CpclLib = h.ctx.TsplLib = lib;
            ApplyPrinterSelection(h.ctx, {win.model, "NET", "NET,127.0.0.1,9100", ""});
            std::unique_ptr<QWidget> w(h.factory->Create(h.ctx, win.cls));  // not shown: nothing read
            ASSERT_NE(w, nullptr);
            auto* button = w->findChild<QPushButton*>(win.button);
            ASSERT_NE(button, nullptr);
            lib->calls.clear();
            lib->openAnswers = c.opens;
            lib->writeAnswers = c.writes;
            button->click();
            EXPECT_EQ(lib->CallsOf("WriteData").size(), c.written);
            std::vector<std::string> boxes;
            if (c.openError) boxes.push_back(TextWithCode(h.ctx.Lang_Err_OpenPort, prtcode::WriteFailed));
            if (c.writeError) boxes.push_back(h.ctx.Lang_Err_WriteData);
            EXPECT_EQ(h.BoxTexts(), boxes);
            EXPECT_EQ(lib->Count("PortOpen"), lib->Count("PortClose") + (c.openError ? 1 : 0));
        }
    }
}

}  // namespace
