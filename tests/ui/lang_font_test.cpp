/*
 * Checks which controls of a form take a language's font and which keep their own. Window builds a
 * form in Sans Serif 11 with controls of many kinds. A test then passes a font name, size and
 * character set as strings, through a Context or directly, and reads the fonts back from the
 * controls. The cases cover a normal run and a repeated one, numbers that do not parse or are out
 * of range, an empty name and a null form.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "core/context.h"
#include "ui/common/lang_font.h"

namespace ZORV_UNITY_ID {

// A window with one control of every kind; the kept controls carry a font of their own family
// only through inheritance, so a change would show.
struct Window {
    // Owns all the controls through Qt's parent chain, so the raw pointers below are valid only
    // while the form lives.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QLabel* label;          // free-standing, too small for its text
    QLabel* tabLabel;       // on a tab page
    QPushButton* button;
    QCheckBox* check;
    QRadioButton* radio;
    QComboBox* combo;
    QLineEdit* edit;
    QGroupBox* group;
    QTabWidget* tabs;
    QTreeWidget* listView;
    QTextEdit* richEdit;
    QFrame* panel;
    QPlainTextEdit* memo;        // inside the group box
    QListWidget* listBox;
    QSpinBox* spin;
    QScrollArea* scroll;
    QLabel* scrolledLabel;  // inside the scroll area

    Window() {
        QWidget* f = form.get();
        QFont start("Sans Serif", 11);
        // Set before the children exist and never set on a child, so each size of 11 seen later
        // comes from here.
        f->setFont(start);
        label = new QLabel("A rather long caption that needs room", f);
        label->setObjectName("lblCaption");
        label->setGeometry(5, 5, 20, 10);
        button = new QPushButton("OK", f);
        check = new QCheckBox("Check", f);
        radio = new QRadioButton("Radio", f);
        combo = new QComboBox(f);
        combo->addItem("one");
        edit = new QLineEdit(f);
        group = new QGroupBox("Group", f);
        auto* gl = new QVBoxLayout(group);
        memo = new QPlainTextEdit(group);
        gl->addWidget(memo);
        tabs = new QTabWidget(f);
        // Made without a parent; addTab puts it under the tab widget, and so under the form. The
        // scroll area's setWidget does the same for its inner widget.
        auto* page = new QWidget;
        tabLabel = new QLabel("On a page", page);
        tabs->addTab(page, "Page");
        listView = new QTreeWidget(f);
        richEdit = new QTextEdit(f);
        panel = new QFrame(f);
        listBox = new QListWidget(f);
        spin = new QSpinBox(f);
        scroll = new QScrollArea(f);
        auto* inner = new QWidget;
        scrolledLabel = new QLabel("In a scroll box", inner);
        scroll->setWidget(inner);
    }
};

TEST(ApplyLangFont, GivesTheFontToItsKindsAndKeepsTheOthers) {
    Window w;
    Context ctx;
    ctx.Lang_FontName = "DejaVu Sans";
    ctx.Lang_FontSize = "14";
    ctx.Lang_FontCharset = "134";
    const QFont before = w.memo->font();
    ApplyLangFont(ctx, w.form.get());

    // QFont::family() gives the requested name, so the check holds even where that font is not
    // installed.
    auto hasLangFont = [](QWidget* c) { return c->font().family() == "DejaVu Sans" && c->font().pointSize() == 14; };
    EXPECT_TRUE(hasLangFont(w.form.get()));
    for (QWidget* c : std::initializer_list<QWidget*>{w.label, w.tabLabel, w.button, w.check, w.radio, w.combo, w.edit,
                                                      w.group, w.tabs, w.listView, w.richEdit, w.panel,
                                                      w.scrolledLabel})
        EXPECT_TRUE(hasLangFont(c)) << c->metaObject()->className();
    // The memo sits in the group box, which goes to 14, so plain inheritance would make it 14 too.
    // The scroll area stays at 11 while the label inside it changes.
    for (QWidget* c : std::initializer_list<QWidget*>{w.memo, w.listBox, w.spin, w.scroll}) {
        EXPECT_EQ(c->font().family(), before.family()) << c->metaObject()->className();
        EXPECT_EQ(c->font().pointSize(), 11) << c->metaObject()->className();
    }
    // The combo box's own edit follows the combo box.
    w.combo->setEditable(true);
    // This line edit is created after the font was applied, so its 14 can only come from the combo
    // box.
    EXPECT_EQ(w.combo->lineEdit()->font().pointSize(), 14);
    // A label is sized to its text.
    EXPECT_EQ(w.label->size(), w.label->sizeHint());
    EXPECT_GT(w.label->width(), 20);
    // The character set is kept, not applied.
    EXPECT_EQ(w.form->property("fontCharset").toInt(), 134);

    // A second run keeps the kept controls as they are.
    ctx.Lang_FontSize = "16";
    ApplyLangFont(ctx, w.form.get());
    EXPECT_EQ(w.button->font().pointSize(), 16);
    EXPECT_EQ(w.memo->font().pointSize(), 11);
}

TEST(ApplyLangFont, BadNumbersLeaveTheDefaultAndTheRestGoesOn) {
    struct Row {
        const char* size;
        const char* charset;
        int expectedSize;
        bool charsetKept;
    };
    // Size and character set are judged separately: "12" with "x" gives size 12 and no character
    // set, while "0" with "0" leaves size 11 but keeps character set 0. A space before or after
    // the digits makes a number bad, and 99999999999 does not fit a 32-bit int.
    const Row rows[] = {{"", "", 11, false},      {"abc", "1", 11, true}, {"12", "x", 12, false},
                        {"0", "0", 11, true},     {"-3", "", 11, false},  {" 9", "134 ", 11, false},
                        {"99999999999", "1", 11, true}};
    for (const Row& r : rows) {
        Window w;
        Context ctx;
        ctx.Lang_FontName = "DejaVu Sans";
        ctx.Lang_FontSize = r.size;
        ctx.Lang_FontCharset = r.charset;
        ApplyLangFont(ctx, w.form.get());
        EXPECT_EQ(w.button->font().family(), "DejaVu Sans") << r.size;  // the rest still ran
        EXPECT_EQ(w.button->font().pointSize(), r.expectedSize) << r.size;
        EXPECT_EQ(w.label->size(), w.label->sizeHint()) << r.size;
        // Tests isValid() because toInt() gives 0 both for a kept "0" and for a property never
        // set.
        EXPECT_EQ(w.form->property("fontCharset").isValid(), r.charsetKept) << r.charset;
    }
}

TEST(ApplyLangFont, EmptyNameKeepsTheFaceAndNullFormIsIgnored) {
    Window w;
    ApplyFontTriple(w.form.get(), "", "13", "0");
    EXPECT_EQ(w.button->font().family(), QFont("Sans Serif").family());
    EXPECT_EQ(w.button->font().pointSize(), 13);
    // Passes by returning without a crash; there is nothing to read back.
    ApplyFontTriple(nullptr, "DejaVu Sans", "9", "0");
}

}  // namespace
