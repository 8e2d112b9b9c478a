// The stop of the stored-graphics windows' downloads (TForm10 ZPL, TForm29 ESC/POS), driven as a
// user drives them: the click on Cancel or the window's close posted to the window while the
// download runs, against a printer that stops reading in the middle of the picture (its
// connection open, the system's own socket buffers filling) or while the window waits after the
// last piece. The click's handling leaves the window idle (or closed) with its port closed, the
// printer gets nothing more, no success message comes, and a stop inside the command tells the
// user to restart the printer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <fstream>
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

// What the system's loopback buffers take from a writer whose reader has stopped: the sender's
// largest send buffer and the receiver's first receive buffer, as this machine sets them.
size_t LoopbackBufferedBytes() {
    const auto field = [](const char* path, int index, size_t fallback) {
        std::ifstream in(path);
        size_t v = 0;
        for (int i = 0; i <= index; ++i)
            if (!(in >> v)) return fallback;
        return v;
    };
    return field("/proc/sys/net/ipv4/tcp_wmem", 2, 4u << 20) + field("/proc/sys/net/ipv4/tcp_rmem", 1, 128u << 10);
}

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
        // ZPL: a command larger than all the system's buffers take once the printer stops
        // reading, so that the window is still writing when the click comes (each byte goes as
        // three characters; a ZPL picture is at most 1248 dots wide on a 300 dpi printer and
        // 16384 high). The largest ESC/POS NV graphic (8192 x 2304 dots) is smaller than those
        // buffers: its window may have written the whole command when the click comes.
        // The pause after the command needs no such size: about 300 KB of command.
        const bool large = zpl && c.phase == Phase::Pieces;
        const size_t command = LoopbackBufferedBytes() + (1u << 20);
        const int width = large ? 1248 : 800;
        const int rows = large ? static_cast<int>(command / (static_cast<size_t>(width / 8) * 3)) + 1 : zpl ? 1000 : 2304;
        ASSERT_LE(rows, 16384) << "this machine's socket buffers take more than the largest picture";
        if (large) h.sim->SetValue("dpi", "300");
        const std::string path = h.t.root.str() + "big.png";
        {
            QImage picture(width, rows, QImage::Format_Grayscale8);
            picture.fill(255);
            for (int y = 0; y < rows / 2; ++y) std::fill_n(picture.scanLine(y), width, uint8_t{0});
            ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
        }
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
        ASSERT_TRUE(w->Transferring()) << (h.BoxTexts().empty() ? std::string() : h.BoxTexts().front());
        ASSERT_TRUE(WaitWithEvents(reached, 120000));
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
        // The printer goes on: it gets what went before the stop and nothing after it.
        const int connections = h.sim->ConnectionCount();
        h.sim->Thaw();
        // The printer reads what the buffers held (megabytes, slow in a sanitized build) and sees
        // the closed connection.
        EXPECT_TRUE(WaitWithEvents([&] { return h.sim->OpenConnectionCount() == 0; }, 300000));
        h.sim->WaitUntilQuiet(50, 10000);
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        h.sim->WaitUntilQuiet(50, 10000);
        EXPECT_EQ(h.sim->ConnectionCount(), connections) << "the window sent again";
        EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
        const bool taken = commandTaken();
        if (c.phase == Phase::PauseAfterCommand || zpl) {
            EXPECT_EQ(taken, c.phase == Phase::PauseAfterCommand) << "the command was finished";
        }
        // A stop inside the command tells the user to restart the printer; after it, nothing.
        if (!taken) {
            EXPECT_EQ(boxes, std::vector<std::string>{LangText(h.ctx, "FormDLF_ZplRestart")});
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        }
        // No list read after the command: the stop came first (the ZPL window's one listing is
        // the one before the download).
        bool after = false, listedBefore = false;
        for (const LogEntry& e : h.sim->Commands()) {
            const bool listing = e.kind == CmdKind::ZplFormat && e.name == "HW";
            EXPECT_FALSE(listing && listedBefore);
            listedBefore = listedBefore || listing;
            EXPECT_FALSE(after && e.kind == CmdKind::GsParenL && e.raw.size() > 6 && e.raw[6] == 0x40);
            after = after || (e.kind == CmdKind::GsParenL && e.name == "GS 8 L");
        }
        EXPECT_EQ(listedBefore, zpl);
        EXPECT_EQ(h.BoxTexts(), boxes) << "a message after the stop";
        w.reset();
    }
}

}  // namespace
