/*
 * Checks the model-name catalogue: the form of the generated variant ids, the mainboard codes and
 * USB id matchers, and above all how a model name is turned into another by ResolveModelAlias.
 * That function draws on PrinterMap.ini, the edition's own pairs, the built-in aliases and the
 * variant map, in an order set by the edition's mode, then passes the result through a bound
 * command library and last fills an empty result with a default. The ModelAlias fixture prepares
 * these sources in a temporary program folder, and its tests vary the mode, tool type, map file or
 * library one at a time.
 */
#include "core/catalog.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>

#include "core/capability.h"
#include "core/context.h"
#include "core/editions.h"
#include "core/ftna.h"
#include "core/ini.h"
#include "core/zorvvar.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

// Each id holds 32 upper-case hex digits in its own surrounding text. The digits are captured and
// gathered in a set, which drops duplicates, so a size of 4 means that no two ids share them.
TEST(Catalogue, VariantIdsHaveTheirFormsAndDistinctParts) {
    const std::regex hex32("[0-9A-F]{32}");
    std::smatch m;
    std::set<std::string> parts;
    struct Form {
        std::string value;
        std::string pattern;
    };
    const Form forms[] = {
        {PrtName_W4_Guid, R"(W4\(([0-9A-F]{32})\))"},
        {PrtName_W4BT_01_Guid, R"(W4BT\(01\)\(([0-9A-F]{32})\))"},
        {PrtName_Guid_QV_R589, R"(([0-9A-F]{32})_Q_V_R589)"},
        {PrtName_QV_K583_MachineCode2_Guid, R"(QV-K583__MachineCode2_([0-9A-F]{32}))"},
    };
    for (const auto& f : forms) {
        // The pattern must match the whole value, not a part of it. The test stops on a mismatch
        // because the capture read next would hold nothing useful.
        ASSERT_TRUE(std::regex_match(f.value, m, std::regex(f.pattern))) << f.value;
        parts.insert(m[1]);
    }
    EXPECT_EQ(parts.size(), 4u);
}

// Codes are compared exactly: lower case, a trailing space or the model name itself is refused. An
// empty code is accepted.
TEST(Catalogue, MainboardCodesOfK583) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},         {"QVK583", true},  {"K583MB5", true}, {"K583MB6", true},
        {"qvk583", false},  {"K583MB7", false}, {"QVK583 ", false}, {"QV-K583", false},
    };
    for (const auto& [code, ok] : cases) EXPECT_EQ(IsMainboardCode_K583(code), ok) << "'" << code << "'";
}

// Text before or after the id does not matter, as in a full device path, but the case and the
// complete product number do: PID_70 is not enough for 7008.
TEST(Catalogue, DeviceIdMatchersAreCaseSensitiveSubstringTests) {
    EXPECT_TRUE(MatchUsbId_5E3B_7008("USB\\VID_5E3B&PID_7008\\6&2A"));
    EXPECT_FALSE(MatchUsbId_5E3B_7008("USB\\vid_5e3b&pid_7008"));
    EXPECT_FALSE(MatchUsbId_5E3B_7008("VID_5E3B&PID_70"));
    EXPECT_TRUE(MatchUsbId_6FCE_9008("VID_6FCE&PID_9008"));
    EXPECT_FALSE(MatchUsbId_6FCE_9008("VID_6FCE&PID_9006"));
    EXPECT_TRUE(MatchUsbId_6FCE_9006("VID_6FCE&PID_9006"));
    EXPECT_TRUE(MatchUsbId_6FCE_4011("x VID_6FCE&PID_4011 y"));
    EXPECT_FALSE(MatchUsbId_6FCE_4011(""));
}

// The two lookups are separate: DV79 is only an alias, W4(01) only a variant. Each returns whether
// it found the name, and on a miss still writes the unchanged name to the result.
TEST(Catalogue, BuiltInAliasesAndVariantMap) {
    struct Case {
        std::string name;
        bool alias;
        std::string aliasResult;
        bool variant;
        std::string variantResult;
    };
    const Case cases[] = {
        {"DV79", true, "W86", false, "DV79"},
        {"KVRO-001", true, "W86", false, "KVRO-001"},
        {"BF57(01)", true, "W86", false, "BF57(01)"},
        {"dv79", false, "dv79", false, "dv79"},
        {"BF57(02)", false, "BF57(02)", false, "BF57(02)"},
        {PrtName_W4_Guid, false, PrtName_W4_Guid, true, "Y57"},
        {"W4(01)", false, "W4(01)", true, "W86"},
        {PrtName_W4BT_01_Guid, false, PrtName_W4BT_01_Guid, true, "W86"},
        {"Y57BT", false, "Y57BT", true, "Y57"},
        {"y57bt", false, "y57bt", false, "y57bt"},
        {"", false, "", false, ""},
    };
    TASetFtnA a;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a value that is no expected result, so a lookup that leaves the result
        // unwritten is noticed.
        std::string r = "x";
        EXPECT_EQ(MapBuiltInAlias(c.name, r), c.alias);
        EXPECT_EQ(r, c.aliasResult);
        r = "x";
        EXPECT_EQ(a.MapVariantName(c.name, r), c.variant);
        EXPECT_EQ(r, c.variantResult);
    }
}

// A command library whose map-model transformation puts a tag before the name, or answers "".
class TaggingCmdsQueries final : public ICmdsDllQueries {
public:
    explicit TaggingCmdsQueries(std::string tag) : tag_(std::move(tag)) {}
    int GetPermissionByNo(const std::string&) override { return 0; }
    // An empty tag drops the name altogether, which imitates a library that answers with nothing.
    std::string TransformPrtMapModel(const std::string& name) override { return tag_.empty() ? "" : tag_ + name; }

private:
    std::string tag_;
};

class ModelAlias : public ::testing::Test {
protected:
    void SetUp() override {
        t.root.Write("prog/files/PrinterMap.ini",
                     "[Map]\r\nY57=FromMap57\r\nw4(01)=FromMapW4\r\nBoth=FileWins\r\n"
                     "QV-R846PRO = QV-R846PRO \r\n");
        SetToolType("Mobile");
        CreateZorvVar(t.ctx);
        // ZorvVar is dereferenced here, so CreateZorvVar has to run first.
        t.ctx.ZorvVar->Oem = std::make_unique<TOemClass>();
        // The pairs are built for the edge cases: Both is also in the file with another value,
        // EdOnly appears twice to show which pair wins, and EdVariant leads to a name that the
        // variant map could translate again.
        t.ctx.ZorvVar->Oem->ModelMap = {"Both=EdBoth", "EdOnly=EdValue", "EdVariant=W4(01)", "EdOnly=Second"};
    }
    void SetToolType(const std::string& toolType) {
        t.root.Write("prog/files/Option.ini", "[Option]\r\nToolType=" + toolType + "\r\nOemCo=\r\n");
        // Drops what the store holds of the rewritten file, so that the next call works with the
        // new tool type.
        t.ctx.Ini->Forget(t.FilesDir() + "Option.ini");
    }
    // Sets the mode anew on each call, so calls with different modes can follow each other in one
    // test. The default name passed in is the ZNX-II seen in the expectations.
    std::string Resolve(int mode, const std::string& name) {
        t.ctx.ZorvVar->Oem->ModelMapMode = mode;
        return ResolveModelAlias(t.ctx, name, DefaultSdkModelName);
    }
    TestContext t;
};

// A miss ends differently by mode. In mode 0 it leaves nothing and the default steps in, so DV79
// gives ZNX-II; in modes 1 and 2 the name itself survives, so Unknown stays Unknown in mode 2.
// There KVRO-001 misses the file and the edition's pairs and becomes W86 through the aliases.
TEST_F(ModelAlias, MatrixOfModes) {
    struct Case {
        int mode;
        std::string name, expected;
    };
    const Case cases[] = {
        // mode 0: PrinterMap.ini only (keys without regard to case), else the default
        {0, "Y57", "FromMap57"},
        {0, "W4(01)", "FromMapW4"},
        {0, "QV-R846PRO", "QV-R846PRO"},
        {0, "Both", "FileWins"},
        {0, "EdOnly", "ZNX-II"},
        {0, "DV79", "ZNX-II"},
        {0, "Y57BT", "ZNX-II"},
        {0, "", "ZNX-II"},
        // mode 3 and others behave as 0
        {3, "Y57", "FromMap57"},
        {3, "DV79", "ZNX-II"},
        // mode 1: the edition, the aliases, then the variant map; the file is not read
        {1, "Y57", "Y57"},
        {1, "Both", "EdBoth"},
        {1, "EdOnly", "EdValue"},  // the first pair wins
        {1, "EdVariant", "W4(01)"},  // found in the edition: the variant map is not asked
        {1, "DV79", "W86"},
        {1, "dv79", "dv79"},
        {1, "BF57(01)", "W86"},
        {1, "W4(01)", "W86"},
        {1, "Y57BT", "Y57"},
        {1, PrtName_W4_Guid, "Y57"},
        {1, PrtName_W4BT_01_Guid, "W86"},
        {1, "", "ZNX-II"},
        // mode 2: the file first, then the edition and the aliases
        {2, "Both", "FileWins"},
        {2, "EdOnly", "EdValue"},
        {2, "Y57", "FromMap57"},
        {2, "w4(01)", "FromMapW4"},
        {2, "Y57BT", "Y57"},
        {2, "KVRO-001", "W86"},
        {2, "Unknown", "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " name '" + c.name + "'");
        EXPECT_EQ(Resolve(c.mode, c.name), c.expected);
    }
}

// With a tool type other than Mobile or Label, an unresolved name stays empty. A name that is
// resolved does not depend on the tool type, as the mode 1 call shows.
TEST_F(ModelAlias, DefaultOnlyForTheTwoToolTypes) {
    SetToolType("Label");
    EXPECT_EQ(Resolve(0, "Unknown"), "ZNX-II");
    SetToolType("Other");
    EXPECT_EQ(Resolve(0, "Unknown"), "");
    EXPECT_EQ(Resolve(1, "Y57BT"), "Y57");
    // A missing Option.ini gives the tool type of the tool kind.
    std::filesystem::remove(t.FilesDir() + "Option.ini");
    t.ctx.Ini->Forget(t.FilesDir() + "Option.ini");
    t.ctx.ToolKind = 1;
    EXPECT_EQ(Resolve(0, "Unknown"), "ZNX-II");
}

// The first call reads the old map and misses, so the second can succeed only if the file is read
// again. Unlike with Option.ini, the test makes no Forget call.
TEST_F(ModelAlias, EditedMapTakesEffectAtTheNextCall) {
    EXPECT_EQ(Resolve(0, "Y85"), "ZNX-II");
    t.root.Write("prog/files/PrinterMap.ini", "[Map]\r\nY85=Y57\r\n");
    EXPECT_EQ(Resolve(0, "Y85"), "Y57");
}

TEST_F(ModelAlias, CommandLibraryHasTheLastWord) {
    t.ctx.CmdsQueries = std::make_shared<TaggingCmdsQueries>("Lib:");
    EXPECT_EQ(Resolve(1, "Y57BT"), "Lib:Y57");
    // The miss in mode 0 hands the library an empty name. Its answer "Lib:" is not empty, so the
    // default is not used.
    EXPECT_EQ(Resolve(0, "Unknown"), "Lib:");
    // A bound library that answers "" leaves an empty result, which the default then fills.
    t.ctx.CmdsQueries = std::make_shared<TaggingCmdsQueries>("");
    EXPECT_EQ(Resolve(1, "Y57"), "ZNX-II");
}

// Uses no fixture, because the fixture would create the tool-state object. The tool type is still
// needed, as the default is given only for certain types.
TEST(ModelAliasWithoutToolState, BaseEditionRules) {
    TestContext t;
    t.root.Write("prog/files/Option.ini", "[Option]\r\nToolType=Mobile\r\n");
    t.root.Write("prog/files/PrinterMap.ini", "[Map]\r\nY57=FromMap57\r\n");
    // Before the tool-state object exists the base rules apply (mode 0).
    EXPECT_EQ(ResolveModelAlias(t.ctx, "Y57", "Default"), "FromMap57");
    // DV79 is a built-in alias, but mode 0 does not ask the aliases, so the caller's default comes
    // back.
    EXPECT_EQ(ResolveModelAlias(t.ctx, "DV79", "Default"), "Default");
}

}  // namespace
