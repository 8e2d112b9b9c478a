// The tool-state object: start-up configuration, edition set-up with the user-data folder and the
// settings file, the feature table, the open-error text and the language texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/constlangv.h"
#include "core/context.h"
#include "core/globalvar.h"
#include "core/ini.h"
#include "core/startup.h"
#include "core/zorvvar.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace ZORV_UNITY_ID {

// The connection as the tool-state object sees it; no model until a printer is selected.
class FakeConnection final : public IPrinterConnection {
public:
    // Empty means no printer has been selected: GetPortModelName answers false and leaves the
    // caller's name untouched. That differs from a selected model with an empty name, which
    // answers true and is used by the feature table cases.
    std::optional<std::string> model;
    std::string portType;
    bool GetPortModelName(std::string& name) const override {
        if (!model) return false;
        name = *model;
        return true;
    }
    std::string GetPortTypeText() const override { return portType; }
};

// Each test starts with a live tool-state object that holds a FakeConnection. Tests steer the
// connection through conn, and the object sees the new values the next time it asks.
class ZorvVarTest : public ::testing::Test {
protected:
    ZorvVarTest() {
        ctx.ToolKind = 1;
        auto c = std::make_unique<FakeConnection>();
        conn = c.get();
        // The factory can serve only one call, because it moves the connection out of c, and c is
        // a local captured by reference. It therefore has to be cleared before the constructor
        // ends. A later FreeZorvVar and CreateZorvVar pair then gives an object without a
        // connection.
        ctx.MakePrinterConnection = [this, &c](Context&) -> std::unique_ptr<IPrinterConnection> {
            return std::move(c);
        };
        CreateZorvVar(ctx);
        ctx.MakePrinterConnection = nullptr;
    }
    TZorvVar& Z() { return *ctx.ZorvVar; }
    // The path is relative to the test root and names the same file as t.FilesDir() +
    // "Option.ini".
    void WriteOption(const std::string& body) { t.root.Write("prog/files/Option.ini", body); }
    void Select(const std::string& model, const std::string& portType = "NET") {
        conn->model = model;
        conn->portType = portType;
    }

    // The order of these members matters: ctx refers into t, so t has to be built first and
    // destroyed last.
    TestContext t;
    Context& ctx = t.ctx;
    // Not owned. The object in ctx.ZorvVar holds the connection, so this pointer and Select must
    // not be used after FreeZorvVar.
    FakeConnection* conn = nullptr;
};

TEST_F(ZorvVarTest, LoadAppConfigReadsOptionIni) {
    WriteOption("[Option]\r\nCompanyType=x\r\nToolType=Label\r\nOemCo=Label_ZERPAL\r\n");
    // A leftover entry shows that loading empties the list rather than leaving it alone.
    ctx.CompanyPrinterList = {"stale"};
    LoadAppConfig(ctx);
    EXPECT_EQ(ctx.OptionIniFile, "Option.ini");
    EXPECT_EQ(ctx.ExeDir, ctx.Env.ProgramDir);
    EXPECT_EQ(ctx.FilesDir, ctx.Env.ProgramDir + "files/");
    EXPECT_EQ(ctx.IconsDir, ctx.Env.ProgramDir + "icons/");
    EXPECT_EQ(ctx.CbtBmpFile, ctx.Env.CacheDir + "CBT.bmp");
    EXPECT_EQ(ctx.ToolType, "Label");
    EXPECT_EQ(ctx.OemCo, "Label_ZERPAL");
    EXPECT_TRUE(ctx.CompanyPrinterList.empty());
}

// A tool type that is missing, empty or in another section falls back to the tool kind: 1 gives
// "Mobile" and 2 gives "Label". OemCo has no such fallback and stays empty.
TEST_F(ZorvVarTest, MissingToolTypeFollowsTheToolKind) {
    struct Case {
        const char* option;  // nullptr: no Option.ini at all
        int toolKind;
        const char* toolType;
        const char* oemCo;
    } cases[] = {
        {"[Option]\r\nOemCo=Mobile_WOBL\r\n", 1, "Mobile", "Mobile_WOBL"},
        {"[Option]\r\nToolType=\r\n", 2, "Label", ""},
        {nullptr, 1, "Mobile", ""},
        {"[Other]\r\nToolType=Label\r\n", 1, "Mobile", ""},
        {"[option]\r\ntooltype=Label\r\noemco=Label_W4\r\n", 1, "Label", "Label_W4"},  // names ignore case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option ? c.option : "(no file)");
        // Each case starts with no file on disk and with the ini reader told to forget it, so no
        // answer can come from the case before.
        fs::remove(t.FilesDir() + "Option.ini");
        ctx.Ini->Forget(t.FilesDir() + "Option.ini");
        if (c.option) WriteOption(c.option);
        ctx.ToolKind = c.toolKind;
        LoadAppConfig(ctx);
        EXPECT_EQ(ctx.ToolType, c.toolType);
        EXPECT_EQ(ctx.OemCo, c.oemCo);
        // The getters have to agree with the start-up globals, the fallback for a missing tool
        // type included.
        std::string toolType, oemCo;
        GetToolType(ctx, toolType);
        GetOemCo(ctx, oemCo);
        EXPECT_EQ(toolType, c.toolType);
        EXPECT_EQ(oemCo, c.oemCo);
    }
}

TEST_F(ZorvVarTest, GetToolTypeReadsTheFileAgain) {
    WriteOption("[Option]\r\nToolType=Mobile\r\n");
    LoadAppConfig(ctx);
    // From here the file and the globals differ, so the answers show which of the two a getter
    // uses.
    WriteOption("[Option]\r\nToolType=Label\r\nOemCo=Label_W4\r\n");
    std::string toolType, oemCo;
    GetToolType(ctx, toolType);
    GetOemCo(ctx, oemCo);
    EXPECT_EQ(toolType, "Label");
    EXPECT_EQ(oemCo, "Label_W4");
    EXPECT_EQ(ctx.ToolType, "Mobile");  // the start-up globals stay
    EXPECT_EQ(GetOptionIniPath(ctx), ctx.Env.ProgramDir + "files/Option.ini");
}

TEST_F(ZorvVarTest, FlagsAreCopiedAtCreation) {
    ctx.FactoryMode = true;
    ctx.AreaFlag = 0;
    // The fixture has already built an object with the earlier flag values, so it must be freed
    // first; CreateZorvVar alone would keep it.
    FreeZorvVar(ctx);
    CreateZorvVar(ctx);
    // Both flags are flipped after creation. Code that read the context live would now answer 0
    // for factory mode and 1 for the area.
    ctx.AreaFlag = 1;
    ctx.FactoryMode = false;
    EXPECT_TRUE(Z().IsFactoryMode());
    EXPECT_EQ(Z().AreaFlag, 0);
    EXPECT_TRUE(Z().FactoryMode);
    EXPECT_NE(Z().FtnVar, nullptr);
    EXPECT_EQ(Z().DevPrt, nullptr);  // no connection factory set
    FreeZorvVar(ctx);
    EXPECT_EQ(ctx.ZorvVar, nullptr);
    FreeZorvVar(ctx);  // nothing when already clear
}

TEST_F(ZorvVarTest, CreateZorvVarKeepsAnExistingObject) {
    TZorvVar* first = ctx.ZorvVar.get();
    // The factory is null by now, so a rebuilt object would have no connection. Finding conn still
    // in place shows that the connection was kept too.
    CreateZorvVar(ctx);
    EXPECT_EQ(ctx.ZorvVar.get(), first);
    EXPECT_EQ(Z().DevPrt.get(), conn);
}

TEST_F(ZorvVarTest, BaseEditionGetsTheZorvUtilityFolderAndSettingsFile) {
    Z().SetupEdition("Mobile", "");
    const std::string dir = ctx.Env.UserDataRoot + "ZorvUtility/";
    EXPECT_EQ(Z().Oem->ClassName(), "TOemClass");
    EXPECT_EQ(Z().Oem->UserDataDir, dir);
    EXPECT_EQ(Z().SysPmFile, dir + "PrtConfig_SysPm.ini");
    EXPECT_EQ(Z().SysPmSection, "SysPm");
    EXPECT_EQ(Z().ToolLangKey, "ToolLang");
    ASSERT_TRUE(fs::is_regular_file(Z().SysPmFile));
    // The empty ToolLang below would look the same with or without a key in the file, so the key
    // itself is checked here: set-up has to create it with an empty value.
    EXPECT_TRUE(ctx.Ini->KeyExistsExact(Z().SysPmFile, "SysPm", "ToolLang"));
    EXPECT_EQ(Z().ToolLang, "");
}

TEST_F(ZorvVarTest, EditionGetsItsOwnFolder) {
    Z().SetupEdition("Label", "Label_QAVENTO");
    const std::string dir = ctx.Env.UserDataRoot + "PL10012QAVENTO/OcUserData/";
    EXPECT_EQ(Z().Oem->UserDataDir, dir);
    EXPECT_EQ(Z().SysPmFile, dir + "PrtConfig_SysPm.ini");
    EXPECT_TRUE(fs::is_regular_file(Z().SysPmFile));
    // Set-up for a named edition must not create the base edition's folder on the side.
    EXPECT_FALSE(fs::exists(ctx.Env.UserDataRoot + "ZorvUtility"));
}

// Set-up must leave a ToolLang key in the file whatever was there before, without losing a value
// or other lines. A file with only "[Other]" and "A=1" ends up with the key added and A still "1".
TEST_F(ZorvVarTest, SettingsFileCases) {
    const std::string dir = ctx.Env.UserDataRoot + "ZorvUtility/";
    const std::string file = dir + "PrtConfig_SysPm.ini";
    struct Case {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file
        const char* toolLang;
    } cases[] = {
        {"no file", std::nullopt, ""},
        {"empty file", std::string(""), ""},
        {"other section only", std::string("[Other]\r\nA=1\r\n"), ""},
        {"section without the key", std::string("[SysPm]\r\nX=1\r\n"), ""},
        {"key with a value", std::string("[SysPm]\r\nToolLang=2052\r\n"), "2052"},
        {"key in other case", std::string("[sysPM]\r\ntoollang=1033\r\n"), "1033"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder goes, so the first case also covers creating the folder, not just the
        // file.
        fs::remove_all(dir);
        ctx.Ini->Forget(file);
        if (c.before) t.root.Write("data/ZorvUtility/PrtConfig_SysPm.ini", *c.before);
        // A new object is made for each case, so a ToolLang read in an earlier case cannot be
        // mistaken for this one's.
        FreeZorvVar(ctx);
        CreateZorvVar(ctx);
        Z().SetupEdition("Mobile", "");
        EXPECT_EQ(Z().ToolLang, c.toolLang);
        // Forgetting the file again makes the next check look at what was written to disk.
        // KeyExists is used because the last case spells the section and key in another case,
        // which KeyExistsExact would not be sure to accept.
        ctx.Ini->Forget(file);
        EXPECT_TRUE(ctx.Ini->KeyExists(file, "SysPm", "ToolLang"));
        // The case's own starting text decides which of the extra checks apply.
        if (c.before && c.before->find("[Other]") != std::string::npos) {
            EXPECT_EQ(ctx.Ini->Read(file, "Other", "A"), "1");  // other lines are kept
        }
        if (c.before && c.before->find("X=1") != std::string::npos) {
            EXPECT_EQ(ctx.Ini->Read(file, "SysPm", "X"), "1");
        }
    }
}

TEST_F(ZorvVarTest, ConfigWriteAndRead) {
    Z().SetupEdition("Mobile", "");
    Z().WriteConfig("SysPm", "ToolLang", "1033");
    std::string v;
    Z().ReadConfig("SysPm", "ToolLang", v);
    EXPECT_EQ(v, "1033");
    // A deleted file is created again by the next write.
    fs::remove(Z().SysPmFile);
    // Without this the reader could still hold the content of the file just removed.
    ctx.Ini->Forget(Z().SysPmFile);
    Z().WriteConfig("Other", "K", "v");
    Z().ReadConfig("Other", "K", v);
    EXPECT_EQ(v, "v");
}

TEST_F(ZorvVarTest, UnwritableDataFolderLeavesToolLangEmpty) {
    // A file in place of the data root: no folder, no settings file, nothing reported.
    fs::create_directories(t.root.path());
    t.root.Write("blocked", "x");
    // The root now runs through a regular file, so no folder can be created below it.
    ctx.Env.UserDataRoot = t.root.str() + "blocked/";
    Z().SetupEdition("Mobile", "");
    EXPECT_EQ(Z().ToolLang, "");
    EXPECT_FALSE(fs::is_regular_file(Z().SysPmFile));
    EXPECT_TRUE(t.boxes->boxes.empty());
}

TEST_F(ZorvVarTest, NoDataRootMeansNoSettingsFile) {
    ctx.Env.UserDataRoot.clear();
    Z().SetupEdition("Mobile", "");
    EXPECT_EQ(Z().Oem->UserDataDir, "");
    EXPECT_EQ(Z().SysPmFile, "");
    // With an empty root, joining the folder and the file name would give a bare relative name,
    // and the file would land in the working directory.
    EXPECT_FALSE(fs::exists("PrtConfig_SysPm.ini"));
    // The preset value shows that a read without a settings file clears the output instead of
    // leaving it as it was.
    std::string v = "x";
    Z().ReadConfig("SysPm", "ToolLang", v);
    EXPECT_EQ(v, "");
}

// Only the end of the model list is compared, because the markers and the programmer switch decide
// the entries there. With nothing set, the last entry is "GN859BT"; with the switch on, "Y85C" and
// "Y85" stand before it.
TEST_F(ZorvVarTest, MarkersDecideTheTestModels) {
    struct Case {
        bool dev, third, prog;
        std::vector<std::string> models;
    } cases[] = {
        {false, false, false, {"GN859BT"}},
        {false, true, false, {"Y85BT____x,GN859BT", "GN859BT"}},
        {false, false, true, {"Y85C", "Y85", "GN859BT"}},
    };
    for (const auto& c : cases) {
        // Clears the markers of the case before, since set-up looks at the disk each time.
        fs::remove_all(DevMarkerDir(ctx));
        // The marker path is absolute while Write takes one relative to the test root, so the
        // root's own length is cut off the front.
        if (c.dev) t.root.Write(DevMarkerPath(ctx).substr(t.root.str().size()), "");
        if (c.third) t.root.Write(ThirdMarkerPath(ctx).substr(t.root.str().size()), "");
        ctx.SwitchProgrammer = c.prog;
        Z().SetupEdition("Label", "Label_Tavro_GN827");
        // Taken after SetupEdition, because the list belongs to the edition set up last.
        const auto& list = Z().Oem->ModelList;
        // The cast makes the count signed before it is used as an offset from the end. The list
        // must hold at least that many entries, or the range would start before its beginning.
        std::vector<std::string> tail(list.end() - static_cast<long>(c.models.size()), list.end());
        EXPECT_EQ(tail, c.models);
    }
    // The developer marker adds the variant id of edition 3.
    t.root.Write(DevMarkerPath(ctx).substr(t.root.str().size()), "");
    // The last case left the switch on, which would change the list counted below.
    ctx.SwitchProgrammer = false;
    Z().SetupEdition("Mobile", "Mobile_Logistics");
    EXPECT_EQ(Z().Oem->ModelList.size(), 12u);
}

TEST_F(ZorvVarTest, FeatureTable) {
    // These three lists are set here so that their cases don't depend on the built-in values. A
    // lone comma is a list without models.
    Z().FtnVar->PrintTextModels = ",JF615,QV-K715,";
    Z().FtnVar->SetBtFunModels = ",";
    Z().FtnVar->RestoreFEscModels = ",";
    // A model counts only as a whole name between commas: with ",JF615,QV-K715," the name "JF61"
    // is refused although "JF615" begins with it.
    struct Case {
        const char* key;
        const char* model;
        bool supported;
    } cases[] = {
        {"FTNNo_WifiSet_0", "QV-R671", true},
        {"FTNNo_WifiSet_0", "QV-R67", false},  // whole names only
        {"FTNNo_WifiSet_0", "QV-R5 PRO", true},
        {"FTNNo_WifiSet_0", "uKJAR R5Pro", true},
        {"FTNNo_WifiSet_0_Type1", "K583", true},
        {"FTNNo_WifiSet_0_Type1", "QV-R671", false},
        {"FTNNo_WifiSet_0_Type2_QV_G784", "QV-G784", true},
        {"FTNNo_WifiReset_0", "QUORB", true},
        {"FTNNo_WifiReset_0", "QV-K583", false},
        {"FTNNo_AdvancedSettings_0", "QV-K715Q", true},
        {"FTNNo_Bluetooth_0_SetBTFun", "QV-K583", false},
        {"FTNNo_Bluetooth_0_SetBTFun2", "ZOKT62", true},
        {"FTNNo_ProtocolTypeGet_0", "U79", true},
        {"FTNNo_ReadPrtBasicInfo_0", "Y85", true},
        {"FTNNo_ReadPrtBasicInfo_0", "Y85C", false},
        {"FTNNo_WifiSet_0_RestoreFEsc", "QV-R846PRO", false},
        {"FTNNo_btnPrintText_0", "QV-K715", true},
        {"FTNNo_btnPrintText_0", "JF61", false},
        {"ftnno_wifiset_0", "QV-R671", false},  // keys are exact
        // Lists holding ",," must not give features to an empty name.
        {"FTNNo_WifiSet_0_Type1", "", false},
        {"FTNNo_AdvancedSettings_0", "", false},
        {"FTNNo_Bluetooth_0_SetBTFun2", "", false},
        {"FTNNo_Bluetooth_0_SetBTFun", "", false},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(std::string(cs.key) + " / " + cs.model);
        Select(cs.model);
        std::string list;
        EXPECT_EQ(Z().IsFeatureSupported(cs.key, list), cs.supported);
    }
    std::string list;
    Select("QV-R671");
    // The answer is ignored on purpose. The list is handed out for a known key even when the
    // selected model is not in it, as with QV-R671 and the print-text list below.
    Z().IsFeatureSupported("FTNNo_WifiSet_0_Type2_QV_G784", list);
    EXPECT_EQ(list, ",QV-G784,");
    Z().IsFeatureSupported("FTNNo_btnPrintText_0", list);
    EXPECT_EQ(list, ",JF615,QV-K715,");
    // Keys outside the table leave the list alone.
    list = "previous";
    // For an unknown key the answer is false and the caller's list is not cleared, so a caller
    // must not take the list as an answer without looking at the result.
    for (const char* key : {FTNNo_IsbtnSetArabic, FTNNo_IsbtnDownloadImages, FTNNo_G651_ParameterSetting,
                            FTNNo_G784_ParameterSetting, "", "FTNNo_Unknown"}) {
        EXPECT_FALSE(Z().IsFeatureSupported(key, list)) << key;
        EXPECT_EQ(list, "previous");
    }
}

TEST_F(ZorvVarTest, FeatureAnswersBeforeTheFirstSelectionAreFalse) {
    std::string list;
    EXPECT_FALSE(Z().IsFeatureSupported("FTNNo_WifiSet_0", list));
    // The list is filled even though no model is known. The first 12 characters are the opening
    // comma, the ten of "QV-R846PRO" and the comma after it.
    EXPECT_EQ(list.substr(0, 12), ",QV-R846PRO,");
    FreeZorvVar(ctx);
    // The factory is null, so DevPrt is null too, and the question must still be answered without
    // touching a connection.
    CreateZorvVar(ctx);  // no connection at all
    EXPECT_FALSE(Z().IsFeatureSupported("FTNNo_WifiSet_0_Type1", list));
}

TEST_F(ZorvVarTest, OpenErrorText) {
    // The texts live in the context, not in the tool-state object, so they outlast the FreeZorvVar
    // further down.
    CreateConstLangV(ctx);
    ctx.ConstLangV->ErrOpenPort = "Open port failed";
    ctx.ConstLangV->WordCannotFindUSBPrinter = "No USB printer found";
    ctx.ConstLangV->WordUsbAccessDenied = "Not allowed to open the USB printer";
    ctx.ConstLangV->WordUsbPrinterBusy = "The USB printer is in use";
    // The general text gets a colon and the code, so -6 gives "Open port failed:-6". Only the
    // exact port type "USB" has own texts, for 103, 110 and 111, and those carry no code. The same
    // 110 on "NET" stays general.
    struct Case {
        const char* portType;
        int code;
        const char* text;
    } cases[] = {
        {"NET", -6, "Open port failed:-6"}, {"COM", 103, "Open port failed:103"},
        {"LPT", 0, "Open port failed:0"},   {"USB", 103, "No USB printer found"},
        {"usb", 5, "Open port failed:5"},   {"", -1, "Open port failed:-1"},  // before any selection
        {"USB", 110, "Not allowed to open the USB printer"}, {"USB", 111, "The USB printer is in use"},
        {"NET", 110, "Open port failed:110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portType);
        // Set directly rather than through Select, since the error text depends on the port type
        // and needs no model.
        conn->portType = c.portType;
        std::string text = "junk";
        Z().GetOpenErrorText(c.code, text);
        EXPECT_EQ(text, c.text);
    }
    // Without a connection the port type is unknown, and the general text has to be used.
    FreeZorvVar(ctx);
    CreateZorvVar(ctx);
    std::string text;
    Z().GetOpenErrorText(-6, text);
    EXPECT_EQ(text, "Open port failed:-6");
}

TEST_F(ZorvVarTest, ReadLangTextIsAPlainRead) {
    // The blanks and quotes around the value are there to be stripped: the read must return Text
    // one without either.
    t.root.Write("prog/files/Lang.ini", "[2052]\r\nKey1=  \"Text one\"  \r\n[1033]\r\nKey1=English\r\n");
    CreateGlobalVar(ctx);
    std::string text = "junk";
    Z().ReadLangText("Key1", text);
    EXPECT_EQ(text, "");  // no language file handed over yet
    // A bare file name is enough; it is looked up in the program's files folder.
    Z().LangFile = "Lang.ini";
    Z().LangSection = "2052";
    Z().ReadLangText("Key1", text);
    EXPECT_EQ(text, "Text one");
    Z().ReadLangText("Missing", text);
    EXPECT_EQ(text, "");
    // A section that isn't in the file gives an empty text. There is no fallback to another
    // language, although Key1 exists under 2052 and 1033.
    Z().LangSection = "1049";
    Z().ReadLangText("Key1", text);
    EXPECT_EQ(text, "");
    Z().LangFile = "Absent.ini";
    Z().ReadLangText("Key1", text);
    EXPECT_EQ(text, "");
}

}  // namespace
