/*
 * Checks TConstLangV, an object that works out its own folder, language file and language id while
 * it is constructed and then fills its text fields. It starts from the program folder, the command
 * line, Option.ini and the system language, so the tests need not set FilesDir or LanguageId for
 * it. CreateConstLangV and FreeConstLangV keep at most one in the context. Two tests set it
 * against ChooseUiLanguage, which accepts languages by other rules, and another shows that its
 * reads go past the patches and the library hook of ReadIniString.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/ini.h"
#include "core/language.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

struct ConstLangVFixture : ::testing::Test {
    TestContext t;
    void Write(const std::string& name, const std::string& text) { t.root.Write("prog/files/" + name, text); }
    // The LanguageCollect section says which language ids are on offer and which one to fall back
    // on; body carries the sections with the texts.
    void WriteLang(const std::string& name, const std::string& list, const std::string& def, const std::string& body) {
        Write(name, "[LanguageCollect]\r\nList=" + list + "\r\nDefaultLanguageID=" + def + "\r\n" + body);
    }
};

// Reading trims the blanks at the ends of a value, so a lone space is stored as "1 1" and dropping
// both 1s leaves " ". A 1 in the middle goes too: "a1b" gives "ab". Quotes keep a space without
// the 1s.
TEST_F(ConstLangVFixture, WordSpaceDropsEveryOne) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"1 1", " "}, {"11", ""}, {"a1b", "ab"}, {"", ""}, {"\" \"", " "}};
    for (const auto& [stored, field] : rows) {
        WriteLang(MobileLangIniFile, "1033", "1033", "[1033]\r\nLang_Word_Space=" + stored + "\r\n");
        // The same path is rewritten for each row. Forget drops what is held of the file, so that
        // the next object sees the new text.
        t.ctx.Ini->Forget(t.FilesDir() + MobileLangIniFile);
        TConstLangV v(t.ctx);
        EXPECT_EQ(v.WordSpace, field) << stored;
    }
}

TEST_F(ConstLangVFixture, LabelToolTypeReadsTheLabelFile) {
    Write("Option.ini", "[Option]\r\nToolType=Label\r\n");
    WriteLang(MobileLangIniFile, "1033", "1033", "[1033]\r\n_MSG_Title_Error=Mobile error\r\n");
    WriteLang(LabelLangIniFile, "1033", "1033", "[1033]\r\n_MSG_Title_Error=Label error\r\n");
    t.ctx.Env.SystemLangId = 1033;
    CreateConstLangV(t.ctx);
    // The lines below go through this pointer, so the test has to stop here if it is empty.
    ASSERT_TRUE(t.ctx.ConstLangV);
    EXPECT_EQ(t.ctx.ConstLangV->LangIniFile, LabelLangIniFile);
    EXPECT_EQ(t.ctx.ConstLangV->MsgTitleError, "Label error");
    // The windows' texts come from the mobile file.
    t.ctx.LangIniFile = MobileLangIniFile;
    // LangText follows ctx.LangIniFile while the object keeps the file it chose itself, so one key
    // gives two different texts.
    t.ctx.LanguageId = "1033";
    EXPECT_EQ(LangText(t.ctx, "_MSG_Title_Error"), "Mobile error");
}

TEST_F(ConstLangVFixture, ToolTypeDecidesTheFile) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"[Option]\r\nToolType=Mobile\r\n", MobileLangIniFile},
        {"[Option]\r\nToolType=Label\r\n", LabelLangIniFile},
        {"[Option]\r\nToolType=label\r\n", MobileLangIniFile},
        {"[Option]\r\nToolType=\r\n", MobileLangIniFile},  // the tool kind's default
        {"", MobileLangIniFile},
    };
    // With this tool kind an empty or absent ToolType leads to the mobile file. So does "label",
    // because the name is compared with its case.
    t.ctx.ToolKind = 1;
    for (const auto& [option, file] : rows) {
        Write("Option.ini", option);
        t.ctx.Ini->Forget(t.FilesDir() + "Option.ini");
        TConstLangV v(t.ctx);
        EXPECT_EQ(v.LangIniFile, file) << option;
    }
}

TEST_F(ConstLangVFixture, SubstringTestDiffersFromChooseUiLanguage) {
    // The entry 10460 contains the digits 1046, and that is enough for the object.
    // ChooseUiLanguage wants a whole entry between commas, finds none and takes the default 2052.
    WriteLang(MobileLangIniFile, "2052,10460", "2052", "");
    t.ctx.Env.SystemLangId = 1046;
    TConstLangV v(t.ctx);
    EXPECT_EQ(v.LanguageId, "1046");  // held inside a longer number: listed for this object
    // These two are set only now because ChooseUiLanguage depends on them, while the object above
    // had worked out its own.
    t.ctx.FilesDir = t.FilesDir();
    t.ctx.LangIniFile = MobileLangIniFile;
    ChooseUiLanguage(t.ctx);
    EXPECT_EQ(t.ctx.LanguageId, "2052");  // the framed test does not accept it
}

TEST_F(ConstLangVFixture, DrovantekKoreanOnlyForChooseUiLanguage) {
    Write("Option.ini", "[Option]\r\nToolType=Label\r\nOemCo=Label_DROVANTEK\r\n");
    WriteLang(MobileLangIniFile, "2052,1033", "1033", "");
    WriteLang(LabelLangIniFile, "2052,1033", "1033", "");
    t.ctx.Env.SystemLangId = 1042;
    TConstLangV v(t.ctx);
    EXPECT_EQ(v.LanguageId, "1033");  // its plain read sees the file's list only
    t.ctx.FilesDir = t.FilesDir();
    t.ctx.ToolType = "Label";
    t.ctx.OemCo = "Label_DROVANTEK";
    t.ctx.LangIniFile = MobileLangIniFile;
    // The patched read adds 1042 to the list for this tool type and customer, so the system
    // language is accepted here. The object saw 2052,1033 and fell back to 1033.
    ChooseUiLanguage(t.ctx);
    EXPECT_EQ(t.ctx.LanguageId, "1042");
}

TEST_F(ConstLangVFixture, StepsRunOnce) {
    WriteLang(MobileLangIniFile, "2052,1033", "1033", "[2052]\r\n_OK=确定\r\n[1033]\r\n_OK=OK\r\n");
    // The switch asks for 2052 while the file's default is 1033, so the result shows that the
    // switch was heeded.
    t.ctx.Env.CommandLine = {"prog", "-CN"};
    TConstLangV v(t.ctx);
    EXPECT_TRUE(v.PathsReady && v.SwitchRead && v.LangFileReady && v.LanguageIdReady);
    EXPECT_EQ(v.LanguageId, "2052");
    EXPECT_EQ(v.TextOK, "确定");
    EXPECT_EQ(v.ExeDir, t.ctx.Env.ProgramDir);
    EXPECT_EQ(v.FilesDir, t.ctx.Env.ProgramDir + "files/");
    // The main window calls the steps again: nothing changes.
    t.ctx.Env.CommandLine = {"prog", "-EN"};
    // Both the switch and the program folder now differ. A step that ran a second time would show
    // up as 1033 or as a path under /elsewhere/.
    t.ctx.Env.ProgramDir = "/elsewhere/";
    v.ReadLanguageSwitch();
    v.InitPaths();
    v.InitLanguageFile();
    v.InitLanguageId();
    EXPECT_EQ(v.LanguageId, "2052");
    EXPECT_EQ(v.FilesDir, t.root.str() + "prog/files/");
    EXPECT_EQ(v.GetText("_OK"), "确定");
}

TEST_F(ConstLangVFixture, SwitchIsValidatedAndMissingDefaultLeavesEmpty) {
    WriteLang(MobileLangIniFile, "2052,1033", "1033", "");
    // The language of this switch is not in the list, so the default 1033 is taken instead.
    t.ctx.Env.CommandLine = {"prog", "-PT"};
    EXPECT_EQ(TConstLangV(t.ctx).LanguageId, "1033");
    // Now there is no DefaultLanguageID to fall back on. The id stays empty, and the _OK text in
    // section 1033 is not picked up for want of a better one.
    Write(MobileLangIniFile, "[LanguageCollect]\r\nList=2052\r\n[1033]\r\n_OK=OK\r\n");
    t.ctx.Ini->Forget(t.FilesDir() + MobileLangIniFile);
    TConstLangV v(t.ctx);
    EXPECT_EQ(v.LanguageId, "");
    EXPECT_EQ(v.TextOK, "");
}

TEST_F(ConstLangVFixture, PlainReadWithoutPatchOrLibrary) {
    WriteLang(MobileLangIniFile, "1042", "1042", "[1042]\r\n_FontCharset=129\r\n_OK=file\r\n");
    t.ctx.Env.SystemLangId = 1042;
    // For section 1042 ReadIniString would give LIB as the text and 1 as the charset. The object
    // must give the file's own "file" and 129.
    t.ctx.LangLibReadIni = [](const std::string&, const std::string&, const std::string&) { return "LIB"; };
    TConstLangV v(t.ctx);
    EXPECT_EQ(v.TextOK, "file");
    EXPECT_EQ(v.GetText("_FontCharset"), "129");
}

TEST_F(ConstLangVFixture, ShippedFilesFillEveryField) {
    t.UseShippedFiles();
    for (const char* sw : {"-EN", "-CN"}) {
        t.ctx.Env.CommandLine = {"prog", sw};
        TConstLangV v(t.ctx);
        EXPECT_EQ(v.LanguageId, LanguageIdForSwitch(sw));
        // English puts a blank between words and Chinese does not, so an empty WordSpace is right
        // for -CN.
        EXPECT_EQ(v.WordSpace, std::string(sw) == "-EN" ? " " : "");
        for (const std::string& key : TConstLangV::TextKeys())
            EXPECT_FALSE(v.GetText(key).empty()) << sw << " " << key;
        EXPECT_FALSE(v.WordCannotFindUSBPrinter.empty());
        EXPECT_FALSE(v.MsgTitleMessage.empty());
    }
}

TEST_F(ConstLangVFixture, CreateAndFreeOnce) {
    CreateConstLangV(t.ctx);
    // The address is kept to show that a second create leaves the existing object in place instead
    // of building a new one.
    TConstLangV* first = t.ctx.ConstLangV.get();
    CreateConstLangV(t.ctx);
    EXPECT_EQ(t.ctx.ConstLangV.get(), first);
    FreeConstLangV(t.ctx);
    EXPECT_FALSE(t.ctx.ConstLangV);
    // With nothing held, freeing again must simply do nothing.
    FreeConstLangV(t.ctx);
}

// Every field with its own key, written out: each key gets a text of its own and the field must
// show exactly that text.
TEST_F(ConstLangVFixture, EachFieldReadsItsOwnKey) {
    // Pointers to members tie a key to its field, so that one loop can check the whole table. A
    // new field needs its row here, or the key comparison at the end fails.
    const std::vector<std::pair<std::string, std::string TConstLangV::*>> pairs = {
        {"Lang_Word_BreakDown", &TConstLangV::WordBreakDown},
        {"Lang_Word_Colon", &TConstLangV::WordColon},
        {"Lang_Word_Exclamation", &TConstLangV::WordExclamation},
        {"Lang_Word_Set", &TConstLangV::WordSet},
        {"Lang_Word_Read", &TConstLangV::WordRead},
        {"Lang_Word_AdvancedSettings", &TConstLangV::WordAdvancedSettings},
        {"Lang_Word_AdvancedS1", &TConstLangV::WordAdvancedS1},
        {"Lang_Word_SetBTFunction", &TConstLangV::WordSetBTFunction},
        {"Lang_Word_BtState", &TConstLangV::WordBtState},
        {"_Err_OpenPort", &TConstLangV::ErrOpenPort},
        {"_MSG_Title_Error", &TConstLangV::MsgTitleError},
        {"_MSG_Title_Message", &TConstLangV::MsgTitleMessage},
        {"_MSG_Title_Warn", &TConstLangV::MsgTitleWarn},
        {"_OK", &TConstLangV::TextOK},
        {"_Cancel", &TConstLangV::TextCancel},
        {"_Enable", &TConstLangV::TextEnable},
        {"_Disable", &TConstLangV::TextDisable},
        {"_Err_ReadData", &TConstLangV::ErrReadData},
        {"Lang_PwdNeeded", &TConstLangV::PwdNeeded},
        {"Lang_NeededY", &TConstLangV::NeededY},
        {"Lang_NeededN", &TConstLangV::NeededN},
        {"Lang_PSelect", &TConstLangV::PSelect},
        {"Lang_PInput", &TConstLangV::PInput},
        {"Lang_Word_InvalidIP", &TConstLangV::WordInvalidIP},
        {"Lang_Word_Pwd", &TConstLangV::WordPwd},
        {"Lang_Word_RestoreFactorySet", &TConstLangV::WordRestoreFactorySet},
        {"Lang_Word_ProtocolType", &TConstLangV::WordProtocolType},
        {"Lang_Word_ProtocolT_CPCL", &TConstLangV::WordProtocolCpcl},
        {"Lang_Word_ProtocolT_ESC", &TConstLangV::WordProtocolEsc},
        {"Lang_Word_Minutes", &TConstLangV::WordMinutes},
        {"Lang_Word_Jtzw", &TConstLangV::WordJtzw},
        {"Lang_WifiState", &TConstLangV::WifiState},
        {"Lang_WifiMode", &TConstLangV::WifiMode},
        {"Lang_WifiName", &TConstLangV::WifiName},
        {"Lang_WifiDHCP", &TConstLangV::WifiDHCP},
        {"Lang_Word_BtName", &TConstLangV::WordBtName},
        {"Lang_Word_SimplePairing", &TConstLangV::WordSimplePairing},
        {"Lang_Word_AppletFun", &TConstLangV::WordAppletFun},
        {"Lang_Word_MacAddr", &TConstLangV::WordMacAddr},
        {"Lang_BtPwdNums", &TConstLangV::BtPwdNums},
        {"Lang_ShowPwd", &TConstLangV::ShowPwd},
        {"Lang_RestoreFNEsc", &TConstLangV::RestoreFNEsc},
        {"_PaperType_Receipt", &TConstLangV::PaperReceipt},
        {"_PaperType_BlackMark", &TConstLangV::PaperBlackMark},
        {"_PaperType_Label", &TConstLangV::PaperLabel},
        {"FormParaSet_K715S_cmbPaperType_Item4", &TConstLangV::PaperItem4},
        {"FormParaSet_K715S_cmbPaperType_Item6", &TConstLangV::PaperItem6},
        {"FormParaSet_K715S_cmbPaperType_Item7", &TConstLangV::PaperItem7},
        {"Lang_Word_cannotFindUSBPrinter", &TConstLangV::WordCannotFindUSBPrinter},
        {"Lang_Word_usbAccessDenied", &TConstLangV::WordUsbAccessDenied},
        {"Lang_Word_usbPrinterBusy", &TConstLangV::WordUsbPrinterBusy},
        {"Lang_Word_usbPrinterUnplugged", &TConstLangV::WordUsbPrinterUnplugged},
    };
    // The word space is kept out of the numbered texts because its 1s are dropped: "text 1" would
    // come back as "text ".
    std::string body = "[1033]\r\nLang_Word_Space=1 1\r\n";
    // The position makes the text unique: _OK stands at index 13 and gets "text 13", so two fields
    // that swapped their keys would both fail.
    for (size_t i = 0; i < pairs.size(); ++i) body += pairs[i].first + "=text " + std::to_string(i) + "\r\n";
    WriteLang(MobileLangIniFile, "1033", "1033", body);
    TConstLangV v(t.ctx);
    for (size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(v.*pairs[i].second, "text " + std::to_string(i)) << pairs[i].first;
    EXPECT_EQ(v.WordSpace, " ");
    // No key beside these.
    std::set<std::string> keys{"Lang_Word_Space"};
    for (const auto& p : pairs) keys.insert(p.first);
    const std::vector<std::string> read = TConstLangV::TextKeys();
    // Compared as sets, so order and repeats do not matter, while a key too many or too few on
    // either side does.
    EXPECT_EQ(std::set<std::string>(read.begin(), read.end()), keys);
}

}  // namespace
