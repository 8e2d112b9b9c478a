// PrinterList.txt as the printer dialog writes it (append, replace by entry index, the save
// through a temporary file) and the port-string grammar of the dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/printer_list_file.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

struct ListFile {
    TestContext t;
    std::string Path() const { return t.FilesDir() + "PrinterList.txt"; }
    void Write(const std::string& text) const { t.root.Write("prog/files/PrinterList.txt", text); }
    std::string Text() const { return ReadFileText(Path()); }
};

TEST(PrinterListFileAppend, TheLineFollowsTheLastLineAndBlankLinesStay) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"A|USB|USB|a\r\n\r\nB|USB|USB|b\r\n", "A|USB|USB|a\r\n\r\nB|USB|USB|b\r\nN|USB|USB|n\r\n"},
        {"A|USB|USB|a", "A|USB|USB|a\r\nN|USB|USB|n\r\n"},  // a last line without its end
        {"A|USB|USB|a\n", "A|USB|USB|a\nN|USB|USB|n\r\n"},  // LF kept as it was
        {"", "N|USB|USB|n\r\n"},
        {"A|USB|USB|a\r", "A|USB|USB|a\r\nN|USB|USB|n\r\n"},  // a bare CR gets its LF, not a second CR
        {"caf\xE9|USB|USB|\r\n", "caf\xE9|USB|USB|\r\nN|USB|USB|n\r\n"},  // ANSI text stays ANSI
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ListFile f;
        f.Write(c.before);
        ASSERT_TRUE(AppendPrinterListLine(f.t.ctx, "N|USB|USB|n"));
        EXPECT_EQ(f.Text(), c.after);
    }
}

// Whatever the lines hold, a rewrite gives the readers the same lines: first characters that
// look like a byte-order mark in one encoding or the other stay characters.
TEST(PrinterListFileSave, EveryLineReadsBackAsWritten) {
    const std::vector<std::vector<std::string>> cases = {
        {"\xC3\xAF\xC2\xBB\xC2\xBF|USB|USB|ANSI bytes EF BB BF", "caf\xC3\xA9|USB|USB|"},
        {"\xEF\xBB\xBFx|USB|USB|U+FEFF first", "\xE4\xB8\xAD|USB|USB|"},
        {"\xC3\xBF\xC3\xBE|USB|USB|ANSI bytes FF FE"},
        {"\xC3\x83\xC2\xA9|USB|USB|ANSI bytes that read as UTF-8"},
    };
    for (const auto& lines : cases) {
        SCOPED_TRACE(lines.front());
        ListFile f;
        ASSERT_TRUE(WritePrinterListLines(f.t.ctx, lines));
        EXPECT_EQ(LoadPrinterListLines(f.t.ctx), lines);
    }
}

TEST(PrinterListFileAppend, AMissingFileIsNotCreated) {
    ListFile f;
    EXPECT_FALSE(PrinterListFileExists(f.t.ctx));
    EXPECT_FALSE(AppendPrinterListLine(f.t.ctx, "N|USB|USB|n"));
    EXPECT_FALSE(std::filesystem::exists(f.Path()));
    f.Write("");
    EXPECT_TRUE(PrinterListFileExists(f.t.ctx));
}

// A deletion takes out exactly one line: the lines the list skips (fewer than three fields), the
// fields after the fourth, line ends and bytes in any encoding all stay as they were.
TEST(PrinterListFileDelete, EveryOtherLineStaysByteForByte) {
    const std::string gbk = "\xB2\xE2\xCA\xD4|USB|USB|\r\n";     // a GBK name, no byte-order mark
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e|USB|USB|\r\n";  // UTF-8 in an ANSI file
    const struct {
        std::string before;
        int index;
        std::string after;
    } cases[] = {
        {"A|USB|USB|a\r\nbroken line\r\nB|NET|NET,1.2.3.4,9100|b|extra|more\r\nC|USB|USB|c\n", 0,
         "broken line\r\nB|NET|NET,1.2.3.4,9100|b|extra|more\r\nC|USB|USB|c\n"},
        {"A|USB|USB|a\r\nbroken line\r\nB|NET|NET,1.2.3.4,9100|b|extra|more\r\nC|USB|USB|c\n", 2,
         "A|USB|USB|a\r\nbroken line\r\nC|USB|USB|c\n"},
        {"\r\nA|USB|USB|a\r\n  \r\nB|USB|USB|b", 1, "\r\nA|USB|USB|a\r\n  \r\n"},
        {gbk + utf8 + "x\x81|USB|USB|\r\n", 2, gbk + utf8},
        {"\xEF\xBB\xBF" "A|USB|USB|a\r\n" + utf8, 0, "\xEF\xBB\xBF" + utf8},
        // Lines of control bytes are no entries for the readers, so none for the deletion (DEL is
        // no control byte to them).
        {"A|USB|USB|a\r\n\x01\r\nB|USB|USB|b\r\nC|USB|USB|c\r\n", 1, "A|USB|USB|a\r\n\x01\r\nC|USB|USB|c\r\n"},
        {"\x1B\x7F\r\n\x1F \t\x0B\r\nA|USB|USB|a\r\nB|USB|USB|b", 1, "\x1B\x7F\r\n\x1F \t\x0B\r\nB|USB|USB|b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ListFile f;
        f.t.ctx.AnsiCodePage = "CP1252";
        f.Write(c.before);
        ASSERT_TRUE(DeletePrinterListLine(f.t.ctx, c.index));
        EXPECT_EQ(f.Text(), c.after);
    }
    ListFile f;
    f.Write("A|USB|USB|a\r\n\r\n");
    for (int index : {-1, 1, 5}) EXPECT_FALSE(DeletePrinterListLine(f.t.ctx, index)) << index;
    EXPECT_EQ(f.Text(), "A|USB|USB|a\r\n\r\n");
}

// The entries the list shows, before and after each deletion: the deleted one goes, the others stay
// as they read, whatever the encoding the remaining bytes would be taken for.
TEST(PrinterListFileDelete, TheOtherEntriesReadAsTheyDid) {
    const struct {
        const char* codePage;
        std::string before;
        int index;
    } cases[] = {
        {"CP1252", "A|USB|USB|a\r\n\x01\r\nB|USB|USB|b\r\nC|USB|USB|c\r\n", 1},
        // CP936 "中" and "模": without the first line the bytes C4 A3 are well-formed UTF-8 ("ģ").
        {"CP936", "\xD6\xD0|USB|USB\r\n\xC4\xA3|USB|USB\r\n", 0},
        // CP1252 "ï»¿" after the deleted line would be taken for a UTF-8 byte-order mark.
        {"CP1252", "A|USB|USB|\r\n\xEF\xBB\xBF" "B|USB|USB|\r\n", 0},
        // A UTF-8 file whose second line begins with U+FEFF.
        {"CP1252", "A|USB|USB|\r\n\xEF\xBB\xBF" "B\xC3\xA9|USB|USB|\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ListFile f;
        f.t.ctx.AnsiCodePage = c.codePage;
        f.Write(c.before);
        std::vector<std::string> expected = LoadPrinterListLines(f.t.ctx);
        ASSERT_TRUE(DeletePrinterListLine(f.t.ctx, c.index));
        expected.erase(expected.begin() + c.index);
        EXPECT_EQ(LoadPrinterListLines(f.t.ctx), expected);
    }
    ListFile f;
    f.t.ctx.AnsiCodePage = "CP936";
    f.Write("\xD6\xD0|USB|USB\r\n\xC4\xA3|USB|USB\r\n");
    ASSERT_TRUE(DeletePrinterListLine(f.t.ctx, 0));
    EXPECT_EQ(LoadPrinterListLines(f.t.ctx), std::vector<std::string>{"模|USB|USB"});
    EXPECT_EQ(f.Text(), "\xE6\xA8\xA1|USB|USB\r\n");  // as UTF-8, which the readers recognise
}

// A file in UTF-16LE (byte-order mark FF FE): the entry deleted is the one at the index, and the
// others read as they did; an index beyond the entries leaves the file as it is.
TEST(PrinterListFileDelete, AUtf16LeFileLosesTheEntryAtTheIndex) {
    auto utf16le = [](std::u16string_view text) {
        std::string out = "\xFF\xFE";
        for (char16_t c : text) out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8);
        return out;
    };
    const std::string a = "A|USB|USB|a", b = "\xE4\xB8\xAD|NET|NET,10.0.0.1,9100|", c = "C|USB|USB|c";  // 中
    const std::string file = utf16le(u"A|USB|USB|a\r\n\u4E2D|NET|NET,10.0.0.1,9100|\r\n\r\nC|USB|USB|c\r\n");
    const struct {
        int index;
        std::vector<std::string> after;
    } cases[] = {{0, {b, c}}, {1, {a, c}}, {2, {a, b}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.index);
        ListFile f;
        f.Write(file);
        ASSERT_EQ(LoadPrinterListLines(f.t.ctx), (std::vector<std::string>{a, b, c}));
        ASSERT_TRUE(DeletePrinterListLine(f.t.ctx, k.index));
        EXPECT_EQ(LoadPrinterListLines(f.t.ctx), k.after);
    }
    ListFile f;
    f.Write(file);
    for (int index : {-1, 3}) EXPECT_FALSE(DeletePrinterListLine(f.t.ctx, index)) << index;
    EXPECT_EQ(f.Text(), file);
}

TEST(PrinterListFileReplace, TheIndexCountsNonBlankLinesAndBlankLinesAreDropped) {
    ListFile f;
    f.Write("\r\nA|USB|USB|a\r\n   \r\nB|USB|USB|b\nC|USB|USB|c");
    ASSERT_TRUE(ReplacePrinterListLine(f.t.ctx, 1, "X|NET|NET,10.0.0.1,9100|x"));
    EXPECT_EQ(f.Text(), "A|USB|USB|a\r\nX|NET|NET,10.0.0.1,9100|x\r\nC|USB|USB|c\r\n");
    // An index beyond the entries changes nothing.
    for (int index : {-1, 3, 100}) {
        EXPECT_FALSE(ReplacePrinterListLine(f.t.ctx, index, "Y|USB|USB|")) << index;
        EXPECT_EQ(f.Text(), "A|USB|USB|a\r\nX|NET|NET,10.0.0.1,9100|x\r\nC|USB|USB|c\r\n");
    }
}

TEST(PrinterListFileSave, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    ListFile f;
    f.Write("A|USB|USB|a\r\n");
    // The temporary file cannot be made (a folder has its name): every writer fails cleanly.
    std::filesystem::create_directories(f.Path() + ".new");
    EXPECT_FALSE(AppendPrinterListLine(f.t.ctx, "N|USB|USB|"));
    EXPECT_FALSE(ReplacePrinterListLine(f.t.ctx, 0, "N|USB|USB|"));
    EXPECT_FALSE(WritePrinterListLines(f.t.ctx, {"N|USB|USB|"}));
    EXPECT_EQ(f.Text(), "A|USB|USB|a\r\n");
    std::filesystem::remove(f.Path() + ".new");

    // The rename cannot put the new file in place (a folder stands there): the temporary file is
    // removed again.
    ListFile g;
    std::filesystem::create_directories(g.Path() + "/keep");
    EXPECT_FALSE(WritePrinterListLines(g.t.ctx, {"N|USB|USB|"}));
    EXPECT_FALSE(std::filesystem::exists(g.Path() + ".new"));
    EXPECT_TRUE(std::filesystem::is_directory(g.Path()));
}

TEST(PrinterListFileSave, TheNewFileReplacesTheOldOneWithItsAccessRights) {
    ListFile f;
    f.Write("A|USB|USB|a\r\n");
    ASSERT_EQ(::chmod(f.Path().c_str(), 0640), 0);
    ASSERT_TRUE(WritePrinterListLines(f.t.ctx, {"B|USB|USB|b"}));
    EXPECT_EQ(f.Text(), "B|USB|USB|b\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(f.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(std::filesystem::exists(f.Path() + ".new"));
}

// ---- the port string ----

TEST(PortStringGrammar, SerialFieldsLettersAndItems) {
    EXPECT_EQ(StripFirstColon("COM3:"), "COM3");
    EXPECT_EQ(StripFirstColon("a:b:"), "ab:");
    EXPECT_EQ(StripFirstColon("/dev/ttyUSB0"), "/dev/ttyUSB0");
    const char parity[] = {'n', 'o', 'e', 'e'};
    const char flow[] = {'n', 'p', 'x', 'x'};
    for (int i = -1; i < 3; ++i) {
        EXPECT_EQ(SerialParityLetter(i), parity[i < 0 ? 3 : i]) << i;
        EXPECT_EQ(SerialFlowLetter(i), flow[i < 0 ? 3 : i]) << i;
    }
    const struct {
        const char* letter;
        const char* parity;
        const char* flow;
    } items[] = {{"n", "None", "None"}, {"N", "None", "None"}, {"o", "Odd", "Xon/Xoff"}, {"e", "Even", "Xon/Xoff"},
                 {"p", "Even", "RTS/CTS"},  {"x", "Even", "Xon/Xoff"}, {"", "Even", "Xon/Xoff"}};
    for (const auto& c : items) {
        EXPECT_EQ(SerialParityItem(c.letter), c.parity) << c.letter;
        EXPECT_EQ(SerialFlowItem(c.letter), c.flow) << c.letter;
    }
    EXPECT_EQ(SerialBaudText("115200"), "115200");
    EXPECT_EQ(SerialBaudText("38400_115200"), "115200");
    EXPECT_EQ(SerialBaudText("a_b_c"), "b_c");
}

TEST(PortStringGrammar, SerialStringsWithMissingFields) {
    const struct {
        const char* port;
        const char* fields;  // name,baud,parity,data,stop,flow
    } cases[] = {
        {"COM3,115200,o,7,2,p", "COM3,115200,o,7,2,p"},
        {"COM3,115200,o,7,2,p,extra", "COM3,115200,o,7,2,p"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0,9600,n,8,1,n"},
        {"COM3,19200", "COM3,19200,n,8,1,n"},
        {"COM3,_4800,e", "COM3,_4800,e,8,1,n"},
        {"", ",9600,n,8,1,n"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSerialPortString(ParseSerialPortFields(c.port)), c.fields) << c.port;
}

TEST(PortStringGrammar, NetworkStringsAndFileFields) {
    EXPECT_EQ(FormatNetPortString("10.0.0.1", "9100"), "NET,10.0.0.1,9100");
    EXPECT_TRUE(IsNetPortString("NET,10.0.0.1,9100"));
    EXPECT_FALSE(IsNetPortString("NET"));
    EXPECT_FALSE(IsNetPortString("net,1.2.3.4,1"));
    EXPECT_EQ(NetPortAddress("NET,10.0.0.1,9100"), "10.0.0.1");
    EXPECT_EQ(NetPortTcpPort("NET,10.0.0.1,9100"), "9100");
    EXPECT_EQ(NetPortTcpPort("NET,10.0.0.1"), "");
    EXPECT_EQ(NetPortAddress("USB"), "");
    for (const char* bad : {"a|b", "a\rb", "a\nb", "|"}) EXPECT_TRUE(HasListFieldBreak(bad)) << bad;
    EXPECT_FALSE(HasListFieldBreak("plain text, with commas"));
    for (const char* good : {"1", "9100", "65535", "00080"}) EXPECT_TRUE(IsValidTcpPortText(good)) << good;
    for (const char* bad : {"", "0", "65536", "99999", "123456", "-1", "+80", " 80", "80 ", "8o", "0x50"})
        EXPECT_FALSE(IsValidTcpPortText(bad)) << bad;
}

}  // namespace
