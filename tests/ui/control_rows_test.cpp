// Control rows laid out top-down on offscreen widgets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "core/context.h"
#include "core/logs.h"
#include "core/startup.h"
#include "support/test_env.h"
#include "ui/common/control_rows.h"

namespace ZORV_UNITY_ID {

// Lays out rows of widgets whose panel is never shown, then reads back their positions, hidden
// flags and the log text. Tests build rows through AddRow, change Visible where needed and call
// Layout with a top edge, which returns that top plus height and a gap of 6 for each shown row.
// Visible has no effect until the next Layout, so tests that change it call Layout again before
// checking. The rows only refer to the widgets; the panel owns them.
class ControlRowsTest : public ::testing::Test {
protected:
    // A row of a label and an edit box of the given height at left edges 10 and 120.
    TObj_Ult_PrtPara* AddRow(TObj_Ult_PrtParaManage& m, const std::string& name, int height) {
        auto* label = new QLabel(&panel);
        auto* edit = new QLineEdit(&panel);
        // No layout in these tests yields a top of 500, so a control still at 500 was not moved.
        label->setGeometry(10, 500, 100, height);
        edit->setGeometry(120, 500, 80, height);
        auto* row = m.AddNew();
        row->Name = name;
        row->TheHeight = height;
        // Clear runs after the name and height are set, so the expected sums and logged names also
        // show that it leaves both alone.
        row->Clear();
        row->AddControl(label);
        row->AddControl(edit);
        return row;
    }
    static QWidget* At(TObj_Ult_PrtPara* row, int i) { return row->Controls.at(i).data(); }

    TestContext t;
    // The managers are locals of the tests and go before this panel, so the widgets outlive the
    // rows that refer to them.
    QWidget panel;
};

TEST_F(ControlRowsTest, NewRowAndManagerStartEmpty) {
    TObj_Ult_PrtPara row;
    EXPECT_TRUE(row.Controls.isEmpty());
    EXPECT_TRUE(row.Visible);
    EXPECT_EQ(row.Name, "");
    EXPECT_EQ(row.TheHeight, 0);
    TObj_Ult_PrtParaManage m;
    EXPECT_TRUE(m.Rows.empty());
    EXPECT_EQ(m.Layout(8), 8);  // no rows: the top, nothing hidden
    EXPECT_EQ(m.ShownCount, 0);
}

TEST_F(ControlRowsTest, RowsStackFromTheTopWithSixPixelsBetween) {
    TObj_Ult_PrtParaManage m(&t.ctx);
    auto* a = AddRow(m, "rowA", 21);
    auto* b = AddRow(m, "rowB", 25);
    // 8 + (21 + 6) + (25 + 6) = 66: the gap is added after the last row too.
    EXPECT_EQ(m.Layout(8), 66);
    EXPECT_EQ(m.ShownCount, 2);
    EXPECT_EQ(At(a, 0)->y(), 8);
    EXPECT_EQ(At(a, 1)->y(), 8);
    EXPECT_EQ(At(b, 0)->y(), 35);
    EXPECT_EQ(At(b, 1)->y(), 35);
    // Left edges and sizes stay.
    EXPECT_EQ(At(b, 0)->x(), 10);
    EXPECT_EQ(At(b, 1)->x(), 120);
    EXPECT_EQ(At(b, 1)->width(), 80);
    EXPECT_EQ(At(b, 1)->height(), 25);
    // isHidden reads the widget's own flag; isVisible would be false throughout because the panel
    // is not shown.
    for (auto* r : {a, b})
        for (int i = 0; i < 2; ++i) EXPECT_FALSE(At(r, i)->isHidden());
}

TEST_F(ControlRowsTest, HiddenRowsTakeNoSpaceAndTheirControlsAreHidden) {
    TObj_Ult_PrtParaManage m;
    auto* a = AddRow(m, "a", 21);
    auto* b = AddRow(m, "b", 30);
    auto* c = AddRow(m, "c", 25);
    b->Visible = false;
    // Row b adds neither its height nor a gap, so c starts at 100 + 27 = 127.
    EXPECT_EQ(m.Layout(100), 100 + 27 + 31);
    EXPECT_EQ(m.ShownCount, 2);
    EXPECT_EQ(At(c, 0)->y(), 127);
    EXPECT_TRUE(At(b, 0)->isHidden());
    EXPECT_TRUE(At(b, 1)->isHidden());
    EXPECT_EQ(At(b, 0)->y(), 500);  // a hidden row is not moved
    // A row shown again comes back in its place.
    b->Visible = true;
    a->Visible = false;
    EXPECT_EQ(m.Layout(0), 30 + 6 + 25 + 6);
    EXPECT_TRUE(At(a, 0)->isHidden());
    EXPECT_FALSE(At(b, 0)->isHidden());
    EXPECT_EQ(At(b, 0)->y(), 0);
    EXPECT_EQ(At(c, 1)->y(), 36);
}

TEST_F(ControlRowsTest, AllRowsHidden) {
    TObj_Ult_PrtParaManage m;
    auto* a = AddRow(m, "a", 21);
    auto* b = AddRow(m, "b", 21);
    a->Visible = b->Visible = false;
    EXPECT_EQ(m.Layout(12), 12);
    EXPECT_EQ(m.ShownCount, 0);
    for (auto* r : {a, b})
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(At(r, i)->isHidden());
}

TEST_F(ControlRowsTest, AControlInTwoRowsEndsAtTheLastShownRow) {
    TObj_Ult_PrtParaManage m;
    auto* a = AddRow(m, "a", 20);
    auto* b = AddRow(m, "b", 20);
    auto* c = AddRow(m, "c", 20);
    QWidget* shared = At(a, 1);
    b->AddControl(shared);
    c->AddControl(shared);
    m.Layout(0);
    // Each shown row places its controls in turn and the last one wins: tops 0, 26, 52.
    EXPECT_EQ(shared->y(), 52);
    EXPECT_FALSE(shared->isHidden());
    c->Visible = false;  // hidden in its last row, still shown by an earlier one
    m.Layout(0);
    // Row c comes after b, yet hiding it must not undo what b showed.
    EXPECT_EQ(shared->y(), 26);
    EXPECT_FALSE(shared->isHidden());
}

TEST_F(ControlRowsTest, ClearingFreesRowsButNotControls) {
    TObj_Ult_PrtParaManage m;
    auto* a = AddRow(m, "a", 20);
    // Taken before the manager is cleared, as the row must not be used afterwards; a QPointer
    // turns null if its widget is deleted.
    QPointer<QWidget> label = At(a, 0);
    m.Layout(4);
    m.Clear();
    EXPECT_TRUE(m.Rows.empty());
    ASSERT_FALSE(label.isNull());
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->y(), 4);
    EXPECT_EQ(m.Layout(4), 4);
    // Clearing a row forgets its controls only.
    auto* b = AddRow(m, "b", 20);
    QPointer<QWidget> edit = At(b, 1);
    b->Clear();
    EXPECT_TRUE(b->Controls.isEmpty());
    EXPECT_FALSE(edit.isNull());
}

TEST_F(ControlRowsTest, AControlFreedByItsWindowIsSkipped) {
    TObj_Ult_PrtParaManage m;
    auto* a = AddRow(m, "a", 20);
    auto* b = AddRow(m, "b", 20);
    delete At(a, 0);
    // The row's space comes from TheHeight, not from its controls, so the total stays 2 * (20 +
    // 6).
    EXPECT_EQ(m.Layout(0), 52);
    EXPECT_EQ(At(b, 0)->y(), 26);
    EXPECT_EQ(a->Controls.size(), 2);  // the row keeps its (now empty) reference
}

TEST_F(ControlRowsTest, LayoutRecordGoesToTheDebugLogInDeveloperMode) {
    t.ctx.DeveloperMode = true;
    t.ctx.ToolType = "Mobile";
    std::filesystem::create_directories(DevMarkerDir(t.ctx));  // developer mode runs with its marker folder
    TObj_Ult_PrtParaManage m(&t.ctx);
    AddRow(m, "rowA", 21);
    AddRow(m, "rowB", 25)->Visible = false;
    AddRow(m, "rowC", 25);
    m.Layout(8);
    const std::string log = ReadFileText(GetDebugLogFile(t.ctx));
    // Top runs on from row to row (8 + 27 = 35), while sum is one row's height plus gap. The match
    // starts at the colon, so the text before it is not checked.
    EXPECT_NE(log.find(":\r\nrowA,Top:8,TheHeight:21,SpaceOfHeight:6,sum:27\r\nrowC,Top:35,TheHeight:25,SpaceOfHeight:6,sum:31"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("rowB"), std::string::npos);
}

TEST_F(ControlRowsTest, NoLogOutsideDeveloperMode) {
    TObj_Ult_PrtParaManage m(&t.ctx);
    AddRow(m, "rowA", 21);
    // The folder must exist because is_empty throws on a missing path; DeveloperMode is left as
    // the test context sets it.
    std::filesystem::create_directories(DevMarkerDir(t.ctx));
    m.Layout(8);
    EXPECT_TRUE(std::filesystem::is_empty(DevMarkerDir(t.ctx)));  // no log folder, no file
}

}  // namespace
