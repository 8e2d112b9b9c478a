/*
 * Checks the address, byte and INI helpers of the context's GlobalVar object, along with the
 * creation and release of that object. Tests reach it through g() on a TestContext that belongs to
 * the fixture, so no state passes from one test to the next. The conversion tests start from
 * buffers with known filler bytes, which shows both what a call writes and what it leaves alone
 * when it refuses its input. Message boxes are recorded in t.boxes and compared there.
 */
#include "core/globalvar.h"

#include <gtest/gtest.h>

#include "core/general.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

struct GlobalVarFixture : ::testing::Test {
    TestContext t;
    // Creates the object on demand, so tests need no setup step and can call this repeatedly and
    // still work on one object.
    TGlobalVar& g() {
        CreateGlobalVar(t.ctx);
        return *t.ctx.GlobalVar;
    }
};

// A part is one to three decimal digits with a value up to 255. Leading zeros do not mean octal:
// 010 gives 10, not 8. 0004 is refused although its value is 4, so the number of digits counts
// too.
TEST_F(GlobalVarFixture, IpTextToBytesAcceptsOnlyFourDecimalParts) {
    struct {
        const char* text;
        bool ok;
        std::array<uint8_t, 4> bytes;  // after the call, from 9.9.9.9
    } cases[] = {
        {"192.168.1.2", true, {192, 168, 1, 2}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"010.1.1.1", true, {10, 1, 1, 1}},
        {"1.2.3.300", false, {9, 9, 9, 9}},
        {"1.2.3.256", false, {9, 9, 9, 9}},
        {".1.2.3", false, {9, 9, 9, 9}},
        {"1.2.3", false, {9, 9, 9, 9}},
        {"1.2.3.4.5", false, {9, 9, 9, 9}},
        {"1.2.3.", false, {9, 9, 9, 9}},
        {"1..3.4", false, {9, 9, 9, 9}},
        {"1.2.3.-4", false, {9, 9, 9, 9}},
        {"1.2.3.+4", false, {9, 9, 9, 9}},
        {" 1.2.3.4", false, {9, 9, 9, 9}},
        {"1.2.3.4 ", false, {9, 9, 9, 9}},
        {"1.2.3.0x4", false, {9, 9, 9, 9}},
        {"1.2.3.0004", false, {9, 9, 9, 9}},
        {"", false, {9, 9, 9, 9}},
    };
    for (auto& c : cases) {
        std::array<uint8_t, 4> b{9, 9, 9, 9};
        EXPECT_EQ(g().IpTextToBytes(c.text, b), c.ok) << c.text;
        EXPECT_EQ(b, c.bytes) << c.text;
    }
}

// Two hex digits of either case fill one byte, up to six bytes. A single digit left at the end and
// digits after the twelfth are ignored without an error.
TEST_F(GlobalVarFixture, MacTextToBytesTakesPairs) {
    struct {
        const char* text;
        std::array<uint8_t, 6> bytes;  // from all 0xEE
    } cases[] = {
        {"0011AAbbCCff", {0x00, 0x11, 0xAA, 0xBB, 0xCC, 0xFF}},
        {"00112233445", {0x00, 0x11, 0x22, 0x33, 0x44, 0xEE}},  // eleven digits: m5 unchanged
        {"", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"0011223344556677", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
    };
    for (auto& c : cases) {
        std::array<uint8_t, 6> m;
        m.fill(0xEE);
        g().MacTextToBytes(c.text, m);
        EXPECT_EQ(m, c.bytes) << c.text;
    }
    std::array<uint8_t, 6> m;
    m.fill(0xEE);
    EXPECT_THROW(g().MacTextToBytes("00:11:22:33", m), ConversionError);
    // The pairs 00 and 11 are good, yet they must not reach m: the whole text is converted before
    // the first byte is stored.
    EXPECT_THROW(g().MacTextToBytes("0011ZZ", m), ConversionError);
    EXPECT_EQ(m, (std::array<uint8_t, 6>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));  // nothing written
}

// The address checks accept exactly what IpTextToBytes reads, and read it the same way.
TEST_F(GlobalVarFixture, IsValidIpNeedsTheParserAndThreeDots) {
    struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"192.168.1.2", true}, {"0.0.0.0", true},   {"255.255.255.255", false}, {"1.2.3", false},
        {"1.2.3.4.5", false},  {"", false},         {"1.2.3.256", false},       {"a.b.c.d", false},
        {"10..1.1", false},    {"1.2.3.4x", false},  {"0x7f.0.0.1", false},     {"1.2.3.4 junk", false},
        {"010.1.1.1", true},   {"0177.0.0.1", false}, {"1.2.3.0x4", false},       {" 1.2.3.4", false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(g().IsValidIp(c.text), c.valid) << c.text;
        EXPECT_EQ(g().IsDottedQuad(c.text), c.valid || std::string(c.text) == "255.255.255.255") << c.text;
    }
    EXPECT_TRUE(g().IsDottedQuad("10.0.0.1"));
    EXPECT_FALSE(g().IsDottedQuad("10.0.1"));
    // The text to look for comes first, the text to search second.
    EXPECT_EQ(g().CountSubText(".", "192.168.0.33"), 3);
}

TEST_F(GlobalVarFixture, ByteConversions) {
    Bytes b(20, 0);
    b[16] = 0xFF;
    b[17] = 0x00;
    // The number before each colon is the position in the whole buffer, not within the range.
    EXPECT_EQ(g().BytesToIndexedText(b, 16, 2), ",16:255,17:0");
    // Two bytes from 19 would need index 20 of a 20-byte buffer. The result is empty, not cut down
    // to the one byte that exists.
    EXPECT_EQ(g().BytesToIndexedText(b, 19, 2), "");
    EXPECT_EQ(g().BytesToHexText(b, 16, 2), " FF 00");
    EXPECT_EQ(g().BytesToHexText(b, 16, 0), "");
    EXPECT_EQ(g().BytesToHexText(b, 16, -1), "");
    EXPECT_EQ(g().BytesToHexText(b, 19, 5), "");

    Bytes r{1, 2, 3, 4};
    g().ReverseBytes(r, 0);
    EXPECT_EQ(r, (Bytes{1, 2, 3, 4}));
    g().ReverseBytes(r, -1);
    EXPECT_EQ(r, (Bytes{1, 2, 3, 4}));
    // The second argument is the last index, not a count: 2 reverses elements 0 to 2 and leaves
    // the 4 in place.
    g().ReverseBytes(r, 2);
    EXPECT_EQ(r, (Bytes{3, 2, 1, 4}));
    g().ReverseBytes(r, 4);  // beyond the buffer: refused
    EXPECT_EQ(r, (Bytes{3, 2, 1, 4}));

    Bytes buf(3, 0xEE);
    // The é takes two bytes in UTF-8 but one, E9, in the ANSI code page, so two of the three bytes
    // are written and the last keeps its filler.
    EXPECT_TRUE(g().CopyAnsiToBuffer("aé", buf));
    EXPECT_EQ(buf, (Bytes{'a', 0xE9, 0xEE}));
    // Four bytes do not fit into three, and nothing is copied, not even the part that would fit.
    EXPECT_FALSE(g().CopyAnsiToBuffer("abcd", buf));
    EXPECT_FALSE(g().CopyBytes(Bytes{1, 2, 3, 4}, buf));
    EXPECT_EQ(buf, (Bytes{'a', 0xE9, 0xEE}));
    EXPECT_TRUE(g().CopyBytes(Bytes{1, 2}, buf));
    EXPECT_EQ(buf, (Bytes{1, 2, 0xEE}));
}

TEST_F(GlobalVarFixture, FieldsAndIniRead) {
    TGlobalVar& v = g();
    EXPECT_EQ(v.PathSep, "/");
    EXPECT_EQ(v.LineBreak, "\r\n");
    EXPECT_EQ(v.BuildStamp, "20191114_181001");
    EXPECT_EQ(v.ProgramDir, t.ctx.Env.ProgramDir);
    EXPECT_EQ(v.MarkerDir, t.ctx.Env.DevMarkerRoot + "mk46351526473915/");
    auto p = t.root.Write("a.ini", "[S]\r\nk=v\r\n");
    EXPECT_EQ(v.ReadIniIfExists(p, "S", "k"), "v");
    EXPECT_EQ(v.ReadIniIfExists(p, "S", "x"), "");
    EXPECT_EQ(v.ReadIniIfExists(t.root.str() + "none.ini", "S", "k"), "");
    // CreateGlobalVar keeps an existing object; FreeGlobalVar clears the slot.
    TGlobalVar* first = t.ctx.GlobalVar.get();
    CreateGlobalVar(t.ctx);
    EXPECT_EQ(t.ctx.GlobalVar.get(), first);
    // The reference v must not be used after this call.
    FreeGlobalVar(t.ctx);
    EXPECT_EQ(t.ctx.GlobalVar, nullptr);
}

TEST_F(GlobalVarFixture, BoxesGoThroughTheInterface) {
    g().ShowInfo("hello");
    g().ShowMemoBox("long");
    g().ShowTextBox("text");
    // Asserted, because the lines below index the list and would read past its end if a box were
    // missing.
    ASSERT_EQ(t.boxes->boxes.size(), 3u);
    EXPECT_EQ(t.boxes->boxes[0].kind, "show");
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(t.boxes->boxes[0].title, "");
    EXPECT_EQ(t.boxes->boxes[1].kind, "memo");
    EXPECT_EQ(t.boxes->boxes[2].kind, "memo");
    EXPECT_EQ(t.boxes->Texts(), (std::vector<std::string>{"hello", "long", "text"}));
}

}  // namespace
