// The Arabic shaping window against the printer simulator: the mode read when the window is
// shown, the mode written by the set button, and what the user sees when the printer does not
// answer, the port does not open or the write fails.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "comm/lib_modules.h"
#include "core/config_reader.h"
#include "core/msgbox_routines.h"
#include "support/fake_printer_library.h"
#include "support/protocol_bytes.h"
#include "support/qt/sim_window_harness.h"
#include "ui/main/frm_set_arabic.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;

class SetArabicTest : public ::testing::Test {
protected:
    // Opens the window as the main window does and lets drive() work on it while it is shown.
    void Open(const std::function<void(T_frmSetArabic&)>& drive) {
        bool shown = false;
        h.factory->onShow = [&](QWidget* w) {
            auto* win = qobject_cast<T_frmSetArabic*>(w);
            ASSERT_NE(win, nullptr);
            shown = true;
            drive(*win);
        };
        ctx.Windows->Open(ctx, "T_frmSetArabic");
        ASSERT_TRUE(shown);
    }
    // A write is not answered: wait until the simulator has taken it in.
    void WaitForKind(CmdKind kind) const {
        h.sim->WaitForEntry([kind](const LogEntry& e) { return e.kind == kind; }, 3000);
    }
    std::vector<LogEntry> OfKind(CmdKind kind) const {
        std::vector<LogEntry> out;
        for (const LogEntry& e : h.Commands())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    std::string SuccessText() { return ctx.Lang_ParaSet_OK + "\r\n" + LangText(ctx, "_Msg_RestarPrinter"); }

    SimWindowHarness h;
    Context& ctx = h.ctx;
};

TEST_F(SetArabicTest, ShowingReadsTheModeIntoTheChoice) {
    h.Start("QV-G651");
    struct Case {
        uint8_t reply;
        int index;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{0x33, 3}}) {
        SCOPED_TRACE(int(c.reply));
        h.sim->SetArabicMode(c.reply);
        h.sim->ClearLog();
        Open([&](T_frmSetArabic& w) { EXPECT_EQ(w.ItemIndex(), c.index); });
        const auto reads = OfKind(CmdKind::GetVal);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].name, "arabic_mode");
    }
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST_F(SetArabicTest, ShowingSetsTheLanguageTexts) {
    h.Start("QV-G651");
    Open([&](T_frmSetArabic& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), LangText(ctx, "FormSetArabic_Caption"));
        EXPECT_EQ(w.RadioGroup1->title().toStdString(), LangText(ctx, "FormSetArabic_gpbArabic"));
        EXPECT_EQ(w.rdoTrans[1]->text().toStdString(), LangText(ctx, "FormSetArabic_rdoTrans2"));
        EXPECT_EQ(w.rdoTrans[3]->text().toStdString(), LangText(ctx, "FormSetArabic_rdoTrans4"));
        EXPECT_EQ(w.btnSet->text().toStdString(), ctx.Lang_Set);
        EXPECT_EQ(w.btnClose->text().toStdString(), ctx.Lang_Close);
        EXPECT_FALSE(ctx.Lang_Set.empty());
    });
}

// Nothing is selected that the printer did not say: with no answer no choice is selected, the
// window says that the printer did not answer, and a Set then sends nothing.
TEST_F(SetArabicTest, PrinterThatDoesNotAnswerLeavesNoChoiceAndSaysSo) {
    h.Start("QV-G651");
    h.sim->SetArabicMode(2);
    h.sim->SetFault("getval:arabic_mode", printer_sim::Fault::NoReply());
    Open([&](T_frmSetArabic& w) {
        EXPECT_EQ(w.ItemIndex(), -1);
        for (QRadioButton* r : w.rdoTrans) EXPECT_FALSE(r->isChecked());
        ASSERT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(ctx, "Lang_PrinterNoAnswer")});
        h.ClearLogAndBoxesWhenQuiet();
        w.btnSet->click();
    });
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(ctx, "FormSetArabic_NoChoice")});
    EXPECT_TRUE(h.Commands().empty());
    EXPECT_EQ(h.sim->ArabicMode(), 2);
}

// The write is confirmed by reading the mode back: a printer that refuses the write, or that does
// not answer the read back, never gets the success text. The bytes read back are not compared (a
// printer may keep the mode in its own form): any answer confirms.
TEST_F(SetArabicTest, SetSaysSavedOnlyWhenThePrinterAnswersTheReadBack) {
    h.Start("QV-G651");
    struct Case {
        const char* name;
        std::function<void(printer_sim::PrinterSim&)> printer;
        const char* key;  // the one box's text; null: the success text
        int modeAfter;
    };
    const Case cases[] = {
        {"answers the read back in its own form", [](printer_sim::PrinterSim&) {}, nullptr, 3},
        {"refuses the write", [](printer_sim::PrinterSim& sim) { sim.RefuseValueWrite("arabic_mode"); },
         "Lang_WriteRefused", 1},
        {"does not answer the read back",
         [](printer_sim::PrinterSim& sim) { sim.SetFault("getval:arabic_mode", printer_sim::Fault::NoReply()); },
         "Lang_WriteNotConfirmed", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.sim->RefuseNoWrites();
        h.sim->ClearFaults();
        h.sim->SetArabicMode(1);
        Open([&](T_frmSetArabic& w) {
            ASSERT_EQ(w.ItemIndex(), 1);
            h.ClearLogAndBoxesWhenQuiet();
            c.printer(*h.sim);
            w.rdoTrans[3]->click();
            w.btnSet->click();
        });
        const std::vector<LogEntry> commands = h.Commands();
        // A refusal that comes late is seen in the read back's answer: the read back may go out.
        const bool refused = c.key && std::string(c.key) == "Lang_WriteRefused";
        // An unanswered read back is asked again until the printer has had its store time.
        ASSERT_FALSE(commands.empty());
        if (!refused) {
            ASSERT_GE(commands.size(), 2u);
        }
        if (!c.key) {
            EXPECT_EQ(commands.size(), 2u);
        }
        EXPECT_EQ(commands[0].kind, CmdKind::SetVal);
        EXPECT_EQ(commands[0].raw, ProtocolTextCommand("setval \"arabic_mode\" \"3\""));
        for (size_t i = 1; i < commands.size(); ++i)
            EXPECT_EQ(commands[i].raw, ProtocolTextCommand("getval \"arabic_mode\"")) << i;
        const std::string want = c.key ? LangText(ctx, c.key) : SuccessText();
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{want});
        EXPECT_EQ(h.sim->ArabicMode(), c.modeAfter);
    }
}

// A printer that takes the setval without storing it answers the read back with the mode it held:
// where the user chose another mode, the write did not take. A read back that is neither the mode
// held nor the one sent is the printer's own form of it; with the mode held chosen again there is
// nothing the answer could show.
TEST_F(SetArabicTest, AModeReadBackAsItWasWhereTheUserChoseAnotherIsNotSaved) {
    h.Start("QV-G651");
    struct Case {
        const char* name;
        uint8_t held;                   // the mode byte the printer holds and answers at the showing
        int chosen;                     // the choice clicked
        std::vector<uint8_t> readBack;  // the read back's answer; empty: the mode the printer keeps
        bool saved;
    };
    const Case cases[] = {
        {"second choice to first, kept", 2, 0, {}, false},
        {"last choice shown for '3' (0x33), to the second, kept", 0x33, 1, {}, false},
        {"second choice to first, read back in the printer's own form '0'", 2, 0, {0x30}, true},
        {"the held choice again, kept", 2, 2, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.sim->ClearFaults();
        h.sim->SetArabicMode(c.held);
        Open([&](T_frmSetArabic& w) {
            h.ClearLogAndBoxesWhenQuiet();
            h.sim->SetFault("setval:arabic_mode", printer_sim::Fault::NotStored());
            if (!c.readBack.empty()) {
                printer_sim::Fault own;
                own.replaceReply = c.readBack;
                h.sim->SetFault("getval:arabic_mode", own);
            }
            w.rdoTrans[c.chosen]->click();
            w.btnSet->click();
        });
        const std::vector<LogEntry> commands = h.Commands();
        // The write, then its read-back; a mode read back as it was is read back again until the
        // printer's store time has passed since the first read-back.
        ASSERT_GE(commands.size(), c.saved ? 2u : 3u);
        if (c.saved) {
            EXPECT_EQ(commands.size(), 2u);
        }
        EXPECT_EQ(commands[0].raw, ProtocolTextCommand("setval \"arabic_mode\" \"" + std::to_string(c.chosen) + "\""));
        for (size_t i = 1; i < commands.size(); ++i)
            EXPECT_EQ(commands[i].raw, ProtocolTextCommand("getval \"arabic_mode\""));
        EXPECT_EQ(h.sim->ArabicMode(), c.held);
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{c.saved ? SuccessText() : ctx.Lang_ParaSet_Fail});
    }
    // A write taken in the printer's own form ('0' for the first choice) is what the next Set
    // compares with: the same choice again changes nothing, another one read back as '0' did not take.
    SCOPED_TRACE("taken in the printer's own form, then set again");
    h.sim->ClearFaults();
    h.sim->SetArabicMode(2);
    Open([&](T_frmSetArabic& w) {
        h.ClearLogAndBoxesWhenQuiet();
        printer_sim::Fault own;
        own.replaceReply = {0x30};
        h.sim->SetFault("getval:arabic_mode", own);
        w.rdoTrans[0]->click();
        w.btnSet->click();
        h.sim->SetFault("setval:arabic_mode", printer_sim::Fault::NotStored());
        w.btnSet->click();
        w.rdoTrans[1]->click();
        w.btnSet->click();
    });
    EXPECT_EQ(h.BoxTexts(), (std::vector<std::string>{SuccessText(), SuccessText(), ctx.Lang_ParaSet_Fail}));
    const auto writes = OfKind(CmdKind::SetVal);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2].raw, ProtocolTextCommand("setval \"arabic_mode\" \"1\""));
}

// A printer that takes the mode and stores it a moment later: the read-back that still shows the
// held mode, or that brings nothing from a printer busy while it stores, is asked again, and the
// one after the store shows the write saved.
TEST_F(SetArabicTest, AModeStoredLateIsSaved) {
    h.Start("QV-G651");
    struct Case {
        const char* name;
        printer_sim::Fault fault;
        int lateMs;
        std::vector<uint8_t> heldAnswer;  // what a read-back before the store answers
    };
    const Case cases[] = {
        {"150 ms late", printer_sim::Fault::StoreLate(150), 150, {2}},
        {"300 ms late", printer_sim::Fault::StoreLate(300), 300, {2}},
        {"300 ms late, busy while it stores", printer_sim::Fault::StoreLateBusy(300), 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.sim->ClearFaults();
        h.sim->SetArabicMode(2);
        Open([&](T_frmSetArabic& w) {
            h.ClearLogAndBoxesWhenQuiet();
            h.sim->SetFault("setval:arabic_mode", c.fault);
            w.rdoTrans[0]->click();
            w.btnSet->click();
        });
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{SuccessText()});
        EXPECT_EQ(h.sim->ArabicMode(), 0);
        const std::vector<LogEntry> commands = h.Commands();
        // The write, then its read-backs: those before the store answered the mode held, or
        // nothing (a loaded machine may make the first one come after the store already).
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(commands[0].raw, ProtocolTextCommand("setval \"arabic_mode\" \"0\""));
        for (size_t i = 1; i < commands.size(); ++i) {
            EXPECT_EQ(commands[i].raw, ProtocolTextCommand("getval \"arabic_mode\""));
            if (i + 1 < commands.size()) {
                EXPECT_EQ(commands[i].reply, c.heldAnswer) << i;
            }
        }
        // The last read-back came after the store and answered the new mode.
        EXPECT_GE(commands.back().timeMs - commands[0].timeMs, c.lateMs);
        EXPECT_EQ(commands.back().reply, std::vector<uint8_t>{0});
    }
}

TEST_F(SetArabicTest, SetWritesTheChosenIndexAsTextAndShowsTheRestartText) {
    h.Start("QV-G651");
    for (int index : {1, 3, 0}) {
        SCOPED_TRACE(index);
        h.sim->ClearLog();
        h.t.boxes->boxes.clear();
        Open([&](T_frmSetArabic& w) {
            w.rdoTrans[index]->click();
            w.btnSet->click();
            EXPECT_TRUE(w.btnSet->isEnabled());
        });
        WaitForKind(CmdKind::SetVal);
        const auto writes = OfKind(CmdKind::SetVal);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].name, "arabic_mode");
        EXPECT_EQ(std::string(writes[0].value.begin(), writes[0].value.end()), std::to_string(index));
        EXPECT_EQ(h.sim->ArabicMode(), index);
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].text, SuccessText());
        EXPECT_EQ(h.t.boxes->boxes[0].title, ctx.Lang_MSG_Title_Warn);
        EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Information);
    }
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST_F(SetArabicTest, PortThatDoesNotOpenShowsTheOpenErrorAndSendsNothing) {
    h.Start("QV-G651");
    h.sim->SetArabicMode(2);
    h.sim->SetRefuseConnections(true);
    Open([&](T_frmSetArabic& w) {
        EXPECT_EQ(w.ItemIndex(), -1);  // nothing the printer said
        w.rdoTrans[2]->click();
        w.btnSet->click();
    });
    const auto texts = h.BoxTexts();
    ASSERT_EQ(texts.size(), 2u);  // the read's and the write's open
    for (const std::string& text : texts) EXPECT_EQ(text.rfind(ctx.Lang_Err_OpenPort + ":", 0), 0u) << text;
    EXPECT_EQ(h.sim->ArabicMode(), 2);
    h.sim->SetRefuseConnections(false);
    EXPECT_TRUE(OfKind(CmdKind::SetVal).empty());
}

// A write that fails is reported with its code, and the success text stays away.
TEST(SetArabicWriteTest, FailedWriteShowsTheWriteErrorWithItsCode) {
    SimWindowHarness h;
    Context& ctx = h.ctx;
    auto esc = std::make_shared<FakePrinterLibrary>();
    ctx.EscLib = esc;
    ApplyPrinterSelection(ctx, {"QV-G651", "NET", "NET,127.0.0.1,9100", ""});
    esc->QueueRead({1});          // the read on showing: the second choice
    esc->writeAnswers = {0, 105};  // getval goes out, setval fails
    h.factory->onShow = [&](QWidget* w) {
        auto* win = qobject_cast<T_frmSetArabic*>(w);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->ItemIndex(), 1);
        win->btnSet->click();
    };
    ctx.Windows->Open(ctx, "T_frmSetArabic");
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, TextWithCode(ctx.Lang_Err_WriteData, 105));
    EXPECT_EQ(h.t.boxes->boxes[0].title, ctx.Lang_MSG_Title_Error);
    EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Error);
}

}  // namespace
