// The main window's creation and first showing: its controls as designed, captions from the
// language file, the lists it reads for every tool, the edition's caption, the window factory and
// a screenshot.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <filesystem>
#include <set>

#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/zorvvar.h"
#include "support/qt/main_window_harness.h"
#include "ui/main/feature_buttons.h"
#include "ui/main/frm_test_main.h"

namespace ZORV_UNITY_ID {

// Each test builds the main window on its own harness and compares widgets, context fields and
// recorded message boxes with expected values. The usual path is to write the printer list, change
// the context or files if the case needs it, and then call Start, because the first showing reads
// those inputs. Captions are mostly checked against a lookup in the language file, so a reworded
// text does not fail a test, while geometry and model lists are literals. The creation test and
// the factory test skip Start and inspect the window without showing it.
TEST(MainWindow, ControlsHaveTheirNamesAndDesignedPlaces) {
    MainWindowHarness h;
    // An entry is one CRLF-ended line of four fields parted by "|": model, port type, port
    // settings and a note, which may be empty as here.
    h.WriteList("TWO|USB|USB|\r\n");
    // Declared after the harness, so it is destroyed first, while the context it was given still
    // exists.
    T_frmMain_Mobile w(h.ctx);  // created, not shown
    // This is the design size; the first showing narrows the window to 503, so the check works
    // only before show().
    EXPECT_EQ(w.size(), QSize(775, 798));
    const struct {
        const char* name;
        QRect rect;
    } designed[] = {
        {"lblPrinterList", {8, 8, 185, 13}},    {"lvPrinterList", {7, 25, 355, 145}},
        {"btnAddPrinter", {368, 25, 121, 30}},  {"btnModifyPrinter", {368, 61, 121, 30}},
        {"btnDeletePrinter", {368, 101, 121, 30}}, {"btnConnectTest", {368, 140, 121, 30}},
        {"sBoxA", {8, 176, 480, 575}},          {"btnDFU", {100, 757, 112, 33}},
        {"btnQuit", {281, 757, 112, 33}},       {"btnMore", {321, 615, 18, 33}},
    };
    for (const auto& d : designed) {
        // findChild searches all levels by object name, but geometry() is relative to the direct
        // parent, so a nested control's numbers are not window coordinates.
        auto* c = w.findChild<QWidget*>(d.name);
        // ASSERT leaves the test here, since the next line dereferences c.
        ASSERT_NE(c, nullptr) << d.name;
        EXPECT_EQ(c->geometry(), d.rect) << d.name;
    }
    auto* list = w.findChild<QTreeWidget*>("lvPrinterList");
    EXPECT_TRUE(list->isHeaderHidden());
    EXPECT_EQ(list->columnCount(), 4);
    // The parentheses around the array keep its commas from being read as macro argument
    // separators.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->columnWidth(i), (std::array{80, 40, 230, 230})[i]);
    for (const char* name : FeatureButtonNames()) EXPECT_NE(w.findChild<QPushButton*>(name), nullptr) << name;
    EXPECT_NE(w.findChild<QPushButton*>("btnWifiSecret"), nullptr);
    EXPECT_NE(w.findChild<QTabWidget*>("pagecA"), nullptr);
    EXPECT_NE(w.findChild<QGroupBox*>("gpbFunction"), nullptr);
    auto* menu = w.findChild<QMenu*>("PMenuMore");
    ASSERT_NE(menu, nullptr);
    // Searched from the menu and not from the window, so the submenu must be a descendant of
    // PMenuMore.
    EXPECT_NE(menu->findChild<QMenu*>("mitemTest"), nullptr);
    // Three buttons wait on the design page until the first showing.
    EXPECT_EQ(w.btnRfidSet->parentWidget(), w.tabsA);
}

TEST(MainWindow, TheFirstShowingLoadsListsCaptionsAndTexts) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|\r\nT1|USB|USB|\r\n");
    T_frmMain_Mobile& w = h.Start();
    Context& ctx = h.ctx;
    EXPECT_EQ(ctx.ToolKey, "UTILITY_MOBILE");
    EXPECT_EQ(ctx.LangIniFile, "UtilityForMobileLanguage.ini");
    EXPECT_EQ(ctx.PrinterTypeIniFile, "PrinterTypeList_Mobile.ini");
    EXPECT_EQ(ctx.PrinterMapIniFile, "PrinterMap.ini");
    EXPECT_EQ(ctx.ProtocolTypeIniFile, "ProtocolType.ini");
    EXPECT_EQ(ctx.CompanyPrinterListFile, "CompanyPrinterList_Mobile.txt");
    EXPECT_EQ(ctx.LanguageId, "1033");
    // Lists of the printer-type file (read through the post-read patches) and of ProtocolType.ini.
    EXPECT_EQ(ctx.NIsbtnPrintConfigInfo, ",TWO,");
    EXPECT_EQ(ctx.Para512Length, ",QV-G784,");
    // Compared with a direct read of the file: the context must hold this list just as the file
    // has it.
    EXPECT_EQ(ctx.NIsbtnSetCodepage,
              ReadIniString(ctx, ctx.PrinterTypeIniFile, "ParameterSet", "NIsbtnSetCodepage"));
    EXPECT_EQ(ctx.ZNX4_ParameterSetting, ReadIniString(ctx, "PrinterTypeList_Mobile.ini", "ParameterSet",
                                                       "ZNX4_ParameterSetting"));
    // A comma stands at both ends too, so a name can be found whole: ",TWO," occurs here, while
    // ",BOTH," does not, although BOTH1 is listed.
    EXPECT_EQ(ctx.ProtocolModels_TSPL, ",T1,BOTH1,TWO,FOUR,FIVE,");
    EXPECT_EQ(ctx.ProtocolModels_ZPL, ",Z1,");
    // The order counts in this comparison. C1 is not among the two entries written above, so this
    // list is not simply a copy of the user's printer list.
    EXPECT_EQ(ctx.CompanyPrinterList, (std::vector<std::string>{"E1", "T1", "C1"}));
    EXPECT_EQ(ctx.RfidModels, ",Y57R,");
    EXPECT_FALSE(ctx.Lang_FontName.empty());
    EXPECT_EQ(ctx.ZorvVar->FontName, ctx.Lang_FontName);
    EXPECT_EQ(ctx.ZorvVar->LangFile, ctx.LangIniFile);
    EXPECT_EQ(ctx.ZorvVar->LangSection, "1033");
    EXPECT_FALSE(ctx.Lang_Err_OpenPort.empty());
    // Ties index 19 to its language key; inserting a text earlier in the array would shift it and
    // fail here.
    EXPECT_EQ(ctx.RfidText[19], KeyedText(ctx, "Lang_All_00210359_11"));
    // Captions.
    const std::string version = ReadIniString(ctx, ctx.LangIniFile, "Global", "_Version");
    EXPECT_EQ(w.windowTitle().toStdString(), LangText(ctx, "FormMain_Mobile_Caption") + "  " + version);
    EXPECT_EQ(w.btnQuit->text().toStdString(), LangText(ctx, "FormMain_Mobile_btnQuit"));
    EXPECT_EQ(w.btnWifi->text().toStdString(), LangText(ctx, "FormMain_Mobile_btnWifiConfig"));
    // This button borrows the caption of the Arabic window instead of having a key of its own.
    EXPECT_EQ(w.Button3->text().toStdString(), LangText(ctx, "FormSetArabic_Caption"));
    EXPECT_EQ(w.btnAdvancedSettings->text().toStdString(), ctx.ConstLangV->WordAdvancedSettings);
    EXPECT_EQ(w.btnRfidSet->text().toStdString(), KeyedText(ctx, "Lang_All_00210153_11"));
    EXPECT_EQ(w.findChild<QLabel*>("lblPrinterList")->text().toStdString(),
              LangText(ctx, "FormMain_Mobile_lblPrinterList"));
    for (QPushButton* b : w.FeatureButtons()) EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
    EXPECT_FALSE(w.RestorePrompt.empty());
    EXPECT_FALSE(w.ContinueLearnTip.empty());
    // The frame after the first showing.
    EXPECT_EQ(w.width(), 503);
    // isVisibleTo asks whether the widget would show if w did, so the result rests on the hide
    // flags below w and not on the state of w itself.
    EXPECT_FALSE(w.pagecA->isVisibleTo(&w));
    EXPECT_FALSE(w.gpbFunction->isVisibleTo(&w));
    // Before the showing the parent was tabsA, so this proves the move.
    EXPECT_EQ(w.btnRfidSet->parentWidget(), w.sBoxAContent);
    EXPECT_TRUE(w.btnDeletePrinter->isEnabled());
    EXPECT_FALSE(w.SkipReselectOnce);
}

TEST(MainWindow, TheFirstParameterChoosesTheLanguage) {
    for (const char* sw : {"-CN", "-EN"}) {
        MainWindowHarness h;
        h.WriteList("E1|USB|USB|\r\n");
        // The first element is the program's path, as in argv, which makes the switch the first
        // parameter.
        h.ctx.Env.CommandLine = {h.ctx.Env.ProgramDir + "zorvutility", sw};
        h.Start();
        // The std::string makes this a comparison of text; two char pointers would compare
        // addresses.
        EXPECT_EQ(h.ctx.LanguageId, std::string(sw) == "-CN" ? "2052" : "1033");
    }
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|\r\n");
    // The system language differs from what "-EN" would give, so a wrongly accepted second
    // parameter would show up as 1033.
    h.ctx.Env.SystemLangId = 2052;
    h.ctx.Env.CommandLine = {h.ctx.Env.ProgramDir + "zorvutility", "-SwitchDealer", "-EN"};
    h.Start();
    EXPECT_EQ(h.ctx.LanguageId, "2052");  // "-EN" as the second parameter changes nothing
}

TEST(MainWindow, DeveloperModeAddsTheAreaToTheCaption) {
    for (bool factory : {false, true}) {
        MainWindowHarness h;
        h.WriteList("E1|USB|USB|\r\n");
        h.EnterDeveloperMode();
        // The start-up prompts: developer mode, then factory mode.
        h.t.boxes->okCancelAnswers = {true, factory};
        h.Start();
        const std::string title = h.win->windowTitle().toStdString();
        // With factory true the tail reads " Area:0(0_Factory____x,1_Customer____x)"; with false
        // the digit is 1.
        const std::string tail = std::string(" Area:") + (factory ? "0" : "1") + "(0_Factory____x,1_Customer____x)";
        // Guards the unsigned subtraction below: a shorter title would wrap around and make substr
        // throw.
        ASSERT_GE(title.size(), tail.size());
        EXPECT_EQ(title.substr(title.size() - tail.size()), tail);
        // The developer test window opens beside the main window.
        ASSERT_NE(TestWindowOf(h.ctx), nullptr);
        EXPECT_TRUE(TestWindowOf(h.ctx)->isVisible());
    }
}

TEST(MainWindow, AnEditionThatShowsItsVersionSetsTheCaption) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|\r\n");
    // The first edition of this tool family that shows its version.
    const EditionDef* def = nullptr;
    // The loop variable must be a reference, because its address is kept after the loop.
    for (const auto& e : EditionTable())
        if (std::string(e.Family) == "Mobile" && e.ShowVersion == 1) {
            def = &e;
            break;
        }
    // GTEST_SKIP returns from the test, so def is not null from here on.
    if (!def) GTEST_SKIP() << "no edition shows its version";
    // Has to be written before Start, which is when the edition is picked up.
    h.t.root.Write("prog/files/Option.ini", std::string("[Option]\r\nToolType=Mobile\r\nOemCo=") + def->Key + "\r\n");
    T_frmMain_Mobile& w = h.Start();
    // The version text follows the caption directly, without the two spaces that part them in the
    // ordinary title.
    EXPECT_EQ(w.windowTitle().toStdString(), LangText(h.ctx, "FormMain_Mobile_Caption") + def->VersionText);
}

TEST(MainWindow, AMissingIconIsIgnored) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|\r\n");
    std::filesystem::remove_all(h.ctx.Env.ProgramDir + "icons");
    T_frmMain_Mobile& w = h.Start();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(h.ctx.CurPrinterModel, "E1");
    EXPECT_TRUE(h.t.boxes->boxes.empty());
}

TEST(MainWindow, TheFactoryCreatesTheMainWindow) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|\r\n");
    WindowFactory factory;
    RegisterAllWindows(factory);
    ASSERT_TRUE(factory.IsRegistered("T_frmMain_Mobile"));
    // These three calls prepare the context by hand, in this order, before the window is created,
    // as Start is not used here.
    InitUnitDefaults(h.ctx);
    StartUp(h.ctx);
    CreateGlobalObjects(h.ctx);
    std::unique_ptr<QWidget> w(factory.Create(h.ctx, "T_frmMain_Mobile"));
    ASSERT_NE(qobject_cast<T_frmMain_Mobile*>(w.get()), nullptr);
    // Destroying the window frees the global objects.
    w.reset();
    EXPECT_FALSE(h.ctx.ZorvVar);
    EXPECT_FALSE(h.ctx.ConstLangV);
}

TEST(MainWindow, ToolButtonsOpenTheirWindows) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|\r\n");
    // Plain widgets take the place of the two tool windows, so the clicks test only which class is
    // requested.
    for (const char* cls : {"T_frm_Mobile_CommandTest", "TForm14"})
        h.factory->Register(cls, [](Context&) { return new QWidget; });
    T_frmMain_Mobile& w = h.Start();
    w.btnCommandTest->click();
    w.btnPrinterInformation->click();
    // Equality covers order and count: one creation per click and no other window.
    EXPECT_EQ(h.factory->Created(), (std::vector<std::string>{"T_frm_Mobile_CommandTest", "TForm14"}));
}

TEST(MainWindowScreenshot, WritesThePictureOfTheWindow) {
    MainWindowHarness h;
    h.WriteList(
        "QV-R671|USB|USB|office\r\n"
        "QV-R846PRO|NET|NET,192.168.0.33,9100|warehouse\r\n"
        "Y57R|COM|/dev/ttyUSB0,115200,n,8,1,n|\r\n");
    T_frmMain_Mobile& w = h.Start();
    QImage image = w.grab().toImage();
    const std::string file = (std::filesystem::current_path() / "main_window.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(file), "PNG")) << file;
    // grab() renders in device pixels, so at a ratio of 2 a window 503 wide gives a picture 1006
    // wide.
    ASSERT_EQ(image.size(), w.size() * image.devicePixelRatio());
    std::set<QRgb> colours;
    // Sampling every third pixel in both directions reads about a ninth of the picture, enough to
    // tell a drawn window from a blank one.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4u) << "the window looks blank";
    std::printf("main window screenshot: %s\n", file.c_str());
}

}  // namespace
