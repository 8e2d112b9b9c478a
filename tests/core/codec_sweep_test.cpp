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

namespace {
// The bytes EncodeTextKeepingRead gives for text read from read; empty with `refused` set when it
// refuses.
Bytes Keeping(const std::string& text, const Bytes& read, const std::string& cp, bool* refused = nullptr) {
    Bytes out;
    std::string bad;
    const bool ok = EncodeTextKeepingRead(text, read, cp, out, bad);
    if (refused) *refused = !ok;
    return out;
}
}  // namespace

// Every pair of CP932 and CP950, read and written back untouched, gives the bytes read, whether
// or not another pair reads as the same character; and where one does, an edit beside the pair
// leaves the pair's bytes as they were.
TEST(CodecSweep, ATextWrittenBackUntouchedKeepsTheBytesOfEveryPair) {
    for (const std::string cp : {"CP932", "CP950"}) {
        size_t sharing = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const Bytes pair = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
                const std::string shown = Decode(pair, cp);
                ASSERT_EQ(Keeping(shown, pair, cp), pair) << cp << " " << Hex(pair);
                // A pair whose character the code page writes with other bytes.
                Bytes plain;
                std::string bad;
                if (!EncodeTextExact(shown, cp, plain, bad) || plain == pair) continue;
                ++sharing;
                const Bytes read = {'a', pair[0], pair[1], 'b'};
                const std::string text = Decode(read, cp);
                ASSERT_EQ(text.front(), 'a');
                // The first letter changed, a letter added at the end, both.
                EXPECT_EQ(Keeping("x" + text.substr(1), read, cp), (Bytes{'x', pair[0], pair[1], 'b'})) << cp << " " << Hex(pair);
                EXPECT_EQ(Keeping(text + "c", read, cp), (Bytes{'a', pair[0], pair[1], 'b', 'c'})) << cp << " " << Hex(pair);
                EXPECT_EQ(Keeping("x" + text.substr(1, text.size() - 2) + "yz", read, cp),
                          (Bytes{'x', pair[0], pair[1], 'y', 'z'}))
                    << cp << " " << Hex(pair);
            }
        // CP932: the NEC row 13 and the NEC-selected IBM rows against the IBM rows; CP950: a few.
        EXPECT_GE(sharing, cp == "CP932" ? 398u : 10u) << cp;
    }
}

TEST(CodecSweep, AnEditedTextKeepsTheBytesOfWhatWasLeftAsItWas) {
    struct Case {
        const char* what;
        std::string cp;
        Bytes read;
        std::string text;  // the text as the user left it
        Bytes sent;
        bool refused;
    };
    // CP932: 87 90 (NEC row 13) and 81 E0 read as the same character; ED 40 (NEC-selected IBM) and
    // FA 5C (IBM) likewise. CP950: F9 F9 and A2 A4; EE EF and FA 40.
    const std::string necEqual = Decode(Bytes{0x87, 0x90}, "CP932");
    const std::string ibm = Decode(Bytes{0xED, 0x40}, "CP932");
    const std::string box = Decode(Bytes{0xF9, 0xF9}, "CP950");
    const std::string pua = Decode(Bytes{0xEE, 0xEF}, "CP950");
    const std::vector<Case> cases = {
        {"untouched", "CP932", {0x87, 0x90, 0xED, 0x40}, necEqual + ibm, {0x87, 0x90, 0xED, 0x40}, false},
        {"a letter put between", "CP932", {0x87, 0x90, 0xED, 0x40}, necEqual + "A" + ibm, {0x87, 0x90, 'A', 0xED, 0x40},
         false},
        {"the first removed", "CP932", {0x87, 0x90, 0xED, 0x40}, ibm, {0xED, 0x40}, false},
        {"the text emptied", "CP932", {0x87, 0x90}, "", {}, false},
        {"a text typed where none was read", "CP932", {}, "A", {'A'}, false},
        {"a typed character the page cannot hold", "CP932", {0x87, 0x90}, necEqual + "\u20AC", {}, true},
        {"untouched", "CP950", {0xF9, 0xF9, 0xEE, 0xEF}, box + pua, {0xF9, 0xF9, 0xEE, 0xEF}, false},
        {"the middle changed", "CP950", {0xF9, 0xF9, '1', 0xEE, 0xEF}, box + "2" + pua, {0xF9, 0xF9, '2', 0xEE, 0xEF},
         false},
        // A pair the page has no character for reads as U+FFFD, and goes back as read.
        {"an unassigned pair beside an edit", "CP950", {0xA3, 0xFE, 'a'}, "\uFFFD" "b", {0xA3, 0xFE, 'b'}, false},
        // A lone lead byte reads as its stand-in and goes back as itself.
        {"a lone lead byte at the end", "CP932", {'a', 0x81}, Decode(Bytes{'b', 0x81}, "CP932"), {'b', 0x81}, false},
        {"a single-byte page", "CP1252", {'a', 0x81, 'c'}, Decode(Bytes{'b', 0x81, 'c'}, "CP1252"), {'b', 0x81, 'c'},
         false},
        {"UTF-8", "UTF-8", {'a', 0xE4, 0xB8, 0xAD}, "b\u4E2D", {'b', 0xE4, 0xB8, 0xAD}, false},
        // Bytes that read as their characters alone but as others side by side. C3 and A9 each
        // read alone as U+00C3 and U+00A9, together as U+00E9: with the letter between them
        // removed, the text goes out in its plain form.
        {"UTF-8, kept pieces that would join", "UTF-8", {0xC3, 'A', 0xA9}, "\u00C3\u00A9", {0xC3, 0x83, 0xC2, 0xA9},
         false},
        // A lone lead byte before a blank: with the blank removed it would take the letter as its
        // trail byte (82 41 has no character). Its stand-in has no plain form: refused.
        {"a lone lead byte brought before a letter", "CP932", {0x82, ' ', 'A'},
         Decode(Bytes{0x82}, "CP932") + "A", {}, true},
        {"a lone lead byte brought before a letter", "CP950", {0x82, ' ', 'A'},
         Decode(Bytes{0x82}, "CP950") + "A", {}, true},
        // The same lead byte kept where a letter that is no trail byte follows it.
        {"a lone lead byte before a digit", "CP932", {0x82, ' ', 'A'}, Decode(Bytes{0x82}, "CP932") + "0A",
         {0x82, '0', 'A'}, false},
    };
    for (const Case& c : cases) {
        bool refused = false;
        const Bytes sent = Keeping(c.text, c.read, c.cp, &refused);
        EXPECT_EQ(refused, c.refused) << c.cp << ": " << c.what;
        EXPECT_EQ(sent, c.sent) << c.cp << ": " << c.what << ": " << Hex(sent);
    }
}

}  // namespace ZORV_UNITY_ID
