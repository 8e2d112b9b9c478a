// The typing limit of edits that show printer values: what the program sets stays whole, what the
// user types, pastes or inserts is held to the limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>

#include "ui/common/edit_utils.h"

namespace ZORV_UNITY_ID {

TEST(TypedLength, ProgramTextStaysWholeAndTypingIsHeldToTheLimit) {
    QLineEdit e;
    LimitTypedLength(&e, 26);
    EXPECT_EQ(TypedLengthLimit(&e), 26);
    const QString ssid = QString(32, QChar('S'));
    e.setText(ssid);
    EXPECT_EQ(e.text(), ssid);  // a value read from a printer is shown whole
    EXPECT_TRUE(e.hasAcceptableInput());

    e.setFocus();
    e.end(false);
    QTest::keyClicks(&e, "xy");
    EXPECT_EQ(e.text(), ssid);  // longer than the limit already: typing cannot make it longer
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text().size(), 31);  // shorter is fine
    e.selectAll();
    QTest::keyClicks(&e, QString(30, QChar('a')));
    EXPECT_EQ(e.text(), QString(26, QChar('a')));

    // A paste and a program's insert (as the key filters' checked paste does) are held too:
    // the characters beyond the limit go.
    e.clear();
    QApplication::clipboard()->setText(QString(40, QChar('p')));
    e.paste();
    EXPECT_EQ(e.text(), QString(26, QChar('p')));
    e.setText("12345");
    e.setCursorPosition(2);
    e.insert(QString(30, QChar('i')));
    EXPECT_EQ(e.text(), "12" + QString(21, QChar('i')) + "345");
}

TEST(TypedLength, AValidatorTheEditHadKeepsJudging) {
    QLineEdit e;
    e.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), &e));
    LimitTypedLength(&e, 4);
    e.setText("62958");
    EXPECT_EQ(e.text(), "62958");
    e.clear();
    QTest::keyClicks(&e, "1a23456");
    EXPECT_EQ(e.text(), "1234");
    QLineEdit none;
    EXPECT_EQ(TypedLengthLimit(&none), 0);
}

}  // namespace
