// The click handlers of the tool buttons: the window class opened through the factory, the
// developer window first, the box of a class that is not in this build, and the firmware tool.
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <stdexcept>

#include "core/context.h"
#include "core/startup.h"
#include "comm/printer_selection.h"
#include "support/fake_printer_library.h"
#include "support/fake_usb_devices.h"
#include "support/qt/test_window_factory.h"
#include "support/test_env.h"
#include "ui/main/tool_launch.h"

namespace ZORV_UNITY_ID {

// Runs the tool button handlers and checks which window classes they open, which message boxes
// they raise and what reaches the printer. SetUp points the context at the shipped language and
// printer list files and registers a bare widget for each class the handlers may open. A test
// picks a model, calls a handler, then compares the factory's record of created classes, the
// properties noted at showing and the boxes kept by the test context.
class ToolLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.UseShippedFiles();
        ctx.FilesDir = t.FilesDir();
        ctx.LangIniFile = "UtilityForMobileLanguage.ini";
        ctx.LanguageId = "1033";
        ctx.PrinterTypeIniFile = "PrinterTypeList_Mobile.ini";
        ctx.Windows = factory;
        // T_frmParaSet_G651 stays out of this list: the test of a window that is not in the build
        // relies on its class being unknown here.
        for (const char* cls : {"TfrmParaSetDynamicA", "TfrmParaSet_M_IK__Special_QV_K715S", "T_frmParaSet_ZNX56",
                                "T_frmPrintText", "T_frmPrintTextMobile", "TfrmDFU_K715S", "TForm15"})
            factory->Register(cls, [](Context&) { return new QWidget; });
        // The properties are read at the moment of showing, so a handler that set them only
        // afterwards would leave empty entries here.
        factory->onShow = [this](QWidget* w) {
            shown.push_back({w->property(PaperWidthProperty).toString().toStdString(),
                             w->property(WifiModuleProperty)});
        };
    }
    void Model(const std::string& name) { ctx.CurPrinterModel = ctx.CurPrinterModelCopy = name; }

    TestContext t;
    // A reference into t, so t has to stay declared above it: members are initialised in the order
    // of their declaration.
    Context& ctx = t.ctx;
    std::shared_ptr<TestWindowFactory> factory = std::make_shared<TestWindowFactory>();
    // One entry per shown window: the paper width as text, then the Wi-Fi module property, an
    // invalid QVariant where the window has none.
    std::vector<std::pair<std::string, QVariant>> shown;
};

TEST_F(ToolLaunchTest, ParameterButtonOpensTheDeveloperWindowFirstAndReenablesTheMainWindow) {
    ctx.DeveloperMode = true;
    t.boxes->okCancelAnswers = {true};  // the gate's question
    Model("QV-K715S");
    QWidget main;
    btnParameterSettingClick(ctx, &main);
    EXPECT_EQ(factory->Created(),
              (std::vector<std::string>{"TfrmParaSetDynamicA", "TfrmParaSet_M_IK__Special_QV_K715S"}));
    EXPECT_TRUE(main.isEnabled());
    bool asked = false;
    // The input box may stand anywhere among the recorded boxes, so one match is enough.
    for (const auto& b : t.boxes->boxes) asked |= b.kind == "input" && b.title == "Title:Test - SetParaSetType";
    EXPECT_TRUE(asked);
}

TEST_F(ToolLaunchTest, WindowNotInThisBuildIsShownAsALanguageText) {
    Model("G651-ONLY");
    // The model's entry in this list leads to T_frmParaSet_G651, the class named in the box below.
    ctx.G651_ParameterSetting = ",G651-ONLY,";
    btnParameterSettingClick(ctx, nullptr);
    EXPECT_TRUE(factory->Created().empty());
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].text, "The window T_frmParaSet_G651 is not available in this build.");
}

// A window whose setup or showing throws is freed all the same: the exception reaches the event
// loop's error box, and no window of the failed open is left behind on the screen.
TEST_F(ToolLaunchTest, AWindowWhoseSetupOrShowingThrowsIsFreed) {
    factory->Register("Probe", [](Context&) { return new QWidget; });
    for (bool inSetup : {true, false}) {
        SCOPED_TRACE(inSetup ? "setup" : "showing");
        // A QPointer turns null when its widget is destroyed, so it can be tested after Open has
        // thrown, where a raw pointer would dangle.
        QPointer<QWidget> opened;
        factory->onShow = [&](QWidget*) {
            if (!inSetup) throw std::runtime_error("showing failed");
        };
        EXPECT_THROW(factory->Open(ctx, "Probe",
                                   [&](QWidget* w) {
                                       opened = w;
                                       if (inSetup) throw std::runtime_error("setup failed");
                                   }),
                     std::runtime_error);
        EXPECT_TRUE(opened.isNull());
    }
    // The hook holds a reference to the loop variable, which is gone by now.
    factory->onShow = nullptr;
}

TEST_F(ToolLaunchTest, PrintTextAndFixedButtonsSetWhatTheWindowNeeds) {
    Model("TSPL-ANY");
    ctx.CmdFamily = CmdFamilyTspl;
    btnPrintTextClick(ctx);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "48");
    EXPECT_TRUE(ToolButtonClick(ctx, "btnWifiFireware"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].second.toBool());
    EXPECT_TRUE(ToolButtonClick(ctx, "btnPrinterStatus"));
    EXPECT_FALSE(ToolButtonClick(ctx, "btnWifi"));  // decided by its rule, not the table
    // Three entries for four clicks: the refused btnWifi opened nothing.
    EXPECT_EQ(factory->Created(), (std::vector<std::string>{"T_frmPrintTextMobile", "TfrmDFU_K715S", "TForm15"}));
}

TEST_F(ToolLaunchTest, FirmwareToolMissingOrNotAbsoluteIsAnError) {
    // The first path is absolute but names no file, the second is relative.
    for (const std::string& path : {t.root.str() + "nothing/Tarnivex", std::string("relative/tool")}) {
        ctx.FirmwareToolPath = path;
        t.boxes->boxes.clear();
        EXPECT_FALSE(StartFirmwareTool(ctx));
        ASSERT_EQ(t.boxes->boxes.size(), 1u);
        EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
        EXPECT_EQ(t.boxes->boxes[0].text, "The firmware update tool was not found: " + path);
    }
    ctx.FirmwareToolPath = "";
    ctx.ExeDir = "/opt/zorv/";
    // ExeDir ends in its own slash, so "/opt/zorv/" and "FWUpdate/Tarnivex" join without another.
    EXPECT_EQ(FirmwareToolPath(ctx), "/opt/zorv/FWUpdate/Tarnivex");
    // A program that exits at once with success, so a real start can be tested without side
    // effects.
    ctx.FirmwareToolPath = "/bin/true";
    t.boxes->boxes.clear();
    EXPECT_TRUE(StartFirmwareTool(ctx));
    EXPECT_TRUE(t.boxes->boxes.empty());
}

// The firmware button of a model without a firmware window: the tool is looked for first; with no
// tool the printer gets nothing (the entry bytes would take it out of normal work).
TEST_F(ToolLaunchTest, FirmwareButtonSendsTheEntryBytesOnlyWhenTheToolIsThere) {
    const std::vector<uint8_t> entry{0x1D, 0x75, 0x55, 0xAA};
    auto sent = [&](const FakePrinterLibrary& lib) {
        // A single write must equal the entry bytes exactly; bytes split over two writes or sent
        // with others do not count.
        for (const auto& c : lib.CallsOf("WriteData"))
            if (c.bytes == entry) return true;
        return false;
    };
    FakeLibraries libs(ctx);
    InitUnitDefaults(ctx);
    StartUp(ctx);
    CreateGlobalObjects(ctx);
    ApplyPrinterSelection(ctx, {"QV-PLAIN", "NET", "NET,127.0.0.1,9100", ""});
    {
        auto& esc = libs.esc;
        ctx.FirmwareToolPath = t.root.str() + "nothing/Tarnivex";
        t.boxes->boxes.clear();
        btnDFUClick(ctx);
        EXPECT_FALSE(sent(*esc));
        EXPECT_TRUE(factory->Created().empty());
        ASSERT_EQ(t.boxes->boxes.size(), 1u);
        EXPECT_EQ(t.boxes->boxes[0].text, "The firmware update tool was not found: " + ctx.FirmwareToolPath);
    }
    {
        auto& esc = libs.esc;
        // Drops the writes recorded so far, so a match below can only come from this click.
        esc->calls.clear();
        ctx.FirmwareToolPath = "/bin/true";
        t.boxes->boxes.clear();
        btnDFUClick(ctx);
        EXPECT_TRUE(sent(*esc));
        // An unexpected box fails the test with its own text.
        for (const auto& b : t.boxes->boxes) ADD_FAILURE() << b.text;
    }
}

TEST_F(ToolLaunchTest, DeveloperItemsShowTheIdentifiedNameAndTheStorageDeviceIds) {
    mitemGetPrtBasNameClick(ctx, {"My K715", "QV-K715Q"});
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].text, "Test - PrtDefName:My K715,PrtBasName:QV-K715Q");

    const std::string sys = t.root.str() + "sysusb";
    // Interface class 08 is USB mass storage; the ids 0951 and 1666 come back as VID_0951&PID_1666
    // in the box.
    WriteSysUsbDevice(t.root, "sysusb", "1-4", "0951", "1666", "", {"08"});
    t.boxes->boxes.clear();
    mitemGetVidpidClick(ctx, sys);
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].text, "这个u盘的硬件特征码是USB\\VID_0951&PID_1666");
    t.boxes->boxes.clear();
    // A device folder that does not exist gives no box at all, not an empty one.
    mitemGetVidpidClick(ctx, sys + "/none");
    EXPECT_TRUE(t.boxes->boxes.empty());
}

}  // namespace
