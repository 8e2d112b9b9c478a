// How the stored-graphics windows' downloads (TForm10 ZPL, TForm29 ESC/POS) end: the printer does
// not answer the download command, so "completed" only follows a listing, read after it, that
// holds the new graphic; a close or Escape during those reads ends them at once with nothing more
// sent and no box; Escape during the pieces is the close, with the close's stop and its warning;
// and after a stop inside the command every button says that the printer must be restarted and
// sends nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "core/general.h"
#include "core/language.h"
#include "support/qt/graphics_window_world.h"
#include "support/qt/test_pictures.h"
#include "support/qt/wait_events.h"
#include "support/sim_command_log.h"
#include "ui/common/message_step.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;

// The picture of these tests: 200 x 100 dots, 25 bytes a row, 2500 bytes of rows; as a ZPL
// command 7500 characters of data (two pieces of 4096), as an ESC/POS graphic one piece. The
// wide one (400 dots) is two pieces of rows in either window.
constexpr int kWidth = 200, kWideWidth = 400, kHeight = 100;
constexpr size_t kRowBytes = 2500;

// The ESC/POS window's bytes from the click to the end of its define command: the key code list
// request (1D 28 4C 04 00 30 40 4B 43), the GS 8 L head (1D 38 4C, four length bytes, 30 43 30
// kc1 kc2 01 xL xH yL yH 31) and the rows.
constexpr size_t kEscBytesThroughDefine = 9 + 7 + 11 + kRowBytes;

// The ZPL listing as the printer sends it when it holds no graphic of the pattern.
Bytes EmptyZplListing() {
    const std::string t = "\x02\r\n- DIR E:*.GRF\r\n-20000 bytes free\r\n\x03\r\n";
    return Bytes(t.begin(), t.end());
}

struct GraphicsDownload : GraphicsWindowWorld {
    std::string path;
    explicit GraphicsDownload(bool zplWindow, int width = kWidth) : GraphicsWindowWorld(zplWindow) {
        path = h.t.root.str() + "pic.png";
        EXPECT_TRUE(SaveHalfBlackPicture(path, width, kHeight));
        w->show();
        h.ChooseFile(path);
        w->Button7->click();
        h.ClearLogAndBoxesWhenQuiet();
    }
    // The name the new graphic is listed under.
    std::string NewName() const { return zpl ? "pic.GRF" : "00"; }
    std::string Text(const char* key) { return LangText(h.ctx, key); }
    std::string NotListed() {
        return ReplaceTextFirst(Text("FormDLF_GraphicNotListed"), "{0}", NewName());
    }
    bool SuccessShown() const {
        const std::vector<std::string> boxes = h.BoxTexts();
        return std::find(boxes.begin(), boxes.end(), h.ctx.Lang_DownloadSuccess) != boxes.end();
    }
};

TEST(GraphicsDownloadEnd, CompletedOnlyWhenTheListingReadAfterItHoldsTheNewGraphic) {
    enum class Printer { Stores, DoesNotStore, ListingUnanswered, StopsReading };
    struct Case {
        const char* what;
        Printer printer;
    };
    const std::vector<Case> cases = {
        {"stores and lists it", Printer::Stores},
        {"does not list it", Printer::DoesNotStore},
        {"does not answer the listing", Printer::ListingUnanswered},
        {"stops reading part-way", Printer::StopsReading},
    };
    for (bool zpl : {true, false}) {
        for (const Case& c : cases) {
            // The ESC/POS listing request also precedes the download: no answer, no download.
            if (!zpl && c.printer == Printer::ListingUnanswered) continue;
            SCOPED_TRACE(std::string(zpl ? "ZPL, " : "ESC/POS, ") + c.what);
            GraphicsDownload d(zpl);
            SimWindowHarness& h = d.h;
            switch (c.printer) {
                case Printer::Stores:
                    break;
                case Printer::DoesNotStore:
                    // ZPL: the printer lists none of its graphics; ESC/POS: its NV memory is
                    // full (the window still has the space it read on showing).
                    if (zpl) {
                        printer_sim::Fault f;
                        f.replaceReply = EmptyZplListing();
                        h.sim->SetFault("zpl_format:HW", f);
                    } else {
                        h.sim->SetValue("nv_capacity", "100");
                    }
                    break;
                case Printer::ListingUnanswered:
                    h.sim->SetFault("zpl_format:HW", printer_sim::Fault::NoReply());
                    break;
                case Printer::StopsReading:
                    // Part of the picture read, the rest in the system's buffers.
                    h.sim->Freeze(printer_sim::FreezePoint::AfterBytes(1000));
                    break;
            }
            d.w->btnDLFile->click();
            ASSERT_TRUE(WaitWithEvents([&] { return !d.w->Sending(); }, 60000));
            const std::vector<std::string> boxes = h.BoxTexts();
            switch (c.printer) {
                case Printer::Stores:
                    EXPECT_EQ(boxes, std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
                    EXPECT_TRUE(d.Holds(d.NewName()));
                    break;
                case Printer::DoesNotStore:
                    EXPECT_FALSE(d.SuccessShown());
                    EXPECT_EQ(boxes.size(), 1u);
                    EXPECT_EQ(boxes.empty() ? "" : boxes.back(), d.NotListed());
                    break;
                case Printer::ListingUnanswered:
                case Printer::StopsReading:
                    EXPECT_FALSE(d.SuccessShown());
                    EXPECT_EQ(boxes.empty() ? "" : boxes.back(), d.Text("FormDLF_GraphicNoListing"));
                    EXPECT_EQ(d.Holds(d.NewName()), c.printer == Printer::ListingUnanswered);
                    break;
            }
            if (c.printer == Printer::StopsReading) {
                // The bytes were not lost: once the printer reads again the graphic is whole.
                h.sim->Thaw();
                ASSERT_TRUE(WaitWithEvents([&] { return h.sim->OpenConnectionCount() == 0; }, 30000));
                h.sim->WaitUntilQuiet(30, 5000);
                EXPECT_TRUE(d.Holds(d.NewName()));
            }
            EXPECT_FALSE(h.ctx.PortOpenedOnce);
        }
    }
}

// The printer takes the ZPL download of the graphic (the ~DG command as written: the name, the
// total bytes, the bytes per row, then two hexadecimal digits and a blank for each byte) and
// stores nothing of it.
void IgnoreZplDownload(printer_sim::PrinterSim& sim, const std::string& name, size_t total, size_t perRow) {
    const std::string head = "~DGE:" + name + "," + std::to_string(total) + "," + std::to_string(perRow) + ",";
    const size_t length = head.size() + 3 * total;
    IgnoreCommandsMatched(sim, "ignored ~DG", [head, length](const uint8_t* data, size_t size, size_t& taken) {
        if (!std::equal(data, data + std::min(size, head.size()), head.begin()))
            return printer_sim::Recogniser::Result::NoMatch;
        if (size < length) return printer_sim::Recogniser::Result::NeedMore;
        taken = length;
        return printer_sim::Recogniser::Result::Match;
    });
}

// A graphic stored under the name before the download (2 bytes): the ZPL listing gives each
// graphic's size, so the download is completed only when the name is listed at the new size
// (2500 bytes), also where the printer lists the name in its own case; a printer that keeps the
// old graphic leaves it unconfirmed.
TEST(GraphicsDownloadEnd, AGraphicListedUnderItsNameBeforeConfirmsOnlyAtItsNewSize) {
    struct Case {
        const char* what;
        bool keepsOld;         // the printer takes the download and keeps the old graphic
        const char* listedAs;  // the listing's entry; nullptr: the printer's own listing
        const char* box;       // nullptr: completed; else the key of the message naming the graphic
    };
    const Case cases[] = {
        {"keeps the old graphic", true, nullptr, "FormDLF_GraphicNotNew"},
        {"stores the new one over it", false, nullptr, nullptr},
        {"lists it in its own case at the new size", false, "* E:PIC.GRF 2500", nullptr},
        {"lists it in its own case at the old size", true, "* E:PIC.GRF 2", "FormDLF_GraphicNotNew"},
        // As the listing before the download held it.
        {"lists it without a size", false, "* E:pic.GRF", "FormDLF_GraphicListedBefore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphicsDownload d(true);
        SimWindowHarness& h = d.h;
        d.Store({"pic.GRF"});
        if (c.keepsOld) IgnoreZplDownload(*h.sim, "pic.GRF", kRowBytes, kWidth / 8);
        d.w->btnDLFile->click();
        // The listing before the download has been read (the pieces go out on their own thread):
        // the printer's own entry here, the test's in the listing after it.
        if (c.listedAs) {
            const std::string t = std::string("\x02\r\n- DIR E:*.GRF\r\n") + c.listedAs + "\r\n-20000 bytes free\r\n\x03\r\n";
            printer_sim::Fault f;
            f.replaceReply = Bytes(t.begin(), t.end());
            h.sim->SetFault("zpl_format:HW", f);
        }
        ASSERT_TRUE(WaitWithEvents([&] { return !d.w->Sending(); }, 60000));
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{c.box ? ReplaceTextFirst(d.Text(c.box), "{0}", "pic.GRF")
                                                               : h.ctx.Lang_DownloadSuccess});
        const std::optional<Bytes> stored = h.sim->Object(printer_sim::kZplGraphicKind, "E:pic.GRF");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->size(), c.keepsOld ? 2u : kRowBytes);
    }
}

// The ~DG command of the test picture as the protocol writes it: the name, the total bytes, the
// bytes per row, then each byte of the rows (the top half black, FF, the rest 00) as two
// upper-case hexadecimal digits and a blank, the last byte too.
Bytes ZplDownloadOfTestPicture(const std::string& name) {
    std::string t = "~DGE:" + name + "," + std::to_string(kRowBytes) + "," + std::to_string(kWidth / 8) + ",";
    for (size_t i = 0; i < kRowBytes; ++i) t += i < kRowBytes / 2 ? "FF " : "00 ";
    return Bytes(t.begin(), t.end());
}

// The listing read before the download tells a re-download from a new graphic: the same name at
// the same size afterwards is the graphic stored before, whether or not the printer took the new
// one (the same picture again, or an edited one of its size), and confirms nothing; a new name,
// or the name at a new size, confirms the download. Without a listing before the download nothing
// afterwards can tell, and the window says so.
TEST(GraphicsDownloadEnd, AGraphicListedBeforeAtItsOwnSizeConfirmsNothing) {
    enum class Before { Nothing, SameSize, OtherSize, OtherName };
    struct Case {
        const char* what;
        Before before;        // what the printer holds before the download
        bool ignored;         // the printer takes the ~DG command and stores nothing of it
        bool listingBefore;   // the printer answers the listing request before the download
        const char* box;      // nullptr: completed; else the key of the message naming the graphic
    };
    const Case cases[] = {
        {"same name and size, ignored", Before::SameSize, true, true, "FormDLF_GraphicListedBefore"},
        {"same name and size, stored", Before::SameSize, false, true, "FormDLF_GraphicListedBefore"},
        {"same name, another size, stored", Before::OtherSize, false, true, nullptr},
        {"same name, another size, ignored", Before::OtherSize, true, true, "FormDLF_GraphicNotNew"},
        {"a new name beside one of its size, stored", Before::OtherName, false, true, nullptr},
        {"a new name, ignored", Before::Nothing, true, true, "FormDLF_GraphicNotListed"},
        {"no listing before, same name and size, ignored", Before::SameSize, true, false,
         "FormDLF_GraphicNoListingBefore"},
        {"no listing before, a new name, stored", Before::Nothing, false, false, "FormDLF_GraphicNoListingBefore"},
    };
    Bytes rows(kRowBytes / 2, 0xFF);
    rows.resize(kRowBytes, 0x00);
    const Bytes old(kRowBytes, 0x5A);  // a graphic of the new one's size
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphicsDownload d(true);
        SimWindowHarness& h = d.h;
        switch (c.before) {
            case Before::Nothing:
                break;
            case Before::SameSize:
                h.sim->SetObject(printer_sim::kZplGraphicKind, "E:pic.GRF", old);
                break;
            case Before::OtherSize:
                h.sim->SetObject(printer_sim::kZplGraphicKind, "E:pic.GRF", Bytes(2, 0));
                break;
            case Before::OtherName:
                h.sim->SetObject(printer_sim::kZplGraphicKind, "E:old.GRF", old);
                break;
        }
        if (c.ignored) h.sim->SetFault("zpl_graphic", printer_sim::Fault::NotStored());
        if (!c.listingBefore) {
            printer_sim::Fault silent = printer_sim::Fault::NoReply();
            silent.times = 1;
            h.sim->SetFault("zpl_format:HW", silent);
        }
        d.w->btnDLFile->click();
        ASSERT_TRUE(WaitWithEvents([&] { return !d.w->Sending(); }, 60000));
        const std::string expected =
            c.box ? ReplaceTextFirst(d.Text(c.box), "{0}", "pic.GRF") : h.ctx.Lang_DownloadSuccess;
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{expected});
        // The listing request, the download command as written, the listing request again.
        std::vector<std::string> order;
        for (const LogEntry& e : h.Commands()) {
            if (e.kind == CmdKind::ZplFormat && e.name == "HW") order.push_back("HW");
            if (e.kind != CmdKind::ZplGraphic) continue;
            order.push_back("DG");
            EXPECT_EQ(e.raw, ZplDownloadOfTestPicture("pic.GRF"));
        }
        EXPECT_EQ(order, (std::vector<std::string>{"HW", "DG", "HW"}));
        const std::optional<Bytes> stored = h.sim->Object(printer_sim::kZplGraphicKind, "E:pic.GRF");
        if (c.ignored && c.before != Before::SameSize && c.before != Before::OtherSize) {
            EXPECT_FALSE(stored);
        } else {
            ASSERT_TRUE(stored);
            EXPECT_EQ(*stored, c.ignored ? (c.before == Before::SameSize ? old : Bytes(2, 0)) : rows);
        }
    }
}

enum class WayOut { Close, Escape };

void PostWayOut(QWidget* window, WayOut how) {
    if (how == WayOut::Close) {
        QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
        return;
    }
    QWidget* to = window->focusWidget() ? window->focusWidget() : window;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(to, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
}

// The pieces are written and the printer has taken the whole command; the window reads the list
// and the space on its own thread, and the printer answers nothing more. A close or Escape then
// ends those reads at once: no box, nothing more goes out, the window closes.
TEST(GraphicsDownloadEnd, ACloseOrEscapeInTheReadsAfterTheDownloadEndsThemWithNothingMoreSent) {
    for (bool zpl : {true, false}) {
        for (WayOut how : {WayOut::Close, WayOut::Escape}) {
            SCOPED_TRACE(std::string(zpl ? "ZPL" : "ESC/POS") + (how == WayOut::Close ? ", closed" : ", Escape"));
            GraphicsDownload d(zpl);
            SimWindowHarness& h = d.h;
            // Beyond the test's run: only the way out ends the reads at once.
            h.ctx.Timing.ZplListReplyWaitMs = h.ctx.Timing.EscNvReplyWaitMs = 20000;
            h.ctx.Timing.ReadFirstByteMs = 20000;
            if (!zpl) h.sim->Freeze(printer_sim::FreezePoint::AfterBytes(kEscBytesThroughDefine));
            UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
            const std::function<void()> step = h.ctx.ProcessMessages;
            bool posted = false;
            // The listing request after the download command has reached the printer (ESC/POS:
            // the printer has read the whole define command and stopped).
            auto reading = [&] {
                if (!zpl) return h.sim->Frozen();
                bool sent = false;
                for (const LogEntry& e : h.sim->Log()) {
                    if (sent && e.kind == CmdKind::ZplFormat && e.name == "HW") return true;
                    sent = sent || e.kind == CmdKind::ZplGraphic;
                }
                return false;
            };
            h.ctx.ProcessMessages = [&] {
                if (!posted && QThread::currentThread() == d.w->thread() && !d.w->Transferring() &&
                    d.w->Sending() && reading()) {
                    posted = true;
                    PostWayOut(d.w.get(), how);
                }
                step();
            };
            d.w->btnDLFile->click();
            // ZPL: the listing before the download has been answered; the printer answers none
            // after it.
            if (zpl) h.sim->SetFault("zpl_format:HW", printer_sim::Fault::NoReply());
            ASSERT_TRUE(WaitWithEvents([&] { return !d.w->Sending(); }, 60000));
            EXPECT_TRUE(posted);
            ASSERT_TRUE(WaitWithEvents([&] { return !d.w->isVisible(); }, 5000));
            EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
            h.ctx.ProcessMessages = step;
            h.sim->Thaw();
            ASSERT_TRUE(WaitWithEvents([&] { return h.sim->OpenConnectionCount() == 0; }, 30000));
            // After the download command the printer got at most the listing request (and the line
            // ends after it): no space request, nothing after the way out.
            const Bytes keyList = {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43};
            bool after = false;
            int listings = 0;
            for (const LogEntry& e : h.Commands()) {
                if (after && e.kind != CmdKind::Raw) {
                    const bool listing = zpl ? e.kind == CmdKind::ZplFormat && e.name == "HW" : e.raw == keyList;
                    EXPECT_TRUE(listing) << "sent after the download: " << KindName(e.kind) << " " << e.name;
                    listings += listing ? 1 : 0;
                }
                after = after || e.kind == CmdKind::ZplGraphic || (e.kind == CmdKind::GsParenL && e.name == "GS 8 L");
            }
            EXPECT_TRUE(after) << "the download command never came";
            EXPECT_LE(listings, 1);
            h.ctx.ProcessMessages = nullptr;
        }
    }
}

// The listing before a ZPL download waits for a printer that answers nothing: a close or Escape
// ends the wait at once, nothing of the download goes out, no box follows, and the window closes.
TEST(GraphicsDownloadEnd, ACloseOrEscapeInTheListingBeforeTheDownloadSendsNothingOfIt) {
    for (WayOut how : {WayOut::Close, WayOut::Escape}) {
        SCOPED_TRACE(how == WayOut::Close ? "closed" : "Escape");
        GraphicsDownload d(true);
        SimWindowHarness& h = d.h;
        // Beyond the test's run: only the way out ends the read.
        h.ctx.Timing.ZplListReplyWaitMs = 20000;
        h.ctx.Timing.ReadFirstByteMs = 20000;
        h.sim->SetFault("zpl_format:HW", printer_sim::Fault::NoReply());
        UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
        const std::function<void()> step = h.ctx.ProcessMessages;
        bool posted = false;
        h.ctx.ProcessMessages = [&] {
            if (!posted && QThread::currentThread() == d.w->thread()) {
                for (const LogEntry& e : h.sim->Log())
                    if (e.kind == CmdKind::ZplFormat && e.name == "HW") posted = true;
                if (posted) PostWayOut(d.w.get(), how);
            }
            step();
        };
        d.w->btnDLFile->click();
        h.ctx.ProcessMessages = step;
        EXPECT_TRUE(posted);
        EXPECT_FALSE(d.w->Sending());
        ASSERT_TRUE(WaitWithEvents([&] { return !d.w->isVisible(); }, 5000));
        EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        ASSERT_TRUE(WaitWithEvents([&] { return h.sim->OpenConnectionCount() == 0; }, 30000));
        for (const LogEntry& e : h.Commands()) EXPECT_NE(e.kind, CmdKind::ZplGraphic);
        EXPECT_FALSE(h.ctx.PortOpenedOnce);
        h.ctx.ProcessMessages = nullptr;
    }
}

// Escape while the pieces go out is the window's close: the download stops inside its command,
// the user is told to restart the printer, and the window closes.
TEST(GraphicsDownloadEnd, EscapeDuringThePiecesIsTheClose) {
    for (bool zpl : {true, false}) {
        SCOPED_TRACE(zpl ? "ZPL" : "ESC/POS");
        GraphicsDownload d(zpl, kWideWidth);
        SimWindowHarness& h = d.h;
        // After the first piece the window waits far beyond the test's run.
        h.ctx.Timing.ZplPiecePauseMs = h.ctx.Timing.EscNvPiecePauseMs = 600000;
        d.w->btnDLFile->click();
        ASSERT_TRUE(WaitWithEvents([&] { return d.w->ProgressBar2->value() >= 1; }, 10000));
        ASSERT_TRUE(d.w->Transferring());
        PostWayOut(d.w.get(), WayOut::Escape);
        EXPECT_TRUE(WaitWithEvents([&] { return !d.w->Sending() && !d.w->isVisible(); }, 5000));
        EXPECT_FALSE(d.w->Transferring());
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{d.Text("FormDLF_ZplRestart")});
        h.sim->WaitUntilQuiet(30, 3000);
        EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
        EXPECT_FALSE(d.Holds(d.NewName()));
    }
}

// After a stop inside the command (ESC/POS: its Cancel while the rows go out) the printer takes
// the next bytes as picture data: every button of the window says so and sends nothing.
TEST(GraphicsDownloadEnd, AfterAStopInsideTheCommandEveryButtonSaysRestartAndSendsNothing) {
    GraphicsDownload d(false, kWideWidth);
    SimWindowHarness& h = d.h;
    d.Store({"05"});
    h.ctx.Timing.EscNvPiecePauseMs = 600000;
    d.w->btnGetAllImage->click();
    ASSERT_EQ(d.Listed(), std::vector<std::string>{"05"});
    h.ClearLogAndBoxesWhenQuiet();
    d.w->btnDLFile->click();
    ASSERT_TRUE(WaitWithEvents([&] { return d.w->ProgressBar2->value() >= 1; }, 10000));
    d.w->btnDLFile->click();  // Cancel
    ASSERT_FALSE(d.w->Sending());
    const std::string restart = d.Text("FormDLF_ZplRestart");
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{restart});
    h.sim->WaitUntilQuiet(30, 3000);
    const int connections = h.sim->ConnectionCount();
    const size_t logged = h.sim->Log().size();
    struct Click {
        const char* what;
        QPushButton* button;
        bool selected;
    };
    TForm29* w = static_cast<TForm29*>(d.w.get());
    for (const Click& c : {Click{"list", w->btnGetAllImage, false}, Click{"download", w->btnDLFile, false},
                           Click{"delete, none selected", w->btnDelCurImage, false},
                           Click{"delete", w->btnDelCurImage, true}, Click{"delete all", w->btnDelAllImage, false},
                           Click{"print", w->btnPrintImage, true}}) {
        SCOPED_TRACE(c.what);
        if (c.selected) d.Select(0);
        else w->itemList->setCurrentItem(nullptr);
        h.t.boxes->boxes.clear();
        c.button->click();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{restart});
    }
    h.sim->WaitUntilQuiet(30, 3000);
    EXPECT_EQ(h.sim->ConnectionCount(), connections);
    EXPECT_EQ(h.sim->Log().size(), logged);
}

}  // namespace
