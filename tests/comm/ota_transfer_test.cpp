// CRC chunks: their layout, the answer check, the chunk size from "pack_length", and the engine's
// handshake, chunk series and recovery against the printer simulator and over a scripted port.
#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <mutex>

#include "comm/ota_packet.h"
#include "comm/transfer_engine.h"
#include "core/timing.h"
#include "support/sim_printer_harness.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

// Checks chunked file sending at three levels, with expected bytes that a second encoder here
// builds independently of the code under test. The first tests call the packet functions directly.
// The simulator tests run a whole job through Send, which opens the port, builds the plan and job,
// waits for the outcome and closes the port again, and then compare the simulator's log and stored
// object. The recovery test replaces the port with scripted results, so that each failure falls on
// a chosen write, answer or reopen. File bytes include the 256-byte page number, so data taken
// from a wrong page differs: byte 0 is 0, byte 256 is 1.
Bytes File(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
    return b;
}

// The CRC as the protocol states it: reflected, EDB88320, register 0, complemented at the end.
uint32_t Crc(const uint8_t* d, size_t n) {
    // Starting at 0 and complementing at the end gives another value than the common CRC-32, which
    // starts at FFFFFFFF. No input at all gives ~0, that is FFFFFFFF, which the empty-file tests
    // rely on.
    uint32_t c = 0;
    for (size_t i = 0; i < n; ++i) {
        c ^= d[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

// Lowest byte first on any host: 4096 is appended as 00 10 00 00.
void Le32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A chunk built from the protocol as written.
Bytes Chunk(const std::string& action, const Bytes& file, uint32_t offset, uint32_t length) {
    // These 11 bytes, the action and the 3 closing bytes make the header: 17 bytes for ota, 27 for
    // font_download. With ota the offset field is therefore at bytes 17 to 20, the length at 21 to
    // 24, the CRC at 25 to 28, and the data follows.
    Bytes p = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 'd', 'o', ' ', '"'};
    p.insert(p.end(), action.begin(), action.end());
    p.insert(p.end(), {'"', '\r', '\n'});
    Le32(p, offset);
    Le32(p, length);
    // The CRC covers this chunk's data only, neither the header nor the rest of the file.
    Le32(p, Crc(file.data() + offset, length));
    p.insert(p.end(), file.begin() + offset, file.begin() + offset + length);
    return p;
}

TEST(OtaPacket, LayoutCrcAndLength) {
    // A fixed known value anchors the helper. Without it, the same mistake in the helper and in
    // the tested code would go unseen, since the two are otherwise compared only with each other.
    EXPECT_EQ(Crc(reinterpret_cast<const uint8_t*>("abc"), 3), 0x359A672Fu);  // the test's own CRC
    const Bytes file = File(10000);
    struct Case {
        const char* action;
        uint32_t offset, length;
        size_t header;
    };
    // The second case is the tail of the file: 8192 + 1808 = 10000. The third has a longer action
    // name, so the fields behind it move by 10 bytes.
    for (const Case& c : {Case{"ota", 0, 4096, 17}, Case{"ota", 8192, 1808, 17}, Case{"font_download", 4096, 4096, 27}}) {
        SCOPED_TRACE(c.action);
        Bytes packet;
        // The tested function takes the action with its quotes, while Chunk adds the quotes
        // itself.
        BuildOtaPacket(std::string("\"") + c.action + "\"", file, c.offset, c.length, packet);
        EXPECT_EQ(packet, Chunk(c.action, file, c.offset, c.length));
        // The 12 bytes are the offset, length and CRC fields, four each.
        EXPECT_EQ(packet.size(), c.header + 12 + c.length);
    }
    Bytes packet;
    BuildOtaPacket(OtaActionFirmware, file, 8192, 4096, packet);  // cut to the file's end
    // 10000 - 8192 leaves 1808 bytes, and the length field and the CRC must both describe the cut
    // chunk, not the 4096 asked for.
    EXPECT_EQ(packet, Chunk("ota", file, 8192, 1808));
    BuildOtaPacket(OtaActionFirmware, {}, 0, 4096, packet);
    EXPECT_EQ(Bytes(packet.end() - 8, packet.end()), (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(OtaPacket, AnswerCheck) {
    const Bytes good = {0x1B, 0x1C, 0x26, 9, 9, 9, 9, 0};
    // Changes one byte of a copy, so each refused answer differs from the accepted one in a single
    // point.
    auto with = [&](size_t i, uint8_t v) {
        Bytes a = good;
        a[i] = v;
        return a;
    };
    struct Case {
        const char* what;
        Bytes answer;
        int count;
        AckVerdict verdict;
    };
    // The two short cases pass the complete good bytes with a smaller count, so the count alone
    // has to refuse them, whatever lies in the buffer.
    const Case cases[] = {
        {"good (bytes 3 to 6 not examined)", good, 8, AckVerdict::Accepted},
        {"seven bytes", good, 7, AckVerdict::Failed},
        {"status 1", with(7, 1), 8, AckVerdict::Failed},
        {"prefix", with(2, 0x27), 8, AckVerdict::Failed},
        {"nothing", good, 0, AckVerdict::Failed},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckOtaAnswer(c.answer.data(), c.count), c.verdict) << c.what;
}

TEST(OtaPacket, ChunkSizeFromPackLength) {
    struct Case {
        Bytes reply;
        int size;
    };
    // The reply is a 32-bit number, lowest byte first: DC 05 00 00 is 0x05DC, or 1500. The
    // three-byte reply would read as 2048 if it were accepted, so getting 4096 shows that it was
    // refused.
    const Case cases[] = {
        {{0x00, 0x10, 0x00, 0x00}, 4096},
        {{0xDC, 0x05, 0x00, 0x00}, 1500},
        {{0x00, 0x00, 0x10, 0x00}, 1048576},  // 1 MiB: the largest taken
        {{0x01, 0x00, 0x10, 0x00}, 4096},     // above 1 MiB
        {{0x00, 0x00, 0x00, 0x00}, 4096},     // 0 cannot divide the file
        {{0xFF, 0xFF, 0xFF, 0xFF}, 4096},     // negative
        {{0x00, 0x08, 0x00}, 4096},           // fewer than 4 bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(OtaPacketSizeFromReply(c.reply.data(), static_cast<int>(c.reply.size())), c.size);
}

TEST(OtaPacket, CountsAndKilobytes) {
    // 10000 bytes make chunks of 4096, 4096 and 1808. The kilobytes round up, 9.77 to 10, and
    // after the last chunk the sent figure is that total rather than 3 * 4 = 12.
    OtaPacketSource s(OtaActionFirmware, File(10000), 4096);
    EXPECT_EQ(s.PacketCount(), 3);
    EXPECT_EQ(s.TotalKilobytes(), 10);
    EXPECT_EQ(s.SentKilobytes(1), 4);
    EXPECT_EQ(s.SentKilobytes(3), 10);
    // Changing the size recounts the chunks: 10000 / 1500 is 6.67, so 7. Six chunks then report 12
    // although only 9000 bytes have gone, because the rounding is done per chunk.
    s.SetPacketSize(1500);  // not a multiple of 1024: each chunk counts 2
    EXPECT_EQ(s.PacketCount(), 7);
    EXPECT_EQ(s.SentKilobytes(6), 12);
    OtaPacketSource empty(OtaActionFont, {}, 4096);
    EXPECT_EQ(empty.PacketCount(), 1);  // one chunk of length 0
    EXPECT_EQ(empty.TotalKilobytes(), 0);
    // Both the model and a NET port are needed; each false case changes just one of the two
    // arguments.
    EXPECT_TRUE(IsOtaNetworkTransfer("QV-R846PRO", "NET,1.2.3.4,9100"));
    EXPECT_FALSE(IsOtaNetworkTransfer("QV-R846PRO", "USB"));
    EXPECT_FALSE(IsOtaNetworkTransfer("QV-R671", "NET,1.2.3.4,9100"));
}

// Runs a job to its end and returns the outcome. The promise can be set only once, so a second
// outcome from the engine would throw.
TransferOutcome RunJob(TransferJob job) {
    TransferEngine engine;
    std::promise<TransferOutcome> done;
    EXPECT_TRUE(engine.Start(std::move(job), {}, [&](const TransferOutcome& o) { done.set_value(o); }));
    TransferOutcome o = done.get_future().get();
    // The callback refers to the local promise, which is destroyed before the engine. Joining
    // first makes sure the callback has finished with it.
    engine.Join();
    return o;
}

// The engine with the handshake against the simulator, through the dispatcher.
struct OtaSimTest : ::testing::Test {
    SimPrinterHarness h;
    // Shared by the job and its start step, so a chunk size set during the handshake applies to
    // the chunks sent afterwards.
    std::shared_ptr<OtaPacketSource> source;

    void SetUp() override { h.Start("QV-R846PRO"); }
    // Reads the state, changes one field and writes it back, so the simulator's other settings
    // stay as they were.
    void SetPackLength(const Bytes& raw) {
        printer_sim::SimState st = h.sim->State();
        st.packLength = raw;
        h.sim->SetState(st);
    }
    // The ota flag adds the enter command ahead of the size query. The network flag fixes the
    // chunk size and turns on recovery by reopening the port. Timing values are copied from the
    // context here, so a test has to change them before it calls this.
    TransferOutcome Send(const Bytes& file, const std::string& action = "ota", bool ota = false, bool network = false) {
        EXPECT_EQ(PrtPortOpen(h.ctx, h.ctx.CurPortString), 0);
        source = std::make_shared<OtaPacketSource>("\"" + action + "\"", file);
        OtaStartPlan plan;
        plan.DrainLimits = DrainLimitsOf(h.ctx.Timing);
        if (ota) {
            const std::string enter = "\x1B\x1C& V1 do \"wifi_enter_ota\"\r\n";
            plan.EnterCommand.assign(enter.begin(), enter.end());
        }
        const std::string getval = "\x1B\x1C& V1 getval \"pack_length\"\r\n";
        plan.PackLengthCommand.assign(getval.begin(), getval.end());
        plan.FixedDefaultSize = network;
        plan.ReadWaitMs = h.ctx.Timing.ReadFirstByteMs;
        TransferJob job;
        job.Source = source;
        job.Io = DispatcherTransferIo(h.ctx);
        // Io, plan and source are captured by value because the job is moved into the engine
        // later. The copy of Io is taken on this line, so job.Io has to be set before it.
        job.Start = [io = job.Io, plan, s = source](int& r) { return OtaTransferStart(io, plan, *s, r); };
        job.AckWaitMs = 50;
        job.AckTryWaitMs = h.ctx.Timing.OtaAnswerTryWaitMs;
        job.AckTries = OtaAnswerTries;
        job.AckRounds = 3;
        job.AckRoundWaitMs = 10;
        if (network) {
            Context* ctx = &h.ctx;
            // Closes the old connection before opening the same port again; the open's code is the
            // result, 0 for success. The context pointer stays valid because the fixture outlives
            // the job.
            job.Recovery.Reopen = [ctx] {
                PrtPortClose(*ctx);
                return PrtPortOpen(*ctx, ctx->CurPortString);
            };
            job.Recovery.PauseMs = 10;
            job.Recovery.AnswerWaitMs = 10;
        }
        TransferOutcome o = RunJob(std::move(job));
        PrtPortClose(h.ctx);
        // The tests read the log and the stored object right after this call, so the simulator
        // must first have taken in everything sent.
        h.sim->WaitUntilQuiet(30, 3000);
        return o;
    }
    std::vector<LogEntry> Chunks() const { return h.Logged(CmdKind::OtaChunk); }
    Bytes Image(const std::string& action = "ota") const {
        // A missing object comes back as the single byte EE, so it cannot pass for an empty file.
        return h.sim->Object(action, printer_sim::kOtaObjectItem).value_or(Bytes{0xEE});
    }
};

// The firmware goes the same way over a network port and over a USB printer.
struct OtaSimOverPorts : OtaSimTest, ::testing::WithParamInterface<const char*> {
    void SetUp() override {
        if (std::string(GetParam()) == "USB") h.StartOverUsb("QV-R846PRO", CmdFamilyEsc, "esc", 4);
        else h.Start("QV-R846PRO");
    }
};
INSTANTIATE_TEST_SUITE_P(Ports, OtaSimOverPorts, ::testing::Values("NET", "USB"));

TEST_P(OtaSimOverPorts, FileGoesInChunksOfTheNamedSize) {
    SetPackLength({0x00, 0x10, 0x00, 0x00});
    const Bytes file = File(10000);
    TransferOutcome o = Send(file);
    EXPECT_EQ(o.status, TransferStatus::Completed);
    EXPECT_EQ(o.packetCount, 3);
    auto chunks = Chunks();
    ASSERT_EQ(chunks.size(), 3u);
    const std::pair<uint32_t, uint32_t> expected[] = {{0, 4096}, {4096, 4096}, {8192, 1808}};
    // Whole packets are compared, so a fault in the header, a field or the data shows here as well
    // as in the stored image.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(chunks[i].raw, Chunk("ota", file, expected[i].first, expected[i].second));
    EXPECT_EQ(Image(), file);
    // The size query came before the first chunk, as the 31 bytes of getval "pack_length".
    auto getvals = h.Logged(CmdKind::GetVal);
    ASSERT_EQ(getvals.size(), 1u);
    EXPECT_EQ(getvals[0].name, "pack_length");
    EXPECT_LT(getvals[0].seq, chunks[0].seq);
}

TEST_F(OtaSimTest, SizeAnswersThatCannotBeUsedGive4096) {
    // The last reply is 0x40000000, far above the 1 MiB limit. With 4096 the 5000 bytes go as 4096
    // + 904, two chunks, the second named by its offset.
    for (const Bytes& reply : {Bytes{}, Bytes{0x00, 0x08, 0x00}, Bytes{0, 0, 0, 0}, Bytes{0, 0, 0, 0x40}}) {
        h.sim->ClearLog();
        SetPackLength(reply);
        EXPECT_EQ(Send(File(5000)).status, TransferStatus::Completed);
        auto chunks = Chunks();
        ASSERT_EQ(chunks.size(), 2u);
        EXPECT_EQ(chunks[1].name, "4096");
    }
    // A network model on a network port takes 4096 whatever the printer names.
    h.sim->ClearLog();
    // The printer names 1024, which would make five chunks of 5000 bytes; two show that the answer
    // was not used.
    SetPackLength({0x00, 0x04, 0x00, 0x00});
    EXPECT_EQ(Send(File(5000), "ota", false, true).status, TransferStatus::Completed);
    EXPECT_EQ(Chunks().size(), 2u);
}

TEST_F(OtaSimTest, OtaModeEntersBeforeTheSizeQuery) {
    SetPackLength({0x00, 0x10, 0x00, 0x00});
    EXPECT_EQ(Send(File(100), "ota", true).status, TransferStatus::Completed);
    auto cmds = h.sim->Commands();
    ASSERT_GE(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, CmdKind::Do);
    EXPECT_EQ(cmds[0].name, "wifi_enter_ota");
    EXPECT_EQ(cmds[1].kind, CmdKind::GetVal);
    EXPECT_EQ(cmds[2].kind, CmdKind::OtaChunk);
}

TEST_F(OtaSimTest, EmptyFileSendsOneChunkOfLengthZero) {
    EXPECT_EQ(Send({}, "font_download").status, TransferStatus::Completed);
    auto chunks = Chunks();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].raw, Chunk("font_download", {}, 0, 0));
    // No data follows the CRC of an empty chunk, so the CRC is the packet's last four bytes.
    EXPECT_EQ(Bytes(chunks[0].raw.end() - 4, chunks[0].raw.end()), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(OtaSimTest, AnswerFaults) {
    printer_sim::Fault status1;
    status1.replaceReply = {0x1B, 0x1C, 0x26, 0, 0, 0, 0, 1};
    struct Case {
        const char* what;
        printer_sim::Fault fault;
        TransferStatus status;
        size_t chunks;
    };
    const std::vector<Case> cases = {
        {"status byte 1", status1, TransferStatus::AckFailed, 2},
        {"answer in pieces", printer_sim::Fault::Split({3, 2}, 30), TransferStatus::Completed, 3},
        {"no answer", printer_sim::Fault::NoReply(), TransferStatus::AckFailed, 2},
    };
    // Set before Send, which copies it into the plan and the job's timing.
    h.ctx.Timing.ReadFirstByteMs = 30;
    SetPackLength({0x00, 0x10, 0x00, 0x00});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.sim->ClearLog();
        // The simulator serves all the cases, so the previous fault and log entries must go before
        // the next one is set.
        h.sim->ClearFaults();
        // The fault is tied to the chunk at offset 4096, the second of three. The first is
        // answered normally, and a failing case ends with two chunks logged because the third is
        // never sent. The split answer arrives as 3, 2 and the remaining 3 bytes.
        h.sim->SetFault("ota_chunk:4096", c.fault);
        EXPECT_EQ(Send(File(10000)).status, c.status);
        EXPECT_EQ(Chunks().size(), c.chunks);
    }
}

TEST_F(OtaSimTest, NetworkModelResendsTheChunkAfterADroppedConnection) {
    printer_sim::Fault drop = printer_sim::Fault::Drop();
    // One time only, otherwise the resent chunk, which has the same offset, would be dropped too.
    drop.times = 1;
    h.sim->SetFault("ota_chunk:4096", drop);
    const Bytes file = File(10000);
    TransferOutcome o = Send(file, "ota", false, true);
    EXPECT_EQ(o.status, TransferStatus::Completed);
    EXPECT_EQ(o.recovery, RecoveryCause::AnswerMissing);
    EXPECT_EQ(o.resends, 1);
    std::vector<std::string> offsets;
    for (const LogEntry& e : Chunks()) offsets.push_back(e.name);
    // Offset 4096 appears twice because the simulator logged the chunk before dropping the
    // connection. The image must still equal the file, so the repeat may not add data.
    EXPECT_EQ(offsets, (std::vector<std::string>{"0", "4096", "4096", "8192"}));
    EXPECT_EQ(Image(), file);
    // The first open and exactly one reopen.
    EXPECT_EQ(h.sim->ConnectionCount(), 2);
}

// A port whose writes and reopens fail as scripted; every good write is answered at once.
struct FlakyPort {
    // The engine may call the port from its own thread. The test reads the records without the
    // lock, but only after RunJob has joined the engine.
    std::mutex mu;
    std::deque<int> writeResults;   // then 0
    std::deque<int> reopenResults;  // then 0
    std::deque<bool> answers;       // per chunk written: answer it (then true)
    std::vector<Bytes> writes;
    int reopens = 0;
    // An answer is waiting to be read: set by a good write unless the script withholds it, cleared
    // by the read that takes it.
    bool pending = false;

    // The functions refer to this object, so it must outlive the job that uses them.
    TransferIo Io() {
        TransferIo io;
        io.Write = [this](const uint8_t* d, int n) {
            std::lock_guard<std::mutex> l(mu);
            int r = 0;
            // Each attempt takes one code, resends included, while the answers list advances only
            // on good writes. Four failures in a row are thus a first write and its three resends.
            if (!writeResults.empty()) {
                r = writeResults.front();
                writeResults.pop_front();
            }
            if (r == 0) {
                writes.emplace_back(d, d + n);
                pending = answers.empty() || answers.front();
                if (!answers.empty()) answers.pop_front();
            }
            return r;
        };
        io.ReadWithin = [this](uint8_t* buf, int size, int& count, int) {
            std::lock_guard<std::mutex> l(mu);
            count = 0;
            // Nothing to read gives an error with count 0, and it stays so until the next good
            // write, so a withheld answer does not turn up late.
            if (!pending || size < 8) return 106;
            const uint8_t a[8] = {0x1B, 0x1C, 0x26, 0, 0, 0, 0, 0};
            std::copy_n(a, 8, buf);
            count = 8;
            pending = false;
            return 0;
        };
        io.WaitReply = [this](int) {
            std::lock_guard<std::mutex> l(mu);
            return false;
        };
        return io;
    }
    std::function<int()> Reopen() {
        return [this] {
            std::lock_guard<std::mutex> l(mu);
            ++reopens;
            if (reopenResults.empty()) return 0;
            int r = reopenResults.front();
            reopenResults.pop_front();
            return r;
        };
    }
};

TEST(OtaRecovery, ReopenAndResendOutcomes) {
    struct Case {
        const char* what;
        std::deque<int> writes;
        std::deque<int> reopens;
        std::deque<bool> answers;
        bool recovery;
        TransferStatus status;
        RecoveryCause cause;
        size_t written;  // chunks written in all
    };
    // Every job has three chunks. With {0, 105} the first goes out, the second fails and is
    // resent, and the third follows: 3 written. One withheld answer costs an extra copy of the
    // first chunk, so 4. When the answers stay missing, the 4 are the first chunk and its three
    // resends. Failed writes are not counted, which gives the rows with 0.
    const std::vector<Case> cases = {
        {"first resend succeeds", {0, 105}, {}, {}, true, TransferStatus::Completed, RecoveryCause::WriteFailed, 3},
        {"no recovery: the write failure ends", {0, 105}, {}, {}, false, TransferStatus::WriteFailed,
         RecoveryCause::None, 1},
        {"three reopens fail", {105}, {103, 103, 103}, {}, true, TransferStatus::ReopenFailed,
         RecoveryCause::WriteFailed, 0},
        {"three resends fail", {105, 105, 105, 105}, {}, {}, true, TransferStatus::ResendFailed,
         RecoveryCause::WriteFailed, 0},
        {"a missing answer: resent", {}, {}, {false}, true, TransferStatus::Completed, RecoveryCause::AnswerMissing,
         4},
        {"reopens fail after a missing answer", {}, {103, 103, 103}, {false}, true, TransferStatus::ReopenFailed,
         RecoveryCause::AnswerMissing, 1},
        {"answers stay missing", {}, {}, {false, false, false, false}, true, TransferStatus::AckFailed,
         RecoveryCause::AnswerMissing, 4},
        {"the last chunk is not resent", {}, {}, {true, true, false}, true, TransferStatus::AckFailed,
         RecoveryCause::None, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlakyPort port;
        port.writeResults = c.writes;
        port.reopenResults = c.reopens;
        port.answers = c.answers;
        TransferJob job;
        // 3000 bytes at 1024 make chunks of 1024, 1024 and 952. The job has no start step, so the
        // size given here stays in force.
        job.Source = std::make_shared<OtaPacketSource>(OtaActionFirmware, File(3000), 1024);
        job.Io = port.Io();
        job.AckTries = 1;
        // Leaving Reopen unset is what turns recovery off: the first write failure then ends the
        // job.
        if (c.recovery) {
            job.Recovery.Reopen = port.Reopen();
            job.Recovery.PauseMs = 1;
            job.Recovery.AnswerWaitMs = 1;
        }
        TransferOutcome o = RunJob(std::move(job));
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.recovery, c.cause);
        EXPECT_EQ(port.writes.size(), c.written);
        if (c.status == TransferStatus::Completed) {
            // Every chunk went out, a resent one twice in a row.
            for (size_t i = 1; i < port.writes.size(); ++i) {
                // Bytes 17 to 20 are the offset field, a position that holds only for the 17-byte
                // ota header. A packet is either an exact repeat of the one before or starts at
                // another offset.
                const Bytes& w = port.writes[i];
                const Bytes& prev = port.writes[i - 1];
                EXPECT_TRUE(w == prev || Bytes(w.begin() + 17, w.begin() + 21) != Bytes(prev.begin() + 17, prev.begin() + 21));
            }
        }
    }
}

}  // namespace
