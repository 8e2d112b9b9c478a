#include "comm/lib_modules.h"

#include <gtest/gtest.h>

#include "core/context.h"
#include "support/fake_printer_library.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

class LibModules : public ::testing::Test {
protected:
    TestContext tc;
    Context& ctx = tc.ctx;
    FakeLibraries libs{ctx};
    std::shared_ptr<FakePrinterLibrary>& esc = libs.esc, &cpcl = libs.cpcl, &tspl = libs.tspl;
    void SetUp() override {
        ctx.Lang_Err_OpenPort = "OPEN";
        ctx.Lang_MSG_Title_Error = "ERROR";
    }
    FakePrinterLibrary& Of(int family) { return family == 0 ? *esc : family == 3 ? *cpcl : *tspl; }
};

TEST_F(LibModules, DispatcherRoutesByCommandFamily) {
    for (int family : {0, 3, 1, 4, 2, -1}) {
        ctx.CmdFamily = family;
        esc->calls.clear();
        cpcl->calls.clear();
        tspl->calls.clear();
        ctx.CurPortString = "USB";
        ASSERT_EQ(PrtPrinterCreator(ctx, "M"), 0);
        PrtHandle h = PrtGetHandle(ctx);
        EXPECT_NE(h, 0u);
        EXPECT_EQ(h, family == 0 ? ctx.EscHandle : family == 3 ? ctx.CpclHandle : ctx.TsplHandle);
        EXPECT_EQ(PrtPortOpen(ctx, "USB"), 0);
        EXPECT_EQ(PrtWriteData(ctx, std::vector<uint8_t>{1}), 0);
        uint8_t b[4];
        int count = 0;
        PrtReadData(ctx, b, 4, count);
        PrtReadDataEOF(ctx, b, 0, 4, 0, 0, count);
        PrtReadDataRetry(ctx, b, 4, count, 10, 1);
        PrtPortClose(ctx);
        PrtPrinterDestroy(ctx);
        FakePrinterLibrary& mine = Of(family);
        EXPECT_EQ(mine.Names(), (std::vector<std::string>{"PrinterCreator", "PortOpen", "WriteData", "ReadData",
                                                           "ReadDataEOF", "ReadData", "PortClose", "PrinterDestroy"}))
            << family;
        for (const auto& c : mine.calls) {
            if (c.fn != "PrinterCreator") {
                EXPECT_EQ(c.handle, h) << c.fn;
            }
        }
        int others = esc->Count("PortOpen") + cpcl->Count("PortOpen") + tspl->Count("PortOpen");
        EXPECT_EQ(others, 1) << family;
    }
}

TEST_F(LibModules, CreatorClearsTheHandleFirst) {
    ctx.EscHandle = 99;
    esc->creatorAnswer = 3;
    EXPECT_EQ(EscPrinterCreator(ctx, "KG743"), 3);
    EXPECT_EQ(ctx.EscHandle, 0u);
    EXPECT_EQ(EscPortOpen(ctx, "USB"), -6);
    EXPECT_EQ(esc->Count("PortOpen"), 0);
}

// The 0 / 5 / -6 / other answers of the two dispatcher openers.
TEST_F(LibModules, OpenersAnswerTable) {
    struct Row {
        int answer;          // what the library says (-6: no printer object)
        bool currentPortOk;  // PrtOpenCurrentPort
        bool sessionOk;      // PrtSessionOpen
    };
    const Row rows[] = {{0, true, true}, {5, true, false}, {-6, false, false}, {103, false, false}};
    for (int family : {0, 3, 1}) {
        for (const Row& r : rows) {
            SCOPED_TRACE("family " + std::to_string(family) + " answer " + std::to_string(r.answer));
            ctx.CmdFamily = family;
            ctx.CurPortString = "NET,127.0.0.1,9100";
            ctx.EscHandle = ctx.CpclHandle = ctx.TsplHandle = 0;
            ctx.PortOpenedOnce = false;
            tc.boxes->boxes.clear();
            if (r.answer != -6) {
                ASSERT_EQ(PrtPrinterCreator(ctx, "M"), 0);
            }
            // TSPL answers 5 by closing and opening once more; let the second answer be 5 too.
            Of(family).openAnswers = {r.answer == -6 ? 0 : r.answer, r.answer == -6 ? 0 : r.answer};

            EXPECT_EQ(PrtOpenCurrentPort(ctx), r.currentPortOk);
            EXPECT_EQ(ctx.LastResult, r.answer);
            if (r.currentPortOk) {
                EXPECT_TRUE(tc.boxes->boxes.empty());
            } else {
                ASSERT_EQ(tc.boxes->boxes.size(), 1u);
                EXPECT_EQ(tc.boxes->boxes[0].title, "ERROR");
                EXPECT_EQ(tc.boxes->boxes[0].text, "OPEN:" + std::to_string(r.answer));
                EXPECT_EQ(tc.boxes->boxes[0].icon, MsgIcon::Error);
            }

            tc.boxes->boxes.clear();
            Of(family).openAnswers = {r.answer == -6 ? 0 : r.answer, r.answer == -6 ? 0 : r.answer};
            EXPECT_EQ(PrtSessionOpen(ctx), r.sessionOk);
            EXPECT_EQ(ctx.LastResult, r.answer);
            EXPECT_EQ(tc.boxes->boxes.size(), r.sessionOk ? 0u : 1u);
            // Only a good open starts the bracket; a failed one leaves nothing to end, and the next
            // session open tries the port again.
            EXPECT_EQ(ctx.PortOpenedOnce, r.sessionOk);
            if (!r.sessionOk) {
                Of(family).calls.clear();
                continue;
            }
            // Inside the bracket nested opens are true without a call.
            int opens = Of(family).Count("PortOpen");
            EXPECT_TRUE(PrtSessionOpen(ctx));
            EXPECT_EQ(Of(family).Count("PortOpen"), opens);
            int closes = Of(family).Count("PortClose");
            PrtSessionClose(ctx);
            EXPECT_FALSE(ctx.PortOpenedOnce);
            EXPECT_EQ(Of(family).Count("PortClose"), closes + 1);
            PrtSessionClose(ctx);  // outside a bracket: nothing
            EXPECT_EQ(Of(family).Count("PortClose"), closes + 1);
            Of(family).calls.clear();
        }
    }
}

TEST_F(LibModules, TsplOpensASerialPortOnce) {
    struct Case {
        const char* port;
        bool serial;
    };
    const Case cases[] = {{"COM1,9600,n,8,1,n", true},
                          {"/dev/ttyUSB0,115200,n,8,1,n", true},
                          {"USB", false},
                          {"NET,192.168.0.33,9100", false},
                          {"LPT1", false}};
    ctx.CmdFamily = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        ctx.CurPortString = c.port;
        ctx.TsplComOpen = false;
        tspl->calls.clear();
        ASSERT_EQ(TsplPrinterCreator(ctx, "M"), 0);
        EXPECT_EQ(TsplPortOpen(ctx, c.port), 0);
        EXPECT_EQ(TsplPortOpen(ctx, c.port), 0);
        EXPECT_EQ(tspl->Count("PortOpen"), c.serial ? 1 : 2);
        EXPECT_EQ(ctx.TsplComOpen, c.serial);
        TsplPortClose(ctx);
        EXPECT_FALSE(ctx.TsplComOpen);
        EXPECT_EQ(PrtPortOpen(ctx, c.port), 0);  // the dispatcher goes through the same rule
        EXPECT_EQ(tspl->Count("PortOpen"), c.serial ? 2 : 3);
        TsplPortClose(ctx);
    }
    // A failed serial open is not remembered.
    ctx.CurPortString = "COM2,9600,n,8,1,n";
    tspl->calls.clear();
    tspl->openAnswers = {103};
    EXPECT_EQ(TsplPortOpen(ctx, ctx.CurPortString), 103);
    EXPECT_FALSE(ctx.TsplComOpen);
    EXPECT_EQ(TsplPortOpen(ctx, ctx.CurPortString), 0);
    EXPECT_EQ(tspl->Count("PortOpen"), 2);
    // A new printer object has no port open: the serial port is opened on it, not taken as open.
    tspl->calls.clear();
    ASSERT_TRUE(ctx.TsplComOpen);
    ASSERT_EQ(TsplPrinterCreator(ctx, "M2"), 0);
    EXPECT_EQ(TsplPortOpen(ctx, ctx.CurPortString), 0);
    EXPECT_EQ(tspl->Count("PortOpen"), 1);
    EXPECT_EQ(tspl->CallsOf("PortOpen")[0].handle, ctx.TsplHandle);
    // "COM" is matched case-sensitively.
    EXPECT_FALSE(IsSerialPortString("com1-like"));
    EXPECT_TRUE(IsSerialPortString("xCOMx"));
    // Without a printer object: -6, and the serial flag stays clear.
    ctx.TsplHandle = 0;
    ctx.TsplComOpen = false;
    EXPECT_EQ(TsplPortOpen(ctx, "COM1"), -6);
    EXPECT_FALSE(ctx.TsplComOpen);
}

TEST_F(LibModules, TsplAnswerFiveClosesAndOpensOnce) {
    ctx.CurPortString = "USB";
    ASSERT_EQ(TsplPrinterCreator(ctx, "M"), 0);
    tspl->calls.clear();
    tspl->openAnswers = {5, 5};
    EXPECT_EQ(TsplPortOpen(ctx, "USB"), 5);
    EXPECT_EQ(tspl->Names(), (std::vector<std::string>{"PortOpen", "PortClose", "PortOpen"}));
}

// Reads of 200 and then 56 bytes for a 256-byte request: every module stops as soon as the bytes
// add up to the wanted size.
TEST_F(LibModules, RetryStopRules) {
    struct Case {
        const char* name;
        int family;  // CmdFamily for the dispatcher
        int (*fn)(Context&, uint8_t*, int, int&, int, int);
        FakePrinterLibrary* lib;
        int readsMade;
    };
    const Case cases[] = {{"Esc", 0, EscReadDataRetry, esc.get(), 2},
                          {"Tspl", 1, TsplReadDataRetry, tspl.get(), 2},
                          {"Cpcl", 3, CpclReadDataRetry, cpcl.get(), 2},
                          {"Prt", 0, PrtReadDataRetry, esc.get(), 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.CmdFamily = c.family;
        c.lib->calls.clear();
        c.lib->reads.clear();
        std::vector<uint8_t> reply(256);
        for (int i = 0; i < 256; ++i) reply[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        c.lib->QueueRead(std::vector<uint8_t>(reply.begin(), reply.begin() + 200));
        c.lib->QueueRead(std::vector<uint8_t>(reply.begin() + 200, reply.end()));
        std::vector<uint8_t> buf(256, 0xEE);
        int count = -1;
        int r = c.fn(ctx, buf.data(), 256, count, 100, 5);
        EXPECT_EQ(count, 256);
        EXPECT_EQ(buf, reply);
        auto reads = c.lib->CallsOf("ReadData");
        ASSERT_EQ(static_cast<int>(reads.size()), c.readsMade);
        EXPECT_EQ(reads[0].size, 256);
        EXPECT_EQ(reads[1].size, 56);  // only the bytes still missing
        EXPECT_EQ(r, 0);  // the last read's result
    }
}

TEST_F(LibModules, RetryNeverTakesMoreThanTheSizeAndReportsNothing) {
    ctx.CmdFamily = 0;
    esc->QueueRead(std::vector<uint8_t>(3, 1));
    esc->QueueRead(std::vector<uint8_t>(10, 2));
    std::vector<uint8_t> buf(8, 0);
    int count = 0;
    EXPECT_EQ(EscReadDataRetry(ctx, buf.data(), 8, count, 100, 3), 0);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(buf, (std::vector<uint8_t>{1, 1, 1, 2, 2, 2, 2, 2}));
    // The rest stays for the next read.
    ASSERT_EQ(esc->reads.size(), 1u);
    EXPECT_EQ(esc->reads.front().bytes.size(), 5u);

    esc->reads.clear();
    esc->calls.clear();
    EXPECT_EQ(EscReadDataRetry(ctx, buf.data(), 8, count, 100, 3), prtcode::ReadTimeout);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(esc->Count("ReadData"), 3);
    EXPECT_EQ(esc->Count("WaitInput"), 2);  // the pause between tries, none after the last
}

TEST_F(LibModules, GetValRetry) {
    ctx.CmdFamily = 4;  // through the TSPL module
    ctx.CurPortString = "USB";
    ASSERT_EQ(PrtPrinterCreator(ctx, "M"), 0);
    tspl->QueueRead({'1', '2', 0, 'x'});  // the whole reply is read: a zero byte ends nothing
    int count = 0;
    std::string text;
    PrtGetValRetry(ctx, "\"printer_name\"", count, text);
    EXPECT_EQ(text, "12x");
    EXPECT_EQ(count, 4);
    EXPECT_EQ(ctx.TsplLastResult, 0);
    std::string cmd = "\x1B\x1C& V1 getval \"printer_name\"\r\n";
    EXPECT_EQ(tspl->Written(), std::vector<uint8_t>(cmd.begin(), cmd.end()));
    auto eof = tspl->CallsOf("ReadDataEOF");
    ASSERT_EQ(eof.size(), 1u);
    EXPECT_EQ(eof[0].size, 128);
    EXPECT_EQ(eof[0].endByte, 0);

    // A failed read gives an empty text even when bytes came.
    tspl->reads.clear();
    tspl->QueueRead({'a', 'b'}, 107);
    PrtGetValRetry(ctx, "\"x\"", count, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ctx.TsplLastResult, 107);

    // A failed write reopens the port and writes once more; LastResult gets the open's code.
    tspl->calls.clear();
    tspl->reads.clear();
    tspl->writeAnswers = {105, 0};
    tspl->QueueRead({'o', 'k', 0});
    ctx.LastResult = 77;
    PrtGetValRetry(ctx, "\"x\"", count, text);
    EXPECT_EQ(text, "ok");
    EXPECT_EQ(tspl->Names(), (std::vector<std::string>{"WriteData", "PortOpen", "WriteData", "WaitInput", "ReadDataEOF"}));
    EXPECT_EQ(ctx.LastResult, 0);
}

}  // namespace
