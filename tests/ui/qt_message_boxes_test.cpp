// The program's Qt message boxes: a box with a short text is still wide enough for its whole title
// beside a window manager's title-bar buttons.
#include "ui/common/qt_message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "support/test_env.h"

namespace ZORV_UNITY_ID {

struct SeenBox {
    QString title;
    int width = 0;
};

// Runs show (which opens a modal box), notes the box once its loop runs and closes it.
template <class F>
SeenBox Watch(F show) {
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.width = box->width();
        box->done(QMessageBox::Cancel);
    });
    show();
    return seen;
}

TEST(QtMessageBoxes, AShortTextKeepsTheWholeTitleInView) {
    TestContext t;
    QtMessageBoxes boxes(t.ctx);
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    for (const char* title : {"Message", "提示", "A rather long title for a box"}) {
        SCOPED_TRACE(title);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(QString::fromUtf8(title));
        SeenBox info = Watch([&] { boxes.Show(MsgIcon::Information, title, "12.7m"); });
        EXPECT_EQ(info.title, QString::fromUtf8(title));
        EXPECT_GE(info.width, titleWidth + 160);
        SeenBox question = Watch([&] { boxes.OkCancel(MsgIcon::Question, title, "?", true, false); });
        EXPECT_GE(question.width, titleWidth + 160);
    }
}

}  // namespace
