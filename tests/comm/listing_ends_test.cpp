// Every listing's end against every form its window's parse reads: the listing read through the
// reader of a whole answer, at once, in pieces and on a slow line (one byte at a time at 9600 and
// 4800 baud, longer than the bound of its first byte), gives what the parse gives for the same
// bytes taken at once; a listing that stops coming without its end, a printer that never stops
// sending, and a read that fails in the middle give no listing; what follows an end of its own is
// dropped. Each line runs on its own clock (support/timed_line.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comm/esc_nv_graphics.h"
#include "comm/listing_answer.h"
#include "comm/object_store.h"
#include "comm/stored_files.h"
#include "comm/tspl_files.h"
#include "comm/zpl_graphics.h"
#include "core/timing.h"
#include "support/timed_line.h"

namespace ZORV_UNITY_ID {

using Names = std::optional<std::vector<std::string>>;

std::string Numbered(const char* format, int i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, i);
    return buffer;
}
std::vector<std::string> NumberedNames(const char* format, int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back(Numbered(format, i));
    return names;
}
std::string Joined(const std::vector<std::string>& pieces, const std::string& between) {
    std::string s;
    for (size_t i = 0; i < pieces.size(); ++i) s += (i ? between : "") + pieces[i];
    return s;
}
std::string Z(const char* s, size_t n) { return std::string(s, n); }  // text with NULs

// Listings long enough to take longer than their first byte's bound on a slow line.
constexpr int kEntries = 120;

struct ListingForm {
    std::string what;
    AnswerEnd end;
    std::string bytes;                               // the listing as the printer sends it
    std::function<Names(const std::string&)> parse;  // the listing its window makes of them
    std::vector<std::string> listed;                 // what that parse lists, from the protocol's text
    bool ownEnd = true;  // a byte of its own closes it, so what follows at once is no part of it
    std::string flood;   // what a printer that never stops sending repeats: no end in it
    // Its last 4 bytes cut off leave no end (a text already ended before them does not).
    bool cuttable = true;
};

// The ZPL graphics listing: STX, its head line, one line per graphic, the free space, ETX, joined
// by CR LF; the names from the third line to the third-last.
Names ZplParse(const std::string& b) { return ZplGraphicNamesOfListing(b); }
std::string ZplListing(const std::vector<std::string>& names) {
    std::vector<std::string> lines = {"\x02", "- DIR E:*.GRF"};
    for (const std::string& n : names) lines.push_back("* E:" + n + " 1234");
    lines.push_back("- 1900000 bytes free");
    lines.push_back("\x03");
    return Joined(lines, "\r\n");
}

// "ZZZFILES": the names joined by commas; the text ends at its first byte of 32 or less. A name the
// text ends inside is listed with a "*" after it.
Names ZzzParse(const std::string& b) {
    const TsplFileListing listing = ParseTsplFileListing(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
    if (!listing.ended) return std::nullopt;
    std::vector<std::string> out;
    for (const TsplListedName& n : listing.names) out.push_back(n.bytes + (n.whole ? "" : "*"));
    return out;
}

// "~!F": the lines, its last two characters dropped, split at CR.
Names TildeParse(const std::string& b) { return TsplPictureNamesOfListing(b); }

// DPL "WG": "IMAGES", each name, "AVAIL" and the free space, each closed by the terminator.
std::string DplListing(const std::vector<std::string>& names, char t, const std::string& last) {
    std::string s = std::string("IMAGES") + t;
    for (const std::string& n : names) s += n + t;
    return s + "AVAIL 1900000" + last;
}
std::vector<std::string> WithBmp(std::vector<std::string> names) {
    for (std::string& n : names) n += ".BMP";
    return names;
}

// getval "fonts" and the other object lists: the entries joined by commas, then 00.
Names GetValParse(const std::string& b) {
    std::vector<std::string> out;
    for (const StoredObjectEntry& e :
         ParseStoredObjectList(StoredObjectListingText(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()))))
        out.push_back(e.Target());
    return out;
}

// The NV key-code list: 37 72, 40 for the last group or 41 for one that announces more, the codes
// of two characters each, 00.
std::vector<std::string> KeyCodes(int n) {
    std::vector<std::string> codes;
    for (int i = 0; i < n; ++i) codes.push_back(Numbered("%02d", i % 100));
    return codes;
}
std::string EscText(const std::string& b) {
    return EscNvAnswerText(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
}

std::vector<ListingForm> ListingForms() {
    std::vector<ListingForm> forms;
    const std::vector<std::string> grf = NumberedNames("G%03d.GRF", kEntries);
    forms.push_back({"ZPL ETX then CR LF", ZplListingEnd(), ZplListing(grf) + "\r\n", ZplParse, grf, true,
                     "* E:X.GRF 1\r\n"});
    forms.push_back({"ZPL ETX alone", ZplListingEnd(), ZplListing(grf), ZplParse, grf, true, "* E:X.GRF 1\r\n"});
    forms.push_back({"ZPL empty store, ETX alone", ZplListingEnd(), ZplListing({}), ZplParse, {}, true, "x"});

    const std::vector<std::string> bas = NumberedNames("F%03d.BAS", kEntries);
    for (const auto& [what, end] : {std::pair<const char*, std::string>{"CR LF", "\r\n"},
                                    {"CR", "\r"},
                                    {"LF", "\n"},
                                    {"NUL", Z("\0", 1)},
                                    {"a blank", " "},
                                    {"a blank and a NUL", Z(" \0", 2)}})
        forms.push_back({std::string("ZZZFILES names ended by ") + what, TsplListingEnd(), Joined(bas, ",") + end,
                         ZzzParse, bas, end.find_first_of(Z("\r\n\0", 3)) != std::string::npos, "AB,"});
    forms.push_back({"ZZZFILES empty store of one NUL", TsplListingEnd(), Z("\0", 1), ZzzParse, {}, true, "AB,"});
    forms.push_back({"ZZZFILES empty store of CR LF", TsplListingEnd(), "\r\n", ZzzParse, {}, true, "AB,"});
    // A blank inside a name ends the text there; the rest of the line tells the name is cut.
    std::vector<std::string> cut = bas;
    cut.back() = "F" + std::to_string(kEntries) + " X.BAS*";
    forms.push_back({"ZZZFILES text ended inside a name", TsplListingEnd(),
                     Joined(bas, ",").substr(0, Joined(bas, ",").size() - bas.back().size()) + "F" +
                         std::to_string(kEntries) + " X.BAS\r\n",
                     ZzzParse, cut, true, "AB,", false});

    const std::vector<std::string> bmp = NumberedNames("P%03d.BMP", kEntries);
    for (const auto& [what, join, tail] :
         {std::tuple<const char*, std::string, std::string>{"joined by CR, CR LF after", "\r", "\r\n"},
          {"joined by CR LF, CR LF after", "\r\n", "\r\n"},
          {"joined by CR, CR and two NULs after", "\r", Z("\r\0\0", 3)},
          {"joined by CR LF, CR LF and two blanks after", "\r\n", "\r\n  "},
          {"joined by CR, CR and a NUL after", "\r", Z("\r\0", 2)},
          {"joined by CR LF, LF LF after", "\r\n", "\n\n"}})
        forms.push_back({std::string("~!F ") + what, TsplFileListingEnd(), Joined(bmp, join) + tail, TildeParse, bmp,
                         false, "X.BMP\r\n"});
    forms.push_back({"~!F empty store", TsplFileListingEnd(), "\r\n", TildeParse, {}, false, "X.BMP\r\n"});

    const std::vector<std::string> dplNames = NumberedNames("PICT%03d", kEntries);
    for (const auto& [what, codes, last] :
         {std::tuple<const char*, const char*, std::string>{"WG standard", "standard", "\r"},
          {"WG standard, LF after", "standard", "\r\n"},
          {"WG alternate-2", "alternate-2", "|"},
          {"WG alternate-2, its free space ended by CR LF", "alternate-2", "\r\n"}}) {
        const DplControlBytes dpl = DplControlBytesOf(codes);
        const char t = static_cast<char>(dpl.terminator);
        const bool own = last[0] == t;
        forms.push_back({what, DplListingEnd(dpl), DplListing(dplNames, t, last),
                         [t](const std::string& b) -> Names { return DplPictureNamesOfListing(b, static_cast<uint8_t>(t)); },
                         WithBmp(dplNames), own, std::string("X") + t});
    }
    forms.push_back({"WG standard, empty store", DplListingEnd(DplControlBytesOf("standard")), "IMAGES\rAVAIL 5\r",
                     [](const std::string& b) -> Names { return DplPictureNamesOfListing(b, '\r'); }, {}, true, "X\r"});

    const std::vector<std::string> fonts = NumberedNames("E_f%03d.ttf", kEntries);
    for (const auto& [what, end, own] : {std::tuple<const char*, std::string, bool>{"getval ended by 00", Z("\0", 1), true},
                                         {"getval without 00, ended by CR LF", "\r\n", false},
                                         {"getval without 00, ended by LF", "\n", false},
                                         {"getval ended by CR LF and 00", Z("\r\n\0", 3), true}})
        forms.push_back({what, StoredObjectListingEnd(), Joined(fonts, ",") + end, GetValParse, fonts, own,
                         "E_x.ttf,\r\n"});
    forms.push_back({"getval empty list of 00", StoredObjectListingEnd(), Z("\0", 1), GetValParse, {}, true,
                     "E_x.ttf,\r\n"});

    // A group's parse lies with the list: the last group's codes, and a group that announces more
    // as its text.
    const std::vector<std::string> codes = KeyCodes(kEntries * 5);
    forms.push_back({"NV key codes, the last group", EscNvAnswerEnd(), "\x37\x72\x40" + Joined(codes, "") + Z("\0", 1),
                     [](const std::string& b) -> Names { return EscNvKeyCodesOf(EscText(b)); }, codes, true, "0102"});
    forms.push_back({"NV key codes, a group that announces more", EscNvAnswerEnd(),
                     "\x37\x72\x41" + Joined(codes, "") + Z("\0", 1),
                     [](const std::string& b) -> Names { return std::vector<std::string>{EscText(b)}; },
                     {"\x37\x72\x41" + Joined(codes, "")}, true, "0102"});
    return forms;
}

// The bounds of a listing the printer begins to answer within 100 ms, at the tests' timing.
AnswerBounds TestBounds() { return ListingBounds(TimingProfile::Fast(), 100); }

std::string S(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

struct ListingEnds : ::testing::TestWithParam<size_t> {
    ListingForm form = ListingForms().at(GetParam());
    WholeAnswer Read(TimedLine& line) { return ReadWholeAnswer(line.Reader(), form.end, TestBounds()); }
};

TEST_P(ListingEnds, ReadWholeAtOnceInPiecesAndOnASlowLine) {
    const Names atOnce = form.parse(form.bytes);
    ASSERT_EQ(atOnce, Names(form.listed));
    const AnswerBounds bounds = TestBounds();
    struct Delivery {
        const char* what;
        std::vector<TimedPiece> pieces;
    };
    const std::vector<Delivery> deliveries = {
        {"at once", {{0, form.bytes}}},
        {"in pieces", PiecesOf(form.bytes, 64, static_cast<uint32_t>(bounds.idleMs) / 3)},
        {"9600 baud", PiecesAtBaud(form.bytes, 9600)},
        {"4800 baud", PiecesAtBaud(form.bytes, 4800)},
    };
    for (const Delivery& d : deliveries) {
        SCOPED_TRACE(d.what);
        TimedLine line;
        line.pieces = d.pieces;
        const WholeAnswer a = Read(line);
        ASSERT_TRUE(a.whole);
        EXPECT_EQ(form.parse(S(a.bytes)), atOnce);
        EXPECT_TRUE(line.pending.empty());
        EXPECT_EQ(line.next, line.pieces.size());
    }
    // A listing of many entries takes longer on the slow lines than its first byte may.
    if (!form.listed.empty()) {
        EXPECT_GT(deliveries[2].pieces.back().atMs, static_cast<uint32_t>(bounds.firstByteMs));
    }
}

// Cut short (the printer stops sending before the end, at once or on a slow line): no listing.
TEST_P(ListingEnds, AListingCutShortIsNoListing) {
    if (form.bytes.size() < 8 || !form.cuttable) GTEST_SKIP() << "no cut that leaves no end";
    const std::string cut = form.bytes.substr(0, form.bytes.size() - 4);
    for (const std::vector<TimedPiece>& pieces : {std::vector<TimedPiece>{{0, cut}}, PiecesAtBaud(cut, 4800)}) {
        TimedLine line;
        line.pieces = pieces;
        EXPECT_FALSE(Read(line).whole);
    }
}

// A printer that keeps sending without the end: no listing, read no further than the most a
// listing may hold.
TEST_P(ListingEnds, APrinterThatNeverStopsSendingGivesNoListing) {
    TimedLine line;
    line.pieces = {{0, form.flood}};
    for (int i = 0; i < 40; ++i) line.stream += form.flood;
    const WholeAnswer a = Read(line);
    EXPECT_FALSE(a.whole);
    EXPECT_GE(a.bytes.size(), WholeAnswerMaxBytes);
    EXPECT_LE(a.bytes.size(), WholeAnswerMaxBytes + WholeAnswerReadSize);
}

// A read that brings nothing though its wait said input was pending, or that throws, ends the
// read: the bytes around it make no listing.
TEST_P(ListingEnds, AReadThatFailsInTheMiddleEndsTheRead) {
    if (form.bytes.size() < 8) GTEST_SKIP() << "no middle";
    const size_t half = form.bytes.size() / 2;
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "brings nothing");
        TimedLine line;
        line.pieces = {{0, form.bytes.substr(0, half)}, {50, form.bytes.substr(half)}};
        line.badRead = 2;
        line.badReadThrows = throws;
        EXPECT_FALSE(Read(line).whole);
    }
}

// What follows an end of its own, in its piece and at once after it, is dropped: the listing is
// the same and nothing is left for the next read.
TEST_P(ListingEnds, BytesAfterAnEndOfItsOwnAreDropped) {
    if (!form.ownEnd) GTEST_SKIP() << "no end of its own: what follows at once is part of the listing";
    TimedLine line;
    line.pieces = {{0, form.bytes + "E_z.ttf,Z.BMP\r\n"}, {5, "AVAIL 1\r\x03"}};
    const WholeAnswer a = Read(line);
    ASSERT_TRUE(a.whole);
    EXPECT_EQ(form.parse(S(a.bytes)), Names(form.listed));
    EXPECT_GT(line.dropped, 0u);
    EXPECT_TRUE(line.pending.empty());
    EXPECT_EQ(line.next, line.pieces.size());
}

INSTANTIATE_TEST_SUITE_P(Forms, ListingEnds, ::testing::Range<size_t>(0, ListingForms().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             const std::string what = ListingForms().at(info.param).what;
                             std::string name;
                             for (char c : what)
                                 name += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
                             return name;
                         });

}  // namespace ZORV_UNITY_ID
