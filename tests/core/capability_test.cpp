/*
 * Checks how a Context gets its model-dependent capability values, which InitModelCapabilities
 * fills from the selected model names and, where one is bound, from a command library. Most tests
 * follow one path: set the three model names with Select, run the initialisation, then compare the
 * fields of the Context. A fake library stands in for the real one and logs each number it is
 * asked, so the order and the absence of queries can be tested as well as the answers. The table
 * of permission numbers and fields is shared by several tests. The last test covers the
 * developer-mode message box instead.
 */
#include "core/capability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "core/catalog.h"
#include "core/context.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

// A command library that answers fixed numbers and records what it was asked.
class FixedCmdsQueries final : public ICmdsDllQueries {
public:
    // The number is logged before the lookup, so asked holds the full call sequence, repeats and
    // unanswered numbers included. A number without an entry in answers gets the fallback, which
    // lets a test tell "asked, no special answer" from "not asked" by choosing an unusual
    // fallback.
    int GetPermissionByNo(const std::string& no) override {
        asked.push_back(no);
        auto it = answers.find(no);
        return it == answers.end() ? fallback : it->second;
    }
    // Hands the name back unchanged, because these tests look only at the permission answers.
    std::string TransformPrtMapModel(const std::string& name) override { return name; }

    std::map<std::string, int> answers;
    int fallback = 0;
    std::vector<std::string> asked;
};

// Sets the three model names together so that a list test sees the same model whichever of them it
// reads. A test that needs them to differ changes one afterwards, as the second-board test does.
void Select(Context& ctx, const std::string& model) {
    ctx.CurPrinterModel = ctx.CurPrinterModelCopy = ctx.CurModelByMachineCode = model;
}

// The permission values, in the order they are asked.
struct PermValue {
    const char* no;
    // A pointer to member, so one loop can read or compare the matching field of whichever Context
    // it has, as in ctx.*p.value.
    int CapabilityValues::*value;
};
// The row order matters: the library test compares it element by element with the numbers asked.
// It is not numeric order, as 0102090001 comes after 0142031006. A new permission needs its row at
// the position where the initialisation asks for it.
const PermValue kPermValues[] = {
    {"0102010001", &CapabilityValues::ModelCap_0102010001}, {"0102020001", &CapabilityValues::ModelCap_0102020001},
    {"0121000002", &CapabilityValues::ModelCap_0121000002}, {"0121000050", &CapabilityValues::ModelCap_0121000050},
    {"0121000052", &CapabilityValues::ModelCap_0121000052}, {"0122000050", &CapabilityValues::ModelCap_0122000050},
    {"0127000051", &CapabilityValues::ModelCap_0127000051}, {"0127000053", &CapabilityValues::ModelCap_0127000053},
    {"0128000050", &CapabilityValues::ModelCap_0128000050}, {"0128000051", &CapabilityValues::ModelCap_0128000051},
    {"0142020002", &CapabilityValues::ModelCap_0142020002}, {"0142031002", &CapabilityValues::ModelCap_0142031002},
    {"0142031006", &CapabilityValues::ModelCap_0142031006}, {"0102090001", &CapabilityValues::ModelCap_0102090001},
    {"0103130002", &CapabilityValues::ModelCap_0103130002}, {"0103160002", &CapabilityValues::ModelCap_0103160002},
    {"0103230002", &CapabilityValues::ModelCap_0103230002}, {"0103250002", &CapabilityValues::ModelCap_0103250002},
    {"0103510001", &CapabilityValues::ModelCap_0103510001}, {"0103510004", &CapabilityValues::ModelCap_0103510004},
};

// A new Context must already hold the defaults without any call. The second half changes three
// fields to values that differ from their defaults, so the reset cannot pass by leaving them
// alone.
TEST(Capabilities, StartValues) {
    Context ctx;
    EXPECT_TRUE(ctx.ParaFormVariantFlag);
    EXPECT_EQ(ctx.PrintTextEncodingSel, 99);
    EXPECT_EQ(ctx.WifiLimit1Value, 31);
    EXPECT_EQ(ctx.WifiLimit2Value, 31);
    EXPECT_FALSE(ctx.CapWifiListD);
    for (const auto& p : kPermValues) EXPECT_EQ(ctx.*p.value, 0) << p.no;
    // InitCapabilityDefaults puts changed values back.
    ctx.ModelCap_0103510004 = 2;
    ctx.PrintTextEncodingSel = 5;
    ctx.ParaFormVariantFlag = false;
    InitCapabilityDefaults(ctx);
    EXPECT_EQ(ctx.ModelCap_0103510004, 0);
    EXPECT_EQ(ctx.PrintTextEncodingSel, 99);
    EXPECT_TRUE(ctx.ParaFormVariantFlag);
}

// One expected row per model. Some columns stand for several fields that must agree: ssid26 is
// compared with StaSsid26, ApSsid26 and ProtocolTypeFixedRows, and pwdMin8 with ApPwdMin8 and
// StaPwdMin8.
struct ListCase {
    const char* model;
    bool wifiD, wifiE, rfidFactory, rfidExtra;
    int selA, selB;
    bool ssid26, pwdMin8, resetByDo, paraVariant;
    int modeSel, cmdSel, listHit;
    bool allowed;
    int intSetting, paperSel, valueMode;
};

TEST(Capabilities, ListBasedValuesByModel) {
    // Near-identical names are listed on purpose, since they get different values: QV-K715S has
    // the RFID flags, QV-K715Q has them and value mode 1 as well, and plain QV-K715 has neither
    // but paper selection 2. The unlisted Y57 and the empty name show what is left when no list
    // matches.
    const ListCase cases[] = {
        // model           wifiD  wifiE  rfidF  rfidX  selA selB ssid26 pwd8   rstDo  paraV  mode cmd hit allow int paper vmode
        {"QV-R846PRO",     true,  true,  true,  true,  0,   2,   true,  false, true,  false, 2,   1,  1,  true,  0,  0,    0},
        {"ZW8 PRO",        true,  true,  true,  true,  2,   2,   true,  false, true,  false, 2,   1,  1,  true,  0,  0,    0},
        {"QV-K583",        true,  true,  true,  true,  2,   2,   false, true,  false, false, 2,   2,  1,  true,  3,  0,    0},
        {"K583",           true,  true,  true,  true,  2,   2,   false, true,  false, false, 2,   2,  1,  true,  3,  0,    0},
        {"QV-R671",        true,  true,  true,  true,  2,   2,   false, true,  false, false, 2,   3,  1,  true,  3,  0,    0},
        {"WZ5",            true,  true,  false, false, 0,   0,   false, false, false, false, 0,   0,  0,  false, 0,  0,    0},
        {"QV-G784",        true,  true,  false, false, 0,   0,   false, false, false, false, 0,   0,  0,  false, 0,  0,    0},
        {"QV-K715S",       false, false, true,  true,  0,   2,   false, false, false, false, 0,   0,  0,  false, 0,  0,    0},
        {"QV-K715Q",       false, false, true,  true,  0,   2,   false, false, false, false, 0,   0,  0,  false, 0,  0,    1},
        {"QV-K715",        false, false, false, false, 0,   0,   false, false, false, false, 0,   0,  0,  false, 0,  2,    0},
        {"QV-L9",          false, false, false, false, 0,   0,   false, false, false, false, 0,   0,  0,  false, 0,  2,    0},
        {"ND-KT631",       false, false, false, false, 0,   0,   false, false, false, true,  0,   0,  0,  false, 0,  0,    0},
        {"Y57",            false, false, false, false, 0,   0,   false, false, false, false, 0,   0,  0,  false, 0,  0,    0},
        {"",               false, false, false, false, 0,   0,   false, false, false, false, 0,   0,  0,  false, 0,  0,    0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("model '") + c.model + "'");
        // A fresh Context for each row keeps values of the previous model from hiding a field that
        // was not written.
        Context ctx;
        Select(ctx, c.model);
        InitModelCapabilities(ctx);
        EXPECT_EQ(ctx.CapWifiListD, c.wifiD);
        EXPECT_EQ(ctx.CapWifiListE, c.wifiE);
        EXPECT_EQ(ctx.CapWifiListD, ctx.CapWifiListE);
        // Expected false for all rows, so it has no column in the table.
        EXPECT_FALSE(ctx.CapWifiListC);
        EXPECT_EQ(ctx.CapRfidFactoryOnly, c.rfidFactory);
        EXPECT_EQ(ctx.CapRfidExtra, c.rfidExtra);
        EXPECT_EQ(ctx.RfidModelSelA, c.selA);
        EXPECT_EQ(ctx.RfidModelSelB, c.selB);
        EXPECT_EQ(ctx.StaSsid26, c.ssid26);
        EXPECT_EQ(ctx.ApSsid26, c.ssid26);
        EXPECT_EQ(ctx.ProtocolTypeFixedRows, c.ssid26);
        EXPECT_EQ(ctx.ApPwdMin8, c.pwdMin8);
        EXPECT_EQ(ctx.StaPwdMin8, c.pwdMin8);
        EXPECT_EQ(ctx.WifiResetByDo, c.resetByDo);
        // The flag starts as true, so a false here shows that the initialisation wrote it. Among
        // these rows only ND-KT631 keeps true.
        EXPECT_EQ(ctx.ParaFormVariantFlag, c.paraVariant);
        EXPECT_EQ(ctx.PrintTextModeSel, c.modeSel);
        EXPECT_EQ(ctx.PrintTextCmdSel, c.cmdSel);
        EXPECT_EQ(ctx.PrintTextListHit, c.listHit);
        EXPECT_EQ(ctx.PrintTextAllowed, c.allowed);
        EXPECT_EQ(ctx.PrintTextIntSetting, c.intSetting);
        EXPECT_EQ(ctx.ParaPaperTypeSel, c.paperSel);
        EXPECT_EQ(ctx.ParamValueMode, c.valueMode);
    }
}

// No library is bound here, so a permission is 1 only if the model is in the list for that number,
// and 0 otherwise. K583 shows that the two lists differ: it gets 1 for 0142020002 but 0 for
// 0103160002.
TEST(Capabilities, WithoutTheLibraryOnlyTheListedPermissionsAreOne) {
    struct Case {
        const char* model;
        int cap0142020002, cap0103160002;
    };
    const Case cases[] = {
        {"QV-K583", 1, 1}, {"ZOKT62", 1, 1}, {"K583", 1, 0}, {"Y57BT", 1, 0}, {"Q49X", 1, 0},
        {"QV-R671", 0, 0}, {"Y57", 0, 0},    {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Context ctx;
        Select(ctx, c.model);
        InitModelCapabilities(ctx);
        for (const auto& p : kPermValues) {
            int expected = 0;
            // Comparing the member pointers picks out the two fields that have a list; the other
            // fields keep the expected 0.
            if (p.value == &CapabilityValues::ModelCap_0142020002) expected = c.cap0142020002;
            if (p.value == &CapabilityValues::ModelCap_0103160002) expected = c.cap0103160002;
            EXPECT_EQ(ctx.*p.value, expected) << p.no;
        }
        // The direct query follows the same rule: without a library, a number that has no list
        // gives 0.
        EXPECT_EQ(GetFunctionPermission(ctx, "0103510004"), 0);
    }
}

TEST(Capabilities, LibraryAnswersAreStoredInOrderAndListedOnesAreNotAsked) {
    Context ctx;
    // The test keeps its own shared pointer, so it can read the log and change the answers while
    // the Context uses the same object.
    auto lib = std::make_shared<FixedCmdsQueries>();
    // 7 differs from both the start value 0 and the 1 of a listed model, so a 7 in a field can
    // only have come from the library.
    lib->fallback = 7;
    lib->answers["0103510004"] = 2;
    lib->answers["0121000050"] = 1;
    ctx.CmdsQueries = lib;

    Select(ctx, "Y57");
    InitModelCapabilities(ctx);
    std::vector<std::string> all;
    for (const auto& p : kPermValues) all.push_back(p.no);
    // Comparing whole vectors checks the order and also that no number is asked twice or left out.
    EXPECT_EQ(lib->asked, all);
    EXPECT_EQ(ctx.ModelCap_0103510004, 2);
    EXPECT_EQ(ctx.ModelCap_0121000050, 1);
    EXPECT_EQ(ctx.ModelCap_0142020002, 7);
    EXPECT_EQ(ctx.ModelCap_0102010001, 7);

    // For QV-K583 both listed numbers are 1 and neither is asked; no answer is cached.
    lib->asked.clear();
    // The fallback changes from 7 to 4 so that an answer kept from the first run would show:
    // 0102010001 must now read 4.
    lib->fallback = 4;
    Select(ctx, "QV-K583");
    InitModelCapabilities(ctx);
    // Both numbers must be in the table: if find returned end, erasing there would be undefined
    // behaviour.
    all.erase(std::find(all.begin(), all.end(), "0142020002"));
    all.erase(std::find(all.begin(), all.end(), "0103160002"));
    EXPECT_EQ(lib->asked, all);
    EXPECT_EQ(ctx.ModelCap_0142020002, 1);
    EXPECT_EQ(ctx.ModelCap_0103160002, 1);
    EXPECT_EQ(ctx.ModelCap_0102010001, 4);
}

TEST(Capabilities, SecondBoardFromTheGateCountsForStationAuthentication) {
    Context ctx;
    Select(ctx, "K583");  // outside the list itself
    InitModelCapabilities(ctx);
    EXPECT_EQ(ctx.ModelCap_0103160002, 0);
    // Only the name derived from the machine code changes while the other two stay K583, so the
    // step from 0 to 1 shows that this permission's list is checked against CurModelByMachineCode.
    ctx.CurModelByMachineCode = PrtName_QV_K583_MachineCode2_Guid;
    InitModelCapabilities(ctx);
    EXPECT_EQ(ctx.ModelCap_0103160002, 1);
}

TEST(Capabilities, RefreshRewritesEveryListValue) {
    Context ctx;
    Select(ctx, "QV-R846PRO");
    InitModelCapabilities(ctx);
    // This must be true first, or the false expected after the switch to Y57 would prove nothing.
    ASSERT_TRUE(ctx.StaSsid26);
    // Windows change what they own in between; the next refresh puts the overrides back to 0 and
    // the print-text window's choice is replaced, while its own state stays.
    ctx.WifiLimit1Override = 1;
    ctx.WifiLimit2Override = 1;
    ctx.PrintTextIntSetting = 9;
    ctx.PrintTextEncodingSel = 3;
    ctx.WifiLimit1Value = 20;
    Select(ctx, "Y57");
    InitModelCapabilities(ctx);
    EXPECT_FALSE(ctx.StaSsid26);
    EXPECT_EQ(ctx.PrintTextCmdSel, 0);
    EXPECT_EQ(ctx.WifiLimit1Override, 0);
    EXPECT_EQ(ctx.WifiLimit2Override, 0);
    EXPECT_EQ(ctx.PrintTextIntSetting, 0);
    EXPECT_EQ(ctx.PrintTextEncodingSel, 3);
    EXPECT_EQ(ctx.WifiLimit1Value, 20);
}

// Both calls use the same Context and the same box log, so a count of one after the second call
// also confirms that the first added nothing.
TEST(Capabilities, DebugNoteOnlyInDeveloperMode) {
    TestContext t;
    t.ctx.Lang_MSG_Title_Message = "Message";
    ShowDebugNote(t.ctx);
    EXPECT_TRUE(t.boxes->boxes.empty());
    t.ctx.DeveloperMode = true;
    ShowDebugNote(t.ctx);
    // Stops the test here if the count is wrong, because the next lines index the first box.
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(t.boxes->boxes[0].title, "Message");
    EXPECT_EQ(t.boxes->boxes[0].text, "Test:\r\nIntKey:QV-R846PRO\r\nQV-R846PRO支持两种指令集:ZPL 和 CPCL.");
}

}  // namespace
