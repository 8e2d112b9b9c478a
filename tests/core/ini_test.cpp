/*
 * Pins down how IniStore reads, writes, lists and caches INI files, comparing raw bytes wherever
 * the layout of the file matters. Tests put exact starting bytes into a temporary folder with
 * File() and pass the resulting path to each call of the store. The store keeps a pointer to the
 * fixture's cp, so assigning cp changes how ANSI bytes are decoded and encoded from then on. The
 * write tests guard the untouched lines as much as the written one, since a changed encoding can
 * alter lines nobody wrote to.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <fstream>

#include "core/codec.h"
#include "core/ini.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

struct IniFixture : ::testing::Test {
    TempDir dir;
    // Declared before ini, which takes its address. Members are built in this order and destroyed
    // in reverse, so the name outlives the store that points to it.
    std::string cp = "CP1252";
    IniStore ini{&cp};
    // Without a name this writes t.ini again, which the cache test uses to replace a file behind
    // the store's back.
    std::string File(const std::string& content, const std::string& name = "t.ini") {
        return dir.Write(name, content);
    }
};

// One row of the read table. The content is a plain char pointer and ends at its first zero byte,
// so UTF-16 files cannot be rows here and have tests of their own.
struct ReadCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    const char* expected;
};

TEST_F(IniFixture, ReadFollowsTheProfileRules) {
    // Blanks around a value go first, then one matching pair of quotes, so blanks inside the
    // quotes survive. Only the first section of a name is searched, even if the key stands in a
    // later one. Bytes that are not valid UTF-8 make the file ANSI: Gr FC DF is read through
    // CP1252 as Grüß.
    const ReadCase cases[] = {
        {"plain", "[S]\r\nk=v\r\n", "S", "k", "v"},
        {"section case", "[Sect]\r\nk=v\r\n", "sECT", "k", "v"},
        {"key case", "[S]\r\nKeyName=v\r\n", "S", "keyname", "v"},
        {"blanks around value", "[S]\r\nk =   v w \t\r\n", "S", "k", "v w"},
        {"blanks around key and section", "  [ S ]  \r\n  k  =v\r\n", "S", "k", "v"},
        {"double quotes dropped", "[S]\r\nk=\" v \"\r\n", "S", "k", " v "},
        {"single quotes dropped", "[S]\r\nk='v'\r\n", "S", "k", "v"},
        {"only one pair dropped", "[S]\r\nk=\"\"v\"\"\r\n", "S", "k", "\"v\""},
        {"unmatched quotes kept", "[S]\r\nk=\"v'\r\n", "S", "k", "\"v'"},
        {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", "\""},
        {"first key wins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "1"},
        {"first section wins", "[S]\r\na=1\r\n[s]\r\na=2\r\nb=3\r\n", "S", "a", "1"},
        {"key of a later duplicate section unseen", "[S]\r\na=1\r\n[s]\r\nb=3\r\n", "S", "b", ""},
        {"missing key", "[S]\r\nk=v\r\n", "S", "x", ""},
        {"missing section", "[S]\r\nk=v\r\n", "T", "k", ""},
        {"key before any section ignored", "k=v\r\n[S]\r\n", "S", "k", ""},
        {"comma list intact", "[S]\r\nL=,A1,B 2,C3,\r\n", "S", "L", ",A1,B 2,C3,"},
        {"equals in value", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
        {"LF only", "[S]\nk=v\nj=w", "S", "j", "w"},
        {"no newline at end", "[S]\r\nk=v", "S", "k", "v"},
        {"comment line is no key", "[S]\r\n;k=v\r\n", "S", ";k", ""},
        {"UTF-8 text", "[2052]\r\nk=确定\r\n", "2052", "k", "确定"},
        {"UTF-8 BOM", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "v"},
        {"ANSI file", "[S]\r\nk=Gr\xFC\xDF\r\n", "S", "k", "Grüß"},
        {"empty value", "[S]\r\nk=\r\n", "S", "k", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new file name per case, so that no case can be answered from the cached text of an
        // earlier one.
        std::string p = File(c.content, "read" + std::to_string(n++) + ".ini");
        EXPECT_EQ(ini.Read(p, c.section, c.key), c.expected) << c.name;
    }
}

TEST_F(IniFixture, MissingFileGivesEmptyOrDefault) {
    std::string p = dir.str() + "none.ini";
    EXPECT_EQ(ini.Read(p, "S", "k"), "");
    EXPECT_EQ(ini.Read(p, "S", "k", "dflt"), "dflt");
    // Placed after the reads, so it also shows that reading a missing file does not create it.
    EXPECT_FALSE(ini.FileExists(p));
    EXPECT_FALSE(ini.KeyExists(p, "S", "k"));
    EXPECT_TRUE(ini.Sections(p).empty());
}

// The limit counts characters, not bytes: 2100 times 中, at three bytes each, is cut to 2047
// characters or 6141 bytes, and the cut never splits a character.
TEST_F(IniFixture, ValuesAreCutAt2047Characters) {
    std::string ascii(3000, 'x');
    std::string chinese;
    for (int i = 0; i < 2100; ++i) chinese += "中";
    std::string p = File("[S]\r\na=" + ascii + "\r\nb=" + chinese + "\r\nc=" + std::string(2047, 'y') + "\r\n");
    EXPECT_EQ(ini.Read(p, "S", "a"), std::string(2047, 'x'));
    auto b = ini.Read(p, "S", "b");
    EXPECT_EQ(Utf8ToCodePoints(b).size(), 2047u);
    EXPECT_TRUE(IsValidUtf8(b));
    // Exactly at the limit, so a cut that is off by one would show here.
    EXPECT_EQ(ini.Read(p, "S", "c").size(), 2047u);
}

TEST_F(IniFixture, Utf16LeFileWithBomIsReadAndWrittenAsUtf16) {
    std::string text = "[1033]\r\nOK=确定\r\nx=1\r\n";
    auto u16 = Utf8ToUtf16Le(text);
    // The mark FF FE is put in front by hand. Building the string from a range keeps the zero byte
    // that each ASCII character has in UTF-16; a char pointer would stop at the first one.
    std::string p = File("\xFF\xFE" + std::string(u16.begin(), u16.end()));
    EXPECT_EQ(ini.Read(p, "1033", "OK"), "确定");
    ASSERT_TRUE(ini.Write(p, "1033", "new", "新"));
    std::string raw = ReadFileText(p);
    ASSERT_EQ(raw.substr(0, 2), "\xFF\xFE");
    auto back = Utf16LeToUtf8({reinterpret_cast<const uint8_t*>(raw.data()) + 2, raw.size() - 2});
    EXPECT_EQ(back, "[1033]\r\nOK=确定\r\nx=1\r\nnew=新\r\n");
    EXPECT_EQ(ini.Read(p, "1033", "new"), "新");
}

// An odd byte at the end of a UTF-16 file is no character: a write leaves it out instead of
// shifting everything after it by one byte.
TEST_F(IniFixture, OddTrailingByteOfAUtf16FileDoesNotCorruptWrites) {
    // The length is given because the text contains zeros: two mark bytes, eight characters of two
    // bytes and the stray X make 19. The literal is split before the 1, since \0 followed directly
    // by 1 would be read as the single escape \01.
    const std::string odd("\xFF\xFE[\0S\0]\0\r\0\n\0a\0=\0" "1\0X", 19);
    std::string p = File(odd);
    EXPECT_EQ(ini.Read(p, "S", "a"), "1");
    ASSERT_TRUE(ini.Write(p, "S", "b", "2"));
    ASSERT_TRUE(ini.Write(p, "S", "c", "3"));
    EXPECT_EQ(ini.Read(p, "S", "a"), "1");
    EXPECT_EQ(ini.Read(p, "S", "b"), "2");
    EXPECT_EQ(ini.Read(p, "S", "c"), "3");
    // The mark and twenty characters make 42 bytes. The X is gone, and a=1 has received the line
    // end it lacked.
    const std::string expected("\xFF\xFE[\0S\0]\0\r\0\n\0a\0=\0" "1\0\r\0\n\0"
                               "b\0=\0" "2\0\r\0\n\0c\0=\0" "3\0\r\0\n\0", 42);
    EXPECT_EQ(ReadFileText(p), expected);
}

// An ANSI file stays read as it was read: a write that would leave bytes that read as UTF-8
// writes the file as UTF-8 text instead, and no other value changes.
TEST_F(IniFixture, AWriteNeverChangesHowTheOtherLinesRead) {
    // In the first row the lone E9 makes the file ANSI, so b reads as the two characters Ã and ©.
    // Writing a removes that byte, and the remaining C3 A9 would then read as é if it were left as
    // it is. In the last row the undefined byte 8D reads as U+008D, which is C2 8D in UTF-8, so
    // the key is passed in that form.
    const struct {
        const char* content;
        const char* key;
    } cases[] = {
        {"[S]\r\na=\xE9\r\nb=\xC3\xA9\r\n", "a"},  // one ANSI and one UTF-8 "é"
        {"\xEF\xBB\xBFx=\xE9\r\n[S]\r\na=\xE9\r\n", "a"},  // ANSI, beginning with the bytes EF BB BF
        {"[S]\r\nk\x8D=1\r\na=\xFF\r\n", "k\xC2\x8D"},     // a key with a byte CP1252 leaves undefined
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        std::string p = File(c.content);
        // A snapshot of every listed key. Only the written entry is updated below, so another
        // value that changes, vanishes or appears makes the two maps differ.
        std::map<std::string, std::string> before;
        for (const std::string& s : ini.Sections(p))
            for (const std::string& k : ini.Keys(p, s)) before[s + "/" + k] = ini.Read(p, s, k);
        ASSERT_TRUE(ini.Write(p, "S", c.key, "x"));
        before["S/" + std::string(c.key)] = "x";
        std::map<std::string, std::string> after;
        for (const std::string& s : ini.Sections(p))
            for (const std::string& k : ini.Keys(p, s)) after[s + "/" + k] = ini.Read(p, s, k);
        EXPECT_EQ(after, before);
    }
}

// One row of a write table. Both before and after are the bytes of the whole file, while section
// and key are spelled as the caller gives them, which may differ in case from the file.
struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST_F(IniFixture, WriteKeepsEveryOtherLine) {
    // A replaced line is rebuilt as key, equals sign and value: the file's spelling of the key
    // stays, but blanks around it and the old "; x" go. A new key goes in front of the blank lines
    // that end its section. Each CR or LF in a value becomes one blank, otherwise the value could
    // bring in a section and keys of its own. An empty file gets CRLF line ends.
    const WriteCase cases[] = {
        {"replace keeps key spelling and other lines", "; head\r\n[S]\r\n  Key = old ; x\r\nother = 1\r\n\r\n[T]\r\nk=2\r\n",
         "s", "KEY", "new", "; head\r\n[S]\r\nKey=new\r\nother = 1\r\n\r\n[T]\r\nk=2\r\n"},
        {"new key after last line of its section", "[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\n", "S", "c", "3",
         "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n"},
        {"new key in empty section", "[S]\r\n[T]\r\n", "S", "c", "3", "[S]\r\nc=3\r\n[T]\r\n"},
        {"new section appended", "[S]\r\na=1\r\n", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        {"no newline at end", "[S]\r\na=1", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
        {"LF file stays LF", "[S]\na=1\n", "S", "b", "2", "[S]\na=1\nb=2\n"},
        {"only the first duplicate changes", "[S]\r\na=1\r\na=2\r\n", "S", "a", "9", "[S]\r\na=9\r\na=2\r\n"},
        {"line breaks in value become blanks", "[S]\r\n", "S", "a", "x\r\n[T]\r\nb=y", "[S]\r\na=x  [T]  b=y\r\n"},
        {"comma list written as is", "", "S", "L", ",A,B,", "[S]\r\nL=,A,B,\r\n"},
        {"ANSI bytes of other lines kept", "[S]\r\nn=Gr\xFC\x81\r\n", "S", "m", "é",
         "[S]\r\nn=Gr\xFC\x81\r\nm=\xE9\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string p = File(c.before, "write" + std::to_string(n++) + ".ini");
        ASSERT_TRUE(ini.Write(p, c.section, c.key, c.value)) << c.name;
        // Compared as raw bytes, because a read would hide changed blanks, line ends or encodings.
        EXPECT_EQ(ReadFileText(p), c.after) << c.name;
    }
}

TEST_F(IniFixture, WriteCreatesTheFileAndReadsBackAfterOwnWrite) {
    std::string p = dir.str() + "new.ini";
    // Reads before the file exists, so a store that remembered the file as missing would fail the
    // read after the write.
    EXPECT_EQ(ini.Read(p, "S", "k"), "");
    ASSERT_TRUE(ini.Write(p, "S", "k", "v1"));
    EXPECT_EQ(ini.Read(p, "S", "k"), "v1");
    ASSERT_TRUE(ini.Write(p, "S", "k", "v2"));
    // Both values have the same size and may be written within one clock tick, so the store cannot
    // rely on size and time alone to notice its own write.
    EXPECT_EQ(ini.Read(p, "S", "k"), "v2");
    EXPECT_EQ(ReadFileText(p), "[S]\r\nk=v2\r\n");
}

TEST_F(IniFixture, WriteManyGivesTheFileOfTheSameWritesOneByOne) {
    // Order matters here: a and A name the same key, new comes twice, and the last value wins in
    // both cases. The lone E9 is not valid UTF-8 and must still be treated the same way by both
    // methods.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"a", "1"}, {"new", "x"}, {"A", "2"}, {"new", "y"}, {"z", "\xE9"}};
    const char* befores[] = {"", "[S]\r\na=0\r\n\r\n[T]\r\nb=1\r\n", "[T]\nb=1", "[S]\r\nn=Gr\xFC\x81\r\n"};
    int n = 0;
    for (const char* before : befores) {
        std::string one = File(before, "one" + std::to_string(n) + ".ini");
        // The counter rises only here, after both names of the pair have used it.
        std::string many = File(before, "many" + std::to_string(n++) + ".ini");
        for (const auto& [k, v] : values) ASSERT_TRUE(ini.Write(one, "S", k, v));
        ASSERT_TRUE(ini.WriteMany(many, "S", values));
        EXPECT_EQ(ReadFileText(many), ReadFileText(one)) << before;
        EXPECT_EQ(ini.Read(many, "S", "a"), "2");
    }
    std::string p = File("[S]\r\na=1\r\n", "blank.ini");
    // The good key b stands before the blank one and is still not written: the call takes all
    // pairs or none.
    EXPECT_FALSE(ini.WriteMany(p, "S", {{"b", "2"}, {" ", "3"}}));
    EXPECT_EQ(ReadFileText(p), "[S]\r\na=1\r\n");  // nothing written when one key is blank
}

TEST_F(IniFixture, WriteFailsCleanlyWhereTheFileCannotBeWritten) {
    // Missing parent folders are not created; the write just returns false.
    EXPECT_FALSE(ini.Write(dir.str() + "no/such/folder/x.ini", "S", "k", "v"));
    EXPECT_FALSE(ini.Write(dir.str(), "S", "k", "v"));  // a folder
}

TEST_F(IniFixture, WriteKeepsFilePermissions) {
    std::string p = File("[S]\r\n");
    ::chmod(p.c_str(), 0600);
    // A file replaced by a new one would get the default permissions, commonly wider than 0600,
    // unless the mode is carried over.
    ASSERT_TRUE(ini.Write(p, "S", "k", "v"));
    struct stat st;
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No temporary file is left beside it.
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++n;
    EXPECT_EQ(n, 1);
}

TEST_F(IniFixture, CacheIsReloadedWhenTheFileChanges) {
    std::string p = File("[S]\r\nk=one\r\n");
    EXPECT_EQ(ini.Read(p, "S", "k"), "one");
    // Same size, different content and time: reloaded.
    File("[S]\r\nk=two\r\n");
    // The first entry is the access time, the second the modification time, set to a moment in
    // January 1970. As that is older than the cached time, a store that reloaded only for newer
    // files would fail here.
    struct timespec times[2] = {{0, UTIME_NOW}, {1234567, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
    EXPECT_EQ(ini.Read(p, "S", "k"), "two");
    // Different size.
    File("[S]\r\nk=three\r\n");
    EXPECT_EQ(ini.Read(p, "S", "k"), "three");
    // Removed.
    std::filesystem::remove(p);
    // The text is still known from the read above, but must not be served once the file is gone.
    EXPECT_EQ(ini.Read(p, "S", "k"), "");
}

// Only the key is compared by case; the section name is matched in any case by both methods, so
// sec finds [Sec]. A line without an equals sign, like bare, counts as a key.
TEST_F(IniFixture, KeyExistsExactComparesKeyNamesCaseSensitively) {
    std::string p = File("[Sec]\r\nAbc=1\r\nempty=\r\nbare\r\n");
    struct {
        const char* section;
        const char* key;
        bool exact, anyCase;
    } cases[] = {
        {"Sec", "Abc", true, true},   {"sec", "Abc", true, true},  {"Sec", "abc", false, true},
        {"Sec", "ABC", false, true},  {"Sec", "empty", true, true}, {"Sec", "bare", true, true},
        {"Sec", "Ab", false, false},  {"Other", "Abc", false, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ini.KeyExistsExact(p, c.section, c.key), c.exact) << c.section << "/" << c.key;
        EXPECT_EQ(ini.KeyExists(p, c.section, c.key), c.anyCase) << c.section << "/" << c.key;
    }
    EXPECT_FALSE(ini.KeyExistsExact(dir.str() + "none.ini", "Sec", "Abc"));
}

TEST_F(IniFixture, SectionsAndKeysListEachNameOnceInFileOrder) {
    // X repeats x and [b] repeats [B], so the first spelling of each is listed. The key z stands
    // in the second section of that name and is not listed.
    std::string p = File("[B]\r\nx=1\r\ny=2\r\nX=3\r\n[A]\r\n[b]\r\nz=1\r\n");
    EXPECT_EQ(ini.Sections(p), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(ini.Keys(p, "b"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(ini.Keys(p, "none").empty());
}

// A value, key or section the ANSI code page cannot hold: the ANSI file becomes UTF-8 with every
// line's text, instead of a "?" in its place.
TEST_F(IniFixture, TextTheAnsiCodePageLacksIsKeptAsUtf8) {
    const WriteCase cases[] = {
        {"value", "[S]\r\nn=Gr\xFC\r\n", "S", "m", "中", "[S]\r\nn=Gr\xC3\xBC\r\nm=\xE4\xB8\xAD\r\n"},
        {"replaced value", "[S]\nm=caf\xE9\n", "S", "m", "Ω", "[S]\nm=\xCE\xA9\n"},
        {"key", "[S]\r\nn=\xE9\r\n", "S", "ключ", "1", "[S]\r\nn=\xC3\xA9\r\nключ=1\r\n"},
        {"section", "[S]\r\nn=\xE9\r\n", "Ω", "k", "1", "[S]\r\nn=\xC3\xA9\r\n[Ω]\r\nk=1\r\n"},
        {"undefined byte", "[S]\r\nn=\x81\r\n", "S", "m", "中", "[S]\r\nn=\xC2\x81\r\nm=\xE4\xB8\xAD\r\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = File(c.before, "lacks" + std::to_string(n++) + ".ini");
        // The replaced-value row has no n; there this is empty before and after the write, and the
        // byte comparison does the work.
        const std::string other = ini.Read(p, "S", "n");
        ASSERT_TRUE(ini.Write(p, c.section, c.key, c.value));
        EXPECT_EQ(ReadFileText(p), c.after);
        EXPECT_EQ(ini.Read(p, c.section, c.key), c.value);
        EXPECT_EQ(ini.Read(p, "S", "n"), other);
    }
    // Written in a code page that holds it, the text stays ANSI.
    cp = "CP1251";
    std::string p = File("[S]\r\nn=\xC0\r\n", "cp1251.ini");
    // CP1251 has one byte for each of these letters, so the file need not change to UTF-8 and its
    // C0 byte stays as it was.
    ASSERT_TRUE(ini.Write(p, "S", "m", "ключ"));
    EXPECT_EQ(ReadFileText(p), "[S]\r\nn=\xC0\r\nm=\xEA\xEB\xFE\xF7\r\n");
    // A double-byte code page without "è": its bytes must not pair with the next character.
    cp = "CP932";
    // In CP932 the bytes 93 FA are the one character 日. It has to be decoded as a pair when the
    // file turns to UTF-8.
    p = File("[S]\r\nn=\x93\xFA\r\n", "cp932.ini");
    ASSERT_TRUE(ini.Write(p, "S", "m", "Crème"));
    EXPECT_EQ(ini.Read(p, "S", "m"), "Crème");
    EXPECT_EQ(ReadFileText(p), "[S]\r\nn=日\r\nm=Crème\r\n");
}

TEST_F(IniFixture, AnsiCodePageFollowsTheSetting) {
    // C0 cannot occur in valid UTF-8, so the file counts as ANSI. The bytes C0 E1 are Àá in CP1252
    // and Аб in CP1251.
    std::string p = File("[S]\r\nk=\xC0\xE1\r\n");  // not UTF-8
    EXPECT_EQ(ini.Read(p, "S", "k"), "Àá");
    cp = "CP1251";
    // The file itself has not changed, so cached text decoded under the old code page must not be
    // returned here.
    EXPECT_EQ(ini.Read(p, "S", "k"), "Аб");
}

}  // namespace
