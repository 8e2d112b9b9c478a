// The printer status window against the printer simulator: the command each model family is
// asked, the states listed for its answer, wrong-length answers, refreshing, and the port.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTextEdit>
#include <memory>

#include "support/sim_printer_harness.h"
#include "ui/main/form15_status.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;
using Lines = std::vector<std::string>;

// StartModel-style setup is left to the test: each one calls Start(model) first, since Open and
// Refresh both need the simulator. The window is a member here and the simulator belongs to a
// base, so the window is destroyed first.
class StatusWindow : public ::testing::Test, public SimPrinterHarness {
protected:
    std::unique_ptr<TForm15> win;

    std::string T(const char* key) { return LangText(ctx, key); }
    // Showing the window reads the states once (creating it reads nothing).
    const Lines& Open() {
        const int connections = sim->ConnectionCount();
        win = std::make_unique<TForm15>(ctx);
        EXPECT_EQ(sim->ConnectionCount(), connections);
        win->show();
        return win->StatusLines();
    }
    // Goes through the button, so it needs an earlier Open. Qt ignores click() on a disabled
    // button, in which case the lines of the previous read would come back.
    const Lines& Refresh() {
        win->btnRefresh->click();
        return win->StatusLines();
    }
    // A 20-byte answer, zero except for the two bytes at indexes 17 and 18, counted from 0.
    static Bytes PrinterStatus(uint8_t byte17, uint8_t byte18) {
        Bytes b(20, 0);
        b[17] = byte17;
        b[18] = byte18;
        return b;
    }
};

TEST_F(StatusWindow, PrinterStatusBitsAreListedInTableOrder) {
    Start("QV-R846PRO");
    // The answer has to be set before Open, because showing reads at once. 0x09 is bits 0 and 3 of
    // byte 18, giving states 0 and 3; 0x20 is bit 5 of byte 17, giving state 13. Byte 18's states
    // come first.
    sim->SetPrinterStatus(PrinterStatus(0x20, 0x09));
    EXPECT_EQ(Open(), (Lines{T("Lang_PrinterState_0"), T("Lang_PrinterState_3"), T("Lang_PrinterState_13")}));
    const auto asked = Logged(CmdKind::GetVal);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "printer_status");

    // 0x99 is bits 0, 3, 4 and 7, which are the four states listed. The last row holds the
    // complements, 0xDF of 0x20 and 0x66 of 0x99, so every bit without a state is set and the
    // result is still normal.
    struct Case {
        uint8_t byte17, byte18;
        Lines lines;
    } cases[] = {
        {0x00, 0x00, {T("Lang_State_Normal")}},
        {0x00, 0x99, {T("Lang_PrinterState_0"), T("Lang_PrinterState_3"), T("Lang_PrinterState_4"), T("Lang_PrinterState_7")}},
        // Bits the window does not know are not states it lists.
        {0xDF, 0x66, {T("Lang_State_Normal")}},
    };
    for (const Case& c : cases) {
        sim->SetPrinterStatus(PrinterStatus(c.byte17, c.byte18));
        EXPECT_EQ(Refresh(), c.lines) << int(c.byte17) << "/" << int(c.byte18);
    }
    // The other bytes of the answer are not read.
    Bytes other(20, 0xFF);
    other[17] = 0;
    other[18] = 0;
    sim->SetPrinterStatus(other);
    EXPECT_EQ(Refresh(), Lines{T("Lang_State_Normal")});
}

TEST_F(StatusWindow, ShortPrinterStatusShowsOnlyTheReadError) {
    Start("QV-R846PRO");
    // These bytes would list three states if the window decoded an incomplete answer, so the
    // single error line shows that nothing was decoded.
    sim->SetPrinterStatus(PrinterStatus(0x20, 0x09));
    sim->SetFault("getval:printer_status", Fault::Short(1));
    EXPECT_EQ(Open(), Lines{ctx.Lang_Err_ReadData});
    // Without this, a missing language text would let the comparison above pass on a blank line.
    EXPECT_FALSE(ctx.Lang_Err_ReadData.empty());
}

TEST_F(StatusWindow, GsAStatusBytesOfTheK861U) {
    Start("QV-K861U");
    // A state can come from more than one byte: 0x08 in byte 0 and 0x04 in byte 1 both give
    // bit0_1. In byte 2, 0x04 or 0x08 alone gives nothing and 0x0C gives a state. Byte 3 adds
    // none, even at 0xFF.
    struct Case {
        Bytes answer;
        Lines lines;
    } cases[] = {
        {{0x08, 0x04, 0x00, 0x00}, {T("Lang_PrinterState_bit0_1")}},  // the same state twice: once
        {{0x00, 0x00, 0x04, 0x00}, {T("Lang_State_Normal")}},          // byte 2 needs both bits
        {{0x00, 0x00, 0x08, 0x00}, {T("Lang_State_Normal")}},
        {{0x20, 0x40, 0x0C, 0xFF},
         {T("Lang_PrinterState_bit2_1"), T("Lang_PrinterState_0"), T("Lang_PrinterState_bit1_1")}},
        {{0x00, 0x04, 0x00, 0x00}, {T("Lang_PrinterState_bit0_1")}},
        {{0x00, 0x00, 0x00, 0x00}, {T("Lang_State_Normal")}},
    };
    // The first case is read twice, by showing and then by refreshing, so both ways in must give
    // the same lines.
    sim->SetGsAStatus(cases[0].answer);
    EXPECT_EQ(Open(), cases[0].lines);
    for (const Case& c : cases) {
        sim->SetGsAStatus(c.answer);
        EXPECT_EQ(Refresh(), c.lines) << int(c.answer[0]) << " " << int(c.answer[1]) << " " << int(c.answer[2]);
    }
    const auto asked = Logged(CmdKind::GsA);
    ASSERT_FALSE(asked.empty());
    // GS is 0x1D and 'a' is 0x61; the last byte is the command's parameter, 1.
    EXPECT_EQ(asked[0].raw, (Bytes{0x1D, 0x61, 0x01}));

    sim->SetFault("gs_a", Fault::Short(1));
    EXPECT_EQ(Refresh(), Lines{ctx.Lang_Err_ReadData});
}

TEST_F(StatusWindow, EscHStatusByteOfTheK715U) {
    Start("QV-K715U");
    // The low four bits each give one state, listed from bit 0 upwards. 0xF0 sets only the high
    // four, which list nothing, so the result is normal.
    struct Case {
        uint8_t answer;
        Lines lines;
    } cases[] = {
        {0x0F,
         {T("Lang_PrinterState_bit0_1"), T("Lang_PrinterState_bit1_1"), T("Lang_PrinterState_bit2_1"),
          T("Lang_PrinterState_bit3_1")}},
        {0x02, {T("Lang_PrinterState_bit1_1")}},
        {0xF0, {T("Lang_State_Normal")}},
    };
    sim->SetEscHStatus(cases[0].answer);
    EXPECT_EQ(Open(), cases[0].lines);
    for (const Case& c : cases) {
        sim->SetEscHStatus(c.answer);
        EXPECT_EQ(Refresh(), c.lines) << int(c.answer);
    }
    const auto asked = Logged(CmdKind::EscH);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].raw, (Bytes{0x1B, 0x68}));

    // The lines of the last good read must be replaced, not kept, when no answer comes.
    sim->SetFault("esc_h", Fault::NoReply());
    EXPECT_EQ(Refresh(), Lines{ctx.Lang_Err_ReadData});
}

// A printer that keeps its connection and answers nothing (frozen): the window says it did not
// answer, once for each model family's question, and asks it once.
TEST_F(StatusWindow, AFrozenPrinterIsSaidNotToAnswer) {
    for (const char* model : {"QV-R846PRO", "QV-K861U", "QV-K715U"}) {
        SCOPED_TRACE(model);
        // The old window goes before its simulator is stopped and replaced. On the first pass
        // there is no window yet, and reset() on an empty pointer does nothing.
        win.reset();
        if (sim) sim->Stop();
        Start(model);
        sim->Freeze(printer_sim::FreezePoint::AtOnce());
        EXPECT_EQ(Open(), Lines{ctx.Lang_Err_ReadData});
        // Surrounding whitespace, such as a final line break, is trimmed so that only the words
        // are compared.
        EXPECT_EQ(win->RichEdit1->toPlainText().trimmed().toStdString(), ctx.Lang_Err_ReadData);
        EXPECT_TRUE(win->btnRefresh->isEnabled());
        sim->Thaw();
    }
}

TEST_F(StatusWindow, ModelInNoListIsNotAskedAndListsNothing) {
    Start("QV-K583");
    EXPECT_TRUE(Open().empty());
    EXPECT_TRUE(win->RichEdit1->toPlainText().isEmpty());
    // An empty list is not the normal state: that line needs an answer. Connecting is allowed
    // here, but any command in the log fails the test.
    for (const auto& e : sim->Log()) EXPECT_TRUE(e.kind == CmdKind::Connect || e.kind == CmdKind::Disconnect);
}

TEST_F(StatusWindow, EachRefreshOpensAndClosesThePort) {
    Start("QV-K861U");
    Open();
    Refresh();
    EXPECT_FALSE(ctx.PortOpenedOnce);
    // The simulator may log a disconnect after the click has returned, so the log is waited for.
    // Showing and refreshing make one connection each, hence two.
    EXPECT_TRUE(sim->WaitForLog(
        [](const std::vector<printer_sim::LogEntry>& log) {
            int ended = 0;
            for (const auto& e : log) ended += e.kind == CmdKind::Disconnect;
            return ended == 2;
        },
        3000));
    EXPECT_EQ(sim->ConnectionCount(), 2);
    EXPECT_TRUE(win->btnRefresh->isEnabled());
    EXPECT_TRUE(t.boxes->boxes.empty());
}

TEST_F(StatusWindow, PortThatDoesNotOpenIsReportedWithoutCode) {
    Start("QV-K861U");
    sim->SetRefuseConnections(true);
    EXPECT_TRUE(Open().empty());
    // A port that does not open gives a box and an empty list, while a failed read gives an error
    // line in the list. The assertion also guards the indexing below.
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(t.boxes->boxes[0].title, ctx.Lang_MSG_Title_Error);
    EXPECT_EQ(t.boxes->boxes[0].text, ctx.Lang_Err_OpenPort);
    EXPECT_FALSE(ctx.PortOpenedOnce);

    // Once the printer is back, a refresh reads it.
    sim->SetRefuseConnections(false);
    // The same window recovers without being reopened. No status was set, so this relies on the
    // simulator's default answer having no listed state.
    EXPECT_EQ(Refresh(), Lines{T("Lang_State_Normal")});
}

TEST_F(StatusWindow, CaptionsAndClosing) {
    Start("QV-K583");
    Open();
    EXPECT_EQ(win->windowTitle().toStdString(), T("Lang_PrinterState"));
    EXPECT_EQ(win->btnRefresh->text().toStdString(), T("FormTempletManage_btnRefresh"));
    EXPECT_EQ(win->btnClose->text().toStdString(), T("Lang_Word_Close"));
    for (const char* key : {"Lang_PrinterState", "Lang_State", "FormTempletManage_btnRefresh", "Lang_Word_Close"})
        EXPECT_FALSE(T(key).empty()) << key;
    // Set by hand, because this model's window leaves nothing open; closing must clear the flag
    // whoever set it.
    ctx.PortOpenedOnce = true;
    win->show();
    win->btnClose->click();
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(ctx.PortOpenedOnce);
}

}  // namespace
