// Field codecs and the G784/G651 layout: golden bytes per field, "decode, change one control,
// encode" touching only that field, the language mode with both flag offsets, 512-byte blocks,
// text cutting and code pages, the value check and the key filters.
#include "core/param_codecs.h"

#include <gtest/gtest.h>

#include <set>

#include "core/general.h"
#include "support/param_block_seed.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// The seeded block with code page 16.
Bytes SeedBlock(size_t n) { return SeedG784Fields(n, 16); }

FieldStates WithItemCounts() {
    FieldStates s;
    s["cmbDensity"].ItemCount = 4;
    s["cmbPaperType"].ItemCount = 7;
    s["cmbLanguageMode"].ItemCount = 3;
    return s;
}

FieldStates Decoded(const Bytes& block, const CodecEnv& env = {}) {
    FieldStates s = WithItemCounts();
    DecodeBlock(G784BlockLayout(), block, env, s);
    return s;
}

std::set<size_t> Differences(const Bytes& a, const Bytes& b) {
    std::set<size_t> d;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) d.insert(i);
    return d;
}

TEST(G784Layout, DecodesEveryFieldOfTheSeed) {
    FieldStates s = Decoded(SeedBlock(256));
    EXPECT_EQ(s["txtBTName"].Text, "PRN-01");
    EXPECT_EQ(s["txtBTPWD"].Text, "1234");
    EXPECT_EQ(s["txtStandBy"].Text, "300");
    EXPECT_EQ(s["txtPowerDown"].Text, "20");
    EXPECT_EQ(s["cmbDensity"].Index, 2);
    EXPECT_EQ(s["cmbCodepage"].Text, "16");
    EXPECT_EQ(s["cmbPaperType"].Index, 3);
    EXPECT_EQ(s["cmbLanguageMode"].Index, 2);
    EXPECT_TRUE(s["chkSimplePairing"].Checked);
}

TEST(G784Layout, EncodingOneChangedControlChangesOnlyItsBytes) {
    struct Case {
        const char* control;
        void (*change)(FieldState&);
        std::set<size_t> changed;
        Bytes expected;  // the new bytes at the changed offsets, in order
    };
    const Case cases[] = {
        {"txtBTName", [](FieldState& s) { s.Text = "AB"; }, {10, 11, 12, 13, 14, 15}, {'A', 'B', 0, 0, 0, 0}},
        {"txtBTPWD", [](FieldState& s) { s.Text = "9876"; }, {28, 29, 30, 31}, {'9', '8', '7', '6'}},
        {"txtStandBy", [](FieldState& s) { s.Text = "10"; }, {34, 35}, {0x0A, 0x00}},
        {"txtPowerDown", [](FieldState& s) { s.Text = "9999"; }, {36, 37}, {0x0F, 0x27}},
        {"cmbDensity", [](FieldState& s) { s.Index = 0; }, {42}, {0}},
        {"cmbCodepage", [](FieldState& s) { s.Text = "45"; }, {45}, {45}},
        {"cmbPaperType", [](FieldState& s) { s.Index = 6; }, {78}, {6}},
        {"chkSimplePairing", [](FieldState& s) { s.Checked = false; }, {88}, {0}},
        // Item 1: 81 = 1 (kept), 133 = 0, L (219) = 0.
        {"cmbLanguageMode", [](FieldState& s) { s.Index = 1; }, {133, 219}, {0, 0}},
        // Item 0: 81 = 0, 133 = 1, L kept.
        {"cmbLanguageMode", [](FieldState& s) { s.Index = 0; }, {81, 133}, {0, 1}},
    };
    const Bytes seed = SeedBlock(256);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        FieldStates s = Decoded(seed);
        c.change(s[c.control]);
        Bytes out = seed;
        EncodeBlock(G784BlockLayout(), s, {}, out);
        EXPECT_EQ(Differences(seed, out), c.changed);
        size_t k = 0;
        for (size_t i : c.changed) EXPECT_EQ(out[i], c.expected[k++]) << "byte " << i;
    }
    // Unchanged controls give the block back byte for byte (marker and sum untouched).
    Bytes out = seed;
    EncodeBlock(G784BlockLayout(), Decoded(seed), {}, out);
    EXPECT_EQ(out, seed);
}

TEST(G784Layout, LanguageModeUsesTheFlagOffsetOfTheModel) {
    struct Case {
        int offset;
        int item;
        uint8_t b81, b133, b219, b227;
    };
    // Seed: 219 = 0x55, 227 = 0x66 so that "kept" is visible.
    const Case cases[] = {
        {219, 2, 1, 2, 1, 0x66},    {227, 2, 1, 2, 0x55, 1},    {219, 1, 1, 0, 0, 0x66},
        {227, 1, 1, 0, 0x55, 0},    {219, 0, 0, 1, 0x55, 0x66}, {227, 0, 0, 1, 0x55, 0x66},
        {227, -1, 9, 9, 0x55, 0x66},  // no selection: none of the three written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "L=" << c.offset << " item=" << c.item);
        Bytes b = SeedBlock(256);
        b[81] = 9, b[133] = 9, b[219] = 0x55, b[227] = 0x66;
        CodecEnv env;
        env.LangFlagOffset = c.offset;
        FieldStates s = Decoded(b, env);
        s["cmbLanguageMode"].Index = c.item;
        EncodeBlock(G784BlockLayout(), s, env, b);
        EXPECT_EQ(b[81], c.b81);
        EXPECT_EQ(b[133], c.b133);
        EXPECT_EQ(b[219], c.b219);
        EXPECT_EQ(b[227], c.b227);
    }
    // Decoding: 81 = 0 gives item 0 whatever L holds; else L decides between 1 and 2.
    struct DecodeCase {
        int offset;
        uint8_t b81, b219, b227;
        int item;
    };
    const DecodeCase decodes[] = {
        {219, 0, 1, 1, 0}, {219, 1, 1, 0, 2}, {219, 1, 0, 1, 1}, {227, 1, 0, 1, 2}, {227, 1, 1, 0, 1},
    };
    for (const DecodeCase& d : decodes) {
        Bytes b = SeedBlock(256);
        b[81] = d.b81, b[219] = d.b219, b[227] = d.b227;
        CodecEnv env;
        env.LangFlagOffset = d.offset;
        EXPECT_EQ(Decoded(b, env)["cmbLanguageMode"].Index, d.item) << d.offset << " " << int(d.b81);
    }
}

TEST(G784Layout, A512ByteBlockKeepsItsUpperHalf) {
    const Bytes seed = SeedBlock(512);
    FieldStates s = Decoded(seed);
    s["txtBTName"].Text = "NEW";
    s["cmbLanguageMode"].Index = 1;
    s["txtStandBy"].Text = "600";
    Bytes out = seed;
    EncodeBlock(G784BlockLayout(), s, {}, out);
    for (size_t i = 256; i < 512; ++i) ASSERT_EQ(out[i], seed[i]) << i;
    EXPECT_EQ(out[10], 'N');
}

TEST(G784Layout, ListsOutsideTheirItemsAndWithoutSelection) {
    Bytes b = SeedBlock(256);
    b[42] = 4;  // beyond 4 density items
    b[78] = 6;
    FieldStates s = WithItemCounts();
    s["cmbPaperType"].ItemCount = 6;  // a "G651_Sercal" model: 6 paper items
    DecodeBlock(G784BlockLayout(), b, {}, s);
    EXPECT_EQ(s["cmbDensity"].Index, 0);
    EXPECT_EQ(s["cmbPaperType"].Index, 0);
    Bytes out = b;
    EncodeBlock(G784BlockLayout(), s, {}, out);
    EXPECT_EQ(out[42], 0);  // the item's value, not what was read
    EXPECT_EQ(out[78], 0);
    // A list left without a selection leaves its byte as read.
    s["cmbDensity"].Index = -1;
    out = b;
    EncodeBlock(G784BlockLayout(), s, {}, out);
    EXPECT_EQ(out[42], 4);
    // A code page that is no number, and a control without a state, leave theirs too.
    s["cmbCodepage"].Text = "";
    s.erase("txtBTPWD");
    out = b;
    EncodeBlock(G784BlockLayout(), s, {}, out);
    EXPECT_EQ(out[45], b[45]);
    EXPECT_TRUE(std::equal(out.begin() + 28, out.begin() + 32, b.begin() + 28));
}

// A text field is its text exactly in the code page, zero-padded to its width, or nothing: a text
// longer than the width, or with a character the code page lacks, is refused (never cut, never
// "?"). CP1252 é is E9; CP936 中 is D6 D0.
TEST(FieldCodecs, TextFieldsAreWholeOrRefusedAndStopAtBlanks) {
    struct Case {
        const char* what;
        std::string text;
        int width;
        const char* codePage;
        bool ok;
        Bytes bytes;
        std::string bad;
    };
    const Case cases[] = {
        {"exactly full", "ABCDEFGHIJKLMNOP", 16, "CP1252", true,
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'}, ""},
        {"one byte over", "ABCDEFGHIJKLMNOPQ", 16, "CP1252", false, {}, ""},
        {"padded", "\xC3\xA9t\xC3\xA9", 4, "CP1252", true, {0xE9, 't', 0xE9, 0}, ""},
        {"a character outside the code page", "Caf\xC3\xA9\xE4\xB8\xAD", 16, "CP1252", false, {}, "\xE4\xB8\xAD"},
        {"double-byte, full", "\xE4\xB8\xAD\xE4\xB8\xAD", 4, "CP936", true, {0xD6, 0xD0, 0xD6, 0xD0}, ""},
        {"double-byte, the last one half in", "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 5, "CP936", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out = {0x55};
        std::string bad = "old";
        EXPECT_EQ(EncodeTextField(c.text, c.width, c.codePage, out, bad), c.ok);
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(bad, c.bad);
    }
    // The check before a write names the first text field that cannot go, and EncodeBlock leaves
    // its bytes as they were.
    const BlockLayout layout = {TextField("txtA", 1, 4, 4), TextField("txtB", 5, 4, 4), TextField("txtC", 9, 2, 2)};
    FieldStates states;
    states["txtA"].Text = "ok";
    states["txtB"].Text = "Caf\xC3\xA9\xE4\xB8\xAD";
    states["txtC"].Text = "abc";
    CodecEnv env;
    env.AnsiCodePage = "CP1252";
    std::string bad;
    const BlockField* refused = FindUnsendableTextField(layout, states, env, bad);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Control, "txtB");
    EXPECT_EQ(bad, "\xE4\xB8\xAD");
    states.erase("txtB");
    refused = FindUnsendableTextField(layout, states, env, bad);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Control, "txtC");
    EXPECT_EQ(bad, "");
    states["txtB"].Text = "Caf\xC3\xA9\xE4\xB8\xAD";
    Bytes block(16, 0x77);
    EncodeBlock(layout, states, env, block);
    EXPECT_EQ(block, Bytes({0x77, 'o', 'k', 0, 0, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}));
}

TEST(FieldCodecs, TextFieldsStopAtBlanksOnReading) {
    const Bytes ab = {'A', 'B', ' ', 'C'};
    EXPECT_EQ(DecodeTextField(ab, "CP1252"), "AB");
    const Bytes blankFirst = {0x20, 'A'};
    EXPECT_EQ(DecodeTextField(blankFirst, "CP1252"), "");
    const Bytes e = {0xE9, 0};
    EXPECT_EQ(DecodeTextField(e, "CP1252"), "\xC3\xA9");
    // A read width narrower than the write width.
    BlockLayout layout = {TextField("t", 10, 8, 4)};
    Bytes b(64, 0x41);
    FieldStates s;
    DecodeBlock(layout, b, {}, s);
    EXPECT_EQ(s["t"].Text, "AAAA");
    s["t"].Text = "XY";
    EncodeBlock(layout, s, {}, b);
    EXPECT_EQ(Bytes(b.begin() + 10, b.begin() + 19), Bytes({'X', 'Y', 0, 0, 0, 0, 0, 0, 0x41}));
}

TEST(FieldCodecs, SwitchesCodedListsAndCharsets) {
    BlockLayout layout = {SwitchField("exact", 5, 0xAA, 0x55), SwitchField("any", 6, 1, 0, true),
                          ListField("coded", 7, {3, 0, 1, 2}), IntlCharsetField("intl", 8)};
    Bytes b(32, 0);
    b[5] = 0x01, b[6] = 0x07, b[7] = 2, b[8] = 15;
    FieldStates s;
    s["coded"].ItemCount = 4;
    DecodeBlock(layout, b, {}, s);
    EXPECT_FALSE(s["exact"].Checked);  // only 0xAA is on
    EXPECT_TRUE(s["any"].Checked);
    EXPECT_EQ(s["coded"].Index, 3);  // code 2 is item 3
    EXPECT_EQ(s["intl"].Index, 15);
    s["exact"].Checked = true;
    s["any"].Checked = false;
    s["coded"].Index = 0;
    s["intl"].Index = 3;
    EncodeBlock(layout, s, {}, b);
    EXPECT_EQ(b[5], 0xAA);
    EXPECT_EQ(b[6], 0);
    EXPECT_EQ(b[7], 3);
    EXPECT_EQ(b[8], 3);
    b[8] = 40;  // beyond the sixteen sets: the first
    DecodeBlock(layout, b, {}, s);
    EXPECT_EQ(s["intl"].Index, 0);
}

TEST(FieldCodecs, FieldsNeverTouchMarkerChecksumOrBytesOutsideTheBlock) {
    BlockLayout layout = {U16Field("sum", 254, 0, 65535), ListField("marker", 0), TextField("far", 250, 16, 16)};
    Bytes b(256, 0x11);
    FieldStates s;
    s["sum"].Text = "1";
    s["marker"].Index = 0;
    s["far"].Text = "X";
    EncodeBlock(layout, s, {}, b);
    EXPECT_EQ(b, Bytes(256, 0x11));
}

TEST(FieldCodecs, NumberValueCheck) {
    struct Case {
        const char* text;
        int min, max;
        const char* result;
    };
    const Case cases[] = {
        {"", 10, 9999, "10"},      {"  ", 0, 9999, "0"},       {"5", 10, 9999, "10"},
        {"65535", 0, 9999, "9999"}, {"300", 10, 9999, "300"},  {"99999999999999", 0, 9999, "9999"},
        {"12a", 10, 9999, "10"},   {" 42 ", 0, 9999, "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckNumberText(c.text, c.min, c.max), c.result) << c.text;
    // Encoding a text that is no 16-bit number applies the same check.
    BlockLayout layout = {U16Field("n", 4, 10, 9999)};
    Bytes b(16, 0);
    FieldStates s;
    s["n"].Text = "70000";
    EncodeBlock(layout, s, {}, b);
    EXPECT_EQ(b[4], 0x0F);
    EXPECT_EQ(b[5], 0x27);
}

TEST(FieldCodecs, KeyFilters) {
    for (char32_t k : {U'\b', U'\r', U'!', U'a', U'~', char32_t(127)}) EXPECT_TRUE(BlockNameKeyPasses(k)) << uint32_t(k);
    for (char32_t k : {U' ', U'\t', char32_t(128), U'\u00e9'}) EXPECT_FALSE(BlockNameKeyPasses(k)) << uint32_t(k);
    for (char32_t k : {U'\b', U'\r', U'0', U'9', char32_t(127)}) EXPECT_TRUE(BlockPinKeyPasses(k)) << uint32_t(k);
    for (char32_t k : {U'a', U' ', U'-'}) EXPECT_FALSE(BlockPinKeyPasses(k)) << uint32_t(k);
    EXPECT_FALSE(BlockNumberKeyPasses(U'-', ""));
    EXPECT_TRUE(BlockNumberKeyPasses(U'-', "-"));
    EXPECT_TRUE(BlockNumberKeyPasses(U'f', "ABCDEFabcdef"));
    EXPECT_FALSE(BlockNumberKeyPasses(U'g', "ABCDEFabcdef"));
    // The address fields take the digit filter.
    EXPECT_TRUE(IsDigitKey(U'7'));
    EXPECT_FALSE(IsDigitKey(U'\r'));
    EXPECT_FALSE(IsDigitKey(U'.'));
}

}  // namespace
