/*
 * Tests the feature sets chosen by model name and the USB identification that relies on them.
 * Creating a set makes it the current one in the Context; ResolveModelByUsbId then goes through
 * the connected devices, may give back another model name, and logs the outcome in an INI file in
 * a folder named after the requested model. The UsbIdentify fixture starts the program state,
 * replaces the device list with a fake, and runs these two steps in that order. The Context's Ini
 * object is told to forget a file whenever a test replaces or deletes it directly.
 */
#include "core/background_writer.h"
#include "core/ftna.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "core/context.h"
#include "core/ini.h"
#include "core/logs.h"
#include "core/startup.h"
#include "support/fake_usb_devices.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

namespace fs = std::filesystem;

// The name must match to the letter: a trailing blank or lower case gives the base class. "Y85"
// gets it too, although that model takes part in the USB identification.
TEST(FeatureSets, ClassIsChosenByTheExactName) {
    const std::pair<const char*, const char*> cases[] = {
        {"BF57", "TFtnA_BF57"},
        {"GN827", "TFtnA_TheGN827"},
        {"ZB673", "TFtnA_TheZB673"},
        {"JW-Y85", "TFtnA_TheJW_Y85"},
        {"JW-Y85BT", "TFtnA_TheJW_Y85BT"},
        {"W4", "TFtnA_TheW4"},
        {"Wostra W4", "TFtnA_TheWostra_W4"},
        {"WJ86BT", "TFtnA_TheWJ86BT"},
        {"W4BT", "TFtnA_TheW4BT"},
        {"WJ86", "TFtnA_TheWJ86"},
        {"MQ-RV583D", "TFtnA_TheMQ_RV583D"},
        {"MQ-RV583X", "TFtnA_TheMQ_RV583X"},
        {"BF57 ", "TFtnABase"},
        {"bf57", "TFtnABase"},
        {"Y85", "TFtnABase"},
        {"", "TFtnABase"},
    };
    Context ctx;
    for (const auto& [name, cls] : cases) {
        // Each creation replaces the current set, so the reference is used only within its own
        // pass of the loop.
        TFtnABase& set = CreateFeatureSetForModel(ctx, name);
        EXPECT_EQ(GetCurrentFtnA(ctx), &set);
        // STREQ compares the characters; a plain EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(set.ClassName(), cls) << name;
    }
    FreeCurrentFtnA(ctx);
    EXPECT_EQ(GetCurrentFtnA(ctx), nullptr);
}

// A null matcher is a valid state: BF57 has no fallback matcher and ZB673 has neither group
// matcher, so code that calls one has to allow for null. Each set is read before the next is
// created.
TEST(FeatureSets, SetUpLeavesTheGroupsOfTheTable) {
    Context ctx;
    const TFtnABase& gn = CreateFeatureSetForModel(ctx, "GN827");
    EXPECT_EQ(gn.OwnModel, "GN827");
    EXPECT_EQ(gn.Group1List, ",GN827,");
    EXPECT_EQ(gn.Group2List, ",GN827,");
    EXPECT_EQ(gn.Group1Result, "GN827");
    EXPECT_EQ(gn.Group1LogId, "VID_5E3B&PID_7008");
    EXPECT_EQ(gn.Group2Result, PrtName_W4_Guid);
    EXPECT_EQ(gn.ResultC, PrtName_W4_Guid);
    EXPECT_EQ(gn.UsbIdC, "VID_6FCE&PID_9006");
    EXPECT_NE(gn.FallbackMatcher, nullptr);

    const TFtnABase& bf = CreateFeatureSetForModel(ctx, "BF57");
    EXPECT_EQ(bf.FallbackMatcher, nullptr);
    EXPECT_EQ(bf.OwnResult, PrtName_W4_Guid);

    const TFtnABase& zb = CreateFeatureSetForModel(ctx, "ZB673");
    EXPECT_EQ(zb.Group1Matcher, nullptr);
    EXPECT_EQ(zb.Group2Matcher, nullptr);
    EXPECT_EQ(zb.OwnModel, "");
}

TEST(FeatureSets, ResetFieldsRunsOncePerClear) {
    TFtnABase set;
    set.OwnModel = "X";
    set.Group1Always = true;
    // Setting the flag by hand makes the first ResetFields call do nothing, so "X" survives. After
    // ClearResetFlag the next call empties the fields and sets the flag again.
    set.ResetDone = true;
    set.ResetFields();
    EXPECT_EQ(set.OwnModel, "X");
    set.ClearResetFlag();
    set.ResetFields();
    EXPECT_EQ(set.OwnModel, "");
    EXPECT_FALSE(set.Group1Always);
    EXPECT_TRUE(set.ResetDone);
}

// One set is reused for all the calls, so the values left by one name are the starting point for
// the next.
TEST(FeatureSets, FeatureFlagsFollowTheLists) {
    TestContext t;
    Context& ctx = t.ctx;
    TASetFtnA a;
    TFtnABase set;

    a.SetFeatureFlags(ctx, set, "MQ-RV583D");
    EXPECT_TRUE(set.FtnFlag1 && set.FtnFlag2);
    EXPECT_FALSE(set.FtnFlag4 || set.FtnFlag5 || set.FtnFlag6 || set.FtnFlag7);

    a.SetFeatureFlags(ctx, set, "BF57");
    EXPECT_TRUE(set.FtnFlag4 && set.FtnFlag5 && set.FtnFlag6);
    EXPECT_FALSE(set.FtnFlag7);

    // Flag 3: a listed name keeps the value while the third marker file is missing, and gets
    // true once it exists; a name outside the list clears it.
    set.FtnFlag3 = true;
    a.SetFeatureFlags(ctx, set, "Wostra W4");
    EXPECT_TRUE(set.FtnFlag3);
    EXPECT_TRUE(set.FtnFlag7);
    // Flag 6 was true after BF57, so this shows that a name outside a list clears the flag and
    // does not merely leave it alone.
    EXPECT_FALSE(set.FtnFlag6);
    // The same name now starts from false and stays false, which shows that without the marker
    // file the earlier value is kept, not computed.
    set.FtnFlag3 = false;
    a.SetFeatureFlags(ctx, set, "Wostra W4");
    EXPECT_FALSE(set.FtnFlag3);
    a.SetFeatureFlags(ctx, set, "Y57");
    EXPECT_FALSE(set.FtnFlag1 || set.FtnFlag3 || set.FtnFlag7);

    // The marker's folder may not exist yet, and the test root's Write takes a path relative to
    // that root, hence the conversion on the next line.
    fs::create_directories(fs::path(ThirdMarkerPath(ctx)).parent_path());
    t.root.Write(fs::relative(ThirdMarkerPath(ctx), t.root.path()).string(), "x");
    ASSERT_TRUE(ThirdMarkerExists(ctx));
    // Flag 3 is false before this call, so the true value can only come from the marker file.
    a.SetFeatureFlags(ctx, set, "Wostra W4");
    EXPECT_TRUE(set.FtnFlag3);
}

// ---- USB identification ----

constexpr char Sec[] = "Section_PgmOrCdr__PrtName_UsbVidPidCheck_Res";
std::string Key(const std::string& suffix) { return "Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__" + suffix; }

// The test and the Context share one fake device list, so changing usb->ids takes effect without
// setting it again, and the calls the fake records can be read back. The fake goes in after
// StartUp, so it is the list in force whatever StartUp has put there.
class UsbIdentify : public ::testing::Test {
protected:
    void SetUp() override {
        StartUp(ctx());
        ctx().UsbDevices = usb;
    }
    Context& ctx() { return t.ctx; }
    // The parts are joined without adding a separator after the directory, so PgmOrCdrDir must
    // already end in one.
    std::string ResultFile(const std::string& model) { return ctx().PgmOrCdrDir + model + "/UsbVidPidCheck_Res.ini"; }
    std::string Result(const std::string& model, const std::string& suffix) {
        // The default tells a missing key from an empty value. The Wostra W4 row expects an empty
        // Str, the last-device rows expect no Str at all.
        return ctx().Ini->Read(ResultFile(model), Sec, Key(suffix), "<none>");
    }
    // What the selection does: the feature set of the entry's name, then the identification.
    bool Identify(const std::string& name, std::string& resolved) {
        // The identification asks the current feature set, so the set for this name has to be
        // created first; otherwise the set of an earlier name would answer.
        CreateFeatureSetForModel(ctx(), name);
        return ResolveModelByUsbId(ctx(), name, resolved);
    }

    TestContext t;
    std::shared_ptr<FakeUsbDeviceList> usb = std::make_shared<FakeUsbDeviceList>();
};

// The found field is the returned value and means that a new name was given, not that a device
// matched. Y85 with VID_5E3B&PID_7008 is logged with "1" and still returns false, because its name
// stays.
struct IdCase {
    const char* name;
    std::vector<std::string> devices;
    bool found;
    std::string resolved;  // "" when the name stays
    std::string str;       // "<none>": not written
    std::string no;
};

const std::string W4A = PrtName_W4_Guid;
// The failure text ends with a blank; a read drops it, as every INI read does.
const std::string ErrWritten = "ERROR:PVID does not match this Printer! ";
const std::string Err = "ERROR:PVID does not match this Printer!";
// An id that none of the id rules in these tests matches. As the last device it brings the
// last-device rule into play for models that have one.
const std::string Other = "USB\\VID_1A86&PID_7523\\5&2B3A";

TEST_F(UsbIdentify, DeviceRulesGroupsAndFallbacks) {
    // GN827 and BF57 both resolve VID_6FCE&PID_9006 to the same name, but by different ways: GN827
    // has a matcher that logs the id, BF57 falls through to its own-model rule, which logs
    // nothing. In the NUL row the length 18 counts 9 characters, the NUL and 8 more; without it
    // the string would end at the NUL.
    const IdCase cases[] = {
        // rules A to G
        {"uKJAR 3", {"USB\\VID_5E3B&PID_7008\\6&1F"}, true, "QV-K715", "VID_5E3B&PID_7008 ,PrtName:QV-K715", "1"},
        {"uKJAR 3", {"VID_6FCE&PID_4011"}, true, "QV-K715Q", "VID_6FCE&PID_4011 ,PrtName:QV-K715Q", "1"},
        {"Y85", {"VID_5E3B&PID_7008"}, false, "", "VID_5E3B&PID_7008", "1"},
        {"GN872W", {"VID_6FCE&PID_9008"}, true, "Y85C", "VID_6FCE&PID_9008", "1"},
        {"W4", {"VID_5E3B&PID_7008"}, true, "W4(01)", "VID_5E3B&PID_7008", "1"},
        {"W4", {"VID_6FCE&PID_9008"}, true, W4A, "VID_6FCE&PID_9008", "1"},
        {"W4", {"VID_6FCE&PID_9006"}, true, W4A, "VID_6FCE&PID_9006", "1"},
        // groups of the feature sets
        {"BF57", {"VID_5E3B&PID_7008"}, true, "DV79", "VID_5E3B&PID_7008", "1"},
        {"BF57", {"VID_6FCE&PID_9008"}, true, W4A, "VID_6FCE&PID_9008", "1"},
        {"GN827", {"VID_6FCE&PID_9006"}, true, W4A, "VID_6FCE&PID_9006", "1"},
        {"JW-Y85BT", {"VID_6FCE&PID_9008"}, true, "Y57BT", "VID_6FCE&PID_9008", "1"},
        {"WJ86", {"VID_5E3B&PID_7008"}, true, "DV79", "VID_5E3B&PID_7008", "1"},
        {"WJ86BT", {Other, "VID_5E3B&PID_7008"}, true, "Y85BT", "VID_5E3B&PID_7008", "1"},
        {"MQ-RV583D", {"VID_6FCE&PID_9006"}, true, "Y57BT", "VID_6FCE&PID_9006", "1"},
        {"MQ-RV583X", {"VID_6FCE&PID_9008"}, true, W4A, "VID_6FCE&PID_9008", "1"},
        {"Wostra W4", {"VID_5E3B&PID_7008"}, true, "W4(01)", "", "1"},
        {"W4BT", {"VID_5E3B&PID_7008"}, true, PrtName_W4BT_01_Guid, "", "1"},
        // the last-device rule: identified without a log entry
        {"W4", {Other}, true, W4A, "<none>", "<none>"},
        {"MQ-RV583X", {"VID_5E3B&PID_7008"}, true, "Y85", "<none>", "<none>"},
        {"JW-Y85", {Other, Other}, true, "Y85", "<none>", "<none>"},
        // nothing identified
        {"Y85BT", {"VID_5E3B&PID_7008", "VID_6FCE&PID_9008"}, false, "", Err, "0"},
        {"BF57", {"VID_6FCE&PID_9006"}, true, W4A, "<none>", "<none>"},  // no fallback: own-model rule
        {"Y85", {"vid_5e3b&pid_7008"}, false, "", Err, "0"},  // ids are matched case-sensitively
        {"Y85", {}, false, "", Err, "0"},
        {"W4", {}, false, "", Err, "0"},
        // a NUL byte inside the id text is dropped
        {"W4", {std::string("VID_6FCE&\0PID_9008", 18)}, true, W4A, "VID_6FCE&PID_9008", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.devices.size()) + " device(s), first '" +
                     (c.devices.empty() ? "" : c.devices[0]) + "'");
        // Several rows share a name, and some rules write no Str or No. Without removing the files
        // and making Ini forget them, such a row would read the values left by the row before.
        fs::remove_all(ctx().PgmOrCdrDir);
        ctx().Ini->Forget(ResultFile(c.name));
        usb->ids = c.devices;
        // This start value shows that the output is left untouched when no new name is found.
        std::string resolved = "unchanged";
        EXPECT_EQ(Identify(c.name, resolved), c.found);
        EXPECT_EQ(resolved, c.found ? c.resolved : "unchanged");
        EXPECT_EQ(Result(c.name, "Str"), c.str);
        EXPECT_EQ(Result(c.name, "No"), c.no);
        // The requested name is logged on each outcome, failures included, and it is not the
        // resolved one.
        EXPECT_EQ(Result(c.name, "PrtName"), c.name);
    }
}

TEST_F(UsbIdentify, ReferenceIdsOfTheFamily) {
    struct Case {
        const char* name;
        std::string vpid1, vpid2;
    };
    const Case cases[] = {
        {"uKJAR 3", "VID_5E3B&PID_7008 ,PrtName:QV-K715", "VID_6FCE&PID_4011 ,PrtName:QV-K715Q"},
        {"ZA-190", "VID_5E3B&PID_7008 ,PrtName:Y85", "VID_6FCE&PID_9008 ,PrtName:Y85"},
        {"W4", "VID_5E3B&PID_7008 ,PrtName:W4", "VID_6FCE&PID_9008 ,PrtName:W4"},
        {"GN827", "<none>", "<none>"},
    };
    // The returned value is ignored, as only the reference ids count here. GN827 is on the
    // identification list yet gets neither key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string resolved;
        Identify(c.name, resolved);
        EXPECT_EQ(Result(c.name, "Vpid1"), c.vpid1);
        EXPECT_EQ(Result(c.name, "Vpid2"), c.vpid2);
    }
}

TEST_F(UsbIdentify, KeysNotWrittenKeepTheirEarlierValues) {
    const std::string file = ResultFile("W4");
    // Prepares a file as an earlier run could have left it, with an extra key that the program
    // does not write. Vpid1 must be replaced and the extra key kept, so the log has to be updated
    // key by key and not written afresh.
    t.root.Write(fs::relative(file, t.root.path()).string(),
                 std::string("[") + Sec + "]\r\n" + Key("Str") + "=earlier\r\n" + Key("No") + "=1\r\n" + Key("Vpid1") +
                     "=old\r\nOwnNote=kept\r\n");
    ctx().Ini->Forget(file);
    usb->ids = {Other};  // identified by the last-device rule, which writes no __Str or __No
    std::string resolved;
    EXPECT_TRUE(Identify("W4", resolved));
    EXPECT_EQ(Result("W4", "Str"), "earlier");
    EXPECT_EQ(Result("W4", "No"), "1");
    EXPECT_EQ(Result("W4", "Vpid1"), "VID_5E3B&PID_7008 ,PrtName:W4");
    EXPECT_EQ(ctx().Ini->Read(file, Sec, "OwnNote"), "kept");

    // A model of the list with no reference ids keeps the ids an earlier run left.
    const std::string y85bt = ResultFile("Y85BT");
    t.root.Write(fs::relative(y85bt, t.root.path()).string(), std::string("[") + Sec + "]\r\n" + Key("Vpid2") + "=old2\r\n");
    ctx().Ini->Forget(y85bt);
    usb->ids = {};
    EXPECT_FALSE(Identify("Y85BT", resolved));
    EXPECT_EQ(Result("Y85BT", "Vpid2"), "old2");
    EXPECT_EQ(Result("Y85BT", "Str"), Err);
}

// With a background writer the selection does not wait for the file; once the writer has run,
// the file is the one written in place.
TEST_F(UsbIdentify, ResultLogThroughTheBackgroundWriterIsTheSame) {
    std::string resolved;
    usb->ids = {"USB\\VID_6FCE&PID_9008\\1"};
    EXPECT_TRUE(Identify("W4", resolved));
    const std::string inPlace = ReadFileText(ResultFile("W4"));
    // Deleting the first file ensures that the text compared at the end comes from the second run,
    // through the writer.
    fs::remove_all(ctx().PgmOrCdrDir);
    ctx().Ini->Forget(ResultFile("W4"));
    ctx().ResultLogWriter = std::make_unique<BackgroundWriter>();
    EXPECT_TRUE(Identify("W4", resolved));
    // Flush has to come before the read, since the file may not exist until the writer has run.
    // The compared text includes the check time, so the test also depends on the clock not being
    // advanced between the two runs.
    ctx().ResultLogWriter->Flush();
    EXPECT_EQ(ReadFileText(ResultFile("W4")), inPlace);
}

TEST_F(UsbIdentify, FailureTextIsStoredWithItsBlank) {
    std::string resolved;
    EXPECT_FALSE(Identify("Y85", resolved));
    // The raw file is searched because Result would drop the blank. The line end in the searched
    // text pins the blank as the last character of the value.
    EXPECT_NE(ReadFileText(ResultFile("Y85")).find(Key("Str") + "=" + ErrWritten + "\r\n"), std::string::npos);
}

TEST_F(UsbIdentify, TheCheckTimeIsWritten) {
    // Only the milliseconds have a fixed value in the pattern: moving the clock on by 123 has to
    // show as "-123" at the end.
    t.clock->Advance(123);
    std::string resolved;
    Identify("Y85", resolved);
    const std::string time = Result("Y85", "Time");
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}-123)"))) << time;
}

TEST_F(UsbIdentify, FirstIdentifiedDeviceEndsTheSearch) {
    usb->ids = {"VID_6FCE&PID_9008", "VID_5E3B&PID_7008"};
    std::string resolved;
    EXPECT_TRUE(Identify("W4", resolved));
    EXPECT_EQ(resolved, W4A);
    // The second device would match as well and give "W4(01)", so reading only index 0 proves that
    // the search stopped.
    EXPECT_EQ(usb->readIndexes, std::vector<int>{0});

    // Rule C identifies without changing the name, and also ends the search.
    usb->ids = {Other, "VID_5E3B&PID_7008", "VID_6FCE&PID_9008"};
    // The fake keeps adding to this record, so it is emptied before the second search. Index 2
    // must then be missing from it, although the call returns false.
    usb->readIndexes.clear();
    resolved = "unchanged";
    EXPECT_FALSE(Identify("Y85", resolved));
    EXPECT_EQ(resolved, "unchanged");
    EXPECT_EQ(usb->readIndexes, (std::vector<int>{0, 1}));
}

TEST_F(UsbIdentify, ModelOutsideTheListTouchesNothing) {
    usb->ids = {"VID_5E3B&PID_7008"};
    std::string resolved = "unchanged";
    EXPECT_FALSE(Identify("QV-K715S", resolved));
    EXPECT_FALSE(Identify("w4", resolved));
    EXPECT_EQ(resolved, "unchanged");
    // The list check comes before any device access: the fake is not even asked for its count, and
    // no result folder appears. The name "w4" differs from a listed one only in case.
    EXPECT_EQ(usb->countCalls, 0);
    EXPECT_FALSE(fs::exists(ctx().PgmOrCdrDir + "QV-K715S"));
    EXPECT_FALSE(fs::exists(ctx().PgmOrCdrDir + "w4"));
}

TEST_F(UsbIdentify, NoDeviceListAndNoResultFolderStillAnswer) {
    // Only the Context's pointer is dropped; the fixture still holds the fake and puts it back
    // below. A null list gives the same logged failure as a list with no devices.
    ctx().UsbDevices.reset();
    std::string resolved = "unchanged";
    EXPECT_FALSE(Identify("W4", resolved));
    EXPECT_EQ(Result("W4", "Str"), Err);

    // Without a usable result folder the identification still runs; nothing is written.
    ctx().UsbDevices = usb;
    usb->ids = {"VID_6FCE&PID_9008"};
    ctx().PgmOrCdrDir = "";
    EXPECT_TRUE(Identify("W4", resolved));
    EXPECT_EQ(resolved, W4A);
}

TEST_F(UsbIdentify, IdentifyDeviceWithoutCurrentSetFindsNothing) {
    FreeCurrentFtnA(ctx());
    // Both flags start as true, so the false values show that the call itself sets them when no
    // feature set is current, while the name is left alone.
    bool identified = true, found = true;
    std::string resolved = "unchanged";
    IdentifyDeviceByFtnA(ctx(), "", "W4", "VID_6FCE&PID_9008", true, identified, found, resolved);
    EXPECT_FALSE(identified);
    EXPECT_FALSE(found);
    EXPECT_EQ(resolved, "unchanged");
}

}  // namespace
