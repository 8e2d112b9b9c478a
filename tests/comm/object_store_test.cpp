// The printer's object stores as the transfer windows use them: the list reply, the free-space
// query, delete with its poll for "OK" (against the simulator, and on the fake clock with the
// shipped waits), and the font list's download job against the simulator.
#include <gtest/gtest.h>

#include <future>
#include <random>

#include "comm/object_store.h"
#include "comm/printer_cmd.h"
#include "support/protocol_bytes.h"
#include "support/sim_printer_harness.h"
#include "support/timed_printer.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using Bytes = std::vector<uint8_t>;


TEST(ObjectStore, ListEntriesCarryTheirStore) {
    struct Row {
        bool hasStore;
        ObjectStore store;
        std::string name;
    };
    struct Case {
        const char* reply;
        std::vector<Row> rows;
    };
    const ObjectStore ram = ObjectStore::Ram, flash = ObjectStore::Flash;
    const Case cases[] = {
        {"", {}},
        {"R_a.ttf,E_b.ttf", {{true, ram, "a.ttf"}, {true, flash, "b.ttf"}}},
        {"R_a.ttf,", {{true, ram, "a.ttf"}, {false, flash, ""}}},  // the empty last entry
        // Entries that do not begin with "R_" or "E_" are kept whole, without a store.
        {"X.bmp,Rab.bmp,E_c", {{false, flash, "X.bmp"}, {false, flash, "Rab.bmp"}, {true, flash, "c"}}},
        {"X_c,E,R,Eab", {{false, flash, "X_c"}, {false, flash, "E"}, {false, flash, "R"}, {false, flash, "Eab"}}},
        {"r_a,e_b,R_,E_E_x", {{false, flash, "r_a"}, {false, flash, "e_b"}, {true, ram, ""}, {true, flash, "E_x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        auto rows = ParseStoredObjectList(c.reply);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].HasStore, c.rows[i].hasStore) << i;
            if (c.rows[i].hasStore) {
                EXPECT_EQ(rows[i].Store, c.rows[i].store) << i;
            }
            EXPECT_EQ(rows[i].Name, c.rows[i].name) << i;
        }
    }
    auto rows = ParseStoredObjectList("R_a.ttf,E_x\"y.ttf,E_c\x01,X.bmp,Rab.bmp");
    EXPECT_EQ(rows[0].Target(), "R_a.ttf");
    EXPECT_TRUE(rows[0].Safe());
    EXPECT_FALSE(rows[1].Safe());
    EXPECT_FALSE(rows[2].Safe());
    // An entry without its store is named as listed and never sent.
    EXPECT_EQ(rows[3].Target(), "X.bmp");
    EXPECT_FALSE(rows[3].Safe());
    EXPECT_EQ(rows[4].Target(), "Rab.bmp");
    EXPECT_FALSE(rows[4].Safe());
}

struct ObjectStoreSim : ::testing::Test {
    SimPrinterHarness h;
    void SetUp() override {
        h.Start("QV-K715");
        printer_sim::SimState st = h.sim->State();
        st.ramCapacity = 4096;
        st.flashCapacity = 1234567;
        h.sim->SetState(st);
        ASSERT_EQ(PrtPortOpen(h.ctx, h.ctx.CurPortString), 0);
    }
    void TearDown() override { PrtPortClose(h.ctx); }
};

TEST_F(ObjectStoreSim, SpaceAsksUsedThenRemainingOfTheStore) {
    h.sim->SetObject("fonts", "E_a.ttf", Bytes(1000, 1));
    h.sim->SetObject("bitmaps", "R_p.bmp", Bytes(96, 1));
    StoreSpace flash, ram;
    ASSERT_TRUE(ReadStoreSpace(h.ctx, ObjectStore::Flash, flash));
    ASSERT_TRUE(ReadStoreSpace(h.ctx, ObjectStore::Ram, ram));
    EXPECT_EQ(flash.Used, "1000");
    EXPECT_EQ(flash.Remaining, "1233567");
    EXPECT_EQ(flash.RemainingBytes, 1233567);
    EXPECT_EQ(ram.Used, "96");
    EXPECT_EQ(ram.RemainingBytes, 4000);
    auto gets = h.Logged(CmdKind::GetVal);
    ASSERT_EQ(gets.size(), 4u);
    EXPECT_EQ(gets[0].raw, ProtocolTextCommand("getval \"use_capacity\""));
    EXPECT_EQ(gets[1].raw, ProtocolTextCommand("getval \"remain_capacity\""));
    EXPECT_EQ(gets[2].raw, ProtocolTextCommand("getval \"use_capacity_ram\""));
    EXPECT_EQ(gets[3].raw, ProtocolTextCommand("getval \"remain_capacity_ram\""));
}

// No answer, a word and a negative number are no free space: the space is left as it was.
TEST_F(ObjectStoreSim, SpaceWithoutAnAnswerLeavesTheSpace) {
    auto reply = [](const std::string& text) {
        printer_sim::Fault f;
        f.replaceReply = TextToBytes(std::string(text.c_str(), text.size() + 1));  // with its end byte
        return f;
    };
    const std::pair<const char*, printer_sim::Fault> cases[] = {
        {"no answer", printer_sim::Fault::NoReply()},
        {"a word", reply("lots")},
        {"a negative number", reply("-6666667")},
        {"a number and a word", reply("12 bytes")},
    };
    for (const auto& [what, fault] : cases) {
        SCOPED_TRACE(what);
        h.sim->SetFault("getval:remain_capacity", fault);
        StoreSpace space;
        space.RemainingBytes = 77;
        EXPECT_FALSE(ReadStoreSpace(h.ctx, ObjectStore::Flash, space));
        EXPECT_EQ(space.RemainingBytes, 77);
        EXPECT_TRUE(space.Remaining.empty());
    }
}

// A list the printer answers, even with nothing in it, is a list; no answer at all is none.
TEST_F(ObjectStoreSim, AnUnansweredListIsNoList) {
    std::optional<std::vector<StoredObjectEntry>> listed = ReadStoredObjects(h.ctx, "\"fonts\"");
    ASSERT_TRUE(listed.has_value());  // an empty store: its end byte alone
    EXPECT_TRUE(listed->empty());
    h.sim->SetObject("fonts", "E_a.ttf", Bytes(4, 1));
    listed = ReadStoredObjects(h.ctx, "\"fonts\"");
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].Target(), "E_a.ttf");
    h.sim->SetFault("getval:fonts", printer_sim::Fault::NoReply());
    EXPECT_FALSE(ReadStoredObjects(h.ctx, "\"fonts\"").has_value());
    auto gets = h.Logged(CmdKind::GetVal);
    ASSERT_EQ(gets.size(), 3u);
    for (const auto& g : gets) EXPECT_EQ(g.raw, ProtocolTextCommand("getval \"fonts\""));
}

TEST_F(ObjectStoreSim, DeleteSendsTheRequestAndWaitsForOk) {
    h.sim->SetObject("fonts", "E_a.ttf", Bytes(10, 1));
    EXPECT_TRUE(DeleteStoredObject(h.ctx, "\"fonts\"", "E_a.ttf"));
    auto dos = h.Logged(CmdKind::Do);
    ASSERT_EQ(dos.size(), 1u);
    EXPECT_EQ(dos[0].raw, ProtocolTextCommand("do \"delete\" \"fonts\" \"E_a.ttf\""));
    EXPECT_FALSE(h.sim->Object("fonts", "E_a.ttf"));

    // No answer: all the polls, then false; an unsafe name sends nothing.
    h.ctx.Timing.GetValPauseMs = 5;
    h.ctx.Timing.ReadFirstByteMs = 20;
    h.sim->SetFault("do:delete", printer_sim::Fault::NoReply());
    EXPECT_FALSE(DeleteStoredObject(h.ctx, "\"fonts\"", "E_b.ttf"));
    EXPECT_FALSE(DeleteStoredObject(h.ctx, "\"fonts\"", "E_\"x\" \"y"));
    EXPECT_EQ(h.Logged(CmdKind::Do).size(), 2u);
}

// The delete's poll with the shipped waits on the fake clock: 11 attempts of a 50 ms pause and a
// collect that waits 100 ms for the answer to begin; a read is made only for an answer that has
// begun, so a printer that never answers costs 11 x 150 ms, never a read's first-byte deadline.
class DeletePollTest : public TimedPrinterTest {
protected:
    void SetUp() override { SetUpPrinter("QV-K715"); }
    // The waits for input of the given length.
    int Waits(int ms) const {
        int n = 0;
        for (const auto& c : libs.esc->CallsOf("WaitInput")) n += c.size == ms ? 1 : 0;
        return n;
    }
    int Reads() const { return libs.esc->Count("ReadData") + libs.esc->Count("ReadDataEOF"); }
};

TEST_F(DeletePollTest, APrinterThatNeverAnswersCostsTheAttemptsPausesOnly) {
    printer.Begin({});
    EXPECT_FALSE(DeleteStoredObject(ctx, "\"fonts\"", "E_a.ttf"));
    EXPECT_EQ(libs.esc->Written(), ProtocolTextCommand("do \"delete\" \"fonts\" \"E_a.ttf\""));
    EXPECT_EQ(Waits(50), 11);   // the attempts' pauses
    EXPECT_EQ(Waits(100), 11);  // their collects
    EXPECT_EQ(Reads(), 0);
    EXPECT_EQ(printer.ElapsedMs(), 11 * (50 + 100));
    EXPECT_EQ(ctx.LastResult, 106);
}

// Answers at chosen times and at seeded random ones: the poll ends with true at the attempt in
// whose pause or collect "OK" began, with the one read that takes it; another text is read and
// the poll goes on; an answer after the eleventh collect is never read.
TEST_F(DeletePollTest, AnOkIsTakenAtTheAttemptItBeganIn) {
    struct Case {
        std::string what;
        std::vector<TimedPrinter::Arrival> arrivals;
        bool ok;
        int attempts;
        int reads;
    };
    std::vector<Case> cases = {
        {"OK at once", {{0, ZeroEndedReply("OK")}}, true, 1, 1},
        {"OK in the fourth attempt's collect", {{520, ZeroEndedReply("OK")}}, true, 4, 1},
        {"OK in the sixth attempt's pause", {{770, ZeroEndedReply("OK")}}, true, 6, 1},
        {"OK without its zero byte", {{200, {'O', 'K'}}}, true, 2, 1},
        {"another text, then OK", {{100, ZeroEndedReply("NG")}, {1000, ZeroEndedReply("OK")}}, true, 7, 2},
        {"OK in the last collect", {{1600, ZeroEndedReply("OK")}}, true, 11, 1},
        {"OK after the last attempt", {{1700, ZeroEndedReply("OK")}}, false, 11, 0},
    };
    // Attempt k (from 1) spans ((k - 1) x 150 ms, k x 150 ms]: its 50 ms pause, then its 100 ms collect.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> at(1, 1800);
    for (int i = 0; i < 12; ++i) {
        const int t = at(random);
        const bool ok = t <= 11 * 150;
        cases.push_back({"OK at " + std::to_string(t) + " ms", {{t, ZeroEndedReply("OK")}}, ok,
                         ok ? (t + 149) / 150 : 11, ok ? 1 : 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer.Begin(c.arrivals);
        EXPECT_EQ(DeleteStoredObject(ctx, "\"fonts\"", "E_a.ttf"), c.ok);
        EXPECT_EQ(Waits(50), c.attempts);
        EXPECT_EQ(Reads(), c.reads);
        EXPECT_LE(printer.ElapsedMs(), c.attempts * (50 + 100));
    }
}

// A listed name goes back as the printer's bytes, whatever the ANSI code page makes of them.
TEST_F(ObjectStoreSim, ListedNamesGoBackByteForByte) {
    h.ctx.AnsiCodePage = "CP1252";
    h.sim->SetObject("bitmaps", "R_\x92.bmp", Bytes(8, 1));
    const std::vector<StoredObjectEntry> listed = ReadStoredObjects(h.ctx, "\"bitmaps\"").value_or(std::vector<StoredObjectEntry>{});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Target(), "R_\x92.bmp");
    EXPECT_TRUE(DeleteStoredObject(h.ctx, "\"bitmaps\"", listed[0].Target()));
    auto dos = h.Logged(CmdKind::Do);
    ASSERT_EQ(dos.size(), 1u);
    EXPECT_EQ(dos[0].raw, (Bytes{0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 'd', 'o', ' ', '"', 'd', 'e', 'l', 'e', 't', 'e',
                                 '"', ' ', '"', 'b', 'i', 't', 'm', 'a', 'p', 's', '"', ' ', '"', 'R', '_', 0x92, '.', 'b',
                                 'm', 'p', '"', 0x0D, 0x0A}));
    EXPECT_FALSE(h.sim->Object("bitmaps", "R_\x92.bmp"));

    // CP932 "E_表.ttf" is listed as 45 5F 95 5C 2E 74 74 66: its second byte of 表 is a backslash.
    h.ctx.AnsiCodePage = "CP932";
    h.sim->SetObject("fonts", "E_\x95\x5C.ttf", Bytes(8, 1));
    const std::vector<StoredObjectEntry> fonts = ReadStoredObjects(h.ctx, "\"fonts\"").value_or(std::vector<StoredObjectEntry>{});
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_FALSE(fonts[0].Safe());
    EXPECT_FALSE(DeleteStoredObject(h.ctx, "\"fonts\"", fonts[0].Target()));
    EXPECT_EQ(h.Logged(CmdKind::Do).size(), 1u);
}

// A chosen name goes out in the ANSI code page and is judged by those bytes: a trail byte 5C, a
// character the code page has no form for, each refuses the download before anything is sent.
TEST_F(ObjectStoreSim, ChosenNamesAreJudgedByTheirBytes) {
    struct Case {
        const char* codePage;
        std::string name;
    };
    for (const Case& c : {Case{"CP932", "表.ttf"}, Case{"CP932", "十月.ttf"}, Case{"CP932", "¥100.ttf"},
                          Case{"CP950", "功能.ttf"}, Case{"CP932", "Crème.ttf"}}) {
        SCOPED_TRACE(c.name);
        h.ctx.AnsiCodePage = c.codePage;
        TransferJob job = FontListDownloadJob(h.ctx, Bytes(4, 1), "E_", c.name);
        int lastResult = 0;
        EXPECT_EQ(job.Start(lastResult), TransferStatus::UnsafeName);
    }
    EXPECT_TRUE(h.Logged(CmdKind::Do).empty());

    h.ctx.AnsiCodePage = "CP936";
    TransferJob job = FontListDownloadJob(h.ctx, Bytes(4, 1), "E_", "中.ttf");
    int lastResult = 0;
    job.Start(lastResult);
    auto dos = h.Logged(CmdKind::Do);
    ASSERT_EQ(dos.size(), 1u);
    EXPECT_EQ(dos[0].raw, ProtocolTextCommand("do \"download\" \"fonts\" \"E_\xD6\xD0.ttf\""));
}

TEST_F(ObjectStoreSim, FontListJobStoresTheFontInPacketsOf1024) {
    Bytes font(1025);
    for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i * 5 + 3);
    TransferJob job = FontListDownloadJob(h.ctx, font, "E_", "f.ttf");
    TransferEngine engine;
    std::promise<TransferOutcome> done;
    ASSERT_TRUE(engine.Start(job, {}, [&](const TransferOutcome& o) { done.set_value(o); }));
    const TransferOutcome o = done.get_future().get();
    engine.Join();
    EXPECT_EQ(o.status, TransferStatus::Completed);
    EXPECT_EQ(o.packetCount, 2);
    auto dos = h.Logged(CmdKind::Do);
    ASSERT_EQ(dos.size(), 1u);
    EXPECT_EQ(dos[0].raw, ProtocolTextCommand("do \"download\" \"fonts\" \"E_f.ttf\""));
    auto packets = h.Logged(CmdKind::DownloadBlock);
    ASSERT_EQ(packets.size(), 2u);
    for (const auto& p : packets) EXPECT_EQ(p.raw.size(), 1036u);
    // The second packet: index 1, one data byte, 1023 fill bytes 00.
    const Bytes& second = packets[1].raw;
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 11),
              (Bytes{0xDD, 0xCC, 0xBB, 0xAA, 1, 0, 0, 0, 1, 0, font[1024]}));
    EXPECT_TRUE(std::all_of(second.begin() + 11, second.begin() + 1034, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(h.sim->Object("fonts", "E_f.ttf"), font);
}

TEST(ObjectStore, FontListAnswerWaits) {
    Context ctx;
    ctx.CurPrinterModel = "QV-K715";
    ctx.CurPortString = "NET,127.0.0.1,9100";
    ObjectDownloadWaits w = FontListDownloadWaits(ctx);
    EXPECT_EQ(w.AckWaitMs, ctx.Timing.DownloadAckWaitMs);
    EXPECT_EQ(w.AckRetryPauseMs, ctx.Timing.DownloadAckRetryPauseMs);
    EXPECT_EQ(w.AckTries, 5);
    ctx.CurPrinterModel = "QV-R5 PRO";  // quick answers, on a network port only
    w = FontListDownloadWaits(ctx);
    EXPECT_EQ(w.AckWaitMs, 0);
    EXPECT_EQ(w.AckRetryPauseMs, 0);
    EXPECT_EQ(w.AckTries, 2);
    ctx.CurPortString = "USB";
    EXPECT_EQ(FontListDownloadWaits(ctx).AckTries, 5);
}

}  // namespace
