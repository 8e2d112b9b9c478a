/*
 * Checks how model names are looked up in comma-separated list texts, and what the built-in lists
 * made of such texts contain. The first tests give hand-written texts to the lookup functions and
 * to the helpers that build and combine lists. The later ones create a FeatureModelLists and reach
 * its lists through pointers to members, so one loop can apply a rule to each entry of a table.
 * The RFID list is tested through a Context, because its names arrive by a separate call after the
 * lists are built.
 */
#include "core/feature_lists.h"

#include <gtest/gtest.h>

#include "core/catalog.h"
#include "core/context.h"

namespace ZORV_UNITY_ID {

// One name looked up in one list text. The framed answer is expected from both IsModelInList and
// IsInCommaList, the tail answer from IsModelInTailList alone.
struct ListCase {
    const char* name;
    const char* list;
    bool framed;
    bool tail;
};

// The two tests side by side: the framed test needs a comma on both sides, the tail test only after.
TEST(FeatureModelList, FramedAndTailTests) {
    // With "K715" in ",QV-K715," the tail test finds "K715," at the end of the longer name, while
    // the framed test needs ",K715," and fails. With "B" in "A,B" no comma follows the name, so
    // both fail; "A" in the same text has a comma after it but none before, so only the tail test
    // succeeds.
    const ListCase cases[] = {
        {"QV-R5", ",QV-R5 PRO,QUORB,", false, false},
        {"QV-R5 PRO", ",QV-R5,", false, false},
        {"QV-R5", ",QV-R5,", true, true},
        {"K715", ",QV-K715,", false, true},     // the tail test finds a name's end
        {"qv-r671", ",QV-R671,", false, false},  // case matters
        {"QV-R671", ",qv-r671,", false, false},
        {"uKJAR R5Pro", ",QV-R846PRO,uKJAR R5Pro,", true, true},
        {"uKJAR", ",QV-R846PRO,uKJAR R5Pro,", false, false},
        {"R5Pro", ",uKJAR R5Pro,", false, true},
        {"A", "A,B", false, true},  // two names joined by one comma, no framing
        {"B", "A,B", false, false},
        {"A", ",A,B,", true, true},
        {"B", ",A,B,", true, true},
        {"A", ",A,,A,", true, true},  // doubled names and empty items change nothing
        {"", ",A,B,", false, false},  // the empty name
        {"", ",A,,B,", true, false},  // ... framed: found only where an empty item stands
        {"", ",", false, false},      // ... tail: never (it would match every comma)
        {"A", ",", false, false},
        {"A", "", false, false},
        {" A", ", A,", true, true},  // no trimming
        {"A", ", A,", false, true},
    };
    for (const auto& c : cases) {
        // The checks below are shared by all rows, so the trace is what tells a failing row from
        // the others.
        SCOPED_TRACE(std::string("name '") + c.name + "' list '" + c.list + "'");
        EXPECT_EQ(IsModelInList(c.name, c.list), c.framed);
        // Both framed functions are held to the same column, so a change that makes them differ on
        // one of these rows fails here.
        EXPECT_EQ(IsInCommaList(c.name, c.list), c.framed);
        EXPECT_EQ(IsModelInTailList(c.name, c.list), c.tail);
    }
}

// The two model fields get different names, and each list holds just one of them. Reading
// CurPrinterModel instead of the copy would turn both answers round.
TEST(FeatureModelList, CurrentModelTestUsesTheCopy) {
    Context ctx;
    ctx.CurPrinterModel = "QV-R671";
    ctx.CurPrinterModelCopy = "QV-R589";
    EXPECT_TRUE(IsCurrentModelIn(ctx, ",QV-R589,"));
    EXPECT_FALSE(IsCurrentModelIn(ctx, ",QV-R671,"));
}

// No names still give a single comma, so even an empty list begins and ends with one.
// WithoutModels removes both "A" entries and keeps the order of the rest, while JoinModels appends
// the second group as it is, so "A" stands twice in its result.
TEST(FeatureModelList, MakeWithoutAndJoin) {
    EXPECT_EQ(MakeFeatureModelList({}), ",");
    EXPECT_EQ(MakeFeatureModelList({"A", "B C"}), ",A,B C,");
    EXPECT_EQ(WithoutModels({"A", "B", "A", "C"}, {"A"}), (ModelNames{"B", "C"}));
    EXPECT_EQ(JoinModels({"A"}, {"B", "A"}), (ModelNames{"A", "B", "A"}));
}

// Every built-in list, for the checks that hold for all of them.
struct NamedList {
    const char* name;
    // A pointer to member names a field without an object. Each test applies it to its own
    // FeatureModelLists with the .* operator.
    FeatureModelList FeatureModelLists::*list;
};
// Text and pointer come from the same token, so they cannot disagree. PrefixNamesStayApart
// compares that text, so renaming R846PinRangeModels means changing the string there too. The
// table is written by hand: a new list is checked by the loops only once it is added here.
#define L(x) {#x, &FeatureModelLists::x}
const NamedList kAllLists[] = {
    L(RfidModels), L(LabelAutoLearnModels), L(PrintTextHiddenModels), L(RfidAdvancedModels),
    L(K715SKeyParaModels), L(K715SKeyParaNoticeModels), L(ConfigPageByConnectionModels),
    L(ConfigPageActionModels), L(MachineCodeVariantModels), L(GateStopOnFailModels), L(GateRefreshModels),
    L(ApAuthTwoRowModels), L(DensityTenStepModels), L(DensityPlusOneModels), L(PairingCaptionSwapModels),
    L(CodePageRowsAModels), L(CodePageRowsBModels), L(CodePageRowsCModels), L(FtnAFlag1Models),
    L(FtnAFlag2Models), L(FtnAFlag3Models), L(FtnAFlag4Models), L(FtnAFlag5Models), L(FtnAFlag6Models),
    L(FtnAFlag7Models), L(UsbIdentifyModels), L(UsbMatchAModels), L(UsbMatchBModels), L(UsbMatchCModels),
    L(UsbMatchDModels), L(UsbMatchEModels), L(UsbMatchFModels), L(UsbMatchW4Models),
    L(CapRfidFactoryOnlyModels), L(CapRfidExtraModels), L(RfidModelSelBModels), L(CapWifiListCModels),
    L(CapWifiListDModels), L(CapWifiListEModels), L(RfidModelSelAModels), L(StaSsid26Models),
    L(ApSsid26Models), L(WifiResetByDoModels), L(ProtocolTypeFixedRowsModels), L(PrintTextCmd1Models),
    L(ApPwdMin8Models), L(StaPwdMin8Models), L(PrintTextIntSettingModels), L(ParaFormVariantModels),
    L(PrintTextModeSelModels), L(PrintTextListHitModels), L(PrintTextAllowedModels), L(PrintTextCmd2Models),
    L(PrintTextCmd3Models), L(ParaPaperTypeSelModels), L(ParamValueMode1Models), L(Cap0103160002Models),
    L(Cap0142020002Models), L(WifiKeyModels), L(DlfFontClickModels), L(DlfTestTextModels),
    L(WifiKeyLimitsModels), L(Wifi2BoardModelsA), L(Wifi2BoardModelsB), L(WifiShowStaPwdModels),
    L(WifiShowApPwdModels), L(WifiAddrPlainModels), L(WifiAddrPlainModels2), L(WifiSwapModeModels), L(AdvWifiFwModels),
    L(AdvMileageOtaModels), L(AdvHeadLengthModels), L(RfidTagOnlyModels), L(RfidTagPrintModels),
    L(RfidCpclHeaderModels), L(RfidCpclPrintModels), L(RfidWriteHexModels), L(RfidVersionModels),
    L(K715SBlockRowModels), L(K715SBlockRowModels2), L(K715SBlockRowModels3), L(K715SBlockLabelModels),
    L(K715SFirstFeedMmModels), L(K715SLocateFeedMmModels), L(K715SFirstFeedDotModels),
    L(K715SLocateFeedDotModels), L(R846PinSixModels), L(R846PinRangeModels), L(BtShowPwdModels),
    L(BtBoardModels), L(K715QResetAfterWriteModels), L(K583BoardModels), L(PrintTextHeightModels),
    L(PrintTextLineBreakModels), L(PrintTextRowHeightModels),
};
#undef L

TEST(BuiltInLists, EveryListIsFramedAndHoldsNoEmptyName) {
    FeatureModelLists lists;
    for (const auto& l : kAllLists) {
        SCOPED_TRACE(l.name);
        const FeatureModelList& text = lists.*l.list;
        // Calling front or back on an empty string is undefined, so this has to be an ASSERT,
        // which leaves the test at once. The lists after the failing one are then not checked.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.front(), ',');
        EXPECT_EQ(text.back(), ',');
        // The empty name is found only between two adjoining commas, so a false answer shows that
        // no empty item stands in the list. A list of no names, the single comma, passes all four
        // checks.
        EXPECT_FALSE(IsModelInList("", text));
    }
}

// Names that begin like a listed name are found only in their own lists.
TEST(BuiltInLists, PrefixNamesStayApart) {
    FeatureModelLists lists;
    for (const auto& l : kAllLists) {
        SCOPED_TRACE(l.name);
        const FeatureModelList& text = lists.*l.list;
        const bool isR846PinRange = std::string(l.name) == "R846PinRangeModels";
        // One comparison covers both directions: the short name must be in R846PinRangeModels and
        // must be absent from the other lists in the table.
        EXPECT_EQ(IsModelInList("QV-R5", text), isR846PinRange);
        if (IsModelInList("QV-R5 PRO", text)) {
            EXPECT_TRUE(IsModelInList("QV-R846PRO", text));  // the whole family
        }
        // Built-in lists do hold "uKJAR 3" and "uKJAR R5Pro", as well as "QV-R671" in capitals.
        // These two checks would fail if the lookup accepted the start of a name or ignored case.
        EXPECT_FALSE(IsModelInList("uKJAR", text));
        EXPECT_FALSE(IsModelInList("qv-r671", text));
    }
}

// The list name is typed by hand and only labels a failure; the pointer beside it decides which
// list is searched. Change both together.
struct MemberCase {
    const char* list;
    FeatureModelList FeatureModelLists::*member;
    const char* model;
    bool in;
};

TEST(BuiltInLists, GroupsAndSelectedMembers) {
    FeatureModelLists lists;
    // The false rows matter as much as the true ones, since they catch a name added to the wrong
    // list. For example, "K583" belongs to Cap0142020002Models but not to Cap0103160002Models,
    // which holds the machine-code variant id instead.
    const MemberCase cases[] = {
        // the K715 family holds the R589 variant id; the code-page rows C list leaves it out
        {"K715SKeyParaModels", &FeatureModelLists::K715SKeyParaModels, PrtName_Guid_QV_R589, true},
        {"K715SKeyParaModels", &FeatureModelLists::K715SKeyParaModels, "QV-K715E-F6", true},
        {"K715SKeyParaModels", &FeatureModelLists::K715SKeyParaModels, "QV-K715Q", false},
        {"K715SKeyParaNoticeModels", &FeatureModelLists::K715SKeyParaNoticeModels, "QV-K715Q", true},
        {"CodePageRowsCModels", &FeatureModelLists::CodePageRowsCModels, PrtName_Guid_QV_R589, false},
        {"CodePageRowsCModels", &FeatureModelLists::CodePageRowsCModels, "QV-K715S", true},
        {"AdvHeadLengthModels", &FeatureModelLists::AdvHeadLengthModels, "QV-K715S", false},
        {"AdvHeadLengthModels", &FeatureModelLists::AdvHeadLengthModels, "QV-K715E-F6", false},
        {"AdvHeadLengthModels", &FeatureModelLists::AdvHeadLengthModels, "QV-K715U", true},
        {"AdvHeadLengthModels", &FeatureModelLists::AdvHeadLengthModels, "QV-R589", true},
        {"ConfigPageActionModels", &FeatureModelLists::ConfigPageActionModels, "uKJAR R5Pro", true},
        {"ConfigPageActionModels", &FeatureModelLists::ConfigPageActionModels, "QV-K715ES", true},
        {"ConfigPageByConnectionModels", &FeatureModelLists::ConfigPageByConnectionModels, "K583", true},
        {"ConfigPageByConnectionModels", &FeatureModelLists::ConfigPageByConnectionModels, "QV-R671", true},
        {"Cap0103160002Models", &FeatureModelLists::Cap0103160002Models, PrtName_QV_K583_MachineCode2_Guid, true},
        {"Cap0103160002Models", &FeatureModelLists::Cap0103160002Models, "K583", false},
        {"Cap0142020002Models", &FeatureModelLists::Cap0142020002Models, "K583", true},
        {"Cap0142020002Models", &FeatureModelLists::Cap0142020002Models, "Q49X", true},
        {"WifiKeyModels", &FeatureModelLists::WifiKeyModels, "WZ5L", true},
        {"WifiKeyModels", &FeatureModelLists::WifiKeyModels, "K583", false},
        {"WifiAddrPlainModels", &FeatureModelLists::WifiAddrPlainModels, "JX528", true},
        {"WifiSwapModeModels", &FeatureModelLists::WifiSwapModeModels, "QV-R671", true},
        {"WifiSwapModeModels", &FeatureModelLists::WifiSwapModeModels, "JX651", false},
        {"RfidModelSelAModels", &FeatureModelLists::RfidModelSelAModels, "ZW8 PRO", true},
        {"RfidModelSelAModels", &FeatureModelLists::RfidModelSelAModels, "QUORB", false},
        {"FtnAFlag5Models", &FeatureModelLists::FtnAFlag5Models, "MQ-RV583D", false},
        {"FtnAFlag5Models", &FeatureModelLists::FtnAFlag5Models, "Wostra W4", true},
        {"FtnAFlag6Models", &FeatureModelLists::FtnAFlag6Models, "Wostra W4", false},
        {"FtnAFlag6Models", &FeatureModelLists::FtnAFlag6Models, "GN827", true},
        {"UsbIdentifyModels", &FeatureModelLists::UsbIdentifyModels, "GN872W", true},
        {"UsbIdentifyModels", &FeatureModelLists::UsbIdentifyModels, "ZB673", false},
        {"UsbMatchCModels", &FeatureModelLists::UsbMatchCModels, "Y85", true},
        {"UsbMatchCModels", &FeatureModelLists::UsbMatchCModels, "JW-Y85", false},
        {"CapWifiListCModels", &FeatureModelLists::CapWifiListCModels, "QV-R671", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.model);
        EXPECT_EQ(IsModelInList(c.model, lists.*c.member), c.in);
    }
}

TEST(BuiltInLists, RfidListIsEmptyUntilTheLanguageIsApplied) {
    Context ctx;
    EXPECT_FALSE(IsModelInList("Y57R", ctx.RfidModels));
    InitRfidModelLists(ctx, "Mobile");
    // The repeated call is deliberate. The exact comparison after it shows that the name is not
    // added a second time.
    InitRfidModelLists(ctx, "Mobile");
    EXPECT_EQ(ctx.RfidModels, ",Y57R,");
    // A fresh build of the lists starts over.
    InitFeatureModelLists(ctx);
    // Building the lists again drops the RFID names, so InitRfidModelLists has to run after
    // InitFeatureModelLists, not before it.
    EXPECT_EQ(ctx.RfidModels, ",");
}

}  // namespace

namespace ZORV_UNITY_ID {

// Two built-in lists whole, written out name by name: the USB identification runs for exactly
// these models, and these models may set the code page.
TEST(BuiltInLists, UsbIdentifyAndCodePagePermissionListsWhole) {
    // Whole texts are compared, so a changed order or a doubled name fails here too, which the
    // membership rows above would not notice. Adding a model to either list means editing the
    // expected text at the same position.
    FeatureModelLists lists;
    EXPECT_EQ(lists.UsbIdentifyModels,
              ",uKJAR 3,Y85,W4,BF57,Wostra W4,W4BT,Y85BT,Y27BT,Z8,GN895BT,MQ-QX583D,Y27,JW-Y85,JW-Y85BT,GN827,WJ86,"
              "WJ86BT,MQ-RV583D,MQ-RV583X,ZA-190,DV76,GWK52,DV76W,GN872W,GN872,");
    EXPECT_EQ(lists.Cap0142020002Models,
              ",QV-K583,K583,ZOKT62,U79,Y57BT,Q68BT,Quvex37,Q68,F695,GF86W,Y85BT,Y27BT,Z8,GN895BT,MQ-QX583D,Y27,Y6BT,"
              "GN764E,Q49E,DV58,eZK7468,DV58BT,Q92BT,ZA-Q825,ZA-Q825E,ZA-Q867,Q49X,");
}

}  // namespace
