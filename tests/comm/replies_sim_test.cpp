// Replies read whole and on time, against the printer simulator: zero-padded and zero-holding
// replies, replies in pieces, silent printers, surplus bytes, short parameter blocks, and the
// printer objects of the library registry. The expected bytes are written out from the protocol.
#include <gtest/gtest.h>

#include <chrono>

#include "comm/cmd_key.h"
#include "comm/dev_new_prt.h"
#include "comm/lib_modules.h"
#include "comm/param_block.h"
#include "comm/printer_cmd.h"
#include "core/zorvvar.h"
#include "support/sim_printer_harness.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::Fault;
using SteadyClock = std::chrono::steady_clock;

long long MsSince(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

// The printer connection on the simulator, its port opened once for a whole sequence.
class RepliesSim : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.MakePrinterConnection = MakeDevNewPrt;  // the context's own connection, as the program has it
        CreateZorvVar(ctx);
        dev = DevPrtOf(ctx);
        ASSERT_TRUE(dev);
        h.Start("QV-K715");
        // A reply ends after this long without a byte; generous, so that a loaded machine does not
        // cut a reply that comes in pieces.
        ctx.Timing.ReadIdleGapMs = 100;
        dev->CreatePort(CmdFamilyEsc);
        dev->Port->SetHandle(EscGetHandle(ctx));
        dev->PortString = ctx.CurPortString;
    }
    void TearDown() override {
        if (dev) dev->ClosePort();
    }

    SimPrinterHarness h;
    Context& ctx = h.ctx;
    printer_sim::PrinterSim& sim() { return *h.sim; }
    TDevNewPrt* dev = nullptr;
};

// One open port, one exchange after the other: no exchange may see another's bytes. Each step
// runs with the printer answering at once and with its replies split in pieces.
TEST_F(RepliesSim, MixedExchangesOnOneOpenPortEachGetTheirOwnReply) {
    sim().SetKey(1, 116, Bytes{'P', 'r', 'i', 'n', 't', 'e', 'r', '-', 'A'});  // answered zero-padded to 32
    sim().SetKey(1, 105, Bytes{'1', '2', '3', '4'});
    sim().SetKey(1, 120, Bytes{7});
    sim().SetKey(1, 203, Bytes{0x2C, 0x01});
    sim().SetValue("printer_version", std::string("ab\0c", 4));  // a zero inside the value
    sim().SetEscHStatus(0x12);
    sim().SetAckPolicy(printer_sim::AckPolicy::Always);

    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "replies in pieces" : "replies at once");
        if (split) {
            for (const char* name : {"getkey", "getval", "setkey", "esc_h"})
                sim().SetFault(name, Fault::Split({1, 2}, 5));
        }
        ASSERT_TRUE(dev->OpenPort());
        int status = -1;
        std::string text;
        dev->GetKeyText(1, 116, 32, status, 50, text);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(text, "Printer-A");
        dev->GetKeyText(1, 105, 4, status, 50, text);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(text, "1234");
        uint8_t u8 = 0;
        EXPECT_EQ(dev->GetKeyU8(1, 120, u8, 50), 1);
        EXPECT_EQ(u8, 7);
        dev->GetVal("\"printer_version\"", text);
        EXPECT_EQ(text, "abc");  // the non-zero bytes of the whole reply
        EXPECT_TRUE(dev->SetKeyU8Ack(1, 312, 2));
        uint16_t u16 = 0;
        EXPECT_EQ(dev->GetKeyU16(1, 203, u16), 2);
        EXPECT_EQ(u16, 300);
        ASSERT_EQ(dev->Port->WriteData(Bytes{0x1B, 0x68}.data(), 2), 0);  // ESC h: one status byte
        int value = -1;
        EXPECT_TRUE(dev->ReadStatusByte(value));
        EXPECT_EQ(value, 0x12);
        EXPECT_EQ(dev->GetKeyU8(1, 120, u8, 50), 1);
        EXPECT_EQ(u8, 7);
        dev->ClosePort();
        sim().ClearFaults();
    }
}

// The same through the dispatcher: text reads take the whole reply.
TEST_F(RepliesSim, DispatcherTextReadsTakeTheWholeReply) {
    sim().SetValue("printer", std::string("o\0k", 3));
    sim().SetKey(1, 120, Bytes{7});
    sim().SetKey(1, 104, Bytes{'B', 'T', '-', '1'});
    ASSERT_TRUE(PrtOpenCurrentPort(ctx));
    std::string text;
    GetValEOF(ctx, "\"printer\"", 50, text);
    EXPECT_EQ(text, "ok");
    bool ok = false;
    CmdGetKeyText(ctx, KeyProtoText, ok, 1, text, 32, 104);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "BT-1");
    uint8_t u8 = 0;
    EXPECT_EQ(CmdGetKeyU8(ctx, 1, 120, u8), 1);
    EXPECT_EQ(u8, 7);
    PrtPortClose(ctx);
}

// A text key's read ends at the key's length; an answer longer than that is still read whole,
// so the next key gets its own answer, on the connection and through the dispatcher.
TEST_F(RepliesSim, ATextAnswerLongerThanItsKeyIsReadWhole) {
    sim().SetKey(1, 104, Bytes{'B', 'T', '-', '1'});  // answered zero-padded to the length
    sim().SetKey(1, 120, Bytes{7});
    Fault surplus;
    surplus.appendBytes = {'X', 'Y'};
    sim().SetFault("getkey:104", surplus);
    ASSERT_TRUE(dev->OpenPort());
    // The text is the bytes of the whole answer up to its first zero.
    const std::pair<int, const char*> cases[] = {{4, "BT-1XY"}, {8, "BT-1"}};
    for (const auto& [length, expected] : cases) {
        SCOPED_TRACE(length);
        int status = -1;
        std::string text;
        dev->GetKeyText(1, 104, length, status, 50, text);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(text, expected);
        uint8_t u8 = 0;
        EXPECT_EQ(dev->GetKeyU8(1, 120, u8, 50), 1);
        EXPECT_EQ(u8, 7);
    }
    dev->ClosePort();

    ASSERT_TRUE(PrtOpenCurrentPort(ctx));
    bool ok = false;
    std::string text;
    CmdGetKeyText(ctx, KeyProtoText, ok, 1, text, 4, 104);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "BT-1XY");  // the non-zero bytes of the whole answer
    uint8_t u8 = 0;
    EXPECT_EQ(CmdGetKeyU8(ctx, 1, 120, u8), 1);
    EXPECT_EQ(u8, 7);
    PrtPortClose(ctx);
}

// "Nothing came" is not a failure and not a value.
TEST_F(RepliesSim, ASilentPrinterGivesNothingNotAValue) {
    sim().SetKey(1, 120, Bytes{7});
    sim().SetFault("getkey", Fault::NoReply());
    ctx.Timing.ReadFirstByteMs = 30;
    ASSERT_TRUE(dev->OpenPort());
    uint8_t u8 = 9;
    EXPECT_EQ(dev->GetKeyU8(1, 120, u8, 10), 0);
    EXPECT_EQ(u8, 9);
    int status = -1;
    std::string text = "old";
    dev->GetKeyText(1, 116, 32, status, 10, text);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, "");
    dev->ClosePort();
    EXPECT_EQ(ReadKeyU8(ctx, 1, 120, u8), 0);
    EXPECT_EQ(u8, 9);
    EXPECT_EQ(CmdGetKeyU8Open(ctx, 1, 120, u8), 0);
    PrtPortClose(ctx);
}

// An acknowledgement is exactly its three bytes; a longer answer refuses the write and never
// reaches the next exchange.
TEST_F(RepliesSim, ALongerAcknowledgementRefusesTheWriteAndIsDrained) {
    sim().SetAckPolicy(printer_sim::AckPolicy::Always);
    sim().SetKey(1, 312, Bytes{1});
    Fault surplus;
    surplus.appendBytes = {0x93, 0x93, 0x93};
    surplus.times = 1;
    sim().SetFault("setkey:312", surplus);
    ASSERT_TRUE(dev->OpenPort());
    EXPECT_FALSE(dev->SetKeyU8Ack(1, 312, 4));
    auto e = sim().WaitForEntry([](const auto& x) { return x.kind == CmdKind::SetKey; }, 2000);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->reply, (Bytes{0x38, 0x01, 0x00, 0x93, 0x93, 0x93}));
    uint8_t u8 = 0;
    EXPECT_EQ(dev->GetKeyU8(1, 312, u8, 50), 1);
    EXPECT_EQ(u8, 4);
    EXPECT_TRUE(dev->SetKeyU8Ack(1, 312, 1));
}

// An unanswered acknowledgement or status read ends within its tries (five waits of 50 ms, at
// most 3000 ms), with the window's messages processed meanwhile.
TEST_F(RepliesSim, UnansweredCollectingReadsEndOnTimeAndKeepTheWindowAlive) {
    ctx.Timing = TimingProfile{};  // the system's own waits
    int pumped = 0;
    ctx.ProcessMessages = [&] { ++pumped; };
    ASSERT_TRUE(dev->OpenPort());
    int status = -1;
    auto start = SteadyClock::now();
    EXPECT_FALSE(dev->ReadKeyAck(312, 0, status));
    EXPECT_LT(MsSince(start), 3000);
    start = SteadyClock::now();
    int value = -1;
    EXPECT_FALSE(dev->ReadStatusByte(value));
    EXPECT_LT(MsSince(start), 3000);
    int ok = 0;
    start = SteadyClock::now();
    EXPECT_FALSE(ReadKeyAckStatus(ctx, KeyProtoDo, ok, true, 312, 0, status));
    EXPECT_EQ(ReadStatusByteEx(ctx, KeyProtoDo, ok, true, value), 0);
    EXPECT_LT(MsSince(start), 6000);
    EXPECT_GT(pumped, 10);
}

// A block is whole or it is a failed read: zeros never stand in for missing bytes.
TEST_F(RepliesSim, ShortParameterBlocksAreFailedReads) {
    Bytes block(256, 0);
    block[0] = 0x78;
    sim().SetParamBlock(block);
    struct Case {
        const char* name;
        Bytes reply;
        int blockLength;  // ParaBlockLength
    };
    Bytes b255(255, 0);
    b255[0] = 0x78;
    b255[254] = 0x78;  // 78, 253 x 00, 78: the sum of a block of zeros
    Bytes b258(258, 0xFF);
    b258[0] = 0x78;
    b258[257] = 0x88;
    const Case cases[] = {{"one byte", {0x78}, 256}, {"255 bytes", b255, 256}, {"258 of 512", b258, 512}};
    ctx.Timing.ReadFirstByteMs = 30;
    ctx.Timing.ReadIdleGapMs = 30;
    ASSERT_EQ(CpclPrinterCreator(ctx, "QV-K715"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fault f;
        f.replaceReply = c.reply;
        sim().SetFault("block_read", f);
        ctx.ParaBlockLength = c.blockLength;
        std::string message;
        if (c.blockLength == 256) {
            ParamBlock256 b{};
            EscReadParamBlock256(ctx, b, message);
            EXPECT_EQ(message, ctx.Lang_Err_ReadData);
            EscReadParamBlock256Ex(ctx, b, "", false, message);  // the sum test off
            EXPECT_EQ(message, ctx.Lang_Err_ReadData);
            CpclReadParamBlock(ctx, b, message);
            EXPECT_EQ(message, ctx.Lang_Err_ReadData);
            EXPECT_EQ(b[0], 0);  // never copied
        }
        std::vector<uint8_t> got;
        int length = -1;
        EscReadParamBlock(ctx, got, length, message);
        EXPECT_EQ(message, ctx.Lang_Err_ReadData);
        EXPECT_EQ(length, 0);
    }
}

// Every selection and window opening makes a printer object; the replaced ones are released, so
// the registry stays small, and a replaced object's port is closed.
TEST_F(RepliesSim, ReplacedPrinterObjectsAreReleased) {
    IPrinterLibrary& esc = PrinterLibraryOf(ctx, PrtLibFamily::Esc);
    ASSERT_TRUE(dev->OpenPort());
    EXPECT_TRUE(sim().WaitForLog([&](const auto&) { return sim().OpenConnectionCount() == 1; }, 2000));
    for (int i = 0; i < 1000; ++i) {
        // A selection: the module's object, then a new port object bound to it.
        ASSERT_EQ(PrtPrinterCreator(ctx, "QV-K715"), 0);
        dev->CreatePort(CmdFamilyEsc);
        dev->Port->SetHandle(PrtGetHandle(ctx));
        // A window that makes its own object of the module (the DC2 F font window).
        ASSERT_EQ(EscPrinterCreator(ctx, "QV-K715"), 0);
        EXPECT_EQ(dev->Port->Handle, ctx.EscHandle);  // moved with the module
    }
    EXPECT_LE(esc.ObjectCount(), 2u);
    EXPECT_TRUE(sim().WaitForLog([&](const auto&) { return sim().OpenConnectionCount() == 0; }, 2000));
    EXPECT_EQ(dev->OpenFlag, 0);
    ASSERT_TRUE(dev->OpenPort());  // the connection opens the new object's port
    uint8_t u8 = 0;
    sim().SetKey(1, 120, Bytes{3});
    EXPECT_EQ(dev->GetKeyU8(1, 120, u8, 50), 1);
    EXPECT_EQ(u8, 3);
}

}  // namespace
