// The block windows say that the settings were saved only when the printer answered: the block
// write has no answer of its own, so each window reads the block back after writing it, and only
// a printer that answers that read with a whole block (marker 0x78, right sum) gets the success
// box. What it answers is not compared with what was sent: a printer may keep a value in its own
// form; but a byte the user changed that comes back as it was shows a write not taken. And the
// exchanges a window makes before it holds a block (the ZNX5BT4 font query) end on
// Escape or a close like the block read itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/language.h"
#include "support/block_seed.h"
#include "support/failing_writes_library.h"
#include "support/qt/paraset_harness.h"
#include "support/qt/posted_input.h"
#include "support/window_block_seeds.h"
#include "ui/common/message_step.h"
#include "ui/params/block_frame.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

using ConfirmWindow = BlockWindowCase;

const Bytes Dc2b = kBlockReadDc2b, Dc2c = kBlockWriteDc2c, Zzzcr = kBlockReadZzzcr, Zzzcw = kBlockWriteZzzcw;

// One window of each read and write service.
std::vector<ConfirmWindow> Windows() {
    return {
        {"T_frmParaSet_G784", "QV-G651X", "esc", CmdFamilyEsc, SeedG784Block(256), Dc2b, Dc2c},
        {"T_frmParaSet_ZNX56", "RKZ47", "esc", CmdFamilyEsc, Znx56Seed(), Dc2b, Dc2c},
        {"T_frmParaSet_ZNX5LV", "ND-KT631", "esc", CmdFamilyEsc, Znx5Seed(), Dc2b, Dc2c},
        {"T_frmParaSet_K715", "QV-K715", "tspl", CmdFamilyTspl, K715Seed(), Zzzcr, Zzzcw},
        {"T_frmParaSet_R846", "QV-R846", "cpcl", CmdFamilyCpcl, R846Seed(), Dc2b, Dc2c},
    };
}

// The block as it goes out: the sum of bytes 0..253 in bytes 254 (low) and 255 (high).
Bytes Summed(Bytes b) {
    unsigned sum = 0;
    for (size_t i = 0; i < 254; ++i) sum += b[i];
    b[254] = static_cast<uint8_t>(sum & 0xFF);
    b[255] = static_cast<uint8_t>((sum >> 8) & 0xFF);
    return b;
}

Bytes Cat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

enum class Printer {
    Answering,     // stores the block and answers the read with it
    Normalising,   // stores the block with a byte in its own form and answers with that
    Silent,        // stores the block, answers no read
    FrozenAtOnce,  // stops before it reads the write
    FrozenAfterWrite,  // stores the block, then stops
    BrokenAnswer,  // answers the read with a block whose first byte is not the marker
    NoWrite,       // the port takes no write
};

const char* NameOf(Printer p) {
    switch (p) {
        case Printer::Answering: return "answering";
        case Printer::Normalising: return "normalising";
        case Printer::Silent: return "silent";
        case Printer::FrozenAtOnce: return "frozen at once";
        case Printer::FrozenAfterWrite: return "frozen after the write";
        case Printer::BrokenAnswer: return "broken answer";
        case Printer::NoWrite: return "no write";
    }
    return "";
}

// A printer that stores a written block (request and 256 bytes with the right sum) in its own
// form: form changes the block before it is stored.
void StoreInOwnForm(printer_sim::PrinterSim& sim, const Bytes& request, std::function<void(Bytes&)> form) {
    StoreBlockInOwnForm(sim, request, 256, std::move(form));
}

// A printer that keeps byte 200 of a written block as 0.
void StoreNormalised(printer_sim::PrinterSim& sim, const Bytes& request) {
    StoreInOwnForm(sim, request, [](Bytes& b) { b[200] = 0; });
}

struct Opened : ParaSetHarness {
    std::unique_ptr<QWidget> w;
    void Open(const ConfirmWindow& c) {
        Start(c.model, c.seed, c.profile, c.family);
        w.reset(factory->Create(ctx, c.className));
        ASSERT_NE(w, nullptr);
        w->show();
        ASSERT_TRUE(static_cast<TBlockParaFrame*>(w.get())->HasBlock());
        ASSERT_TRUE(BoxTexts().empty());
        sim->WaitUntilQuiet(10, 3000);
        sim->ClearLog();
    }
};

// Each window's cells run as a parameter of their own.
class ParaSetWriteConfirm : public ::testing::TestWithParam<size_t> {};

TEST_P(ParaSetWriteConfirm, SavedOnlyWhenThePrinterAnswersTheBlockReadAfterTheWrite) {
    const Printer printers[] = {Printer::Answering,    Printer::Normalising,      Printer::Silent,
                                Printer::FrozenAtOnce, Printer::FrozenAfterWrite, Printer::BrokenAnswer,
                                Printer::NoWrite};
    const ConfirmWindow c = Windows().at(GetParam());
    {
        for (Printer p : printers) {
            SCOPED_TRACE(std::string(c.className) + ", " + NameOf(p));
            Opened h;
            h.Open(c);
            if (HasFatalFailure()) return;
            const bool answered = p == Printer::Answering || p == Printer::Normalising;
            if (!answered) h.ctx.Timing.ReadFirstByteMs = 20;  // the unanswered reads end soon
            std::vector<std::shared_ptr<FailingWritesLibrary>> failing;
            switch (p) {
                case Printer::Answering: break;
                case Printer::Normalising: StoreNormalised(*h.sim, c.writeRequest); break;
                case Printer::Silent: h.sim->SetFault("block_read", printer_sim::Fault::NoReply()); break;
                case Printer::FrozenAtOnce: h.sim->Freeze(printer_sim::FreezePoint::AtOnce()); break;
                case Printer::FrozenAfterWrite: h.sim->Freeze(printer_sim::FreezePoint::AfterCommands(1)); break;
                case Printer::BrokenAnswer: {
                    printer_sim::Fault f;
                    f.corruptMarker = true;
                    h.sim->SetFault("block_read", f);
                    break;
                }
                case Printer::NoWrite: failing = FailWrites(h.ctx, {""}); break;
            }
            QTest::mouseClick(h.w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
            h.sim->Thaw();
            h.sim->WaitUntilQuiet(10, 3000);
            const std::string want = answered ? h.ctx.Lang_ParaSet_OK : h.ctx.Lang_Err_ParaSet;
            ASSERT_FALSE(h.BoxTexts().empty());
            EXPECT_EQ(h.BoxTexts().back(), want);
            if (!answered) {
                for (const std::string& box : h.BoxTexts()) {
                    EXPECT_EQ(box.find(h.ctx.Lang_ParaSet_OK), std::string::npos) << box;
                }
            }
            if (p == Printer::NoWrite) continue;
            // What went out: the write request and the summed block, then the read request.
            Bytes sent;
            for (const auto& [connection, bytes] : h.sim->Transcripts()) sent.insert(sent.end(), bytes.begin(), bytes.end());
            const Bytes written = Cat(c.writeRequest, Summed(c.seed));
            if (p == Printer::FrozenAtOnce) {
                // The write went out; the read after it may have too, unanswered.
                ASSERT_GE(sent.size(), written.size());
                EXPECT_EQ(Bytes(sent.begin(), sent.begin() + static_cast<long>(written.size())), written);
            } else {
                // One read-back of a printer that answers it; one that answers none is asked again
                // until its store time is up.
                ASSERT_GE(sent.size(), written.size() + c.readRequest.size());
                const size_t readBacks = (sent.size() - written.size()) / c.readRequest.size();
                Bytes expected = written;
                for (size_t i = 0; i < readBacks; ++i) expected = Cat(expected, c.readRequest);
                EXPECT_EQ(sent, expected);
                if (answered) {
                    EXPECT_EQ(readBacks, 1u);
                }
            }
            if (p == Printer::Normalising) {
                Bytes kept = c.seed;
                kept[200] = 0;
                EXPECT_EQ(h.sim->ParamBlock(), Summed(kept));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ParaSetWriteConfirm, ::testing::Range<size_t>(0, Windows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(Windows().at(info.param).className).substr(13);
                         });

// ---- a write the printer did not take ----
// A printer that takes the block write without storing it answers the read after it with the
// block it held: where a byte the user changed comes back as it was, the write did not take and
// nothing is said saved. A changed byte that comes back as neither the old nor the sent value is
// the printer's own form of it (saved); a write that changed nothing is judged by the answer alone.

TEST(ParaSetWriteLeftUndone, AChangedByteReadBackAsItWasMeansTheWriteDidNotTake) {
    const std::vector<ConfirmWindow> windows = Windows();
    auto window = [&windows](const std::string& name) {
        for (const ConfirmWindow& c : windows)
            if (c.className == name) return c;
        ADD_FAILURE() << name;
        return windows.front();
    };
    auto edit = [](const char* name, const char* text) {
        return [name, text](QWidget* w) { w->findChild<QLineEdit*>(name)->setText(text); };
    };
    enum class Store { Nothing, AsSent, OwnForm };
    struct Case {
        const char* name;
        ConfirmWindow window;
        std::function<void(QWidget*)> change;       // empty: nothing changed
        std::vector<std::pair<size_t, Bytes>> sent;  // the changed bytes as the layout gives them
        Store store;
        std::function<void(Bytes&)> form = {};       // Store::OwnForm: how the printer keeps the block
        bool saved = false;
    };
    const Case cases[] = {
        // The PIN "1234" at 28 changed to "4321" (its four ASCII digits).
        {"G784, PIN changed, block kept", window("T_frmParaSet_G784"), edit("txtBTPWD", "4321"),
         {{28, {'4', '3', '2', '1'}}}, Store::Nothing},
        // The density (item index + 2 at 42) from the second item to the third, over ZZZCW / ZZZCR.
        {"K715, density changed, block kept", window("T_frmParaSet_K715"),
         [](QWidget* w) { w->findChild<QComboBox*>("cmbDensity")->setCurrentIndex(2); }, {{42, {4}}}, Store::Nothing},
        // Power-down 20 to 30, low byte first at 36.
        {"R846, power-down changed, block kept", window("T_frmParaSet_R846"), edit("txtPowerDown", "30"),
         {{36, {30, 0}}}, Store::Nothing},
        // "1234" to "1299": byte 30 taken, byte 31 left as it was.
        {"G784, PIN changed, one of its bytes kept", window("T_frmParaSet_G784"), edit("txtBTPWD", "1299"),
         {{30, {'9', '9'}}}, Store::OwnForm, [](Bytes& b) { b[31] = '4'; }},
        // Byte 31 kept neither as "4" nor as "9": the printer's own form.
        {"G784, PIN changed, stored in the printer's own form", window("T_frmParaSet_G784"),
         edit("txtBTPWD", "1299"), {{30, {'9', '9'}}}, Store::OwnForm, [](Bytes& b) { b[31] = 0; }, true},
        {"G784, PIN changed, stored", window("T_frmParaSet_G784"), edit("txtBTPWD", "4321"),
         {{28, {'4', '3', '2', '1'}}}, Store::AsSent, {}, true},
        // Nothing changed: the answer with a whole block is all there is to judge by.
        {"G784, nothing changed, block kept", window("T_frmParaSet_G784"), {}, {}, Store::Nothing, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened h;
        h.Open(c.window);
        if (HasFatalFailure()) return;
        if (c.store == Store::Nothing) h.sim->SetFault("block_write", printer_sim::Fault::NotStored());
        if (c.store == Store::OwnForm) StoreInOwnForm(*h.sim, c.window.writeRequest, c.form);
        if (c.change) c.change(h.w.get());
        QTest::mouseClick(h.w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
        h.sim->WaitUntilQuiet(10, 3000);
        // What went out: the block with the changed bytes, then the read.
        Bytes block = c.window.seed;
        for (const auto& [offset, bytes] : c.sent) std::copy(bytes.begin(), bytes.end(), block.begin() + offset);
        Bytes sent;
        for (const auto& [connection, bytes] : h.sim->Transcripts()) sent.insert(sent.end(), bytes.begin(), bytes.end());
        // A write left undone is read back again until the printer's store time has passed since
        // the first read-back; a taken one once.
        std::vector<LogEntry> readBacks;
        for (const LogEntry& e : h.sim->Log())
            if (e.kind == CmdKind::BlockRead) readBacks.push_back(e);
        ASSERT_FALSE(readBacks.empty());
        if (c.saved) {
            EXPECT_EQ(readBacks.size(), 1u);
        } else {
            EXPECT_GE(readBacks.size(), 2u);
        }
        Bytes expected = Cat(c.window.writeRequest, Summed(block));
        for (size_t i = 0; i < readBacks.size(); ++i) expected = Cat(expected, c.window.readRequest);
        EXPECT_EQ(sent, expected);
        if (c.store == Store::Nothing) {
            EXPECT_EQ(h.sim->ParamBlock(), Summed(c.window.seed));
        }
        ASSERT_FALSE(h.BoxTexts().empty());
        EXPECT_EQ(h.BoxTexts().back(), c.saved ? h.ctx.Lang_ParaSet_OK : h.ctx.Lang_Err_ParaSet);
        if (!c.saved) {
            for (const std::string& box : h.BoxTexts()) {
                EXPECT_EQ(box.find(h.ctx.Lang_ParaSet_OK), std::string::npos) << box;
            }
        }
    }
}

// ---- the font query of ZNX5BT4 on a frozen printer ----

enum class WayOut { Close, Escape };

void PostWayOut(QWidget* window, WayOut how) {
    if (how == WayOut::Close) QCoreApplication::postEvent(window, new QCloseEvent);
    else PostEscape(window);
}

TEST(ParaSetBlockQueries, EscapeOrACloseEndsTheFontQueryOfZnx5Bt4OnAFrozenPrinter) {
    for (WayOut how : {WayOut::Close, WayOut::Escape}) {
        SCOPED_TRACE(how == WayOut::Close ? "closed" : "Escape");
        ParaSetHarness h;
        h.Start("uKJAR 3(OLD)", Znx5Seed());
        h.sim->SetValue("font_language", "0");
        h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
        // Far beyond what the way out takes: it is the stop that ends this wait.
        h.ctx.Timing.ReadFirstByteMs = 5000;
        UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
        std::unique_ptr<QWidget> w(h.factory->Create(h.ctx, "T_frmParaSet_ZNX5BT4"));
        ASSERT_NE(w, nullptr);
        const std::function<void()> step = h.ctx.ProcessMessages;
        bool posted = false, busyCursor = false, busyText = false;
        const QString waitText = QString::fromStdString(LangText(h.ctx, "Lang_WaitPrinterEscStops"));
        h.ctx.ProcessMessages = [&] {
            // The first connection is the font query's.
            if (!posted && QThread::currentThread() == w->thread() && h.sim->OpenConnectionCount() > 0) {
                posted = true;
                busyCursor = w->cursor().shape() == Qt::WaitCursor;
                busyText = w->windowTitle().contains(waitText);
                PostWayOut(w.get(), how);
            }
            step();
        };
        w->show();
        EXPECT_TRUE(posted);
        // While the query waits, the window says that it waits and that Escape stops it.
        EXPECT_TRUE(busyCursor);
        EXPECT_TRUE(busyText);
        while (w->isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(static_cast<TBlockParaFrame*>(w.get())->HasBlock());
        EXPECT_TRUE(h.BoxTexts().empty());
        h.sim->Thaw();
        h.sim->WaitUntilQuiet(30, 3000);
        // The query went out; the block read after it did not.
        std::vector<CmdKind> kinds;
        for (const LogEntry& e : h.sim->Commands())
            if (e.kind == CmdKind::GetVal || e.kind == CmdKind::BlockRead) kinds.push_back(e.kind);
        EXPECT_EQ(kinds, std::vector<CmdKind>{CmdKind::GetVal});
    }
}

}  // namespace ZORV_UNITY_ID
