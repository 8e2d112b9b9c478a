#pragma once
// Feature model lists: which model has which feature is decided by testing a model name against
// comma-framed lists of model names. A FeatureModelList is a text that starts with a comma and has
// a comma after each name (",A,B,"); the list without models is ",". Names are compared
// case-sensitively and whole.
//
// Two tests exist and each caller uses the one its feature asks for:
//  - the framed test: "," + name + "," occurs in the list (IsModelInList, IsInCommaList,
//    IsCurrentModelIn);
//  - the tail test: name + "," occurs in the list (IsModelInTailList); used for the command
//    families, the block length and the printer-type file's ParameterSet lists. The empty name
//    is in no list here (it would otherwise match every comma).
// Both are plain substring searches over the list text, so they answer the same for list texts
// read from files (extra commas, names given twice) as for the built-in lists.
#include <string>
#include <vector>

struct Context;

using FeatureModelList = std::string;
using ModelNames = std::vector<std::string>;

// "," + each name + ","; "," for no name.
FeatureModelList MakeFeatureModelList(const ModelNames& names);
// names without the ones in removed (whole, case-sensitive).
ModelNames WithoutModels(const ModelNames& names, const ModelNames& removed);
// a followed by b.
ModelNames JoinModels(const ModelNames& a, const ModelNames& b);

bool IsModelInList(const std::string& name, const std::string& list);
bool IsInCommaList(const std::string& name, const std::string& list);
bool IsModelInTailList(const std::string& name, const std::string& list);
// The framed test with CurPrinterModelCopy.
bool IsCurrentModelIn(const Context& ctx, const std::string& list);
// Whether the feature object says the feature key is on (false without the feature object).
bool IsFeatureOn(Context& ctx, const std::string& key);
// A key of section "ParameterSet" of the model list file (PrinterTypeIniFile).
std::string ReadParameterSet(Context& ctx, const std::string& key);

// ---- model groups (a list that names a group holds every member) ----
ModelNames K715FamilyNames();     // QV-K715S, the R589 variant id, G5PLUS, QV-K715E, ...
ModelNames R846ProFamilyNames();  // QV-R846PRO, QV-R5 PRO, QUORB, uKJAR R5Pro, ZW8 PRO
ModelNames K583FamilyNames();     // QV-K583, K583, ZOKT62, U79
ModelNames JX651GroupNames();     // JX651, JX547, JX528, X6, KR637, WZ5, WZ5L

// The built-in lists. A default-built object holds every list as start-up builds it; only
// RfidModels changes afterwards (InitRfidModelLists). The Context carries one.
struct FeatureModelLists {
    FeatureModelLists();

    // read by the main window
    FeatureModelList RfidModels;  // no model until the main window applies its language
    FeatureModelList LabelAutoLearnModels;
    FeatureModelList PrintTextHiddenModels;
    FeatureModelList RfidAdvancedModels;
    FeatureModelList K715SKeyParaModels;
    FeatureModelList K715SKeyParaNoticeModels;
    FeatureModelList ConfigPageByConnectionModels;
    FeatureModelList ConfigPageActionModels;
    FeatureModelList MachineCodeVariantModels;
    FeatureModelList GateStopOnFailModels;
    FeatureModelList GateRefreshModels;

    // read by other core modules
    FeatureModelList ApAuthTwoRowModels;
    FeatureModelList DensityTenStepModels;
    FeatureModelList DensityPlusOneModels;
    FeatureModelList PairingCaptionSwapModels;
    FeatureModelList CodePageRowsAModels;
    FeatureModelList CodePageRowsBModels;
    FeatureModelList CodePageRowsCModels;
    FeatureModelList FtnAFlag1Models;
    FeatureModelList FtnAFlag2Models;
    FeatureModelList FtnAFlag3Models;
    FeatureModelList FtnAFlag4Models;
    FeatureModelList FtnAFlag5Models;
    FeatureModelList FtnAFlag6Models;
    FeatureModelList FtnAFlag7Models;
    FeatureModelList UsbIdentifyModels;
    FeatureModelList UsbMatchAModels;
    FeatureModelList UsbMatchBModels;
    FeatureModelList UsbMatchCModels;
    FeatureModelList UsbMatchDModels;
    FeatureModelList UsbMatchEModels;
    FeatureModelList UsbMatchFModels;
    FeatureModelList UsbMatchW4Models;

    // capability lists (core/capability.h)
    FeatureModelList CapRfidFactoryOnlyModels;
    FeatureModelList CapRfidExtraModels;
    FeatureModelList RfidModelSelBModels;
    FeatureModelList CapWifiListCModels;
    FeatureModelList CapWifiListDModels;
    FeatureModelList CapWifiListEModels;
    FeatureModelList RfidModelSelAModels;
    FeatureModelList StaSsid26Models;
    FeatureModelList ApSsid26Models;
    FeatureModelList WifiResetByDoModels;
    FeatureModelList ProtocolTypeFixedRowsModels;
    FeatureModelList PrintTextCmd1Models;
    FeatureModelList ApPwdMin8Models;
    FeatureModelList StaPwdMin8Models;
    FeatureModelList PrintTextIntSettingModels;
    FeatureModelList ParaFormVariantModels;
    FeatureModelList PrintTextModeSelModels;
    FeatureModelList PrintTextListHitModels;
    FeatureModelList PrintTextAllowedModels;
    FeatureModelList PrintTextCmd2Models;
    FeatureModelList PrintTextCmd3Models;
    FeatureModelList ParaPaperTypeSelModels;
    FeatureModelList ParamValueMode1Models;
    FeatureModelList Cap0103160002Models;
    FeatureModelList Cap0142020002Models;
    FeatureModelList WifiKeyModels;

    // read by the tool windows
    FeatureModelList DlfFontClickModels;
    FeatureModelList DlfTestTextModels;
    FeatureModelList WifiKeyLimitsModels;
    FeatureModelList Wifi2BoardModelsA;
    FeatureModelList Wifi2BoardModelsB;
    FeatureModelList WifiShowStaPwdModels;
    FeatureModelList WifiShowApPwdModels;
    FeatureModelList WifiAddrPlainModels;
    FeatureModelList WifiAddrPlainModels2;
    FeatureModelList WifiSwapModeModels;  // Wi-Fi state key 120 coded 2 = STA, 1 = AP
    FeatureModelList AdvWifiFwModels;
    FeatureModelList AdvMileageOtaModels;
    FeatureModelList AdvHeadLengthModels;
    FeatureModelList RfidTagOnlyModels;
    FeatureModelList RfidTagPrintModels;
    FeatureModelList RfidCpclHeaderModels;
    FeatureModelList RfidCpclPrintModels;
    FeatureModelList RfidWriteHexModels;
    FeatureModelList RfidVersionModels;
    FeatureModelList K715SBlockRowModels;
    FeatureModelList K715SBlockRowModels2;
    FeatureModelList K715SBlockRowModels3;
    FeatureModelList K715SBlockLabelModels;
    FeatureModelList K715SFirstFeedMmModels;
    FeatureModelList K715SLocateFeedMmModels;
    FeatureModelList K715SFirstFeedDotModels;
    FeatureModelList K715SLocateFeedDotModels;
    FeatureModelList R846PinSixModels;
    FeatureModelList R846PinRangeModels;
    FeatureModelList BtShowPwdModels;
    FeatureModelList BtBoardModels;
    FeatureModelList K715QResetAfterWriteModels;
    FeatureModelList K583BoardModels;
    FeatureModelList PrintTextHeightModels;
    FeatureModelList PrintTextLineBreakModels;
    FeatureModelList PrintTextRowHeightModels;
};

// Builds every built-in list anew (start-up runs it once, before the global objects and windows).
void InitFeatureModelLists(Context& ctx);
// Sets RfidModels to the list that holds Y57R alone; the main window calls it with "Mobile" each
// time it applies its language texts (an assignment: repeated calls leave one name).
void InitRfidModelLists(Context& ctx, const std::string& toolKind);
