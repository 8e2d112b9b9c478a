// Byte forms of the key frames, the acknowledgement and the machine-code answer.
#include "comm/key_frame.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace {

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
        {"text abc in 8 bytes", BuildSetKeyFrame(1, 124, KeyValueAnsiText(t.ctx, "abc", false, 8)),
         Concat(kSetHeader, {0x01, 0x7C, 0x00, 0x08, 'a', 'b', 'c', 0, 0, 0, 0, 0})},
        {"text cut to its length", BuildSetKeyFrame(1, 124, KeyValueAnsiText(t.ctx, "abcdef", false, 4)),
         Concat(kSetHeader, {0x01, 0x7C, 0x00, 0x04, 'a', 'b', 'c', 'd'})},
        {"ANSI text in the code page, lower-cased", BuildSetKeyFrame(1, 116, KeyValueAnsiText(t.ctx, "ÄB", true, 3)),
         Concat(kSetHeader, {0x01, 0x74, 0x00, 0x03, 0xE4, 'b', 0})},
        {"UTF-8 text", BuildSetKeyFrame(1, 116, KeyValueUtf8Text("ä", false, 3)),
         Concat(kSetHeader, {0x01, 0x74, 0x00, 0x03, 0xC3, 0xA4, 0})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.frame, c.expected) << c.what;
    EXPECT_EQ(BuildSetKeyFrame(1, 124, KeyValueAnsiText(t.ctx, "abc", false, 8)).size(), 27u);
}

TEST(KeyFrame, RawBytesTakeTheLowEightBitsOfTheCountAsLength) {
    Bytes value(260, 0x55);
    Bytes f = BuildSetKeyFrame(1, 107, value);
    EXPECT_EQ(f.size(), 19u + 260u);
    EXPECT_EQ(f[18], 260 & 0xFF);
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

TEST(KeyFrame, CollectingReadCountsSurplusAndStopsAfterSixReads) {
    struct Case {
        std::vector<Bytes> reads;
        bool ok;
        int reads_made;
        Bytes kept;
    };
    const Case cases[] = {
        {{{1, 2, 3}}, true, 1, {1, 2, 3}},
        {{{1}, {2, 3}}, true, 2, {1, 2, 3}},
        {{{1, 2}, {3, 4}}, false, 2, {1, 2, 3}},  // four counted, three expected
        {{}, false, 6, {}},
        {{{}, {}, {}, {}, {}, {1, 2, 3}}, true, 6, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        size_t next = 0;
        int made = 0, pauses = 0;
        Bytes kept;
        bool ok = CollectReply(
            3,
            [&](uint8_t* buf, int size, int& got) {
                ++made;
                got = 0;
                if (next < c.reads.size()) {
                    const Bytes& r = c.reads[next++];
                    for (uint8_t b : r) buf[got++] = b;
                    (void)size;
                }
                return got ? 0 : 106;
            },
            [&] { ++pauses; }, kept);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(made, c.reads_made);
        EXPECT_EQ(pauses, c.reads_made - 1);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(KeyFrame, LowerCaseIsUnicode) {
    EXPECT_EQ(LowerCaseText("ABC Ünï ÉCOLE"), "abc ünï école");
}

}  // namespace
