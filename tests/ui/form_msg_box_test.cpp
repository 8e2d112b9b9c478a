/*
 * Checks a message form's layout and closing, then the helpers for combo boxes, line edits and
 * cursors, by reading back widget state. The form's children are looked up by object name, so
 * renaming one breaks these tests. Each test builds its own widgets, but steps within a test
 * depend on the state left by earlier ones.
 */
#include "ui/common/form_msg_box.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/constlangv.h"
#include "ui/common/combo_utils.h"
#include "ui/common/edit_utils.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

TEST(FormMsgBox, ButtonsAreCentredWithTheirGap) {
    TestContext t;
    TfrmFormMsgBox form(t.ctx);
    auto* ok = form.findChild<QPushButton*>("btnOk");
    auto* cancel = form.findChild<QPushButton*>("btnCancel");
    auto* memo = form.findChild<QPlainTextEdit*>("mmoInfo");
    auto* panel = form.findChild<QWidget*>("pnlB");
    ASSERT_TRUE(ok && cancel && memo && panel);
    form.show();  // shown non-modally: a hidden window receives its resize only when shown
    struct {
        // The buttons and their 64 px gap span 75 + 64 + 75 = 214, so the left edge is (width -
        // 214) / 2. Width 381 gives 83.5, cut to 83; width 100 gives -57, so a narrow form clips
        // the pair instead of squeezing it.
        int width, okLeft, cancelLeft;
    } cases[] = {{380, 83, 222}, {381, 83, 222}, {500, 143, 282}, {214, 0, 139}, {100, -57, 82}};
    for (auto& c : cases) {
        form.resize(c.width, 75);
        EXPECT_EQ(ok->x(), c.okLeft) << c.width;
        EXPECT_EQ(cancel->x(), c.cancelLeft) << c.width;
        EXPECT_EQ(ok->y(), 9);
        EXPECT_EQ(ok->size(), QSize(75, 25));
        EXPECT_EQ(cancel->size(), QSize(75, 25));
    }
    // The panel keeps 41 px at the bottom and the memo takes the rest: 200 - 41 = 159.
    form.resize(380, 200);
    EXPECT_EQ(panel->geometry(), QRect(0, 159, 380, 41));
    EXPECT_EQ(memo->geometry(), QRect(0, 0, 380, 159));
    EXPECT_TRUE(memo->isReadOnly());
    form.SetText("line 1\nline 2");
    EXPECT_EQ(memo->toPlainText(), "line 1\nline 2");
}

TEST(FormMsgBox, ButtonsCloseTheWindowAndStartAt380x75) {
    TestContext t;
    TfrmFormMsgBox form(t.ctx);
    EXPECT_EQ(form.size(), QSize(380, 75));
    EXPECT_EQ(form.findChild<QPushButton*>("btnOk")->x(), 83);
    form.show();
    form.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_FALSE(form.isVisible());
    // Showing the same object again works because closing only hid it.
    form.show();
    form.findChild<QPushButton*>("btnOk")->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(ComboUtils, FillAndSelect) {
    QComboBox combo;
    combo.addItem("old");
    // A null list leaves the existing items alone, whereas a real list replaces them.
    FillComboValues(&combo, nullptr);
    EXPECT_EQ(combo.count(), 1);
    const std::vector<std::string> list{"0=Off", "1=On", "2=中文"};
    FillComboValues(&combo, &list);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), "中文");
    combo.setCurrentIndex(0);
    EXPECT_TRUE(SelectComboTextFound(&combo, "中文"));
    EXPECT_EQ(combo.currentIndex(), 2);
    // Matching is case-sensitive, and a miss keeps the current selection.
    EXPECT_FALSE(SelectComboTextFound(&combo, "on"));
    EXPECT_EQ(combo.currentIndex(), 2);
}

TEST(EditUtils, ReadOnlyAndWritableColours) {
    QLineEdit edit;
    SetEditReadOnly(&edit);
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Base), ColorEditReadOnly());
    SetEditWritable(&edit);
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.palette().color(QPalette::Base), ColorEditEnabled());
    SetEditLocked(&edit);
    EXPECT_TRUE(edit.isReadOnly());
    QWidget form;
    SetBusyCursor(&form);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    SetNormalCursor(&form);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
