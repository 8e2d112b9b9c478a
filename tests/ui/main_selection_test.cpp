// Selecting printers in the main window's list: the shared state every tool reads, the command
// family, the block length, the port string and type, the port object and the library's printer
// object, and clicks beside the rows.
#include <gtest/gtest.h>

#include "comm/lib_modules.h"
#include "comm/printer_selection.h"
#include "core/ftna.h"
#include "support/qt/main_window_harness.h"

namespace ZORV_UNITY_ID {

// Clicks rows of a started main window and compares what the click left in three places: the
// shared context, the device object that DevPrtOf returns, and the calls recorded by the fake
// printer libraries. Clicks address the entries of this text by zero-based position, so a line
// inserted in the middle shifts the row numbers in the table and the tests. The list has to be
// written before Start, which loads it and selects row 0 itself. The paper width suite at the end
// works on a bare context without a window.
const char* const List =
    "E1|USB|USB|first\r\n"
    "T1|NET|NET,127.0.0.1,9100|\r\n"
    "BOTH1|COM|/dev/ttyS0,115200,n,8,1,n|serial\r\n"
    "C1|LPT|LPT1|\r\n"
    "NONE1|USB|USB|\r\n"
    "K715|USB|USB|\r\n"
    "Z1|USB|USB|\r\n"
    "QV-G784|USB|USB|\r\n";

// The port object's class follows the command family and not the port type: rows 1 and 2 differ in
// port (NET and COM), yet both are TSPL and expect TDevBaseTsplTscPrt.
struct Row {
    int row;
    const char* model;
    const char* sdk;
    int family;
    // Set by model, not by family: E1 and QV-G784 are both ESC, with 256 and 512.
    int blockLength;
    const char* port;
    const char* portType;
    int portTypeCode;
    const char* portClass;
};

class MainSelection : public ::testing::TestWithParam<Row> {};

TEST_P(MainSelection, ClickingARowSetsTheSharedState) {
    const Row& r = GetParam();
    MainWindowHarness h;
    h.WriteList(List);
    h.Start();
    h.Click(r.row);
    Context& ctx = h.ctx;
    EXPECT_EQ(ctx.CurPrinterModel, r.model);
    EXPECT_EQ(ctx.CurBaseModel, r.model);
    EXPECT_EQ(ctx.CurPrinterModelCopy, r.model);
    EXPECT_EQ(ctx.CurModelByMachineCode, r.model);
    EXPECT_EQ(ctx.SdkModelName, r.sdk);
    EXPECT_EQ(ctx.CmdFamily, r.family);
    EXPECT_EQ(ctx.ParaBlockLength, r.blockLength);
    EXPECT_EQ(ctx.CurPortString, r.port);
    TDevNewPrt* dev = DevPrtOf(ctx);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->PortTypeText, r.portType);
    EXPECT_EQ(dev->PortType, r.portTypeCode);
    EXPECT_EQ(dev->PortString, r.port);
    EXPECT_EQ(h.PortClass(), r.portClass);
    ASSERT_TRUE(dev->Port);
    EXPECT_EQ(dev->Port->ModelName, r.model);
    EXPECT_EQ(dev->Port->SdkModel, r.sdk);
    // The port object carries the handle of the printer object just created for the library model.
    FakePrinterLibrary& lib = r.family == CmdFamilyEsc ? *h.esc : r.family == CmdFamilyCpcl ? *h.cpcl : *h.tspl;
    // back() needs a non-empty list, hence the fatal check. The last call is the one to read,
    // since Start has already created a printer for row 0: in the K715 case the ESC library holds
    // E1's call first.
    ASSERT_FALSE(lib.CallsOf("PrinterCreator").empty());
    EXPECT_EQ(lib.CallsOf("PrinterCreator").back().text, r.sdk);
    EXPECT_EQ(dev->Port->Handle, PrtGetHandle(ctx));
    // Without this, two zero handles would satisfy the comparison above.
    EXPECT_NE(dev->Port->Handle, 0u);
    EXPECT_EQ(ctx.LastResult, 0);
    EXPECT_EQ(h.win->LastSelectedIndex, r.row);
    // A selection never opens the port.
    EXPECT_EQ(h.esc->Count("PortOpen") + h.cpcl->Count("PortOpen") + h.tspl->Count("PortOpen"), 0);
}

// Row 4 is left out because its family depends on the selection before it; MainSelectionFamily
// covers it. The generated names, such as row5, must be unique, so each list row can appear once.
INSTANTIATE_TEST_SUITE_P(
    Rows, MainSelection,
    ::testing::Values(
        Row{0, "E1", "SDK-E1", CmdFamilyEsc, 256, "USB", "USB", 1, "TDevBaseEscPrt"},
        Row{1, "T1", "SDK-T1", CmdFamilyTspl, 256, "NET,127.0.0.1,9100", "NET", 4, "TDevBaseTsplTscPrt"},
        // In the TSPL and the ESC list: TSPL is tested first.
        Row{2, "BOTH1", "ZNX-II", CmdFamilyTspl, 256, "/dev/ttyS0,115200,n,8,1,n", "COM", 2, "TDevBaseTsplTscPrt"},
        Row{3, "C1", "ZNX-II", CmdFamilyCpcl, 256, "LPT1", "LPT", 3, "TDevBaseCpclPrt"},
        // Only "K715," is searched, so ",QV-K715," holds it.
        Row{5, "K715", "ZNX-II", CmdFamilyEsc, 256, "USB", "USB", 1, "TDevBaseEscPrt"},
        // ZPL models are served by the TSPL library.
        Row{6, "Z1", "ZNX-II", CmdFamilyZpl, 256, "USB", "USB", 1, "TDevBaseTsplTscPrt"},
        Row{7, "QV-G784", "ZNX-II", CmdFamilyEsc, 512, "USB", "USB", 1, "TDevBaseEscPrt"}),
    [](const auto& info) { return "row" + std::to_string(info.param.row); });

TEST(MainSelectionFamily, AModelInNoListKeepsTheFamilyOfThePreviousSelection) {
    MainWindowHarness h;
    h.WriteList(List);
    h.Start();
    h.Click(3);  // C1, CPCL
    // Start selected E1, which is ESC, so CPCL here shows that the family kept below is C1's and
    // not the one from the start.
    ASSERT_EQ(h.ctx.CmdFamily, CmdFamilyCpcl);
    h.Click(4);  // NONE1
    EXPECT_EQ(h.ctx.CurPrinterModel, "NONE1");
    EXPECT_EQ(h.ctx.CmdFamily, CmdFamilyCpcl);
    EXPECT_EQ(h.PortClass(), "TDevBaseCpclPrt");
    EXPECT_EQ(h.cpcl->CallsOf("PrinterCreator").back().text, "ZNX-II");
}

TEST(MainSelectionFamily, TheFirstSelectionRunsWhenTheWindowIsShown) {
    MainWindowHarness h;
    h.WriteList(List);
    h.Start();
    EXPECT_EQ(h.ctx.CurPrinterModel, "E1");
    EXPECT_EQ(h.ctx.CmdFamily, CmdFamilyEsc);
    EXPECT_EQ(h.win->SelectedRow(), 0);
    EXPECT_EQ(h.esc->Count("PrinterCreator"), 1);
    EXPECT_TRUE(h.t.boxes->boxes.empty());
}

TEST(MainSelectionClicks, AClickBesideTheRowsKeepsTheSelectionAndTheState) {
    MainWindowHarness h;
    h.WriteList(List);
    h.Start();
    h.Click(1);
    // Counted after the click on row 1, so an unchanged number at the end means the row was
    // selected again without creating another printer object.
    const int creators = h.tspl->Count("PrinterCreator");
    h.ClickEmpty();
    EXPECT_EQ(h.win->SelectedRow(), 1);
    EXPECT_EQ(h.ctx.CurPrinterModel, "T1");
    EXPECT_EQ(h.ctx.CurPortString, "NET,127.0.0.1,9100");
    EXPECT_EQ(h.tspl->Count("PrinterCreator"), creators);
}

TEST(MainSelectionClicks, AKeyThatMovesTheSelectionSelectsThatPrinter) {
    MainWindowHarness h;
    h.WriteList(List);
    h.Start();
    h.List()->setFocus();
    QTest::keyClick(h.List(), Qt::Key_Down);
    EXPECT_EQ(h.win->SelectedRow(), 1);
    EXPECT_EQ(h.ctx.CurPrinterModel, "T1");
}

TEST(MainSelectionErrors, AFailedPrinterCreationIsShownAndTheSelectionGoesOn) {
    MainWindowHarness h;
    h.WriteList(List);
    // Can be set before Start, because the first selection, E1, goes to the ESC library; only the
    // click on T1 meets the failure.
    h.tspl->creatorAnswer = 103;
    h.Start();
    h.t.boxes->boxes.clear();
    h.Click(1);
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    const auto& box = h.t.boxes->boxes[0];
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.title, h.ctx.Lang_MSG_Title_Error);
    EXPECT_EQ(box.text, h.ctx.Lang_Err_CreatePrinter + ":103");
    // Guards the comparison above, which an empty message would pass with just ":103".
    EXPECT_FALSE(h.ctx.Lang_Err_CreatePrinter.empty());
    EXPECT_EQ(h.ctx.LastResult, 103);
    // The rest of the selection ran.
    EXPECT_EQ(h.PortClass(), "TDevBaseTsplTscPrt");
    EXPECT_EQ(DevPrtOf(h.ctx)->PortString, "NET,127.0.0.1,9100");
    EXPECT_TRUE(h.win->btnTempletManage->isVisibleTo(h.win.get()));
}

TEST(MainSelectionUsb, AnAttachedDeviceOfTheEntrysFamilyReplacesTheModelName) {
    MainWindowHarness h;
    h.WriteList("W4|USB|USB|\r\n");
    // The device must be there before Start, since the list's only entry is selected during Start.
    h.usb->ids = {"USB\\VID_6FCE&PID_9008\\0001"};
    h.Start();
    std::string resolved;
    // What the identification of the core gives for this device is the model the selection takes.
    ASSERT_TRUE(ResolveModelByUsbId(h.ctx, "W4", resolved));
    EXPECT_EQ(h.ctx.CurBaseModel, "W4");
    EXPECT_EQ(h.ctx.CurPrinterModel, resolved);
    // If the identification merely returned the entry's own name, the check above would pass
    // without any replacement.
    EXPECT_NE(h.ctx.CurPrinterModel, "W4");
    EXPECT_EQ(h.ctx.CurPrinterModelCopy, resolved);
}

// ---- the paper width of the print-text tools ----

struct Width {
    const char* model;
    bool developer;
    // Compared as text. Developer mode changes the answer for the same model: E1 gives 72 without
    // it and 720 with it.
    const char* mm;
};

class MainPaperWidth : public ::testing::TestWithParam<Width> {};

TEST_P(MainPaperWidth, ComesFromTheFirstListThatHoldsTheModel) {
    const Width& w = GetParam();
    TestContext t;
    t.UseShippedFiles();
    t.UseFixture("main_models");
    t.ctx.PrinterTypeIniFile = "PrinterTypeList_Mobile.ini";
    t.ctx.CurPrinterModel = w.model;
    if (w.developer) t.ctx.DeveloperMode = true;
    EXPECT_EQ(GetPaperWidthMm(t.ctx), w.mm);
}

INSTANTIATE_TEST_SUITE_P(Models, MainPaperWidth,
                         ::testing::Values(Width{"E1", false, "72"},  // also in PaperWidth80
                                           Width{"E1", true, "720"}, Width{"Q68", false, "48"},
                                           Width{"GF86W", false, "72"}, Width{"C1", false, "56"},
                                           Width{"RK74 OKU", false, "56"}, Width{"T1", false, "80"},
                                           Width{"ZK47", false, "80"}, Width{"Z1", false, "108"},
                                           Width{"NONE1", false, "48"}),
                         [](const auto& info) {
                             std::string n = info.param.model;
                             // Test names may hold only letters, digits and underscores, so RK74
                             // OKU becomes RK74_OKU.
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             // E1 appears twice, and test names must be unique: the rows become E1
                             // and E1_dev.
                             return n + (info.param.developer ? "_dev" : "");
                         });

}  // namespace
