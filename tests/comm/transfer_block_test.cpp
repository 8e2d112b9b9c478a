// Download blocks, their answers, the start answer and the engine's handling of answers and stop
// requests, over a scripted port (no printer).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <numeric>
#include <thread>

#include "comm/download_block.h"
#include "comm/safe_command_name.h"
#include "comm/transfer_engine.h"
#include "core/context.h"
#include "core/timing.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// Test image with a fixed pattern: byte i is (i * 31 + 7) mod 256, so 7, 38, 69 and so on. As 31
// is odd, all 256 values come up before the pattern repeats, and data shifted by a few bytes does
// not compare equal.
Bytes Image(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 31 + 7);
    return b;
}

// Adds the bytes from "from" up to but not including "to" and keeps the low 16 bits. The start
// value 0u makes the running total unsigned.
unsigned Sum(const Bytes& b, size_t from, size_t to) {
    return std::accumulate(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to), 0u) & 0xFFFF;
}

// Builds the 12-byte answer that accepts a packet: its first eight bytes (magic and index) echoed,
// two zero bytes, then the 16-bit sum of those ten, low byte first. For index 3 the sum is DD + CC
// + BB + AA + 03 = 0311, sent as 11 03. The packet must have at least eight bytes.
Bytes GoodAck(const Bytes& packet) {
    Bytes a(packet.begin(), packet.begin() + 8);
    a.push_back(0);
    a.push_back(0);
    unsigned s = Sum(a, 0, 10);
    a.push_back(static_cast<uint8_t>(s));
    a.push_back(static_cast<uint8_t>(s >> 8));
    return a;
}

// A packet is 4 magic bytes, a 4-byte index, a 2-byte data length, the payload and a 2-byte sum,
// the numbers low byte first. That makes payload + 12 bytes even when the data is shorter, because
// the rest of the payload is filled.
TEST(DownloadBlock, PacketLayoutFillAndSum) {
    struct Case {
        size_t length;
        int payload;
        uint8_t fill;
        uint32_t index;
        size_t dataLength;
    };
    const Case cases[] = {
        {1024, 1024, 0x00, 0, 1024},    // exactly one payload
        {1025, 1024, 0x00, 1, 1},       // the last packet: 1 byte and 1023 fill bytes
        {3000, 2048, 0xFF, 1, 952},     // font window: 0xFF fill bytes count in the sum
        {1500, 2048, 0xFF, 0, 1500},
        {70000, 1024, 0x00, 68, 368},   // index above one byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Bytes image = Image(c.length);
        Bytes block;
        FillDownloadBlock(block, image, c.index, c.payload, c.fill);
        const size_t p = static_cast<size_t>(c.payload);
        ASSERT_EQ(block.size(), p + 12);
        EXPECT_EQ(Bytes(block.begin(), block.begin() + 4), (Bytes{0xDD, 0xCC, 0xBB, 0xAA}));
        EXPECT_EQ(block[4] | (block[5] << 8) | (block[6] << 16) | (block[7] << 24), static_cast<int>(c.index));
        EXPECT_EQ(static_cast<size_t>(block[8] | (block[9] << 8)), c.dataLength);
        // The index selects the part of the image: 68 x 1024 = 69632, which leaves 368 of 70000
        // bytes for that packet.
        const size_t offset = c.index * p;
        EXPECT_TRUE(std::equal(block.begin() + 10, block.begin() + 10 + static_cast<long>(c.dataLength),
                               image.begin() + static_cast<long>(offset)));
        for (size_t i = 10 + c.dataLength; i < 10 + p; ++i) ASSERT_EQ(block[i], c.fill) << i;
        // The sum covers header, data and fill. In the 3000-byte case the 1096 fill bytes of FF
        // add 279480, which is 17336 in 16 bits, so a sum over the data alone would be wrong.
        unsigned sum = Sum(block, 0, 10 + p);
        EXPECT_EQ(block[10 + p] | (block[11 + p] << 8), static_cast<int>(sum));
        // Zero fill adds nothing, so here the sum over header and data alone has to agree with the
        // full one.
        if (c.fill == 0) {
            EXPECT_EQ(sum, Sum(block, 0, 10 + c.dataLength));
        }
    }
}

TEST(DownloadBlock, PacketCountRoundsUp) {
    // An empty image needs no packet at all, while a single byte beyond a full payload costs a
    // whole further one: 2049 bytes at 1024 make 3.
    EXPECT_EQ(DownloadPacketCount(0, 1024), 0);
    EXPECT_EQ(DownloadPacketCount(1, 1024), 1);
    EXPECT_EQ(DownloadPacketCount(2048, 1024), 2);
    EXPECT_EQ(DownloadPacketCount(2049, 1024), 3);
    EXPECT_EQ(DownloadPacketCount(3000, 2048), 2);
}

TEST(DownloadBlock, AnswerChecks) {
    Bytes packet;
    FillDownloadBlock(packet, Image(5000), 3, 1024, 0);
    const Bytes good = GoodAck(packet);
    // Changes one byte of the good answer. With fixSum the sum is made right again, so the verdict
    // can come only from the changed field; without it the sum itself is what is wrong.
    auto with = [&](size_t i, uint8_t v, bool fixSum) {
        Bytes a = good;
        a[i] = v;
        if (fixSum) {
            unsigned s = Sum(a, 0, 10);
            a[10] = static_cast<uint8_t>(s);
            a[11] = static_cast<uint8_t>(s >> 8);
        }
        return a;
    };
    struct Case {
        const char* what;
        Bytes ack;
        // The number of bytes the read delivered, given apart from the vector, which holds 12
        // bytes in every row. The 11-byte row is therefore refused for its count although its
        // content is good.
        int count;
        AckVerdict verdict;
    };
    const Case cases[] = {
        {"good", good, 12, AckVerdict::Accepted},
        {"11 bytes", good, 11, AckVerdict::Failed},
        {"nothing", good, 0, AckVerdict::Failed},
        {"magic", with(0, 0xDE, true), 12, AckVerdict::Failed},
        {"index", with(4, 4, true), 12, AckVerdict::Failed},
        {"bytes 8 and 9 = 01 00, sum right", with(8, 1, true), 12, AckVerdict::Failed},
        {"byte 9", with(9, 1, true), 12, AckVerdict::Failed},
        {"sum low", with(10, good[10] ^ 1, false), 12, AckVerdict::BadSum},
        {"sum high", with(11, good[11] ^ 0x80, false), 12, AckVerdict::BadSum},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDownloadBlockAck(packet, c.ack.data(), c.count), c.verdict) << c.what;
}

// A model in the framed list gets 1024-byte payloads, any other 2048. QV-R67 is only the beginning
// of a listed name and does not match, and an empty list matches nobody.
TEST(DownloadBlock, Dc2FPayloadSizeByList) {
    const std::string list = ",QV-R846PRO,QV-R671,";
    EXPECT_EQ(Dc2FPayloadSize("QV-R671", list), 1024);
    EXPECT_EQ(Dc2FPayloadSize("qv-r846pro", list), 1024);  // letter case ignored
    EXPECT_EQ(Dc2FPayloadSize("QV-K715", list), 2048);
    EXPECT_EQ(Dc2FPayloadSize("QV-R67", list), 2048);
    EXPECT_EQ(Dc2FPayloadSize("QV-R671", ""), 2048);
}

// The name is put between double quotes in a command line that ends with CR LF. A quote would
// close the argument early and a line end would cut the command, so these, the backslash and the
// control bytes are refused. An empty name and bytes from 80 up pass.
TEST(SafeCommandName, RefusesWhatCouldChangeTheCommand) {
    for (const std::string& ok : std::vector<std::string>{"R_font.ttf", "E_a b-c_(1).prtf", "", "R_\xE4\xB8\xAD.bin", "R_~!#$%&'()*+,;=?@[]^`{|}"})
        EXPECT_TRUE(IsSafeCommandName(ok)) << ok;
    // The name with a zero byte is built with its length, 5; from the bare literal the string
    // would end at the zero and be the harmless "R_a".
    for (const std::string& bad : std::vector<std::string>{"R_a\"b", "R_a\\b", std::string("R_a\0b", 5), "R_a\rb", "R_a\nb", "R_a\tb",
                                  "R_a\x1b", "R_a\x7f"})
        EXPECT_FALSE(IsSafeCommandName(bad));
}

// A chosen name is judged by the bytes it goes out as in the ANSI code page.
TEST(SafeCommandName, ChosenNamesAreJudgedByTheirBytes) {
    Context ctx;
    struct Case {
        const char* codePage;
        std::string name;
        // The bytes of the name in the code page, or no value when the name cannot be expressed in
        // it, which also makes it unsafe. In CP932 the second byte of 表 is 5C, the backslash, so
        // the name is refused although no backslash is visible.
        std::optional<std::string> bytes;
        bool safe;
    };
    const Case cases[] = {
        {"CP932", "E_表.ttf", std::string("E_\x95\x5C.ttf"), false},
        {"CP932", "十月", std::string("\x8F\x5C\x8C\x8E"), false},
        {"CP932", "¥100", std::nullopt, false},  // no form of its own: 5C reads back as a backslash
        {"CP950", "功能", std::string("\xA5\x5C\xAF\xE0"), false},
        {"CP932", "a×b.GRF", std::string("a\x81\x7E" "b.GRF"), true},  // a tilde only ZPL refuses
        {"CP936", "中文.ttf", std::string("\xD6\xD0\xCE\xC4.ttf"), true},
        {"CP1252", "Crème.ttf", std::string("Cr\xE8me.ttf"), true},
        {"CP932", "Crème.ttf", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same context serves all rows, so the conversion has to follow the code page set at
        // the moment of the call.
        ctx.AnsiCodePage = c.codePage;
        EXPECT_EQ(CommandNameBytes(ctx, c.name), c.bytes);
        EXPECT_EQ(IsSafeChosenName(ctx, c.name), c.safe);
    }
    // Shown in the code page, the unsafe characters as <xx>.
    EXPECT_EQ(VisibleCommandName("R_\x92\\.bmp", "CP1252"), "R_\xE2\x80\x99<5C>.bmp");
    // Two bytes that form one character in CP936 are shown as that character, in UTF-8, and not as
    // two codes.
    EXPECT_EQ(VisibleCommandName("E_\xD6\xD0.ttf", "CP936"), "E_中.ttf");
}

// A port that records the writes and answers each read from a script.
struct ScriptedPort {
    struct Read {
        Bytes bytes;
        int result = 0;
    };
    // Guards writes and reads, because the engine calls the port functions from its own thread
    // while the test thread owns the object. The tests look at writes after the engine is joined.
    std::mutex mu;
    std::vector<Bytes> writes;
    std::deque<Read> reads;
    // Called with mu held, so it must not lock mu itself. It gets the latest write and is not
    // asked before there is one.
    std::function<Read(const Bytes& lastWrite)> answer;  // when the script is empty

    // The functions keep a pointer to this port, so the port must outlive the engine run that uses
    // them.
    TransferIo Io() {
        TransferIo io;
        io.Write = [this](const uint8_t* d, int n) {
            std::lock_guard<std::mutex> l(mu);
            writes.emplace_back(d, d + n);
            return 0;
        };
        io.ReadWithin = [this](uint8_t* buf, int size, int& count, int) {
            std::lock_guard<std::mutex> l(mu);
            Read r;
            // Scripted reads go first, then the answer function; with neither, the read reports
            // success with zero bytes. The wait time is ignored, so no test spends time here.
            if (!reads.empty()) {
                r = reads.front();
                reads.pop_front();
            } else if (answer && !writes.empty()) {
                r = answer(writes.back());
            }
            // Bytes beyond the caller's buffer are dropped, not kept for the next read.
            count = std::min<int>(size, static_cast<int>(r.bytes.size()));
            std::copy_n(r.bytes.begin(), count, buf);
            return r.result;
        };
        io.WaitReply = [](int) { return false; };
        return io;
    }
};

// Runs one job to its end on a private engine and turns the finish callback into a return value
// through the promise.
TransferOutcome RunJob(TransferJob job, TransferEngine::ProgressFn progress = {}) {
    TransferEngine engine;
    std::promise<TransferOutcome> done;
    EXPECT_TRUE(engine.Start(std::move(job), std::move(progress), [&](const TransferOutcome& o) { done.set_value(o); }));
    TransferOutcome o = done.get_future().get();
    // The result can arrive while the worker is still inside the callback. Joining first keeps
    // done alive until the worker has left it.
    engine.Join();
    return o;
}

// An answer whose read reported a failure is judged on all its tests when 12 bytes came.
TEST(TransferEngine, TwelveBytesAreCheckedWhateverTheReadReported) {
    struct Case {
        const char* what;
        size_t corrupt;  // byte changed (12: none)
        int readResult;
        TransferStatus status;
    };
    const Case cases[] = {
        {"good answer, read ok", 12, 0, TransferStatus::Completed},
        {"good answer, read reported an error", 12, 107, TransferStatus::Completed},
        {"bytes 8, 9 with a failed read", 8, 107, TransferStatus::AckFailed},
        {"wrong sum with a failed read", 10, 107, TransferStatus::AckBadSum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPort port;
        port.answer = [&](const Bytes& w) {
            Bytes a = GoodAck(w);
            // The sum is not corrected here. With byte 8 changed, both the zero test and the sum
            // would fail; the expected AckFailed shows that the field is judged before the sum.
            if (c.corrupt < 12) a[c.corrupt] ^= 1;
            return ScriptedPort::Read{a, c.readResult};
        };
        TransferJob job;
        job.Source = std::make_shared<DownloadBlockSource>(Image(100), 1024, 0);
        job.Io = port.Io();
        TransferOutcome o = RunJob(job);
        EXPECT_EQ(o.status, c.status);
        // 100 bytes make one packet, and one write in every row means a bad answer does not cause
        // the packet to be sent again.
        EXPECT_EQ(port.writes.size(), 1u);
    }
}

TEST(TransferEngine, StopIsHonouredBeforeTheNextPacket) {
    ScriptedPort port;
    port.answer = [](const Bytes& w) { return ScriptedPort::Read{GoodAck(w), 0}; };
    TransferJob job;
    job.Source = std::make_shared<DownloadBlockSource>(Image(10 * 1024), 1024, 0);
    job.Io = port.Io();
    bool endRan = false;
    job.End = [&](int&) {
        endRan = true;
        return TransferStatus::Completed;
    };
    TransferEngine engine;
    std::promise<TransferOutcome> done;
    std::vector<int> seen;
    engine.Start(
        job,
        [&](const TransferProgress& p) {
            if (p.phase != TransferPhase::Sending) return;
            seen.push_back(p.packetsSent);
            // The request is made from inside the progress callback, so RequestStop must not wait
            // for the worker to end. Exactly 3 of 10 packets are expected, which needs the stop to
            // be looked at before the fourth write.
            if (p.packetsSent == 3) engine.RequestStop();
        },
        [&](const TransferOutcome& o) { done.set_value(o); });
    TransferOutcome o = done.get_future().get();
    engine.Join();
    EXPECT_EQ(o.status, TransferStatus::Stopped);
    EXPECT_EQ(port.writes.size(), 3u);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(endRan);
}

TEST(TransferEngine, StartAnswerOtherThanOkSendsNoPacket) {
    const TimingProfile timing = TimingProfile::Fast();
    struct Case {
        Bytes answer;
        TransferStatus status;
    };
    const Case cases[] = {
        {{'O', 'K'}, TransferStatus::Completed},
        {{'N', 'G'}, TransferStatus::StartRefused},
        {{'O'}, TransferStatus::StartRefused},
        {{}, TransferStatus::StartRefused},
    };
    for (const Case& c : cases) {
        ScriptedPort port;
        port.reads.push_back({c.answer, c.answer.empty() ? 106 : 0});
        // Packets are acknowledged; a further read of the start answer (after a short one) gets nothing.
        port.answer = [](const Bytes& w) {
            // The size of the last write tells the two kinds of read apart: the start command has
            // 2 bytes, a packet has 2060, and GoodAck needs at least 8.
            return w.size() >= 8 ? ScriptedPort::Read{GoodAck(w), 0} : ScriptedPort::Read{{}, 106};
        };
        TransferJob job;
        job.Source = std::make_shared<DownloadBlockSource>(Image(10), 2048, 0xFF);
        job.Io = port.Io();
        // Copies io and timing into the function, which runs later on the engine's thread. job.Io
        // has to be assigned before this line, or an empty one would be copied.
        job.Start = [io = job.Io, timing](int& r) { return Dc2FDownloadStart(io, timing, r); };
        TransferOutcome o = RunJob(job);
        EXPECT_EQ(o.status, c.status);
        ASSERT_FALSE(port.writes.empty());
        EXPECT_EQ(port.writes[0], (Bytes{0x12, 0x46}));
        // Ten bytes fit in one packet, so a complete run is the start command plus one packet; a
        // refused start leaves the command alone.
        EXPECT_EQ(port.writes.size(), c.status == TransferStatus::Completed ? 2u : 1u);
    }
}

TEST(TransferEngine, UnsafeTargetNameSendsNothing) {
    Context ctx;
    ScriptedPort port;
    TransferIo io = port.Io();
    int r = 0;
    // Between quotes this name would read "R_a" "x", two arguments instead of one. It has to be
    // refused before the first write.
    EXPECT_EQ(ObjectDownloadStart(ctx, io, "\"fonts\"", "R_", "a\" \"x", r), TransferStatus::UnsafeName);
    EXPECT_TRUE(port.writes.empty());
}

// The answer's reads of a printer that answers nothing: every try waits the job's own time for its
// bytes (never the transport's first-byte deadline), the rounds wait between them, and the
// whole ends with the answer error after tries x rounds reads.
TEST(TransferEngine, AnswerTriesWaitTheirOwnTime) {
    std::mutex mu;
    std::vector<int> readWaits;
    std::vector<int> replyWaits;
    TransferIo io;
    io.Write = [](const uint8_t*, int) { return 0; };
    io.ReadWithin = [&](uint8_t*, int, int& count, int waitMs) {
        std::lock_guard<std::mutex> l(mu);
        readWaits.push_back(waitMs);
        count = 0;
        return 106;
    };
    io.WaitReply = [&](int ms) {
        std::lock_guard<std::mutex> l(mu);
        replyWaits.push_back(ms);
        return false;
    };
    TransferJob job;
    job.Source = std::make_shared<DownloadBlockSource>(Image(100), 1024, 0);
    job.Io = io;
    // The waits asked for add up to 50 + 15 x 150 + 2 x 100 = 2500 ms, but the functions above
    // return at once, so only the requested times are tested.
    job.AckWaitMs = 50;
    job.AckTryWaitMs = 150;
    job.AckTries = 5;
    job.AckRounds = 3;
    job.AckRoundWaitMs = 100;
    const TransferOutcome o = RunJob(job);
    EXPECT_EQ(o.status, TransferStatus::AckFailed);
    EXPECT_EQ(readWaits, std::vector<int>(15, 150));
    // The answer deadline, then the two waits between the three rounds.
    EXPECT_EQ(replyWaits, (std::vector<int>{50, 100, 100}));
}

// A stop ends the wait the worker is in: here a read that would otherwise wait ten seconds.
TEST(TransferEngine, StopEndsTheRunningWait) {
    TransferIo io;
    io.Write = [](const uint8_t*, int) { return 0; };
    std::atomic<bool> waiting{false};
    // Takes the stop flag from io itself. The copy in job.Io shares the same flag, which is how
    // RequestStop reaches a read that is already running.
    io.ReadWithin = [&waiting, stop = io.Stop](uint8_t*, int, int& count, int) {
        count = 0;
        waiting = true;
        for (int i = 0; i < 1000 && !stop->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 106;
    };
    io.WaitReply = [](int) { return false; };
    TransferJob job;
    job.Source = std::make_shared<DownloadBlockSource>(Image(3000), 1024, 0);
    job.Io = io;
    job.AckTryWaitMs = 10000;
    job.AckTries = 5;
    TransferEngine engine;
    std::promise<TransferOutcome> done;
    ASSERT_TRUE(engine.Start(job, {}, [&](const TransferOutcome& o) { done.set_value(o); }));
    // Gives the worker up to 5 s to enter the read. A stop sent earlier could be taken before the
    // first packet, and the running wait would not be tested.
    for (int i = 0; i < 500 && !waiting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(waiting);
    engine.RequestStop();
    auto result = done.get_future();
    // Generous: the wait it ends is 5 x 10 s.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const TransferOutcome o = result.get();
    EXPECT_EQ(o.status, TransferStatus::Stopped);  // not the answer error
    // The packet counts as sent once it is written, even though its answer never came; the other
    // two of the three are not sent.
    EXPECT_EQ(o.packetsSent, 1);
    EXPECT_TRUE(engine.WaitFinished(5000));
    engine.Join();
}

}  // namespace
