// The reader of a whole answer over a scripted printer line with its own clock: pieces arrive at
// their times, a wait moves the clock to the next piece (or by its whole time when none comes
// within it), and a drain drops what is pending and what comes within its quiet time.
#include "comm/whole_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prtlib/prtlib.h"

namespace {

std::vector<uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }
std::string S(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

constexpr uint32_t kDrainQuietMs = 30;

struct TimedPiece {
    uint32_t atMs;
    std::string bytes;
};

struct TimedLine {
    std::vector<TimedPiece> pieces;
    // A printer that never stops sending: a piece of this text every streamGapMs once the script
    // has run out (empty: none).
    std::string stream;
    uint32_t streamGapMs = 20;
    uint32_t now = 0;
    size_t next = 0;
    std::vector<uint8_t> pending;
    int reads = 0;
    int drains = 0;
    size_t dropped = 0;
    // The stop looked at by the reader: set once this many reads were made (-1: never).
    int stopAfterReads = -1;

    bool NextAt(uint32_t& at) const {
        if (next < pieces.size()) {
            at = pieces[next].atMs;
            return true;
        }
        if (stream.empty()) return false;
        const uint32_t last = pieces.empty() ? 0 : pieces.back().atMs;
        at = std::max(now, last) + streamGapMs;
        return true;
    }
    // Brings in the next piece if it comes by until.
    bool Arrive(uint32_t until) {
        uint32_t at = 0;
        if (!NextAt(at) || at > until) return false;
        now = std::max(now, at);
        const std::string& bytes = next < pieces.size() ? pieces[next].bytes : stream;
        if (next < pieces.size()) ++next;
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        return true;
    }

    ReplyReader Reader() {
        ReplyReader io;
        io.now = [this] { return now; };
        io.wait = [this](int ms) {
            if (!pending.empty()) return true;
            if (Arrive(now + static_cast<uint32_t>(std::max(ms, 0)))) return true;
            now += static_cast<uint32_t>(std::max(ms, 0));
            return false;
        };
        io.read = [this](uint8_t* buffer, int size, int& got) {
            ++reads;
            got = std::min<int>(size, static_cast<int>(pending.size()));
            std::copy_n(pending.begin(), got, buffer);
            pending.erase(pending.begin(), pending.begin() + got);
            return got > 0 ? prtcode::Ok : prtcode::ReadTimeout;
        };
        io.drain = [this] {
            ++drains;
            do {
                dropped += pending.size();
                pending.clear();
            } while (next < pieces.size() && Arrive(now + kDrainQuietMs));
        };
        return io;
    }
    std::function<bool()> Stop() {
        return [this] { return stopAfterReads >= 0 && reads >= stopAfterReads; };
    }
};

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
        {"nothing", {}, "", 500, false, "", false},
        {"no end within the bound", {{0, small.substr(0, etx)}, {900, kEtxLine}}, "", 500, false, small.substr(0, etx),
         false},
        {"a stream without the end", {{0, "\x02\r\n"}}, "x", 400, false, "", false},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimedLine line;
        line.pieces = c.pieces;
        line.stream = c.stream;
        const WholeAnswer a = ReadWholeAnswer(line.Reader(), AnswerEndingWith(B(kEtxLine)), c.boundMs);
        EXPECT_EQ(a.whole, c.whole);
        if (c.stream.empty()) {
            EXPECT_EQ(S(a.bytes), c.answer);
        }
        EXPECT_EQ(a.anyByte, !c.pieces.empty() && c.pieces.front().atMs <= static_cast<uint32_t>(c.boundMs));
        EXPECT_EQ(line.dropped > 0, c.drained);
        // Nothing of it is left for the next read, and the read keeps to its bound.
        EXPECT_LE(line.now, static_cast<uint32_t>(c.boundMs) + kDrainQuietMs);
        if (c.whole) {
            EXPECT_TRUE(line.pending.empty());
            EXPECT_EQ(line.next, line.pieces.size());
        } else {
            EXPECT_GE(line.now, static_cast<uint32_t>(c.boundMs) - line.streamGapMs);
        }
    }
}

TEST(WholeAnswer, ResultCodesAndLongReads) {
    TimedLine silent;
    const WholeAnswer none = ReadWholeAnswer(silent.Reader(), AnswerEndingWith(B(kEtxLine)), 300);
    EXPECT_EQ(none.code, prtcode::ReadTimeout);
    EXPECT_FALSE(none.anyByte);
    EXPECT_EQ(silent.reads, 0);

    TimedLine longer;
    longer.pieces = {{0, Listing(40)}};
    const WholeAnswer a = ReadWholeAnswer(longer.Reader(), AnswerEndingWith(B(kEtxLine)), 1000);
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
        const WholeAnswer a = ReadWholeAnswer(line.Reader(), AnswerOfLength(c.length), 1000);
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
    const WholeAnswer a = ReadWholeAnswer(line.Reader(), AnswerEndingWith(B(kEtxLine)), 5000, line.Stop());
    EXPECT_FALSE(a.whole);
    EXPECT_EQ(line.reads, 1);
    EXPECT_EQ(S(a.bytes), listing.substr(0, 20));
    EXPECT_LT(line.now, 150u);  // the next piece was not waited for

    // A stop before the first read reads nothing.
    TimedLine before;
    before.pieces = {{0, listing}};
    before.stopAfterReads = 0;
    EXPECT_FALSE(ReadWholeAnswer(before.Reader(), AnswerEndingWith(B(kEtxLine)), 5000, before.Stop()).anyByte);
    EXPECT_EQ(before.reads, 0);
}

TEST(WholeAnswer, EndsWithoutAnEnd) {
    // An empty marker or a length of 0 names no end: the read runs to its bound, never whole.
    for (const AnswerEnd& end : {AnswerEndingWith({}), AnswerOfLength(0)}) {
        TimedLine line;
        line.pieces = {{0, "abc"}};
        const WholeAnswer a = ReadWholeAnswer(line.Reader(), end, 300);
        EXPECT_FALSE(a.whole);
        EXPECT_EQ(S(a.bytes), "abc");
    }
}

}  // namespace
