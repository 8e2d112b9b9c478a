// The parameter block routines: against the printer simulator over TCP (round trips, requests,
// faulty replies) and against a scripted library (exact read sequences, open answers).
#include "comm/param_block.h"

#include <gtest/gtest.h>

#include <functional>

#include "comm/lib_modules.h"
#include "core/context.h"
#include "support/emulated_usb.h"
#include "support/fake_printer_library.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::Fault;

void SetTexts(Context& ctx) {
    ctx.Lang_Err_OpenPort = "E_OPEN";
    ctx.Lang_Err_WriteData = "E_WRITE";
    ctx.Lang_Err_ReadData = "E_READ";
    ctx.Lang_Err_CheckSum = "E_SUM";
    ctx.Lang_MSG_Title_Error = "ERROR";
}

Bytes Block(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + seed);
    b[0] = 0x78;
    printer_sim::FixBlockChecksum(b);
    return b;
}

class ParamBlockSim : public ::testing::Test {
protected:
    std::unique_ptr<printer_sim::PrinterSim> sim;
    TestContext tc;
    Context& ctx = tc.ctx;
    std::unique_ptr<EmulatedUsbBus> usb;  // set: the printer is reached over USB

    void Start(const std::string& profile, int cmdFamily) {
        sim = MakeTcpOnlySim(profile);
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        SetTexts(ctx);
        ctx.CmdFamily = cmdFamily;
        ctx.CurPortString = SimPortString(*sim);
        if (usb) {
            // Over USB, with the replies in transfers of 64 bytes.
            usb->Clear();
            PlugSimPrinter(*usb, ctx, sim->TcpPort(), 64);
            ctx.CurPortString = "USB";
        }
        ASSERT_EQ(EscPrinterCreator(ctx, "M"), 0);
        ASSERT_EQ(CpclPrinterCreator(ctx, "M"), 0);
        ASSERT_EQ(TsplPrinterCreator(ctx, "M"), 0);
    }
    Bytes RawOf(CmdKind kind) {
        auto e = sim->WaitForEntry([&](const printer_sim::LogEntry& x) { return x.kind == kind; }, 2000);
        return e ? e->raw : Bytes{};
    }
};

struct FamilyCase {
    const char* profile;
    int cmdFamily;
    void (*read)(Context&, ParamBlock256&, std::string&);
    bool (*write)(Context&, const ParamBlock256&);
    Bytes readRequest;
    Bytes writeRequest;
};

// The same exchanges over a network port and over a USB printer.
class ParamBlockSimOverPorts : public ParamBlockSim, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "USB") usb = std::make_unique<EmulatedUsbBus>();
    }
};
INSTANTIATE_TEST_SUITE_P(Ports, ParamBlockSimOverPorts, ::testing::Values("NET", "USB"));

TEST_P(ParamBlockSimOverPorts, RoundTripInEveryFamily) {
    const Bytes dc2b = {0x12, 0x62}, dc2c = {0x12, 0x63};
    const Bytes zzzcr = {'Z', 'Z', 'Z', 'C', 'R', 0x0A}, zzzcw = {'Z', 'Z', 'Z', 'C', 'W', ' '};
    const FamilyCase cases[] = {
        {"esc", 0, EscReadParamBlock256, EscWriteParamBlock256, dc2b, dc2c},
        {"cpcl", 3, CpclReadParamBlock, CpclWriteParamBlock, dc2b, dc2c},
        {"tspl", 1, TsplReadParamBlock, TsplWriteParamBlock, zzzcr, zzzcw},
        {"zpl", 4, TsplReadParamBlock, TsplWriteParamBlock, dc2b, dc2c},  // ZPL through the TSPL module
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        Start(c.profile, c.cmdFamily);
        Bytes stored = Block(256, 3);
        sim->SetParamBlock(stored, false);

        ParamBlock256 block{};
        std::string msg;
        c.read(ctx, block, msg);
        EXPECT_EQ(msg, "OK");
        EXPECT_EQ(Bytes(block.begin(), block.end()), stored);
        EXPECT_EQ(RawOf(CmdKind::BlockRead), c.readRequest);

        block[10] = 0x55;  // an edited setting; the checksum is now stale
        ParamBlock256 before = block;
        EXPECT_TRUE(c.write(ctx, block));
        EXPECT_EQ(block, before);  // the caller's copy keeps its bytes
        Bytes expected(block.begin(), block.end());
        printer_sim::FixBlockChecksum(expected);
        Bytes raw = RawOf(CmdKind::BlockWrite);
        Bytes wantRaw = c.writeRequest;
        wantRaw.insert(wantRaw.end(), expected.begin(), expected.end());
        EXPECT_EQ(raw, wantRaw);
        EXPECT_TRUE(sim->WaitForLog([&](const std::vector<printer_sim::LogEntry>&) { return sim->ParamBlock() == expected; }, 2000));
        sim->Stop();
    }
}

TEST_F(ParamBlockSim, Block512RoundTripAnd512ModelAnswering256) {
    Start("esc512", 0);
    ctx.ParaBlockLength = 512;
    Bytes stored = Block(512, 9);
    sim->SetParamBlock(stored, false);
    std::vector<uint8_t> block(512, 0);
    int length = 0;
    std::string msg;
    EscReadParamBlock(ctx, block, length, msg);
    EXPECT_EQ(msg, "OK");
    EXPECT_EQ(length, 512);
    EXPECT_EQ(block, stored);

    block[300] ^= 0xFF;
    EXPECT_TRUE(EscWriteParamBlock(ctx, block, 512));
    Bytes expected = block;
    printer_sim::FixBlockChecksum(expected);
    EXPECT_TRUE(sim->WaitForLog([&](const std::vector<printer_sim::LogEntry>&) { return sim->ParamBlock() == expected; }, 2000));

    // A 512-byte model whose printer keeps a 256-byte block.
    ctx.Timing.ReadFirstByteMs = 40;
    Bytes small = Block(256, 1);
    sim->SetParamBlock(small, false);
    std::vector<uint8_t> got(512, 0);
    EscReadParamBlock(ctx, got, length, msg);
    EXPECT_EQ(msg, "OK");
    EXPECT_EQ(length, 256);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 256), small);
}

TEST_F(ParamBlockSim, FaultyRepliesGiveTheirMessages) {
    Start("esc", 0);
    Bytes stored = Block(256, 5);
    sim->SetParamBlock(stored, false);
    ctx.Timing.ReadFirstByteMs = 20;  // the failing cases wait out every deadline
    ctx.Timing.ParamBlockRetryPauseMs = 5;
    struct Case {
        const char* name;
        Fault fault;
        std::string want;
        std::string wantUnchecked;  // EscReadParamBlock256Ex with the check off
        bool cpcl;                  // also through the CPCL module (five tries, two top-ups)
    };
    Fault marker;
    marker.corruptMarker = true;
    Fault sum;
    sum.corruptChecksum = true;
    const Case cases[] = {
        {"split 200 + 56", Fault::Split({200}, 15), "OK", "OK", true},
        {"short by 56", Fault::Short(56), "E_READ", "E_READ", true},  // the zeros in its place are no block
        {"bad marker", marker, "E_READ", "E_READ", false},
        {"bad checksum", sum, "E_SUM", "OK", false},
        {"no reply", Fault::NoReply(), "E_READ", "E_READ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->SetFault("block_read", c.fault);
        ParamBlock256 block{};
        block[1] = 0xAB;
        std::string msg;
        EscReadParamBlock256(ctx, block, msg);
        EXPECT_EQ(msg, c.want);
        if (c.want == "OK") {
            EXPECT_EQ(Bytes(block.begin(), block.end()), stored);
        } else {
            EXPECT_EQ(block[1], 0xAB);  // unchanged on failure
        }
        ParamBlock256 block2{};
        EscReadParamBlock256Ex(ctx, block2, "", false, msg);
        EXPECT_EQ(msg, c.wantUnchecked);
        if (c.cpcl) {
            CpclReadParamBlock(ctx, block2, msg);
            EXPECT_EQ(msg, c.want);
        }
    }
}

// A read routine as the tests below call it: the message; the block read into the bytes.
using BlockReadCall = std::function<std::string(Context&, Bytes&)>;

BlockReadCall Read256With(void (*fn)(Context&, ParamBlock256&, std::string&)) {
    return [fn](Context& c, Bytes& out) {
        ParamBlock256 b{};
        std::string msg;
        fn(c, b, msg);
        out.assign(b.begin(), b.end());
        return msg;
    };
}

std::string ReadEsc256Unchecked(Context& c, Bytes& out) {
    ParamBlock256 b{};
    std::string msg;
    EscReadParamBlock256Ex(c, b, "", false, msg);
    out.assign(b.begin(), b.end());
    return msg;
}

// EscReadParamBlock of ParaBlockLength bytes: the block as long as the received length.
std::string ReadVariable(Context& c, Bytes& out) {
    out.assign(static_cast<size_t>(c.ParaBlockLength), 0);
    int length = 0;
    std::string msg;
    EscReadParamBlock(c, out, length, msg);
    out.resize(static_cast<size_t>(length));
    return msg;
}

// The block read requests each family's printer got, once the simulator is quiet.
int BlockRequests(printer_sim::PrinterSim& sim, const Bytes& request) {
    sim.WaitUntilQuiet(20, 3000);
    int requests = 0;
    for (const auto& e : sim.Log())
        if (e.kind == CmdKind::BlockRead) {
            ++requests;
            EXPECT_EQ(e.raw, request);
        }
    return requests;
}

// Every block read routine with the printer of its module: the block's length and the request.
struct BlockReadRoutine {
    const char* name;
    const char* profile;
    int cmdFamily;
    size_t length;
    BlockReadCall read;
    Bytes request;
};
std::vector<BlockReadRoutine> ReadRoutines() {
    const Bytes dc2b = {0x12, 0x62}, zzzcr = {'Z', 'Z', 'Z', 'C', 'R', 0x0A};
    return {
        {"ESC 256", "esc", 0, 256, Read256With(EscReadParamBlock256), dc2b},
        {"ESC 256, sum test off", "esc", 0, 256, ReadEsc256Unchecked, dc2b},
        {"ESC of the block length, 512", "esc512", 0, 512, ReadVariable, dc2b},
        {"ESC of the block length, 256", "esc", 0, 256, ReadVariable, dc2b},
        {"CPCL", "cpcl", 3, 256, Read256With(CpclReadParamBlock), dc2b},
        {"TSPL", "tspl", 1, 256, Read256With(TsplReadParamBlock), zzzcr},
    };
}

// A printer whose block answer begins only after the first try's deadline is a working printer:
// the next try reads it, in every module and read routine, with the one request.
TEST_F(ParamBlockSim, ABlockAnswerThatBeginsAfterTheFirstTrysDeadlineIsRead) {
    for (const BlockReadRoutine& c : ReadRoutines()) {
        SCOPED_TRACE(c.name);
        Start(c.profile, c.cmdFamily);
        ctx.ParaBlockLength = static_cast<int>(c.length);
        ctx.Timing.ReadFirstByteMs = 400;
        ctx.Timing.ParamBlockRetryPauseMs = 10;
        const Bytes stored = Block(c.length, 11);
        sim->SetParamBlock(stored, false);
        // The first try ends some 420 ms after the request (the reply wait and its deadline); the
        // answer begins 200 ms after that, well inside the second try.
        sim->SetFault("block_read", Fault::Delay(ctx.Timing.ParamBlockReplyWaitMs + ctx.Timing.ReadFirstByteMs + 200));
        Bytes got;
        EXPECT_EQ(c.read(ctx, got), "OK");
        EXPECT_EQ(got, stored);
        EXPECT_EQ(BlockRequests(*sim, c.request), 1);
        sim->Stop();
    }
}

// A block that comes in pieces (a slow link sends what it has) is read whole, in every module and
// read routine, with the one request: the pieces come 100 ms apart, each well within a try's
// first-byte deadline, and the tries and top-ups of the read take them one by one.
TEST_F(ParamBlockSim, ABlockInPiecesIsReadWhole) {
    // The sizes of all pieces but the last, by the block's length.
    const std::vector<std::vector<size_t>> pieces512 = {{100}, {200}, {256, 100}, {128, 128, 128}};
    const std::vector<std::vector<size_t>> pieces256 = {{100}, {64, 64, 64}};
    for (const BlockReadRoutine& c : ReadRoutines()) {
        for (const std::vector<size_t>& pieces : c.length == 512 ? pieces512 : pieces256) {
            SCOPED_TRACE(std::string(c.name) + ", pieces " + ::testing::PrintToString(pieces) + " and the rest");
            Start(c.profile, c.cmdFamily);
            ctx.ParaBlockLength = static_cast<int>(c.length);
            ctx.Timing.ReadFirstByteMs = 1000;  // every piece comes long before: no deadline is waited out
            const Bytes stored = Block(c.length, 13);
            sim->SetParamBlock(stored, false);
            sim->SetFault("block_read", Fault::Split(pieces, 100));
            Bytes got;
            EXPECT_EQ(c.read(ctx, got), "OK");
            EXPECT_EQ(got, stored);
            EXPECT_EQ(BlockRequests(*sim, c.request), 1);
            sim->Stop();
        }
    }
}

TEST_F(ParamBlockSim, ClosedPrinterGivesOpenFailures) {
    Start("esc", 0);
    uint16_t port = sim->TcpPort();
    sim->Stop();
    ctx.CurPortString = "NET,127.0.0.1," + std::to_string(port);
    ParamBlock256 block{};
    std::string msg;
    EscReadParamBlock256(ctx, block, msg);
    EXPECT_EQ(msg, "E_OPEN");
    EXPECT_EQ(ctx.LastResult, prtcode::OpenFailed);
    EXPECT_FALSE(TsplWriteParamBlock(ctx, block));
    EXPECT_EQ(ctx.TsplLastResult, prtcode::OpenFailed);
    ASSERT_EQ(tc.boxes->boxes.size(), 1u);
    EXPECT_EQ(tc.boxes->boxes[0].text, "103:E_OPEN");
    EXPECT_EQ(tc.boxes->boxes[0].title, "ERROR");
}

// ---- scripted library ----

class ParamBlockFake : public ::testing::Test {
protected:
    TestContext tc;
    Context& ctx = tc.ctx;
    FakeLibraries libs{ctx};
    std::shared_ptr<FakePrinterLibrary>& esc = libs.esc, &cpcl = libs.cpcl, &tspl = libs.tspl;
    void SetUp() override {
        SetTexts(ctx);
        ctx.CurPortString = "USB";
        ctx.CmdFamily = 1;
        EscPrinterCreator(ctx, "M");
        CpclPrinterCreator(ctx, "M");
        TsplPrinterCreator(ctx, "M");
        for (auto* l : {esc.get(), cpcl.get(), tspl.get()}) l->calls.clear();
    }
};

TEST_F(ParamBlockFake, HalfAnswerThenTopUpGivesTheBlockInOrder) {
    Bytes stored = Block(256, 2);
    esc->QueueRead(Bytes(stored.begin(), stored.begin() + 128));
    esc->QueueRead({}, prtcode::ReadTimeout);  // the first read's second try brings nothing
    esc->QueueRead(Bytes(stored.begin() + 128, stored.end()));
    ParamBlock256 block{};
    std::string msg;
    EscReadParamBlock256(ctx, block, msg);
    EXPECT_EQ(msg, "OK");
    EXPECT_EQ(Bytes(block.begin(), block.end()), stored);
    auto reads = esc->CallsOf("ReadData");
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[2].size, 128);  // the top-up asks for the missing half
    EXPECT_EQ(esc->Names().back(), "PortClose");
}

// A printer that sends nothing at all is asked every try the protocol gives: the first read's
// tries (two for ESC and TSPL, five for CPCL), then the top-up's (two, CPCL five), then CPCL's
// second top-up of two; a try that brings nothing does not end them. The read of the block length
// makes its two tries.
TEST_F(ParamBlockFake, APrinterThatSendsNothingIsAskedEveryTryOfTheReadAndItsTopUps) {
    const struct {
        const char* name;
        FakePrinterLibrary* lib;
        std::function<void(ParamBlock256&, std::string&)> read;
        std::vector<int> asked;  // the size each ReadData asks for, in order
    } cases[] = {
        {"ESC", esc.get(), [this](ParamBlock256& b, std::string& m) { EscReadParamBlock256(ctx, b, m); },
         {256, 256, 256, 256}},
        {"CPCL", cpcl.get(), [this](ParamBlock256& b, std::string& m) { CpclReadParamBlock(ctx, b, m); },
         {256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256}},
        {"TSPL", tspl.get(), [this](ParamBlock256& b, std::string& m) { TsplReadParamBlock(ctx, b, m); },
         {256, 256, 256, 256}},
        // The read of the block length has two tries and tops up only an answer that has begun.
        {"ESC of the block length, 512", esc.get(),
         [this](ParamBlock256&, std::string& m) {
             ctx.ParaBlockLength = 512;
             std::vector<uint8_t> b(512);
             int n = 0;
             EscReadParamBlock(ctx, b, n, m);
         },
         {512, 512}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.lib->calls.clear();
        ParamBlock256 block{};
        std::string msg;
        c.read(block, msg);
        EXPECT_EQ(msg, "E_READ");
        std::vector<int> asked;
        for (const auto& call : c.lib->CallsOf("ReadData")) asked.push_back(call.size);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(c.lib->Names().back(), "PortClose");
    }
}

// A reply that stops half way: the first read makes all its five tries (the rest may come late),
// then the top-up its five and the second top-up its two, each asking for the missing half.
TEST_F(ParamBlockFake, AReplyThatStopsHalfWayIsAskedForTheRestInEveryTry) {
    Bytes stored = Block(256, 6);
    cpcl->QueueRead(Bytes(stored.begin(), stored.begin() + 128));
    ParamBlock256 block{};
    std::string msg;
    CpclReadParamBlock(ctx, block, msg);
    EXPECT_EQ(msg, "E_READ");
    std::vector<int> asked;
    for (const auto& call : cpcl->CallsOf("ReadData")) asked.push_back(call.size);
    EXPECT_EQ(asked, (std::vector<int>{256, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128}));
}

// The read of the block length (512): an answer that has begun and is not whole after its two
// tries is topped up with the missing bytes; a 512-byte model's whole 256-byte block is not.
TEST_F(ParamBlockFake, TheReadOfTheBlockLengthTopsUpOnlyAnAnswerThatIsNotWhole) {
    const Bytes block512 = Block(512, 8), block256 = Block(256, 8);
    struct Case {
        const char* name;
        std::vector<Bytes> reads;  // what each ReadData brings (empty: nothing)
        std::string want;
        Bytes block;
        std::vector<int> asked;
    };
    const Bytes firstHalf(block512.begin(), block512.begin() + 256), secondHalf(block512.begin() + 256, block512.end());
    const Case cases[] = {
        {"halves, the second after the tries", {firstHalf, {}, secondHalf}, "OK", block512, {512, 256, 256}},
        {"a whole 256-byte block", {block256}, "OK", block256, {512, 256}},
        // 256 bytes are a 256-byte answer to the sum test.
        {"half, then nothing", {firstHalf}, "E_SUM", {}, {512, 256, 256, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        esc->calls.clear();
        for (const Bytes& r : c.reads) esc->QueueRead(r, r.empty() ? prtcode::ReadTimeout : 0);
        ctx.ParaBlockLength = 512;
        Bytes got;
        EXPECT_EQ(ReadVariable(ctx, got), c.want);
        EXPECT_EQ(got, c.block);
        std::vector<int> asked;
        for (const auto& call : esc->CallsOf("ReadData")) asked.push_back(call.size);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(ParamBlockFake, ShortAnswerEndingInNonZeroBytesIsNotToppedUp) {
    Bytes stored = Block(256, 4);
    Bytes part(stored.begin(), stored.begin() + 255);
    part[254] = 0x11;
    esc->QueueRead(part);
    esc->QueueRead({}, prtcode::ReadTimeout);
    esc->QueueRead({0x99});  // would complete the block, but is never asked for
    ParamBlock256 block{};
    std::string msg;
    EscReadParamBlock256(ctx, block, msg);
    EXPECT_EQ(msg, "E_READ");  // 255 bytes are no block
    EXPECT_EQ(esc->Count("ReadData"), 2);
}

// 0 / 5 / -6 / other for the open of every block routine.
TEST_F(ParamBlockFake, OpenAnswerTable) {
    struct Routine {
        const char* name;
        FakePrinterLibrary* lib;
        bool isRead;
        bool accepts5;
        bool tspl;
        std::function<bool(Context&)> run;  // true: got past the open
    };
    auto read = [](void (*f)(Context&, ParamBlock256&, std::string&)) {
        return [f](Context& c) {
            ParamBlock256 b{};
            std::string m;
            f(c, b, m);
            return m != c.Lang_Err_OpenPort;
        };
    };
    auto write = [](bool (*f)(Context&, const ParamBlock256&)) {
        return [f](Context& c) {
            ParamBlock256 b{};
            b[0] = 0x78;
            size_t boxes = static_cast<RecordingMessageBoxes&>(*c.MsgBoxes).boxes.size();
            f(c, b);
            return static_cast<RecordingMessageBoxes&>(*c.MsgBoxes).boxes.size() == boxes;
        };
    };
    const Routine routines[] = {
        {"EscReadParamBlock256", esc.get(), true, false, false, read(EscReadParamBlock256)},
        {"EscReadParamBlock", esc.get(), true, false, false,
         [](Context& c) {
             std::vector<uint8_t> b(256);
             int n = 0;
             std::string m;
             EscReadParamBlock(c, b, n, m);
             return m != c.Lang_Err_OpenPort;
         }},
        {"CpclReadParamBlock", cpcl.get(), true, false, false, read(CpclReadParamBlock)},
        {"TsplReadParamBlock", tspl.get(), true, true, true, read(TsplReadParamBlock)},
        {"EscWriteParamBlock256", esc.get(), false, false, false, write(EscWriteParamBlock256)},
        {"CpclWriteParamBlock", cpcl.get(), false, false, false, write(CpclWriteParamBlock)},
        {"TsplWriteParamBlock", tspl.get(), false, true, true, write(TsplWriteParamBlock)},
    };
    for (const auto& r : routines) {
        for (int answer : {0, 5, -6, 103}) {
            SCOPED_TRACE(std::string(r.name) + " " + std::to_string(answer));
            PrtHandle saved = 0;
            PrtHandle& handle = r.lib == esc.get() ? ctx.EscHandle : r.lib == cpcl.get() ? ctx.CpclHandle : ctx.TsplHandle;
            if (answer == -6) std::swap(saved, handle);
            r.lib->calls.clear();
            r.lib->openAnswers = {answer, answer};
            tc.boxes->boxes.clear();
            ctx.LastResult = ctx.TsplLastResult = 1234;
            bool passed = r.run(ctx);
            bool want = answer == 0 || (answer == 5 && r.accepts5);
            EXPECT_EQ(passed, want);
            EXPECT_EQ(r.tspl ? ctx.LastResult : ctx.TsplLastResult, 1234);  // the other result is left alone
            if (!want) {
                EXPECT_EQ(r.tspl ? ctx.TsplLastResult : ctx.LastResult, answer);
                EXPECT_EQ(r.lib->Count("WriteData"), 0);
                if (!r.isRead) {
                    ASSERT_EQ(tc.boxes->boxes.size(), 1u);
                    EXPECT_EQ(tc.boxes->boxes[0].text, std::to_string(answer) + ":E_OPEN");
                }
            }
            if (r.isRead) {
                EXPECT_TRUE(tc.boxes->boxes.empty());
            }
            if (answer == -6) std::swap(saved, handle);
        }
    }
}

TEST_F(ParamBlockFake, WriteSendsRequestPauseAndTheChecksummedCopy) {
    ctx.CmdFamily = 0;
    ParamBlock256 block{};
    block[0] = 0x78;
    block[1] = 0xFF;
    block[254] = block[255] = 0xEE;
    ParamBlock256 before = block;
    uint32_t t0 = tc.clock->TickCount();
    EXPECT_TRUE(CpclWriteParamBlock(ctx, block));
    EXPECT_EQ(block, before);
    auto writes = cpcl->CallsOf("WriteData");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].bytes, (Bytes{0x12, 0x63}));
    Bytes sent = writes[1].bytes;
    ASSERT_EQ(sent.size(), 256u);
    EXPECT_EQ(sent[254], (0x78 + 0xFF) & 0xFF);
    EXPECT_EQ(sent[255], (0x78 + 0xFF) >> 8);
    EXPECT_EQ(tc.clock->TickCount() - t0, static_cast<uint32_t>(ctx.Timing.ParamBlockWriteGapMs));
    EXPECT_EQ(cpcl->Names().back(), "PortClose");

    // A failed request: closed, false, the block not sent.
    cpcl->calls.clear();
    cpcl->writeAnswers = {105};
    EXPECT_FALSE(CpclWriteParamBlock(ctx, block));
    EXPECT_EQ(cpcl->Names(), (std::vector<std::string>{"PortOpen", "WriteData", "PortClose"}));
    EXPECT_EQ(ctx.LastResult, 105);
    // A failed block write: false, closed.
    cpcl->calls.clear();
    cpcl->writeAnswers = {0, 105};
    EXPECT_FALSE(CpclWriteParamBlock(ctx, block));
    EXPECT_EQ(cpcl->Names().back(), "PortClose");

    // Lengths other than 256 / 512, or a block shorter than its length, are refused untouched.
    esc->calls.clear();
    EXPECT_FALSE(EscWriteParamBlock(ctx, Bytes(256, 0x78), 300));
    EXPECT_FALSE(EscWriteParamBlock(ctx, Bytes(256, 0x78), 512));
    EXPECT_TRUE(esc->calls.empty());
}

}  // namespace
