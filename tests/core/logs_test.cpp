/*
 * Checks the debug logs, the per-model result files and the masking of secrets. Two writers share
 * one line format: the TGlobalVar object, which goes by the marker file, and WriteDebugLog, which
 * needs developer mode or a second marker as well. The fixtures place every path below a test root
 * and set the clock by hand, so whole file contents can be compared. Failures are expected to show
 * as empty paths, false results and the LogFailureReported flag, not as exceptions.
 */
#include "core/logs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "core/general.h"
#include "core/globalvar.h"
#include "core/ini.h"
#include "core/safe_path.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace ZORV_UNITY_ID {

// The fields are read as local time, so the expected log texts hold in any time zone. struct tm
// counts years from 1900 and months from 0, so 2024-03-05 is stored as 124, 2, 5; it has no
// milliseconds, which are added afterwards.
std::chrono::system_clock::time_point LocalTimePoint(int y, int mo, int d, int h, int mi, int s, int ms) {
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(ms);
}

// Gives the permission bits alone. A path that cannot be read gives 0, which differs from the
// expected 0600 and 0700, so a missing file fails the comparison.
mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Every file below a folder, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& dir) {
    std::vector<std::string> out;
    // Iterating over a missing folder would throw; it counts as a folder without files.
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir).string());
    // Directory iteration has no fixed order, so the list is sorted to be comparable.
    std::sort(out.begin(), out.end());
    return out;
}

struct LogFixture : ::testing::Test {
    TestContext t;
    std::string markerDir, mobileBase, labelBase;

    void SetUp() override {
        markerDir = t.ctx.Env.DevMarkerRoot + "mk46351526473915/";
        mobileBase = markerDir + "Base_Mobile_20191114_181001/";
        labelBase = markerDir + "Base_Label_20200117_160501/";
        t.ctx.ToolType = "Mobile";
        // The wall time is fixed at 14:07:09.042 and moves only when a test moves it.
        t.clock->SetWall(LocalTimePoint(2024, 3, 5, 14, 7, 9, 42));
    }
    // Write takes a path relative to the test root, so the absolute marker folder is converted
    // first.
    void CreateMarkerFile() { t.root.Write(fs::relative(markerDir, t.root.path()).string() + "rpack47362951468320.txt", ""); }
    // The default day is the date set in SetUp; a test that moves the clock to another day passes
    // its own.
    std::string LogFile(const std::string& base, const char* day = "20240305") {
        return base + "Log/DebugLog/logfile" + day + ".log";
    }
};

// No marker file exists here and developer mode is off, so both writers have to stay silent and
// the getters have to return their "no folder" values.
TEST_F(LogFixture, NothingIsWrittenOrCreatedOutsideDeveloperMode) {
    WriteDebugLog(t.ctx, "x");
    CreateGlobalVar(t.ctx);
    TGlobalVar& g = *t.ctx.GlobalVar;
    g.WriteLog("y");
    g.Log("z");
    EXPECT_FALSE(g.DeveloperFlag);
    // Without a marker the base folder is this fixed placeholder, not an empty string.
    EXPECT_EQ(g.DebugBaseDir, "x/x\\x");
    EXPECT_EQ(g.GetLogDir(), "");
    EXPECT_EQ(g.GetLogFile(), "");
    EXPECT_EQ(g.GetSendAreaFile(), "");
    std::vector<std::string> lines;
    EXPECT_FALSE(g.LoadSendAreaText(lines));
    EXPECT_EQ(GetDebugBaseDir(t.ctx), "x/x\\x");
    EXPECT_EQ(GetDebugLogDir(t.ctx), "");
    EXPECT_EQ(GetDebugLogFile(t.ctx), "");
    EXPECT_FALSE(fs::exists(t.ctx.Env.DevMarkerRoot));
    // Read as a relative path, the placeholder would start with a folder "x" in the working
    // directory; none may appear.
    EXPECT_FALSE(fs::exists("x"));
}

TEST_F(LogFixture, DeveloperLineFormatFoldersAndModes) {
    CreateMarkerFile();
    t.ctx.DeveloperMode = true;
    // With UTF-8 as the code page the second message reaches the file byte for byte.
    t.ctx.AnsiCodePage = "UTF-8";
    WriteDebugLog(t.ctx, "ToolType:Mobile");
    // One millisecond, which turns .042 into .043 in the second line.
    t.clock->Advance(1);
    WriteDebugLog(t.ctx, "中");
    const std::string file = LogFile(mobileBase);
    EXPECT_EQ(ReadFileText(file), "2024-03-05 14:07:09.042:ToolType:Mobile\r\n2024-03-05 14:07:09.043:中\r\n");
    EXPECT_EQ(ModeOf(file), 0600u);
    // Each level is checked by itself, because the writer has to create all of them and none may
    // be open to group or others.
    for (const std::string& dir : {mobileBase, mobileBase + "Log", mobileBase + "Log/DebugLog"})
        EXPECT_EQ(ModeOf(dir), 0700u) << dir;
    EXPECT_EQ(GetDebugLogDir(t.ctx), mobileBase + "Log/DebugLog/");
    EXPECT_EQ(GetDebugLogFile(t.ctx), file);
    EXPECT_EQ(GetDebugBaseDir(t.ctx), mobileBase);
}

// The code page is left at the context's preset, where é is the single byte E9. 中 has no place in
// it and is written as "?".
TEST_F(LogFixture, LinesAreInTheAnsiCodePage) {
    CreateMarkerFile();
    t.ctx.DeveloperMode = true;
    WriteDebugLog(t.ctx, "é中");
    EXPECT_EQ(ReadFileText(LogFile(mobileBase)), "2024-03-05 14:07:09.042:\xE9?\r\n");
}

TEST_F(LogFixture, AFileStartsAtMidnight) {
    CreateMarkerFile();
    t.ctx.DeveloperMode = true;
    // 100 ms before the new year: advancing by 200 ms gives 00:00:00.100 on 2025-01-01. The file
    // name has to be worked out at each write, or the second line would land in the old day's
    // file.
    t.clock->SetWall(LocalTimePoint(2024, 12, 31, 23, 59, 59, 900));
    WriteDebugLog(t.ctx, "before");
    t.clock->Advance(200);
    WriteDebugLog(t.ctx, "after");
    EXPECT_EQ(ReadFileText(LogFile(mobileBase, "20241231")), "2024-12-31 23:59:59.900:before\r\n");
    EXPECT_EQ(ReadFileText(LogFile(mobileBase, "20250101")), "2025-01-01 00:00:00.100:after\r\n");
}

// The marker alone is enough for the TGlobalVar object, while WriteDebugLog stays silent; its text
// must be missing from the file both would share.
TEST_F(LogFixture, MarkerWithoutDeveloperModeWritesOnlyTheUtilityLog) {
    CreateMarkerFile();
    CreateGlobalVar(t.ctx);
    TGlobalVar& g = *t.ctx.GlobalVar;
    EXPECT_TRUE(g.DeveloperFlag);
    EXPECT_EQ(g.DebugBaseDir, mobileBase);
    g.WriteLog("from the utility object");
    WriteDebugLog(t.ctx, "from the general writer");
    std::string text = ReadFileText(LogFile(mobileBase));
    // Creation writes an empty line and the start time, then our line.
    auto lines = SplitText(text, "\r\n");
    // Three lines each end in CRLF, so splitting leaves a fourth, empty piece. This is an ASSERT
    // because the checks below index the vector.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "2024-03-05 14:07:09.042:");
    EXPECT_EQ(lines[1].rfind("2024-03-05 14:07:09.042:", 0), 0u);
    // The start time inside the message has "-" before the milliseconds, while the line's own
    // prefix has ".".
    EXPECT_NE(lines[1].find("2024-03-05 14:07:09-042"), std::string::npos);
    EXPECT_EQ(lines[2], "2024-03-05 14:07:09.042:from the utility object");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(g.GetLogFile(), LogFile(mobileBase));
}

// DeveloperMode is not set by the test: the second marker, in the program folder, has the same
// effect for WriteDebugLog.
TEST_F(LogFixture, SecondMarkerTurnsTheGeneralWriterOn) {
    CreateMarkerFile();
    t.root.Write("prog/k58264731950264.txt", "");
    WriteDebugLog(t.ctx, "both markers");
    EXPECT_EQ(ReadFileText(LogFile(mobileBase)), "2024-03-05 14:07:09.042:both markers\r\n");
}

TEST_F(LogFixture, LabelToolWritesTheTwoLogsToDifferentFolders) {
    CreateMarkerFile();
    t.ctx.DeveloperMode = true;
    t.ctx.ToolType = "Label";
    CreateGlobalVar(t.ctx);
    t.ctx.GlobalVar->WriteLog("utility");
    WriteDebugLog(t.ctx, "general");
    // The object writes to the Mobile folder even when the tool type is Label. The text is
    // searched for, not compared whole, because creation has already written lines of its own.
    EXPECT_NE(ReadFileText(LogFile(mobileBase)).find(":utility\r\n"), std::string::npos);
    EXPECT_EQ(ReadFileText(LogFile(labelBase)), "2024-03-05 14:07:09.042:general\r\n");
}

TEST_F(LogFixture, AFailedWriteNeverThrows) {
    CreateMarkerFile();
    t.ctx.DeveloperMode = true;
    // A file where the "Log" folder belongs: no folder can be made (also for root).
    t.root.Write(fs::relative(mobileBase, t.root.path()).string() + "Log", "in the way");
    CreateGlobalVar(t.ctx);
    EXPECT_NO_THROW(WriteDebugLog(t.ctx, "x"));
    EXPECT_NO_THROW(t.ctx.GlobalVar->WriteLog("y"));
    // No usable log folder gives an empty path; together with the flag below, this is how the
    // failure can be noticed.
    EXPECT_EQ(GetDebugLogDir(t.ctx), "");
    EXPECT_TRUE(t.ctx.LogFailureReported);
}

TEST_F(LogFixture, SendAreaFileLines) {
    CreateMarkerFile();
    CreateGlobalVar(t.ctx);
    TGlobalVar& g = *t.ctx.GlobalVar;
    EXPECT_EQ(g.GetSendAreaFile(), mobileBase + "SendAreaLoadFileTxt.txt");
    // The entry put in beforehand shows that loading appends to the caller's vector and does not
    // clear it.
    std::vector<std::string> lines{"kept"};
    EXPECT_FALSE(g.LoadSendAreaText(lines));
    t.root.Write(fs::relative(g.GetSendAreaFile(), t.root.path()).string(), "1B 40\r\n\r\nhello\n");
    EXPECT_TRUE(g.LoadSendAreaText(lines));
    // Both CRLF and a bare LF end a line. The blank line in the middle is kept, but the final line
    // end does not add an empty entry.
    EXPECT_EQ(lines, (std::vector<std::string>{"kept", "1B 40", "", "hello"}));
}

TEST(SafePathComponent, OneComponentThatCannotLeaveItsFolder) {
    // Separators and control characters become "_", and so do whole names that are empty, "." or
    // "..". In "../x" the slash is replaced, so the dots are an ordinary part of the name and
    // stay. The name with a NUL byte needs its explicit length, as the literal would otherwise end
    // at that byte.
    struct {
        std::string in, out;
    } cases[] = {
        {"QV-R671", "QV-R671"}, {"../x", ".._x"}, {"..", "_"}, {".", "_"}, {"", "_"},
        {"a/b\\c", "a_b_c"},     {std::string("a\0b", 3), "a_b"}, {"a\nb\x7f", "a_b_"},
        {"打印机 1", "打印机 1"}, {"...", "..."},
    };
    for (auto& c : cases) EXPECT_EQ(SafePathComponent(c.in), c.out) << c.in;
}

struct ResultLogFixture : ::testing::Test {
    TestContext t;
    std::string pgm;
    void SetUp() override {
        pgm = t.ctx.Env.ProgramDir + "PgmOrCdr/";
        // The result files are placed below this folder; while it is unset the getters return an
        // empty path.
        t.ctx.PgmOrCdrDir = pgm;
    }
};

TEST_F(ResultLogFixture, ModelFoldersStayInsidePgmOrCdr) {
    struct {
        std::string model, folder;
    } cases[] = {{"QV-R671", "QV-R671"}, {"../x", ".._x"}, {"..", "_"}, {"", "_"}, {"a/../../b", "a_.._.._b"}};
    for (auto& c : cases) {
        // The call does more than build a path: it also creates the model's folder and an empty
        // file.
        std::string ini = GetUsbVidPidResIni(t.ctx, c.model);
        EXPECT_EQ(ini, pgm + c.folder + "/UsbVidPidCheck_Res.ini") << c.model;
        EXPECT_TRUE(fs::is_regular_file(ini)) << c.model;
        EXPECT_EQ(fs::file_size(ini), 0u);
    }
    // Nothing was created outside the result-log folder.
    std::vector<std::string> prog;
    for (auto& e : fs::directory_iterator(t.ctx.Env.ProgramDir)) prog.push_back(e.path().filename().string());
    std::sort(prog.begin(), prog.end());
    EXPECT_EQ(prog, (std::vector<std::string>{"PgmOrCdr", "files"}));
    // ".." and "" both become "_", so five models leave four files. The "files" folder holds no
    // file and therefore does not appear.
    EXPECT_EQ(FilesBelow(t.ctx.Env.ProgramDir),
              (std::vector<std::string>{"PgmOrCdr/.._x/UsbVidPidCheck_Res.ini", "PgmOrCdr/QV-R671/UsbVidPidCheck_Res.ini",
                                        "PgmOrCdr/_/UsbVidPidCheck_Res.ini", "PgmOrCdr/a_.._.._b/UsbVidPidCheck_Res.ini"}));
}

TEST_F(ResultLogFixture, FilesAreCreatedOnceAndKeysRewritten) {
    t.clock->SetWall(LocalTimePoint(2024, 1, 2, 3, 4, 5, 6));
    std::string mc = GetMachineCodeResIni(t.ctx, "QV-K715");
    EXPECT_EQ(mc, pgm + "QV-K715/PrtPara_Aa_MachineCode_Res.ini");
    EXPECT_EQ(GetPgmOrCdrDir(t.ctx, "QV-K715"), pgm + "QV-K715/");
    ASSERT_TRUE(WriteIniString(t.ctx, mc, MachineCodeResSection, MachineCodeResKeyNo, "1"));
    ASSERT_TRUE(WriteIniString(t.ctx, mc, MachineCodeResSection, MachineCodeResKeyTime, ResultLogTime(t.ctx)));
    EXPECT_EQ(GetMachineCodeResIni(t.ctx, "QV-K715"), mc);  // exists: kept as it is
    // Writing one key again replaces its value and leaves the other key of the section, the time,
    // untouched.
    ASSERT_TRUE(WriteIniString(t.ctx, mc, MachineCodeResSection, MachineCodeResKeyNo, "0"));
    EXPECT_EQ(t.ctx.Ini->Read(mc, MachineCodeResSection, MachineCodeResKeyNo), "0");
    EXPECT_EQ(t.ctx.Ini->Read(mc, MachineCodeResSection, MachineCodeResKeyTime), "2024-01-02 03:04:05-006");
}

TEST_F(ResultLogFixture, FailuresGiveNoFileAndNeverThrow) {
    // A plain file takes the place of the folder, so no model folder can be created below it.
    t.root.Write("prog/PgmOrCdr", "a file in the way");
    std::string ini;
    EXPECT_NO_THROW(ini = GetUsbVidPidResIni(t.ctx, "QV-R671"));
    EXPECT_EQ(ini, "");
    EXPECT_TRUE(t.ctx.LogFailureReported);
    // The empty path can be passed straight on: the write returns false instead of throwing.
    EXPECT_FALSE(WriteIniString(t.ctx, ini, "S", "K", "V"));  // the writers' next step fails quietly

    TestContext unset;  // no result-log folder chosen
    EXPECT_EQ(GetMachineCodeResIni(unset.ctx, "QV-R671"), "");
}

// The mask has the same three characters for a secret of one or eight characters, so it does not
// give away the length. An empty value stays empty, so "not set" can still be told apart.
TEST(MaskSecret, HidesEverySecret) {
    EXPECT_EQ(MaskSecret(""), "");
    EXPECT_EQ(MaskSecret("12345678"), "***");
    EXPECT_EQ(MaskSecret("x"), "***");
}

}  // namespace
