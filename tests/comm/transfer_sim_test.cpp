// The transfer engine against the printer simulator over TCP: both starts, the packets as the
// printer receives them, the stored object, every answer fault and the stop requests; a font
// download and its stop also over a USB printer.
#include <gtest/gtest.h>

#include <future>

#include "comm/download_block.h"
#include "comm/lib_modules.h"
#include "comm/transfer_engine.h"
#include "support/emulated_usb.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::Fault;
using printer_sim::LogEntry;

// Like a counter pattern, but the block number i >> 8 is mixed in: byte 0 is 00 and byte 256 is
// 01. Neighbouring 256-byte blocks therefore differ, and swapped or repeated packets show up in
// the stored object.
Bytes Image(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 131) ^ (i >> 8));
    return b;
}

// Each test gets its own running simulator and an open port of the ESC library in ctx. Run() sends
// a job through the engine, PacketsAfterClose() and StoredFont() then tell what arrived. A derived
// class can put the emulated USB bus between library and simulator without changing the tests.
class TransferSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim = MakeTcpOnlySim("esc");
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPortString = SimPortString(*sim);
        // The USB printer is a front for the same simulator, reached through its TCP port, so log
        // and stored objects are read the same way on both routes.
        if (OverUsb()) {
            usb = std::make_unique<EmulatedUsbBus>();
            PlugSimPrinter(*usb, ctx, sim->TcpPort(), 4);  // the 12-byte answers in pieces
            ctx.CurPortString = "USB";
        }
        ASSERT_EQ(EscPrinterCreator(ctx, "QV-K715"), 0);
        ASSERT_EQ(EscPortOpen(ctx, ctx.CurPortString), 0);
    }
    void TearDown() override {
        EscPortClose(ctx);
        ctx.EscLib.reset();  // what the library holds on the bus goes before the bus
    }
    // Asked from SetUp, which runs after the object is fully built, so the derived answer applies;
    // from the constructor it would not.
    virtual bool OverUsb() const { return false; }
    // A port still open counts as success: in a loop the first case finds it open from SetUp, the
    // later ones find it closed by PacketsAfterClose().
    void Reopen() {
        int r = EscPortOpen(ctx, ctx.CurPortString);
        ASSERT_TRUE(r == 0 || r == prtcode::AlreadyOpen) << r;
    }

    // The DC2 F job of the font window.
    TransferJob Dc2FJob(Bytes image, int payload) { return Dc2FDownloadJob(ctx, std::move(image), payload); }

    // Blocks until the job has finished. The join lets the member engine take the next job and
    // keeps the local promise alive until the worker is done with it.
    TransferOutcome Run(TransferJob job, TransferEngine::ProgressFn progress = {}) {
        std::promise<TransferOutcome> done;
        EXPECT_TRUE(
            engine.Start(std::move(job), std::move(progress), [&](const TransferOutcome& o) { done.set_value(o); }));
        TransferOutcome o = done.get_future().get();
        engine.Join();
        return o;
    }

    // The packets the printer received, once the connection has ended (so none is still on its way).
    std::vector<LogEntry> PacketsAfterClose() {
        // Leaves the port closed, so a test that goes on sending has to call Reopen() first.
        EscPortClose(ctx);
        sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Disconnect; }, 5000);
        std::vector<LogEntry> out;
        for (const LogEntry& e : sim->Log())
            if (e.kind == CmdKind::DownloadBlock) out.push_back(e);
        return out;
    }
    Bytes StoredFont() const {
        // If nothing was stored, the single byte EE is returned. It equals none of the images
        // compared, so a missing object is told apart from a stored empty one.
        return sim->Object(printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem).value_or(Bytes{0xEE});
    }

    TestContext t;
    Context& ctx = t.ctx;
    std::unique_ptr<printer_sim::PrinterSim> sim;
    TransferEngine engine;
    // Declared after t and so destroyed before it. The library lives in t's context, which is why
    // TearDown has to release it explicitly.
    std::unique_ptr<EmulatedUsbBus> usb;
};

// The same over a network port and over a USB printer.
class TransferSimOverPorts : public TransferSimTest, public ::testing::WithParamInterface<const char*> {
protected:
    bool OverUsb() const override { return std::string(GetParam()) == "USB"; }
};
// Runs each TEST_P twice, once per port. The TEST_F tests use the base class and go over the
// network port.
INSTANTIATE_TEST_SUITE_P(Ports, TransferSimOverPorts, ::testing::Values("NET", "USB"));

TEST_P(TransferSimOverPorts, Dc2FFontOf3000BytesGoesAsTwo2060BytePacketsWithFfFill) {
    const Bytes font = Image(3000);
    std::vector<int> sent;
    TransferOutcome o = Run(Dc2FJob(font, 2048), [&](const TransferProgress& p) {
        if (p.phase == TransferPhase::Sending) sent.push_back(p.packetsSent);
    });
    EXPECT_EQ(o.status, TransferStatus::Completed);
    EXPECT_EQ(o.packetCount, 2);
    EXPECT_EQ(sent, (std::vector<int>{1, 2}));
    auto packets = PacketsAfterClose();
    ASSERT_EQ(packets.size(), 2u);
    // 3000 bytes split into 2048 and 952, but both packets are 2048 + 12 bytes long; the second
    // carries 1096 fill bytes.
    for (const LogEntry& p : packets) {
        EXPECT_EQ(p.raw.size(), 2060u);
        EXPECT_TRUE(p.note.empty()) << p.note;
    }
    const Bytes& last = packets[1].raw;
    EXPECT_EQ(last[8] | (last[9] << 8), 952);
    for (size_t i = 10 + 952; i < 10 + 2048; ++i) ASSERT_EQ(last[i], 0xFF) << i;
    EXPECT_EQ(StoredFont(), font);
    // DC2 F came first, alone.
    auto first = sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Dc2F; }, 1000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->raw, (Bytes{0x12, 0x46}));
    // The log numbers entries in order of arrival, so this proves that the start command came
    // before the packets.
    EXPECT_LT(first->seq, packets[0].seq);
}

TEST_F(TransferSimTest, ImageSizesAtTheEdges) {
    struct Case {
        size_t length;
        int payload;
        size_t packets;
    };
    // An exact multiple gets no extra empty packet, one byte still costs a full packet, and an
    // empty image completes with no packet and an empty stored object.
    const Case cases[] = {{2 * 2048, 2048, 2}, {3 * 1024, 1024, 3}, {1, 2048, 1}, {0, 2048, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Needed in each round: an old Disconnect entry would end the wait in PacketsAfterClose()
        // too early, and old packets would be counted again.
        sim->ClearLog();
        Reopen();
        const Bytes font = Image(c.length);
        TransferOutcome o = Run(Dc2FJob(font, c.payload));
        EXPECT_EQ(o.status, TransferStatus::Completed);
        auto packets = PacketsAfterClose();
        ASSERT_EQ(packets.size(), c.packets);
        for (const LogEntry& p : packets) EXPECT_EQ(p.raw.size(), static_cast<size_t>(c.payload) + 12);
        EXPECT_EQ(StoredFont(), font);
    }
}

TEST_F(TransferSimTest, ObjectRequestStartsAFontListDownload) {
    ctx.CmdFamily = CmdFamilyEsc;  // the dispatcher goes to the ESC/POS module
    const Bytes font = Image(2500);
    TransferJob job;
    job.Source = std::make_shared<DownloadBlockSource>(font, 1024, DownloadFillZero);
    job.Io = DispatcherTransferIo(ctx);
    // Prefix and name are joined into one quoted argument, so the space in "sans 1.ttf" is allowed
    // and the object is stored as "E_sans 1.ttf".
    job.Start = [this, io = job.Io](int& r) { return ObjectDownloadStart(ctx, io, "\"fonts\"", "E_", "sans 1.ttf", r); };
    job.AckWaitMs = ctx.Timing.DownloadAckWaitMs;
    job.AckTryWaitMs = ctx.Timing.ReadFirstByteMs;
    job.AckRetryPauseMs = ctx.Timing.DownloadAckRetryPauseMs;
    job.AckTries = DownloadAckTries;
    job.EndPauseMs = ctx.Timing.DownloadEndPauseMs;
    EXPECT_EQ(Run(job).status, TransferStatus::Completed);
    auto packets = PacketsAfterClose();
    // 2500 bytes at 1024 make two full packets and one with 452 bytes, filled up with zeros to
    // 1024 + 12 = 1036.
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[2].raw.size(), 1036u);
    for (size_t i = 10 + 452; i < 10 + 1024; ++i) ASSERT_EQ(packets[2].raw[i], 0x00);
    EXPECT_EQ(sim->Object("fonts", "E_sans 1.ttf"), font);
    auto request = sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Do; }, 1000);
    ASSERT_TRUE(request);
    const std::string line = "\x1B\x1C& V1 do \"download\" \"fonts\" \"E_sans 1.ttf\"\r\n";
    EXPECT_EQ(request->raw, Bytes(line.begin(), line.end()));
}

// Each fault of an answer (to packet 1 of 3) ends the transfer with its status and no further
// packet; the faults a printer may show without being wrong let it finish.
TEST_F(TransferSimTest, AnswerFaults) {
    Fault sum;
    sum.corruptChecksum = true;
    Fault reserved;
    reserved.setReservedBytes = true;
    Fault index;
    index.corruptEchoedIndex = true;
    Fault longer;
    longer.appendBytes = {0x00};
    Fault split = Fault::Split({5}, 20);
    // Half the first-byte deadline: late, but still inside the time a read waits.
    Fault late = Fault::Delay(ctx.Timing.ReadFirstByteMs / 2);
    struct Case {
        const char* what;
        Fault fault;
        TransferStatus status;
        // 5000 bytes make three packets, and the fault hits the answer to the second one, index 1.
        // A count of 2 therefore means the transfer ended there; 3 means it went on.
        size_t packets;
    };
    const Case cases[] = {
        {"wrong sum", sum, TransferStatus::AckBadSum, 2},
        {"bytes 8 and 9 not zero", reserved, TransferStatus::AckFailed, 2},
        {"wrong index echoed", index, TransferStatus::AckFailed, 2},
        {"11 bytes", Fault::Short(1), TransferStatus::AckFailed, 2},
        {"13 bytes", longer, TransferStatus::AckFailed, 2},
        {"no answer", Fault::NoReply(), TransferStatus::AckFailed, 2},
        {"answer split across reads", split, TransferStatus::Completed, 3},
        {"late answer", late, TransferStatus::Completed, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->ClearLog();
        // Without this the fault of the previous row would still be set when the next one starts.
        sim->ClearFaults();
        Reopen();
        sim->SetFault("download_block:1", c.fault);
        TransferOutcome o = Run(Dc2FJob(Image(5000), 2048));
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(PacketsAfterClose().size(), c.packets);
    }
}

TEST_F(TransferSimTest, RefusedStartSendsNoPacket) {
    Fault ng;
    // Only the answer to the start command is replaced; the simulator would still accept packets,
    // so an empty list shows that the engine held them back.
    ng.replaceReply = {'N', 'G'};
    sim->SetFault("dc2f", ng);
    EXPECT_EQ(Run(Dc2FJob(Image(3000), 2048)).status, TransferStatus::StartRefused);
    EXPECT_TRUE(PacketsAfterClose().empty());
}

TEST_P(TransferSimOverPorts, StopDuringTheSettleEndsItAndSendsNoFurtherPacket) {
    TransferJob job = Dc2FJob(Image(6000), 2048);
    job.FirstPacketSettleMs = 10 * 60 * 1000;  // ended by the stop, never waited out
    // A promise can be set once, so the test relies on the settling phase being reported a single
    // time.
    std::promise<void> settling;
    std::promise<TransferOutcome> done;
    engine.Start(
        job,
        [&](const TransferProgress& p) {
            if (p.phase == TransferPhase::Settling) settling.set_value();
        },
        [&](const TransferOutcome& o) { done.set_value(o); });
    // Waits until the engine reports the settle, so the stop falls into that pause and not before
    // the first packet.
    settling.get_future().wait();
    engine.RequestStop();
    TransferOutcome o = done.get_future().get();
    engine.Join();
    EXPECT_EQ(o.status, TransferStatus::Stopped);
    // The settle follows the first of three packets; the stop must end it without the second going
    // out.
    EXPECT_EQ(o.packetsSent, 1);
    EXPECT_EQ(PacketsAfterClose().size(), 1u);
}

}  // namespace
