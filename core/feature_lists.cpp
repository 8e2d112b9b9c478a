/*
 * Builds the comma-framed lists that tie models to features, and provides the searches that test a
 * name against them. Group functions supply plain name vectors, which the FeatureModelLists
 * constructor combines, narrows and frames into one text per feature. InitFeatureModelLists copies
 * a fresh set into the context, and InitRfidModelLists then replaces one of those lists, so it has
 * to run second. The searches work on text alone and accept built-in lists and lists read from
 * files alike.
 */
#include "core/feature_lists.h"

#include <algorithm>

#include "core/catalog.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/zorvvar.h"

// Neighbouring names share one comma: {"A", "B"} becomes ",A,B,", in which both ",A," and ",B,"
// can be found. A name that itself holds a comma would act as two names.
FeatureModelList MakeFeatureModelList(const ModelNames& names) {
    FeatureModelList list = ",";
    for (const auto& n : names) list += n + ",";
    return list;
}

// Keeps the order of names and any duplicates that are not removed. A removed name that does not
// occur in names has no effect.
ModelNames WithoutModels(const ModelNames& names, const ModelNames& removed) {
    ModelNames out;
    for (const auto& n : names)
        if (std::find(removed.begin(), removed.end(), n) == removed.end()) out.push_back(n);
    return out;
}

ModelNames JoinModels(const ModelNames& a, const ModelNames& b) {
    ModelNames out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

bool IsModelInList(const std::string& name, const std::string& list) {
    // The commas on both sides stop "K583" from matching inside ",QV-K583,". The first and last
    // names of a list text also need their outer commas, or they are not found.
    return list.find("," + name + ",") != std::string::npos;
}

bool IsInCommaList(const std::string& name, const std::string& list) { return IsModelInList(name, list); }

bool IsModelInTailList(const std::string& name, const std::string& list) {
    // An empty name would find every list that holds a comma: no name is in no list.
    return !name.empty() && list.find(name + ",") != std::string::npos;
}

bool IsCurrentModelIn(const Context& ctx, const std::string& list) {
    return IsModelInList(ctx.CurPrinterModelCopy, list);
}

bool IsFeatureOn(Context& ctx, const std::string& key) {
    std::string list;
    // The pointer is tested first, so the call is skipped when there is no feature object. The
    // list text is local and dropped; callers get just the flag.
    return ctx.ZorvVar && ctx.ZorvVar->IsFeatureSupported(key, list);
}

std::string ReadParameterSet(Context& ctx, const std::string& key) {
    return ReadIniString(ctx, ctx.PrinterTypeIniFile, "ParameterSet", key);
}

// The constant PrtName_QV_R589 is not part of this group, only the variant id is. Lists that need
// both add the former themselves.
ModelNames K715FamilyNames() {
    return {PrtName_QV_K715S, PrtName_Guid_QV_R589, "G5PLUS",    "QV-K715E",  "QV-K715ES",
            "ZOKI7",          "ZOKI",               "HXB-27M",   "QV-K759E",  "QV-K741E",
            "QV-K715U",       "QV-K861U",           "Y6",        "UX-X47-L6", "QV-K715E-F6"};
}

ModelNames R846ProFamilyNames() { return {PrtName_QV_R846PRO, "QV-R5 PRO", "QUORB", "uKJAR R5Pro", "ZW8 PRO"}; }

// A name added here reaches each list built from k583 in the constructor, but not k583SecondBoard
// or WifiKeyModels, which spell out their names.
ModelNames K583FamilyNames() { return {PrtName_QV_K583, "K583", "ZOKT62", "U79"}; }

ModelNames JX651GroupNames() { return {PrtName_JX651, "JX547", "JX528", "X6", "KR637", "WZ5", "WZ5L"}; }

FeatureModelLists::FeatureModelLists() {
    const ModelNames k715 = K715FamilyNames();
    const ModelNames r846pro = R846ProFamilyNames();
    const ModelNames k583 = K583FamilyNames();
    const ModelNames jx651 = JX651GroupNames();
    auto L = [](const ModelNames& names) { return MakeFeatureModelList(names); };
    // Joins the bare names first and frames them once. Gluing framed texts together would give
    // ",A,,B,", where an empty name passes the framed test. Names that occur in several parts are
    // kept twice, which does not change a search result.
    auto J = [](std::initializer_list<ModelNames> parts) {
        ModelNames all;
        for (const auto& p : parts) all = JoinModels(all, p);
        return MakeFeatureModelList(all);
    };
    // A single comma is too short to contain ",name,", so the framed test fails for every name,
    // even the empty one.
    const FeatureModelList none = ",";
    const FeatureModelList r671 = L({PrtName_QV_R671});
    const FeatureModelList r589 = L({PrtName_QV_R589});
    const FeatureModelList k715q = L({PrtName_QV_K715Q});
    const FeatureModelList k583List = L(k583);
    const FeatureModelList r846proList = L(r846pro);
    const FeatureModelList k583AndR671 = J({k583, {PrtName_QV_R671}});
    // Holds the second machine code id in place of the plain "K583" of the k583 group, so the two
    // lists are not interchangeable.
    const FeatureModelList k583SecondBoard =
        L({PrtName_QV_K583_MachineCode2_Guid, PrtName_QV_K583, "ZOKT62", "U79"});

    // read by the main window
    RfidModels = none;
    LabelAutoLearnModels = L({PrtName_QV_R671, PrtName_QV_R589});
    PrintTextHiddenModels = r589;
    RfidAdvancedModels = r671;
    K715SKeyParaModels = L(k715);
    K715SKeyParaNoticeModels = J({k715, {PrtName_QV_K715Q, PrtName_QV_R589}});
    ConfigPageByConnectionModels = k583AndR671;
    ConfigPageActionModels = J({r846pro, {"QV-K715ES"}});
    MachineCodeVariantModels = k583List;
    GateStopOnFailModels = k583List;
    GateRefreshModels = k583List;

    // read by other core modules
    ApAuthTwoRowModels = r671;
    DensityTenStepModels = r671;
    // PrtName_QV_R671 is in this list and in DensityTenStepModels, so code that tests both can get
    // two hits for one model.
    DensityPlusOneModels = k583AndR671;
    PairingCaptionSwapModels = k583List;
    CodePageRowsAModels = L({PrtName_QV_K715Q, PrtName_QV_R589, "QV-K715U", "QV-K861U", "Y6"});
    CodePageRowsBModels = k583List;
    // "QV-K715U", "QV-K861U" and "Y6" stay in this list and are also in CodePageRowsAModels. For
    // these three, the order in which a caller tests the lists matters.
    CodePageRowsCModels = L(WithoutModels(k715, {PrtName_Guid_QV_R589}));

    const ModelNames flag1 = {PrtName_GN827, PrtName_ZB673,  PrtName_JW_Y85,    PrtName_W4,        PrtName_BF57,
                              PrtName_WJ86BT, PrtName_W4BT,  PrtName_Y85BT,     "Y27BT",           "Z8",
                              "GN895BT",      "MQ-QX583D",   "Y27",             PrtName_Wostra_W4, PrtName_WJ86,
                              PrtName_MQ_RV583D, PrtName_MQ_RV583X};
    // Derived from flag1 by removal, so a model added to flag1 enters the lists for flags 1, 2, 5
    // and 6 together. The lists for flags 3, 4 and 7 are written by hand and need their own entry.
    const ModelNames flag5 = WithoutModels(flag1, {PrtName_MQ_RV583D, PrtName_MQ_RV583X});
    FtnAFlag1Models = L(flag1);
    FtnAFlag2Models = L(flag1);
    FtnAFlag3Models = L({PrtName_Wostra_W4});
    FtnAFlag4Models = L({PrtName_ZB673, PrtName_BF57});
    FtnAFlag5Models = L(flag5);
    FtnAFlag6Models = L(WithoutModels(flag5, {PrtName_Wostra_W4}));
    FtnAFlag7Models = L({PrtName_Wostra_W4});

    // Each name in the UsbMatch lists below is also in this list. They are written out separately,
    // so a model added below needs an entry here too if that is to hold.
    UsbIdentifyModels = L({PrtName_uKJAR_3, PrtName_Y85,       PrtName_W4,        PrtName_BF57,  PrtName_Wostra_W4,
                           PrtName_W4BT,    PrtName_Y85BT,     "Y27BT",           "Z8",          "GN895BT",
                           "MQ-QX583D",     "Y27",             PrtName_JW_Y85,    PrtName_JW_Y85BT, PrtName_GN827,
                           PrtName_WJ86,    PrtName_WJ86BT,    PrtName_MQ_RV583D, PrtName_MQ_RV583X, "ZA-190",
                           "DV76",          "GWK52",           "DV76W",           "GN872W",      "GN872"});
    const FeatureModelList y85Family = L({PrtName_Y85, "ZA-190", "DV76", "GWK52", "DV76W", "GN872W", "GN872"});
    UsbMatchAModels = L({PrtName_uKJAR_3});
    UsbMatchBModels = L({PrtName_uKJAR_3});
    UsbMatchCModels = y85Family;
    UsbMatchDModels = y85Family;
    UsbMatchEModels = L({PrtName_W4});
    UsbMatchFModels = L({PrtName_W4});
    UsbMatchW4Models = L({PrtName_W4});

    // capability lists
    const FeatureModelList rfidFamilies = J({k715, r846pro, k583, {PrtName_QV_R671, PrtName_QV_K715Q, PrtName_QV_R589}});
    // Each assignment copies the text, so changing one of these three lists later leaves the other
    // two alone.
    CapRfidFactoryOnlyModels = rfidFamilies;
    CapRfidExtraModels = rfidFamilies;
    RfidModelSelBModels = rfidFamilies;
    CapWifiListCModels = none;
    CapWifiListDModels = k583List;
    CapWifiListEModels = J({r846pro, k583});
    // A subset of RfidModelSelBModels: of the r846pro group only "ZW8 PRO" is in both, while
    // "QUORB", for example, is in the B list alone.
    RfidModelSelAModels = J({k583, {PrtName_QV_R671, "ZW8 PRO"}});
    StaSsid26Models = r846proList;
    ApSsid26Models = r846proList;
    WifiResetByDoModels = r846proList;
    ProtocolTypeFixedRowsModels = r846proList;
    PrintTextCmd1Models = r846proList;
    ApPwdMin8Models = k583AndR671;
    StaPwdMin8Models = k583AndR671;
    PrintTextIntSettingModels = k583AndR671;
    ParaFormVariantModels = L({PrtName_ND_KT631});
    // PrintTextCmd1Models, PrintTextCmd2Models and PrintTextCmd3Models split this set into
    // r846pro, k583 and PrtName_QV_R671. A family added here is in none of the three until it is
    // added there as well.
    const FeatureModelList printTextFamilies = J({r846pro, k583, {PrtName_QV_R671}});
    PrintTextModeSelModels = printTextFamilies;
    PrintTextListHitModels = printTextFamilies;
    PrintTextAllowedModels = printTextFamilies;
    PrintTextCmd2Models = k583List;
    PrintTextCmd3Models = r671;
    ParaPaperTypeSelModels = L({PrtName_QV_K715, PrtName_QV_R846, "QV-L9"});
    ParamValueMode1Models = k715q;
    Cap0103160002Models = k583SecondBoard;
    Cap0142020002Models = J({k583,
                             {PrtName_Y57BT, "Q68BT",     "Quvex37", "Q68",      "F695",     "GF86W",  PrtName_Y85BT,
                              "Y27BT",       "Z8",        "GN895BT", "MQ-QX583D", "Y27",     "Y6BT",   "GN764E",
                              "Q49E",        "DV58",      "eZK7468", "DV58BT",   "Q92BT",    "ZA-Q825", "ZA-Q825E",
                              "ZA-Q867",     "Q49X"}});
    // Names three members of the k583 group one by one and leaves out "K583", so that name fails
    // the framed test here. Using the whole group would let it in.
    WifiKeyModels = J({jx651, r846pro, {PrtName_QV_K583, "U79", "ZOKT62", PrtName_QV_R671, PrtName_QV_G784}});

    // read by the tool windows
    DlfFontClickModels = L({PrtName_QV_R846PRO});
    DlfTestTextModels = L({PrtName_QV_R846PRO});
    WifiKeyLimitsModels = r671;
    Wifi2BoardModelsA = k583SecondBoard;
    Wifi2BoardModelsB = k583SecondBoard;
    WifiShowStaPwdModels = r671;
    WifiShowApPwdModels = r671;
    WifiAddrPlainModels = J({jx651, {PrtName_QV_R671}});
    WifiAddrPlainModels2 = J({jx651, {PrtName_QV_R671}});
    WifiSwapModeModels = r671;
    AdvWifiFwModels = r671;
    AdvMileageOtaModels = r671;
    // Takes three names out of the 15 in k715 and adds three others. The R589 variant id goes out
    // while PrtName_QV_R589 comes in, so the two ids get different answers.
    AdvHeadLengthModels =
        J({WithoutModels(k715, {PrtName_QV_K715S, PrtName_Guid_QV_R589, "QV-K715E-F6"}),
           {PrtName_QV_R671, PrtName_QV_K715Q, PrtName_QV_R589}});
    RfidTagOnlyModels = r671;
    RfidTagPrintModels = none;
    RfidCpclHeaderModels = r671;
    RfidCpclPrintModels = r671;
    RfidWriteHexModels = r671;
    RfidVersionModels = r671;
    // The eight lists from here to K715SLocateFeedDotModels hold PrtName_QV_R589 alone; the k715
    // group is not part of them.
    K715SBlockRowModels = r589;
    K715SBlockRowModels2 = r589;
    K715SBlockRowModels3 = r589;
    K715SBlockLabelModels = r589;
    K715SFirstFeedMmModels = r589;
    K715SLocateFeedMmModels = r589;
    K715SFirstFeedDotModels = r589;
    K715SLocateFeedDotModels = r589;
    R846PinSixModels = none;
    R846PinRangeModels = L({PrtName_QV_R5});
    BtShowPwdModels = r671;
    BtBoardModels = none;
    K715QResetAfterWriteModels = k715q;
    K583BoardModels = none;
    PrintTextHeightModels = k583List;
    PrintTextLineBreakModels = k583List;
    PrintTextRowHeightModels = k583List;
}

// The cast limits the assignment to the list part of the context, so its other members keep their
// values. RfidModels goes back to ",", which undoes an earlier InitRfidModelLists.
void InitFeatureModelLists(Context& ctx) { static_cast<FeatureModelLists&>(ctx) = FeatureModelLists(); }

// The second parameter is unnamed and unused, so the tool kind has no influence on the list.
void InitRfidModelLists(Context& ctx, const std::string&) { ctx.RfidModels = MakeFeatureModelList({PrtName_Y57R}); }
