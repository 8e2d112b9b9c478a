// The printer dialog opened from the main window: the port strings and file lines of new and
// changed entries for every port type, what Modify shows of a stored entry, the refusals that keep
// the file's structure, the save through a temporary file, the search button's models, the
// developer items and the connection test (fake library and simulator).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "comm/dev_new_prt.h"
#include "core/config_reader.h"
#include "core/printer_list_file.h"
#include "tools/printer-sim/printer_sim.h"
#include "support/qt/printer_manage_harness.h"
#include "ui/common/edit_utils.h"

namespace ZORV_UNITY_ID {

using H = PrinterManageHarness;

// Works the printer dialog as a user would and checks what it leaves in the list file. A test
// writes the list, and the models where the default ones do not do, starts the main window and
// sets h.onDialog. A click on Add or Modify then shows the dialog and runs that lambda, which
// fills the fields and ends with OK or Close. The click returns once the dialog is done, so the
// file, the dialog's Result (-1 saved, 0 closed), the selected row and the message boxes are
// checked after it. Table tests mostly build a new harness per case, which keeps one case's file
// and boxes out of the next.
std::string Lang(H& h, const char* key) { return LangText(h.ctx, key); }

// ---- adding ----

struct AddCase {
    const char* what;
    // Runs in the open dialog just before OK; an empty one saves the dialog's defaults.
    std::function<void(T_frmPrinterManage&)> fill;
    const char* line;  // the line appended to the file
};

TEST(PrinterManageAdd, EachPortTypeGivesItsPortStringAndLine) {
    const AddCase cases[] = {
        {"USB", [](T_frmPrinterManage&) {}, "C1|USB|USB|"},
        // Parity, data bits, stop bits and flow control never chosen: None, 8, 1, None.
        {"COM, nothing chosen", [](T_frmPrinterManage& d) { H::Pick(d.cmbPortType, "COM"); },
         "C1|COM|COM3,115200,n,8,1,n|"},
        {"COM, every setting chosen",
         [](T_frmPrinterManage& d) {
             H::Pick(d.cmbPortType, "COM");
             H::Pick(d.cmbSerialList, "/dev/ttyUSB0");
             H::Pick(d.cmbBaudrate, "9600");
             H::Pick(d.cmbParity, "Odd");
             H::Pick(d.cmbDataBits, "7");
             H::Pick(d.cmbStopBits, "2");
             // Parity and flow control are stored as one letter: Odd gives o, Xon/Xoff gives x,
             // and None gives n for either.
             H::Pick(d.cmbFlowControl, "Xon/Xoff");
         },
         "C1|COM|/dev/ttyUSB0,9600,o,7,2,x|"},
        {"COM, RTS/CTS and even parity",
         [](T_frmPrinterManage& d) {
             H::Pick(d.cmbPortType, "COM");
             H::Pick(d.cmbParity, "Even");
             // RTS/CTS is stored as p. The speed and the port are not picked here, so 115200 and
             // COM3 stay.
             H::Pick(d.cmbFlowControl, "RTS/CTS");
         },
         "C1|COM|COM3,115200,e,8,1,p|"},
        {"LPT", [](T_frmPrinterManage& d) { H::Pick(d.cmbPortType, "LPT"); }, "C1|LPT|LPT1|"},
        {"LPT device",
         [](T_frmPrinterManage& d) {
             H::Pick(d.cmbPortType, "LPT");
             H::Pick(d.cmbParallel, "/dev/usb/lp0");
         },
         "C1|LPT|/dev/usb/lp0|"},
        {"NET, default address", [](T_frmPrinterManage& d) { H::Pick(d.cmbPortType, "NET"); },
         "C1|NET|NET,192.168.0.33,9100|"},
        {"NET, address with blanks, other model, note",
         [](T_frmPrinterManage& d) {
             H::Pick(d.cmbPrinterName, "T1");
             H::Pick(d.cmbPortType, "NET");
             // The blanks around the address must not reach the port string: this is saved as
             // 10.0.0.7.
             d.txtIPAddress->setText("  10.0.0.7 ");
             // Edit1 holds the TCP port, the last field of a NET port string.
             d.Edit1->setText("9101");
             d.edtNotes->setText("shelf 2");
         },
         "T1|NET|NET,10.0.0.7,9101|shelf 2"},
    };
    // The model list is sorted: C1 comes first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        H h;
        h.WriteList("E1|USB|USB|a\r\n\r\nT1|USB|USB|b");  // blank line kept, last line unended
        T_frmMain_Mobile& w = h.StartWithDialog();
        std::string mode;
        h.onDialog = [&](T_frmPrinterManage& d) {
            // Copied out so that it can be compared after the dialog has closed.
            mode = d.Mode;
            c.fill(d);
            d.btnOK->click();
        };
        w.btnAddPrinter->click();
        EXPECT_EQ(mode, "Add");
        EXPECT_EQ(h.dialog->Result, -1);
        EXPECT_FALSE(h.dialog->isVisible());
        // The unended last line has to get its line end before the new entry is added; otherwise
        // the entry would run on from the note, as in "bC1|USB|USB|".
        EXPECT_EQ(ReadFileText(h.ListPath()), std::string("E1|USB|USB|a\r\n\r\nT1|USB|USB|b\r\n") + c.line + "\r\n");
        // The main window shows the new entry and selects it.
        EXPECT_EQ(w.RowCount(), 3);
        // The blank line is no row: two old entries plus the new one make three, and the new one
        // has index 2.
        EXPECT_EQ(w.SelectedRow(), 2);
        EXPECT_TRUE(h.t.boxes->boxes.empty()) << h.t.boxes->boxes.front().text;
    }
}

TEST(PrinterManageAdd, TheSerialDefaultsAreShownAndChoicesKeptForTheNextUse) {
    H h;
    h.WriteList("E1|USB|USB|a\r\n");
    T_frmMain_Mobile& w = h.StartWithDialog();
    h.onDialog = [&](T_frmPrinterManage& d) {
        H::Pick(d.cmbPortType, "COM");
        // The list shows the port with a colon, but the file gets COM3 without it.
        EXPECT_EQ(H::Text(d.cmbSerialList), "COM3:");
        EXPECT_EQ(H::Text(d.cmbBaudrate), "115200");
        EXPECT_EQ(H::Text(d.cmbParity), "None");
        EXPECT_EQ(H::Text(d.cmbDataBits), "8");
        EXPECT_EQ(H::Text(d.cmbStopBits), "1");
        EXPECT_EQ(H::Text(d.cmbFlowControl), "None");
        H::Pick(d.cmbParity, "Odd");
        H::Pick(d.cmbStopBits, "2");
        d.edtNotes->setText("kept");
        // Changed while the COM panel is showing. The port is no part of a COM entry, so it is not
        // saved, but the field keeps it for the next dialog.
        d.Edit1->setText("9200");
        d.btnOK->click();
    };
    w.btnAddPrinter->click();
    // The next Add starts at USB; the note, the serial settings and the TCP port stay.
    h.onDialog = [&](T_frmPrinterManage& d) {
        EXPECT_EQ(H::Text(d.cmbPortType), "USB");
        EXPECT_FALSE(d.pnlUSB->isHidden());
        EXPECT_TRUE(d.pnlSerial->isHidden());
        EXPECT_EQ(d.edtNotes->text(), "kept");
        H::Pick(d.cmbPortType, "COM");
        EXPECT_EQ(H::Text(d.cmbParity), "Odd");
        EXPECT_EQ(H::Text(d.cmbStopBits), "2");
        H::Pick(d.cmbPortType, "NET");
        // The address is back at its default while the port below still has the 9200 typed in the
        // first dialog.
        EXPECT_EQ(d.txtIPAddress->text(), "192.168.0.33");
        EXPECT_EQ(d.Edit1->text(), "9200");
        d.btnClose->click();
    };
    w.btnAddPrinter->click();
    EXPECT_EQ(h.dialog->Result, 0);
    // Only the first dialog was saved. Its line holds the two picked values, o for Odd and 2 stop
    // bits, among untouched defaults.
    EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a\r\nC1|COM|COM3,115200,o,8,2,n|kept\r\n");
}

TEST(PrinterManageAdd, OnePanelAtATimeInsideTheGroupBox) {
    H h;
    h.WriteList("E1|USB|USB|a\r\n");
    T_frmMain_Mobile& w = h.StartWithDialog();
    h.onDialog = [&](T_frmPrinterManage& d) {
        const std::pair<const char*, QFrame*> panels[] = {
            {"USB", d.pnlUSB}, {"COM", d.pnlSerial}, {"LPT", d.pnlParallel}, {"NET", d.pnlTCPIP}};
        for (const auto& [type, panel] : panels) {
            H::Pick(d.cmbPortType, type);
            EXPECT_EQ(d.PortType, type);
            for (const auto& [other, p] : panels) {
                EXPECT_EQ(p->parentWidget(), static_cast<QWidget*>(d.gpbPortInformation)) << other;
                // The panel of the chosen type is the only one not hidden. isHidden() tells a
                // panel's own state, whatever its parents show.
                EXPECT_EQ(p->isHidden(), p != panel) << type << " " << other;
            }
            // The panels share one place, so two left showing would cover each other.
            EXPECT_EQ(panel->pos(), d.pnlUSB->pos());
        }
        // The window's size follows the group box and the buttons.
        const QRect g = d.gpbPortInformation->geometry();
        // The margin right of the group box equals the one on its left.
        EXPECT_EQ(d.width(), g.width() + 2 * g.left());
        // The height reaches 26 pixels plus the model list's top distance below the OK button, so
        // moving either control changes the window too.
        EXPECT_EQ(d.height(), 26 + d.btnOK->y() + d.btnOK->height() + d.cmbPrinterName->y());
        d.btnClose->click();
    };
    w.btnAddPrinter->click();
}

// ---- changing ----

struct ModifyCase {
    const char* entry;
    // Looks at the dialog before OK, so it sees the fields as filled from the entry.
    std::function<void(T_frmPrinterManage&)> check;
    const char* saved;  // the line after OK with nothing changed
};

TEST(PrinterManageModify, TheStoredEntryIsShownAndWrittenBackInPlace) {
    const ModifyCase cases[] = {
        {"C1|COM|COM3,38400_57600,o,7,2,p|n",
         [](T_frmPrinterManage& d) {
             EXPECT_FALSE(d.pnlSerial->isHidden());
             EXPECT_EQ(H::Text(d.cmbSerialList), "COM3:");
             EXPECT_EQ(H::Text(d.cmbBaudrate), "57600");  // only the part after "_" counts
             EXPECT_EQ(H::Text(d.cmbParity), "Odd");
             EXPECT_EQ(H::Text(d.cmbDataBits), "7");
             EXPECT_EQ(H::Text(d.cmbStopBits), "2");
             EXPECT_EQ(H::Text(d.cmbFlowControl), "RTS/CTS");
             EXPECT_EQ(d.edtNotes->text(), "n");
         },
         "C1|COM|COM3,57600,o,7,2,p|n"},
        {"C1|COM|/DEV/ttyusb0,9600,E,8,1,X|",
         [](T_frmPrinterManage& d) {
             // The stored name is matched ignoring case, and the saved line then takes the list's
             // spelling, /dev/ttyUSB0.
             EXPECT_EQ(H::Text(d.cmbSerialList), "/dev/ttyUSB0");
             // Capital letters are read too and written back small: E becomes e, X becomes x.
             EXPECT_EQ(H::Text(d.cmbParity), "Even");
             EXPECT_EQ(H::Text(d.cmbFlowControl), "Xon/Xoff");
         },
         "C1|COM|/dev/ttyUSB0,9600,e,8,1,x|"},
        // Fewer than six fields: what the port is opened with when they are missing.
        {"C1|COM|/dev/ttyUSB0|",
         [](T_frmPrinterManage& d) {
             // An entry without a speed gives 9600, not the 115200 that a new entry starts with.
             EXPECT_EQ(H::Text(d.cmbBaudrate), "9600");
             EXPECT_EQ(H::Text(d.cmbParity), "None");
             EXPECT_EQ(H::Text(d.cmbDataBits), "8");
             EXPECT_EQ(H::Text(d.cmbStopBits), "1");
             EXPECT_EQ(H::Text(d.cmbFlowControl), "None");
         },
         "C1|COM|/dev/ttyUSB0,9600,n,8,1,n|"},
        {"C1|LPT|LPT1|p",
         [](T_frmPrinterManage& d) {
             EXPECT_FALSE(d.pnlParallel->isHidden());
             // The colon is added for display only; the line goes back as LPT1.
             EXPECT_EQ(H::Text(d.cmbParallel), "LPT1:");
         },
         "C1|LPT|LPT1|p"},
        {"T1|NET|NET,10.0.0.2,9200|b",
         [](T_frmPrinterManage& d) {
             EXPECT_FALSE(d.pnlTCPIP->isHidden());
             EXPECT_EQ(d.txtIPAddress->text(), "10.0.0.2");
             EXPECT_EQ(d.Edit1->text(), "9200");
         },
         "T1|NET|NET,10.0.0.2,9200|b"},
        // The stored type is compared ignoring case; the name too.
        {"t1|usb|USB|",
         [](T_frmPrinterManage& d) {
             EXPECT_EQ(H::Text(d.cmbPortType), "USB");
             EXPECT_EQ(H::Text(d.cmbPrinterName), "T1");
         },
         "T1|USB|USB|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        H h;
        // A blank first line (as a deletion leaves it) and a blank line between: Modify counts
        // the non-blank lines and writes them back without the blank ones.
        h.WriteList(std::string("\r\nE1|USB|USB|a\r\n  \r\n") + c.entry + "\r\nZ1|USB|USB|z\r\n");
        T_frmMain_Mobile& w = h.StartWithDialog();
        // Selects the second entry, though it is the fifth line of the file: blank lines are no
        // rows.
        h.Click(1);
        h.onDialog = [&](T_frmPrinterManage& d) {
            EXPECT_EQ(d.Mode, "Modify");
            // The index counts entries, not file lines. If blank lines counted, the save would
            // replace a different line.
            EXPECT_EQ(d.EntryIndex, 1);
            c.check(d);
            d.btnOK->click();
        };
        w.btnModifyPrinter->click();
        EXPECT_EQ(h.dialog->Result, -1);
        // The entries before and after stay as they were, and only the blank lines are gone.
        EXPECT_EQ(ReadFileText(h.ListPath()), std::string("E1|USB|USB|a\r\n") + c.saved + "\r\nZ1|USB|USB|z\r\n");
        EXPECT_EQ(w.SelectedRow(), 1);
        EXPECT_TRUE(h.t.boxes->boxes.empty());
    }
}

// A stored note longer than the edit lets one type is shown whole and goes back whole.
TEST(PrinterManageModify, ALongStoredNoteIsKeptWhole) {
    const std::string line = "C1|USB|USB|" + std::string(70, 'n');
    H h;
    h.WriteList(line + "\r\n");
    T_frmMain_Mobile& w = h.StartWithDialog();
    h.List()->setCurrentItem(h.List()->topLevelItem(0));  // the row is wider than the list
    h.onDialog = [&](T_frmPrinterManage& d) {
        EXPECT_EQ(d.edtNotes->text().toStdString(), std::string(70, 'n'));
        // The limit of 64 holds for typing only. Qt's own maximum length would also cut text set
        // by the program, and OK would then save 64 of the 70 characters.
        EXPECT_EQ(TypedLengthLimit(d.edtNotes), 64);
        d.btnOK->click();
    };
    w.btnModifyPrinter->click();
    EXPECT_EQ(ReadFileText(h.ListPath()), line + "\r\n");
}

TEST(PrinterManageModify, ANetworkEntrysAddressComesBackAfterSwitchingTypes) {
    H h;
    h.WriteList("T1|NET|NET,10.0.0.2,9200|b\r\n");
    T_frmMain_Mobile& w = h.StartWithDialog();
    h.onDialog = [&](T_frmPrinterManage& d) {
        H::Pick(d.cmbPortType, "USB");
        EXPECT_TRUE(d.pnlTCPIP->isHidden());
        // Typed into the hidden field, to show that choosing NET again fills it from the stored
        // entry and not from what was left there.
        d.txtIPAddress->setText("changed");
        H::Pick(d.cmbPortType, "NET");
        EXPECT_EQ(d.txtIPAddress->text(), "10.0.0.2");
        EXPECT_EQ(d.Edit1->text(), "9200");
        // The entry is saved with the type chosen last; model and note stay, and the address is
        // dropped from the line.
        H::Pick(d.cmbPortType, "USB");
        d.btnOK->click();
    };
    w.btnModifyPrinter->click();
    EXPECT_EQ(ReadFileText(h.ListPath()), "T1|USB|USB|b\r\n");
    // The changed entry is the selected one, so saving also gives the context its new port string.
    EXPECT_EQ(h.ctx.CurPortString, "USB");
}

// ---- refusals ----

struct RefusalCase {
    const char* what;
    std::function<void(T_frmPrinterManage&)> fill;
    const char* key;  // the text shown
};

TEST(PrinterManageRefusals, NothingIsWrittenAndTheDialogStaysOpen) {
    auto net = [](const char* address, const char* port) {
        // Captured by value, because the lambda runs after net() has returned. The copied pointers
        // stay valid as they point to string literals.
        return [=](T_frmPrinterManage& d) {
            H::Pick(d.cmbPortType, "NET");
            d.txtIPAddress->setText(address);
            d.Edit1->setText(port);
        };
    };
    // The cases also fix which text is shown when two could fit: an address with a bar gets the
    // field text, not the address one, while a port with a bar counts as an invalid port. Ports 0
    // and 65536 lie just outside 1 to 65535. A bar in a field would shift the fields after it, and
    // a line break in the note would start an entry of its own.
    const RefusalCase cases[] = {
        {"address 192.168.0.300", net("192.168.0.300", "9100"), "FormWifiSetting_InvalidIP"},
        {"address 192.168.0", net("192.168.0", "9100"), "FormWifiSetting_InvalidIP"},
        {"address 255.255.255.255", net("255.255.255.255", "9100"), "FormWifiSetting_InvalidIP"},
        {"address with a bar", net("10.0.0.1|USB", "9100"), "FormPrinterManage_MSGFieldBreak"},
        {"port 0", net("10.0.0.1", "0"), "FormPrinterManage_MSGInvalidTcpPort"},
        {"port 65536", net("10.0.0.1", "65536"), "FormPrinterManage_MSGInvalidTcpPort"},
        {"port with letters", net("10.0.0.1", "91a"), "FormPrinterManage_MSGInvalidTcpPort"},
        {"port with a bar", net("10.0.0.1", "9100|x"), "FormPrinterManage_MSGInvalidTcpPort"},
        {"empty port", net("10.0.0.1", ""), "FormPrinterManage_MSGInvalidTcpPort"},
        {"note with a bar", [](T_frmPrinterManage& d) { d.edtNotes->setText("a|b"); },
         "FormPrinterManage_MSGFieldBreak"},
        {"note with a line break", [](T_frmPrinterManage& d) { d.edtNotes->setText("a\r\nX|USB|USB|"); },
         "FormPrinterManage_MSGFieldBreak"},
        {"model with a bar", [](T_frmPrinterManage& d) { H::Pick(d.cmbPrinterName, "Z|B"); },
         "FormPrinterManage_MSGFieldBreak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        H h;
        h.WriteModels("E1\r\nT1\r\nZ|B\r\n");  // sorted last: E1 is chosen first
        // A single known line, so that an added or a changed entry shows in the file comparison.
        h.WriteList("E1|USB|USB|a\r\n");
        T_frmMain_Mobile& w = h.StartWithDialog();
        bool openAfterOk = false;
        h.onDialog = [&](T_frmPrinterManage& d) {
            c.fill(d);
            d.btnOK->click();
            // Read before Close is clicked, since afterwards the dialog is closed in either case.
            openAfterOk = d.isVisible();
            d.btnClose->click();
        };
        w.btnAddPrinter->click();
        EXPECT_TRUE(openAfterOk);
        // A refused OK must not leave -1 behind, which would tell the caller that the entry was
        // saved.
        EXPECT_EQ(h.dialog->Result, 0);
        EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a\r\n");
        // An ASSERT, because the lines below read the first box.
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(h.t.boxes->boxes[0].text, Lang(h, c.key));
        // Two empty texts would pass the comparison above, so the message itself has to be there.
        EXPECT_FALSE(h.t.boxes->boxes[0].text.empty());
    }
}

TEST(PrinterManageRefusals, AnEntryWhoseModelIsNoLongerListedNeedsAModel) {
    H h;
    h.WriteList("E1|USB|USB|a\r\nGone|USB|USB|b\r\n");
    T_frmMain_Mobile& w = h.StartWithDialog();
    h.Click(1);
    h.onDialog = [&](T_frmPrinterManage& d) {
        // No other model is put in its place; otherwise OK would change the entry's model without
        // the user having chosen it.
        EXPECT_EQ(d.cmbPrinterName->currentIndex(), -1);
        d.btnOK->click();
        // Checked while the dialog is open, between the refused OK and the one that saves. On
        // failure the ASSERT ends this lambda only.
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].text, Lang(h, "FormPrinterManage_MSGChooseModel"));
        // Once a model is chosen the entry is saved.
        H::Pick(d.cmbPrinterName, "C1");
        d.btnOK->click();
    };
    w.btnModifyPrinter->click();
    EXPECT_EQ(h.dialog->Result, -1);
    // The second line is replaced where it stands and keeps its port and note; only the model has
    // changed.
    EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a\r\nC1|USB|USB|b\r\n");
}

TEST(PrinterManageRefusals, AMissingListFileIsReportedAndNotCreated) {
    H h;
    h.WriteList("E1|USB|USB|a\r\n");
    T_frmMain_Mobile& w = h.StartWithDialog();
    // Removed only after the main window has started, so the file is missing at the time of the
    // save.
    h.RemoveList();
    h.onDialog = [&](T_frmPrinterManage& d) {
        d.btnOK->click();
        EXPECT_TRUE(d.isVisible());
        d.btnClose->click();
    };
    w.btnAddPrinter->click();
    // Creating the file here would leave a list holding the new entry alone.
    EXPECT_FALSE(std::filesystem::exists(h.ListPath()));
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(h.t.boxes->boxes[0].text, "PrinterList.txt" + h.ctx.Lang_Err_FileNotExist);
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
}

TEST(PrinterManageRefusals, ASaveThatFailsLeavesTheOldFileWhole) {
    // Adding and changing an entry are both tried, as each has to leave the old file alone when
    // the write fails.
    for (const char* mode : {"Add", "Modify"}) {
        SCOPED_TRACE(mode);
        H h;
        h.WriteList("E1|USB|USB|a\r\nT1|USB|USB|b\r\n");
        T_frmMain_Mobile& w = h.StartWithDialog();
        // The new content cannot be written beside the file (a folder stands in its place).
        std::filesystem::create_directories(h.ListPath() + ".new");
        h.onDialog = [&](T_frmPrinterManage& d) {
            // The note differs from the stored ones, so a write that got through would show in the
            // file.
            d.edtNotes->setText("new");
            d.btnOK->click();
            EXPECT_TRUE(d.isVisible());
            d.btnClose->click();
        };
        // No row is clicked before Modify; the dialog opens on the entry selected at the start.
        if (std::string(mode) == "Add") w.btnAddPrinter->click();
        else w.btnModifyPrinter->click();
        EXPECT_EQ(h.dialog->Result, 0);
        EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a\r\nT1|USB|USB|b\r\n");
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Error);
        // The text has to name the file; the rest of it is left open.
        EXPECT_NE(h.t.boxes->boxes[0].text.find("PrinterList.txt"), std::string::npos);
    }
}

// ---- the model list and the search button ----

TEST(PrinterManageModels, TheSearchButtonOnlyForTheNetworkSearchModelsOnNet) {
    // The whole model name counts: QV-R846PRO on NET has the button, QV-R846 on NET has not,
    // though one name begins with the other. The right model on another port type has none either.
    const struct {
        const char* model;
        const char* type;
        bool shown;
    } cases[] = {
        {"QV-R846PRO", "NET", true}, {"QUORB", "NET", true},     {"E1", "NET", false},
        {"QV-R846", "NET", false},   {"QV-R846PRO", "USB", false}, {"QUORB", "COM", false},
    };
    H h;
    h.WriteModels("E1\r\nQV-R846PRO\r\nQUORB\r\nQV-R846\r\n");
    h.WriteList("E1|USB|USB|a\r\n");
    T_frmMain_Mobile& w = h.StartWithDialog();
    h.onDialog = [&](T_frmPrinterManage& d) {
        for (const auto& c : cases) {
            // Either order of choosing gives the same answer.
            H::Pick(d.cmbPortType, c.type);
            H::Pick(d.cmbPrinterName, c.model);
            // isVisibleTo() also takes the widgets between the button and the dialog into account,
            // so a button inside a hidden panel counts as not shown.
            EXPECT_EQ(d.btnIP->isVisibleTo(&d), c.shown) << c.model << " " << c.type << " (model last)";
            // Going back to USB first makes the next pick a real change for NET and COM, so the
            // button is decided by the type alone, with the model already chosen.
            H::Pick(d.cmbPortType, "USB");
            H::Pick(d.cmbPortType, c.type);
            EXPECT_EQ(d.btnIP->isVisibleTo(&d), c.shown) << c.model << " " << c.type << " (type last)";
        }
        d.btnClose->click();
    };
    w.btnAddPrinter->click();
}

TEST(PrinterManageModels, TheListIsSortedAndDeveloperModeAddsTheTestItems) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "normal");
        H h;
        // Mixed case on purpose: the order ignores it, giving A1, b2, C3, while an order by
        // character code would put b2 last.
        h.WriteModels("b2\r\nA1\r\nC3\r\n");
        h.WriteList("A1|USB|USB|\r\n");
        // Has to come before the main window starts, as the model list is built for the mode then
        // in force.
        if (developer) h.EnterDeveloperMode();
        T_frmMain_Mobile& w = h.StartWithDialog();
        std::vector<std::string> items;
        h.onDialog = [&](T_frmPrinterManage& d) {
            for (int i = 0; i < d.cmbPrinterName->count(); ++i) items.push_back(d.cmbPrinterName->itemText(i).toStdString());
            // The first item is chosen in either mode; in developer mode that is the first of the
            // two dashed lines, not a model.
            EXPECT_EQ(d.cmbPrinterName->currentIndex(), 0);
            d.btnClose->click();
        };
        w.btnAddPrinter->click();
        // The test items are sorted in with the models. The two dashed lines therefore stand
        // together at the top, and QV-R846 and Y57R come after C3 instead of between them.
        if (developer)
            EXPECT_EQ(items, (std::vector<std::string>{"----Test----begin----", "----Test----end..----", "A1", "b2",
                                                       "C3", "QV-R846", "Y57R"}));
        else
            EXPECT_EQ(items, (std::vector<std::string>{"A1", "b2", "C3"}));
    }
}

TEST(PrinterManageModels, TheTextsComeFromTheLanguageFile) {
    H h;
    h.WriteList("E1|USB|USB|a\r\n");
    T_frmMain_Mobile& w = h.StartWithDialog();
    h.onDialog = [&](T_frmPrinterManage& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), Lang(h, "FormPrinterManage_Caption"));
        EXPECT_EQ(d.lblPort->text().toStdString(), Lang(h, "Lang_Port") + ":");
        EXPECT_EQ(d.btnClose->text().toStdString(), h.ctx.Lang_Close);
        EXPECT_EQ(d.btnIP->text().toStdString(), Lang(h, "btnGetIp"));
        EXPECT_EQ(d.lblNotes->text().toStdString(), "Notes:");
        // The model list starts where its label ends.
        EXPECT_EQ(d.cmbPrinterName->x(), d.lblPrinterName->geometry().right() + 1);
        EXPECT_EQ(TypedLengthLimit(d.edtNotes), 64);  // on typing only
        d.btnClose->click();
    };
    w.btnAddPrinter->click();
}

// ---- connection test ----

TEST(PrinterManageConnectionTest, TheTestUsesItsOwnObjectAndGivesTheSelectionItsOneBack) {
    const struct {
        const char* what;
        // Both creations of a run get this answer, the test's own and the one that brings the
        // selection's object back.
        int creator;
        int open;
        const char* box;  // "" for the success box
    } cases[] = {
        {"connected", 0, 0, ""},
        {"open fails", 0, 103, "open"},
        {"creation fails", 7, 0, "create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        H h;
        h.WriteList("E1|USB|USB|a\r\n");
        T_frmMain_Mobile& w = h.StartWithDialog();
        // The selection already has its own object before the test; this is the name that must be
        // created again afterwards.
        ASSERT_EQ(h.ctx.SdkModelName, "SDK-E1");
        // Drops the calls made while starting, so that the counts below cover the connection test
        // alone.
        h.esc->calls.clear();
        h.esc->openAnswers = {c.open};
        h.esc->creatorAnswer = c.creator;
        bool enabledAfter = false;
        h.onDialog = [&](T_frmPrinterManage& d) {
            H::Pick(d.cmbPortType, "NET");
            d.txtIPAddress->setText(" 10.0.0.5");
            d.Edit1->setText("9100");
            d.btnConnectTest->click();
            // The click returns after the test has finished, so the buttons must be usable again
            // whether it worked or failed.
            enabledAfter = d.btnOK->isEnabled() && d.btnConnectTest->isEnabled();
            d.btnClose->click();
        };
        w.btnAddPrinter->click();
        EXPECT_TRUE(enabledAfter);
        const auto created = h.esc->CallsOf("PrinterCreator");
        // One creation for the test and one for the selection, in this order, even when the first
        // one fails.
        ASSERT_EQ(created.size(), 2u);
        // Without the command library the test's model is the default one.
        EXPECT_EQ(created[0].text, "KG742");
        EXPECT_EQ(created[1].text, "SDK-E1");
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        const auto& box = h.t.boxes->boxes[0];
        if (std::string(c.box).empty()) {
            ASSERT_EQ(h.esc->CallsOf("PortOpen").size(), 1u);
            // Built from the fields as they stand, with the leading blank of the address removed,
            // and without saving the entry first.
            EXPECT_EQ(h.esc->CallsOf("PortOpen")[0].text, "NET,10.0.0.5,9100");
            EXPECT_EQ(h.esc->Count("PortClose"), 1);
            EXPECT_EQ(box.text, h.ctx.Lang_ConnectOK);
            EXPECT_EQ(box.title, h.ctx.Lang_MSG_Title_Message);
            EXPECT_EQ(h.ctx.LastResult, 0);
        } else if (std::string(c.box) == "open") {
            // The port is closed once even though opening it gave 103, just as after a success.
            EXPECT_EQ(h.esc->Count("PortClose"), 1);
            EXPECT_EQ(box.text, h.ctx.Lang_Err_OpenPort + ":103");
            EXPECT_EQ(box.icon, MsgIcon::Error);
            EXPECT_EQ(h.ctx.LastResult, 103);
        } else {
            // Without an object there is nothing to open, so the test goes straight to its error
            // box, which ends in the creation's answer, 7.
            EXPECT_EQ(h.esc->Count("PortOpen"), 0);
            EXPECT_EQ(box.text, h.ctx.Lang_Err_CreatePrinter + ":7");
            EXPECT_EQ(h.ctx.LastResult, 7);
        }
        // The selection's port object and the dispatcher hold the selection's object again.
        if (c.creator == 0) {
            TDevNewPrt* dev = DevPrtOf(h.ctx);
            ASSERT_TRUE(dev && dev->Port);
            // Rules out zero first, since two zero handles would pass the comparison below.
            EXPECT_NE(h.ctx.EscHandle, 0u);
            // Both places have to hold the newly created handle; one left with the old handle
            // would send its calls to a different object than the other.
            EXPECT_EQ(dev->Port->Handle, h.ctx.EscHandle);
        }
        // The test never changes the list.
        EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a\r\n");
    }
}

TEST(PrinterManageConnectionTest, ConnectsToTheSimulator) {
    printer_sim::PrinterSim sim;
    ASSERT_TRUE(sim.Start()) << sim.LastError();
    H h;
    h.ctx.EscLib = nullptr;  // the program's own library over TCP
    h.WriteList("E1|USB|USB|a\r\n");
    T_frmMain_Mobile& w = h.StartWithDialog();
    h.onDialog = [&](T_frmPrinterManage& d) {
        H::Pick(d.cmbPortType, "NET");
        d.txtIPAddress->setText("127.0.0.1");
        // The port is asked from the running simulator, so Start() has to come before the dialog
        // is filled.
        d.Edit1->setText(QString::number(sim.TcpPort()));
        d.btnConnectTest->click();
        d.btnClose->click();
    };
    w.btnAddPrinter->click();
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u) ;
    EXPECT_EQ(h.t.boxes->boxes[0].text, h.ctx.Lang_ConnectOK);
    // The simulator may log the disconnect after the click has returned, so the check waits for
    // it, for at most 2000 ms.
    EXPECT_TRUE(sim.WaitForLog(
        [](const std::vector<printer_sim::LogEntry>& log) {
            return std::any_of(log.begin(), log.end(),
                               [](const auto& e) { return e.kind == printer_sim::CmdKind::Disconnect; });
        },
        2000));
    // The selected entry is a USB one, so the single connection is that of the test, which did not
    // connect a second time.
    EXPECT_EQ(sim.ConnectionCount(), 1);
}

}  // namespace
