// The command console T_frm_Mobile_CommandTest against the printer simulator (and, where a port
// fault must be certain, against the scripted library): hexadecimal and text sends, the bad-item
// refusal, the edits' limits, the repeat, reading, failed writes, page conversion, file loading and
// the console's own printer object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <thread>

#include "comm/printer_cmd.h"
#include "core/common_texts.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "support/fake_printer_library.h"
#include "support/qt/sim_window_harness.h"
#include "support/sim_on_loopback.h"
#include "ui/main/frm_command_test.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;

// The console in the world the main window leaves (global objects, common and keyed texts).
struct Console : SimWindowHarness {
    std::unique_ptr<T_frm_Mobile_CommandTest> w;
    std::shared_ptr<FakePrinterLibrary> fake;

    Console() { LoadLanguageStrings(ctx); }
    ~Console() { w.reset(); }

    // The simulator as the selected printer. The model's family is TSPL: the console still talks
    // through the ESC/POS module. overUsb: the simulator behind a printer of a USB bus, its replies
    // in transfers of 3 bytes.
    void StartSim(bool overUsb = false) {
        printer_sim::SimOptions opt;
        opt.profile = "esc";
        opt.udpEnabled = false;
        opt.idleFlushMs = 30;
        sim = std::make_unique<printer_sim::PrinterSim>(opt);
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        ctx.CmdFamily = CmdFamilyTspl;
        ctx.CurPortString = SimPortString(*sim);
        if (overUsb) {
            usb = std::make_unique<EmulatedUsbBus>();
            usbPrinter = PlugSimPrinter(*usb, ctx, sim->TcpPort(), 3);
            ctx.CurPortString = "USB";
        }
    }
    // The scripted library in place of the ESC/POS instance.
    void UseFake() {
        fake = std::make_shared<FakePrinterLibrary>();
        ctx.EscLib = fake;
        ctx.CurPortString = "NET,10.0.0.9,9100";
    }
    T_frm_Mobile_CommandTest& Open() {
        w.reset(qobject_cast<T_frm_Mobile_CommandTest*>(ctx.Windows->Create(ctx, "T_frm_Mobile_CommandTest")));
        EXPECT_TRUE(w != nullptr);
        w->show();
        return *w;
    }
    void Page(const std::string& text) { w->CurrentPage()->setPlainText(QString::fromStdString(text)); }
    void Send() { QTest::mouseClick(w->btnSend, Qt::LeftButton); }
    void Leave(QLineEdit* edit) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }
    void ChooseMethod(bool utf8) { w->cmbFileLoadMethod->setCurrentIndex(utf8 ? 1 : 0); }

    // Every byte the simulator has received so far, in order.
    Bytes Received() const {
        Bytes out;
        for (const auto& e : sim->Log())
            if (e.kind != CmdKind::Connect && e.kind != CmdKind::Disconnect)
                out.insert(out.end(), e.raw.begin(), e.raw.end());
        return out;
    }
    // Waits until at least n bytes have arrived and returns them.
    Bytes ReceivedAtLeast(size_t n) const {
        sim->WaitForLog(
            [n](const std::vector<printer_sim::LogEntry>& log) {
                size_t total = 0;
                for (const auto& e : log)
                    if (e.kind != CmdKind::Connect && e.kind != CmdKind::Disconnect) total += e.raw.size();
                return total >= n;
            },
            3000);
        return Received();
    }
    bool WaitDisconnect() const {
        return sim->WaitForEntry([](const printer_sim::LogEntry& e) { return e.kind == CmdKind::Disconnect; }, 3000)
            .has_value();
    }
    static std::string Text(const QWidget* control) {
        if (auto* l = qobject_cast<const QLabel*>(control)) return l->text().toStdString();
        if (auto* b = qobject_cast<const QAbstractButton*>(control)) return b->text().toStdString();
        if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text().toStdString();
        if (auto* t = qobject_cast<const QTextEdit*>(control)) return t->toPlainText().toStdString();
        return {};
    }
    std::vector<RecordingMessageBoxes::Box> Boxes() const { return t.boxes->boxes; }
};

std::string HexOf(const Bytes& b) {
    std::string s;
    BytesToHexSpaced(b, s);
    return s;
}

// The same over a network port and over a USB printer.
class CommandConsoleOverPorts : public ::testing::TestWithParam<const char*> {
protected:
    bool OverUsb() const { return std::string(GetParam()) == "USB"; }
};
INSTANTIATE_TEST_SUITE_P(Ports, CommandConsoleOverPorts, ::testing::Values("NET", "USB"));

TEST_P(CommandConsoleOverPorts, HexPagesSendTheirBytes) {
    const struct {
        const char* page;
        Bytes wire;
    } cases[] = {
        {"0x1B,0x40", {0x1B, 0x40}},
        {"1B 40", {0x1B, 0x40}},
        {"1b  40", {0x1B, 0x40}},
        {"1B\n40\n", {0x1B, 0x40}},
        {" ,0x1b,, 40 , ", {0x1B, 0x40}},
        {"1FF 0x7 0", {0xFF, 0x07, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Console h;
        h.StartSim(OverUsb());
        h.Open();
        ASSERT_TRUE(h.w->rdoHex->isChecked());
        h.Page(c.page);
        h.Send();
        EXPECT_EQ(HexOf(h.ReceivedAtLeast(c.wire.size())), HexOf(c.wire));
        EXPECT_TRUE(h.Boxes().empty());
        EXPECT_FALSE(h.w->lblSendTip->isHidden());
        EXPECT_TRUE(h.w->PortOpened);
    }
}

TEST(CommandConsole, APageWithABadItemSendsNothingAndNamesTheItem) {
    const struct {
        const char* page;
        const char* box;
    } cases[] = {
        {"1B 4G 40", "Command Error!1|4G"},
        {"0X1B 40", "Command Error!0|0X1B"},
        {"1B,40,zz,00", "Command Error!2|zz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        Console h;
        h.StartSim();
        h.Open();
        h.Page(c.page);
        h.Send();
        ASSERT_EQ(h.Boxes().size(), 1u);
        EXPECT_EQ(h.Boxes()[0].text, c.box);
        EXPECT_EQ(h.Boxes()[0].title, h.ctx.Lang_MSG_Title_Error);
        EXPECT_EQ(h.Boxes()[0].icon, MsgIcon::Error);
        EXPECT_TRUE(h.w->lblSendTip->isHidden());
        // The next good page is the first thing on the wire.
        h.Page("AA");
        h.Send();
        EXPECT_EQ(HexOf(h.ReceivedAtLeast(1)), "AA ");
    }
}

TEST(CommandConsole, TextPagesSendUtf8OrAnsiBytesByTheLoadMethod) {
    const struct {
        bool utf8;
        Bytes wire;
    } cases[] = {
        {false, {'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x80, '\r', '\n', 'x'}},
        {true, {'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e', ' ', 0xE2, 0x82, 0xAC, '\r', '\n', 'x'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8 ? "UTF-8" : "ANSI");
        Console h;
        h.StartSim();
        h.Open();
        h.w->rdoChar->setChecked(true);
        h.ChooseMethod(c.utf8);
        EXPECT_EQ(h.w->Utf8MethodSelected(), c.utf8);
        h.Page("Grüße €\nx");
        h.Send();
        EXPECT_EQ(HexOf(h.ReceivedAtLeast(c.wire.size())), HexOf(c.wire));
    }
}

// Text pages in the ANSI code page of a Chinese system go out as GBK; a character the code page
// has no form for is reported and nothing is sent (no "?" in its place).
TEST(CommandConsole, AnsiTextIsSentWholeOrNotAtAll) {
    auto sendText = [](Console& h, const char* codePage, const char* text) {
        h.ctx.AnsiCodePage = codePage;
        h.StartSim();
        h.Open();
        h.w->rdoChar->setChecked(true);
        h.ChooseMethod(false);
        h.Page(text);
        h.Send();
    };
    {
        Console h;
        sendText(h, "CP936", "测试打印ABC");
        const Bytes wire{0xB2, 0xE2, 0xCA, 0xD4, 0xB4, 0xF2, 0xD3, 0xA1, 'A', 'B', 'C'};
        EXPECT_EQ(HexOf(h.ReceivedAtLeast(wire.size())), HexOf(wire));
        EXPECT_TRUE(h.Boxes().empty());
    }
    Console h;
    sendText(h, "CP1252", "测试ABC");
    EXPECT_EQ(h.sim->ConnectionCount(), 0);
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].icon, MsgIcon::Error);
    EXPECT_EQ(h.Boxes()[0].text, "The text holds characters that code page CP1252 cannot represent. Nothing was sent.");
}

TEST(CommandConsole, AnEmptyPageSendsNothingAndOpensNoPort) {
    Console h;
    h.StartSim();
    h.Open();
    h.Page("");
    h.Send();
    EXPECT_FALSE(h.w->PortOpened);
    EXPECT_TRUE(h.w->lblSendTip->isHidden());
    EXPECT_EQ(h.sim->ConnectionCount(), 0);
}

TEST(CommandConsole, TheEditsKeepTheirLimits) {
    Console h;
    h.Open();
    // Corrections when an edit is left.
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* after;
    } leave[] = {
        {h.w->txtReadLen, "300", "256"}, {h.w->txtReadLen, "0", "1"},      {h.w->txtReadLen, "", "1"},
        {h.w->txtReadLen, "12", "12"},   {h.w->txtSleepTime, "", "100"},   {h.w->txtSleepTime, "50", "100"},
        {h.w->txtSleepTime, "100", "100"}, {h.w->txtSleepTime, "250000", "250000"},
    };
    for (const auto& c : leave) {
        SCOPED_TRACE(std::string(c.edit->objectName().toStdString()) + " " + c.typed);
        c.edit->setText(c.typed);
        h.Leave(c.edit);
        EXPECT_EQ(h.Text(c.edit), c.after);
    }
    // Typing: digits only, at most 3 and 6 characters.
    h.w->txtReadLen->clear();
    QTest::keyClicks(h.w->txtReadLen, "1a-2.3456");
    EXPECT_EQ(h.Text(h.w->txtReadLen), "123");
    h.w->txtSleepTime->setEnabled(true);
    h.w->txtSleepTime->clear();
    QTest::keyClicks(h.w->txtSleepTime, "9x87 654321");
    EXPECT_EQ(h.Text(h.w->txtSleepTime), "987654");
    // A hexadecimal page takes hexadecimal digits and blanks only; a text page takes everything.
    h.w->RE1->setFocus();
    QTest::keyClicks(h.w->RE1, "1b,x 4G0z");
    EXPECT_EQ(h.Text(h.w->RE1), "1b 40");
    h.w->rdoChar->setChecked(true);
    h.w->RE1->clear();
    QTest::keyClicks(h.w->RE1, "x,G");
    EXPECT_EQ(h.Text(h.w->RE1), "x,G");
}

TEST_P(CommandConsoleOverPorts, ReadAfterSendTakesAtMostTheReadLength) {
    Console h;
    h.StartSim(OverUsb());
    h.sim->SetValue("model", "ABCDEFGH");
    h.Open();
    std::string getval;
    BytesToHexSpaced(BuildGetValCommand(h.ctx, "\"model\""), getval);
    h.w->chkSendAndRead->setChecked(true);
    h.w->txtReadLen->setText("4");
    h.Page(getval);
    h.Send();
    EXPECT_EQ(h.Text(h.w->txtReadData), "41 42 43 44 ");
    EXPECT_TRUE(h.Boxes().empty());
    // A read length beyond the limit is corrected before it is used; what was left of the first
    // reply comes first.
    h.w->txtReadData->clear();
    h.w->txtReadLen->setText("999");
    h.Send();
    EXPECT_EQ(h.Text(h.w->txtReadLen), "256");
    EXPECT_EQ(h.w->ReadLen, 256);
    EXPECT_EQ(h.Text(h.w->txtReadData).rfind("45 46 47 48 00 ", 0), 0u) << h.Text(h.w->txtReadData);
}

TEST(CommandConsole, ReadAfterSendWithoutAReplyShowsTheReadError) {
    Console h;
    h.StartSim();
    h.Open();
    h.w->chkSendAndRead->setChecked(true);
    h.Page("1B 40");
    h.Send();
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].text, h.ctx.Lang_Err_ReadData);
    EXPECT_EQ(h.Text(h.w->txtReadData), "");
}

// The USB printer unplugged while the console waits for the reply: the read ends at once (its
// wait is ten minutes), and the read error says that the printer was disconnected.
TEST(CommandConsole, AnUnplugDuringTheReadIsToldAtOnce) {
    Console h;
    h.StartSim(true);
    h.ctx.Timing.ReadFirstByteMs = 10 * 60 * 1000;
    h.ctx.Timing.CommandReadWaitMs = 10 * 60 * 1000;
    h.Open();
    h.w->chkSendAndRead->setChecked(true);
    h.Page("1B 40");  // nothing answers it
    std::thread unplug([&] {
        // Once the page has gone out, the console is at its read.
        while (h.usb->OutTransfers(h.usbPrinter).empty()) h.usb->WaitForWaitingTransfer(h.usbPrinter, 10);
        h.usb->Unplug(h.usbPrinter);
    });
    h.Send();
    unplug.join();
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].text, h.ctx.Lang_Err_ReadData + "\n" + h.ctx.ConstLangV->WordUsbPrinterUnplugged);
    EXPECT_FALSE(h.ctx.ConstLangV->WordUsbPrinterUnplugged.empty());
}

TEST(CommandConsole, TheReadButtonReadsWhatIsPendingAndClosesThePort) {
    Console h;
    h.StartSim();
    h.sim->SetValue("model", "AB");
    h.Open();
    std::string getval;
    BytesToHexSpaced(BuildGetValCommand(h.ctx, "\"model\""), getval);
    h.Page(getval);
    h.Send();
    QTest::mouseClick(h.w->btnReadData, Qt::LeftButton);
    EXPECT_EQ(h.Text(h.w->txtReadData), "41 42 00  ");
    EXPECT_FALSE(h.w->PortOpened);
    EXPECT_TRUE(h.WaitDisconnect());
}

// A read that receives nothing says that the printer did not answer (and closes the port).
TEST(CommandConsole, TheReadButtonWithNothingPendingSaysThePrinterDidNotAnswer) {
    Console h;
    h.StartSim();
    h.Open();
    h.Page("1B 40");  // the printer answers nothing to ESC @
    h.Send();
    QTest::mouseClick(h.w->btnReadData, Qt::LeftButton);
    EXPECT_EQ(h.Text(h.w->txtReadData), "");
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].text, LangText(h.ctx, "Lang_PrinterNoAnswer"));
    EXPECT_EQ(h.Boxes()[0].icon, MsgIcon::Error);
    EXPECT_FALSE(h.w->PortOpened);
    EXPECT_TRUE(h.WaitDisconnect());
}

TEST(CommandConsole, RepeatStartsOnTheFirstPressAndStopsOnTheSecond) {
    Console h;
    h.StartSim();
    T_frm_Mobile_CommandTest& w = h.Open();
    EXPECT_FALSE(w.txtSleepTime->isEnabled());
    QTest::mouseClick(w.chkRecycle, Qt::LeftButton);
    ASSERT_TRUE(w.chkRecycle->isChecked());
    EXPECT_TRUE(w.txtSleepTime->isEnabled());
    w.txtSleepTime->setText("100");
    h.Page("1B 40");
    h.Send();
    EXPECT_TRUE(w.Repeating());
    EXPECT_EQ(h.Text(w.btnSend), w.StopCaption);
    EXPECT_NE(w.StopCaption, w.SendCaption);
    EXPECT_FALSE(w.txtSleepTime->isEnabled());
    EXPECT_TRUE(w.timSend->isActive());
    EXPECT_EQ(w.timSend->interval(), 100);
    EXPECT_TRUE(w.PortOpened);
    // The first send comes with the first tick (the ticks are driven here, not waited for).
    EXPECT_TRUE(h.Received().empty());
    w.timSendTimer();
    w.timSendTimer();
    EXPECT_EQ(HexOf(h.ReceivedAtLeast(4)), "1B 40 1B 40 ");
    EXPECT_EQ(h.Text(w.lblRecycleTimes), "2" + w.TimesSuffix);
    h.Send();
    EXPECT_FALSE(w.Repeating());
    EXPECT_EQ(h.Text(w.btnSend), w.SendCaption);
    EXPECT_FALSE(w.timSend->isActive());
    EXPECT_TRUE(w.txtSleepTime->isEnabled());
    EXPECT_FALSE(w.PortOpened);
    EXPECT_TRUE(h.WaitDisconnect());
    // The count goes on with the next repeat.
    h.Send();
    w.timSendTimer();
    EXPECT_EQ(h.Text(w.lblRecycleTimes), "3" + w.TimesSuffix);
    EXPECT_TRUE(h.Boxes().empty());
}

TEST(CommandConsole, ARepeatWithReadAfterSendAppendsEachReply) {
    Console h;
    h.StartSim();
    h.sim->SetValue("model", "Z");
    T_frm_Mobile_CommandTest& w = h.Open();
    std::string getval;
    BytesToHexSpaced(BuildGetValCommand(h.ctx, "\"model\""), getval);
    w.chkRecycle->click();
    w.chkSendAndRead->setChecked(true);
    h.Page(getval);
    h.Send();
    w.timSendTimer();
    w.timSendTimer();
    EXPECT_EQ(h.Text(w.txtReadData), "5A 00  5A 00  ");
    h.Send();
}

TEST(CommandConsole, AFailedWriteShowsItsCodeInsteadOfTheTip) {
    Console h;
    h.UseFake();
    h.fake->writeAnswers = {prtcode::WriteFailed};
    T_frm_Mobile_CommandTest& w = h.Open();
    h.Page("1B 40");
    h.Send();
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].text, TextWithCode(h.ctx.Lang_Err_WriteData, prtcode::WriteFailed));
    EXPECT_EQ(h.Boxes()[0].title, h.ctx.Lang_MSG_Title_Error);
    EXPECT_TRUE(w.lblSendTip->isHidden());
    EXPECT_EQ(h.ctx.LastResult, prtcode::WriteFailed);
    // The broken port is closed, so the next send opens it afresh.
    EXPECT_FALSE(w.PortOpened);
    EXPECT_EQ(h.fake->Count("PortClose"), 1);
    h.Send();
    EXPECT_EQ(h.fake->Count("PortOpen"), 2);
    EXPECT_FALSE(w.lblSendTip->isHidden());
    EXPECT_EQ(h.Boxes().size(), 1u);
}

TEST(CommandConsole, AFailedWriteStopsARunningRepeat) {
    Console h;
    h.UseFake();
    h.fake->writeAnswers = {0, prtcode::NotOpen};
    T_frm_Mobile_CommandTest& w = h.Open();
    w.chkRecycle->click();
    h.Page("1B 40");
    h.Send();
    w.timSendTimer();
    EXPECT_TRUE(w.Repeating());
    EXPECT_TRUE(h.Boxes().empty());
    w.timSendTimer();
    EXPECT_FALSE(w.Repeating());
    EXPECT_FALSE(w.timSend->isActive());
    EXPECT_EQ(h.Text(w.btnSend), w.SendCaption);
    EXPECT_FALSE(w.PortOpened);
    EXPECT_EQ(h.Text(w.lblRecycleTimes), "1" + w.TimesSuffix);
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].text, TextWithCode(h.ctx.Lang_Err_WriteData, prtcode::NotOpen));
    // A late tick does nothing.
    w.timSendTimer();
    EXPECT_EQ(h.fake->Count("WriteData"), 2);
}

TEST(CommandConsole, SwitchingTheDataTypeConvertsThePage) {
    const struct {
        const char* codePage;
        const char* text;
        const char* hex;
    } cases[] = {
        {"CP1252", "Hello, 1B!", "48 65 6C 6C 6F 2C 20 31 42 21 "},
        {"CP1252", "Grüße", "47 72 FC DF 65 "},
        {"CP936", "中A文", "D6 D0 41 CE C4 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Console h;
        h.ctx.AnsiCodePage = c.codePage;
        h.Open();
        h.w->rdoChar->setChecked(true);
        h.Page(c.text);
        h.w->rdoHex->setChecked(true);
        EXPECT_EQ(h.Text(h.w->RE1), c.hex);
        h.w->rdoChar->setChecked(true);
        EXPECT_EQ(h.Text(h.w->RE1), c.text);
    }
}

// A page with a character the code page lacks ("Café中" in CP1252: no byte for 中) stays in text,
// as typed, and the message names that character: no "3F" stands in for it.
TEST(CommandConsole, APageWithACharacterOutsideTheCodePageStaysText) {
    Console h;
    h.ctx.AnsiCodePage = "CP1252";
    h.Open();
    h.w->rdoChar->setChecked(true);
    const std::string text = "Caf\xC3\xA9\xE4\xB8\xAD";
    h.Page(text);
    h.w->rdoHex->setChecked(true);
    EXPECT_EQ(h.Text(h.w->RE1), text);
    EXPECT_TRUE(h.w->rdoChar->isChecked());
    EXPECT_FALSE(h.w->rdoHex->isChecked());
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{ReplaceTextFirst(LangText(h.ctx, "_Err_CharOutsideCodePage"), "{0}",
                                                                      "\xE4\xB8\xAD")});
}

TEST(CommandConsole, LoadingAFileFillsTheCurrentPage) {
    Console h;
    T_frm_Mobile_CommandTest& w = h.Open();
    const std::string bin = h.t.root.Write("in/cmd.bin", std::string("\x1B\x40\x00\xFF", 4));
    const std::string utf8 = h.t.root.Write("in/utf8.txt", "Grüße\r\nZeile 2");
    const std::string ansi = h.t.root.Write("in/ansi.txt", "Gr\xFC\xDF" "e\nx");
    std::string next;
    h.ctx.OpenFileChooser = [&next](const std::string&, const std::string&) { return next; };
    w.tabCommandPages->setCurrentIndex(2);

    next = bin;
    QTest::mouseClick(w.btnLoadFile, Qt::LeftButton);
    EXPECT_EQ(h.Text(w.txtLoadFileName), bin);
    EXPECT_EQ(h.Text(w.RE3), "1B 40 00 FF ");

    w.rdoChar->setChecked(true);
    h.ChooseMethod(true);
    next = utf8;
    QTest::mouseClick(w.btnLoadFile, Qt::LeftButton);
    EXPECT_EQ(h.Text(w.RE3), "Grüße\nZeile 2\n");
    h.ChooseMethod(false);
    next = ansi;
    QTest::mouseClick(w.btnLoadFile, Qt::LeftButton);
    EXPECT_EQ(h.Text(w.RE3), "Grüße\nx\n");
    EXPECT_EQ(h.Text(w.RE1), "");

    // Cancelled: nothing changes; a file that cannot be read: its message, the page kept.
    next = "";
    QTest::mouseClick(w.btnLoadFile, Qt::LeftButton);
    EXPECT_EQ(h.Text(w.txtLoadFileName), ansi);
    next = h.t.root.str() + "in/missing.txt";
    QTest::mouseClick(w.btnLoadFile, Qt::LeftButton);
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].icon, MsgIcon::Error);
    EXPECT_FALSE(h.Boxes()[0].text.empty());
    EXPECT_EQ(h.Text(w.RE3), "Grüße\nx\n");
}

// The number with a comma between each group of three digits (the default separator).
std::string Grouped(size_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A file of the largest size the console takes loads whole, in hexadecimal and in text mode; a
// file one byte larger is refused with its size and the largest, and the page keeps its text.
TEST(CommandConsole, AFileOverTheLargestSizeIsRefusedAndOneOfItLoads) {
    Console h;
    T_frm_Mobile_CommandTest& w = h.Open();
    const size_t limit = T_frm_Mobile_CommandTest::kMaxLoadFileBytes;
    std::string next;
    h.ctx.OpenFileChooser = [&next](const std::string&, const std::string&) { return next; };
    const std::string refusal = ReplaceTextFirst(
        ReplaceTextFirst(LangText(h.ctx, "FormCommandTest_FileTooLarge"), "{0}", Grouped(limit + 1)), "{1}", Grouped(limit));
    ASSERT_NE(refusal.find(Grouped(limit + 1)), std::string::npos);

    // Hexadecimal: every byte value, two digits and a blank each.
    std::string bin(limit, '\0');
    std::string hex;
    for (size_t i = 0; i < limit; ++i) {
        bin[i] = static_cast<char>(i * 37 % 256);
        const char* d = "0123456789ABCDEF";
        hex += {d[(i * 37 % 256) >> 4], d[(i * 37 % 256) & 15], ' '};
    }
    ASSERT_TRUE(w.rdoHex->isChecked());
    next = h.t.root.Write("in/at.bin", bin);
    QTest::mouseClick(w.btnLoadFile, Qt::LeftButton);
    EXPECT_TRUE(h.Boxes().empty());
    std::string page = h.Text(w.RE1);
    EXPECT_EQ(page.size(), hex.size());
    EXPECT_TRUE(page == hex);
    next = h.t.root.Write("in/over.bin", bin + "x");
    QTest::mouseClick(w.btnLoadFile, Qt::LeftButton);
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].text, refusal);
    EXPECT_EQ(h.Boxes()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(h.Text(w.RE1) == hex);

    // Text: lines of 63 letters with CR LF, the last one cut short; each line shown with its end.
    h.t.boxes->boxes.clear();
    w.tabCommandPages->setCurrentIndex(1);
    w.rdoChar->setChecked(true);
    std::string text(limit, '\0');
    for (size_t i = 0; i < limit; ++i)
        text[i] = i % 65 == 63 ? '\r' : i % 65 == 64 ? '\n' : static_cast<char>('A' + i % 26);
    std::string shown;
    for (char c : text)
        if (c != '\r') shown += c;
    if (shown.back() != '\n') shown += '\n';
    next = h.t.root.Write("in/at.txt", text);
    QTest::mouseClick(w.btnLoadFile, Qt::LeftButton);
    EXPECT_TRUE(h.Boxes().empty());
    page = h.Text(w.RE2);
    EXPECT_EQ(page.size(), shown.size());
    EXPECT_TRUE(page == shown);
    next = h.t.root.Write("in/over.txt", text + "A");
    QTest::mouseClick(w.btnLoadFile, Qt::LeftButton);
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].text, refusal);
    EXPECT_TRUE(h.Text(w.RE2) == shown);
    EXPECT_TRUE(h.Text(w.RE1) == hex);
}

TEST(CommandConsole, ThePagesAreIndependentAndClearedByTheButtons) {
    Console h;
    h.StartSim();
    T_frm_Mobile_CommandTest& w = h.Open();
    w.RE1->setPlainText("01");
    w.RE2->setPlainText("02");
    w.RE5->setPlainText("05");
    w.tabCommandPages->setCurrentIndex(1);
    h.Send();
    EXPECT_EQ(HexOf(h.ReceivedAtLeast(1)), "02 ");
    w.txtReadData->setPlainText("AA ");
    QTest::mouseClick(w.btnClearCurTab, Qt::LeftButton);
    EXPECT_EQ(h.Text(w.RE2), "");
    EXPECT_EQ(h.Text(w.RE1), "01");
    EXPECT_EQ(h.Text(w.txtReadData), "");
    QTest::mouseClick(w.btnClearAllTab, Qt::LeftButton);
    for (QTextEdit* e : {w.RE1, w.RE2, w.RE3, w.RE4, w.RE5}) EXPECT_EQ(h.Text(e), "");
}

TEST(CommandConsole, TheConsoleUsesItsOwnPrinterObjectAndGivesTheOldOneBack) {
    Console h;
    h.UseFake();
    h.ctx.EscHandle = 0x55;  // the selected printer's object
    T_frm_Mobile_CommandTest& w = h.Open();
    EXPECT_EQ(w.windowTitle().toStdString(), LangText(h.ctx, "FormCommandTest_Caption"));
    EXPECT_EQ(h.Text(w.btnSend), LangText(h.ctx, "FormCommandTest_btnSend1"));
    EXPECT_EQ(w.cmbFileLoadMethod->count(), 2);
    EXPECT_EQ(w.cmbFileLoadMethod->currentIndex(), 0);
    ASSERT_EQ(h.fake->CallsOf("PrinterCreator").size(), 1u);
    EXPECT_EQ(h.fake->CallsOf("PrinterCreator")[0].text, "KG743");
    const PrtHandle own = h.ctx.EscHandle;
    EXPECT_NE(own, 0x55u);
    h.Page("1B 40");
    h.Send();
    ASSERT_EQ(h.fake->CallsOf("PortOpen").size(), 1u);
    EXPECT_EQ(h.fake->CallsOf("PortOpen")[0].handle, own);
    EXPECT_EQ(h.fake->CallsOf("PortOpen")[0].text, "NET,10.0.0.9,9100");
    EXPECT_EQ(h.fake->CallsOf("WriteData")[0].bytes, (Bytes{0x1B, 0x40}));
    w.close();
    EXPECT_EQ(h.fake->CallsOf("PortClose").back().handle, own);
    EXPECT_EQ(h.ctx.EscHandle, 0x55u);
}

TEST(CommandConsole, AFailedPrinterObjectIsReportedAndEveryOpenThenFails) {
    Console h;
    h.UseFake();
    h.fake->creatorAnswer = 7;
    h.Open();
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].text, TextWithCode(h.ctx.Lang_Err_CreatePrinter, 7));
    h.Page("1B 40");
    h.Send();
    ASSERT_EQ(h.Boxes().size(), 2u);
    EXPECT_EQ(h.Boxes()[1].text, TextWithCode(h.ctx.Lang_Err_OpenPort, prtcode::NoPrinterObject));
    EXPECT_EQ(h.fake->Count("WriteData"), 0);
    EXPECT_TRUE(h.w->lblSendTip->isHidden());
}

}  // namespace
