// The feature buttons of the main window: which show for a model, their grid places, and the
// heights of the scroll box and the window that follow from the number of rows.
#include <gtest/gtest.h>

#include <QScreen>
#include <algorithm>
#include <sstream>
#include <QScrollArea>
#include <vector>

#include "support/qt/main_window_harness.h"
#include "support/test_env.h"
#include "ui/common/screen_fit.h"
#include "ui/main/feature_buttons.h"

namespace ZORV_UNITY_ID {

std::vector<std::string> Shown(T_frmMain_Mobile& w) {
    std::vector<std::string> names;
    for (QPushButton* b : w.FeatureButtons())
        if (b->isVisibleTo(&w)) names.push_back(b->objectName().toStdString());
    return names;
}

struct Grid {
    const char* model;
    std::vector<std::string> buttons;  // in layout order
    int rows;
};

class MainLayout : public ::testing::TestWithParam<Grid> {};

TEST_P(MainLayout, PlacesTheShownButtonsInTwoColumnsAndSizesTheWindow) {
    const Grid& g = GetParam();
    MainWindowHarness h;
    h.WriteList(std::string(g.model) + "|USB|USB|\r\n");
    T_frmMain_Mobile& w = h.Start();
    ASSERT_EQ(Shown(w), g.buttons);
    for (size_t i = 0; i < g.buttons.size(); ++i) {
        SCOPED_TRACE(g.buttons[i]);
        auto* b = w.findChild<QPushButton*>(QString::fromStdString(g.buttons[i]));
        EXPECT_EQ(b->parentWidget(), w.sBoxAContent);
        EXPECT_EQ(b->y(), static_cast<int>(i / 2) * 60 + 27);
        EXPECT_EQ(b->x(), i % 2 == 0 ? 33 : 258);
        EXPECT_EQ(b->size(), QSize(192, 41));
    }
    EXPECT_EQ(w.ButtonCount, static_cast<int>(g.buttons.size()));
    EXPECT_EQ(w.ButtonGridRows, g.rows);
    EXPECT_EQ(w.sBoxA->height(), g.rows * 65);
    EXPECT_EQ(w.height(), g.rows * 65 + 308);
    EXPECT_EQ(w.width(), 503);
    EXPECT_EQ(w.btnDFU->geometry(), QRect(100, w.height() - 2 * 33 - 10, 112, 33));
    EXPECT_EQ(w.btnQuit->geometry(), QRect(281, w.height() - 2 * 33 - 10, 112, 33));
    EXPECT_FALSE(w.btnMore->isVisibleTo(&w));
}

INSTANTIATE_TEST_SUITE_P(
    Models, MainLayout,
    ::testing::Values(
        // Only the parameter and command-test buttons: one row, the window 373 high, btnDFU at 297.
        Grid{"TWO", {"btnParameterSetting", "btnCommandTest"}, 1},
        Grid{"FOUR", {"btnPrintConfigInfo", "btnDownloadFont", "btnParameterSetting", "btnCommandTest"}, 2},
        // Five: three rows, the fifth in the left column of the third row (top 147).
        Grid{"FIVE", {"btnPrintText", "btnSetCodepage", "btnPrintConfigInfo", "btnParameterSetting", "btnCommandTest"},
             3},
        // Button3 by the tail test; btnDownloadUserFont needs the framed test, which ",XE1," fails.
        Grid{"E1",
             {"btnPrintText", "btnSetCodepage", "btnPrintConfigInfo", "btnDownloadFont", "btnParameterSetting",
              "btnCommandTest", "Button3"},
             4},
        // NIsbtnSetCodepage holds QV-K715, which hides the code page button of K715 as well.
        Grid{"K715", {"btnPrintText", "btnPrintConfigInfo", "btnDownloadFont", "btnParameterSetting", "btnCommandTest"},
             3}),
    [](const auto& info) { return std::string(info.param.model); });

TEST(MainLayoutRules, TheWindowsOwnListsAndFeaturesDecide) {
    MainWindowHarness h;
    h.WriteList(
        "QV-R671|USB|USB|\r\n"
        "Y57R|USB|USB|\r\n"
        "QV-R589|USB|USB|\r\n");
    T_frmMain_Mobile& w = h.Start();
    auto shows = [&](const QPushButton* b) { return b->isVisibleTo(&w); };
    // QV-R671: Wi-Fi and Bluetooth features, advanced settings, label auto-learn, Wi-Fi firmware and
    // factory settings.
    for (QPushButton* b : {w.btnWifi, w.btnSetBTFunction2, w.btnAdvancedSettings, w.btnLabelAutoLearn,
                           w.btnWifiFireware, w.btnFactorySetting})
        EXPECT_TRUE(shows(b)) << b->objectName().toStdString();
    EXPECT_FALSE(shows(w.btnRfidSet));
    EXPECT_FALSE(shows(w.btnReadIp));
    h.Click(1);  // Y57R: the RFID model of this tool
    EXPECT_TRUE(shows(w.btnRfidSet));
    EXPECT_FALSE(shows(w.btnWifi));
    h.Click(2);  // QV-R589: no print-text button, label auto-learn
    EXPECT_FALSE(shows(w.btnPrintText));
    EXPECT_TRUE(shows(w.btnLabelAutoLearn));
    EXPECT_FALSE(shows(w.btnWifiSecret));
}

TEST(MainLayoutRules, ReadIpOnlyForANetworkEntry) {
    MainWindowHarness h;
    h.WriteList(
        "QV-R846PRO|USB|USB|\r\n"
        "QV-R846PRO|NET|NET,192.168.0.33,9100|\r\n");
    T_frmMain_Mobile& w = h.Start();
    EXPECT_FALSE(w.btnReadIp->isVisibleTo(&w));
    h.Click(1);
    EXPECT_TRUE(w.btnReadIp->isVisibleTo(&w));
    EXPECT_TRUE(w.btnPrinterInformation->isVisibleTo(&w));
    EXPECT_TRUE(w.btnPrinterStatus->isVisibleTo(&w));
    h.Click(0);
    EXPECT_FALSE(w.btnReadIp->isVisibleTo(&w));
}

TEST(MainLayoutRules, TheCapabilityValueShowsTheWifiButton) {
    TestContext t;
    t.ctx.CurPrinterModel = t.ctx.CurPrinterModelCopy = "NONE1";
    EXPECT_EQ(FeatureButtonRules(t.ctx)[10], FeatureButtonRule::Hidden);
    t.ctx.ModelCap_0103510001 = 1;
    EXPECT_EQ(FeatureButtonRules(t.ctx)[10], FeatureButtonRule::Shown);
    EXPECT_STREQ(FeatureButtonNames()[10], "btnWifi");
    EXPECT_EQ(FeatureButtonRules(t.ctx)[6], FeatureButtonRule::KeepVisibility);
    EXPECT_STREQ(FeatureButtonNames()[6], "btnParameterSetting");
}

TEST(MainLayoutRules, TheParameterButtonIsPlacedEvenWhenHidden) {
    MainWindowHarness h;
    h.WriteList("TWO|USB|USB|\r\n");
    T_frmMain_Mobile& w = h.Start();
    w.btnParameterSetting->hide();
    w.LayoutFeatureButtons();
    EXPECT_FALSE(w.btnParameterSetting->isVisibleTo(&w));
    EXPECT_EQ(w.ButtonCount, 2);
    EXPECT_EQ(w.btnCommandTest->pos(), QPoint(258, 27));
}

TEST(MainLayoutGrid, SetBtnPosiUsesTheButtonsOwnSize) {
    MainWindowHarness h;
    h.WriteList("TWO|USB|USB|\r\n");
    T_frmMain_Mobile& w = h.Start();
    QPushButton wide(w.sBoxAContent);
    wide.resize(193, 50);
    w.ButtonCount = 3;
    w.SetBtnPosi(&wide);
    EXPECT_EQ(wide.pos(), QPoint(2 * 33 + 193, 1 * (50 + 19) + 27));
    EXPECT_EQ(w.ButtonCount, 4);
    w.ButtonCount = 0;
    w.SetBtnPosi(&wide);
    EXPECT_EQ(wide.pos(), QPoint(33, 27));
}

TEST(MainLayoutDeveloper, MoreButtonAndASizeableBorderInDeveloperMode) {
    MainWindowHarness h;
    h.WriteList("TWO|USB|USB|\r\n");
    T_frmMain_Mobile& w = h.Start([&] { h.EnterDeveloperMode(); });
    EXPECT_TRUE(w.btnMore->isVisibleTo(&w));
    EXPECT_EQ(w.btnMore->geometry(), QRect(321, 615, 18, 33));
    // The border is sizeable: the layout's height is the window's, but no longer fixed.
    EXPECT_EQ(w.height(), 373);
    EXPECT_NE(w.minimumHeight(), w.maximumHeight());
}

}  // namespace

namespace ZORV_UNITY_ID {

// Where the whole button grid would not fit the grid scrolls: seven rows get what is left of the
// client height after the window's fixed part.
TEST(MainLayoutScreen, TheGridShrinksToTheClientHeight) {
    const struct {
        int rows, available, grid;
    } cases[] = {
        {7, 2000, 455}, {7, 763, 455}, {7, 762, 454}, {7, 860, 455}, {7, 700, 392}, {1, 300, 65}, {7, 100, 65},
    };
    for (const auto& c : cases) EXPECT_EQ(ButtonGridHeight(c.rows, c.available), c.grid) << c.rows << " " << c.available;
}

// The test screen is a small laptop's, 1366 x 768, its whole area available.
const QRect SmallScreen(0, 0, 1366, 768);
// A title bar and border as a window manager draws them; the frame is not known before the
// window manager has decorated the window, and the window must leave room for it.
const QMargins TitleBarAndBorder(8, 40, 8, 8);

// The window, a window manager's title bar included, lies inside the screen and shows its two
// bottom buttons.
void ExpectOnTheScreen(T_frmMain_Mobile& w) {
    EXPECT_TRUE(SmallScreen.contains(w.frameGeometry())) << w.frameGeometry().y() << " " << w.frameGeometry().height();
    EXPECT_TRUE(SmallScreen.contains(w.geometry().marginsAdded(TitleBarAndBorder)))
        << w.geometry().y() << " " << w.height();
    EXPECT_TRUE(w.rect().contains(w.btnQuit->geometry()));
    EXPECT_TRUE(w.rect().contains(w.btnDFU->geometry()));
    EXPECT_GE(w.sBoxAContent->minimumHeight(), w.ButtonGridRows * 65);  // the whole grid, scrolled if need be
}

// Every shipped model on a network port (which adds the read-IP button), in both languages: the
// window fits the screen; the most rows (seven) make the grid scroll instead.
TEST(MainLayoutScreen, EveryModelFitsASmallScreenInBothLanguages) {
    std::vector<std::string> models;
    std::istringstream list(ReadFileText(SourcePath("files/CompanyPrinterList_Mobile.txt")));
    for (std::string m; std::getline(list, m);) {
        if (!m.empty() && m.back() == '\r') m.pop_back();
        if (!m.empty()) models.push_back(m);
    }
    ASSERT_GT(models.size(), 10u);
    int mostRows = 0;
    for (const std::string& model : models)
        for (const char* sw : {"-EN", "-CN"}) {
            SCOPED_TRACE(model + " " + sw);
            MainWindowHarness h("");
            h.WriteList(model + "|NET|NET,192.168.0.33,9100|\r\n");
            h.ctx.Env.CommandLine = {h.ctx.Env.ProgramDir + "zorvutility", sw};
            T_frmMain_Mobile& w = h.Start();
            ASSERT_EQ(w.screen()->availableGeometry(), SmallScreen);
            ExpectOnTheScreen(w);
            mostRows = std::max(mostRows, w.ButtonGridRows);
            if (w.ButtonGridRows == 7) {
                EXPECT_LT(w.sBoxA->height(), 7 * 65);
            }
        }
    EXPECT_EQ(mostRows, 7);
}

// The window grows when a model with more rows is chosen after the first showing centred a small
// one: it moves up so that its bottom buttons stay on the screen; a window dragged off the
// bottom is moved back.
TEST(MainLayoutScreen, AWindowThatGrowsOrIsMovedStaysOnTheScreen) {
    for (const char* sw : {"-EN", "-CN"}) {
        SCOPED_TRACE(sw);
        MainWindowHarness h("");
        h.WriteList("TWO|USB|USB|\r\nQV-R846PRO|NET|NET,192.168.0.33,9100|\r\n");
        h.ctx.Env.CommandLine = {h.ctx.Env.ProgramDir + "zorvutility", sw};
        T_frmMain_Mobile& w = h.Start();
        h.Click(0);
        const int smallHeight = w.height();
        h.Click(1);
        ASSERT_EQ(h.ctx.CurPrinterModel, "QV-R846PRO");
        ASSERT_EQ(w.ButtonGridRows, 7);
        EXPECT_GT(w.height(), smallHeight);
        ExpectOnTheScreen(w);

        w.move(SmallScreen.x(), SmallScreen.bottom() - 50);
        KeepInsideScreen(&w);
        ExpectOnTheScreen(w);
        w.move(SmallScreen.x() - 100, SmallScreen.y() - 100);
        KeepInsideScreen(&w);
        ExpectOnTheScreen(w);
    }
}

// A window nobody has placed keeps the place its showing gives it (a dialog over its parent); one
// placed off the screen is brought back, its title bar inside.
TEST(ScreenFit, OnlyAPlacedWindowIsMoved) {
    QWidget fresh;
    fresh.resize(300, 200);
    KeepInsideScreen(&fresh);
    EXPECT_FALSE(fresh.testAttribute(Qt::WA_Moved));
    QWidget placed;
    placed.setGeometry(-50, -30, 300, 200);
    KeepInsideScreen(&placed);
    EXPECT_EQ(placed.geometry(), QRect(8, 40, 300, 200));
}

}  // namespace
