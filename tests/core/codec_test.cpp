#include "core/codec.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// The code pages the program takes from a system language.
const char* const kAnsiCodePages[] = {"CP874",  "CP932",  "CP936",  "CP949",  "CP950",  "CP1250", "CP1251",
                                      "CP1252", "CP1253", "CP1254", "CP1255", "CP1256", "CP1257", "CP1258"};

// A Latin-1 letter whose byte starts a two-byte character, a one-way mapping and a character iconv
// drops are not held: the exact encoder refuses them, the reporting check reports them and the
// plain encoder puts "?" in their place.
TEST(Codec, OnlyWholeCharactersAreHeld) {
    struct Case {
        const char* cp;
        std::string text, bad;
        Bytes plain;
    };
    const Case cases[] = {
        {"CP932", "Crème", "è", {0x43, 0x72, 0x3F, 0x6D, 0x65}},
        {"CP950", "Crème", "è", {0x43, 0x72, 0x3F, 0x6D, 0x65}},
        {"CP949", "Crème", "è", {0x43, 0x72, 0x3F, 0x6D, 0x65}},
        {"CP950", "ü", "ü", {0x3F}},          // FC starts a user-defined character in CP950
        {"CP932", "¥100", "¥", {0x3F, 0x31, 0x30, 0x30}},  // 5C reads back as a backslash
        {"CP1252", "a\xF3\xA0\x80\x81" "b", "\xF3\xA0\x80\x81", {0x61, 0x3F, 0x62}},  // U+E0001
        {"CP932", "\xF3\xA0\x80\x81", "\xF3\xA0\x80\x81", {0x3F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cp) + " " + c.text);
        Bytes out{1};
        std::string bad;
        EXPECT_FALSE(EncodeTextExact(c.text, c.cp, out, bad));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(bad, c.bad);
        EXPECT_FALSE(TextFitsCodePage(c.text, c.cp));
        EXPECT_EQ(EncodeText(c.text, c.cp), c.plain);
    }
    // What the code pages do hold stays exact.
    Bytes out;
    std::string bad;
    EXPECT_TRUE(EncodeTextExact("Crème", "CP936", out, bad));
    EXPECT_EQ(out, (Bytes{0x43, 0x72, 0xA8, 0xA8, 0x6D, 0x65}));
    EXPECT_TRUE(EncodeTextExact("a×b", "CP932", out, bad));
    EXPECT_EQ(out, (Bytes{0x61, 0x81, 0x7E, 0x62}));
    EXPECT_TRUE(EncodeTextExact("Crème", "CP1252", out, bad));
    EXPECT_EQ(out, (Bytes{0x43, 0x72, 0xE8, 0x6D, 0x65}));
    // A base letter and a combining mark: CP1258 holds both and reads them back composed.
    EXPECT_TRUE(EncodeTextExact("A\xCC\xA3", "CP1258", out, bad));
    EXPECT_EQ(out, (Bytes{0x41, 0xF2}));
    EXPECT_EQ(EncodeText("A\xCC\xA3", "CP1258"), (Bytes{0x41, 0xF2}));
}

// Whatever the exact encoder gives reads back as the text, in every code page the program may
// take: every Latin-1 character, alone and between letters.
TEST(Codec, ExactEncodingReadsBackAsTheText) {
    for (const char* cp : kAnsiCodePages) {
        for (char32_t c = 0x80; c <= 0xFF; ++c) {
            for (const std::u32string& cps : {std::u32string{c}, std::u32string{U'a', c, U'm', U'e'}}) {
                const std::string text = CodePointsToUtf8(cps);
                Bytes out;
                std::string bad;
                if (!EncodeTextExact(text, cp, out, bad)) {
                    EXPECT_EQ(bad, CodePointsToUtf8(std::u32string(1, c))) << cp;
                    const Bytes plain = EncodeText(text, cp);
                    EXPECT_NE(std::find(plain.begin(), plain.end(), '?'), plain.end()) << cp;
                    continue;
                }
                EXPECT_EQ(DecodeText(std::span<const uint8_t>(out), cp), text) << cp << " U+" << std::hex << static_cast<uint32_t>(c);
                EXPECT_EQ(EncodeText(text, cp), out) << cp;
            }
        }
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
