// The key filters of the edits, driven with key events as a user types: the editing keys (select
// all, copy, cut, paste, undo) work in a filtered edit, a paste lets through the characters typing
// does (from the keys, the context menu or a drop) and is one undo step, and every filtered edit
// of the windows behaves so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <memory>

#include "support/qt/find_control.h"
#include "support/qt/sim_window_harness.h"
#include "ui/common/key_filter.h"
#include "ui/wireless/frm_wifi_setting_mobile_3.h"

namespace ZORV_UNITY_ID {

void Ctrl(QWidget* w, Qt::Key key) { QTest::keyClick(w, key, Qt::ControlModifier); }
void Clip(const QString& text) { QApplication::clipboard()->setText(text); }
QString Clip() { return QApplication::clipboard()->text(); }

struct IpFieldTest : ::testing::Test {
    SimWindowHarness h;
    std::unique_ptr<TfrmWifiSetting_Mobile_3> w;
    QLineEdit* ip = nullptr;

    void SetUp() override {
        h.Start("QV-R846PRO", "cpcl");
        h.sim->SetWifiKeys(1);
        w = std::make_unique<TfrmWifiSetting_Mobile_3>(h.ctx);
        w->show();
        ip = FindControl<QLineEdit>(w.get(), "edtWifiSTA_Ip");
        ASSERT_NE(ip, nullptr);
        ip->setReadOnly(false);  // writable whatever the DHCP choice
        ip->setFocus();
    }
};

// The failure that was seen: Ctrl+A then typing appended to the address instead of replacing it.
TEST_F(IpFieldTest, SelectAllThenTypingReplacesTheAddress) {
    ip->setText("192.168.1.10");
    Ctrl(ip, Qt::Key_A);
    EXPECT_EQ(ip->selectedText(), "192.168.1.10");
    QTest::keyClicks(ip, "192.168.1.11");
    EXPECT_EQ(ip->text(), "192.168.1.11");
    // A refused character is still dropped; Backspace, Delete and the cursor keys edit.
    QTest::keyClicks(ip, "x ,");
    EXPECT_EQ(ip->text(), "192.168.1.11");
    QTest::keyClick(ip, Qt::Key_Backspace);
    QTest::keyClick(ip, Qt::Key_Home);
    QTest::keyClick(ip, Qt::Key_Delete);
    EXPECT_EQ(ip->text(), "92.168.1.1");
}

TEST_F(IpFieldTest, CopyCutPasteAndUndo) {
    ip->setText("10.0.0.7");
    Ctrl(ip, Qt::Key_A);
    Ctrl(ip, Qt::Key_C);
    EXPECT_EQ(Clip(), "10.0.0.7");
    EXPECT_EQ(ip->text(), "10.0.0.7");
    Ctrl(ip, Qt::Key_X);
    EXPECT_EQ(ip->text(), "");
    EXPECT_EQ(Clip(), "10.0.0.7");
    Ctrl(ip, Qt::Key_V);
    EXPECT_EQ(ip->text(), "10.0.0.7");
    Ctrl(ip, Qt::Key_Z);  // the paste
    EXPECT_EQ(ip->text(), "");
    Ctrl(ip, Qt::Key_Z);  // the cut
    EXPECT_EQ(ip->text(), "10.0.0.7");

    // A filtered paste into the emptied edit is taken back by one undo.
    Ctrl(ip, Qt::Key_A);
    Ctrl(ip, Qt::Key_X);
    Clip("10.0.0.8 ");
    Ctrl(ip, Qt::Key_V);
    EXPECT_EQ(ip->text(), "10.0.0.8");
    Ctrl(ip, Qt::Key_Z);
    EXPECT_EQ(ip->text(), "");

    // A paste is its own undo step, also right after typing.
    ip->clear();
    QTest::keyClicks(ip, "172.16");
    Clip(".0.9");
    Ctrl(ip, Qt::Key_V);
    EXPECT_EQ(ip->text(), "172.16.0.9");
    Ctrl(ip, Qt::Key_Z);
    EXPECT_EQ(ip->text(), "172.16");
}

// A paste goes through the filter as typing does: the characters it refuses are dropped (line
// ends included), the others go in where the cursor is, in place of the selection.
TEST_F(IpFieldTest, APasteIsFilteredLikeTyping) {
    const struct {
        const char* before;
        int cursor;  // -1: everything selected
        const char* pasted;
        const char* after;
    } cases[] = {
        {"", 0, "1a2", "12"},
        {"", 0, " 192.168.1.10\r\n", "192.168.1.10"},
        {"192.168.1.10", -1, "10.0.0.1", "10.0.0.1"},
        {"192.168.1.", 10, "2x5\t4", "192.168.1.254"},
        {"10.0.0.1", 0, "abc", "10.0.0.1"},      // nothing passes: nothing changes
        {"10.0.0.1", -1, "-,;", "10.0.0.1"},     // not even the selection goes
        {"1.2", 1, "\xEF\xBC\x91" "3", "13.2"},  // a full-width digit is no digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        ip->setText(QString::fromUtf8(c.before));
        if (c.cursor < 0) ip->selectAll();
        else ip->setCursorPosition(c.cursor);
        Clip(QString::fromUtf8(c.pasted));
        Ctrl(ip, Qt::Key_V);
        EXPECT_EQ(ip->text(), QString::fromUtf8(c.after));
    }
    // Shift+Insert is a paste too.
    ip->clear();
    Clip("7b7");
    QTest::keyClick(ip, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(ip->text(), "77");
}

TEST_F(IpFieldTest, TheContextMenusPasteAndADropAreFilteredToo) {
    ip->clear();
    Clip("3c3");
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), ip->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(ip, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(ip->text(), "33");

    ip->clear();
    QMimeData data;
    data.setText("8y.8");
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ip, &enter);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ip, &drop);
    EXPECT_EQ(ip->text(), "8.8");
}

// Every kind of filtered edit in the windows: typing and pasting let the same characters in,
// Ctrl+A then a paste replaces the text, and Ctrl+Z takes the paste back.
TEST(KeyFilters, EveryFilteredEditTypesAndPastesTheSameCharacters) {
    SimWindowHarness h;
    h.Start("QV-R846PRO", "cpcl");
    const struct {
        const char* window;
        const char* edit;
        const char* input;
        const char* kept;
    } cases[] = {
        {"TfrmWifiSetting_Mobile_3", "edtWifiSTA_Ip", "1a9.8", "19.8"},
        {"TfrmWifiSetting_Mobile_3", "txtWifiSTA_WifiName", "lab,net 2", "labnet 2"},
        {"TfrmWifiSetting_Mobile_2", "edtWifiSTA_DefGateway", "10;0.0-1", "100.01"},
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "edtWifiSTA_Ip", "1a9.8", "19.8"},
        {"TfrmSet_Bt_1", "edtBtMac", "00:1a-FF", "001aFF"},
        {"TfrmSet_Bt_1", "edtBtPwd", "12a4", "124"},
        {"T_frmWifiSetting_Mobile", "Edit7", "my net~", "mynet~"},
        {"T_frmParaSet_ZNX4", "txtIP1", "1x2", "12"},
        {"T_frmParaSet_ZNX4", "txtBTName", "a b", "ab"},
        {"T_frmParaSet_K583", "txtBTPWD", "1-2", "12"},
        {"T_frmParaSet_K583", "txtFirstPageFeed", "-x", "-"},
        {"TfrmParaSet_R846PRO", "edtSvcmask", "aG1f", "a1f"},
        {"T_frm_Mobile_CommandTest", "txtReadLen", "1a2", "12"},
        {"TfrmDLF", "txtPrintableWidth", "4m0", "40"},
        {"TfrmDLFile", "txtPrintWidth", "4m0", "40"},
        {"TfrmRfidSet", "edtRfidW", "ab-12", "AB12"},
        {"TfrmRfidSet", "edtRfidRLen", "1a2", "12"},
        {"T_frmPrintTextMobile", "txtPrintableWidth", "4m0", "40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.edit);
        std::unique_ptr<QWidget> w(h.ctx.Windows->Create(h.ctx, c.window));
        ASSERT_NE(w, nullptr);
        auto* e = FindControl<QLineEdit>(w.get(), c.edit);
        ASSERT_NE(e, nullptr);
        e->setReadOnly(false);
        e->clear();
        QTest::keyClicks(e, c.input);
        EXPECT_EQ(e->text(), c.kept) << "typed";
        e->setText("7");
        Ctrl(e, Qt::Key_A);
        Clip(c.input);
        Ctrl(e, Qt::Key_V);
        EXPECT_EQ(e->text(), c.kept) << "pasted";
        Ctrl(e, Qt::Key_Z);
        // (Qt's undo in a password edit clears it.)
        EXPECT_EQ(e->text(), e->echoMode() == QLineEdit::Normal ? "7" : "");
    }
}

// The console's pages filter while hexadecimal is chosen (line ends stay: Enter passes there) and
// take everything while text is.
TEST(KeyFilters, TheConsolePagesFilterOnlyInHexadecimal) {
    SimWindowHarness h;
    std::unique_ptr<QWidget> w(h.ctx.Windows->Create(h.ctx, "T_frm_Mobile_CommandTest"));
    ASSERT_NE(w, nullptr);
    auto* page = FindControl<QTextEdit>(w.get(), "RE1");
    ASSERT_NE(page, nullptr);
    FindControl<QRadioButton>(w.get(), "rdoHex")->setChecked(true);
    page->clear();
    QTest::keyClicks(page, "1g B");
    EXPECT_EQ(page->toPlainText(), "1 B");
    Ctrl(page, Qt::Key_A);
    Clip("1B zz 40\r\n0A;");
    Ctrl(page, Qt::Key_V);
    EXPECT_EQ(page->toPlainText(), "1B  40\n0A");
    Ctrl(page, Qt::Key_Z);
    EXPECT_EQ(page->toPlainText(), "1 B");

    FindControl<QRadioButton>(w.get(), "rdoChar")->setChecked(true);
    page->clear();
    Clip("zz;");
    Ctrl(page, Qt::Key_V);
    QTest::keyClicks(page, "g");
    EXPECT_EQ(page->toPlainText(), "zz;g");
}

// An editable list's edit is filtered; so is what an input method commits, and PasteInto.
TEST(KeyFilters, AListsEditAnInputMethodAndPasteIntoGoThroughTheFilter) {
    QComboBox list;
    list.setEditable(true);
    SetTypedKeyFilter(&list, [](char32_t c) { return c >= U'0' && c <= U'9'; });
    QTest::keyClicks(list.lineEdit(), "1a2");
    EXPECT_EQ(list.currentText(), "12");
    QInputMethodEvent committed;
    committed.setCommitString("3b4");
    QApplication::sendEvent(list.lineEdit(), &committed);
    EXPECT_EQ(list.currentText(), "1234");
    Clip("5c");
    PasteInto(&list);
    EXPECT_EQ(list.currentText(), "12345");
    list.lineEdit()->setReadOnly(true);
    PasteInto(&list);
    EXPECT_EQ(list.currentText(), "12345");
    // The program's text is never filtered.
    list.setEditText("a.b");
    EXPECT_EQ(list.currentText(), "a.b");
}

// A text edit's own context menu pastes through the filter too (the console's pages have a menu
// of their own, whose paste is PasteInto).
TEST(KeyFilters, ATextEditsContextMenuPastesThroughTheFilter) {
    QTextEdit page;
    page.show();
    SetTypedKeyFilter(&page, [](char32_t c) { return c == 13 || (c >= U'0' && c <= U'9'); });
    Clip("1x2\r\n3");
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), page.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(page.viewport(), &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    auto* paste = menu->findChild<QAction*>("edit-paste");
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(page.toPlainText(), "12\n3");
}

}  // namespace
