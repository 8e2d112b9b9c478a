// The shipped model files agree with each other and with the built-in lists: every model a user
// can pick has one command family, one parameter window and a library name.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "core/catalog.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/ini.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

constexpr char TypeFile[] = "PrinterTypeList_Mobile.ini";

class ShippedCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        t.UseShippedFiles();
        t.ctx.ToolKind = 1;
        models = LoadTextFileLines(t.ctx, t.FilesDir() + "CompanyPrinterList_Mobile.txt");
        ASSERT_FALSE(models.empty());
    }
    std::string ParameterSet(const std::string& key) { return ReadIniString(t.ctx, TypeFile, "ParameterSet", key); }

    TestContext t;
    std::vector<std::string> models;
};

// The parameter-window lists in the order the parameters button tries them.
const char* const kWindowKeys[] = {
    "G651_ParameterSetting", "G784_ParameterSetting", "DRG7_ParameterSetting",  "XWB9_ParameterSetting",
    "ZNX56_ParameterSetting", "ZNX5BT4_ParameterSetting", "ZNX5LV_ParameterSetting", "ZNX4_ParameterSetting",
    "JF615_ParameterSetting", "R846_ParameterSetting", "K715_ParameterSetting",  "K715S_ParameterSetting",
    "K583_ParameterSetting",  "R846PRO_ParameterSetting",
};

TEST_F(ShippedCatalogue, CompanyListHoldsEachModelOnce) {
    std::set<std::string> seen;
    for (const auto& m : models) {
        EXPECT_TRUE(seen.insert(m).second) << m;
        EXPECT_EQ(TrimText(m), m);
    }
    EXPECT_TRUE(seen.count(PrtName_QV_K715S));
    EXPECT_TRUE(seen.count(PrtName_Wostra_W4));
}

TEST_F(ShippedCatalogue, EveryModelHasOneCommandFamily) {
    const char* const families[] = {"TSPL", "ESC", "CPCL", "ZPL"};
    std::vector<std::string> lists;
    for (const char* f : families) lists.push_back(ReadIniString(t.ctx, "ProtocolType.ini", "Protocol", f));
    // The names an identification may put in place of the selected one need a family too.
    std::vector<std::string> names = models;
    for (const char* v : {PrtName_W4_01, PrtName_W4_Guid, PrtName_W4BT_01_Guid, PrtName_Y85C, PrtName_Y57BT})
        names.push_back(v);
    for (const auto& m : names) {
        SCOPED_TRACE(m);
        int framed = 0;
        int chosen = -1;  // the family the selection picks: the first list with name + ","
        int own = -1;
        for (int i = 0; i < 4; ++i) {
            if (IsModelInList(m, lists[i])) ++framed, own = i;
            if (chosen < 0 && IsModelInTailList(m, lists[i])) chosen = i;
        }
        EXPECT_EQ(framed, 1);
        EXPECT_EQ(chosen, own);
    }
}

TEST_F(ShippedCatalogue, EveryModelHasOneParameterWindow) {
    FeatureModelLists builtIn;
    const std::string k583Window = ",QV-K583,U79,QV-R671,ZOKT62,";  // the parameters button's own list
    for (const auto& m : models) {
        SCOPED_TRACE(m);
        std::string ownKey;
        int framed = 0;
        for (const char* key : kWindowKeys)
            if (IsModelInList(m, ParameterSet(key))) ++framed, ownKey = key;
        EXPECT_EQ(framed, 1);

        // The window the parameters button opens for the model comes from its own list.
        std::string chosen;
        if (IsModelInList(m, builtIn.K715SKeyParaModels) || m == PrtName_QV_K715Q) {
            chosen = "K715S_ParameterSetting";
        } else {
            for (const char* key : kWindowKeys) {
                if (std::string(key) == "K583_ParameterSetting") {
                    if (IsModelInTailList(m, k583Window)) chosen = key;
                } else if (IsModelInTailList(m, ParameterSet(key))) {
                    chosen = key;
                }
                if (!chosen.empty()) break;
            }
        }
        EXPECT_EQ(chosen, ownKey);
    }
}

TEST_F(ShippedCatalogue, EveryModelHasALibraryName) {
    for (const auto& m : models) EXPECT_FALSE(ResolveModelAlias(t.ctx, m, DefaultSdkModelName).empty()) << m;
    EXPECT_EQ(ResolveModelAlias(t.ctx, "Y85", DefaultSdkModelName), "Y57");
}

TEST_F(ShippedCatalogue, ParameterSetListsAreFramed) {
    const std::string path = t.FilesDir() + TypeFile;
    const auto keys = t.ctx.Ini->Keys(path, "ParameterSet");
    EXPECT_GE(keys.size(), 40u);
    for (const char* key : {"IsbtnTempletManage", "IsbtnHeadFeed", "NIsbtnSetCodepage", "NIsbtnPrintConfigInfo",
                            "NIsbtnDownloadFont", "NIsbtnPrintText", "IsbtnDownloadImages", "IsbtnWifiConfig",
                            "IsbtnSetArabic", "IsbtnDownloadUserFont", "Para512Length", "FontPacket1024B",
                            "ZNXPrintConfigCMD", "ZNXPrintSelf", "OnlyChinese", "W86P_DFU", "DownloadFont_K715S",
                            "R846PRO_WifiReset", "FTN_PaperWidth_1", "PaperWidth56", "PaperWidth80",
                            "PaperWidth108", "G784_Sercal", "G651_Sercal", "IPS4", "PackageSize4096",
                            "R846PRO_FontReset", "R846PRO_PrintText", "QZ677_PrintText", "Send1B53First",
                            "WifiConfig_AutoRestar", "Y57_PrintTextLanguageDisable"}) {
        EXPECT_TRUE(t.ctx.Ini->KeyExists(path, "ParameterSet", key)) << key;
    }
    for (const auto& key : keys) {
        const std::string v = t.ctx.Ini->Read(path, "ParameterSet", key);
        ASSERT_GE(v.size(), 2u) << key;
        EXPECT_EQ(v.front(), ',') << key;
        EXPECT_EQ(v.back(), ',') << key;
    }
}

TEST_F(ShippedCatalogue, ListsTheWoblEditionChecks) {
    const std::string path = t.FilesDir() + TypeFile;
    EXPECT_EQ(t.ctx.Ini->Read(path, "ParameterSet", "IsbtnSetArabic"), ",QV-G651,QV-G784,");
    EXPECT_EQ(t.ctx.Ini->Read(path, "ParameterSet", "IsbtnDownloadImages"), ",QV-G651,QV-G784,");
    EXPECT_EQ(t.ctx.Ini->Read(path, "ParameterSet", "G651_ParameterSetting"), ",QV-G651,QV-G784,");
    EXPECT_EQ(t.ctx.Ini->Read(path, "ParameterSet", "G784_ParameterSetting"), ",ND-KT621,");
}

TEST_F(ShippedCatalogue, IconIsAValidIconFile) {
    std::vector<uint8_t> ico;
    LoadFileToBytes(SourcePath("icons/icon.ico"), ico);
    ASSERT_GE(ico.size(), 22u);
    auto u16 = [&](size_t o) { return static_cast<unsigned>(ico[o] | ico[o + 1] << 8); };
    auto u32 = [&](size_t o) { return static_cast<uint32_t>(u16(o) | u16(o + 2) << 16); };
    EXPECT_EQ(u16(0), 0u);
    EXPECT_EQ(u16(2), 1u);  // icon
    const unsigned count = u16(4);
    ASSERT_GE(count, 1u);
    bool has32 = false;
    for (unsigned i = 0; i < count; ++i) {
        const size_t e = 6 + 16 * i;
        ASSERT_LE(e + 16, ico.size());
        has32 = has32 || ico[e] == 32;
        const uint32_t size = u32(e + 8), offset = u32(e + 12);
        EXPECT_LE(uint64_t{offset} + size, ico.size());
        EXPECT_EQ(u32(offset), 40u);  // each image is a DIB with its 40-byte header
    }
    EXPECT_TRUE(has32);
}

}  // namespace
