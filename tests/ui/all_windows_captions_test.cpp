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
#include "support/qt/window_cases.h"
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

using namespace window_cases;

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
