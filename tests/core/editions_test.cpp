// Customer editions: selection by the Option.ini pair, the values of every edition, the user-data
// folder, the caption rule, the family-list merge and the model lists by developer switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "core/catalog.h"
#include "core/context.h"
#include "core/editions.h"
#include "core/zorvvar.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace ZORV_UNITY_ID {

// What each edition must carry, written out independently of the edition table. A model-list
// entry prefixed "d:" appears only with the developer marker, "t:" only with the third marker,
// "p:" only with -SwitchProgrammer. Family lists: nullopt = not set by the edition.
struct Expected {
    // Family and key form the pair an edition is chosen by. Both are also expected back unchanged
    // in ToolType and OemCo.
    const char* family;
    const char* key;
    // Compared with ClassName(), so two editions with their classes swapped are noticed even where
    // their values agree.
    const char* cls;
    // The code also names the edition's user-data folder below the data root.
    const char* code;
    // True for a key of 36 characters with dashes, false for 32 hex digits in a row.
    bool guidKey;
    // One number covers the four protocol families. With 1 the list from the file stays, with 2
    // the edition's list replaces it, and with 3 the edition's list is added after it.
    int familyMode;
    // The tests read these through value_or, so nullopt and an empty text compare alike; the
    // difference is there for whoever reads the table.
    std::optional<std::string> tspl, esc, cpcl, zpl;
    // With 1 the version text goes into the caption, with 0 it does not. Label_MORTU has a version
    // text and still carries 0.
    int showVersion;
    const char* version;
    // With 1 the edition's models are offered alone, with 2 they follow those of the company file.
    int listMode;
    int mapMode;
    std::vector<std::string> models;
    // Pairs of the form name=mapped name. Their order counts, because MapModelName takes the first
    // pair that fits.
    std::vector<std::string> map;
};

// Has to stay above K715L and K715P, which are built from it: these constants are initialised in
// the order in which they are written.
const std::string R589 = PrtName_Guid_QV_R589;
const std::string K715L = ",QV-K715S,QV-R589," + R589 + ",";
// Three names that lead to QV-K715, shared by several of the mobile editions below.
const std::vector<std::string> K715P = {"QV-K715Q=QV-K715", "QV-R589=QV-K715", R589 + "=QV-K715"};
const std::string W4v = std::string(PrtName_W4_Guid) + "=Y57";

std::vector<Expected> ExpectedEditions() {
    // One comma, two commas and an empty text are three different values here. In mode 3 they are
    // appended as they are, so ",A," joined with cc ends in four commas, and with c in three.
    const std::string c = ",", cc = ",,", e = "";
    // The rows stand in the order of the edition table, which one test walks index by index, so a
    // new edition needs its row at the same place. The columns follow the fields of Expected.
    return {
        {"Mobile", "Mobile_WOBL", "TOemMobileWobl", "PM10001Wob", false, 2, e, ",ND-KT621,", ",B72,", e, 0, "", 0, 0, {}, {}},
        {"Mobile", "Mobile_Printer", "TOemMobile_Printer", "PM10002Pri", false, 3, c, cc, ",QV-K715S,", e, 0, "", 2, 2, {"RZ86Q"}, {"QV-K715S=QV-K715"}},
        {"Mobile", "Mobile_Logistics", "TOemMobile_Logistics", "PM10003Log", false, 3, c, cc, K715L, e, 0, "", 2, 2,
         {"QV-J6", "QV-R589", "ZW8 PRO", "QV-K715E", "UX-X47-L6", "QV-K715E-F6", "ZOKT62", "QV-K759E", "QV-K741E", "U79", "d:" + R589, "QV-K724S"}, K715P},
        {"Mobile", "Mobile_Pidru", "TOemMobile_Pidru", "PM10003Pidru", true, 3, c, cc, K715L, e, 0, "", 2, 2, {"KR637"}, K715P},
        {"Mobile", "Mobile_WZ5", "TOemMobile_WZ5", "PM10003WZ5", true, 3, c, cc, K715L, e, 0, "", 2, 2, {"WZ5", "WZ5L"}, K715P},
        {"Mobile", "Mobile_ZERPAL", "TOemMobile_ZERPAL", "PM10003ZERPAL", true, 3, c, cc, K715L, e, 1, "V1.0.0.0", 2, 2, {"HXB-27M"}, K715P},
        {"Mobile", "Mobile_SOLVIRA", "TOemMobile_SOLVIRA", "PM10003SOLVIRA", true, 3, c, cc, K715L, e, 1, "V1.0.0.1", 2, 2, {"QUORB"}, K715P},
        {"Mobile", "Mobile_Mubo", "TOemMobile_Mubo", "PM10003Mubo", true, 3, c, cc, K715L, e, 0, "", 2, 2, {"F7", "QV-K715U"}, K715P},
        {"Mobile", "Mobile_Vesdra", "TOemMobile_Vesdra", "PM10023Vesdra", true, 3, c, cc, e, e, 1, "V1.0.0.1", 2, 2, {"K583", "d:" + R589}, {}},
        {"Mobile", "Mobile_Tavro", "TOemMobile_Tavro", "PM10004Tav", false, 3, c, cc, ",QV-K715,", e, 1, "V2.0.0.14", 2, 2, {}, {"uKJAR 3(OLD)=QV-K715", "QV-K715Q=QV-K715"}},
        {"Mobile", "Mobile_Dealer", "TOemMobile_Dealer", "PM10023Dealer", true, 3, c, cc, ",QV-K715,", e, 1, "V1.0.0.29", 2, 2, {}, {}},
        {"Label", "Label_YolBesh", "TOemLabelYolBesh", "PL10004Yol", false, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1, "V1.0.0.0", 1, 1, {"KVRO-001"}, {}},
        {"Label", "Label_ZERPAL", "TOemLabel_ZERPAL", "PL10002ZERPAL", true, 3, c, cc, cc, e, 1, "V1.0.0.0", 2, 2, {"HXB-489D"}, {W4v}},
        {"Label", "Label_Vesdra", "TOemLabelVesdra", "PL10005Ves", false, 3, c, cc, cc, e, 1, "V1.0.0.2", 2, 2, {"BF57", "t:BF57(01)____x", "t:BF57(02)____x"}, {W4v}},
        {"Label", "Label_Stavronel", "TOemLabelStavronel", "PL10006Sta", false, 2, ",QZ677,Y85,Y85,Y85,", cc, cc, e, 1, "V1.0.0.8", 1, 1,
         {"MQ-NE583", "MQ-RV583", "MQ-RV583D", "MQ-RV583X", "MQ-RV583BT", "MQ-HN47S", "V-7", "MQ-QX583D"},
         {"QZ677=QZ677", "MQ-RV583D=W86", "MQ-RV583X=W86", "Y27BT=QZ677", "MQ-QX583D=QZ677"}},
        {"Label", "Label_ROZD_OfFENQ", "TOemLabel_ROZD_OfFENQ", "PL10007Roz", false, 2, ",Y85,", cc, cc, e, 1, "V1.0.0.1", 1, 1, {"ZB673", "ZB673BT"}, {"Y85=W86"}},
        {"Label", "Label_Flenmor", "TOemLabel_Flenmor", "PL10009Fle", false, 2, ",Y85,", cc, cc, e, 1, "V1.0.0.0", 1, 1, {"P81S"}, {}},
        {"Label", "Label_CrossBorderEBussiness", "TOemLabel_CrossBorderEBussiness", "PL10010Cro", false, 2, ",Y85,Y85BT,", cc, cc, e, 1, "V1.0.0.2", 1, 1,
         {"WJ86", "t:Y85BT____x,WJ86BT", "WJ86BT"}, {"Y85BT=W86"}},
        {"Label", "Label_VOSTEK_OfFENQ_OrROZD", "TOemLabel_VOSTEK_OfFENQ_OrROZD", "PL10008VOS", false, 2, c, cc, cc, e, 1, "V1.0.0.0", 1, 1, {"ZB673HD"}, {"Y57=Y57"}},
        {"Label", "Label_ElectricBusiness", "TOemLabel_ElectricBusiness", "PL10002Ele", false, 3, c, cc, cc, e, 0, "", 2, 2, {"GN836"}, {"GN836=Q47"}},
        {"Label", "Label_Tavro_GN827", "TOemLabel_Tavro_GN827", "PL10003Vug", false, 3, ",QZ577,RKZ47,Y85,Y85BT,", cc, cc, e, 1, "V1.0.0.18", 2, 2,
         {"GN836", "eQ574", "GN759", "GN764", "GN831", "GN859", "GN764E", "ZK447", "GN872", "GN827BT", "GN895BT", "p:Y85C", "p:Y85", "t:Y85BT____x,GN859BT", "GN859BT"},
         {"GN836=Q47", "QZ577=QZ577", "RKZ47=RKZ47", "Y57BT=Y57", "Y85C=Y57", "Y85=W86", "Y85C=Y57", "Y85BT=W86", W4v, "GN895BT=Y57BT"}},
        {"Label", "Label_MORTU", "TOemLabel_MORTU", "PL10011Mor", false, 3, ",QZ577,", cc, cc, e, 0, "V2.0.0.2", 2, 2, {"Pemu47k", "Quvex37"}, {"QZ577=QZ577", "Quvex37=Y57"}},
        {"Label", "Label_Y57", "TOemLabel_Y57", "PL10001Qep", false, 3, c, cc, cc, e, 1, "V1.0.0.24", 2, 2,
         {"Y57", "Y85C", "DV58BT", "Q92BT", "ZA-Q825", "ZA-Q867", "ZA-Q825E", "Z5K", "Q68BT", "Q68", "Q49X", "GF86W"}, {"Y57=Y57", "Y85C=Y57"}},
        {"Label", "Label_Wexa", "TOemLabel_Wexa", "PL10001Wexa", true, 3, c, cc, cc, e, 1, "V1.0.0.1", 2, 2, {"Y6", "Y6BT"}, {}},
        {"Label", "Label_Kelsum", "TOemLabel_Kelsum", "PL10013Kel", false, 3, ",Y85,", cc, cc, e, 1, "V1.0.0.0", 2, 2, {"Kelsum P79"}, {}},
        {"Label", "Label_DROVANTEK", "TOemLabel_DROVANTEK", "PL10014Dro", false, 3, ",Y85,", cc, cc, e, 1, "V1.0.0.2", 2, 2, {"DROVANTEK 07S"}, {"Y85C=Y57", "Y85=W86"}},
        {"Label", "Label_Channel", "TOemLabel_Channel", "PL10012Cha", false, 3, ",Y85,Q73S,ZA-190,", cc, cc, e, 1, "V2.0.0.43", 2, 2,
         {"Q73S", "ZA-190", "W86P-C", "QZ677 Pro", "Y85BT", "Y27", "Y27BT", "Z8"}, {"Y85C=Y57", "Q73S=QZ577", W4v, "W4(01)=W86"}},
        {"Label", "Label_SOLVIRA", "TOemLabel_SOLVIRA", "PL10012SOLVIRA", true, 3, e, e, e, e, 1, "V1.0.0.1", 2, 2,
         {"DNB577", "DNB557", "DNB557H", "DNB677", "DNB657", "DNB657H", "RK74 OKU", "RK47 OKU"}, {}},
        {"Label", "Label_QAVENTO", "TOemLabel_QAVENTO", "PL10012QAVENTO", true, 3, e, e, e, e, 1, "V1.0.0.0", 2, 2, {"KJ-BJ667"}, {}},
        {"Label", "Label_oVEX", "TOemLabel_oVEX", "PL10012oVEX", true, 3, e, e, e, e, 1, "V1.0.0.0", 2, 2, {"eZK7468"}, {}},
        {"Label", "Label_Vubri", "TOemLabel_Vubri", "PL10012Vubri", true, 3, e, e, e, e, 1, "V1.0.0.0", 2, 2, {"Vubri Code 300"}, {}},
        {"Label", "Label_Fendrovale", "TOemLabel_Fendrovale", "PL10013Fendrovale", true, 3, e, e, e, e, 1, "V1.0.0.0", 2, 2, {}, {}},
        {"Label", "Label_Carvantel_Custom", "TOemLabel_Carvantel", "PL10015Car", false, 3, ",QZ677,", cc, cc, e, 1, "V1.0.0.5", 2, 2, {"UW-2"}, {"QZ677=QZ677"}},
        {"Label", "Label_DWRK", "TOemLabel_DWRK", "PL10024DWRK", true, 3, ",QZ677,", cc, cc, e, 1, "V1.0.0.0", 2, 2, {"QZ677"}, {"QZ677=QZ677"}},
        {"Label", "Label_W4", "TOemLabel_W4", "PL10016W4_", false, 3, c, cc, cc, e, 1, "V2.0.0.3", 2, 2,
         {"W4", "W4BT", "t:W4(01)____x", "t:W4(Z)____x", "t:" + std::string(PrtName_W4BT_01_Guid) + "____x", "t:Y57BT____x"}, {W4v, "W4(01)=W86"}},
        {"Label", "Label_Wostra", "TOemLabel_Wostra", "PL10017Wos", false, 3, c, cc, cc, e, 1, "V1.0.0.0", 2, 2, {"Wostra W4", "t:W4____x"}, {W4v}},
        {"Label", "Label_Neutral_OfAllA", "TOemLabel_Neutral_OfAllA", "PL10018All", false, 3, c, cc, cc, e, 1, "V1.0.0.0", 2, 2, {"W4(Z)", "W4(01)", "W4"}, {W4v, "W4(01)=W86"}},
        {"Label", "Label_JubNira", "TOemLabel_JubNira", "PL10018Jub", false, 3, c, cc, cc, e, 1, "V1.0.0.3", 2, 2, {}, {}},
        {"Label", "Label_wemsolix", "TOemLabel_wemsolix", "PL10019wem", false, 3, e, e, e, e, 1, "V1.0.0.2", 2, 2, {"wemsolix VB631", "WE573"}, {}},
        {"Label", "Label_TRUVAK", "TOemLabel_TRUVAK", "PL10020TRUVAK", false, 3, c, cc, cc, e, 1, "V1.0.0.2", 2, 2, {"DoxuWolgy", "DoxuWolgyIII"}, {W4v}},
        {"Label", "Label_QELBProducts", "TOemLabel_QELBProducts", "PL10021QELBProducts", true, 3, c, cc, cc, e, 1, "V1.0.0.0", 2, 2, {"VusKitum II Select"}, {W4v}},
        {"Label", "Label_TAVRO", "TOemLabel_TAVRO", "PL10023TAVRO", true, 3, c, cc, cc, e, 1, "V1.0.0.0", 2, 2, {"GN872"}, {W4v}},
        {"Label", "Label_Ovek", "TOemLabel_Ovek", "PL10022Ovek", true, 3, c, cc, cc, e, 1, "V1.0.0.0", 2, 2, {"KW3876"}, {W4v}},
        {"Label", "Label_Marvlenk", "TOemLabel_Marvlenk", "PL10022Marvlenk", true, 3, c, cc, cc, e, 1, "V1.0.0.0", 1, 2, {"GN75"}, {W4v}},
    };
}

// The expected model list for one set of switches.
std::vector<std::string> ModelsFor(const Expected& x, const EditionSwitches& sw) {
    // Entries are taken in the order of the table, so a tagged model that is switched on appears
    // at its own place and not at the end.
    std::vector<std::string> out;
    for (const auto& m : x.models) {
        // With a start position of 0, rfind can match at the beginning alone, which makes it a
        // test for a prefix. substr(2) then takes the tag off.
        if (m.rfind("d:", 0) == 0) {
            if (sw.DevMarker) out.push_back(m.substr(2));
        } else if (m.rfind("t:", 0) == 0) {
            // A comma inside an entry does not split it: with the marker,
            // Label_CrossBorderEBussiness gets "Y85BT____x,WJ86BT" as one string, followed by
            // "WJ86BT" as another.
            if (sw.ThirdMarker) out.push_back(m.substr(2));
        } else if (m.rfind("p:", 0) == 0) {
            if (sw.SwitchProgrammer) out.push_back(m.substr(2));
        } else {
            out.push_back(m);
        }
    }
    return out;
}

// An empty text passes, so the callers check the length as well.
bool IsUpperHex(const std::string& s) {
    for (char ch : s)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'))) return false;
    return true;
}

// Tells whether a key has the right shape, without comparing it with a known value.
bool HasKeyForm(const std::string& key, bool guid) {
    if (!guid) return key.size() == 32 && IsUpperHex(key);
    // The length has to be checked first, because the loop below reads fixed positions.
    if (key.size() != 36) return false;
    // Dashes at these positions split the 36 characters into groups of 8, 4, 4, 4 and 12.
    for (size_t i : {8u, 13u, 18u, 23u})
        if (key[i] != '-') return false;
    std::string digits;
    for (char ch : key)
        if (ch != '-') digits += ch;
    // The four expected dashes leave 32 digits. One more dash elsewhere would leave 31 and fail
    // here.
    return digits.size() == 32 && IsUpperHex(digits);
}

class EditionsTest : public ::testing::Test {
protected:
    TestContext t;
    // Refers into t, so t has to be declared first.
    Context& ctx = t.ctx;
};

TEST_F(EditionsTest, TableHoldsTheFortyFourEditionsInOrder) {
    const auto expected = ExpectedEditions();
    const auto& table = EditionTable();
    ASSERT_EQ(expected.size(), 44u);
    // The loop reads both lists with the same index, so a difference in length has to end the test
    // before it.
    ASSERT_EQ(table.size(), expected.size());
    std::set<std::string> keys;
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        // Compares the characters; EXPECT_EQ on plain C strings would compare addresses.
        EXPECT_STREQ(table[i].Family, expected[i].family);
        EXPECT_STREQ(table[i].Key, expected[i].key);
        EXPECT_TRUE(HasKeyForm(table[i].EditionKey, expected[i].guidKey)) << table[i].EditionKey;
        keys.insert(table[i].EditionKey);
    }
    // The set merges equal keys, so two editions sharing a key would leave fewer than 44.
    EXPECT_EQ(keys.size(), 44u) << "edition keys must be distinct";
}

TEST_F(EditionsTest, EveryEditionCarriesItsValues) {
    // Default switches suffice because ModelList is not compared here; the next test does that for
    // several switch settings.
    const EditionSwitches none;
    for (const auto& x : ExpectedEditions()) {
        SCOPED_TRACE(x.key);
        auto oem = CreateEdition(ctx, none, x.family, x.key);
        EXPECT_EQ(oem->ClassName(), x.cls);
        EXPECT_EQ(oem->ToolType, x.family);
        EXPECT_EQ(oem->OemCo, x.key);
        EXPECT_EQ(oem->EditionCode, x.code);
        // The shape of the key is checked against the table in the test before. Here it is enough
        // that a key has reached the object.
        EXPECT_FALSE(oem->EditionKey.empty());
        for (int mode : {oem->TsplListMode, oem->EscListMode, oem->CpclListMode, oem->ZplListMode})
            EXPECT_EQ(mode, x.familyMode);
        // A list that the edition does not set has to come out empty, which is what value_or
        // stands for in these four lines.
        EXPECT_EQ(oem->TsplModels, x.tspl.value_or(""));
        EXPECT_EQ(oem->EscModels, x.esc.value_or(""));
        EXPECT_EQ(oem->CpclModels, x.cpcl.value_or(""));
        EXPECT_EQ(oem->ZplModels, x.zpl.value_or(""));
        EXPECT_EQ(oem->ShowVersion, x.showVersion);
        EXPECT_EQ(oem->VersionText, x.version);
        EXPECT_EQ(oem->ModelListMode, x.listMode);
        EXPECT_EQ(oem->ModelMapMode, x.mapMode);
        // The lists must match pair by pair, repeats included: Label_Tavro_GN827 holds Y85C=Y57
        // twice.
        EXPECT_EQ(oem->ModelMap, x.map);
        EXPECT_EQ(oem->PathSep, "/");
    }
}

TEST_F(EditionsTest, ModelListsFollowTheDeveloperSwitches) {
    // No switch, one at a time, then three together. A model tied to the wrong switch fails in one
    // of the single states.
    const EditionSwitches states[] = {{}, {true, false, false}, {false, true, false}, {false, false, true},
                                      {true, true, true}};
    for (const auto& x : ExpectedEditions()) {
        for (const auto& sw : states) {
            SCOPED_TRACE(std::string(x.key) + " dev=" + std::to_string(sw.DevMarker) +
                         " third=" + std::to_string(sw.ThirdMarker) + " prog=" + std::to_string(sw.SwitchProgrammer));
            auto oem = CreateEdition(ctx, sw, x.family, x.key);
            // The order is compared too, so a switched-on model in the wrong place fails as well.
            EXPECT_EQ(oem->ModelList, ModelsFor(x, sw));
        }
    }
    // Without the test-model marker, edition 14 offers BF57 alone.
    EXPECT_EQ(CreateEdition(ctx, {}, "Label", "Label_Vesdra")->ModelList, std::vector<std::string>{"BF57"});
}

TEST_F(EditionsTest, SelectionNeedsTheExactPair) {
    struct Case {
        const char* toolType;
        const char* oemCo;
        const char* cls;
    } cases[] = {
        {"Label", "Label_ZERPAL", "TOemLabel_ZERPAL"},
        {"Mobile", "Mobile_ZERPAL", "TOemMobile_ZERPAL"},
        {"Mobile", "Label_ZERPAL", "TOemClass"},   // family must match too
        {"Label", "Mobile_WOBL", "TOemClass"},
        {"Label", "label_zerpal", "TOemClass"},    // case-sensitive key
        {"label", "Label_ZERPAL", "TOemClass"},    // case-sensitive family
        {"Label", "Label_ZERPAL ", "TOemClass"},   // exact text
        {"Label", "Label_Unknown", "TOemClass"},
        {"Mobile", "", "TOemClass"},
        {"", "", "TOemClass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.toolType) + "/" + c.oemCo);
        auto oem = CreateEdition(ctx, {}, c.toolType, c.oemCo);
        // A pair that is not in the table gives an object of the base class rather than null, so
        // callers can use the result without a branch of their own.
        EXPECT_EQ(oem->ClassName(), c.cls);
        // Even when no edition fits, the two texts asked for are stored as given, including the
        // odd case or the trailing blank.
        EXPECT_EQ(oem->ToolType, c.toolType);
        EXPECT_EQ(oem->OemCo, c.oemCo);
    }
}

TEST_F(EditionsTest, BaseClassKeepsEveryDefault) {
    auto oem = CreateEdition(ctx, {}, "Mobile", "");
    // No table row stands behind the base class, so Def() is null and has to be checked before it
    // is used.
    EXPECT_EQ(oem->Def(), nullptr);
    // Mode 1 keeps the lists of the file, so without an edition the protocol families stay as
    // ProtocolType.ini has them.
    for (int mode : {oem->TsplListMode, oem->EscListMode, oem->CpclListMode, oem->ZplListMode}) EXPECT_EQ(mode, 1);
    // The four lists are joined, so a single comparison with the empty text covers them together.
    EXPECT_EQ(oem->TsplModels + oem->EscModels + oem->CpclModels + oem->ZplModels, "");
    EXPECT_EQ(oem->ShowVersion, 0);
    EXPECT_EQ(oem->ModelListMode, 0);
    EXPECT_EQ(oem->ModelMapMode, 0);
    EXPECT_TRUE(oem->ModelList.empty());
    EXPECT_TRUE(oem->ModelMap.empty());
    EXPECT_EQ(oem->EditionCode, "");
    EXPECT_EQ(oem->EditionKey, "");
    EXPECT_EQ(oem->UserDataDir, "");  // the tool-state object gives the base class its folder
    EXPECT_EQ(oem->Option1, 1);
    EXPECT_EQ(oem->Option2, 0);
    EXPECT_EQ(oem->ExtraText, "");
}

TEST_F(EditionsTest, SwitchesOptionsAndBrands) {
    auto stav = CreateEdition(ctx, {}, "Label", "Label_Stavronel");
    // Put into arrays, the eight switches are compared in one go. The extra parentheses are needed
    // because the commas in the array types and braces would otherwise split the macro's
    // arguments.
    EXPECT_EQ((std::array<int, 8>{stav->Switch1, stav->Switch2, stav->Switch3, stav->Switch4, stav->Switch5,
                                  stav->Switch6, stav->Switch7, stav->Switch8}),
              (std::array<int, 8>{1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(stav->Option2, 2);
    EXPECT_EQ(stav->ShowBrand, 1);
    EXPECT_EQ(stav->BrandText, "Stavronel");

    auto chan = CreateEdition(ctx, {}, "Label", "Label_Channel");
    EXPECT_EQ((std::array<int, 8>{chan->Switch1, chan->Switch2, chan->Switch3, chan->Switch4, chan->Switch5,
                                  chan->Switch6, chan->Switch7, chan->Switch8}),
              (std::array<int, 8>{1, 1, 1, 0, 0, 0, 0, 1}));
    // The flag and the text are independent: this edition switches the brand on without giving a
    // text, while Label_Stavronel gives both.
    EXPECT_EQ(chan->ShowBrand, 1);
    EXPECT_EQ(chan->BrandText, "");  // on, no text

    auto gn = CreateEdition(ctx, {}, "Label", "Label_Tavro_GN827");
    // This edition sets Switch7 and leaves Switch8 at 0, the reverse of Label_Channel above.
    EXPECT_EQ(gn->Switch7, 1);
    EXPECT_EQ(gn->Switch8, 0);
    EXPECT_EQ(gn->Option2, 2);
}

TEST_F(EditionsTest, UserDataFolderUnderTheDataRoot) {
    for (const auto& x : ExpectedEditions()) {
        SCOPED_TRACE(x.key);
        auto oem = CreateEdition(ctx, {}, x.family, x.key);
        // For Mobile_WOBL this is the data root followed by PM10001Wob/OcUserData/. The root is
        // joined without a separator, so it has to end with a slash itself.
        const std::string want = ctx.Env.UserDataRoot + x.code + "/OcUserData/";
        EXPECT_EQ(oem->UserDataDir, want);
        // Creating the edition also makes the folder on disk, so a caller can write there at once.
        EXPECT_TRUE(fs::is_directory(want));
    }
}

TEST_F(EditionsTest, NoFolderWithoutRootOrWithBlankCodeOrKey) {
    TOemClass blank;
    // Blanks and a tab count as no code at all. Root and key are filled in, so the code alone must
    // prevent the folder.
    blank.EditionCode = " \t";
    blank.EditionKey = "0AEFFF8724164B0FA2466B2EC5E449C0";
    blank.MakeUserDataDir(ctx.Env.UserDataRoot);
    EXPECT_EQ(blank.UserDataDir, "");
    blank.EditionCode = "PM10001Wob";
    // Now the other way round: the code is good and the blank key must prevent the folder.
    blank.EditionKey = "  ";
    blank.MakeUserDataDir(ctx.Env.UserDataRoot);
    EXPECT_EQ(blank.UserDataDir, "");

    // An empty data root never builds a folder relative to the working folder.
    ctx.Env.UserDataRoot.clear();
    // The code and the key of this edition are both filled, so the empty root is the sole reason
    // for having no folder. Joined anyway, the path would be PM10001Wob/OcUserData/ under the
    // working folder.
    auto oem = CreateEdition(ctx, {}, "Mobile", "Mobile_WOBL");
    EXPECT_EQ(oem->UserDataDir, "");
    EXPECT_FALSE(fs::exists("PM10001Wob"));
}

TEST_F(EditionsTest, MapModelNameTakesTheFirstExactPair) {
    TOemClass oem;
    // Holds a name given twice, a value with an equals sign in it, an empty name and an empty
    // value.
    oem.ModelMap = {"A=first", "B=x=y", "A=second", "=empty", "C="};
    struct Case {
        const char* name;
        bool found;
        const char* mapped;
    } cases[] = {
        {"A", true, "first"},  {"B", true, "x=y"},  {"a", false, "a"}, {"A ", false, "A "},
        {"", true, "empty"},   {"C", true, ""},     {"D", false, "D"},
    };
    // A pair is split at its first equals sign, so B gives x=y. Names must match in full: "a" and
    // "A " find nothing. A match may also give an empty name, as C does, so the return value and
    // not the text tells whether a pair was found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand to show that the output is written even when nothing matches: it then
        // becomes the name asked for, not what was in it before.
        std::string mapped = "junk";
        EXPECT_EQ(oem.MapModelName(c.name, mapped), c.found);
        EXPECT_EQ(mapped, c.mapped);
    }
    auto gn = CreateEdition(ctx, {}, "Label", "Label_Tavro_GN827");
    std::string mapped;
    // This edition lists the pair for Y85C twice with the same target, so the repeat changes
    // nothing.
    EXPECT_TRUE(gn->MapModelName("Y85C", mapped));
    EXPECT_EQ(mapped, "Y57");
    EXPECT_TRUE(gn->MapModelName(PrtName_W4_Guid, mapped));
    EXPECT_EQ(mapped, "Y57");
}

TEST_F(EditionsTest, MergeFamilyListByMode) {
    struct Case {
        int mode;
        const char* file;
        const char* edition;
        const char* merged;
    } cases[] = {
        {1, ",A,B,", ",X,", ",A,B,"},  {0, ",A,", ",X,", ",A,"},     {7, ",A,", ",X,", ",A,"},
        {2, ",A,B,", ",X,", ",X,"},    {2, ",A,B,", ",", ","},       {2, ",A,", "", ""},
        {3, ",A,B,", ",X,", ",A,B,,,X,"}, {3, ",A,", ",,", ",A,,,,"}, {3, "", ",X,", ",,X,"},
    };
    // Mode 2 hands over to the edition even when its list is empty, which empties the result.
    // Modes without a rule of their own, such as 0 and 7, keep the file's list as mode 1 does.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.file + " " + c.edition);
        // Mode 3 puts a comma of its own between the parts: ",A,B," and ",X," give ",A,B,,,X,".
        // Code that searches for a name between commas still finds it, but splitting the text
        // would yield empty names.
        EXPECT_EQ(MergeFamilyList(c.mode, c.file, c.edition), c.merged);
    }
}

TEST_F(EditionsTest, CaptionShowsTheVersionOnlyWhenAsked) {
    // A recognisable text, to show later that a refused caption leaves the caller's string as it
    // was.
    std::string caption = "unchanged";
    EXPECT_TRUE(EditionCaption(*CreateEdition(ctx, {}, "Mobile", "Mobile_ZERPAL"), "Utility", caption));
    // The version follows the name directly, without a blank between them.
    EXPECT_EQ(caption, "UtilityV1.0.0.0");
    caption = "unchanged";
    // Edition 22 holds a version text but does not show it.
    EXPECT_FALSE(EditionCaption(*CreateEdition(ctx, {}, "Label", "Label_MORTU"), "Utility", caption));
    // The base class has ShowVersion 0, so no caption is built for it either.
    EXPECT_FALSE(EditionCaption(*CreateEdition(ctx, {}, "Mobile", ""), "Utility", caption));
    EXPECT_EQ(caption, "unchanged");
    for (const auto& x : ExpectedEditions()) {
        SCOPED_TRACE(x.key);
        std::string cap;
        // The result follows ShowVersion alone; whether a version text exists does not matter.
        EXPECT_EQ(EditionCaption(*CreateEdition(ctx, {}, x.family, x.key), "C", cap), x.showVersion == 1);
        if (x.showVersion == 1) {
            EXPECT_EQ(cap, std::string("C") + x.version);
        }
    }
}

TEST_F(EditionsTest, FamilyListsMergedWithProtocolTypeIni) {
    // Each family gets a list of its own, so a value that ended up in the wrong family is noticed.
    t.root.Write("prog/files/ProtocolType.ini",
                 "[Protocol]\r\nTSPL=,Y85,Q47,\r\nESC=,QV-K715,\r\nCPCL=,QV-R671,\r\nZPL=,ZX1,\r\n");
    ctx.ProtocolTypeIniFile = "ProtocolType.ini";
    // The order TSPL, ESC, CPCL, ZPL is shared with own and got below, since one index runs
    // through the three arrays.
    const std::string file[4] = {",Y85,Q47,", ",QV-K715,", ",QV-R671,", ",ZX1,"};
    for (const auto& x : ExpectedEditions()) {
        SCOPED_TRACE(x.key);
        auto oem = CreateEdition(ctx, {}, x.family, x.key);
        // Writes the four lists in the context anew, so the editions can follow one another on the
        // same context without leaving traces.
        LoadProtocolModelLists(ctx, *oem);
        const std::optional<std::string>* own[4] = {&x.tspl, &x.esc, &x.cpcl, &x.zpl};
        const std::string got[4] = {ctx.ProtocolModels_TSPL, ctx.ProtocolModels_ESC, ctx.ProtocolModels_CPCL,
                                    ctx.ProtocolModels_ZPL};
        for (int f = 0; f < 4; ++f) {
            // The merge is worked out here by hand instead of through MergeFamilyList, so a
            // mistake in that function cannot confirm itself. The file's list is the result for
            // mode 1; modes 2 and 3 overwrite it.
            std::string want = file[f];
            if (x.familyMode == 2) want = own[f]->value_or("");
            if (x.familyMode == 3) want = file[f] + "," + own[f]->value_or("");
            EXPECT_EQ(got[f], want) << "family " << f;
        }
    }
    // Edition 1: a TSPL model of the file is no longer TSPL; ESC and CPCL hold one model each.
    LoadProtocolModelLists(ctx, *CreateEdition(ctx, {}, "Mobile", "Mobile_WOBL"));
    // Mobile_WOBL has mode 2 and an empty TSPL list, so nothing of the file's ",Y85,Q47," is left.
    EXPECT_EQ(ctx.ProtocolModels_TSPL.find("Y85,"), std::string::npos);
    EXPECT_EQ(ctx.ProtocolModels_ESC, ",ND-KT621,");
    EXPECT_EQ(ctx.ProtocolModels_CPCL, ",B72,");
    // The base class keeps the file's lists.
    LoadProtocolModelLists(ctx, *CreateEdition(ctx, {}, "Mobile", ""));
    // The file's list is back after an edition had replaced it, which shows that the lists are
    // built from the file and not from what the context last held.
    EXPECT_EQ(ctx.ProtocolModels_TSPL, ",Y85,Q47,");
    EXPECT_EQ(ctx.ProtocolModels_ZPL, ",ZX1,");
}

TEST_F(EditionsTest, EmptyFileKeyWithModeThreeStartsWithAComma) {
    // There is no TSPL key here, so the file's part of that list is empty.
    t.root.Write("prog/files/ProtocolType.ini", "[Protocol]\r\nESC=,QV-K715,\r\n");
    ctx.ProtocolTypeIniFile = "ProtocolType.ini";
    LoadProtocolModelLists(ctx, *CreateEdition(ctx, {}, "Label", "Label_Kelsum"));
    // An empty file part, the joining comma and the edition's ",Y85," give ",,Y85,".
    EXPECT_EQ(ctx.ProtocolModels_TSPL, ",,Y85,");
    // The file's ",QV-K715," ends in one comma, the join adds one and the edition's ",," two more,
    // which makes four.
    EXPECT_EQ(ctx.ProtocolModels_ESC, ",QV-K715,,,,");
}

TEST_F(EditionsTest, ExtraTextOfTheCrossBorderEditionIsTakenAtConstruction) {
    // Has to be in place before CreateEdition, because the edition takes the text while it is
    // being built.
    ctx.KeyedTexts["Lang_All_00210217_12"] = "Cross-border";
    auto cross = CreateEdition(ctx, {}, "Label", "Label_CrossBorderEBussiness");
    EXPECT_EQ(cross->ExtraText, "--Cross-border");
    ctx.KeyedTexts["Lang_All_00210217_12"] = "later";
    // The edition holds its own copy. After a change of language the edition has to be created
    // again to show the new text.
    EXPECT_EQ(cross->ExtraText, "--Cross-border");
    // Before the keyed texts are loaded the text is the bare prefix; other editions have none.
    ctx.KeyedTexts.clear();
    // A key that is not loaded reads as an empty text, so only the two dashes remain and creating
    // the edition does not fail.
    EXPECT_EQ(CreateEdition(ctx, {}, "Label", "Label_CrossBorderEBussiness")->ExtraText, "--");
    EXPECT_EQ(CreateEdition(ctx, {}, "Label", "Label_Flenmor")->ExtraText, "");
}

}  // namespace
