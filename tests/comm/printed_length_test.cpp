// The printed-length query against the printer simulator: the counter command and its answer,
// the mileage model, the open flag, and every failure's error text; the mileage count turned
// into metres.
#include <gtest/gtest.h>

#include <array>

#include "comm/lib_modules.h"
#include "comm/printed_length.h"
#include "support/sim_printer_harness.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::Fault;

struct Result {
    bool ok = false;
    std::string value, error;
};

Result Read(Context& ctx, bool openPort) {
    Result r;
    r.ok = ReadPrintedLength(ctx, openPort, r.value, r.error);
    return r;
}

TEST(PrintedLengthCount, MetresInShortestAndTwoDecimalForms) {
    Context ctx;
    struct Case {
        long long count;
        const char *shortest, *two;
    } cases[] = {
        {1000, "25.4", "25.40"}, {0, "0", "0.00"},   {1, "0.03", "0.03"},  // 0.0254 m
        {25, "0.64", "0.64"},    {100, "2.54", "2.54"}, {-1000, "-25.4", "-25.40"},
        {3937008, "100000", "100000.00"},  // 99999.9832 m
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MileageMetresText(ctx, c.count, false), c.shortest) << c.count;
        EXPECT_EQ(MileageMetresText(ctx, c.count, true), c.two) << c.count;
    }
    ctx.DecimalSeparator = ",";
    EXPECT_EQ(MileageMetresText(ctx, 1000, false), "25,4");
    EXPECT_EQ(MileageMetresText(ctx, 1000, true), "25,40");
}

TEST(PrintedLengthCount, OnlyWholeNumbersAreCounts) {
    struct Case {
        const char* text;
        bool ok;
        long long count;
    } cases[] = {
        {"1000", true, 1000},  {" 1000\r\n", true, 1000}, {"-5", true, -5},  {"+7", true, 7},
        {"", false, 0},        {"  ", false, 0},          {"12a", false, 0}, {"1.5", false, 0},
        {"0x10", false, 0},    {"-", false, 0},           {"1 000", false, 0},
        {"99999999999999999999", false, 0},  // beyond 64 bits
    };
    for (const Case& c : cases) {
        long long n = -99;
        EXPECT_EQ(ParseMileageCount(c.text, n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.count) << c.text;
        }
    }
}

class PrintedLengthSim : public ::testing::Test, public SimPrinterHarness {};

TEST_F(PrintedLengthSim, CounterAnswerGivesWholeUnitsOf8000) {
    Start("QV-R846PRO");
    struct Case {
        uint32_t counter;
        const char* value;
    } cases[] = {{0x00001F40, "1"}, {0x00001F3F, "0"}, {0xFFFFFFFF, "536870"}, {0, "0"}};
    for (const Case& c : cases) {
        sim->SetPrintedLength(c.counter);
        const Result r = Read(ctx, true);
        EXPECT_TRUE(r.ok) << c.counter;
        EXPECT_EQ(r.value, c.value) << c.counter;
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(ctx.LastResult, 0);
    }
    // The command as the printer gets it, on its own connection each time (opened and closed).
    const auto asked = Logged(CmdKind::GsG);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].raw, (printer_sim::Bytes{0x1D, 0x67, 0x32, 0x00, 0x14, 0x00}));
    EXPECT_TRUE(sim->WaitForLog(
        [](const std::vector<printer_sim::LogEntry>& log) {
            int ended = 0;
            for (const auto& e : log) ended += e.kind == CmdKind::Disconnect;
            return ended == 4;
        },
        3000));
    EXPECT_EQ(sim->ConnectionCount(), 4);
}

TEST_F(PrintedLengthSim, CounterBytesAreReadLowestFirst) {
    Start("QV-K861U");
    EXPECT_EQ(PrintedLengthFromCounter(std::span<const uint8_t, 4>(std::array<uint8_t, 4>{0x40, 0x1F, 0, 0})), 1u);
    EXPECT_EQ(PrintedLengthFromCounter(std::span<const uint8_t, 4>(std::array<uint8_t, 4>{0, 0, 0, 0x01})), 2097u);
    sim->SetPrintedLength(0x01000000);  // 16777216 / 8000
    EXPECT_EQ(Read(ctx, true).value, "2097");
}

TEST_F(PrintedLengthSim, WithTheOpenFlagClearThePortIsLeftAsItIs) {
    Start("QV-R846PRO");
    sim->SetPrintedLength(16000);
    // Not open: the counter command cannot be written, and the routine does not open it.
    const Result closed = Read(ctx, false);
    EXPECT_FALSE(closed.ok);
    EXPECT_EQ(closed.value, "0");
    EXPECT_NE(ctx.LastResult, 0);
    EXPECT_EQ(closed.error, "Error Code:" + std::to_string(ctx.LastResult));
    EXPECT_EQ(sim->ConnectionCount(), 0);

    // Held open by the caller: used and left open.
    ASSERT_EQ(PrtPortOpen(ctx, ctx.CurPortString), 0);
    for (int i = 0; i < 2; ++i) {
        const Result r = Read(ctx, false);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.value, "2");
    }
    EXPECT_EQ(sim->ConnectionCount(), 1);
    EXPECT_EQ(sim->OpenConnectionCount(), 1);
    PrtPortClose(ctx);
}

TEST_F(PrintedLengthSim, FailuresGiveTheirErrorTexts) {
    Start("QV-R846PRO");
    // The port does not open: the open-port text and the code; closed again all the same.
    sim->SetRefuseConnections(true);
    Result r = Read(ctx, true);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(ctx.LastResult, 0);
    EXPECT_EQ(r.error, ctx.Lang_Err_OpenPort + ":" + std::to_string(ctx.LastResult));
    EXPECT_EQ(r.value, "0");
    sim->SetRefuseConnections(false);

    // No answer to the counter command: the read's code.
    sim->SetFault("gs_g", Fault::NoReply());
    r = Read(ctx, true);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(ctx.LastResult, 0);
    EXPECT_EQ(r.error, "Error Code:" + std::to_string(ctx.LastResult));

    // An answer short of the four counter bytes is no figure.
    sim->SetPrintedLength(0xFFFFFFFF);
    sim->SetFault("gs_g", Fault::Short(2));
    r = Read(ctx, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, "0");
    EXPECT_EQ(r.error, ctx.Lang_Err_ReadData);
    EXPECT_TRUE(t.boxes->boxes.empty());  // the routine itself shows nothing
}

TEST_F(PrintedLengthSim, MileageModelAsksTheNamedValue) {
    Start("QV-K715E-F6");
    sim->SetValue("mileage", "1000");
    sim->SetPrintedLength(8000);
    Result r = Read(ctx, true);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, "25.40");
    EXPECT_TRUE(Logged(CmdKind::GsG).empty());
    const auto asked = Logged(CmdKind::GetVal);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "mileage");

    ctx.DecimalSeparator = ",";
    sim->SetValue("mileage", "0");
    r = Read(ctx, true);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, "0,00");
}

TEST_F(PrintedLengthSim, MileageFailuresNameTheirCause) {
    Start("QV-K715E-F6");
    // An answer that is not a count: no figure, and the text names the answer.
    sim->SetValue("mileage", "12.5km");
    Result r = Read(ctx, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, "0");
    EXPECT_EQ(r.error, "The printer's answer is not a number: 12.5km");

    // No answer: the read's own code, not the open's 0 left in LastResult.
    sim->SetFault("getval:mileage", Fault::NoReply());
    r = Read(ctx, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ctx.LastResult, 0);
    EXPECT_NE(ctx.TsplLastResult, 0);
    EXPECT_EQ(r.error, "Error Code:" + std::to_string(ctx.TsplLastResult));
}

// A mileage answer with no character in it (its end byte alone) is no answer: the text says the
// printer did not answer, not that an empty answer is no number.
TEST_F(PrintedLengthSim, AnEmptyMileageAnswerSaysThePrinterDidNotAnswer) {
    Start("QV-K715E-F6");
    sim->SetValue("mileage", "");
    const Result r = Read(ctx, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, "0");
    EXPECT_FALSE(LangText(ctx, "Lang_PrinterNoAnswer").empty());
    EXPECT_EQ(r.error, LangText(ctx, "Lang_PrinterNoAnswer"));
}

}  // namespace
