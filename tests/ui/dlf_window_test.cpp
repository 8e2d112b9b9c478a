// TfrmDLF against the printer simulator: the free space when shown, the font list with its
// stores and its unsafe names, the download into either store (packets, list and space read
// again), its failures and its stop, deleting one and all fonts (a font the printer keeps is
// reported), the test print of every command family, the size edits and the captions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>

#include "comm/safe_command_name.h"
#include "core/general.h"
#include "support/protocol_bytes.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/transfer_wait.h"
#include "support/sim_command_log.h"
#include "ui/common/message_step.h"
#include "ui/transfer/frm_dlf.h"
#include "ui/transfer/transfer_signals.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Bytes = std::vector<uint8_t>;


struct DlfTest : ::testing::Test {
    SimWindowHarness h;
    std::unique_ptr<TfrmDLF> w;

    // Starts the simulator with the fonts (item -> size) and opens the window on it.
    void Open(const std::string& model, const std::map<std::string, size_t>& fonts = {},
              const std::string& profile = "esc") {
        h.Start(model, profile);
        // The printer selection of the tests has no command-family lists: the profile decides.
        const std::map<std::string, int> families = {{"esc", CmdFamilyEsc}, {"cpcl", CmdFamilyCpcl},
                                                     {"tspl", CmdFamilyTspl}, {"zpl", CmdFamilyZpl}};
        h.ctx.CmdFamily = families.at(profile);
        ASSERT_EQ(PrtPrinterCreator(h.ctx, model), 0);
        printer_sim::SimState st = h.sim->State();
        st.ramCapacity = 20000;
        st.flashCapacity = 50000;
        h.sim->SetState(st);
        for (const auto& [item, size] : fonts) h.sim->SetObject("fonts", item, Bytes(size, 7));
        w = std::make_unique<TfrmDLF>(h.ctx);
        w->show();
        QCoreApplication::processEvents();
    }
    // Chooses a font file of `size` bytes through the file dialog.
    void ChooseFont(const std::string& name, size_t size) {
        font.resize(size);
        for (size_t i = 0; i < size; ++i) font[i] = static_cast<uint8_t>(i * 11 + (i >> 8));
        const std::string path = h.t.root.Write(name, std::string(font.begin(), font.end()));
        h.ChooseFile(path);
        w->Button2->click();
    }
    void DownloadAndWait() {
        ASSERT_TRUE(ClickAndWaitForTransferEnd(w->btnDLFont, w->Signals()));
    }
    void Read() { w->btnReadFont->click(); }
    void Select(const std::string& name) {
        for (int r = 0; r < w->lvFonts->rowCount(); ++r)
            if (w->lvFonts->item(r, 1)->text().toStdString() == name) w->lvFonts->selectRow(r);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (int r = 0; r < w->lvFonts->rowCount(); ++r) out.push_back(w->lvFonts->item(r, 1)->text().toStdString());
        return out;
    }
    // Waits until the printer has seen every connection end.
    void WaitClosed() const { EXPECT_TRUE(h.sim->WaitUntilQuiet(30, 5000)); }
    // Starts the log afresh once the connections so far have ended.
    void ClearLog() const {
        WaitClosed();
        h.sim->ClearLog();
    }
    std::vector<LogEntry> Logged(CmdKind kind) const { return EntriesOf(h.sim->Log(), kind); }
    std::string Text(const char* key) { return LangText(h.ctx, key); }
    std::string Space(const std::string& remaining, const std::string& used) {
        return ReplaceTextFirst(ReplaceTextFirst(Text("FormDLF_SpaceInfo"), "{0}", remaining), "{1}", used);
    }
    std::string Caption() const { return w->btnDLFont->text().toStdString(); }
    std::vector<std::string> Boxes() const { return h.BoxTexts(); }

    Bytes font;
};

TEST_F(DlfTest, ShowingReadsTheFlashSpace) {
    Open("QV-K715", {{"E_a.ttf", 1000}, {"R_b.ttf", 64}});
    WaitClosed();
    EXPECT_EQ(w->cmbFontID->currentIndex(), 1);
    EXPECT_TRUE(w->lblSpace_Font->isVisible());
    EXPECT_EQ(w->lblSpace_Font->text().toStdString(), Space("49,000", "1,000"));
    EXPECT_EQ(w->DownloadFreeSpace(), 49000);
    auto gets = Logged(CmdKind::GetVal);
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0].raw, ProtocolTextCommand("getval \"use_capacity\""));
    EXPECT_EQ(gets[1].raw, ProtocolTextCommand("getval \"remain_capacity\""));
    EXPECT_EQ(w->lvFonts->rowCount(), 0);  // the list is read on request only
    EXPECT_TRUE(w->proDLFont->isHidden());
    EXPECT_TRUE(w->StatusBarA->isHidden());
}

TEST_F(DlfTest, ListRowsShowStoreAndNameAndMarkUnsafeNames) {
    Open("QV-K715", {{"E_b.ttf", 10}, {"R_a.ttf", 10}, {"E_x\"y.ttf", 10}});
    Read();
    ASSERT_EQ(w->lvFonts->rowCount(), 3);
    const std::string ram = Text("FormDLFile_cmbLakeBoart1"), flash = Text("FormDLFile_cmbLakeBoart2");
    const std::vector<std::pair<std::string, std::string>> rows = {
        {flash, "b.ttf"}, {flash, "x<22>y.ttf"}, {ram, "a.ttf"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(w->lvFonts->item(r, 0)->text().toStdString(), rows[static_cast<size_t>(r)].first);
        EXPECT_EQ(w->lvFonts->item(r, 1)->text().toStdString(), rows[static_cast<size_t>(r)].second);
    }
    EXPECT_EQ(w->lvFonts->item(1, 1)->toolTip().toStdString(), Text("_Err_UnsafeName"));
    EXPECT_TRUE(w->lvFonts->item(0, 1)->toolTip().isEmpty());

    // A reply ending in a comma lists an empty last row.
    printer_sim::Fault trailing;
    trailing.replaceReply = TextToBytes(std::string("R_a.ttf,E_b.ttf,", 17));
    h.sim->SetFault("getval:fonts", trailing);
    Read();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.ttf", "b.ttf", ""}));
    EXPECT_TRUE(Boxes().empty());
}

// A download into either store: the request, the packets, the stored font, and the list and the
// free space read again afterwards.
TEST_F(DlfTest, DownloadStoresTheFontAndRefreshesListAndSpace) {
    struct Case {
        int chooser;
        const char* target;
        const char* used;
        const char* remaining;
    };
    const Case cases[] = {{1, "E_font.ttf", "1,025", "48,975"}, {0, "R_font.ttf", "1,025", "18,975"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        h.t.boxes->boxes.clear();
        Open("QV-K715");
        w->cmbFontID->setCurrentIndex(c.chooser);
        ChooseFont("font.ttf", 1025);
        EXPECT_EQ(w->DownloadFileNameA(), "font.ttf");
        ClearLog();
        DownloadAndWait();
        WaitClosed();
        auto dos = Logged(CmdKind::Do);
        ASSERT_EQ(dos.size(), 1u);
        EXPECT_EQ(dos[0].raw, ProtocolTextCommand(std::string("do \"download\" \"fonts\" \"") + c.target + "\""));
        auto packets = Logged(CmdKind::DownloadBlock);
        ASSERT_EQ(packets.size(), 2u);  // 1025 bytes: 1024 and 1, filled up with 00
        for (const LogEntry& p : packets) EXPECT_EQ(p.raw.size(), 1036u);
        EXPECT_EQ(packets[1].raw[8], 1);
        EXPECT_EQ(packets[1].raw[9], 0);
        EXPECT_EQ(packets[1].raw[11], 0);
        EXPECT_EQ(h.sim->Object("fonts", c.target), font);

        EXPECT_EQ(Names(), std::vector<std::string>{"font.ttf"});
        EXPECT_EQ(w->lblSpace_Font->text().toStdString(), Space(c.remaining, c.used));
        auto gets = Logged(CmdKind::GetVal);
        ASSERT_EQ(gets.size(), 3u);
        EXPECT_EQ(gets[0].raw, ProtocolTextCommand("getval \"fonts\""));
        EXPECT_EQ(gets[1].raw, ProtocolTextCommand(c.chooser == 0 ? "getval \"use_capacity_ram\"" : "getval \"use_capacity\""));
        EXPECT_EQ(Boxes(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
        EXPECT_EQ(Caption(), Text("msgDL"));
        EXPECT_EQ(w->proDLFont->maximum(), 2);
        EXPECT_EQ(w->proDLFont->value(), 2);
        EXPECT_EQ(w->Label1->text().toStdString(), "2");
        EXPECT_EQ(w->Label2->text().toStdString(), ReplaceTextFirst(Text("FormDLF_DLI2"), "{1}", "2"));
        EXPECT_FALSE(h.ctx.PortOpenedOnce);
        EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
        w.reset();
        h.sim->Stop();
    }
}

TEST_F(DlfTest, FailedDownloadsSaySoAndGiveTheButtonBack) {
    printer_sim::Fault ng;
    ng.replaceReply = TextToBytes("NG");
    printer_sim::Fault sum;
    sum.corruptChecksum = true;
    struct Case {
        const char* fault;
        printer_sim::Fault f;
        const char* text;
        size_t packets;
    };
    const std::vector<Case> cases = {
        {"do:download", ng, "FormGDL_ErrIO", 0},
        {"download_block:0", printer_sim::Fault::Short(1), "FormGDL_ErrIO", 1},
        {"download_block:1", sum, "_Err_CheckSum", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        h.t.boxes->boxes.clear();
        Open("QV-K715");
        ChooseFont("font.ttf", 3000);
        h.sim->SetFault(c.fault, c.f);
        DownloadAndWait();
        WaitClosed();
        EXPECT_EQ(Logged(CmdKind::DownloadBlock).size(), c.packets);
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].text, Text(c.text));
        EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
        EXPECT_EQ(Caption(), Text("msgDL"));
        EXPECT_TRUE(w->btnReadFont->isEnabled());
        EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
        w.reset();
        h.sim->Stop();
    }
}

TEST_F(DlfTest, FontLargerThanTheFreeSpaceIsRefused) {
    Open("QV-K715");
    ChooseFont("big.ttf", 50001);
    ClearLog();
    w->btnDLFont->click();
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, Text("mNoSP"));
    EXPECT_EQ(Text("mNoSP"), "There is not enough free space in the printer for this file.");  // fonts too
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Warn);
    EXPECT_FALSE(w->Transferring());
    EXPECT_EQ(Caption(), Text("msgDL"));
    WaitClosed();
    EXPECT_TRUE(Logged(CmdKind::Do).empty());
}

TEST_F(DlfTest, StopInTheMiddleEndsTheTransferAndClosesThePort) {
    Open("QV-K715");
    ChooseFont("font.ttf", 5000);
    h.sim->SetFault("download_block:1", printer_sim::Fault::Delay(1000));
    w->btnDLFont->click();
    EXPECT_EQ(Caption(), Text("msgCC"));
    EXPECT_FALSE(w->btnDeleteAllFont->isEnabled());  // the worker is the port's only user
    ASSERT_TRUE(h.sim->WaitForEntry(
        [](const LogEntry& e) { return e.kind == CmdKind::DownloadBlock && e.name == "1"; }, 5000));
    w->btnDLFont->click();  // the stop caption
    EXPECT_FALSE(w->Transferring());
    EXPECT_EQ(Caption(), Text("msgDL"));
    EXPECT_TRUE(w->btnDeleteAllFont->isEnabled());
    WaitClosed();
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
    EXPECT_EQ(Logged(CmdKind::DownloadBlock).size(), 2u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(h.ctx.PortOpenedOnce);

    // A new start sends the request and the whole file again.
    h.sim->ClearFaults();
    DownloadAndWait();
    EXPECT_EQ(h.sim->Object("fonts", "E_font.ttf"), font);
}

// A stop ends the wait for an answer at once: with a first-byte deadline of a minute the stop still
// comes back at once (the bound below is generous; the wait it ends is far longer).
TEST_F(DlfTest, StopEndsTheRunningAnswerWait) {
    Open("QV-K715");
    ChooseFont("font.ttf", 5000);
    h.ctx.Timing.ReadFirstByteMs = 60000;
    h.sim->SetFault("download_block:1", printer_sim::Fault::NoReply());
    w->btnDLFont->click();
    ASSERT_TRUE(h.sim->WaitForEntry(
        [](const LogEntry& e) { return e.kind == CmdKind::DownloadBlock && e.name == "1"; }, 5000));
    const auto before = std::chrono::steady_clock::now();
    w->btnDLFont->click();  // the stop caption
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_FALSE(w->Transferring());
    EXPECT_EQ(Caption(), Text("msgDL"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Boxes().empty());  // a stop ends without a box
    WaitClosed();
    EXPECT_EQ(Logged(CmdKind::DownloadBlock).size(), 2u);
}

// A click that comes while an exchange waits for the printer is handled after the exchange, never
// inside it: the program's message step takes no user input during the waits. Here Download is
// clicked while "Delete all" waits for the printer's slow answer: the click is posted from a timer
// once the printer has the delete command, so it comes only when the waits handle messages.
TEST_F(DlfTest, AClickDuringAnExchangeIsHandledAfterIt) {
    Open("QV-K715", {{"E_a.ttf", 100}, {"E_b.ttf", 200}});
    ChooseFont("font.ttf", 3000);
    Read();
    ClearLog();
    h.ctx.ProcessMessages = MakeGuiMessageStep(*QCoreApplication::instance());
    h.sim->SetFault("do:delete", printer_sim::Fault::Delay(200));
    bool deleting = false;
    bool clicked = false;
    bool clickedInside = false;
    bool postedWhileWaiting = false;
    QObject::connect(w->btnDLFont, &QPushButton::clicked, [&] {
        clicked = true;
        clickedInside = deleting;
    });
    QPushButton* download = w->btnDLFont;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, w.get(), [&] {
        const std::vector<LogEntry> sent = Logged(CmdKind::Do);
        if (std::none_of(sent.begin(), sent.end(), [](const LogEntry& e) { return e.name == "delete"; }))
            return;  // the delete is not out yet
        poll.stop();
        postedWhileWaiting = deleting;
        const QPointF at = QRectF(download->rect()).center();
        const QPointF global = download->mapToGlobal(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(download, new QMouseEvent(type, at, global, Qt::LeftButton,
                                                                  type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                   : Qt::NoButton,
                                                                  Qt::NoModifier));
    });
    poll.start();
    QSignalSpy done(w->Signals(), &TransferSignals::finished);
    deleting = true;
    w->btnDeleteAllFont->click();
    deleting = false;
    EXPECT_TRUE(postedWhileWaiting);  // the click came while the exchange waited for the answer ...
    EXPECT_FALSE(clicked);  // ... was held back while the exchange ran ...
    for (int i = 0; i < 500 && !clicked; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(clicked);  // ... and handled once it had ended
    EXPECT_FALSE(clickedInside);
    ASSERT_TRUE(done.wait(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Boxes(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
    WaitClosed();
    const auto fonts = h.sim->State().objects["fonts"];
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(h.sim->Object("fonts", "E_font.ttf"), font);
}

// A Stop clicked while a completed download reads the list and the space again (on the GUI
// thread, the button still showing Stop; the list read made slow) is taken there: no success
// message, the button back to Download, and the click never comes back as a second download.
TEST_F(DlfTest, AStopDuringTheReadsAfterACompletedDownloadStartsNoSecondOne) {
    Open("QV-K715");
    ChooseFont("font.ttf", 1025);
    ClearLog();
    h.ctx.ProcessMessages = MakeGuiMessageStep(*QCoreApplication::instance());
    h.sim->SetFault("getval:fonts", printer_sim::Fault::Delay(300));
    QPushButton* button = w->btnDLFont;
    bool posted = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, w.get(), [&] {
        const std::vector<LogEntry> asked = Logged(CmdKind::GetVal);
        if (std::none_of(asked.begin(), asked.end(), [](const LogEntry& e) { return e.name == "fonts"; })) return;
        poll.stop();
        posted = true;
        const QPointF at = QRectF(button->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                                                type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                 : Qt::NoButton,
                                                                Qt::NoModifier));
    });
    const std::string download = Caption();
    poll.start();
    DownloadAndWait();
    EXPECT_TRUE(posted);
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    WaitClosed();
    EXPECT_FALSE(w->Transferring());
    EXPECT_EQ(Caption(), download);
    EXPECT_TRUE(Boxes().empty());
    // One download only: the printer got the font once.
    const std::vector<LogEntry> log = h.sim->Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const LogEntry& e) { return e.kind == CmdKind::DownloadBlock && e.name == "1"; }),
              1);
    EXPECT_EQ(h.sim->Object("fonts", "E_font.ttf"), font);
}

TEST_F(DlfTest, ClosingTheWindowMidTransferStopsIt) {
    Open("QV-K715");
    ChooseFont("font.ttf", 5000);
    h.sim->SetFault("download_block:0", printer_sim::Fault::Delay(500));
    w->btnDLFont->click();
    ASSERT_TRUE(h.sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::DownloadBlock; }, 5000));
    w.reset();
    QCoreApplication::processEvents();  // queued signals of the freed window go nowhere
    WaitClosed();
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
    EXPECT_EQ(Logged(CmdKind::DownloadBlock).size(), 1u);
}

TEST_F(DlfTest, DeleteOneAndAllFonts) {
    Open("QV-K715", {{"E_a.ttf", 100}, {"E_b.ttf", 200}, {"R_c.ttf", 300}});
    w->btnDeleteCurFont->click();  // nothing selected
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, Text("msgSF"));
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Warn);
    h.t.boxes->boxes.clear();

    Read();
    Select("b.ttf");
    ClearLog();
    w->btnDeleteCurFont->click();
    WaitClosed();
    auto dos = Logged(CmdKind::Do);
    ASSERT_EQ(dos.size(), 1u);
    EXPECT_EQ(dos[0].raw, ProtocolTextCommand("do \"delete\" \"fonts\" \"E_b.ttf\""));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.ttf", "c.ttf"}));
    EXPECT_EQ(w->lblSpace_Font->text().toStdString(), Space("49,900", "100"));
    EXPECT_TRUE(Boxes().empty());

    ClearLog();
    w->btnDeleteAllFont->click();
    WaitClosed();
    dos = Logged(CmdKind::Do);
    ASSERT_EQ(dos.size(), 2u);
    EXPECT_EQ(dos[0].raw, ProtocolTextCommand("do \"delete\" \"fonts\" \"E_a.ttf\""));
    EXPECT_EQ(dos[1].raw, ProtocolTextCommand("do \"delete\" \"fonts\" \"R_c.ttf\""));
    EXPECT_EQ(w->lvFonts->rowCount(), 0);
    EXPECT_TRUE(h.sim->State().objects["fonts"].empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

// A printer that never answers a delete, with the shipped waits and a first-byte deadline of 5 s,
// on the system clock: each delete costs its 11 attempts of a 50 ms pause and a 100 ms collect; a
// poll that waited a read deadline per attempt would show by seconds.
TEST_F(DlfTest, APrinterThatNeverAnswersADeleteCostsNoReadDeadlines) {
    Open("QV-K715", {{"E_a.ttf", 100}, {"R_c.ttf", 300}});
    Read();
    h.ctx.Timing = TimingProfile{};
    h.ctx.Timing.ReadFirstByteMs = 5000;
    h.sim->SetFault("do:delete", printer_sim::Fault::NoReply());
    ClearLog();
    const auto start = std::chrono::steady_clock::now();
    w->btnDeleteAllFont->click();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The two deletes' polls; the list and the space after them are answered at once.
    EXPECT_LT(ms, 2 * 11 * (50 + 100) + 3000);
    WaitClosed();
    EXPECT_EQ(Logged(CmdKind::Do).size(), 2u);
}

// The printer's answer to a delete is not judged; a font still listed afterwards is reported,
// and a name that cannot travel in a command is never sent.
TEST_F(DlfTest, FontsThePrinterKeepsAreReported) {
    Open("QV-K715", {{"E_a.ttf", 100}, {"E_b\\c.ttf", 100}});
    h.KeepObjectsOnDelete(TextToBytes("OK"));  // says "OK", keeps the font
    Read();
    Select("b<5C>c.ttf");
    w->btnDeleteCurFont->click();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], UnsafeCommandNameText(h.ctx, "E_b\\c.ttf"));
    h.t.boxes->boxes.clear();

    Select("a.ttf");
    w->btnDeleteCurFont->click();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], ReplaceTextFirst(Text("FormDLF_ErrDelete"), "{0}", "E_a.ttf"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.ttf", "b<5C>c.ttf"}));
    h.t.boxes->boxes.clear();

    ClearLog();
    w->btnDeleteAllFont->click();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], ReplaceTextFirst(Text("FormDLF_ErrDelete"), "{0}", "E_a.ttf, E_b<5C>c.ttf"));
    WaitClosed();
    auto sent = Logged(CmdKind::Other);
    ASSERT_EQ(sent.size(), 1u);  // the unsafe name was not sent
    EXPECT_EQ(sent[0].raw, ProtocolTextCommand("do \"delete\" \"fonts\" \"E_a.ttf\""));
}

// A row leaves the list only when its delete went out and the printer's list, read again, no
// longer holds it. A refused or unanswered delete keeps the font listed and says so; a list that
// does not come keeps every row and gives the read error (nothing that came is no empty store).
struct DlfDeleteCase {
    const char* what;
    bool deleteAll;
    std::optional<Bytes> deleteReply;  // the printer keeps the font and answers this; nullopt: it deletes
    bool listAnswered;
    std::vector<std::string> rows;     // afterwards
    const char* notDeleted;            // the fonts the box names ("" for none)
    bool readError;                    // the box gives the read error
};

struct DlfDeleteTest : DlfTest, ::testing::WithParamInterface<DlfDeleteCase> {};

const std::vector<std::string> kBothFonts = {"a.ttf", "b.ttf"};

INSTANTIATE_TEST_SUITE_P(
    Printers, DlfDeleteTest,
    ::testing::Values(
        DlfDeleteCase{"refusing", true, TextToBytes("NG"), true, kBothFonts, "E_a.ttf, E_b.ttf", false},
        DlfDeleteCase{"refusing_one", false, TextToBytes("NG"), true, kBothFonts, "E_b.ttf", false},
        DlfDeleteCase{"refusing_listless", true, TextToBytes("NG"), false, kBothFonts, "E_a.ttf, E_b.ttf", true},
        DlfDeleteCase{"silent", true, Bytes{}, false, kBothFonts, "E_a.ttf, E_b.ttf", true},
        DlfDeleteCase{"silent_one", false, Bytes{}, false, kBothFonts, "E_b.ttf", true},
        DlfDeleteCase{"deleting_listless", true, std::nullopt, false, kBothFonts, "", true},
        DlfDeleteCase{"deleting_one_listless", false, std::nullopt, false, kBothFonts, "", true},
        DlfDeleteCase{"deleting", true, std::nullopt, true, {}, "", false}),
    [](const ::testing::TestParamInfo<DlfDeleteCase>& info) { return std::string(info.param.what); });

TEST_P(DlfDeleteTest, ARowLeavesOnlyWhenThePrinterNoLongerListsIt) {
    const DlfDeleteCase& c = GetParam();
    Open("QV-K715", {{"E_a.ttf", 100}, {"E_b.ttf", 200}});
    Read();
    ASSERT_EQ(Names(), kBothFonts);
    if (c.deleteReply) h.KeepObjectsOnDelete(*c.deleteReply);
    if (!c.listAnswered) h.sim->SetFault("getval:fonts", printer_sim::Fault::NoReply());
    ClearLog();
    if (c.deleteAll) {
        w->btnDeleteAllFont->click();
    } else {
        Select("b.ttf");
        w->btnDeleteCurFont->click();
    }
    EXPECT_EQ(Names(), c.rows);
    std::string box;
    if (*c.notDeleted) box = ReplaceTextFirst(Text("FormDLF_ErrDelete"), "{0}", c.notDeleted);
    if (c.readError) box += (box.empty() ? "" : "\n") + h.ctx.Lang_Err_ReadData;
    EXPECT_EQ(Boxes(), box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
    WaitClosed();
    std::vector<Bytes> requests;
    for (const LogEntry& e : h.sim->Log())
        if (e.kind == CmdKind::Do || e.kind == CmdKind::Other) requests.push_back(e.raw);
    std::vector<Bytes> expected;
    if (c.deleteAll) expected.push_back(ProtocolTextCommand("do \"delete\" \"fonts\" \"E_a.ttf\""));
    expected.push_back(ProtocolTextCommand("do \"delete\" \"fonts\" \"E_b.ttf\""));
    EXPECT_EQ(requests, expected);
    EXPECT_EQ(h.sim->State().objects["fonts"].size(), c.deleteReply ? 2u : (c.deleteAll ? 0u : 1u));
}

// The read button: a list that does not come keeps the rows and gives the read error.
TEST_F(DlfTest, AListThatDoesNotComeKeepsTheRows) {
    Open("QV-K715", {{"E_a.ttf", 100}, {"R_b.ttf", 200}});
    Read();
    ASSERT_EQ(Names(), kBothFonts);
    h.sim->SetFault("getval:fonts", printer_sim::Fault::NoReply());
    Read();
    EXPECT_EQ(Names(), kBothFonts);
    EXPECT_EQ(Boxes(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    // An answered empty list is an empty store.
    h.sim->ClearFaults();
    h.t.boxes->boxes.clear();
    printer_sim::Fault empty;
    empty.replaceReply = {0x00};
    h.sim->SetFault("getval:fonts", empty);
    Read();
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(Boxes().empty());
}

// A listed entry without its store ("R_" or "E_") is shown as listed, greyed, and never named in
// a command: neither deleted alone nor with the others, nor printed with.
TEST_F(DlfTest, AnEntryWithoutItsStoreIsNeverNamed) {
    Open("QV-K715", {{"E_a.ttf", 100}});
    printer_sim::Fault listing;
    listing.replaceReply = TextToBytes(std::string("X.bmp,Rab.bmp,E_a.ttf", 22));
    h.sim->SetFault("getval:fonts", listing);
    Read();
    ASSERT_EQ(Names(), (std::vector<std::string>{"X.bmp", "Rab.bmp", "a.ttf"}));
    for (int r : {0, 1}) {
        EXPECT_TRUE(w->lvFonts->item(r, 0)->text().isEmpty());
        EXPECT_EQ(w->lvFonts->item(r, 1)->toolTip().toStdString(), Text("_Err_NoStorePrefix"));
    }
    EXPECT_EQ(w->lvFonts->item(2, 0)->text().toStdString(), Text("FormDLFile_cmbLakeBoart2"));
    ClearLog();
    Select("Rab.bmp");
    w->btnDeleteCurFont->click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text("_Err_NoStorePrefix") + " Rab.bmp"});
    h.t.boxes->boxes.clear();
    w->btnDeleteAllFont->click();
    WaitClosed();
    std::vector<Bytes> dos;
    for (const LogEntry& e : Logged(CmdKind::Do)) dos.push_back(e.raw);
    EXPECT_EQ(dos, std::vector<Bytes>{ProtocolTextCommand("do \"delete\" \"fonts\" \"E_a.ttf\"")});
    // The printer (its listing fixed above) still lists every entry: all are reported.
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{ReplaceTextFirst(Text("FormDLF_ErrDelete"), "{0}", "X.bmp, Rab.bmp, E_a.ttf")});
    EXPECT_EQ(Names(), (std::vector<std::string>{"X.bmp", "Rab.bmp", "a.ttf"}));
}

TEST_F(DlfTest, UnsafeFileNamesAreRefusedWhenChosen) {
    Open("QV-K715");
    ChooseFont("x\\y.ttf", 10);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], UnsafeCommandNameText(h.ctx, "x\\y.ttf"));
    EXPECT_TRUE(w->txtFilePath_F->text().isEmpty());
    h.t.boxes->boxes.clear();
    ChooseFont("with blank.ttf", 10);  // the name check of the Western names
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], Text("msgASCIIFileName"));
    WaitClosed();
    const int connections = h.sim->ConnectionCount();
    w->btnDLFont->click();  // no path: nothing happens
    EXPECT_EQ(h.sim->ConnectionCount(), connections);
}

// The test text in each command family, for models that do not ask the printer. A font the
// printer lists in the ANSI code page is named by the bytes it was listed with (CP936 "字体" is
// D7 D6 CC E5), and the typed text goes out in the code page too (CP936 "你好" is C4 E3 BA C3).
TEST_F(DlfTest, TestPrintByCommandFamily) {
    struct Case {
        const char* model;
        const char* profile;
        std::string sent;
        const char* codePage = "CP1252";
        std::string listed = "E_f.ttf";
        std::string shown = "f.ttf";
        const char* text = "Hi";
    };
    const std::string zi = "\xD7\xD6\xCC\xE5.ttf", ziShown = "\xE5\xAD\x97\xE4\xBD\x93.ttf";
    const char* hello = "\xE4\xBD\xA0\xE5\xA5\xBD";
    const std::vector<Case> cases = {
        {"QV-K715", "esc", "Hi\r\n"},
        {"QV-R671", "cpcl", "! 0 20 20 60 1\r\nT 9 0 8 8 Hi\r\nFORM\r\nPRINT\r\n"},
        {"Y57", "tspl", "SIZE 40 mm,30 mm\r\nCLS\r\nTEXT 10,10,\"f.ttf\",0,48,48,\"Hi\"\r\nPRINT 1,1\r\n"},
        {"QZ577", "zpl", "^XA\r\n^A@N,50,50,E_f.ttf\r\n^FO100,100\r\n^FDHi^FS\r\n^XZ\r\n"},
        {"Y57", "tspl",
         "SIZE 40 mm,30 mm\r\nCLS\r\nTEXT 10,10,\"" + zi + "\",0,48,48,\"\xC4\xE3\xBA\xC3\"\r\nPRINT 1,1\r\n", "CP936",
         "E_" + zi, ziShown, hello},
        {"QZ577", "zpl", "^XA\r\n^A@N,50,50,E_" + zi + "\r\n^FO100,100\r\n^FD\xC4\xE3\xBA\xC3^FS\r\n^XZ\r\n", "CP936",
         "E_" + zi, ziShown, hello},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.codePage);
        Open(c.model, {{c.listed, 10}}, c.profile);
        h.ctx.AnsiCodePage = c.codePage;
        w->txtPrintableWidth->setText("40");
        w->rtTestText->setPlainText(QString::fromUtf8(c.text));
        Read();
        Select(c.shown);
        WaitClosed();
        ClearLog();
        w->btnTestFontClick();
        WaitClosed();
        Bytes sent;
        for (const LogEntry& e : h.sim->Log())
            if (e.kind != CmdKind::Connect && e.kind != CmdKind::Disconnect) sent.insert(sent.end(), e.raw.begin(), e.raw.end());
        EXPECT_EQ(std::string(sent.begin(), sent.end()), c.sent);
        EXPECT_TRUE(Boxes().empty());
        w.reset();
        h.sim->Stop();
    }
}

// Models of "R846PRO_FontPrint" ask the printer for its command set (key 312) first.
TEST_F(DlfTest, TestPrintByTheCommandSetThePrinterReports) {
    ASSERT_TRUE(WriteIniString(h.ctx, h.t.FilesDir() + "PrinterTypeList_Mobile.ini", "ParameterSet",
                               "R846PRO_FontPrint", ",QV-R846PRO,"));
    const Bytes getKey312 = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 'g', 'e', 't', 'k', 'e', 'y',
                             0x0D, 0x0A, 0x01, 0x38, 0x01, 0x01};
    struct Case {
        uint8_t commandSet;
        const char* text;
        bool utf8;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {0, "L1\nL2", false,
         "^XA\r\n^LL208^FO0,10^A@N,50,50,E:f.ttf^FDL1^FS\r\n^FO0,64^A@N,50,50,E:f.ttf^FDL2^FS\r\n^XZ\r\n"},
        {1, "Hi", false, "! 0 200 200 60 1\r\nT 9 0 78 8 Hi\r\nFORM\r\nPRINT\r\n"},
        {2, "Grüße", true, "\x1B@Grüße\r\n\r\n\r\n\r\n"},
        {2, "Grüße", false, "\x1B@Gr\xFC\xDF" "e\r\n\r\n\r\n\r\n"},  // the ANSI code page (CP1252)
        {9, "Hi", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        Open("QV-R846PRO", {{"E_f.ttf", 10}});
        h.ctx.AnsiCodePage = "CP1252";
        h.sim->SetCommandSet(c.commandSet);
        w->rtTestText->setPlainText(QString::fromUtf8(c.text));
        if (c.utf8) {
            w->cbxLanguage->click();
            EXPECT_TRUE(w->cmbInternationalCharacter->isEnabled());
        }
        Read();
        Select("f.ttf");
        WaitClosed();
        ClearLog();
        w->btnTestFont->click();
        WaitClosed();
        Bytes sent;
        auto log = h.sim->Log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[1].raw, getKey312);
        for (size_t i = 2; i < log.size(); ++i)
            if (log[i].kind != CmdKind::Disconnect) sent.insert(sent.end(), log[i].raw.begin(), log[i].raw.end());
        EXPECT_EQ(std::string(sent.begin(), sent.end()), c.sent);
        EXPECT_TRUE(Boxes().empty());
        w.reset();
        h.sim->Stop();
    }

    // No answer to the key: nothing is printed.
    Open("QV-R846PRO", {{"E_f.ttf", 10}});
    h.sim->SetFault("getkey:312", printer_sim::Fault::NoReply());
    Read();
    Select("f.ttf");
    w->btnTestFont->click();
    EXPECT_EQ(Boxes(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    WaitClosed();
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST_F(DlfTest, SizeEditsKeepTheirBounds) {
    Open("Y57", {}, "tspl");
    EXPECT_TRUE(w->txtPrintableWidth->isVisible());
    EXPECT_EQ(w->lblMultiple1->text().toStdString(), "(10-" + GetPaperWidthMm(h.ctx) + ")mm");
    struct Case {
        QLineEdit* edit;
        const char* typed;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {w->txtPrintableWidth, "5", "10"},
        {w->txtPrintableWidth, "", "10"},
        {w->txtPrintableWidth, "9999", GetPaperWidthMm(h.ctx)},
        {w->txtPrintableWidth, "25", "25"},
        {w->txtPrintableHeigh, "300", "210"},
        {w->txtPrintableHeigh, "3", "10"},
        {w->txtPrintableHeigh, "200", "200"},
    };
    for (const Case& c : cases) {
        c.edit->setText(c.typed);
        w->CheckValue(c.edit);
        EXPECT_EQ(c.edit->text().toStdString(), c.kept) << c.typed;
    }
    for (char32_t k : {U'0', U'9', char32_t(8), char32_t(13), char32_t(127)}) EXPECT_TRUE(TfrmDLF::CheckImportNumber(k));
    for (char32_t k : {U'a', U'-', U' ', U'.'}) EXPECT_FALSE(TfrmDLF::CheckImportNumber(k));

    Open("QV-K715");  // not TSPL: no size edits
    EXPECT_TRUE(w->txtPrintableWidth->isHidden());
    EXPECT_TRUE(w->Label3->isHidden());
}

TEST_F(DlfTest, CaptionsInBothLanguagesFitTheirControls) {
    for (const char* language : {"1033", "2052"}) {
        SCOPED_TRACE(language);
        h.ctx.LanguageId = language;
        LoadCommonTexts(h.ctx);
        Open("Y57", {{"E_a.ttf", 10}}, "tspl");
        Read();
        EXPECT_EQ(w->windowTitle().toStdString(), Text("FormDLF_Caption"));
        EXPECT_EQ(Caption(), Text("msgDL"));
        EXPECT_EQ(w->lvFonts->horizontalHeaderItem(1)->text().toStdString(), Text("FormDLF_lvFontsItem1"));
        EXPECT_EQ(w->gpbLanguage->title().toStdString(), "     " + Text("chkSelectCode"));
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w.get())) continue;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
            else continue;
            if (text.isEmpty()) continue;
            EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString() << ": " << text.toStdString();
        }
        w.reset();
        h.sim->Stop();
    }
    EXPECT_TRUE(h.factory->IsRegistered("TfrmDLF"));
}

}  // namespace
