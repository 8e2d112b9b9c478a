// Every registered window, in English and in Chinese (a test per language), for a model that
// shows its controls, once shown and its layout settled: each caption is whole (no label, button,
// check box, group title, tab or list item has less room than its text needs, no control reaches
// out of its parent) and the window fits a 1366x768 screen. One table, so that no window is left
// out: the window classes without their row fail, all of them named, and so does a window that
// does not settle after its showing. With ZORV_WINDOW_SHOTS naming a folder, each window checked
// is saved there as <class>_<language>.png (what a user sees). In Chinese no caption is a text
// that only the English section of the language files uses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "comm/lib_modules.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/ini.h"
#include "core/language.h"
#include "core/zorvvar.h"
#include "support/qt/caption_fit.h"
#include "support/qt/main_window_harness.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/wait_events.h"
#include "ui/common/window_factory.h"

namespace ZORV_UNITY_ID {

// The smallest screen the program is used on, and the room a window manager's title bar and
// frame take around a window.
constexpr int kScreenWidth = 1366, kScreenHeight = 768;
constexpr int kTitleBar = 32, kFrame = 4;

// The window's size in the small screen, when it does not fit.
std::string OutsideSmallScreen(const QWidget* w) {
    if (w->width() + 2 * kFrame <= kScreenWidth && w->height() + kTitleBar + kFrame <= kScreenHeight) return "";
    return std::to_string(w->width()) + "x" + std::to_string(w->height()) + " does not fit the screen";
}

void SaveShot(QWidget* w, const std::string& name) {
    const char* dir = std::getenv("ZORV_WINDOW_SHOTS");
    if (!dir || !*dir) return;
    QDir().mkpath(dir);
    w->grab().save(QString::fromUtf8(dir) + "/" + QString::fromStdString(name) + ".png");
}

// The English texts of both language files that their Chinese section words otherwise: shown
// whole in a Chinese window, such a text is a caption left in English.
std::set<QString> EnglishOnlyTexts(Context& ctx) {
    std::set<QString> out;
    for (const char* file : {MobileLangIniFile, LabelLangIniFile}) {
        const std::string path = ConfigFilesDir(ctx) + file;
        for (const std::string& key : ctx.Ini->Keys(path, "1033")) {
            const std::string en = ctx.Ini->Read(path, "1033", key);
            if (!en.empty() && en != ctx.Ini->Read(path, "2052", key)) out.insert(QString::fromStdString(en));
        }
    }
    // A text that the Chinese section uses too, or one without a Latin letter, is no sign.
    for (const char* file : {MobileLangIniFile, LabelLangIniFile}) {
        const std::string path = ConfigFilesDir(ctx) + file;
        for (const std::string& key : ctx.Ini->Keys(path, "2052")) out.erase(QString::fromStdString(ctx.Ini->Read(path, "2052", key)));
    }
    std::erase_if(out, [](const QString& t) { return !t.contains(QRegularExpression("[A-Za-z]{2}")); });
    // Written as they stand in every language: the code-page names, the two items of the printer's
    // menu-language list and the unit of the file window's size fields.
    for (const char* t : {"Traditional Chinese", "English", "Chinese", "mm"}) out.erase(t);
    return out;
}

// The window's title and its visible captions and list items that are one of the texts, each as
// "name: text", every page of its tab widgets included.
std::vector<std::string> CaptionsAmong(QWidget* window, const std::set<QString>& texts) {
    std::vector<std::string> out;
    if (texts.count(window->windowTitle())) out.push_back("title: " + window->windowTitle().toStdString());
    auto page = [&texts](QWidget* shown, std::vector<std::string>& found) {
        auto check = [&](const QObject* o, const QString& t) {
            if (texts.count(t)) found.push_back(o->objectName().toStdString() + ": " + t.toStdString());
        };
        for (QWidget* w : shown->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(shown)) continue;
            if (auto* l = qobject_cast<QLabel*>(w)) check(w, l->text());
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) check(w, b->text());
            else if (auto* g = qobject_cast<QGroupBox*>(w)) check(w, g->title());
            else if (auto* bar = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < bar->count(); ++i)
                    if (bar->isTabVisible(i)) check(w, bar->tabText(i));
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < c->count(); ++i) check(w, c->itemText(i));
            }
        }
    };
    for (std::string& s : CheckEveryPage(window, page)) out.push_back(std::move(s));
    return out;
}

// Checks the shown window: its captions, their language and its size.
void ExpectFits(QWidget* w, const std::string& name, const std::set<QString>& foreign) {
    SaveShot(w, name);
    EXPECT_EQ(ClippedCaptions(w), std::vector<std::string>{}) << name;
    EXPECT_EQ(CaptionsAmong(w, foreign), std::vector<std::string>{}) << name;
    EXPECT_EQ(OutsideSmallScreen(w), "") << name;
}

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
void Choose(QWidget* w, const char* name, const std::string& text) {
    auto* c = w->findChild<QComboBox*>(name);
    ASSERT_NE(c, nullptr) << name;
    const int i = c->findText(QString::fromStdString(text));
    ASSERT_GE(i, 0) << name << ": " << text;
    c->setCurrentIndex(i);
}

// The named-value Wi-Fi windows in station mode and in access point mode.
std::vector<Step> ValueModes() {
    auto mode = [](int m) {
        return [m](QWidget* w) { w->findChild<QComboBox*>("cmbInternationalCharacter")->setCurrentIndex(m); };
    };
    return {mode(0), mode(1)};
}

// A printer that keeps every key the key windows read (their reads do not wait for keys the
// printer lacks), with values of the kind the windows' own tests give them.
void KeyedPrinter(SimWindowHarness& h) {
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
void WifiPrinter(SimWindowHarness& h) {
    h.sim->SetWifiKeys(1);
    h.sim->SetValue("wifi_status", "1");
    h.sim->SetValue("wifi_version", "V2.1");
    h.sim->SetValue("wifi_ip", "192.168.1.50");
}

// The key Wi-Fi windows with Wi-Fi on, in station mode with fixed addresses and in access point
// mode.
std::vector<Step> KeyModes(Context& ctx, bool ap) {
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
std::vector<Step> WithProgress() {
    return {[](QWidget* w) {
        for (QWidget* c : w->findChildren<QWidget*>()) c->setVisible(true);
    }};
}

std::map<std::string, WindowCase> Cases(Context& ctx) {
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
bool Settled(QWidget* w) {
    for (QTimer* t : w->findChildren<QTimer*>())
        if (t->isActive() && (t->isSingleShot() || t->interval() < 1000)) return false;
    return true;
}

// Long model names in the list, the model with the most button rows selected.
constexpr char List[] = "QV-R846PRO|USB|USB|\r\nQV-G651|NET|NET,127.0.0.1,9|a long note for the column\r\n";

class AllWindows : public ::testing::TestWithParam<const char*> {};

TEST_P(AllWindows, EveryWindowFits) {
    const char* lang = GetParam();
    // In Chinese no caption may be one of the texts that only the English section uses.
    auto foreign = [lang](Context& ctx) { return lang == std::string("2052") ? EnglishOnlyTexts(ctx) : std::set<QString>{}; };
    {
        MainWindowHarness h("");
        h.t.ctx.Env.SystemLangId = std::stoi(lang);
        RegisterAllWindows(*h.factory);
        h.WriteList(List);
        T_frmMain_Mobile& main = h.Start();
        ASSERT_EQ(h.ctx.LanguageId, lang);
        SettleLayout();
        ExpectFits(&main, std::string("T_frmMain_Mobile_") + lang, foreign(h.ctx));
    }
    WindowFactory all;
    RegisterAllWindows(all);
    {
        SimWindowHarness h;
        const std::map<std::string, WindowCase> cases = Cases(h.ctx);
        std::vector<std::string> missing;
        for (const std::string& cls : all.ClassNames())
            if (cls != "T_frmMain_Mobile" && !cases.count(cls)) missing.push_back(cls);
        EXPECT_EQ(missing, std::vector<std::string>{}) << "window classes without a row in the table";
    }
    for (const std::string& cls : all.ClassNames()) {
        if (cls == "T_frmMain_Mobile") continue;
        SCOPED_TRACE(cls);
        SimWindowHarness h;
        h.UseLanguage(lang);
        const std::map<std::string, WindowCase> cases = Cases(h.ctx);
        auto c = cases.find(cls);
        if (c == cases.end()) continue;  // reported above
        h.Start(c->second.model, c->second.profile);
        if (c->second.before) c->second.before(h);
        std::unique_ptr<QWidget> w(h.ctx.Windows->Create(h.ctx, cls));
        ASSERT_NE(w, nullptr);
        w->show();
        // A window still busy with what its showing started is no window to measure.
        if (!WaitWithEvents([&] { return Settled(w.get()); }, 10000)) {
            ADD_FAILURE() << cls << " did not settle within 10 s of its showing";
            continue;
        }
        SettleLayout();
        const std::set<QString> english = foreign(h.ctx);
        if (c->second.states.empty()) ExpectFits(w.get(), cls + "_" + lang, english);
        for (size_t i = 0; i < c->second.states.size(); ++i) {
            SCOPED_TRACE(i);
            c->second.states[i](w.get());
            SettleLayout();
            ExpectFits(w.get(), cls + "_" + lang + "_" + std::to_string(i), english);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, AllWindows, ::testing::Values("1033", "2052"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
