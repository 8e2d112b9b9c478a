// Decoding every one- and two-byte input of every code page the program offers (the ANSI code
// page of each system language and the code pages of the print-text language list): no read
// beyond the input (the sanitized build sees one), every byte read once, and what follows a byte
// or a pair read whole. Each input lies in a buffer of exactly its size, so a decoder that reads
// one byte too far reads outside it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "core/general.h"
#include "core/ini.h"
#include "core/language.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// The iconv names of the offered code pages.
std::set<std::string> OfferedCodePages() {
    std::set<std::string> out;
    for (int id = 0; id <= 0xFFFF; ++id) out.insert(AnsiCodePageForLangId(id));
    IniStore ini;
    for (const char* file : {"UtilityForMobileLanguage.ini", "UtilityForLabelLanguage.ini"}) {
        const std::string path = std::string(ZORV_SOURCE_DIR) + "/files/" + file;
        for (const std::string& section : ini.Sections(path))
            for (const std::string& code : SplitText(ini.Read(path, section, "FormPrintText_cmbLanguage_ItemCode"), ","))
                if (!code.empty()) out.insert(CodePageName(std::stoi(code)));
    }
    return out;
}

// A character of two bytes in each double-byte code page: 日 (CP932), 中 (CP936, CP950), 가 (CP949).
std::string TwoByteCharacter(const std::string& cp) {
    if (cp == "CP932") return "\x93\xFA";
    if (cp == "CP936") return "\xD6\xD0";
    if (cp == "CP949") return "\xB0\xA1";
    if (cp == "CP950") return "\xA4\xA4";
    return "";
}

size_t CodePoints(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

std::string Hex(const Bytes& b) {
    std::string out;
    for (uint8_t v : b) out += "0123456789ABCDEF"[v >> 4], out += "0123456789ABCDEF"[v & 15], out += ' ';
    return out;
}

std::string Decode(const Bytes& b, const std::string& cp) { return DecodeText(std::span<const uint8_t>(b), cp); }

// The code pages of the sweep, one test each.
const char* const kSwept[] = {"CP866",  "CP874",  "CP932",  "CP936",  "CP949",  "CP950",  "CP1250", "CP1251",
                              "CP1252", "CP1253", "CP1254", "CP1255", "CP1256", "CP1257", "CP1258", "UTF-8"};

TEST(CodecSweep, SweepsEveryOfferedCodePage) {
    const std::set<std::string> offered = OfferedCodePages();
    EXPECT_EQ(offered, std::set<std::string>(std::begin(kSwept), std::end(kSwept)));
    for (const std::string& cp : offered) EXPECT_TRUE(IsKnownCodePage(cp)) << cp;
}

// A pair that glibc's CP949 takes in whole before it calls it illegal: one stand-in, at the end of
// the input as in the middle, and the syllable and the letter after it whole.
TEST(CodecSweep, AnIllegalPairTheConverterTakesInIsOneStandIn) {
    EXPECT_EQ(Decode({0xA2, 0xE8}, "CP949"), "\xEF\xBF\xBD");
    EXPECT_EQ(Decode({0xA2, 0xE8, 0xB0, 0xA1, 0x78}, "CP949"), "\xEF\xBF\xBD가x");
    EXPECT_EQ(Decode({0x41, 0xA2, 0xE8, 0xA2, 0xE8}, "CP949"), "A\xEF\xBF\xBD\xEF\xBF\xBD");
}

// A double-byte code page read by its own lead and trail ranges (written here from the code pages'
// definitions): CP949 C9 A1 is a pair glibc does not map (C9 leads the user-defined rows), and it
// costs one stand-in; 가 (B0 A1) and "A" after it read right.
TEST(CodecSweep, AnUnmappedPairCostsOneStandInAndTheTextAfterItReadsRight) {
    EXPECT_EQ(Decode({0xC9, 0xA1, 0xB0, 0xA1, 0x41}, "CP949"), "\xEF\xBF\xBD\xEA\xB0\x80" "A");
    EXPECT_EQ(Decode({0xFE, 0xA1, 0x41}, "CP949"), "\xEF\xBF\xBD" "A");
    EXPECT_EQ(Decode({'B', 'T', 0xFA, 0x40, 'x'}, "CP950"), "BT\xEF\xBF\xBDx");
}

// A lone byte of a double-byte code page that is no character alone stays that byte: an edited
// text around it encodes it back as the byte, never as a pair of the page (CP949 AD is no ­
// A1 A9, CP936 A4 no ¤ A1 E8, CP950 A7 no § A1 B1, CP932 F7 no ÷ 81 80).
TEST(CodecSweep, ALoneByteOfADoubleBytePageEncodesBackAsItself) {
    struct Case {
        const char* codePage;
        uint8_t lone;
    };
    const Case cases[] = {{"CP949", 0xAD}, {"CP936", 0xA4}, {"CP950", 0xA7}, {"CP932", 0xF7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        const std::string alone = Decode({c.lone}, c.codePage);
        EXPECT_EQ(CodePoints(alone), 1u);
        EXPECT_EQ(EncodeText(alone, c.codePage), Bytes{c.lone});
        // At the end of a text the user edited in front of it.
        const std::string edited = "ab" + Decode({'c', c.lone}, c.codePage).substr(1);
        EXPECT_EQ(EncodeText(edited, c.codePage), (Bytes{'a', 'b', c.lone}));
        // A letter typed behind a lone lead byte would pair with it: refused, naming the stand-in.
        const std::string joined = Decode({'c', c.lone}, c.codePage).substr(1) + "x";
        std::vector<uint8_t> bytes;
        std::string bad;
        if (Decode({c.lone, 'x'}, c.codePage) != joined) {
            EXPECT_FALSE(EncodeTextExact(joined, c.codePage, bytes, bad));
            EXPECT_EQ(bad, alone);
        }
        // Not a Latin-1 character of the same code.
        std::string latin1;
        AppendUtf8(latin1, c.lone);
        EXPECT_NE(alone, latin1);
    }
}

// The lead and trail ranges of the double-byte code pages, from their definitions.
struct DoubleByteRanges {
    const char* codePage;
    std::vector<std::pair<int, int>> lead, trail;
};
const DoubleByteRanges kDoubleByte[] = {
    {"CP932", {{0x81, 0x9F}, {0xE0, 0xFC}}, {{0x40, 0x7E}, {0x80, 0xFC}}},
    {"CP936", {{0x81, 0xFE}}, {{0x40, 0x7E}, {0x80, 0xFE}}},
    {"CP949", {{0x81, 0xFE}}, {{0x41, 0x5A}, {0x61, 0x7A}, {0x81, 0xFE}}},
    {"CP950", {{0x81, 0xFE}}, {{0x40, 0x7E}, {0xA1, 0xFE}}},
};
bool InRanges(const std::vector<std::pair<int, int>>& ranges, int b) {
    for (const auto& [lo, hi] : ranges)
        if (b >= lo && b <= hi) return true;
    return false;
}

// Three-byte windows around every pair of lead and trail byte that is no character of the page:
// the pair is one stand-in (U+FFFD) whatever stands before or after it, and the byte after it
// reads as it does alone; such a text is refused on the way back, never sent as other bytes.
class CodecSweepPairsOf : public ::testing::TestWithParam<DoubleByteRanges> {};

TEST_P(CodecSweepPairsOf, EveryUnmappedPairInThreeByteWindows) {
    const DoubleByteRanges& page = GetParam();
    const std::string cp = page.codePage;
    const std::string fffd = "\xEF\xBF\xBD";
    std::vector<std::string> one(256);
    for (int b = 0; b < 256; ++b) one[b] = Decode({static_cast<uint8_t>(b)}, cp);
    // After the pair: a byte of each kind (NUL, digit, letter, DEL, a lead, a trail-only byte, the
    // first and last of the high bytes).
    std::vector<uint8_t> after = {0x00, '0', 'A', 'x', 0x7F, 0x80, 0xA1, 0xFE, 0xFF};
    for (int b = 0x40; b < 0x80; ++b)
        if (InRanges(page.trail, b) && !InRanges(page.lead, b)) {
            after.push_back(static_cast<uint8_t>(b));
            break;
        }
    size_t pairs = 0, failed = 0;
    std::vector<std::string> failures;
    auto fail = [&](const Bytes& in, const std::string& what) {
        if (++failed <= 20) failures.push_back(Hex(in) + what);
    };
    for (int b1 = 0; b1 < 256; ++b1) {
        if (!InRanges(page.lead, b1)) continue;
        for (int b2 = 0; b2 < 256; ++b2) {
            if (!InRanges(page.trail, b2)) continue;
            const Bytes pair{static_cast<uint8_t>(b1), static_cast<uint8_t>(b2)};
            const std::string text = Decode(pair, cp);
            if (text != fffd) {
                if (CodePoints(text) != 1) fail(pair, "is not one character");
                continue;
            }
            ++pairs;
            std::vector<uint8_t> back;
            std::string bad;
            if (EncodeTextExact(text, cp, back, bad)) fail(pair, "goes back as other bytes");
            for (uint8_t t : after) {
                const Bytes w{pair[0], pair[1], t};
                if (Decode(w, cp) != fffd + one[t]) fail(w, "misreads what follows");
            }
            for (uint8_t p : {uint8_t{'A'}, uint8_t{'0'}, uint8_t{0x00}}) {
                const Bytes w{p, pair[0], pair[1]};
                if (Decode(w, cp) != one[p] + fffd) fail(w, "misreads what precedes");
            }
        }
    }
    EXPECT_GT(pairs, 0u);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(failures, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodecSweepPairsOf, ::testing::ValuesIn(kDoubleByte),
                         [](const auto& info) { return std::string(info.param.codePage); });

class CodecSweepOf : public ::testing::TestWithParam<const char*> {};

TEST_P(CodecSweepOf, EveryOneAndTwoByteInput) {
    {
        const std::string cp = GetParam();
        const std::string wide = TwoByteCharacter(cp);
        const std::string wideText = wide.empty() ? "" : Decode(Bytes(wide.begin(), wide.end()), cp);
        if (!wide.empty()) {
            ASSERT_EQ(CodePoints(wideText), 1u);
        }
        std::vector<std::string> one(256);
        std::vector<std::string> failures;
        size_t failed = 0;
        auto fail = [&](const Bytes& in, const std::string& what) {
            if (++failed <= 20) failures.push_back(Hex(in) + what);
        };
        // What follows the input decodes as it does alone.
        auto followedBy = [&](const Bytes& in, const std::string& text, const std::string& tail,
                              const std::string& tailText) {
            Bytes more = in;
            more.insert(more.end(), tail.begin(), tail.end());
            if (Decode(more, cp) != text + tailText) fail(in, "followed by " + Hex(Bytes(tail.begin(), tail.end())));
        };
        for (int b = 0; b < 256; ++b) {
            const Bytes in{static_cast<uint8_t>(b)};
            one[b] = Decode(in, cp);
            if (!IsValidUtf8(one[b]) || CodePoints(one[b]) != 1) fail(in, "is not one character");
            followedBy(in, one[b], "0", "0");
        }
        for (int v = 0; v < 0x10000; ++v) {
            const uint8_t b1 = static_cast<uint8_t>(v >> 8), b2 = static_cast<uint8_t>(v);
            const Bytes in{b1, b2};
            const std::string text = Decode(in, cp);
            if (!IsValidUtf8(text)) fail(in, "is malformed");
            // Read as one character (or one stand-in for the pair), or byte by byte.
            const bool asOne = CodePoints(text) == 1;
            if (!asOne && text != one[b1] + one[b2]) fail(in, "is not its bytes");
            // One character that is the first byte's alone: the second byte is lost, unless the
            // pair is that character's own bytes (UTF-8 C3 83 is Ã, and C3 alone stands in as Ã).
            if (asOne && text == one[b1] && EncodeText(text, cp) != in) fail(in, "lost its second byte");
            // A digit is no second byte in any code page: it always begins a character of its own.
            followedBy(in, text, "0", "0");
            if (asOne) {
                followedBy(in, text, "x", "x");
                if (!wide.empty()) followedBy(in, text, wide, wideText);
            }
        }
        EXPECT_EQ(failed, 0u);
        EXPECT_EQ(failures, std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodecSweepOf, ::testing::ValuesIn(kSwept), [](const auto& info) {
    std::string name = info.param;
    std::erase(name, '-');
    return name;
});

}  // namespace
