#pragma once
// How each window of the factory is opened for a test that goes over all of them: the model and
// simulator profile it needs, what the printer holds before the window is made, and the states
// (choices of the user that show other panels) it is looked at in; and whether a shown window is
// done with what its showing started.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/constlangv.h"
#include "core/config_reader.h"
#include "support/qt/sim_window_harness.h"

namespace window_cases {

using Step = std::function<void(QWidget*)>;

// How a tool window is opened: the model selected on a simulator of the profile, what the case
// prepares before the window is made (printer state, capabilities), and the states the window is
// checked in once its showing has ended (the choices of the user that show other panels; none:
// as shown).
struct WindowCase {
    std::string model = "QV-R846PRO";
    std::string profile = "esc";
    std::function<void(SimWindowHarness&)> before = {};
    std::vector<Step> states = {};
};

// Selects the item of the named list box that has the text.
inline void Choose(QWidget* w, const char* name, const std::string& text) {
    auto* c = w->findChild<QComboBox*>(name);
    ASSERT_NE(c, nullptr) << name;
    const int i = c->findText(QString::fromStdString(text));
    ASSERT_GE(i, 0) << name << ": " << text;
    c->setCurrentIndex(i);
}

// The named-value Wi-Fi windows in station mode and in access point mode.
inline std::vector<Step> ValueModes() {
    auto mode = [](int m) {
        return [m](QWidget* w) { w->findChild<QComboBox*>("cmbInternationalCharacter")->setCurrentIndex(m); };
    };
    return {mode(0), mode(1)};
}

// A printer that keeps every key the key windows read (their reads do not wait for keys the
// printer lacks), with values of the kind the windows' own tests give them.
inline void KeyedPrinter(SimWindowHarness& h) {
    printer_sim::PrinterSim& s = *h.sim;
    auto text = [](const char* t) { return printer_sim::Bytes(t, t + std::char_traits<char>::length(t)); };
    s.SetAckPolicy(printer_sim::AckPolicy::Never);
    s.SetKey(1, 104, text("PRN-NAME"));
    s.SetKey(1, 116, text("PRN-BT"));
    s.SetKey(1, 119, text("1A2B"));
    s.SetKey(1, 105, text("4321"));
    for (int id : {138, 118, 403, 203, 215, 106}) s.SetKey(1, id, {1});
    for (int id : {115, 234, 312}) s.SetKey(1, id, {0});
    s.SetKey(1, 404, {2});
    s.SetKey(1, 405, {3});
    s.SetKey(1, 230, {5});
    s.SetKey(1, 301, {3});
    s.SetKey(1, 206, {2});
    s.SetKey(1, 304, {2});
    s.SetKey(1, 202, {3});
    s.SetKey(1, 208, {0xD8, 0xFF});
    s.SetKey(1, 204, {0x40, 0x02});
    s.SetKey(1, 207, {0x10, 0x00});
    s.SetKey(1, 400, {0x2C, 0x01, 0, 0});
    s.SetKey(1, 401, {10, 0, 0, 0});
}

// A printer with its Wi-Fi module on.
inline void WifiPrinter(SimWindowHarness& h) {
    h.sim->SetWifiKeys(1);
    h.sim->SetValue("wifi_status", "1");
    h.sim->SetValue("wifi_version", "V2.1");
    h.sim->SetValue("wifi_ip", "192.168.1.50");
}

// The key Wi-Fi windows with Wi-Fi on, in station mode with fixed addresses and in access point
// mode.
inline std::vector<Step> KeyModes(Context& ctx, bool ap) {
    const std::string on = ctx.Lang_Enable, off = ctx.Lang_Disable;
    const std::string sta = LangText(ctx, "Lang_WifiModeCaptionSTA"), apMode = LangText(ctx, "Lang_WifiModeCaptionAP");
    const std::string needed = ctx.ConstLangV->NeededY;
    std::vector<Step> out{[=](QWidget* w) {
        Choose(w, "cmbWifiState", on);
        Choose(w, "cmbWifiMode", sta);
        Choose(w, "cmbWifiSTA_DHCP", off);
    }};
    if (ap) {
        out.push_back([=](QWidget* w) {
            Choose(w, "cmbWifiMode", apMode);
            Choose(w, "cmbWifiAP_PwdNeeded", needed);
        });
    }
    return out;
}

// A transfer window with every control shown, its progress line as during a download included.
inline std::vector<Step> WithProgress() {
    return {[](QWidget* w) {
        for (QWidget* c : w->findChildren<QWidget*>()) c->setVisible(true);
    }};
}

inline std::map<std::string, WindowCase> Cases(Context& ctx) {
    return {
        {"T_frmPrinterManage", {}},
        {"TForm21", {}},
        {"T_frmParaSet_G784", {"QV-G784"}},
        {"T_frmParaSet_G651", {"QV-G651"}},
        {"T_frm_Mobile_CommandTest", {}},
        {"T_frmSetCodepage", {"QV-K861U"}},
        {"TForm15", {}},
        {"TForm14", {}},
        {"T_frmSetArabic", {"QV-G651"}},
        {"TfrmTestMain", {"QV-R671", "cpcl"}},
        {"T_frmDownloadFont", {"QV-R846PRO", "esc", {}, WithProgress()}},
        {"TfrmParaSet_R846PRO", {"QV-R846PRO", "esc", KeyedPrinter}},
        {"T_frmPrintText", {"QV-K583", "cpcl"}},
        {"T_frmPrintTextMobile", {"QV-K583", "cpcl"}},
        {"TfrmPrinterText_ESC", {"QV-K583", "cpcl"}},
        {"TfrmDFU_K715S", {"QV-R671", "cpcl", {}, WithProgress()}},
        {"T_frmDownloadFont_K715S", {"QV-R671", "cpcl", {}, WithProgress()}},
        {"TfrmMobileAdvancedSettings", {"QV-R671", "cpcl"}},
        {"T_frmTempletManage", {"QV-K715", "tspl", {}, WithProgress()}},
        {"T_frmImagesManageTSPL", {"QV-K715", "tspl", {}, WithProgress()}},
        {"T_frmDownloadFile_TSPL", {"QV-K715", "tspl", {}, WithProgress()}},
        {"TForm10", {"QV-K715", "zpl", {}, WithProgress()}},
        {"T_frmWifiSetting_Mobile", {"QV-G651", "esc", {}, ValueModes()}},
        {"TfrmWifiSetting_Mobile_QV_G784", {"QV-G784", "esc", {}, ValueModes()}},
        {"T_frmParaSet_ZNX5LV", {"ND-KT631"}},
        {"T_frmParaSet_ZNX5BT4", {"uKJAR 3(OLD)"}},
        {"T_frmParaSet_DRG7", {"DRG7-X"}},
        {"T_frmParaSet_ZNX56", {"RKZ47"}},
        {"T_frmParaSet_XWB9", {"DROVANTEK 07S"}},
        {"T_frmParaSet_ZNX4", {"QV-J6"}},
        {"T_frmParaSet_K715", {"QV-K715", "tspl"}},
        {"T_frmParaSet_R846", {"QV-R846", "cpcl"}},
        {"TfrmDLF", {"QV-K715", "tspl", {}, WithProgress()}},
        {"TForm29", {"QV-K715E", "esc", {}, WithProgress()}},
        {"T_frmDownloadImages", {"QV-K715E", "esc", {}, WithProgress()}},
        {"TfrmRfidSet", {"QV-R671", "cpcl"}},
        {"TfrmRfidSet_M_SK__Special_QV_R671", {"QV-R671", "cpcl"}},
        {"TfrmParaSet_M_IK__Special_QV_K715S", {"QV-K861U", "esc", KeyedPrinter}},
        {"TfrmDLFile", {"QV-K715", "ppl-tsc", {}, WithProgress()}},
        {"TfrmParaSet_K583_2", {"QV-K583", "cpcl", KeyedPrinter}},
        {"TfrmParaSetDynamicA", {"QV-K583", "cpcl"}},
        {"TfrmSet_Bt_1", {"QV-K583", "cpcl", KeyedPrinter}},
        {"TfrmParaSet_M_IK__Special_QV_K715Q",
         {"QV-K715Q", "esc", [](SimWindowHarness& h) {
             KeyedPrinter(h);
             h.ctx.DeveloperMode = true;  // every tab
         }}},
        {"T_frmParaSet_K715S", {"QV-K715S", "esc", KeyedPrinter}},
        {"T_frmParaSet_JF615", {"JX651", "esc", KeyedPrinter}},
        {"T_frmParaSet_K583", {"QV-K583", "cpcl", KeyedPrinter}},
        {"TfrmWifiSetting_Mobile_2", {"QV-R846PRO", "cpcl", WifiPrinter, KeyModes(ctx, true)}},
        {"TForm20", {}},
        {"TfrmWifiSetting_Mobile_3", {"QV-R846PRO", "cpcl", WifiPrinter, KeyModes(ctx, false)}},
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", {"QV-R671", "cpcl"}},
    };
}

// Whether the window is done with what its showing started: none of its own short timers (a
// read started from the showing, a close after a notice) is still to run. What the showing does
// itself is done when show() returns.
inline bool Settled(QWidget* w) {
    for (QTimer* t : w->findChildren<QTimer*>())
        if (t->isActive() && (t->isSingleShot() || t->interval() < 1000)) return false;
    return true;
}

}  // namespace window_cases
