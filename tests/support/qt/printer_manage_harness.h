#pragma once
// The printer dialog as the program has it: the main window of MainWindowHarness, the dialog's
// one instance created before it (with fixed serial and parallel port lists instead of the
// machine's), and the network search window registered with the test window factory. onShow of
// the factory receives both windows; Drive() sets what to do with each.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/qt/main_window_harness.h"
#include "ui/main/form21_search.h"
#include "ui/main/frm_printer_manage.h"

struct PrinterManageHarness : MainWindowHarness {
    std::unique_ptr<T_frmPrinterManage> dialog;
    std::vector<std::string> comPorts = {"COM3:", "/dev/ttyUSB0"};
    std::vector<std::string> lptPorts = {"LPT1:", "/dev/usb/lp0"};
    std::function<void(T_frmPrinterManage&)> onDialog;
    std::function<void(TForm21&)> onSearch;

    explicit PrinterManageHarness(const std::string& fixture = "main_models") : MainWindowHarness(fixture) {
        factory->Register("TForm21", [](Context& c) { return new TForm21(c); });
        factory->onShow = [this](QWidget* w) {
            if (auto* d = qobject_cast<T_frmPrinterManage*>(w)) {
                if (onDialog) onDialog(*d);
            } else if (auto* s = qobject_cast<TForm21*>(w)) {
                if (onSearch) onSearch(*s);
            }
        };
    }
    ~PrinterManageHarness() {
        win.reset();
        dialog.reset();
    }

    // The company model list (before Start).
    void WriteModels(const std::string& lines) const {
        t.root.Write("prog/files/CompanyPrinterList_Mobile.txt", lines);
    }

    T_frmMain_Mobile& StartWithDialog() {
        dialog = std::make_unique<T_frmPrinterManage>(ctx);
        dialog->SystemPorts = [this](const std::string& kind) {
            return kind == "COM" ? comPorts : kind == "LPT" ? lptPorts : std::vector<std::string>{};
        };
        return Start();
    }

    // The user picks the item of that text in a combo box.
    static void Pick(QComboBox* combo, const std::string& text) {
        const int i = combo->findText(QString::fromStdString(text));
        ASSERT_GE(i, 0) << text;
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    static std::string Text(const QComboBox* combo) { return combo->currentText().toStdString(); }
};
