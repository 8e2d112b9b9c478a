// The customer editions, one row each, in the order in which they are compared. The edition keys
// are fixed identifiers of ours; nothing reads more of them than whether they are blank.
#include "core/catalog.h"
#include "core/editions.h"

#include "core/context.h"
#include "core/language.h"

namespace {

using W = EditionEntry::When;

// The first n switches set, and the eighth when s8.
constexpr std::array<int, 8> S(int n, bool s8 = false) {
    // The braces set all eight elements to 0, so the lines below only have to write the ones.
    std::array<int, 8> a{};
    // S(3) gives {1,1,1,0,0,0,0,0}. The second test stops a count above 8 from writing past the
    // array, and a count of 0 or less sets nothing.
    for (int i = 0; i < n && i < 8; ++i) a[static_cast<size_t>(i)] = 1;
    // Index 7 is set apart from the count, so S(3, true) gives {1,1,1,0,0,0,0,1}, with a gap that
    // no plain count can produce. With n at 8 the element is already 1 and nothing changes.
    if (s8) a[7] = 1;
    return a;
}

// Fills the table that EditionTable keeps. FindEdition takes the first row whose Family and Key
// both match, so a second row with the same pair would never be found. The named fields of a row
// must stay in the order in which EditionDef declares them, and a field left out takes its default
// from there.
std::vector<EditionDef> BuildTable() {
    // Held as std::string so that the + signs below join text; two string literals or plain
    // character pointers could not be added.
    const std::string R589Guid = PrtName_Guid_QV_R589;
    const std::string W4Guid = PrtName_W4_Guid;
    const std::string W4Bt01Guid = PrtName_W4BT_01_Guid;
    // The names stand between commas, with one at each end too, so that a whole name can be told
    // from the start of a longer one, as QV-K715 from QV-K715S. Keep both outer commas when adding
    // a name. Six Mobile rows share this list, from Mobile_Logistics to Mobile_Mubo, and a change
    // here reaches them all.
    const std::string K715List = ",QV-K715S,QV-R589," + R589Guid + ",";
    // Each item is one text of the form left=right. Three different left names lead to QV-K715,
    // one of them the GUID, which is joined in at run time. The same six Mobile rows that use
    // K715List use these pairs.
    const std::vector<std::string> K715Pairs = {"QV-K715Q=QV-K715", "QV-R589=QV-K715", R589Guid + "=QV-K715"};
    // Pairs the W4 GUID, not the name W4, with Y57. Rows that also need the readable name W4(01)
    // add a pair of their own, which leads to W86 instead.
    const std::string W4vPair = W4Guid + "=Y57";
    // The rows use three spellings that are different strings: this one has no characters, "," has
    // one and ",," has two. A test for an empty string holds for the first alone, so keep the
    // spelling when copying a row.
    const std::string E = "";  // an empty list

    // The vector may move its rows as it grows, so no pointer to a row may be kept until the table
    // is finished.
    std::vector<EditionDef> t;
    // ---- Mobile ----
    t.push_back({.Family = "Mobile", .Key = "Mobile_WOBL", .ClassName = "TOemMobileWobl",
                 .EditionCode = "PM10001Wob", .EditionKey = "0AEFFF8724164B0FA2466B2EC5E449C0",
                 .FamilyListMode = 2, .TsplModels = E, .EscModels = ",ND-KT621,", .CpclModels = ",B72,",
                 .ZplModels = E});
    // This row names QV-K715S alone and has its own single pair, so it does not follow changes to
    // K715List or K715Pairs.
    t.push_back({.Family = "Mobile", .Key = "Mobile_Printer", .ClassName = "TOemMobile_Printer",
                 .EditionCode = "PM10002Pri", .EditionKey = "E014B7D1ED85456E9352B584753B0922",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",QV-K715S,",
                 .ZplModels = E, .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"RZ86Q"}},
                 .ModelMap = {"QV-K715S=QV-K715"}});
    // Each model has its own braces, because the second place inside them is the condition. R589
    // is listed twice: by its plain name without a condition, and by its GUID under W::DevMarker.
    // The GUID entry keeps its place between U79 and QV-K724S.
    t.push_back({.Family = "Mobile", .Key = "Mobile_Logistics", .ClassName = "TOemMobile_Logistics",
                 .EditionCode = "PM10003Log", .EditionKey = "63E05D6D555143ADBF95372462A0E311",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = K715List,
                 .ZplModels = E, .ModelListMode = 2, .ModelMapMode = 2,
                 .ModelList = {{"QV-J6"}, {"QV-R589"}, {"ZW8 PRO"}, {"QV-K715E"}, {"UX-X47-L6"},
                               {"QV-K715E-F6"}, {"ZOKT62"}, {"QV-K759E"}, {"QV-K741E"}, {"U79"},
                               {R589Guid, W::DevMarker}, {"QV-K724S"}},
                 .ModelMap = K715Pairs});
    // Compare the whole EditionCode, not its digits: PM10003 also begins the codes of the
    // Logistics, WZ5, ZERPAL, SOLVIRA and Mubo rows, and only the letters after it differ.
    t.push_back({.Family = "Mobile", .Key = "Mobile_Pidru", .ClassName = "TOemMobile_Pidru",
                 .EditionCode = "PM10003Pidru", .EditionKey = "A3774FE3-D871-4935-BBC1-3D86DD51C34E",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = K715List,
                 .ZplModels = E, .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"KR637"}},
                 .ModelMap = K715Pairs});
    t.push_back({.Family = "Mobile", .Key = "Mobile_WZ5", .ClassName = "TOemMobile_WZ5",
                 .EditionCode = "PM10003WZ5", .EditionKey = "9FAFEF7E-4629-4C0C-B2DB-DE96DF34D3AC",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = K715List,
                 .ZplModels = E, .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"WZ5"}, {"WZ5L"}},
                 .ModelMap = K715Pairs});
    // ZERPAL has a second row, Label_ZERPAL, with its own code, key, model and brand settings. A
    // change made here does not carry over to it.
    t.push_back({.Family = "Mobile", .Key = "Mobile_ZERPAL", .ClassName = "TOemMobile_ZERPAL",
                 .EditionCode = "PM10003ZERPAL", .EditionKey = "3A599FC2-F42F-4396-8CA7-8EAF009B71C9",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = K715List,
                 .ZplModels = E, .ShowVersion = 1, .VersionText = "V1.0.0.0", .ModelListMode = 2,
                 .ModelMapMode = 2, .ModelList = {{"HXB-27M"}}, .ModelMap = K715Pairs});
    t.push_back({.Family = "Mobile", .Key = "Mobile_SOLVIRA", .ClassName = "TOemMobile_SOLVIRA",
                 .EditionCode = "PM10003SOLVIRA", .EditionKey = "38755AD3-8F56-4DF9-AAE5-8B99B600E2EE",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = K715List,
                 .ZplModels = E, .ShowVersion = 1, .VersionText = "V1.0.0.1", .ModelListMode = 2,
                 .ModelMapMode = 2, .ModelList = {{"QUORB"}}, .ModelMap = K715Pairs});
    t.push_back({.Family = "Mobile", .Key = "Mobile_Mubo", .ClassName = "TOemMobile_Mubo",
                 .EditionCode = "PM10003Mubo", .EditionKey = "2B0D67D0-87E3-4C3D-A310-93313A230B4F",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = K715List,
                 .ZplModels = E, .ModelListMode = 2, .ModelMapMode = 2,
                 .ModelList = {{"F7"}, {"QV-K715U"}}, .ModelMap = K715Pairs});
    // The shared K715 texts are not used here: the CPCL list is empty and no pairs are given,
    // although ModelMapMode is set as in the rows above. The GUID entry again depends on
    // W::DevMarker.
    t.push_back({.Family = "Mobile", .Key = "Mobile_Vesdra", .ClassName = "TOemMobile_Vesdra",
                 .EditionCode = "PM10023Vesdra", .EditionKey = "F69BB361-82B2-4032-BD27-5E9AFDFB0600",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = E, .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.1", .ModelListMode = 2, .ModelMapMode = 2,
                 .ModelList = {{"K583"}, {R589Guid, W::DevMarker}}});
    // No model list is given, only pairs. The left name "uKJAR 3(OLD)" contains a blank and
    // brackets, so the equals sign is the only thing that ends it.
    t.push_back({.Family = "Mobile", .Key = "Mobile_Tavro", .ClassName = "TOemMobile_Tavro",
                 .EditionCode = "PM10004Tav", .EditionKey = "42FC1DA6E0F04F8E9CDDAF5D0434F824",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",QV-K715,",
                 .ZplModels = E, .ShowVersion = 1, .VersionText = "V2.0.0.14", .ModelListMode = 2,
                 .ModelMapMode = 2, .ModelMap = {"uKJAR 3(OLD)=QV-K715", "QV-K715Q=QV-K715"}});
    // Neither models nor pairs are given, so both keep the defaults of EditionDef. This is the
    // only Mobile row that sets Switches; S(3) turns on indexes 0 to 2.
    t.push_back({.Family = "Mobile", .Key = "Mobile_Dealer", .ClassName = "TOemMobile_Dealer",
                 .EditionCode = "PM10023Dealer", .EditionKey = "1976B105-5742-45E3-8C15-A8A641C2DAD9",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",QV-K715,",
                 .ZplModels = E, .ShowVersion = 1, .VersionText = "V1.0.0.29", .ModelListMode = 2,
                 .ModelMapMode = 2, .Switches = S(3)});
    // ---- Label ----
    t.push_back({.Family = "Label", .Key = "Label_YolBesh", .ClassName = "TOemLabelYolBesh",
                 .EditionCode = "PL10004Yol", .EditionKey = "5360919E3ECC464191D27D478BE8C926",
                 .FamilyListMode = 1, .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1,
                 .BrandText = "YolBesh", .ModelListMode = 1, .ModelMapMode = 1, .ModelList = {{"KVRO-001"}}});
    // ModelMap takes the prepared text W4vPair as its single item, so the pair reads as the W4
    // GUID, an equals sign and Y57.
    t.push_back({.Family = "Label", .Key = "Label_ZERPAL", .ClassName = "TOemLabel_ZERPAL",
                 .EditionCode = "PL10002ZERPAL", .EditionKey = "60D05EE8-B375-488E-B067-FD1E0FAACE1C",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "ZERPAL",
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"HXB-489D"}}, .ModelMap = {W4vPair}});
    // BF57 has no condition, while the two longer names depend on W::ThirdMarker. The ending ____x
    // is part of the stored text, so comparing an entry for equality with BF57(01) does not match
    // it.
    t.push_back({.Family = "Label", .Key = "Label_Vesdra", .ClassName = "TOemLabelVesdra",
                 .EditionCode = "PL10005Ves", .EditionKey = "850DCBC18B134FB8920E2E5EBE24F1F6",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.2", .ShowBrand = 1, .BrandText = "VESDRA",
                 .ModelListMode = 2, .ModelMapMode = 2,
                 .ModelList = {{"BF57"}, {"BF57(01)____x", W::ThirdMarker}, {"BF57(02)____x", W::ThirdMarker}},
                 .ModelMap = {W4vPair}});
    // Several left names share a right side: MQ-RV583D and MQ-RV583X both give W86, and Y27BT and
    // MQ-QX583D both give QZ677. The pairs can therefore be read from left to right only; W86 does
    // not lead back to one model.
    t.push_back({.Family = "Label", .Key = "Label_Stavronel", .ClassName = "TOemLabelStavronel",
                 .EditionCode = "PL10006Sta", .EditionKey = "B997BC98F3784DABBBC3E5174449EFE9",
                 .FamilyListMode = 2, .TsplModels = ",QZ677,Y85,Y85,Y85,", .EscModels = ",,", .CpclModels = ",,",
                 .ZplModels = E, .ShowVersion = 1, .VersionText = "V1.0.0.8", .ShowBrand = 1,
                 .BrandText = "Stavronel", .ModelListMode = 1, .ModelMapMode = 1,
                 .ModelList = {{"MQ-NE583"}, {"MQ-RV583"}, {"MQ-RV583D"}, {"MQ-RV583X"}, {"MQ-RV583BT"},
                               {"MQ-HN47S"}, {"V-7"}, {"MQ-QX583D"}},
                 .ModelMap = {"QZ677=QZ677", "MQ-RV583D=W86", "MQ-RV583X=W86", "Y27BT=QZ677", "MQ-QX583D=QZ677"},
                 .Switches = S(3), .Option2 = 2});
    // The left side of a pair need not come from ModelList. Y85 stands in TsplModels here, while
    // the models listed are ZB673 and ZB673BT.
    t.push_back({.Family = "Label", .Key = "Label_ROZD_OfFENQ", .ClassName = "TOemLabel_ROZD_OfFENQ",
                 .EditionCode = "PL10007Roz", .EditionKey = "C13401AAB43E4997B562BE8A49E025D8",
                 .FamilyListMode = 2, .TsplModels = ",Y85,", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.1", .ShowBrand = 1, .BrandText = "ROZD",
                 .ModelListMode = 1, .ModelMapMode = 1, .ModelList = {{"ZB673"}, {"ZB673BT"}},
                 .ModelMap = {"Y85=W86"}});
    // Has the same TSPL list as the ROZD row above but no pairs, so Y85 is not given W86 here. A
    // pair counts for its own row and is not taken over from a neighbour.
    t.push_back({.Family = "Label", .Key = "Label_Flenmor", .ClassName = "TOemLabel_Flenmor",
                 .EditionCode = "PL10009Fle", .EditionKey = "E86E1A3FB0FC4B7B995EF637AE18F3A5",
                 .FamilyListMode = 2, .TsplModels = ",Y85,", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "Flenmor",
                 .ModelListMode = 1, .ModelMapMode = 1, .ModelList = {{"P81S"}}});
    // The table is built once, so a translated text stored here would stay in the language of that
    // moment; the row gives a language key in place of a BrandText. The second model entry is one
    // string that holds two names joined by a comma, under W::ThirdMarker, and WJ86BT follows
    // again on its own without a condition.
    t.push_back({.Family = "Label", .Key = "Label_CrossBorderEBussiness",
                 .ClassName = "TOemLabel_CrossBorderEBussiness", .EditionCode = "PL10010Cro",
                 .EditionKey = "3820986571AC47ADA43E79063E357569", .FamilyListMode = 2,
                 .TsplModels = ",Y85,Y85BT,", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.2", .ShowBrand = 1,
                 .ExtraTextKey = LangKey("Lang_All_00210217_12"), .ModelListMode = 1, .ModelMapMode = 1,
                 .ModelList = {{"WJ86"}, {"Y85BT____x,WJ86BT", W::ThirdMarker}, {"WJ86BT"}},
                 .ModelMap = {"Y85BT=W86"}, .Option2 = 2});
    // BrandText is ROZD, the same as in Label_ROZD_OfFENQ, so the brand does not identify a row.
    // Only Family and Key together do.
    t.push_back({.Family = "Label", .Key = "Label_VOSTEK_OfFENQ_OrROZD",
                 .ClassName = "TOemLabel_VOSTEK_OfFENQ_OrROZD", .EditionCode = "PL10008VOS",
                 .EditionKey = "DA0EC3EC71924756B9E1AE3294D15D85", .FamilyListMode = 2, .TsplModels = ",",
                 .EscModels = ",,", .CpclModels = ",,", .ZplModels = E, .ShowVersion = 1,
                 .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "ROZD", .ModelListMode = 1,
                 .ModelMapMode = 1, .ModelList = {{"ZB673HD"}}, .ModelMap = {"Y57=Y57"}});
    // Version and brand fields are left out and take their defaults. GN836 leads to Q47, as it
    // does in the Label_Tavro_GN827 row; the two pairs are separate texts and have to be changed
    // separately.
    t.push_back({.Family = "Label", .Key = "Label_ElectricBusiness", .ClassName = "TOemLabel_ElectricBusiness",
                 .EditionCode = "PL10002Ele", .EditionKey = "3E2B4A4888DB4AC695B04AF844389B15",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"GN836"}}, .ModelMap = {"GN836=Q47"}});
    // S(7) sets indexes 0 to 6 and leaves index 7 at 0. Y85C and Y85 are listed only under
    // W::SwitchProgrammer, and the joined entry only under W::ThirdMarker. GN895BT gives Y57BT,
    // which is itself a left name giving Y57, so a single lookup of GN895BT ends at Y57BT and not
    // at Y57.
    t.push_back({.Family = "Label", .Key = "Label_Tavro_GN827", .ClassName = "TOemLabel_Tavro_GN827",
                 .EditionCode = "PL10003Vug", .EditionKey = "ADB76167406A4F84BE3BF6F88008D380",
                 .FamilyListMode = 3, .TsplModels = ",QZ577,RKZ47,Y85,Y85BT,", .EscModels = ",,",
                 .CpclModels = ",,", .ZplModels = E, .ShowVersion = 1, .VersionText = "V1.0.0.18",
                 .ModelListMode = 2, .ModelMapMode = 2,
                 .ModelList = {{"GN836"}, {"eQ574"}, {"GN759"}, {"GN764"}, {"GN831"}, {"GN859"}, {"GN764E"},
                               {"ZK447"}, {"GN872"}, {"GN827BT"}, {"GN895BT"}, {"Y85C", W::SwitchProgrammer},
                               {"Y85", W::SwitchProgrammer}, {"Y85BT____x,GN859BT", W::ThirdMarker},
                               {"GN859BT"}},
                 .ModelMap = {"GN836=Q47", "QZ577=QZ577", "RKZ47=RKZ47", "Y57BT=Y57", "Y85C=Y57", "Y85=W86",
                              "Y85C=Y57", "Y85BT=W86", W4vPair, "GN895BT=Y57BT"},
                 .Switches = S(7), .Option2 = 2});
    t.push_back({.Family = "Label", .Key = "Label_MORTU", .ClassName = "TOemLabel_MORTU",
                 .EditionCode = "PL10011Mor", .EditionKey = "29AA9602EB7848AEA3550748456BA2F2",
                 .FamilyListMode = 3, .TsplModels = ",QZ577,", .EscModels = ",,", .CpclModels = ",,",
                 .ZplModels = E, .ShowVersion = 0, .VersionText = "V2.0.0.2", .ModelListMode = 2,
                 .ModelMapMode = 2, .ModelList = {{"Pemu47k"}, {"Quvex37"}},
                 .ModelMap = {"QZ577=QZ577", "Quvex37=Y57"}, .Switches = S(3)});
    // Twelve models are listed but only Y57 and Y85C have pairs: a model may stand in the list
    // without one. Y57 is paired with itself.
    t.push_back({.Family = "Label", .Key = "Label_Y57", .ClassName = "TOemLabel_Y57",
                 .EditionCode = "PL10001Qep", .EditionKey = "9204F8622A334605BB083AB00C2EB2AB",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.24", .ModelListMode = 2, .ModelMapMode = 2,
                 .ModelList = {{"Y57"}, {"Y85C"}, {"DV58BT"}, {"Q92BT"}, {"ZA-Q825"}, {"ZA-Q867"}, {"ZA-Q825E"},
                               {"Z5K"}, {"Q68BT"}, {"Q68"}, {"Q49X"}, {"GF86W"}},
                 .ModelMap = {"Y57=Y57", "Y85C=Y57"}, .Switches = S(3)});
    // The digits PL10001 are shared with the Label_Y57 row above, whose code ends in Qep, so here
    // too only the full code tells the two apart.
    t.push_back({.Family = "Label", .Key = "Label_Wexa", .ClassName = "TOemLabel_Wexa",
                 .EditionCode = "PL10001Wexa", .EditionKey = "631BE1BA-615A-4AA8-8825-62A95F36FAC3",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.1", .ModelListMode = 2, .ModelMapMode = 2,
                 .ModelList = {{"Y6"}, {"Y6BT"}}});
    t.push_back({.Family = "Label", .Key = "Label_Kelsum", .ClassName = "TOemLabel_Kelsum",
                 .EditionCode = "PL10013Kel", .EditionKey = "68601936F9434706BFD99ED4073C23AE",
                 .FamilyListMode = 3, .TsplModels = ",Y85,", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "Kelsum",
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"Kelsum P79"}}});
    // S(4) gives {1,1,1,1,0,0,0,0}, one more than the usual three. Y85C and Y85 lead to different
    // names, Y57 and W86, so left names have to be matched whole; a match on the beginning Y85
    // would catch Y85C as well.
    t.push_back({.Family = "Label", .Key = "Label_DROVANTEK", .ClassName = "TOemLabel_DROVANTEK",
                 .EditionCode = "PL10014Dro", .EditionKey = "4D2DFABE39EF4D1EB44E7EE3F828090E",
                 .FamilyListMode = 3, .TsplModels = ",Y85,", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.2", .ShowBrand = 1, .BrandText = "DROVANTEK",
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"DROVANTEK 07S"}},
                 .ModelMap = {"Y85C=Y57", "Y85=W86"}, .Switches = S(4)});
    // The only row that asks for the eighth switch, giving {1,1,1,0,0,0,0,1}. The rows are not
    // sorted by code, since PL10012 follows PL10014 here; sorting them would change the order of
    // comparison.
    t.push_back({.Family = "Label", .Key = "Label_Channel", .ClassName = "TOemLabel_Channel",
                 .EditionCode = "PL10012Cha", .EditionKey = "56FED584F96A4452B069712664428B05",
                 .FamilyListMode = 3, .TsplModels = ",Y85,Q73S,ZA-190,", .EscModels = ",,", .CpclModels = ",,",
                 .ZplModels = E, .ShowVersion = 1, .VersionText = "V2.0.0.43", .ShowBrand = 1,
                 .ModelListMode = 2, .ModelMapMode = 2,
                 .ModelList = {{"Q73S"}, {"ZA-190"}, {"W86P-C"}, {"QZ677 Pro"}, {"Y85BT"}, {"Y27"}, {"Y27BT"}, {"Z8"}},
                 .ModelMap = {"Y85C=Y57", "Q73S=QZ577", W4vPair, "W4(01)=W86"}, .Switches = S(3, true)});
    // All four language lists are the empty string here, not "," or ",,". ShowBrand is 1 but no
    // BrandText is given, so the text keeps its default.
    t.push_back({.Family = "Label", .Key = "Label_SOLVIRA", .ClassName = "TOemLabel_SOLVIRA",
                 .EditionCode = "PL10012SOLVIRA", .EditionKey = "8EA93181-CCAF-4629-8EAB-26848177AE37",
                 .FamilyListMode = 3, .TsplModels = E, .EscModels = E, .CpclModels = E, .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.1", .ShowBrand = 1, .ModelListMode = 2,
                 .ModelMapMode = 2,
                 .ModelList = {{"DNB577"}, {"DNB557"}, {"DNB557H"}, {"DNB677"}, {"DNB657"}, {"DNB657H"},
                               {"RK74 OKU"}, {"RK47 OKU"}},
                 .Switches = S(3)});
    // This row and the two after it, oVEX and Vubri, differ only in key, class name, code, edition
    // key and their one model. A change meant for all three has to be made in each.
    t.push_back({.Family = "Label", .Key = "Label_QAVENTO", .ClassName = "TOemLabel_QAVENTO",
                 .EditionCode = "PL10012QAVENTO", .EditionKey = "B9B72423-A276-4ACD-BEA3-138D701200CF",
                 .FamilyListMode = 3, .TsplModels = E, .EscModels = E, .CpclModels = E, .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .ModelListMode = 2,
                 .ModelMapMode = 2, .ModelList = {{"KJ-BJ667"}}, .Switches = S(3)});
    t.push_back({.Family = "Label", .Key = "Label_oVEX", .ClassName = "TOemLabel_oVEX",
                 .EditionCode = "PL10012oVEX", .EditionKey = "5223EBEE-97AA-43B1-812E-F3685EA33A97",
                 .FamilyListMode = 3, .TsplModels = E, .EscModels = E, .CpclModels = E, .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .ModelListMode = 2,
                 .ModelMapMode = 2, .ModelList = {{"eZK7468"}}, .Switches = S(3)});
    t.push_back({.Family = "Label", .Key = "Label_Vubri", .ClassName = "TOemLabel_Vubri",
                 .EditionCode = "PL10012Vubri", .EditionKey = "AC93076B-9595-4E25-B52D-568B254EB442",
                 .FamilyListMode = 3, .TsplModels = E, .EscModels = E, .CpclModels = E, .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .ModelListMode = 2,
                 .ModelMapMode = 2, .ModelList = {{"Vubri Code 300"}}, .Switches = S(3)});
    // Set up like the three rows above but without a model list, so ModelList and ModelMap both
    // stay at their defaults.
    t.push_back({.Family = "Label", .Key = "Label_Fendrovale", .ClassName = "TOemLabel_Fendrovale",
                 .EditionCode = "PL10013Fendrovale", .EditionKey = "96947495-4789-46DB-B521-E25F709781F7",
                 .FamilyListMode = 3, .TsplModels = E, .EscModels = E, .CpclModels = E, .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .ModelListMode = 2,
                 .ModelMapMode = 2, .Switches = S(3)});
    // Key ends in _Custom and ClassName does not, so neither can be worked out from the other.
    // FindEdition looks at Key.
    t.push_back({.Family = "Label", .Key = "Label_Carvantel_Custom", .ClassName = "TOemLabel_Carvantel",
                 .EditionCode = "PL10015Car", .EditionKey = "13D3B9F669404EBC8897C5A919102069",
                 .FamilyListMode = 3, .TsplModels = ",QZ677,", .EscModels = ",,", .CpclModels = ",,",
                 .ZplModels = E, .ShowVersion = 1, .VersionText = "V1.0.0.5", .ShowBrand = 1,
                 .BrandText = "Carvantel", .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"UW-2"}},
                 .ModelMap = {"QZ677=QZ677"}, .Switches = S(3)});
    // QZ677 plays three parts here: it is the TSPL name, the one listed model and both sides of
    // the pair. The Carvantel row has the same pair but lists UW-2.
    t.push_back({.Family = "Label", .Key = "Label_DWRK", .ClassName = "TOemLabel_DWRK",
                 .EditionCode = "PL10024DWRK", .EditionKey = "5C0C5D69-07FA-4D5C-B0E9-0DB128D1185B",
                 .FamilyListMode = 3, .TsplModels = ",QZ677,", .EscModels = ",,", .CpclModels = ",,",
                 .ZplModels = E, .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "DWRK",
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"QZ677"}}, .ModelMap = {"QZ677=QZ677"},
                 .Switches = S(3)});
    // W4 and W4BT are listed without a condition and the other four entries under W::ThirdMarker.
    // One of those is the GUID with ____x joined on, which works because W4Bt01Guid is a
    // std::string. The pair for W4(01) has no ending, so it does not equal the listed text
    // W4(01)____x.
    t.push_back({.Family = "Label", .Key = "Label_W4", .ClassName = "TOemLabel_W4",
                 .EditionCode = "PL10016W4_", .EditionKey = "CB34A00D75B54E09A7B06D040F1D6073",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V2.0.0.3", .ShowBrand = 1, .ModelListMode = 2,
                 .ModelMapMode = 2,
                 .ModelList = {{"W4"}, {"W4BT"}, {"W4(01)____x", W::ThirdMarker}, {"W4(Z)____x", W::ThirdMarker},
                               {W4Bt01Guid + "____x", W::ThirdMarker}, {"Y57BT____x", W::ThirdMarker}},
                 .ModelMap = {W4vPair, "W4(01)=W86"}, .Switches = S(3), .Option2 = 2});
    // The branded name "Wostra W4" has no condition, while the bare W4 appears with the ____x
    // ending and only under W::ThirdMarker.
    t.push_back({.Family = "Label", .Key = "Label_Wostra", .ClassName = "TOemLabel_Wostra",
                 .EditionCode = "PL10017Wos", .EditionKey = "4CC2D2874E8C490C93894915F298D691",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "Wostra",
                 .ModelListMode = 2, .ModelMapMode = 2,
                 .ModelList = {{"Wostra W4"}, {"W4____x", W::ThirdMarker}}, .ModelMap = {W4vPair},
                 .Switches = S(3), .Option2 = 2});
    // The names W4(Z) and W4(01) stand here without ending or condition, unlike in the Label_W4
    // row, although both rows have the same two pairs. The digits PL10018 are shared with the
    // JubNira row below.
    t.push_back({.Family = "Label", .Key = "Label_Neutral_OfAllA", .ClassName = "TOemLabel_Neutral_OfAllA",
                 .EditionCode = "PL10018All", .EditionKey = "C9B214B406F94A019E836D380BE911AF",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .ModelListMode = 2,
                 .ModelMapMode = 2, .ModelList = {{"W4(Z)"}, {"W4(01)"}, {"W4"}},
                 .ModelMap = {W4vPair, "W4(01)=W86"}, .Switches = S(3)});
    t.push_back({.Family = "Label", .Key = "Label_JubNira", .ClassName = "TOemLabel_JubNira",
                 .EditionCode = "PL10018Jub", .EditionKey = "24980B3221F640A4A55447622DB091F1",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.3", .ShowBrand = 1, .ModelListMode = 2,
                 .ModelMapMode = 2, .Switches = S(3), .Option2 = 2});
    // The four lists are empty as in the SOLVIRA to Fendrovale rows, but Switches is left out here
    // and keeps its default instead of S(3).
    t.push_back({.Family = "Label", .Key = "Label_wemsolix", .ClassName = "TOemLabel_wemsolix",
                 .EditionCode = "PL10019wem", .EditionKey = "8BD6F2BD8BCB48A9837D9737743F21CB",
                 .FamilyListMode = 3, .TsplModels = E, .EscModels = E, .CpclModels = E, .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.2", .ShowBrand = 1, .BrandText = "wemsolix",
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"wemsolix VB631"}, {"WE573"}}});
    // DoxuWolgy is also the beginning of DoxuWolgyIII, so the two models can be told apart only by
    // comparing whole names.
    t.push_back({.Family = "Label", .Key = "Label_TRUVAK", .ClassName = "TOemLabel_TRUVAK",
                 .EditionCode = "PL10020TRUVAK", .EditionKey = "087B726C9DCF4A42896FEBE9CA843E05",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.2", .ShowBrand = 1, .BrandText = "TRUVAK",
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"DoxuWolgy"}, {"DoxuWolgyIII"}},
                 .ModelMap = {W4vPair}});
    t.push_back({.Family = "Label", .Key = "Label_QELBProducts", .ClassName = "TOemLabel_QELBProducts",
                 .EditionCode = "PL10021QELBProducts", .EditionKey = "1458F778-45DC-432D-93DA-DAE6A4FCF8A2",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "QELB Products",
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"VusKitum II Select"}},
                 .ModelMap = {W4vPair}});
    // Keys are compared with case: this row is found as Label_TAVRO, and Label_Tavro finds
    // nothing. GN872 is also listed in Label_Tavro_GN827, so a model name does not point to a
    // single row.
    t.push_back({.Family = "Label", .Key = "Label_TAVRO", .ClassName = "TOemLabel_TAVRO",
                 .EditionCode = "PL10023TAVRO", .EditionKey = "27A5EE33-89ED-4BF2-9BFC-45B7D78766E0",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "Tavro",
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"GN872"}}, .ModelMap = {W4vPair}});
    t.push_back({.Family = "Label", .Key = "Label_Ovek", .ClassName = "TOemLabel_Ovek",
                 .EditionCode = "PL10022Ovek", .EditionKey = "8FD10694-97E5-4E26-8E7C-6701E9F22249",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "Ovek",
                 .ModelListMode = 2, .ModelMapMode = 2, .ModelList = {{"KW3876"}}, .ModelMap = {W4vPair}});
    // ModelListMode is 1 and ModelMapMode 2, the only row that sets the two to different values.
    // Do not derive one from the other.
    t.push_back({.Family = "Label", .Key = "Label_Marvlenk", .ClassName = "TOemLabel_Marvlenk",
                 .EditionCode = "PL10022Marvlenk", .EditionKey = "DDEA8984-B81D-4C5B-89A5-4B0C4E74ACE5",
                 .FamilyListMode = 3, .TsplModels = ",", .EscModels = ",,", .CpclModels = ",,", .ZplModels = E,
                 .ShowVersion = 1, .VersionText = "V1.0.0.0", .ShowBrand = 1, .BrandText = "Marvlenk",
                 .ModelListMode = 1, .ModelMapMode = 2, .ModelList = {{"GN75"}}, .ModelMap = {W4vPair}});
    return t;
}

}  // namespace

// Hands out the same table on each call, by const reference, so callers read it without copying
// and cannot change it through this reference.
const std::vector<EditionDef>& EditionTable() {
    // Built on the first call, not at program start. The language guarantees that this happens
    // once even if several threads arrive together; should BuildTable throw, the next call tries
    // again. As the vector is const, the addresses of its rows stay valid until the program ends.
    static const std::vector<EditionDef> table = BuildTable();
    return table;
}

// Walks the rows in table order and needs an exact match on both texts. "Label" with "Label_W4"
// finds a row; "Mobile" with "Label_W4" does not, and neither does "Label" with "W4", because Key
// includes the family. The pointer refers into the shared table, so the caller must not delete it.
const EditionDef* FindEdition(const std::string& toolType, const std::string& oemCo) {
    // The loop variable has to be a reference: with a copy, the address returned would be that of
    // a local that is gone after the return.
    for (const auto& row : EditionTable())
        if (toolType == row.Family && oemCo == row.Key) return &row;
    // No match is an ordinary result, and the caller has to test for it; CreateEdition does so and
    // builds a plain object.
    return nullptr;
}

// Looks up the row, builds the object, fills in its texts and initialises it, in that order. An
// unknown pair of names is no error: the caller still gets an object, and switches is then left
// unused.
std::unique_ptr<TOemClass> CreateEdition(const Context& ctx, const EditionSwitches& switches,
                                         const std::string& toolType, const std::string& oemCo) {
    const EditionDef* def = FindEdition(toolType, oemCo);
    auto oem = def ? std::make_unique<TOemClass>(*def, switches) : std::make_unique<TOemClass>();
    // Asked once the object is complete, so the edition's own extra text is the one taken.
    oem->ExtraText = oem->GetExtraText(ctx);
    // The names are stored as they were asked for, even when no row was found. GetExtraText above
    // runs before these two assignments, so it cannot count on them.
    oem->ToolType = toolType;
    oem->OemCo = oemCo;
    // Runs last, so that ExtraText, ToolType and OemCo are already in place when Init starts. Of
    // the context it is given only the user data root.
    oem->Init(ctx.Env.UserDataRoot);
    // Ownership passes to the caller. The pointer is not null, since make_unique throws rather
    // than return an empty one.
    return oem;
}
