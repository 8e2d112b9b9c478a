#include "core/codec.h"

#include <gtest/gtest.h>

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

TEST(Codec, EncodeAndDecodeCodePages) {
    struct {
        const char* cp;
        std::string text;
        Bytes bytes;
    } cases[] = {
        {"CP1252", "Aé€", {'A', 0xE9, 0x80}},
        {"CP936", "中文", {0xD6, 0xD0, 0xCE, 0xC4}},
        {"CP1251", "Аб", {0xC0, 0xE1}},
        {"CP437", "é", {0x82}},
        {"UTF-8", "中", {0xE4, 0xB8, 0xAD}},
        {"CP1252", "", {}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(EncodeText(c.text, c.cp), c.bytes) << c.cp << " " << c.text;
        EXPECT_EQ(DecodeText(std::span<const uint8_t>(c.bytes), c.cp), c.text) << c.cp;
    }
    EXPECT_EQ(CodePageName(936), "CP936");
    EXPECT_EQ(CodePageName(65001), "UTF-8");
}

TEST(Codec, WhatACodePageCannotHold) {
    EXPECT_EQ(EncodeText("a中b", "CP1252"), (Bytes{'a', '?', 'b'}));
    EXPECT_EQ(EncodeText("a\xFF" "b", "CP1252"), (Bytes{'a', '?', 'b'}));  // malformed UTF-8
    EXPECT_EQ(DecodeText(std::string_view("\x81"), "CP1252"), "\xC2\x81");  // undefined: same code
    EXPECT_EQ(EncodeText("x", "NO-SUCH-CODEPAGE"), (Bytes{'x'}));
    EXPECT_EQ(DecodeText(std::string_view("\xE9"), "NO-SUCH-CODEPAGE"), "é");
}

// Bytes a code page leaves undefined come back as they went in, so a name read from a printer or
// a file is written back unchanged.
TEST(Codec, UndefinedBytesRoundTrip) {
    struct Case {
        const char* cp;
        Bytes bytes;
    };
    for (const Case& c : {Case{"CP1252", {0x41, 0x81, 0x42}}, Case{"CP1252", {0x6B, 0x8D, 0x8F, 0x90, 0x9D}},
                          Case{"CP1253", {0xAA, 0x41}}, Case{"CP1255", {0xEE, 0xFF}}}) {
        SCOPED_TRACE(c.cp);
        std::string text = DecodeText(std::span<const uint8_t>(c.bytes), c.cp);
        EXPECT_EQ(EncodeText(text, c.cp), c.bytes);
        Bytes exact;
        std::string bad;
        EXPECT_TRUE(EncodeTextExact(text, c.cp, exact, bad)) << bad;
        EXPECT_EQ(exact, c.bytes);
    }
    EXPECT_EQ(EncodeText("\xC2\xA0", "CP437"), (Bytes{0xFF}));  // a defined character stays itself
}

// CP1255 and CP1258 hold a character back until they see whether a combining mark follows; the end
// of the text and an undefined byte must not lose it.
TEST(Codec, HeldCharactersAreNotLost) {
    EXPECT_EQ(DecodeText(std::string_view("abc"), "CP1258"), "abc");
    EXPECT_EQ(DecodeText(std::string_view("a\xEC" "b"), "CP1258"), "\xC3\xA1" "b");  // composed
    EXPECT_EQ(DecodeText(std::string_view("\xEE\xFF"), "CP1255"), "\xD7\x9E\xC3\xBF");
    EXPECT_EQ(DecodeText(std::string_view("\xC3"), "CP1258"), "\xC4\x82");
}

// Printer text is never sent with a "?" in place of what the user typed.
TEST(Codec, ExactEncodingRefusesWhatTheCodePageCannotHold) {
    Bytes out;
    std::string bad;
    EXPECT_TRUE(EncodeTextExact("Жук", "CP1251", out, bad));
    EXPECT_EQ(out, (Bytes{0xC6, 0xF3, 0xEA}));
    EXPECT_TRUE(bad.empty());
    EXPECT_TRUE(EncodeTextExact("中", "UTF-8", out, bad));
    EXPECT_EQ(out, (Bytes{0xE4, 0xB8, 0xAD}));
    struct Case {
        std::string text, codePage, bad;
    };
    for (const Case& c : {Case{"ab中c", "CP1252", "中"}, Case{"a\xFF" "b", "CP1252", "\xFF"},
                          Case{"a\xFF" "b", "UTF-8", "\xFF"}, Case{"x", "NO-SUCH-CODEPAGE", ""}}) {
        SCOPED_TRACE(c.codePage);
        out = {1};
        EXPECT_FALSE(EncodeTextExact(c.text, c.codePage, out, bad));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(bad, c.bad);
    }
}

TEST(Codec, Utf16AndDetection) {
    std::string text = "a中😀";
    auto u16 = Utf8ToUtf16Le(text);
    EXPECT_EQ(u16.size(), 2u * 4u);  // one surrogate pair
    EXPECT_EQ(Utf16LeToUtf8(u16), text);
    EXPECT_EQ(Utf16LeToUtf8(Bytes{0x00, 0xD8, 'a', 0}), "\xEF\xBF\xBD" "a");  // lone surrogate

    EXPECT_EQ(DetectTextEncoding("\xFF\xFE" "a\0"), TextEncoding::Utf16Le);
    EXPECT_EQ(DetectTextEncoding("\xEF\xBB\xBFx"), TextEncoding::Utf8Bom);
    EXPECT_EQ(DetectTextEncoding("plain 中"), TextEncoding::Utf8);
    EXPECT_EQ(DetectTextEncoding("Gr\xFC\xDF"), TextEncoding::Ansi);
    EXPECT_EQ(DecodeFileText("Gr\xFC\xDF", "CP1252"), "Grüß");
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBFx", "CP1252"), "x");
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF\xFFok", "CP1252"), "\xC3\xBFok");  // never malformed text
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));      // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_TRUE(IsValidUtf8("Grüß"));
}

}  // namespace
