// The stop of the stored-graphics windows' downloads (TForm10 ZPL, TForm29 ESC/POS), driven as a
// user drives them: the click on Cancel or the window's close posted to the window while the
// download runs, against a printer that stops reading in the middle of the picture (its
// connection open, the system's own socket buffers filling) or while the window waits after the
// last piece. The click's handling leaves the window idle (or closed) with its port closed, the
// printer gets nothing more, no success message comes, and a stop inside the command tells the
// user to restart the printer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>

#include "core/general.h"
#include "core/language.h"
#include "support/qt/graphics_window_world.h"
#include "support/qt/posted_input.h"
#include "support/qt/test_pictures.h"
#include "support/qt/wait_events.h"
#include "support/sim_command_log.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;

TEST(GraphicsStop, ACancelOrACloseEndsTheDownloadAtOnce) {
    enum class Window { Zpl, Esc };
    enum class Phase { Pieces, PauseAfterCommand };
    struct Case {
        const char* what;
        Window window;
        Phase phase;
        bool close;  // the close of the window; otherwise Cancel (the ESC/POS window's button)
    };
    const std::vector<Case> cases = {
        {"ZPL, close while the printer has stopped reading", Window::Zpl, Phase::Pieces, true},
        {"ZPL, close in the pause after the command", Window::Zpl, Phase::PauseAfterCommand, true},
        {"ESC/POS, Cancel while the printer has stopped reading", Window::Esc, Phase::Pieces, false},
        {"ESC/POS, close while the printer has stopped reading", Window::Esc, Phase::Pieces, true},
        {"ESC/POS, Cancel in the pause after the command", Window::Esc, Phase::PauseAfterCommand, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool zpl = c.window == Window::Zpl;
        GraphicsWindowWorld z(zpl);
        SimWindowHarness& h = z.h;
        std::unique_ptr<StoredGraphicsWindow>& w = z.w;
        // About 300 KB of command: ZPL writes each byte as three characters.
        const std::string path = h.t.root.str() + "big.png";
        ASSERT_TRUE(SaveHalfBlackPicture(path, 800, zpl ? 1000 : 3000));
        // Far beyond the test's bounds: only a stop ends the pause after the command.
        h.ctx.Timing.ZplDownloadEndMs = h.ctx.Timing.EscNvDownloadEndMs = 600000;
        w->show();
        h.ChooseFile(path);
        w->Button7->click();
        h.ClearLogAndBoxesWhenQuiet();
        if (c.phase == Phase::Pieces) h.sim->Freeze(printer_sim::FreezePoint::AfterBytes(60000));
        const auto commandTaken = [&] {
            const std::vector<LogEntry> log = h.sim->Log();
            return std::any_of(log.begin(), log.end(), [](const LogEntry& e) {
                return e.kind == CmdKind::ZplGraphic || (e.kind == CmdKind::GsParenL && e.name == "GS 8 L");
            });
        };
        const auto reached = [&] {
            return c.phase == Phase::Pieces ? h.sim->Frozen() && w->ProgressBar2->value() > 0 : commandTaken();
        };
        w->btnDLFile->click();
        ASSERT_TRUE(w->Transferring());
        ASSERT_TRUE(WaitWithEvents(reached, 30000));
        ASSERT_TRUE(w->Transferring());
        if (c.close) PostClose(w.get());
        else PostClick(w->btnDLFile);
        // The click's handling ends the download: no wait for its end.
        ASSERT_TRUE(WaitWithEvents([&] { return !w->Sending(); }, 30000));
        EXPECT_FALSE(w->Transferring());
        EXPECT_EQ(w->isVisible(), !c.close);
        if (!c.close) {
            EXPECT_EQ(w->btnDLFile->text().toStdString(), LangText(h.ctx, "msgDL"));
            EXPECT_TRUE(w->ProgressBar2->isHidden());
        }
        const std::vector<std::string> boxes = h.BoxTexts();
        if (c.phase == Phase::Pieces) {
            EXPECT_EQ(boxes, std::vector<std::string>{LangText(h.ctx, "FormDLF_ZplRestart")});
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        }
        // The printer goes on: it gets what went before the stop and nothing after it.
        const int connections = h.sim->ConnectionCount();
        h.sim->Thaw();
        h.sim->WaitUntilQuiet(50, 10000);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        h.sim->WaitUntilQuiet(50, 10000);
        EXPECT_EQ(h.sim->ConnectionCount(), connections) << "the window sent again";
        EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
        EXPECT_EQ(commandTaken(), c.phase == Phase::PauseAfterCommand) << "the command was finished";
        // No list read after the command: the stop came first.
        bool after = false;
        for (const LogEntry& e : h.sim->Commands()) {
            EXPECT_FALSE(e.kind == CmdKind::ZplFormat && e.name == "HW");
            EXPECT_FALSE(after && e.kind == CmdKind::GsParenL && e.raw.size() > 6 && e.raw[6] == 0x40);
            after = after || (e.kind == CmdKind::GsParenL && e.name == "GS 8 L");
        }
        EXPECT_EQ(h.BoxTexts(), boxes) << "a message after the stop";
        w.reset();
    }
}

}  // namespace
