// Decoding every one- and two-byte input of every code page the program offers (the ANSI code
// page of each system language and the code pages of the print-text language list): no read
// beyond the input (the sanitized build sees one), every byte read once, and what follows a byte
// or a pair read whole. Each input lies in a buffer of exactly its size, so a decoder that reads
// one byte too far reads outside it.
#include <gtest/gtest.h>

#include <set>
#include <string>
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
