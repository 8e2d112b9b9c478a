#pragma once
// The main window on a fresh test context: the shipped files folder with a fixture laid over it,
// a printer list written by the test, fake printer libraries for the three command families, a
// fake USB device list, the start-up and global objects as the program makes them, and a window
// factory that does not block. Click() clicks a row of the printer list as a user does.
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "comm/dev_new_prt.h"
#include "core/context.h"
#include "core/startup.h"
#include "support/fake_printer_library.h"
#include "support/fake_usb_devices.h"
#include "support/qt/test_window_factory.h"
#include "support/test_env.h"
#include "ui/main/frm_main_mobile.h"
#include "ui/main/printer_list.h"

struct MainWindowHarness {
    TestContext t;
    Context& ctx = t.ctx;
    FakeLibraries libs{ctx};
    std::shared_ptr<FakePrinterLibrary>& esc = libs.esc, &cpcl = libs.cpcl, &tspl = libs.tspl;
    std::shared_ptr<FakeUsbDeviceList> usb = std::make_shared<FakeUsbDeviceList>();
    std::shared_ptr<TestWindowFactory> factory = std::make_shared<TestWindowFactory>();
    std::unique_ptr<T_frmMain_Mobile> win;

    // fixture: a folder below tests/fixtures laid over the shipped files ("" for none).
    explicit MainWindowHarness(const std::string& fixture = "main_models") {
        t.UseShippedFiles();
        if (!fixture.empty()) t.UseFixture(fixture);
        ctx.UsbDevices = usb;
        ctx.Windows = factory;
        ctx.MakePrinterConnection = MakeDevNewPrt;
    }
    ~MainWindowHarness() { win.reset(); }

    std::string ListPath() const { return t.FilesDir() + "PrinterList.txt"; }
    void WriteList(const std::string& text) const { t.root.Write("prog/files/PrinterList.txt", text); }
    void RemoveList() const { std::filesystem::remove(ListPath()); }
    // Both developer marker files (developer mode without the start-up prompt).
    void EnterDeveloperMode() const {
        t.root.Write(DevMarkerPath(ctx).substr(t.root.str().size()), "");
        t.root.Write(DevMarker2Path(ctx).substr(t.root.str().size()), "");
    }

    // The program's start-up, then the window, shown (which runs its first showing).
    // afterStartUp runs between StartUp and the global objects (e.g. EnterDeveloperMode: developer
    // mode for the window without the start-up prompts).
    T_frmMain_Mobile& Start(const std::function<void()>& afterStartUp = {}) {
        InitUnitDefaults(ctx);
        ctx.ToolKind = 1;
        StartUp(ctx);
        if (afterStartUp) afterStartUp();
        CreateGlobalObjects(ctx);
        win = std::make_unique<T_frmMain_Mobile>(ctx);
        win->show();
        return *win;
    }

    QTreeWidget* List() const { return win->findChild<QTreeWidget*>("lvPrinterList"); }
    // A mouse click on row index of the printer list.
    void Click(int row) {
        QTreeWidget* list = List();
        QRect r = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    // A mouse click below the last row.
    void ClickEmpty() {
        QTreeWidget* list = List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 4));
    }
    std::string PortClass() {
        TDevNewPrt* dev = DevPrtOf(ctx);
        if (!dev || !dev->Port) return "";
        if (dynamic_cast<TDevBaseEscPrt*>(dev->Port.get())) return "TDevBaseEscPrt";
        if (dynamic_cast<TDevBaseCpclPrt*>(dev->Port.get())) return "TDevBaseCpclPrt";
        if (dynamic_cast<TDevBaseTsplTscPrt*>(dev->Port.get())) return "TDevBaseTsplTscPrt";
        return "other";
    }
};
