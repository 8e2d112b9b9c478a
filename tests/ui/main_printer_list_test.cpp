// The main window's printer list: loading PrinterList.txt (the default line, short lines, notes),
// the rows as drawn, deleting with the reselection rules, adding and changing through the printer
// dialog, and the network search's new address; the file routines underneath.
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPushButton>

#include "core/logs.h"
#include "core/printer_list_file.h"
#include "support/qt/main_window_harness.h"
#include "ui/common/window_factory.h"
#include "ui/main/frm_printer_manage.h"
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

namespace ZORV_UNITY_ID {

std::vector<std::string> Rows(QTreeWidget* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = list->topLevelItem(i);
        rows.push_back((it->text(0) + "|" + it->text(1) + "|" + it->text(2) + "|" + it->text(3)).toStdString());
    }
    return rows;
}

const char* const ThreeRows = "E1|USB|USB|a\r\nT1|NET|NET,10.0.0.2,9100|b\r\nC1|LPT|LPT1|c\r\n";

// ---- loading ----

TEST(MainPrinterList, AMissingOrBlankFileGetsTheDefaultLine) {
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "blank lines only");
        MainWindowHarness h;
        if (missing) h.RemoveList();
        else h.WriteList("\r\n   \r\n\t\r\n");
        T_frmMain_Mobile& w = h.Start();
        // The first name of the company model list, USB twice and an empty note.
        EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|\r\n");
        EXPECT_EQ(Rows(h.List()), std::vector<std::string>{"E1|USB|USB|"});
        EXPECT_EQ(h.ctx.CurPrinterModel, "E1");
        EXPECT_FALSE(w.btnDeletePrinter->isEnabled());
    }
}

TEST(MainPrinterList, LinesAreSplitAtEveryBarAndShortLinesAreSkipped) {
    MainWindowHarness h;
    h.WriteList(
        "T1|USB|USB\n"                 // three fields: empty note
        "broken line without fields\n"  // no port string: skipped
        "E1|USB\n"                      // no port string: skipped
        "C1|COM|COM3,9600,n,8,1,n|my|note|rest\r\n");  // fields after the fourth are ignored
    T_frmMain_Mobile& w = h.Start();
    EXPECT_EQ(Rows(h.List()), (std::vector<std::string>{"T1|USB|USB|", "C1|COM|COM3,9600,n,8,1,n|my"}));
    EXPECT_TRUE(w.btnDeletePrinter->isEnabled());
    EXPECT_TRUE(h.t.boxes->boxes.empty());
    h.Click(1);
    EXPECT_EQ(h.ctx.CurPortString, "COM3,9600,n,8,1,n");
    EXPECT_EQ(w.GetSelectedNotes(), "my");
}

TEST(MainPrinterList, ASkippedLineIsLoggedInDeveloperMode) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|\r\nE1|USB\r\n");
    h.Start([&] { h.EnterDeveloperMode(); });
    EXPECT_EQ(h.List()->topLevelItemCount(), 1);
    const std::string log = ReadFileText(GetDebugLogFile(h.ctx));
    EXPECT_NE(log.find("line 2 skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("E1|USB"), std::string::npos);
}

TEST(MainPrinterList, AnEmptyCompanyListWritesNoNamelessEntry) {
    MainWindowHarness h;
    h.RemoveList();
    h.t.root.Write("prog/files/CompanyPrinterList_Mobile.txt", "");
    h.Start();
    EXPECT_EQ(h.List()->topLevelItemCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(h.ListPath()));
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Error);
    EXPECT_NE(h.t.boxes->boxes[0].text.find("CompanyPrinterList_Mobile.txt"), std::string::npos);
}

TEST(MainPrinterList, TheSelectedRowIsDrawnWhiteOnNavy) {
    MainWindowHarness h;
    h.WriteList(ThreeRows);
    T_frmMain_Mobile& w = h.Start();
    QImage image = w.lvPrinterList->viewport()->grab().toImage();
    QRect selected = h.List()->visualItemRect(h.List()->topLevelItem(0));
    QRect other = h.List()->visualItemRect(h.List()->topLevelItem(1));
    // A point of the row away from the text, at the right end of the view.
    const int x = image.width() - 3;
    EXPECT_EQ(image.pixelColor(x, selected.center().y()), QColor(Qt::darkBlue));
    EXPECT_EQ(image.pixelColor(x, other.center().y()), QColor(Qt::white));
    // Both colours of each row's text are there: white text on navy, black text on white.
    bool whiteText = false, blackText = false;
    for (int x = selected.left(); x < selected.left() + 80; ++x) {
        for (int y = selected.top(); y <= selected.bottom(); ++y)
            whiteText = whiteText || image.pixelColor(x, y) == QColor(Qt::white);
        for (int y = other.top(); y <= other.bottom(); ++y)
            blackText = blackText || image.pixelColor(x, y) == QColor(Qt::black);
    }
    EXPECT_TRUE(whiteText);
    EXPECT_TRUE(blackText);
}

// A model name wider than its column widens the column; the others keep their widths.
TEST(MainPrinterListLoad, ALongModelNameWidensItsColumn) {
    MainWindowHarness h;
    h.WriteList("QV-R846PRO-EXTRA-LONG NAME|USB|USB|\r\nE1|USB|USB|\r\n");
    h.Start();
    QTreeWidget* list = h.List();
    const QFontMetrics fm(list->font());
    EXPECT_GE(list->columnWidth(0), fm.horizontalAdvance("QV-R846PRO-EXTRA-LONG NAME"));
    EXPECT_EQ(list->columnWidth(1), 40);
}

// ---- deleting ----

TEST(MainPrinterListDelete, DeletingTheLastRowSelectsTheNewLastRow) {
    MainWindowHarness h;
    h.WriteList(ThreeRows);
    T_frmMain_Mobile& w = h.Start();
    h.Click(2);
    h.t.boxes->okCancelAnswers = {true};
    w.btnDeletePrinter->click();
    ASSERT_FALSE(h.t.boxes->boxes.empty());
    const auto& box = h.t.boxes->boxes.back();
    EXPECT_EQ(box.kind, "okcancel");
    EXPECT_EQ(box.text, w.DeletePrinterPrompt);
    EXPECT_FALSE(w.DeletePrinterPrompt.empty());
    EXPECT_EQ(box.title, h.ctx.Lang_MSG_Title_Warn);
    EXPECT_TRUE(box.cancelIsDefault);
    EXPECT_TRUE(box.topmost);
    // The file loses that one line.
    EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a\r\nT1|NET|NET,10.0.0.2,9100|b\r\n");
    EXPECT_EQ(w.SelectedRow(), 1);
    EXPECT_EQ(h.ctx.CurPrinterModel, "T1");
    EXPECT_TRUE(w.btnDeletePrinter->isEnabled());
}

TEST(MainPrinterListDelete, DeletingTheFirstRowSelectsTheNewFirstRowAndOneRowDisablesDelete) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|a\r\nT1|USB|USB|b\r\n");
    T_frmMain_Mobile& w = h.Start();
    h.t.boxes->okCancelAnswers = {true};
    w.btnDeletePrinter->click();
    EXPECT_EQ(Rows(h.List()), std::vector<std::string>{"T1|USB|USB|b"});
    EXPECT_EQ(w.SelectedRow(), 0);
    EXPECT_EQ(h.ctx.CurPrinterModel, "T1");
    EXPECT_FALSE(w.btnDeletePrinter->isEnabled());
    EXPECT_EQ(ReadFileText(h.ListPath()), "T1|USB|USB|b\r\n");
}

// A damaged list: the rows name their own lines, so deleting rows after a line the list skips
// takes out the right lines and leaves the rest as it was.
TEST(MainPrinterListDelete, LinesTheListSkipsAndExtraFieldsStay) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|a|extra\r\nbroken\r\nT1|NET|NET,10.0.0.2,9100|b\r\nC1|LPT|LPT1|c\r\n");
    T_frmMain_Mobile& w = h.Start();
    h.Click(1);
    h.t.boxes->okCancelAnswers = {true, true};
    w.btnDeletePrinter->click();
    EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a|extra\r\nbroken\r\nC1|LPT|LPT1|c\r\n");
    h.Click(1);
    w.btnDeletePrinter->click();
    EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a|extra\r\nbroken\r\n");
    EXPECT_EQ(Rows(h.List()), std::vector<std::string>{"E1|USB|USB|a"});
}

// The connection test with no row selected selects the last selected row again.
TEST(MainPrinterListSelection, ConnectionTestSelectsTheLastRowAgain) {
    MainWindowHarness h;
    h.WriteList(ThreeRows);
    T_frmMain_Mobile& w = h.Start();
    h.Click(1);
    h.List()->clearSelection();
    ASSERT_EQ(w.SelectedRow(), -1);
    w.btnConnectTest->click();
    EXPECT_EQ(w.SelectedRow(), 1);
    EXPECT_EQ(h.ctx.CurPrinterModel, "T1");
}

TEST(MainPrinterListDelete, CancelChangesNothing) {
    MainWindowHarness h;
    h.WriteList(ThreeRows);
    T_frmMain_Mobile& w = h.Start();
    w.btnDeletePrinter->click();  // the recorded box answers Cancel
    EXPECT_EQ(Rows(h.List()).size(), 3u);
    EXPECT_EQ(ReadFileText(h.ListPath()), ThreeRows);
}

TEST(MainPrinterListDelete, WithoutASelectionTheLastSelectedRowIsDeleted) {
    MainWindowHarness h;
    h.WriteList(ThreeRows);
    T_frmMain_Mobile& w = h.Start();
    h.Click(1);
    h.List()->clearSelection();
    h.t.boxes->okCancelAnswers = {true};
    w.btnDeletePrinter->click();
    EXPECT_EQ(Rows(h.List()), (std::vector<std::string>{"E1|USB|USB|a", "C1|LPT|LPT1|c"}));
    EXPECT_EQ(w.SelectedRow(), 1);
}

TEST(MainPrinterListDelete, AfterADeletionTheFirstClickBesideTheRowsDoesNotReselect) {
    MainWindowHarness h;
    h.WriteList(ThreeRows);
    T_frmMain_Mobile& w = h.Start();
    h.t.boxes->okCancelAnswers = {true};
    w.btnDeletePrinter->click();
    ASSERT_EQ(w.SelectedRow(), 0);
    h.ClickEmpty();  // clears the one-time flag, selects nothing
    EXPECT_EQ(w.SelectedRow(), -1);
    EXPECT_FALSE(w.SkipReselectOnce);
    h.ClickEmpty();  // now the last selected row comes back
    EXPECT_EQ(w.SelectedRow(), 0);
    EXPECT_EQ(h.ctx.CurPrinterModel, "T1");
}

TEST(MainPrinterListDelete, AFileThatCannotBeWrittenKeepsTheRows) {
    MainWindowHarness h;
    h.WriteList(ThreeRows);
    T_frmMain_Mobile& w = h.Start();
    // The new content cannot be written beside the file (a folder stands in its place; this also
    // holds when the tests run with every permission).
    std::filesystem::create_directories(h.ListPath() + ".new");
    h.t.boxes->okCancelAnswers = {true};
    w.btnDeletePrinter->click();
    EXPECT_EQ(Rows(h.List()).size(), 3u);
    EXPECT_EQ(ReadFileText(h.ListPath()), ThreeRows);
    ASSERT_FALSE(h.t.boxes->boxes.empty());
    EXPECT_EQ(h.t.boxes->boxes.back().icon, MsgIcon::Error);
    EXPECT_NE(h.t.boxes->boxes.back().text.find("PrinterList.txt"), std::string::npos);
}

// ---- the printer dialog and the network search ----

// Stand-ins for the printer dialog and the search window: they take the fields the main window
// hands them and do what the test asks when shown.
QWidget* MakeFieldWindow(const char* objectName) {
    auto* w = new QDialog;
    w->setObjectName(objectName);
    return w;
}

TEST(MainPrinterListDialog, AddReloadsAndSelectsTheLastRow) {
    MainWindowHarness h;
    h.WriteList(ThreeRows);
    h.factory->Register("T_frmPrinterManage", [](Context&) { return MakeFieldWindow("_frmPrinterManage"); });
    T_frmMain_Mobile& w = h.Start();
    std::string mode;
    h.factory->onShow = [&](QWidget* d) {
        mode = d->property("Mode").toString().toStdString();
        std::string text = ReadFileText(h.ListPath()) + "Z1|USB|USB|new\r\n";
        h.WriteList(text);
        d->setProperty("Result", -1);
    };
    w.btnAddPrinter->click();
    EXPECT_EQ(mode, "Add");
    EXPECT_EQ(Rows(h.List()).size(), 4u);
    EXPECT_EQ(w.SelectedRow(), 3);
    EXPECT_EQ(h.ctx.CurPrinterModel, "Z1");
    EXPECT_TRUE(w.btnDeletePrinter->isEnabled());
}

TEST(MainPrinterListDialog, ModifyHandsOverTheEntryAndSelectsItAgain) {
    MainWindowHarness h;
    // A blank line and a short line before the entry: the entry index counts file lines.
    h.WriteList("E1|USB|USB|a\r\n\r\nbroken\r\nT1|NET|NET,10.0.0.2,9100|b\r\n");
    h.factory->Register("T_frmPrinterManage", [](Context&) { return MakeFieldWindow("_frmPrinterManage"); });
    T_frmMain_Mobile& w = h.Start();
    h.Click(1);
    std::map<std::string, std::string> fields;
    h.factory->onShow = [&](QWidget* d) {
        for (const char* f : {"Mode", "EntryIndex", "ModelName", "EntryName", "PortType", "PortSettings", "Notes"})
            fields[f] = d->property(f).toString().toStdString();
        h.WriteList("E1|USB|USB|a\r\nbroken\r\nC1|USB|USB|changed\r\n");
        d->setProperty("Result", -1);
    };
    w.btnModifyPrinter->click();
    EXPECT_EQ(fields["Mode"], "Modify");
    EXPECT_EQ(fields["EntryIndex"], "2");
    EXPECT_EQ(fields["ModelName"], "T1");
    EXPECT_EQ(fields["EntryName"], "T1");
    EXPECT_EQ(fields["PortType"], "NET");
    EXPECT_EQ(fields["PortSettings"], "NET,10.0.0.2,9100");
    EXPECT_EQ(fields["Notes"], "b");
    EXPECT_EQ(w.SelectedRow(), 1);
    EXPECT_EQ(h.ctx.CurPrinterModel, "C1");
}

TEST(MainPrinterListDialog, ADialogClosedWithoutSavingLeavesTheList) {
    MainWindowHarness h;
    h.WriteList(ThreeRows);
    h.factory->Register("T_frmPrinterManage", [](Context&) { return MakeFieldWindow("_frmPrinterManage"); });
    T_frmMain_Mobile& w = h.Start();
    h.Click(2);
    h.factory->onShow = [&](QWidget* d) { d->setProperty("Result", 0); };
    w.btnAddPrinter->click();
    EXPECT_EQ(w.SelectedRow(), 2);
    EXPECT_EQ(h.ctx.CurPrinterModel, "C1");
}

TEST(MainPrinterListDialog, TheNetworkSearchsAddressReplacesTheEntrysAddress) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|a\r\n\r\nX|NET|NET,192.168.0.33,9100|n|extra\r\nC1|LPT|LPT1|\r\n");
    h.factory->Register("TForm21", [](Context&) { return MakeFieldWindow("Form21"); });
    T_frmMain_Mobile& w = h.Start();
    h.Click(1);
    h.factory->onShow = [&](QWidget* d) {
        d->setProperty("ResultFlag", 1);
        d->setProperty("ReadIpSelectedIp", "192.168.1.20");
    };
    w.btnReadIpClick();
    // The whole file rewritten without blank lines; every other field kept.
    EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a\r\nX|NET|NET,192.168.1.20,9100|n|extra\r\nC1|LPT|LPT1|\r\n");
    EXPECT_EQ(w.SelectedRow(), 1);
    EXPECT_EQ(h.ctx.CurPortString, "NET,192.168.1.20,9100");
    // Without a chosen address nothing changes.
    h.factory->onShow = [&](QWidget* d) { d->setProperty("ResultFlag", 1); };
    w.btnReadIpClick();
    EXPECT_EQ(h.ctx.CurPortString, "NET,192.168.1.20,9100");
}

TEST(MainPrinterListDialog, TheRealDialogAddsAndChangesEntries) {
    MainWindowHarness h;
    h.WriteList("E1|USB|USB|a\r\nT1|USB|USB|b\r\n");
    RegisterAllWindows(*h.factory);
    T_frmMain_Mobile& w = h.Start();
    h.factory->onShow = [&](QWidget* d) {
        auto* dialog = qobject_cast<T_frmPrinterManage*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->cmbPrinterName->setCurrentText("C1");
        dialog->edtNotes->setText("added");
        dialog->btnOK->click();
    };
    w.btnAddPrinter->click();
    EXPECT_EQ(Rows(h.List()).back(), "C1|USB|USB|added");
    EXPECT_EQ(w.SelectedRow(), 2);
    EXPECT_EQ(h.ctx.CurPrinterModel, "C1");

    h.Click(1);
    std::string shownName;
    h.factory->onShow = [&](QWidget* d) {
        auto* dialog = qobject_cast<T_frmPrinterManage*>(d);
        ASSERT_NE(dialog, nullptr);
        shownName = dialog->cmbPrinterName->currentText().toStdString();
        dialog->edtNotes->setText("changed");
        dialog->btnOK->click();
    };
    w.btnModifyPrinter->click();
    EXPECT_EQ(shownName, "T1");
    EXPECT_EQ(Rows(h.List()), (std::vector<std::string>{"E1|USB|USB|a", "T1|USB|USB|changed", "C1|USB|USB|added"}));
    EXPECT_EQ(w.SelectedRow(), 1);
    // One dialog serves every use.
    EXPECT_EQ(std::count(h.factory->Created().begin(), h.factory->Created().end(), "T_frmPrinterManage"), 1);
}

// ---- the file routines ----

TEST(PrinterListLines, ParseFormatAndAddress) {
    PrinterListEntry e;
    EXPECT_FALSE(ParsePrinterListLine("A|USB", e));
    ASSERT_TRUE(ParsePrinterListLine("A|NET|NET,1.2.3.4,9100|x|y", e));
    EXPECT_EQ(FormatPrinterListLine(e), "A|NET|NET,1.2.3.4,9100|x");
    EXPECT_EQ(DefaultPrinterListLine("QV-K715"), "QV-K715|USB|USB|");
    const struct {
        const char* line;
        const char* out;
    } cases[] = {
        {"X|NET|NET,192.168.0.33,9100|n", "X|NET|NET,192.168.1.20,9100|n"},
        {"X|NET|NET,192.168.0.33|n", "X|NET|NET,192.168.1.20|n"},
        {"X|NET|NET|", "X|NET|NET,192.168.1.20|"},
        {"X|NET", "X|NET"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplaceLineAddress(c.line, "192.168.1.20"), c.out) << c.line;
}

TEST(PrinterListLines, TextOutsideTheAnsiCodePageIsKept) {
    TestContext t;
    const std::vector<std::string> lines = {"E1|USB|USB|caf\xC3\xA9", "T1|USB|USB|\xE6\x89\x93\xE5\x8D\xB0"};
    ASSERT_TRUE(WritePrinterListLines(t.ctx, {lines[0]}));
    // Representable in CP1252: written as ANSI.
    EXPECT_EQ(ReadFileText(t.FilesDir() + "PrinterList.txt"), "E1|USB|USB|caf\xE9\r\n");
    EXPECT_EQ(LoadPrinterListLines(t.ctx), std::vector<std::string>{lines[0]});
    ASSERT_TRUE(WritePrinterListLines(t.ctx, lines));
    EXPECT_EQ(LoadPrinterListLines(t.ctx), lines);
}

}  // namespace
