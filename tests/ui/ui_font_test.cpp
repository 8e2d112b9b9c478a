// The tool-state object's UI font reaches a window and its controls.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "core/context.h"
#include "core/zorvvar.h"
#include "support/test_env.h"
#include "ui/common/ui_font.h"

TEST(UiFont, WindowAndControlsTakeTheToolStateFont) {
    TestContext t;
    CreateZorvVar(t.ctx);
    TZorvVar& z = *t.ctx.ZorvVar;
    z.FontName = "DejaVu Sans";
    z.FontSize = "13";
    z.FontCharset = "134";
    t.ctx.Lang_FontName = "Other";  // the language font is not the one used here
    t.ctx.Lang_FontSize = "7";

    QWidget form;
    auto* label = new QLabel("text", &form);
    auto* button = new QPushButton("button", &form);
    auto* memo = new QPlainTextEdit(&form);
    const QFont memoFont = memo->font();
    ApplyUiFont(z, &form);

    EXPECT_EQ(form.font().family(), "DejaVu Sans");
    EXPECT_EQ(form.font().pointSize(), 13);
    EXPECT_EQ(label->font().family(), "DejaVu Sans");
    EXPECT_EQ(button->font().pointSize(), 13);
    EXPECT_EQ(memo->font().pointSize(), memoFont.pointSize());  // memos keep their font
}
