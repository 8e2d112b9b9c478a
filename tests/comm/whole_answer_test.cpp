// The reader of a whole answer over a scripted printer line with its own clock (support/
// timed_line.h).
#include "comm/whole_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prtlib/prtlib.h"
#include "support/timed_line.h"

namespace {

std::vector<uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }
std::string S(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

constexpr uint32_t kDrainQuietMs = TimedLine::kDrainQuietMs;
// Each next piece within this of the one before.
constexpr int kIdleMs = 300;
AnswerBounds Bounds(int firstByteMs) { return {firstByteMs, kIdleMs}; }

const std::string kEtxLine = "\x03\r\n";

// A listing of n entries, each line "* E:Gnn.GRF 1234", closed by its ETX line.
std::string Listing(int n) {
    std::string s = "\x02\r\n- DIR E:*.GRF\r\n";
    for (int i = 1; i <= n; ++i) s += "* E:G" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".GRF 1234\r\n";
    return s + "-1000 bytes free\r\n" + kEtxLine;
}

struct WholeCase {
    const char* what;
    std::vector<TimedPiece> pieces;
    std::string stream;
    int boundMs;
    bool whole;
    std::string answer;  // the bytes handed back
    bool drained;        // bytes that came after the answer's last read were dropped
    uint32_t notBeforeMs = 0;  // an answer not whole: the read went on at least this long
};

TEST(WholeAnswer, ReadsToTheEndMarkerHoweverTheAnswerComes) {
    const std::string listing = Listing(40);
    ASSERT_GT(listing.size(), static_cast<size_t>(WholeAnswerReadSize));
    const std::string small = Listing(2);
    const size_t etx = small.size() - kEtxLine.size();
    const std::vector<WholeCase> cases = {
        {"one piece", {{0, small}}, "", 1000, true, small, false},
        {"late first piece", {{700, small}}, "", 1000, true, small, false},
        {"three pieces with pauses", {{0, small.substr(0, 10)}, {150, small.substr(10, 20)}, {300, small.substr(30)}},
         "", 1000, true, small, false},
        {"longer than one read", {{0, listing}}, "", 1000, true, listing, false},
        {"longer than one read, in pieces", {{0, listing.substr(0, 700)}, {150, listing.substr(700)}}, "", 1000, true,
         listing, false},
        {"end marker split across pieces", {{0, small.substr(0, etx + 1)}, {150, small.substr(etx + 1)}}, "", 1000,
         true, small, false},
        {"end marker split after its first byte alone", {{0, small.substr(0, etx)}, {100, "\x03"}, {200, "\r\n"}}, "",
         1000, true, small, false},
        {"bytes after the answer in its piece", {{0, small + "^XZ"}}, "", 1000, true, small, false},
        {"bytes at once after the answer", {{0, small}, {5, "garbage"}, {10, "more"}}, "", 1000, true, small, true},
        {"nothing", {}, "", 500, false, "", false, 500},
        {"its end after the idle bound", {{0, small.substr(0, etx)}, {900, kEtxLine}}, "", 500, false,
         small.substr(0, etx), false, kIdleMs},
        // Read on past the first-byte bound while it keeps coming, until the time its bytes take
        // at the slowest line is up too.
        {"a stream without the end", {{0, "\x02\r\n"}}, "x", 400, false, "", false, 400},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimedLine line;
        line.pieces = c.pieces;
        line.stream = c.stream;
        const WholeAnswer a = ReadWholeAnswer(line.Reader(), AnswerEndingWith(B(kEtxLine)), Bounds(c.boundMs));
        EXPECT_EQ(a.whole, c.whole);
        if (c.stream.empty()) {
            EXPECT_EQ(S(a.bytes), c.answer);
        }
        EXPECT_EQ(a.anyByte, !c.pieces.empty() && c.pieces.front().atMs <= static_cast<uint32_t>(c.boundMs));
        EXPECT_EQ(line.dropped > 0, c.drained);
        // Nothing of it is left for the next read, and the read keeps to its bound.
        EXPECT_LE(line.now, static_cast<uint32_t>(c.boundMs + ReadSpanMs(static_cast<int>(a.bytes.size()))) +
                                kDrainQuietMs);
        if (c.whole) {
            EXPECT_TRUE(line.pending.empty());
            EXPECT_EQ(line.next, line.pieces.size());
        } else {
            EXPECT_GE(line.now, c.notBeforeMs);
        }
    }
}

TEST(WholeAnswer, ResultCodesAndLongReads) {
    TimedLine silent;
    const WholeAnswer none = ReadWholeAnswer(silent.Reader(), AnswerEndingWith(B(kEtxLine)), Bounds(300));
    EXPECT_EQ(none.code, prtcode::ReadTimeout);
    EXPECT_FALSE(none.anyByte);
    EXPECT_EQ(silent.reads, 0);

    TimedLine longer;
    longer.pieces = {{0, Listing(40)}};
    const WholeAnswer a = ReadWholeAnswer(longer.Reader(), AnswerEndingWith(B(kEtxLine)), Bounds(1000));
    EXPECT_TRUE(a.whole);
    EXPECT_EQ(a.code, prtcode::Ok);
    EXPECT_EQ(longer.reads, static_cast<int>((Listing(40).size() + WholeAnswerReadSize - 1) / WholeAnswerReadSize));
}

TEST(WholeAnswer, AnswerOfLengthTakesItsBytesAndDropsTheRest) {
    struct Case {
        const char* what;
        std::vector<TimedPiece> pieces;
        size_t length;
        bool whole;
        std::string answer;
    };
    const std::string block(600, 'b');
    const std::vector<Case> cases = {
        {"exact", {{0, block}}, 600, true, block},
        {"in pieces", {{0, block.substr(0, 100)}, {100, block.substr(100, 412)}, {200, block.substr(512)}}, 600, true,
         block},
        {"longer", {{0, block + "xyz"}}, 600, true, block},
        {"short", {{0, block.substr(0, 599)}}, 600, false, block.substr(0, 599)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimedLine line;
        line.pieces = c.pieces;
        const WholeAnswer a = ReadWholeAnswer(line.Reader(), AnswerOfLength(c.length), Bounds(1000));
        EXPECT_EQ(a.whole, c.whole);
        EXPECT_EQ(S(a.bytes), c.answer);
        EXPECT_TRUE(line.pending.empty());
    }
}

TEST(WholeAnswer, AStopEndsTheReadAtOnce) {
    TimedLine line;
    const std::string listing = Listing(3);
    line.pieces = {{0, listing.substr(0, 20)}, {150, listing.substr(20, 20)}, {300, listing.substr(40)}};
    line.stopAfterReads = 1;
    const WholeAnswer a = ReadWholeAnswer(line.Reader(), AnswerEndingWith(B(kEtxLine)), Bounds(5000), line.Stop());
    EXPECT_FALSE(a.whole);
    EXPECT_EQ(line.reads, 1);
    EXPECT_EQ(S(a.bytes), listing.substr(0, 20));
    EXPECT_LT(line.now, 150u);  // the next piece was not waited for

    // A stop before the first read reads nothing.
    TimedLine before;
    before.pieces = {{0, listing}};
    before.stopAfterReads = 0;
    EXPECT_FALSE(ReadWholeAnswer(before.Reader(), AnswerEndingWith(B(kEtxLine)), Bounds(5000), before.Stop()).anyByte);
    EXPECT_EQ(before.reads, 0);
}

TEST(WholeAnswer, EndsWithoutAnEnd) {
    // An empty marker or a length of 0 names no end: the read runs to its bound, never whole.
    for (const AnswerEnd& end : {AnswerEndingWith({}), AnswerOfLength(0)}) {
        TimedLine line;
        line.pieces = {{0, "abc"}};
        const WholeAnswer a = ReadWholeAnswer(line.Reader(), end, Bounds(300));
        EXPECT_FALSE(a.whole);
        EXPECT_EQ(S(a.bytes), "abc");
    }
}

// An end with no closing byte of its own holds once nothing more comes within the idle bound: what
// comes within it is read on with the rest, and a stop while it is awaited is no answer.
TEST(WholeAnswer, AnEndThatHoldsWhenNothingMoreComes) {
    const AnswerEnd lineEnded = [](std::span<const uint8_t> sofar) { return LineEndedIfQuiet(sofar, 0); };
    struct Case {
        const char* what;
        std::vector<TimedPiece> pieces;
        bool whole;
        std::string answer;
        uint32_t endsAtMs;
    };
    const std::vector<Case> cases = {
        {"a line, then nothing", {{0, "a,b\r\n"}}, true, "a,b\r\n", kIdleMs},
        {"a second line within the idle bound", {{0, "a\r\n"}, {250, "b\r\n"}}, true, "a\r\nb\r\n", 250 + kIdleMs},
        {"more after the line's end in its piece", {{0, "a\r\nb"}}, false, "a\r\nb", kIdleMs},
        {"the next line after the idle bound", {{0, "a\r\n"}, {400, "b\r\n"}}, true, "a\r\n", kIdleMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimedLine line;
        line.pieces = c.pieces;
        const WholeAnswer a = ReadWholeAnswer(line.Reader(), lineEnded, Bounds(1000));
        EXPECT_EQ(a.whole, c.whole);
        EXPECT_EQ(S(a.bytes), c.answer);
        EXPECT_EQ(line.now, c.endsAtMs);
    }
    TimedLine stopped;
    stopped.pieces = {{0, "a\r\n"}};
    stopped.stopAfterReads = 1;
    EXPECT_FALSE(ReadWholeAnswer(stopped.Reader(), lineEnded, Bounds(1000), stopped.Stop()).whole);
    EXPECT_EQ(stopped.now, 0u);
}

// An answer that keeps coming, but more slowly than the slowest line sends it, is no answer: the
// read ends once the time its bytes so far take at that line is up, though each piece came within
// the idle bound.
TEST(WholeAnswer, AnAnswerSlowerThanTheSlowestLineIsNoAnswer) {
    const std::string listing = Listing(20);
    TimedLine line;
    for (size_t i = 0; i < listing.size(); ++i)
        line.pieces.push_back({static_cast<uint32_t>(i) * (kIdleMs * 2 / 3), listing.substr(i, 1)});
    const WholeAnswer a = ReadWholeAnswer(line.Reader(), AnswerEndingWith(B(kEtxLine)), Bounds(1000));
    EXPECT_FALSE(a.whole);
    EXPECT_LT(a.bytes.size(), listing.size());
    EXPECT_LE(line.now, static_cast<uint32_t>(1000 + ReadSpanMs(static_cast<int>(a.bytes.size())) + kIdleMs));
}

}  // namespace
