// Byte forms of the key frames, the acknowledgement and the machine-code answer.
#include "comm/key_frame.h"
#include "core/timing.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/scripted_line.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes kGetHeader = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 0x67, 0x65, 0x74, 0x6B, 0x65, 0x79, 0x0D, 0x0A};
const Bytes kSetHeader = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 0x73, 0x65, 0x74, 0x6B, 0x65, 0x79, 0x0D, 0x0A};

TEST(KeyFrame, ExactBytes) {
    TestContext t;
    struct Case {
        const char* what;
        Bytes frame;
        Bytes expected;
    };
    const Case cases[] = {
        {"getkey 312, area 1", BuildGetKeyFrame(1, 312, 1), Concat(kGetHeader, {0x01, 0x38, 0x01, 0x01})},
        {"getkey area 0 (factory)", BuildGetKeyFrame(0, 0x0102, 4), Concat(kGetHeader, {0x00, 0x02, 0x01, 0x04})},
        {"setkey 0x0123 to key 204", BuildSetKeyFrame(1, 204, KeyValueU16(0x0123)),
         Concat(kSetHeader, {0x01, 0xCC, 0x00, 0x02, 0x23, 0x01})},
        {"16-bit 40000 as two's complement", BuildSetKeyFrame(1, 204, KeyValueU16(40000)),
         Concat(kSetHeader, {0x01, 0xCC, 0x00, 0x02, 0x40, 0x9C})},
        {"32-bit lowest byte first", BuildSetKeyFrame(1, 400, KeyValueU32(0x12345678)),
         Concat(kSetHeader, {0x01, 0x90, 0x01, 0x04, 0x78, 0x56, 0x34, 0x12})},
        {"negative 32-bit as two's complement", BuildSetKeyFrame(1, 400, KeyValueU32(-2)),
         Concat(kSetHeader, {0x01, 0x90, 0x01, 0x04, 0xFE, 0xFF, 0xFF, 0xFF})},
        {"text abc in 8 bytes", BuildSetKeyFrame(1, 124, *KeyValueAnsiText(t.ctx, "abc", false, 8)),
         Concat(kSetHeader, {0x01, 0x7C, 0x00, 0x08, 'a', 'b', 'c', 0, 0, 0, 0, 0})},
        {"text filling its length", BuildSetKeyFrame(1, 124, *KeyValueAnsiText(t.ctx, "abcd", false, 4)),
         Concat(kSetHeader, {0x01, 0x7C, 0x00, 0x04, 'a', 'b', 'c', 'd'})},
        {"ANSI text in the code page, lower-cased", BuildSetKeyFrame(1, 116, *KeyValueAnsiText(t.ctx, "ÄB", true, 3)),
         Concat(kSetHeader, {0x01, 0x74, 0x00, 0x03, 0xE4, 'b', 0})},
        {"UTF-8 text", BuildSetKeyFrame(1, 116, *KeyValueUtf8Text("ä", false, 3)),
         Concat(kSetHeader, {0x01, 0x74, 0x00, 0x03, 0xC3, 0xA4, 0})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.frame, c.expected) << c.what;
    EXPECT_EQ(BuildSetKeyFrame(1, 124, *KeyValueAnsiText(t.ctx, "abc", false, 8)).size(), 27u);
}

// A text longer than its key is refused whole, never cut: not at a double-byte character (CP936
// "打" B4 F2, "印" D3 A1), not at a UTF-8 sequence ("ä" C3 A4), not at bytes that are no UTF-8
// text. One that fills its key exactly goes out.
TEST(KeyFrame, TextsLongerThanTheirKeyAreRefusedNeverCut) {
    TestContext t;
    struct Case {
        const char* what;
        const char* codePage;  // nullptr: the UTF-8 key
        std::string text;
        size_t n;
        std::optional<Bytes> expected;
    };
    const Case cases[] = {
        {"CP936, the second character half in", "CP936", "a\xE6\x89\x93\xE5\x8D\xB0", 4, std::nullopt},
        {"CP936, exactly full", "CP936", "\xE6\x89\x93\xE5\x8D\xB0", 4, Bytes{0xB4, 0xF2, 0xD3, 0xA1}},
        {"CP936, one character over", "CP936", "\xE6\x89\x93\xE5\x8D\xB0", 3, std::nullopt},
        {"CP936, the first character half in", "CP936", "\xE6\x89\x93", 1, std::nullopt},
        {"CP1252, one byte over", "CP1252", "Caf\xC3\xA9s", 4, std::nullopt},
        {"CP1252, exactly full", "CP1252", "Caf\xC3\xA9", 4, Bytes{'C', 'a', 'f', 0xE9}},
        {"UTF-8, the sequence half in", nullptr, "ab\xC3\xA4", 3, std::nullopt},
        {"UTF-8, exactly full", nullptr, "a\xC3\xA4z", 4, Bytes{'a', 0xC3, 0xA4, 'z'}},
        {"bytes that are no UTF-8, one over", nullptr, "\xD6\xD0\xCE\xC4", 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.codePage) {
            t.ctx.AnsiCodePage = c.codePage;
            EXPECT_EQ(KeyValueAnsiText(t.ctx, c.text, false, c.n), c.expected);
        } else {
            EXPECT_EQ(KeyValueUtf8Text(c.text, false, c.n), c.expected);
        }
    }
}

TEST(KeyFrame, TheLongestValueFitsItsLengthByte) {
    Bytes value(KeyValueMaxSize, 0x55);
    Bytes f = BuildSetKeyFrame(1, 107, value);
    EXPECT_EQ(f.size(), 19u + 255u);
    EXPECT_EQ(f[18], 255);
}

TEST(KeyAck, Decisions) {
    struct Case {
        Bytes answer;
        bool accepted;
        int status;  // status after the test; 99 = untouched
    };
    const Case cases[] = {
        {{0x38, 0x01, 0x04}, true, 4},   {{0x38, 0x01, 0x00}, true, 0},  {{0x38, 0x01, 0x01}, false, 1},
        {{0x39, 0x01, 0x00}, false, 99}, {{0x38, 0x01}, false, 99},      {{0x38, 0x01, 0x04, 0x00}, false, 99},
        {{}, false, 99},
    };
    for (const auto& c : cases) {
        uint8_t status = 99;
        EXPECT_EQ(CheckKeyAck(c.answer, 312, status), c.accepted) << testing::PrintToString(c.answer);
        EXPECT_EQ(status, c.status) << testing::PrintToString(c.answer);
    }
}

TEST(MachineCode, Answers) {
    struct Case {
        Bytes answer;
        bool ok;
        std::string text;
    };
    const Case cases[] = {
        {{0x41, 0x42, 0x31, 0x32, 0, 0, 0, 0}, true, "AB12"},
        {{0x41, 0x42, 0xFF, 0x32, 0x33, 0, 0, 0}, true, "AB"},
        {{'Q', 'V', 'K', '5', '8', '3', 'A', 'B'}, true, "QVK583AB"},
        {{0, 'A', 'B', 0, 0, 0, 0, 0}, true, ""},
        {{0x41, 0x42, 0x31, 0x32, 0, 0, 0}, false, ""},
        {{0x41, 0x42, 0x31, 0x32, 0, 0, 0, 0, 0}, false, ""},
    };
    for (const auto& c : cases) {
        std::string text = "old";
        EXPECT_EQ(ParseMachineCode(c.answer, text), c.ok) << testing::PrintToString(c.answer);
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(Bytes(MachineCodeQuery.begin(), MachineCodeQuery.end()),
              (Bytes{0x1B, 0x1C, 'Z', 'Z', 'Z', 'G', 'E', 'T', 'M', 'A', 'C', 'H', 0x0D, 0x0A}));
}

TEST(KeyFrame, SpacedHexOfAGetkeyFrame) {
    std::string text;
    GetKeyCmdHexStr(1, 312, text);
    EXPECT_EQ(text, " 1B 1C 26 20 56 31 20 67 65 74 6B 65 79 0D 0A 01 38 01 01");
}

// The collecting read against a scripted line: each entry is what is pending at one wait (empty:
// nothing comes within the wait).
TEST(KeyFrame, CollectingReadTakesExactlyTheAnswerWithinItsTries) {
    struct Case {
        const char* name;
        std::vector<Bytes> arrivals;
        bool ok;
        int waits;
        Bytes kept;
        bool drained;
    };
    const Case cases[] = {
        {"at once", {{1, 2, 3}}, true, 2, {1, 2, 3}, false},
        {"in two pieces", {{1}, {2, 3}}, true, 3, {1, 2, 3}, false},
        {"a longer answer", {{1, 2, 3, 4}}, false, 2, {1, 2, 3}, true},
        {"silent", {}, false, 5, {}, false},
        {"on the fifth try", {{}, {}, {}, {}, {1, 2, 3}}, true, 6, {1, 2, 3}, false},
        {"too late", {{}, {}, {}, {}, {}, {1, 2, 3}}, false, 5, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLine line;
        line.arrivals = c.arrivals;
        TimingProfile timing;
        Bytes kept;
        EXPECT_EQ(CollectReply(3, line.Reader(), timing, kept), c.ok);
        const std::vector<int>& waitTimes = line.waits;
        const int waits = static_cast<int>(waitTimes.size());
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(line.drained, c.drained);
        if (c.ok) {
            EXPECT_EQ(kept, c.kept);
        }
        const int tries = c.ok || c.drained ? waits - 1 : waits;  // then one look for a surplus
        // The first try waits as a read waits for its first byte: an answer that begins late is
        // still taken; the others wait the pause between tries.
        for (int i = 0; i < tries; ++i)
            EXPECT_EQ(waitTimes[static_cast<size_t>(i)], i == 0 ? timing.ReadFirstByteMs : 50);
        if (tries < waits) {
            EXPECT_EQ(waitTimes.back(), 0);
        }
    }
}

// A line on a clock of its own: each piece comes at its time; a wait ends when one has come, or
// after its whole time.
struct TimedLine : ScriptedLine {
    std::vector<std::pair<uint32_t, Bytes>> timed;  // (time, bytes), in order
    uint32_t now = 0;
    ReplyReader Reader() {
        ReplyReader io = ScriptedLine::Reader();
        io.wait = [this](int ms) {
            waits.push_back(ms);
            if (pending.empty() && next < timed.size() && timed[next].first <= now + static_cast<uint32_t>(ms)) {
                now = std::max(now, timed[next].first);
                pending = timed[next++].second;
            } else if (pending.empty()) {
                now += static_cast<uint32_t>(ms);
            }
            return !pending.empty();
        };
        io.now = [this] { return now; };
        return io;
    }
};

// The acknowledgement read of key 203 (CB 00, then the status): looking for the key's answer the
// first try waits a first-byte deadline, and bytes in front of the answer that are no answer of it
// (D7 00 00, a late answer of key 215) do not shorten that deadline; looking for another after it
// came, every try waits only the pause between tries, so a printer that sends none costs the tries'
// pauses; looking for what is pending, nothing is waited for and what comes later is left.
TEST(KeyFrame, TheAcknowledgementReadWaitsAsItsLookSays) {
    TimingProfile timing;
    const int pause = timing.CollectRetryPauseMs, first = timing.ReadFirstByteMs;
    const Bytes other = {0xD7, 0x00, 0x00}, mine = {0xCB, 0x00, 0x00};
    struct Case {
        const char* name;
        AckLook look;
        std::vector<std::pair<uint32_t, Bytes>> arrivals;
        KeyAckAnswer answer;
        std::vector<int> waits;
    };
    const Case cases[] = {
        {"another: none comes", AckLook::Another, {}, KeyAckAnswer::Missing, {pause, pause, pause, pause, pause}},
        {"another: on the third try", AckLook::Another, {{2 * pause + 10, mine}}, KeyAckAnswer::Accepted,
         {pause, pause, pause, 0}},
        {"another: a refusal", AckLook::Another, {{10, {0xCB, 0x00, 0x05}}}, KeyAckAnswer::Refused, {pause, 0}},
        {"the answer: none comes", AckLook::Answer, {}, KeyAckAnswer::Missing, {first, pause, pause, pause, pause}},
        {"the answer alone", AckLook::Answer, {{700, mine}}, KeyAckAnswer::Accepted, {first, 0}},
        {"the answer behind another key's, within the deadline", AckLook::Answer, {{300, other}, {700, mine}},
         KeyAckAnswer::Accepted, {first, first - 300, 0}},
        {"another key's answer and nothing after it", AckLook::Answer, {{300, other}}, KeyAckAnswer::Missing,
         {first, first - 300, pause, pause, pause, 0}},
        {"pending: there", AckLook::Pending, {{0, mine}}, KeyAckAnswer::Accepted, {0, 0}},
        {"pending: coming later", AckLook::Pending, {{10, mine}}, KeyAckAnswer::Missing, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedLine line;
        line.timed = c.arrivals;
        uint8_t status = 0x77;
        EXPECT_EQ(CollectKeyAck(203, line.Reader(), timing, status, c.look), c.answer);
        EXPECT_EQ(line.waits, c.waits);
        EXPECT_EQ(status, c.answer == KeyAckAnswer::Missing ? 0x77 : c.arrivals.back().second[2]);
    }
}

// The tries end when the time budget is spent, even when each wait ends early.
TEST(KeyFrame, CollectingReadKeepsToItsBudget) {
    uint32_t clock = 0;
    int waits = 0;
    ReplyReader io;
    io.wait = [&](int ms) {
        ++waits;
        clock += 2000;  // a slow line: each wait costs two seconds
        (void)ms;
        return false;
    };
    io.read = [](uint8_t*, int, int& got) {
        got = 0;
        return 106;
    };
    io.drain = [] {};
    io.now = [&] { return clock; };
    TimingProfile timing;
    Bytes kept;
    EXPECT_FALSE(CollectReply(3, io, timing, kept));
    EXPECT_EQ(waits, 2);  // 0 and 2000 ms are within 3000 ms; 4000 ms is not
}

TEST(KeyFrame, LowerCaseIsUnicode) {
    EXPECT_EQ(LowerCaseText("ABC Ünï ÉCOLE"), "abc ünï école");
}

}  // namespace
