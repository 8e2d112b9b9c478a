// Combo-box routines, the code-page combo of a family, and the small form utilities.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPushButton>

#include "core/codepage_tables.h"
#include "core/context.h"
#include "support/test_env.h"
#include "ui/common/combo_routines.h"
#include "ui/common/form_utils.h"

namespace ZORV_UNITY_ID {

// Exercises the combo-box helpers, the code-page combo and the form utilities on real Qt widgets.
// Most combo tests first put a box into a known state with old items and a chosen selection, then
// call one routine and read back the count, index or text, so both leftovers and unwanted moves
// show. The code-page tests go from a number to a displayed name and back, first with the plain
// lookup and then with the family-aware one. The form tests place buttons through a shared grid
// object, swap a window icon, and compare message-box calls with the boxes that the test context
// recorded.
void Fill(QComboBox& c, const QStringList& items, int selected) {
    c.clear();
    c.addItems(items);
    c.setCurrentIndex(selected);
}

TEST(ComboRoutines, SelectByTextWithAndWithoutCase) {
    QComboBox c;
    // "None" and "none" are both present so the two modes differ: ignoring case, "none" stops at
    // the first match, index 1, while the exact search goes on to index 3.
    const QStringList parity{"Even", "None", "Odd", "none"};
    struct Case {
        bool noCase;
        const char* text;
        int expected;
    } cases[] = {
        {true, "none", 1},  {true, "NONE", 1},  {true, "odd", 2},  {true, "Mark", 0},  {true, "", 0},
        {false, "none", 3}, {false, "NONE", 0}, {false, "Odd", 2}, {false, "Mark", 0},
    };
    for (const auto& k : cases) {
        // Each case starts again from index 2, so falling back to the first item has to be a real
        // move to 0.
        Fill(c, parity, 2);
        if (k.noCase)
            SelectComboTextNoCase(&c, k.text);
        else
            SelectComboTextOrFirst(&c, k.text);
        EXPECT_EQ(c.currentIndex(), k.expected) << k.noCase << " " << k.text;
    }
    // Only the letters A to Z are compared without regard to case.
    Fill(c, {"x", "\u00C4rger"}, 0);
    SelectComboTextNoCase(&c, "\u00E4rger");
    EXPECT_EQ(c.currentIndex(), 0);
    // The first letter is now identical, and RGER differs from rger only within A to Z, so item 1
    // matches.
    SelectComboTextNoCase(&c, "\u00C4RGER");
    EXPECT_EQ(c.currentIndex(), 1);
    // An empty box keeps no selection.
    QComboBox empty;
    SelectComboTextNoCase(&empty, "none");
    SelectComboTextOrFirst(&empty, "none");
    EXPECT_EQ(empty.currentIndex(), -1);
    // There is nothing to assert here: the call passes by returning without touching the null box.
    SelectComboTextNoCase(nullptr, "x");
}

TEST(ComboRoutines, SelectIfFoundLeavesTheSelectionAlone) {
    QComboBox c;
    Fill(c, {"a", "b", "B"}, 2);
    EXPECT_FALSE(SelectComboTextIfFound(&c, "c"));
    EXPECT_EQ(c.currentIndex(), 2);
    // The search is exact: "A" does not find "a", and below "b" moves the selection from "B" at 2
    // to index 1.
    EXPECT_FALSE(SelectComboTextIfFound(&c, "A"));
    EXPECT_EQ(c.currentIndex(), 2);
    EXPECT_TRUE(SelectComboTextIfFound(&c, "b"));
    EXPECT_EQ(c.currentIndex(), 1);
}

TEST(ComboRoutines, FillComboKeepsOrderAndSetsNoSelection) {
    QComboBox c;
    Fill(c, {"old"}, 0);
    // The repeated "0 min" must survive, so three items are expected and "old" is gone.
    FillCombo(&c, {"0 min", "10 min", "0 min"});
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.itemText(1).toStdString(), "10 min");
    FillCombo(&c, {});
    EXPECT_EQ(c.count(), 0);
}

TEST(ComboRoutines, FillCodePageCombo) {
    QComboBox c;
    Fill(c, {"old"}, 0);
    FillCodePageCombo(&c, "");
    ASSERT_EQ(c.count(), 46);
    EXPECT_EQ(c.currentIndex(), 0);
    EXPECT_EQ(c.itemText(45).toStdString(), "ABICOMP");
    FillCodePageCombo(&c, "QV-R846");
    EXPECT_EQ(c.count(), 45);
    EXPECT_EQ(c.currentText().toStdString(), "Using CodePage PC437");
    // A family without a list empties the box instead of keeping the 45 items of the call before.
    FillCodePageCombo(&c, "unknown");
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.currentIndex(), -1);
}

TEST(ComboRoutines, PlainReverseLookupLosesTheCodePage) {
    // What the plain routines do with number 67 in the list without CP790: the first item is
    // selected and the write-back would send 0.
    QComboBox c;
    FillCodePageCombo(&c, "");
    c.setCurrentIndex(5);
    // The conversion runs both ways: an empty first argument turns a number into a name, an empty
    // second one turns a name into a number.
    SelectComboTextNoCase(&c, ConvertCodePageEsc("", "67"));
    EXPECT_EQ(c.currentText().toStdString(), "Default");
    EXPECT_EQ(ConvertCodePageEsc(c.currentText().toStdString(), ""), "0");
    // The reverse lookup of the second numbering's missing 19 gives "0", which is no item either.
    FillCodePageCombo(&c, "QV-R846");
    c.setCurrentIndex(3);
    SelectComboTextNoCase(&c, ConvertCodePageAlt("", "19"));
    EXPECT_EQ(c.currentIndex(), 0);
}

TEST(ComboRoutines, FamilyAwareDisplayKeepsTheCodePage) {
    // The count includes the extra raw item where there is one: QV-R846 lists 45 names, so 60
    // (KU42) leaves 45 and the unlisted 19 makes 46.
    struct Case {
        const char* family;
        const char* number;
        const char* shown;
        int count;
    } cases[] = {
        {"", "67", "ABICOMP", 46},
        {"ZORV_ZNX", "67", "CP790", 46},
        {"", "0", "Default", 46},
        {"", "200", "200", 47},  // unknown: shown raw as an extra last item
        {"QV-K_R846", "68", "68", 46},
        {"QV-R846", "19", "19", 46},
        {"QV-R846", "60", "KU42", 45},
    };
    QComboBox c;
    for (const auto& k : cases) {
        FillCodePageComboForNumber(&c, k.family, k.number);
        EXPECT_EQ(c.count(), k.count) << k.family << " " << k.number;
        EXPECT_EQ(c.currentText().toStdString(), k.shown) << k.family << " " << k.number;
        bool found = false;
        // Reading back must give the number that was put in, under the same family, because 67 is
        // ABICOMP in one list and CP790 in another. The flag starts false, so the call itself has
        // to set it.
        EXPECT_EQ(CodePageComboNumber(&c, k.family, found), k.number) << k.family << " " << k.number;
        EXPECT_TRUE(found);
    }
    // Showing another number refills: no extra item is left over.
    FillCodePageComboForNumber(&c, "", "200");
    FillCodePageComboForNumber(&c, "", "2");
    EXPECT_EQ(c.count(), 46);
    EXPECT_EQ(c.currentText().toStdString(), "PC850(Multilingual)");
    // The user's choice of a listed name is written with its number.
    c.setCurrentIndex(c.findText("ABICOMP"));
    bool found = false;
    EXPECT_EQ(CodePageComboNumber(&c, "", found), "67");
    c.setCurrentIndex(-1);
    // "0" is also the number of "Default", so only the flag tells an empty selection from that
    // choice.
    EXPECT_EQ(CodePageComboNumber(&c, "", found), "0");
    EXPECT_FALSE(found);
}

TEST(ComboRoutines, AlignCombo) {
    TestContext t;
    t.ctx.Lang_AlignLeft = "Left";
    t.ctx.Lang_Center = "Centre";
    t.ctx.Lang_AlignRight = "Right";
    QComboBox c;
    // The old second item is selected so that the fill has to replace the items and move the
    // selection to the first one.
    Fill(c, {"x", "y"}, 1);
    FillAlignCombo(t.ctx, &c);
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.currentText().toStdString(), "Left");
    EXPECT_EQ(c.itemText(2).toStdString(), "Right");
}

TEST(FormUtils, PlaceGridButtons) {
    TButtonGrid grid;
    grid.ResetButtonGrid();
    // The buttons have no parent widget, so this vector owns them and keeps them alive until the
    // positions are checked.
    std::vector<std::unique_ptr<QPushButton>> buttons;
    for (int i = 0; i < 6; ++i) {
        buttons.push_back(std::make_unique<QPushButton>());
        buttons.back()->resize(120, 40);
        PlaceGridButton(grid, buttons.back().get());
    }
    EXPECT_EQ(buttons[0]->pos(), QPoint(6, 6));
    // With a gap of 6, column 2 starts at 6 + 2 * (120 + 6) = 258, and the second row at 6 + 40 +
    // 6 = 52. The fourth button opens that row, so a row holds three.
    EXPECT_EQ(buttons[2]->pos(), QPoint(2 * 120 + 18, 6));
    EXPECT_EQ(buttons[3]->pos(), QPoint(6, 52));
    EXPECT_EQ(buttons[5]->pos(), QPoint(2 * 120 + 18, 52));
    EXPECT_EQ(buttons[5]->size(), QSize(120, 40));
    EXPECT_EQ(grid.GridRows, 2);
    EXPECT_EQ(grid.GridRemainder, 0);
    // A null button must not use up a cell, so the count stays at 6.
    PlaceGridButton(grid, nullptr);
    EXPECT_EQ(grid.GridCount, 6);
}

TEST(FormUtils, LoadFormIconIgnoresAMissingOrBrokenIcon) {
    TestContext t;
    QWidget form;
    QImage mark(16, 16, QImage::Format_ARGB32);
    mark.fill(Qt::red);
    // The cache key identifies the icon's contents, which lets the checks below tell whether the
    // window still has this one.
    const QIcon before(QPixmap::fromImage(mark));
    form.setWindowIcon(before);
    LoadFormIcon(t.ctx, &form);  // no icons folder
    EXPECT_EQ(form.windowIcon().cacheKey(), before.cacheKey());
    // Now the file exists but cannot be decoded, a different failure from the absent file above.
    t.root.Write("prog/icons/icon.ico", "not an icon");
    LoadFormIcon(t.ctx, &form);
    EXPECT_EQ(form.windowIcon().cacheKey(), before.cacheKey());

    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    const std::string path = t.ctx.Env.ProgramDir + "icons/icon.ico";
    // ICO writing depends on an image plugin of the Qt installation, so without it the successful
    // load cannot be tested.
    if (!img.save(QString::fromStdString(path), "ICO")) GTEST_SKIP() << "no ICO writer";
    LoadFormIcon(t.ctx, &form);
    EXPECT_NE(form.windowIcon().cacheKey(), before.cacheKey());
    // A cleared icon would also have a different key, so the check for a non-null icon is needed
    // too.
    EXPECT_FALSE(form.windowIcon().isNull());
}

TEST(FormUtils, MessageBoxMapsWindowsFlags) {
    TestContext t;
    using namespace MsgBoxFlags;
    EXPECT_EQ(MessageBox(t.ctx, "Saved", "Info", Ok | IconInformation), IdOk);
    // The answers are used up in order by the four questions below; the plain Ok box above takes
    // none. True becomes IdOk or IdYes and false IdCancel or IdNo, depending on the button flags.
    t.boxes->okCancelAnswers = {true, false, true, false};
    EXPECT_EQ(MessageBox(t.ctx, "Go?", "Q", OkCancel | IconQuestion), IdOk);
    EXPECT_EQ(MessageBox(t.ctx, "Go?", "Q", OkCancel | DefButton2), IdCancel);
    EXPECT_EQ(MessageBox(t.ctx, "Sure?", "Q", YesNo | IconWarning | TopMost), IdYes);
    EXPECT_EQ(MessageBox(t.ctx, "Sure?", "Q", YesNo), IdNo);
    // The size is asserted first because the checks below index into the list. Boxes 1 and 2
    // differ in DefButton2, which must arrive as cancel being the default.
    ASSERT_EQ(t.boxes->boxes.size(), 5u);
    EXPECT_EQ(t.boxes->boxes[0].kind, "show");
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(t.boxes->boxes[0].title, "Info");
    EXPECT_EQ(t.boxes->boxes[0].text, "Saved");
    EXPECT_FALSE(t.boxes->boxes[1].cancelIsDefault);
    EXPECT_TRUE(t.boxes->boxes[2].cancelIsDefault);
    EXPECT_EQ(t.boxes->boxes[3].icon, MsgIcon::Warning);
    EXPECT_TRUE(t.boxes->boxes[3].topmost);
}

}  // namespace
