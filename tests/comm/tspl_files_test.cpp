// The TSPL stored-file commands and answers: the command lines of each storage, the names that
// cannot be quoted, the listing and space answers, and the plain loop that writes data in pieces.
#include <gtest/gtest.h>

#include "comm/piece_writer.h"
#include "comm/tspl_files.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
Bytes B(const std::string& s) { return {s.begin(), s.end()}; }

TEST(TsplFiles, CommandLinesOfEachStorage) {
    EXPECT_EQ(TsplCommandLine(TsplStorageOf(TsplStorageFlash).listCommand), B("ZZZFILES F\r\n"));
    EXPECT_EQ(TsplCommandLine(TsplStorageOf(TsplStorageRam).listCommand), B("ZZZFILES N\r\n"));
    EXPECT_STREQ(TsplStorageOf(TsplStorageFlash).downloadPrefix, "DOWNLOAD F,");
    EXPECT_STREQ(TsplStorageOf(TsplStorageRam).downloadPrefix, "DOWNLOAD ");
    EXPECT_EQ(TsplRunCommand("DEMO.BAS"), B("RUN \"DEMO.BAS\"\r\n"));
    EXPECT_EQ(TsplKillCommand(TsplStorageFlash, "A.PCX"), B("KILL F,\"A.PCX\"\r\n"));
    EXPECT_EQ(TsplKillCommand(TsplStorageRam, "A.PCX"), B("KILL \"A.PCX\"\r\n"));
    EXPECT_EQ(TsplKillAllCommand(TsplStorageFlash), B("KILL F,\"*\"\r\n"));
    EXPECT_EQ(TsplKillAllCommand(TsplStorageRam), B("KILL \"*\"\r\n"));
    const Bytes both = TsplKillBothCommand();
    EXPECT_EQ(both, B("KILL \"*\"\r\nKILL F,\"*\"\r\n"));
    EXPECT_EQ(both.size(), 22u);
}

TEST(TsplFiles, NamesThatWouldBreakTheQuotesAreRefused) {
    for (const std::string& name : {std::string("A\"\r\nKILL F,\"*"), std::string("B\\C"), std::string("D\x7F")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TsplRunCommand(name));
        EXPECT_FALSE(TsplKillCommand(TsplStorageFlash, name));
        EXPECT_FALSE(TsplKillCommand(TsplStorageRam, name));
    }
    EXPECT_EQ(TsplRunCommand("\xC4" "BC"), B("RUN \"\xC4" "BC\"\r\n"));  // an ANSI letter passes unchanged
}

TEST(TsplFiles, ListingAnswers) {
    struct Case {
        Bytes answer;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {B("A.BAS,B.PCX\r\n"), {"A.BAS", "B.PCX"}},
        {B("A.BAS,B.PCX\r"), {"A.BAS", "B.PCX"}},
        {B("ONE"), {"ONE"}},
        {B("X"), {}},                          // one byte lists nothing
        {B("\r\n"), {}},                       // an empty storage
        {B("A,,B,\r\n"), {"A", "B"}},          // empty pieces are no names
        {B("A B,C\r\n"), {"A"}},               // the text ends at a blank
        {{'Q', 0x00, 'R', ','}, {"Q"}},        // ... and at a zero byte
        {B("\"Q\",\\\r\n"), {"\"Q\"", "\\"}},  // names are taken as they come (refused when sent)
        {{0x4C, 0xC4, 0x42, 0x2E, 0x42, 0x41, 0x53, 0x0D}, {"\x4C\xC4\x42\x2E\x42\x41\x53"}},  // the bytes, not widened
    };
    for (const Case& c : cases) EXPECT_EQ(ParseTsplFileList(c.answer), c.names) << std::string(c.answer.begin(), c.answer.end());
}

// A listing is whole when the byte that ends its text came; a name the text ends inside is the
// entry as listed up to its comma or the line's end, and is marked as not parsing whole.
TEST(TsplFiles, ListingsJudgedWhole) {
    struct Case {
        const char* what;
        Bytes answer;
        bool ended;
        std::vector<std::pair<std::string, bool>> names;  // bytes, whole
    };
    const Case cases[] = {
        {"two names", B("A.BAS,B.PCX\r\n"), true, {{"A.BAS", true}, {"B.PCX", true}}},
        {"an empty storage", B("\r\n"), true, {}},
        {"its CR alone", B("\r"), true, {}},
        {"nothing", {}, false, {}},
        {"cut inside a name", B("A.BAS,LONGNAME."), false, {{"A.BAS", true}, {"LONGNAME.", true}}},
        {"cut after a comma", B("A.BAS,"), false, {{"A.BAS", true}}},
        {"blanks before the CR", B("A.BAS  \r\n"), true, {{"A.BAS", true}}},
        {"a zero byte before the CR", {'A', 0x00, '\r', '\n'}, true, {{"A", true}}},
        {"a blank inside a name", B("A.BAS,MY FILE.BAS,C.BAS\r\n"), true, {{"A.BAS", true}, {"MY FILE.BAS", false}}},
        {"a blank inside the first name", B("MY FILE.BAS\r\n"), true, {{"MY FILE.BAS", false}}},
        {"a blank after a comma", B("A.BAS, B.BAS\r\n"), true, {{"A.BAS", true}, {" B.BAS", false}}},
        {"a tab inside the last name", {'A', ',', 'B', '\t', 'C', '\r', '\n'}, true, {{"A", true}, {"B\tC", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TsplFileListing listing = ParseTsplFileListing(c.answer);
        EXPECT_EQ(listing.ended, c.ended);
        std::vector<std::pair<std::string, bool>> names;
        for (const TsplListedName& n : listing.names) names.emplace_back(n.bytes, n.whole);
        EXPECT_EQ(names, c.names);
    }
}

// A listed name goes back in RUN and KILL as the bytes the printer listed.
TEST(TsplFiles, ListedNamesGoBackByteForByte) {
    const std::vector<std::string> names = ParseTsplFileList(Bytes{0x4C, 0xC4, 0x42, 0x2E, 0x42, 0x41, 0x53, 0x0D});
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(TsplKillCommand(TsplStorageFlash, names[0]),
              (Bytes{'K', 'I', 'L', 'L', ' ', 'F', ',', '"', 0x4C, 0xC4, 0x42, 0x2E, 0x42, 0x41, 0x53, '"', 0x0D, 0x0A}));
    EXPECT_EQ(TsplRunCommand(names[0]),
              (Bytes{'R', 'U', 'N', ' ', '"', 0x4C, 0xC4, 0x42, 0x2E, 0x42, 0x41, 0x53, '"', 0x0D, 0x0A}));
    // CP932 "十月.BAS" is listed as 8F 5C 8C 8E ...: the backslash trail byte is refused.
    const std::vector<std::string> cp932 = ParseTsplFileList(Bytes{0x8F, 0x5C, 0x8C, 0x8E, 0x2E, 0x42, 0x41, 0x53, 0x0D});
    ASSERT_EQ(cp932.size(), 1u);
    EXPECT_FALSE(TsplKillCommand(TsplStorageFlash, cp932[0]));
    EXPECT_FALSE(TsplRunCommand(cp932[0]));
}

TEST(TsplFiles, SpaceAnswerGroupsAndText) {
    Bytes answer = {
        0x00, 0x00, 0x40, 0x00, 0x00, 0x10, 0x00, 0x00,  // flash: A = 4 MiB, B = 4096
        0x00, 0x00, 0x20, 0x00, 0x00, 0x40, 0x1F, 0x00,  // RAM: A = 2 MiB, B = 2000 * 1024
    };
    auto flash = ParseTsplSpace(answer, TsplStorageFlash);
    ASSERT_TRUE(flash);
    EXPECT_EQ(TsplSpaceText("free {0} of {1}", *flash), "free 4 of 4096");
    auto ram = ParseTsplSpace(answer, TsplStorageRam);
    ASSERT_TRUE(ram);
    EXPECT_EQ(TsplSpaceText("free {0} of {1}", *ram), "free 2000 of 2048");
    // Taken as signed numbers, truncated toward zero.
    const Bytes negative = {0x00, 0xFC, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(TsplSpaceText("{0}/{1}", *ParseTsplSpace(negative, TsplStorageFlash)), "-1/-1");
    answer.pop_back();
    EXPECT_FALSE(ParseTsplSpace(answer, TsplStorageFlash));
    answer.push_back(0);
    answer.push_back(0);
    EXPECT_FALSE(ParseTsplSpace(answer, TsplStorageRam));
}

TEST(PieceWriter, PiecesStopAtTheFirstFailedWrite) {
    Bytes data(2500);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    std::vector<Bytes> written;
    int after = 0;
    int failAt = -1;
    auto write = [&](const uint8_t* p, int n) {
        if (static_cast<int>(written.size()) == failAt) return 105;
        written.emplace_back(p, p + n);
        return 0;
    };
    PieceWriteOutcome o = WriteInPieces(data, 1024, write, [&] { ++after; });
    EXPECT_TRUE(o.ok);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].size(), 1024u);
    EXPECT_EQ(written[1].size(), 1024u);
    EXPECT_EQ(written[2].size(), 452u);
    Bytes joined;
    for (auto& w : written) joined.insert(joined.end(), w.begin(), w.end());
    EXPECT_EQ(joined, data);
    EXPECT_EQ(after, 3);
    EXPECT_EQ(o.bytesSent, 2500u);

    written.clear();
    after = 0;
    failAt = 1;
    o = WriteInPieces(data, 1024, write, [&] { ++after; });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.lastResult, 105);
    EXPECT_EQ(o.piecesSent, 1u);
    EXPECT_EQ(o.bytesSent, 1024u);
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(after, 1);

    written.clear();
    o = WriteInPieces({}, 1024, write);
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(written.empty());
}

}  // namespace
