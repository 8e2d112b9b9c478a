/*
 * Checks the free helper functions of core/general.h, from splitting, hexadecimal and checksums to
 * waits, files, INI keys and name lists. Many tests loop over a table of inputs and expected
 * results, so a new edge case is usually one more row. Helpers that need surroundings get a
 * Context from a TestContext built inside the test, with its own folder and a clock the test can
 * set and read; callbacks and settings are put in place before the call. Failure cases often check
 * the caller's buffer as well as the result, because refusing without a partial write is part of
 * the contract.
 */
#include "core/general.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <sys/stat.h>

#include <cmath>

#include "core/context.h"
#include "core/ini.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Strings = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

// ---- splitting ----

TEST(SplitText, KeepsEmptyPiecesAndTheRest) {
    // There is always one piece more than there are separators: "a\r\nb\r\n" holds two and gives
    // three pieces, and "" holds none and gives one empty piece. An empty separator leaves the
    // text whole.
    struct {
        const char *text, *sep;
        Strings expected;
    } cases[] = {
        {"a|b", "|", {"a", "b"}},
        {"a|", "|", {"a", ""}},
        {"a||b", "|", {"a", "", "b"}},
        {"", "|", {""}},
        {"|", "|", {"", ""}},
        {"abc", "|", {"abc"}},
        {"a\r\nb\r\n", "\r\n", {"a", "b", ""}},
        {"aXxb", "x", {"aX", "b"}},  // case-sensitive
        {"abc", "", {"abc"}},
    };
    for (auto& c : cases) EXPECT_EQ(SplitText(c.text, c.sep), c.expected) << c.text;
    // The old entry shows that the target list is replaced, not appended to.
    Strings list{"old"};
    SplitTextTo("1,2", ",", list);
    EXPECT_EQ(list, (Strings{"1", "2"}));
}

TEST(SplitText, NoEmptyDropsEmptyPiecesAndIgnoresMissingList) {
    struct {
        const char* text;
        Strings expected;
    } cases[] = {
        {"abc\r\nde", {"abc", "de"}},
        {"\r\nabcde", {"abcde"}},
        {"abcde\r\n", {"abcde"}},
        {"\r\n\r\n", {}},
        {"", {}},
    };
    for (auto& c : cases) {
        // The list starts filled so that the rows expecting {} prove it is cleared even when no
        // piece survives.
        Strings list{"old"};
        SplitTextNoEmpty(c.text, "\r\n", &list);
        EXPECT_EQ(list, c.expected) << c.text;
    }
    SplitTextNoEmpty("a", ",", nullptr);  // no list: nothing happens
}

// The length counts characters: "中文字" is nine bytes in UTF-8, and a length of 2 cuts it into six
// and three bytes, never inside a character. A zero or negative length gives no pieces.
TEST(SplitByLength, CutsCharactersNotBytes) {
    struct {
        const char* text;
        int n;
        Strings expected;
    } cases[] = {
        {"abcdefg", 3, {"abc", "def", "g"}},
        {"abcdef", 3, {"abc", "def"}},
        {"", 3, {}},
        {"abc", 0, {}},
        {"abc", -2, {}},
        {"中文字", 2, {"中文", "字"}},
    };
    for (auto& c : cases) EXPECT_EQ(SplitByLength(c.text, c.n), c.expected) << c.text << " " << c.n;
    // The explicit length 3 keeps the NUL in the text; built from the literal alone, the string
    // would end before it.
    EXPECT_EQ(SplitByLength(std::string("ab\0", 3), 2), (Strings{"ab"}));  // a lone NUL piece is left out
}

// After a hit the search moves on by one character, so "aa" is found in "aaa" at 0 and at 1. An
// empty search text counts as 0.
TEST(CountSubstring, IgnoresCaseAndCountsOverlaps) {
    EXPECT_EQ(CountSubstring(".", "192.168.0.33"), 3);
    EXPECT_EQ(CountSubstring("aa", "aaa"), 2);
    EXPECT_EQ(CountSubstring("AB", "xabyAbzab"), 3);
    EXPECT_EQ(CountSubstring("", "abc"), 0);
    EXPECT_EQ(CountSubstring("abcd", "abc"), 0);
}

TEST(LoadTextFileLines, KeepsNonBlankLinesUntrimmed) {
    TestContext t;
    // Both \r\n and a bare \n end a line, and the last line needs no ending. A line of spaces is
    // dropped, yet the blank after "x" and the tab before "z" stay.
    auto p = t.root.Write("l.txt", "\r\n   \r\nx \r\n\tz\nlast");
    EXPECT_EQ(LoadTextFileLines(t.ctx, p), (Strings{"x ", "\tz", "last"}));
    auto only = t.root.Write("only.txt", "\r\n   \r\nx \r\n");
    EXPECT_EQ(LoadTextFileLines(t.ctx, only), (Strings{"x "}));
    // FC DF is not valid UTF-8, so this covers the route where the bytes are read in the ANSI code
    // page.
    auto ansi = t.root.Write("ansi.txt", "Gr\xFC\xDF\r\n");
    EXPECT_EQ(LoadTextFileLines(t.ctx, ansi), (Strings{"Grüß"}));
    EXPECT_TRUE(LoadTextFileLines(t.ctx, t.root.str() + "missing.txt").empty());
}

// ---- hexadecimal ----

TEST(HexCells, CountAndConvertByTheCellRules) {
    // A cell is two digits plus one separator, counted after trimming. Each row fits length / 3 +
    // 1: "1B 1C 26" has 8 characters, so 2 + 1 = 3 cells; "1B1C" has 4, so 2; empty text still
    // counts as 1.
    struct {
        const char* text;
        int cells;
        Bytes bytes;  // written into a buffer of 0xEE, as many as cells
    } cases[] = {
        {"", 1, {0xEE}},
        {" 1B 1C 26 ", 3, {0x1B, 0x1C, 0x26}},
        {"1B 1C 26 20 56 31 20", 7, {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20}},
        {"1b,ff;0A", 3, {0x1B, 0xFF, 0x0A}},  // the third character is dropped whatever it is
        {"1B1C", 2, {0x1B, 0xEE}},             // no separators: cells "1B" and "C"
        {"1B C", 2, {0x1B, 0xEE}},             // a one-character cell keeps its place
        {"\t1B\r\n", 1, {0x1B}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(GetHexadecimalStrNum(c.text), c.cells) << c.text;
        // The 0xEE fill exposes cells that were counted but not written; with a zero fill they
        // would look like a converted "00".
        Bytes buf(static_cast<size_t>(c.cells), 0xEE);
        HexadecimalStrToBytes(c.text, c.cells, buf, 0);
        EXPECT_EQ(buf, c.bytes) << c.text;
    }
}

TEST(HexCells, CountIndexAndErrors) {
    Bytes buf(5, 0);
    HexadecimalStrToBytes("01 02 03", 2, buf, 2);  // stops after two cells, from index 2
    EXPECT_EQ(buf, (Bytes{0, 0, 1, 2, 0}));

    // The first cell, "01", is valid, yet the bad second one must leave even index 0 alone. A
    // caller can therefore keep using its buffer after the exception.
    Bytes untouched(4, 0xEE);
    EXPECT_THROW(HexadecimalStrToBytes("01 ZZ 03", 3, untouched, 0), ConversionError);
    EXPECT_EQ(untouched, Bytes(4, 0xEE));  // nothing written
    // Three cells from index 2 need indexes 2 to 4, but the buffer ends at 3.
    EXPECT_THROW(HexadecimalStrToBytes("01 02 03", 3, untouched, 2), std::out_of_range);
    EXPECT_THROW(HexadecimalStrToBytes("01", 1, untouched, -1), std::out_of_range);
    EXPECT_EQ(untouched, Bytes(4, 0xEE));
    EXPECT_NO_THROW(HexadecimalStrToBytes("01 02 03", 2, untouched, 2));  // count limits the range
}

TEST(Hex, DigitsAndNumbers) {
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue('g'), 0);
    EXPECT_EQ(HexTextToInt(" 1f "), 31u);
    // A character that is no hex digit counts as 0 instead of raising an error: 1 * 16 + 0 = 16.
    EXPECT_EQ(HexTextToInt("1G"), 16u);
    EXPECT_EQ(HexTextToInt("FFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(HexTextToInt("1FFFFFFFF"), 0xFFFFFFFFu);  // wraps in 32 bits, never undefined
    EXPECT_EQ(HexTextToInt(""), 0u);
    EXPECT_EQ(IntToHex2(10), "0A");
    // Two digits are the minimum width, not a limit. Negative numbers show their 32-bit pattern.
    EXPECT_EQ(IntToHex2(500), "1F4");
    EXPECT_EQ(IntToHex2(0), "00");
    EXPECT_EQ(IntToHex2(-1), "FFFFFFFF");
}

TEST(Hex, BytesToHexForms) {
    const Bytes b{0x00, 0x1B, 0xFF, 0x7A};
    // The leading "x" shows that the text is appended; the caller clears the string when it wants
    // only the new part.
    std::string s = "x";
    BytesToHexSpaced(b, s);
    EXPECT_EQ(s, "x00 1B FF 7A ");
    s.clear();
    BytesToHexSpacedN(b, 2, s);
    EXPECT_EQ(s, "00 1B ");
    BytesToHexSpacedN(b, 5, s);  // beyond the array: refused
    EXPECT_EQ(s, "00 1B ");
    s.clear();
    BytesToHexN(b, 3, s);
    EXPECT_EQ(s, "001BFF");
    // The last argument is an end index that is itself left out: 1 to 3 covers bytes 1 and 2. The
    // blank stands before each byte here, while the spaced forms above put it after.
    EXPECT_EQ(BytesToHexRange(b, 1, 3), " 1B FF");
    EXPECT_EQ(BytesToHexRange(b, 3, 3), "");
    EXPECT_EQ(BytesToHexRange(b, 2, 9), "");
    // The count is in bytes, not words, and each word gives its low byte first: 0x1B0A becomes 0A
    // 1B, then 0x00FF adds only FF.
    const std::vector<uint16_t> words{0x1B0A, 0x00FF};
    s.clear();
    BufferToHexSpacedN(words, 3, s);
    EXPECT_EQ(s, "0A 1B FF ");
    TestContext t;
    s.clear();
    std::string bad;
    EXPECT_TRUE(AnsiToHexText(t.ctx, "Aé", s, bad));
    EXPECT_EQ(s, "41 E9 ");
    // A character the code page lacks: no "3F" for it, and the text is refused naming it.
    s = "x";
    EXPECT_FALSE(AnsiToHexText(t.ctx, "Caf\xC3\xA9\xE4\xB8\xAD", s, bad));
    EXPECT_EQ(s, "x");
    EXPECT_EQ(bad, "\xE4\xB8\xAD");
}

TEST(BytesToText, SameCodeCharacters) {
    // Each byte becomes the character with the same code, so E9 is "é" whatever the code page. The
    // arguments are start and count; a range that leaves the array gives empty text, not a
    // shortened one.
    const Bytes b{'A', 0x00, 0xE9, 0xFF, 'B', ' ', 'C'};
    EXPECT_EQ(BytesToTextSkipNul(b, 0, 3), "Aé");
    EXPECT_EQ(BytesToTextUntilNul(b, 2, 4), "é");    // stops at FF
    EXPECT_EQ(BytesToTextUntilNul(b, 0, 4), "A");    // stops at 00
    EXPECT_EQ(BytesToTextUntilNul(b, 4, 1), "B");    // at most n
    EXPECT_EQ(BytesToTextSkipNul(b, 5, 9), "");      // out of range
    EXPECT_EQ(BytesToTextUntilNul(b, -1, 2), "");
    std::string s;
    BytesToTextUntilBlank(Bytes{'A', 0xE9, ' ', 'x'}, s);
    EXPECT_EQ(s, "Aé");
}

// These writers are all or nothing: text or a range that does not fit is refused and the target
// keeps its content.
TEST(Bytes, BufferWritersRefuseOutOfRange) {
    Bytes buf(4, 0xEE);
    EXPECT_FALSE(TextToByteBuffer("", buf));
    EXPECT_FALSE(TextToByteBuffer("abcde", buf));
    EXPECT_EQ(buf, Bytes(4, 0xEE));
    EXPECT_TRUE(TextToByteBuffer("aé", buf));
    EXPECT_EQ(buf, (Bytes{'a', 0xE9, 0xEE, 0xEE}));

    Bytes u(6, 0);
    // The result is the number of bytes written, not of characters. At index 5 only one of the two
    // bytes of "é" would fit into the six, hence -1.
    EXPECT_EQ(TextToUtf8Buffer("é", u, 4), 2);
    EXPECT_EQ(u, (Bytes{0, 0, 0, 0, 0xC3, 0xA9}));
    EXPECT_EQ(TextToUtf8Buffer("é", u, 5), -1);
    EXPECT_EQ(Utf8ByteCount("中a"), 4);

    Bytes dst(4, 0);
    EXPECT_TRUE(CopyBytesAt(Bytes{1, 2}, dst, 2, 2));
    EXPECT_EQ(dst, (Bytes{0, 0, 1, 2}));
    EXPECT_FALSE(CopyBytesAt(Bytes{1, 2}, dst, 3, 2));
    EXPECT_FALSE(CopyBytesAt(Bytes{1, 2}, dst, 0, 3));
    EXPECT_EQ(dst, (Bytes{0, 0, 1, 2}));
    EXPECT_TRUE(CopyBytesAt(dst, dst, 1, 2));  // same buffer: nothing
    EXPECT_EQ(dst, (Bytes{0, 0, 1, 2}));

    // Low byte first: 34 12 reads as 0x1234. At index 2 the second byte lies past the end and the
    // result is 0, which a caller cannot tell from a stored zero.
    EXPECT_EQ(GetUInt16At(Bytes{0x34, 0x12, 0xFF}, 0), 0x1234);
    EXPECT_EQ(GetUInt16At(Bytes{0x34, 0x12, 0xFF}, 2), 0);

    // Empty text leaves the old content standing while other text replaces it, so a caller that
    // reuses a vector must clear it first.
    std::vector<uint8_t> out{9};
    TextToCodePageBytes("", 936, out);
    EXPECT_EQ(out, (Bytes{9}));  // untouched
    TextToCodePageBytes("中", 936, out);
    EXPECT_EQ(out, (Bytes{0xD6, 0xD0}));
    // A character the code page lacks turns into '?' here, whereas AnsiToHexText refuses the whole
    // text.
    TextToCodePageBytes("é中", 1252, out);
    EXPECT_EQ(out, (Bytes{0xE9, '?'}));
}

// ---- checksums ----

TEST(Checksums, KnownValues) {
    // These are not the values of the common CRC-32, which gives 0xCBF43926 for "123456789" and 0
    // for no data, so a library routine cannot simply take its place.
    struct {
        Bytes data;
        uint32_t crc;
    } crcs[] = {
        {Ascii("abc"), 0x359A672Fu},
        {Ascii("123456789"), 0xD202D277u},
        {{}, 0xFFFFFFFFu},
    };
    for (auto& c : crcs) EXPECT_EQ(CalcCrc32(c.data, 0, static_cast<int>(c.data.size())), c.crc);
    Bytes framed = Ascii("xxabcyy");
    EXPECT_EQ(CalcCrc32(framed, 2, 3), 0x359A672Fu);
    // 5 + 3 = 8 exceeds the seven bytes. The refusal gives 0, which differs from the 0xFFFFFFFF of
    // empty data.
    EXPECT_EQ(CalcCrc32(framed, 5, 3), 0u);  // out of range: refused

    // The sum is kept modulo 65536: 256 * 255 = 0xFF00 and 257 * 255 = 0xFFFF still fit, while
    // 4096 * 255 = 0xFF000 leaves 0xF000. A count larger than the data gives 0.
    EXPECT_EQ(CalcSum16(Bytes(256, 0xFF), 256), 0xFF00);
    EXPECT_EQ(CalcSum16(Bytes(300, 0xFF), 257), static_cast<uint16_t>(257 * 255));
    EXPECT_EQ(CalcSum16(Bytes(258, 0xFF), 0), 0);
    EXPECT_EQ(CalcSum16(Bytes(4096, 0xFF), 4096), static_cast<uint16_t>((4096 * 255) & 0xFFFF));
    EXPECT_EQ(CalcSum16(Bytes{1, 2}, 3), 0);
}

// ---- numbers ----

TEST(Numbers, NextNumberText) {
    // The number is raised by one and padded to at least two characters, so "8" becomes "09" while
    // "99" grows to "100".
    struct {
        const char *in, *out;
    } cases[] = {{"0", "01"}, {"8", "09"}, {"9", "10"}, {"99", "100"}, {" 5", "06"}, {"-3", "-2"}};
    for (auto& c : cases) EXPECT_EQ(NextNumberText(c.in), c.out) << c.in;
    // 2147483647 is the largest 32-bit signed value; adding one would overflow, so it is refused
    // like text that is no number.
    for (const char* bad : {"", "x", "1.5", "12a", "2147483647"})
        EXPECT_THROW(NextNumberText(bad), ConversionError) << bad;
}

TEST(Numbers, TextToFloatAndRounding) {
    // The whole text must be a number with a point as decimal sign. "1.5x" gives 0, not 1.5, so a
    // result of 0 can mean either zero or unreadable text.
    struct {
        const char* text;
        long double value;
    } cases[] = {{"1.5", 1.5L}, {"  -2.25", -2.25L}, {"+3", 3}, {"1e3", 1000}, {".5", 0.5L},
                 {"abc", 0},    {"", 0},           {"1,5", 0}, {"inf", 0}, {"1.5x", 0}};
    for (auto& c : cases) EXPECT_EQ(TextToFloat(c.text), c.value) << c.text;

    // Halves go away from zero, judged by the decimal value as written. The double for 1.005 lies
    // just below the half, and times 100 it is 100.49999999999999, so plain scaling and rounding
    // would give 1.00 instead of 1.01.
    struct {
        int n;
        double in, out;
    } rounds[] = {{2, 2.675, 2.68}, {0, 2.5, 3}, {0, -2.5, -3}, {1, 0.05, 0.1}, {2, 1.005, 1.01},
                  {0, 0.4, 0},      {3, 1.0, 1}, {1, 123.45, 123.5}, {2, 0.0, 0}, {0, 999.5, 1000}};
    for (auto& r : rounds) EXPECT_DOUBLE_EQ(RoundFloat(r.n, r.in), r.out) << r.n << " " << r.in;
    EXPECT_NEAR(static_cast<double>(RoundFloatExt(1, 2.25L)), 2.3, 1e-12);
}

TEST(Numbers, FormatNumberTextUsesTheLocaleSeparator) {
    TestContext t;
    // Groups of three are counted from the right and the sign is not a digit, so "-1234" gets one
    // separator. Text that is not a whole number gives an empty result.
    struct {
        const char *in, *out;
    } cases[] = {{"1234", "1,234"}, {"123", "123"}, {"1234567", "1,234,567"}, {"0", "0"},
                 {"-1234", "-1,234"}, {"", ""}, {"12a", ""}, {"1.5", ""}};
    for (auto& c : cases) EXPECT_EQ(FormatNumberText(t.ctx, c.in), c.out) << c.in;
    t.ctx.ThousandsSeparator = ".";
    EXPECT_EQ(FormatNumberText(t.ctx, "1234567"), "1.234.567");
}

// ---- times and waits ----

TEST(Times, TickDiffIsTheModularDifference) {
    EXPECT_EQ(TickDiff(100, 350), 250u);
    // 16 ticks up to the wrap-around plus 16 after it make 32. The unsigned subtraction keeps
    // waits correct when the counter starts again at 0.
    EXPECT_EQ(TickDiff(0xFFFFFFF0u, 0x00000010u), 32u);
    EXPECT_EQ(TickDiff(5, 5), 0u);
    using namespace std::chrono;
    auto a = system_clock::from_time_t(1000);
    // Part seconds are cut off, not rounded: 2999 ms count as 2. The next line shows that the
    // order of the two times does not matter.
    EXPECT_EQ(SecondsBetweenTimes(a, a + milliseconds(2999)), 2);
    EXPECT_EQ(SecondsBetweenTimes(a + seconds(5), a), 5);
}

TEST(Waits, DelayWithMessagesSleepsInStepsAndPumpsMessages) {
    TestContext t;
    t.ctx.Timing = TimingProfile();  // the program's own step of 100 ms
    int pumped = 0;
    t.ctx.ProcessMessages = [&] { ++pumped; };
    uint32_t start = t.clock->TickCount();
    DelayWithMessages(t.ctx, 250);
    // Only whole steps are slept, so 250 ms in steps of 100 take three steps and end at 300, with
    // one message pump per step.
    EXPECT_EQ(t.clock->TickCount() - start, 300u);
    EXPECT_EQ(pumped, 3);
    DelayWithMessages(t.ctx, 0);
    DelayWithMessages(t.ctx, -5);
    EXPECT_EQ(pumped, 3);
}

TEST(Waits, WaitTicksProcessingWaitsInShortSteps) {
    TestContext t;
    int pumped = 0;
    t.ctx.ProcessMessages = [&] { ++pumped; };
    t.ctx.Timing.MessageStepMs = 10;
    t.clock->SetTick(0xFFFFFFF0u);  // across the wrap-around
    WaitTicksProcessing(t.ctx, 50);
    // Five steps of 10 reach exactly 50, which does not yet end this wait; a sixth brings it to
    // 60. Starting 16 ticks before the wrap-around would trip code that compares with an absolute
    // end tick.
    EXPECT_EQ(t.clock->TickCount(), 0xFFFFFFF0u + 60u);
    EXPECT_EQ(pumped, 6);
    WaitTicksProcessing(t.ctx, -1);
    EXPECT_EQ(pumped, 6);
}

TEST(Waits, AStoppedExchangeEndsTheMessageStepWaits) {
    // This flag stays down, so a stop seen by the third function can only come from
    // ctx.ExchangeStopped.
    const std::atomic<bool> never{false};
    struct Case {
        const char* name;
        std::function<bool(Context&)> wait;  // false: it reports the stop
    };
    // 600000 ms is far more than three message steps, so a wait that ends after three pumps ended
    // because of the stop. The two void functions return a dummy true, and the result is judged
    // only for the third.
    const Case cases[] = {
        {"DelayWithMessages", [](Context& c) { DelayWithMessages(c, 600000); return true; }},
        {"WaitTicksProcessing", [](Context& c) { WaitTicksProcessing(c, 600000); return true; }},
        {"WaitTicksProcessingUnlessStopped",
         [&never](Context& c) { return WaitTicksProcessingUnlessStopped(c, 600000, never); }},
    };
    for (const Case& c : cases) {
        for (int stopAfter : {0, 3}) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(stopAfter));
            TestContext t;
            t.ctx.Timing = TimingProfile();
            int pumped = 0;
            bool stopped = stopAfter == 0;  // 0: asked before the wait began
            // The pump raises the stop itself, as a handler running inside the wait would. With
            // stopAfter 3 the third call sets it; with 0 the short-circuit skips the increment and
            // the count stays 0.
            t.ctx.ProcessMessages = [&] { stopped = stopped || ++pumped == stopAfter; };
            t.ctx.ExchangeStopped = [&] { return stopped; };
            const bool whole = c.wait(t.ctx);
            EXPECT_EQ(pumped, stopAfter);
            if (std::string(c.name) == "WaitTicksProcessingUnlessStopped") {
                EXPECT_FALSE(whole);
            }
        }
    }
}

// ---- files and INI ----

TEST(Files, SizesAndLoading) {
    TempDir d;
    auto p = d.Write("f.bin", std::string(2500, 'q'));
    EXPECT_EQ(GetFileSizeByName(p), 2500);
    EXPECT_EQ(GetFileSizeByName(d.str() + "none"), -1);
    Bytes all;
    LoadFileToBytes(p, all);
    EXPECT_EQ(all, Bytes(2500, 'q'));
    EXPECT_THROW(LoadFileToBytes(d.str() + "none", all), FileIoError);
    // On Linux a folder can be opened for reading and fails only when it is read, so this takes
    // another path than the absent file above.
    EXPECT_THROW(LoadFileToBytes(d.str(), all), FileIoError);

    // Unlike LoadFileToBytes, which sizes the vector itself, this needs a buffer that is already
    // large enough. Bytes beyond the file keep their value, and a buffer that is too small is
    // refused before anything is written.
    Bytes buf(3000, 0);
    EXPECT_EQ(LoadFileToBuffer(p, buf), 0);
    EXPECT_EQ(buf[2499], 'q');
    EXPECT_EQ(buf[2500], 0);
    Bytes small(100, 0);
    EXPECT_THROW(LoadFileToBuffer(p, small), FileIoError);
    EXPECT_EQ(small, Bytes(100, 0));

    auto e = d.str() + "empty.txt";
    EXPECT_TRUE(CreateEmptyFile(e));
    EXPECT_EQ(GetFileSizeByName(e), 0);
    EXPECT_TRUE(CreateEmptyFile(p));  // exists: unchanged
    EXPECT_EQ(GetFileSizeByName(p), 2500);
    // Parent folders are not created along the way.
    EXPECT_FALSE(CreateEmptyFile(d.str() + "no/dir/x"));
}

TEST(Files, FoldersOfTheContext) {
    TestContext t;
    EXPECT_EQ(GetExeDir(t.ctx), t.ctx.Env.ProgramDir);
    EXPECT_EQ(GetPathDelim(), "/");
    // The result has no closing delimiter, although UserDataRoot has one, so callers must add it
    // before a file name.
    EXPECT_EQ(GetLocalAppData(t.ctx) + "/", t.ctx.Env.UserDataRoot);
}

TEST(Ini, WriteIniStringAndCaseSensitiveKeyTest) {
    TestContext t;
    std::string p = t.root.str() + "x.ini";
    EXPECT_FALSE(IniKeyExists(t.ctx, p, "S", "Key"));
    ASSERT_TRUE(WriteIniString(t.ctx, p, "S", "Key", "v"));
    // The section name ignores case but the key does not. Ini->Read below finds "KEY" all the
    // same, so a false answer here does not mean that a read would come back empty.
    EXPECT_TRUE(IniKeyExists(t.ctx, p, "s", "Key"));
    EXPECT_FALSE(IniKeyExists(t.ctx, p, "S", "key"));
    EXPECT_FALSE(IniKeyExists(t.ctx, p, "T", "Key"));
    EXPECT_EQ(t.ctx.Ini->Read(p, "S", "KEY"), "v");
    EXPECT_FALSE(WriteIniString(t.ctx, t.root.str() + "none/x.ini", "S", "K", "v"));
}

// ---- keys and small routines ----

TEST(Keys, Filters) {
    // Backspace passes both filters so that typed text can still be corrected. Only ASCII letters
    // and digits count; the Arabic digit in the last list is refused.
    for (char32_t c : {U'\b', U'0', U'9', U'a', U'Z'}) EXPECT_TRUE(IsAlnumKey(c));
    for (char32_t c : {U' ', U'-', U'é', U'\r'}) EXPECT_FALSE(IsAlnumKey(c));
    for (char32_t c : {U'\b', U'0', U'9'}) EXPECT_TRUE(IsDigitKey(c));
    for (char32_t c : {U'a', U'.', U'٣'}) EXPECT_FALSE(IsDigitKey(c));
    char32_t k = 'q';
    EXPECT_TRUE(UpperCaseKey(k));
    EXPECT_EQ(k, U'Q');
    // The key is changed in place and only ASCII letters are raised; "é" stays as it is, yet the
    // result is still true.
    k = U'é';
    EXPECT_TRUE(UpperCaseKey(k));
    EXPECT_EQ(k, U'é');
}

TEST(NameValueLists, FirstMatchWins) {
    // A line is divided at its first "=", so "3=a=b" has the value "a=b". The entry "x" has no "="
    // and is not found by name, but ValuesOfNameValueList keeps an empty value for it, so
    // positions still match the list.
    const Strings list{"0=Off", "1=On", "2=On", "x", "3=a=b"};
    std::string v;
    EXPECT_TRUE(FindValueByName("1", &list, v));
    EXPECT_EQ(v, "On");
    EXPECT_TRUE(FindValueByName("3", &list, v));
    EXPECT_EQ(v, "a=b");
    EXPECT_FALSE(FindValueByName("x", &list, v));
    // A failed search empties the output; v held "a=b" before the call.
    EXPECT_EQ(v, "");
    EXPECT_FALSE(FindValueByName("1", nullptr, v));
    std::string n;
    EXPECT_TRUE(FindNameByValue("On", &list, n));
    EXPECT_EQ(n, "1");
    EXPECT_FALSE(FindNameByValue("on", &list, n));
    EXPECT_EQ(n, "");
    EXPECT_FALSE(FindNameByValue("On", nullptr, n));
    EXPECT_EQ(ValuesOfNameValueList(list), (Strings{"Off", "On", "On", "", "a=b"}));
}

TEST(Texts, ReplaceAndCompare) {
    EXPECT_EQ(ReplaceTextFirst("{0} and {0}", "{0}", "x"), "x and {0}");
    EXPECT_EQ(ReplaceTextFirst("abc", "B", "x"), "abc");
    EXPECT_EQ(ReplaceTextEx("aXbxc", "x", "-", ReplaceAll), "aXb-c");
    EXPECT_EQ(ReplaceTextEx("aXbxc", "x", "-", ReplaceAll | ReplaceIgnoreCase), "a-b-c");
    EXPECT_EQ(ReplaceTextEx("aXbxc", "x", "-", ReplaceIgnoreCase), "a-bxc");
    // Inserted text is not searched again; otherwise replacing "a" by "aa" would never end.
    EXPECT_EQ(ReplaceTextEx("aaa", "a", "aa", ReplaceAll), "aaaaaa");
    EXPECT_EQ(ReplaceTextEx("abc", "", "x", ReplaceAll), "abc");
    EXPECT_TRUE(SameTextNoCase("QV-R671", "qv-r671"));
    EXPECT_FALSE(SameTextNoCase("QV", "QV "));
    EXPECT_EQ(BoolToText(true), "true");
    EXPECT_EQ(BoolToText(false), "false");
}

TEST(Texts, PCharBuffers) {
    // Six units hold five characters and the closing NUL, so the eight-letter text is cut to
    // "abcde" and the false result reports the cut.
    std::array<char16_t, 6> buf{};
    EXPECT_TRUE(CopyTextToPChar("Aé中", buf));
    EXPECT_EQ(PCharToText(buf), "Aé中");
    EXPECT_FALSE(CopyTextToPChar("abcdefgh", buf));
    EXPECT_EQ(PCharToText(buf), "abcde");  // cut, always terminated
    // With no NUL in the array, reading must stop at its bound.
    std::array<char16_t, 3> unterminated{u'a', u'b', u'c'};
    EXPECT_EQ(PCharToText(unterminated), "abc");
}

TEST(FileNameChecks, RefuseBlanksAndWideCharacters) {
    TestContext t;
    t.root.Write("prog/files/Lang.ini",
                 "[1033]\r\nmsgASCIIFileName=Bad name\r\n_Err_FileNameLength=At most %d characters\r\n");
    t.ctx.LangIniFile = "Lang.ini";
    t.ctx.LanguageId = "1033";
    t.ctx.FilesDir = t.ctx.Env.ProgramDir + "files/";
    // Despite the function's name, "ä" is accepted; blanks are refused, also at the end, and so is
    // "中". An empty result means the name is acceptable.
    struct {
        const char* name;
        bool ok;
    } cases[] = {{"logo.bmp", true}, {"ä.bmp", true}, {"a b.bmp", false}, {"中.bmp", false},
                 {"abc中", false},   {"abc ", false}, {"", true}};
    for (auto& c : cases) EXPECT_EQ(CheckFileNameAscii(t.ctx, c.name), c.ok ? "" : "Bad name") << c.name;
    EXPECT_EQ(CheckFileNameLength(t.ctx, "abcdef", 5), "At most 6 characters");
    EXPECT_EQ(CheckFileNameLength(t.ctx, "abcde", 5), "");
    // Four characters are within the limit of 5, so the answer comes from the blank: the length
    // check also applies the character check.
    EXPECT_EQ(CheckFileNameLength(t.ctx, "a cd", 5), "Bad name");
    EXPECT_EQ(CheckFileNameLength(t.ctx, "äöü", 3), "");  // characters, not bytes
}

TEST(DecorateLangKey, LabelsForTheListedIds) {
    EXPECT_EQ(DecorateLangKey("2052", "K"), "(简体中文)____________(未知)________________{LWR999} - K");
    EXPECT_EQ(DecorateLangKey("1033", "K"), "(英语)________________(未知)________________{LWR999} - K");
    EXPECT_EQ(DecorateLangKey("1034", "K"), "(西班牙语)____________(未知)________________{LWR999} - K");
    // An id outside the labelled ones, or an empty one, returns the key unchanged.
    EXPECT_EQ(DecorateLangKey("1042", "K"), "K");
    EXPECT_EQ(DecorateLangKey("", "K"), "K");
}

TEST(SmallRoutines, FactoryModeAndToolType) {
    TestContext t;
    EXPECT_FALSE(IsFactoryMode(t.ctx));
    // Factory mode is read from AreaFlag: 0 switches it on, and a fresh test context has it off.
    t.ctx.AreaFlag = 0;
    EXPECT_TRUE(IsFactoryMode(t.ctx));
    SetToolType(t.ctx, "Label");
    EXPECT_EQ(t.ctx.ToolType, "Label");
    EXPECT_EQ(TrimText(" \t\r\nx y \x01"), "x y");
    // Blanks around the caption go first, then a single closing colon, ASCII or full-width. Only
    // one is taken, so "a::" keeps "a:".
    for (const auto& [caption, name] : {std::pair{"Roaming threshold (dBm):", "Roaming threshold (dBm)"},
                                        std::pair{"漫游阈值(dBm)：", "漫游阈值(dBm)"}, std::pair{" Port : ", "Port"},
                                        std::pair{"Name", "Name"}, std::pair{"a::", "a:"}, std::pair{":", ""}})
        EXPECT_EQ(CaptionAsName(caption), name) << caption;
}

}  // namespace
