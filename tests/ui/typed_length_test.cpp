// The typing limit of edits that show printer values: what the program sets stays whole, what the
// user types, pastes or inserts is held to the limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>

#include "support/qt/type_text.h"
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

// A limit in the bytes of a code page: CP936 中 is D6 D0 (two bytes), CP1252 é is E9 (one), UTF-8
// 中 is E4 B8 AD (three). A character that would not fit whole is dropped whole; a text the program
// sets stays whole; a character limit on the same edit still holds.
TEST(TypedLength, ByteLimitsCountTheCodePagesBytes) {
    const QString zhong = QString::fromUtf8("\xE4\xB8\xAD"), e9 = QString::fromUtf8("\xC3\xA9");
    struct Case {
        const char* what;
        const char* codePage;
        int maxBytes;
        int maxChars;  // 0: none
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {"CP936, double-byte characters up to the limit", "CP936", 5, 0, "a" + zhong + zhong + zhong, "a" + zhong + zhong},
        {"CP936, the last character would be cut: it goes", "CP936", 4, 0, "ab" + zhong + zhong, "ab" + zhong},
        {"CP1252, one byte each", "CP1252", 4, 0, e9 + e9 + e9 + e9 + e9, e9 + e9 + e9 + e9},
        {"UTF-8, three bytes", "UTF-8", 7, 0, zhong + zhong + zhong, zhong + zhong},
        {"the character limit holds too", "CP936", 32, 3, "abcdef", "abc"},
        {"the byte limit under a character limit", "CP936", 4, 3, zhong + zhong + zhong, zhong + zhong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit e;
        if (c.maxChars > 0) LimitTypedLength(&e, c.maxChars);
        const std::string cp = c.codePage;
        LimitTypedBytes(&e, c.maxBytes, [cp] { return cp; });
        EXPECT_EQ(TypedBytesLimit(&e), c.maxBytes);
        EXPECT_EQ(TypedLengthLimit(&e), c.maxChars);
        e.setFocus();
        TypeText(&e, c.typed);
        EXPECT_EQ(e.text(), c.kept);
        // Pasted the same.
        e.clear();
        QApplication::clipboard()->setText(c.typed);
        e.paste();
        EXPECT_EQ(e.text(), c.kept);
        // What the program sets is shown whole.
        const QString read = c.typed + c.typed;
        e.setText(read);
        EXPECT_EQ(e.text(), read);
    }
}

}  // namespace
