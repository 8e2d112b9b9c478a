// The network search window against the simulator on loopback: the request, the list of answers,
// the chosen address handed back (to the printer dialog and through it, and through the main
// window, into PrinterList.txt); which datagrams count as answers; the scan button and the
// automatic repeat; the settings. Test traffic goes to loopback addresses only.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <memory>

#include "core/config_reader.h"
#include "support/qt/printer_manage_harness.h"
#include "tools/printer-sim/printer_sim.h"
#include "ui/main/form21_search.h"

namespace ZORV_UNITY_ID {

constexpr int WaitMs = 5000;  // upper bound of every wait for an event

// Binding to port 0 lets the system pick an unused port. The socket closes when the function
// returns, so the number can then be bound by the window under test. AnyIPv4 is used so that the
// port is free on every local address, not only on loopback.
uint16_t FreeUdpPort() {
    QUdpSocket s;
    EXPECT_TRUE(s.bind(QHostAddress::AnyIPv4, 0));
    return s.localPort();
}

// targetPort is where the window sends its request (the simulator's UDP port) and listenPort is
// where it expects the answers. With 6100, 6200 and false the text ends in TargetPort=6100,
// ListenPort=6200, CheckSender=0.
std::string OptionIni(const std::string& target, uint16_t targetPort, uint16_t listenPort, bool checkSender = true) {
    return "[Option]\r\nToolType=Mobile\r\nOemCo=\r\n[NetSearch]\r\nTargetAddress=" + target +
           "\r\nTargetPort=" + std::to_string(targetPort) + "\r\nListenPort=" + std::to_string(listenPort) +
           "\r\nCheckSender=" + (checkSender ? "1" : "0") + "\r\n";
}

// The log is held in a local variable because begin() and end() must come from the same container;
// two separate calls of Log() need not give that.
int DiscoveryCount(const printer_sim::PrinterSim& sim) {
    const auto log = sim.Log();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const printer_sim::LogEntry& e) {
        return e.kind == printer_sim::CmdKind::Discovery;
    }));
}

std::vector<std::string> Row(const TForm21& w, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < TForm21::ColumnCount; ++c) {
        const QTableWidgetItem* item = w.lvPortList->item(row, c);
        cells.push_back(item ? item->text().toStdString() : "<none>");
    }
    return cells;
}

// The click goes to the viewport, because that is the widget that receives the mouse events of an
// item view and visualItemRect() gives viewport coordinates. The row must already be in the list.
void ClickRow(TForm21& w, int row) {
    const QRect r = w.lvPortList->visualItemRect(w.lvPortList->item(row, TForm21::ColName));
    QTest::mouseClick(w.lvPortList->viewport(), Qt::LeftButton, {}, r.center());
}

// The simulator answering at the window's listen port, the settings in Option.ini, and the
// window on a context with the shipped language file.
struct SearchFixture {
    TestContext t;
    // A reference into t, so t has to stay declared before it: members are initialised in the
    // order of their declaration.
    Context& ctx = t.ctx;
    uint16_t listenPort = FreeUdpPort();
    std::unique_ptr<printer_sim::PrinterSim> sim;
    std::unique_ptr<TForm21> win;

    // The order matters: the simulator is started first because its UDP port is written into
    // Option.ini, and the settings and the language are in place before the window is built from
    // the context.
    explicit SearchFixture(const char* target = "127.0.0.1", bool checkSender = true) {
        t.UseShippedFiles();
        printer_sim::SimOptions opt;
        opt.replyPort = listenPort;
        sim = std::make_unique<printer_sim::PrinterSim>(opt);
        EXPECT_TRUE(sim->Start()) << sim->LastError();
        t.root.Write("prog/files/Option.ini", OptionIni(target, sim->UdpPort(), listenPort, checkSender));
        ctx.LangIniFile = MobileLangIniFile;
        ctx.LanguageId = "1033";
        win = std::make_unique<TForm21>(ctx);
        win->show();
        // Set after show() so that the test's value is the last one written. The window binds to
        // this address and quotes it in the request.
        win->txtBoundIp->setText("127.0.0.1");
    }
    // The window goes first, so that no live window is left talking to a stopped simulator. Left
    // to the member destructors it would go only after this body, and so after Stop().
    ~SearchFixture() {
        win.reset();
        sim->Stop();
    }
    // qWaitFor keeps the event loop running, which the window's socket and timers need in order to
    // make progress. The result is false if fewer than n rows are there after WaitMs.
    bool WaitRows(int n) const {
        return QTest::qWaitFor([&]() { return win->lvPortList->rowCount() >= n; }, WaitMs);
    }
    // Both conditions are needed: the first answer enables the button while the search is still
    // pending, so the button alone does not show that the search has ended.
    bool WaitSearchOver() const {
        return QTest::qWaitFor([&]() { return !win->SearchPending() && win->btnFW->isEnabled(); }, WaitMs);
    }
};

// ---- finding the simulator ----

TEST(NetSearch, FindsTheSimulatorAndHandsBackTheChosenAddress) {
    // The first target reaches one host directly, the second is the broadcast address of the
    // loopback network. Both must give the same single row.
    for (const char* target : {"127.0.0.1", "127.255.255.255"}) {
        SCOPED_TRACE(target);
        SearchFixture f(target);
        // Each field gets a different value, so that two swapped columns show up in the row
        // comparison.
        printer_sim::DiscoveryIdentity id;
        id.name = "Shelf printer";
        id.serial = "SN0042";
        id.mac = "02:00:00:00:00:42";
        id.firmware = "V2.5";
        f.sim->SetIdentity(id);
        f.win->btnFW->click();
        EXPECT_FALSE(f.win->btnFW->isEnabled());
        ASSERT_TRUE(f.WaitRows(1));
        // The first answer enables the scan button at once.
        EXPECT_TRUE(f.win->btnFW->isEnabled());
        EXPECT_EQ(Row(*f.win, 0), (std::vector<std::string>{"", "Shelf printer", "127.0.0.1", "02:00:00:00:00:42",
                                                            LangText(f.ctx, "lblPrinterStatus1"), "V2.5", "SN0042"}));
        const auto e = f.sim->WaitForEntry(
            [](const printer_sim::LogEntry& e) { return e.kind == printer_sim::CmdKind::Discovery; }, WaitMs);
        ASSERT_TRUE(e);
        // The bound address stands in quotes on the second line of the request. The comparison is
        // byte for byte, control characters and line ends included.
        const std::string request = "\x1B\x1C& V1 getval \"printer_message\"\r\n\"127.0.0.1\"\r\n";
        EXPECT_EQ(std::string(e->raw.begin(), e->raw.end()), request);
        EXPECT_EQ(f.win->BoundIp, "127.0.0.1");

        ClickRow(*f.win, 0);
        EXPECT_EQ(f.win->ReadIpSelectedIp, "127.0.0.1");
        EXPECT_EQ(f.win->lvPortList->item(0, TForm21::ColMarker)->text(), "[-]");
        // The rows are counted again only after the search has ended, so that a second row for the
        // same printer arriving late would be noticed.
        ASSERT_TRUE(f.WaitSearchOver());
        EXPECT_EQ(f.win->lvPortList->rowCount(), 1);
        f.win->btnOpen->click();
        // OK leaves -1 in ResultFlag, while closing without OK leaves 0. The address is also read
        // by name through the Qt property system, which has to agree with the field checked above.
        EXPECT_EQ(f.win->ResultFlag, -1);
        EXPECT_EQ(f.win->property("ReadIpSelectedIp").toString(), "127.0.0.1");
        EXPECT_FALSE(f.win->isVisible());
        EXPECT_TRUE(f.t.boxes->boxes.empty());
    }
}

TEST(NetSearch, AReplyFromAnotherAddressThanItNamesIsDropped) {
    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "sender checked" : "sender check off");
        SearchFixture f("127.0.0.1", check);
        printer_sim::DiscoveryIdentity id;
        id.address = "127.0.0.2";  // the simulator answers from 127.0.0.1
        f.sim->SetIdentity(id);
        f.win->btnFW->click();
        // That no row appears can be judged only once the whole search is over. The count of at
        // least one request proves that the simulator was asked, so the empty list is not due to a
        // request that never arrived.
        if (check) {
            ASSERT_TRUE(f.WaitSearchOver());
            EXPECT_EQ(f.win->lvPortList->rowCount(), 0);
            EXPECT_GE(DiscoveryCount(*f.sim), 1);
        } else {
            ASSERT_TRUE(f.WaitRows(1));
            // With the check off, the list shows the address named in the reply and not the one
            // the datagram came from.
            EXPECT_EQ(Row(*f.win, 0)[TForm21::ColIp], "127.0.0.2");
        }
    }
}

// ---- what counts as an answer (the reads, called as the listener calls them) ----

TEST(NetSearchReplies, OnlyWellFormedAnswersOfAPendingSearchAreListedOnce) {
    // The sender check is off because every datagram below is passed with the same sender,
    // whatever address it names. The simulator is kept silent so that the rows come from these
    // calls alone.
    SearchFixture f("127.0.0.1", false);
    f.sim->SetFault("discovery", printer_sim::Fault::NoReply());
    TForm21& w = *f.win;
    const uint32_t from = 0x7F000001;  // 127.0.0.1
    auto read = [&](const std::string& text) { w.IdUDPServer1UDPRead(QByteArray::fromStdString(text), from); };

    read("127.0.0.5,ready,0,SN5,MAC5,P5,V5");  // before any search: nobody asked
    EXPECT_EQ(w.lvPortList->rowCount(), 0);

    w.btnFW->click();
    // Without a pending search the reads below would be dropped for that reason, and the malformed
    // ones would prove nothing.
    ASSERT_TRUE(w.SearchPending());
    read("127.0.0.5,ready,0,SN5,MAC5,P5,V5");
    read("127.0.0.5,error,0,SN6,MAC6,P6,V6");  // the same address again: the first answer counts
    // In turn: a number above 255, a leading zero, a leading space, a host name, three numbers
    // only, an address with no second field, and an empty datagram. The address alone is refused,
    // whereas the next read shows that two fields are enough.
    for (const char* bad : {"127.0.0.256,ready,0,S,M,N,F", "127.0.0.05,ready,0,S,M,N,F", " 127.0.0.6,ready,0,S,M,N,F",
                            "printer.local,ready,0,S,M,N,F", "127.0.0,ready,0,S,M,N,F", "127.0.0.6", ""})
        read(bad);
    read("127.0.0.7,busy");  // fewer than seven fields: the rest empty; an unknown state word
    // The control characters and the '|' are removed from the fields ("S|N\x01" becomes "SN"), and
    // the name of 100 characters is cut to MaxDiscoveryFieldChars. The printer list file separates
    // its own fields with '|'.
    read(std::string("127.0.0.8,ready,0,S|N\x01,MA\tC,") + std::string(100, 'n') + ",V|1\x7f");
    read("127.0.0.9\r\nwarning\r\n0\r\nSN9\r\nMAC9\r\nP9\r\nV9");  // CR LF between the fields
    // The four rows are .5, .7, .8 and .9, in order of arrival. A reply gives address, state, a
    // number, serial, MAC, name and firmware, while the table orders them differently, which the
    // rows below check.
    ASSERT_EQ(w.lvPortList->rowCount(), 4);
    EXPECT_EQ(Row(w, 0), (std::vector<std::string>{"", "P5", "127.0.0.5", "MAC5", LangText(f.ctx, "lblPrinterStatus1"),
                                                   "V5", "SN5"}));
    EXPECT_EQ(Row(w, 1), (std::vector<std::string>{"", "", "127.0.0.7", "", "", "", ""}));
    EXPECT_EQ(Row(w, 2), (std::vector<std::string>{"", std::string(MaxDiscoveryFieldChars, 'n'), "127.0.0.8", "MAC",
                                                   LangText(f.ctx, "lblPrinterStatus1"), "V1", "SN"}));
    EXPECT_EQ(Row(w, 3), (std::vector<std::string>{"", "P9", "127.0.0.9", "MAC9", LangText(f.ctx, "lblPrinterStatus3"),
                                                   "V9", "SN9"}));
    // The list holds a bounded number of rows.
    for (int i = 0; i < 256; ++i) read("127.0.1." + std::to_string(i) + ",ready,0,S,M,N,F");
    // Four rows plus 256 new addresses would make 260, so the list has to stop at its limit.
    EXPECT_EQ(w.lvPortList->rowCount(), MaxDiscoveryRows);

    ASSERT_TRUE(f.WaitSearchOver());
    const int rows = w.lvPortList->rowCount();
    read("127.0.0.10,ready,0,S,M,N,F");  // after the search
    EXPECT_EQ(w.lvPortList->rowCount(), rows);
}

TEST(NetSearchReplies, TheSenderMustBeTheAddressTheReplyNames) {
    SearchFixture f;  // the sender check on (the default)
    f.sim->SetFault("discovery", printer_sim::Fault::NoReply());
    TForm21& w = *f.win;
    w.btnFW->click();
    const QByteArray reply("127.0.0.5,ready,0,S,M,N,F");
    // The sender is a number with the first part of the address in the highest byte: 0x7F000006 is
    // 127.0.0.6. The same reply is passed twice and only this argument changes, so the sender
    // alone decides.
    w.IdUDPServer1UDPRead(reply, 0x7F000006);  // 127.0.0.6
    EXPECT_EQ(w.lvPortList->rowCount(), 0);
    EXPECT_FALSE(w.btnFW->isEnabled());  // a dropped datagram changes nothing
    w.IdUDPServer1UDPRead(reply, 0x7F000005);  // 127.0.0.5
    EXPECT_EQ(w.lvPortList->rowCount(), 1);
    EXPECT_TRUE(w.btnFW->isEnabled());
}

// ---- the scan button and the automatic repeat ----

TEST(NetSearchButton, AnUnansweredSearchIsRepeatedOnceWhenItsRequestWasHeard) {
    SearchFixture f;
    printer_sim::Fault quiet = printer_sim::Fault::NoReply();
    quiet.echoRequest = true;  // the window hears its own request
    f.sim->SetFault("discovery", quiet);
    f.win->btnFW->click();
    // The two requests are the click and one automatic repeat. The button is part of the condition
    // because the second request is logged while the repeated search may still be running.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return DiscoveryCount(*f.sim) == 2 && f.win->btnFW->isEnabled(); }, WaitMs));
    ASSERT_TRUE(f.WaitSearchOver());
    // Still two after the search has ended: a repeat that also stays unanswered does not start
    // another one.
    EXPECT_EQ(DiscoveryCount(*f.sim), 2);
    EXPECT_EQ(f.ctx.RescanCount, 0);
    EXPECT_EQ(f.ctx.EchoSeen, 1);
    EXPECT_TRUE(f.t.boxes->boxes.empty());
}

// The counterpart of the test before: the simulator is just as silent but does not echo the
// request. EchoSeen stays 0 and only one request goes out, so hearing the request is what leads to
// the repeat.
TEST(NetSearchButton, WithoutItsOwnRequestHeardTheButtonStillComesBack) {
    SearchFixture f;
    f.sim->SetFault("discovery", printer_sim::Fault::NoReply());
    f.win->btnFW->click();
    ASSERT_TRUE(f.WaitSearchOver());
    EXPECT_EQ(DiscoveryCount(*f.sim), 1);
    EXPECT_EQ(f.ctx.EchoSeen, 0);
}

TEST(NetSearchButton, TheTimeOutAfterRowsEnablesTheButtonAgainAndNeverBlocks) {
    SearchFixture f;
    TForm21& w = *f.win;
    w.btnFW->click();
    ASSERT_TRUE(f.WaitRows(1));
    // The time-out fires although rows are there (an answer came before the window's own
    // request): the button is disabled for the pause, which is a timer, then enabled again.
    w.Timer1Timer();
    EXPECT_FALSE(w.btnFW->isEnabled());
    EXPECT_TRUE(w.RepeatWait->isActive());
    EXPECT_TRUE(w.RepeatWait->isSingleShot());
    // The interval is compared with the timing of this test's context; the two values at the end
    // are those of a default-constructed TimingProfile.
    EXPECT_EQ(w.RepeatWait->interval(), f.ctx.Timing.NetSearchRepeatWaitMs);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return w.btnFW->isEnabled(); }, WaitMs));
    // The pause keeps the row that was found and sends no second request: a time-out with rows in
    // the list does not search again.
    EXPECT_EQ(w.lvPortList->rowCount(), 1);
    EXPECT_EQ(DiscoveryCount(*f.sim), 1);
    EXPECT_EQ(TimingProfile().NetSearchRepeatWaitMs, 2500);
    EXPECT_EQ(TimingProfile().NetSearchTimerMs, 1000);
}

TEST(NetSearchButton, AListenPortInUseIsShownAndTheButtonEnabled) {
    SearchFixture f;
    QUdpSocket holder;
    // The test holds the port on all addresses before the click, so the window cannot bind it. The
    // checks follow the click without waiting, because the failure is reported within the click
    // itself.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, f.listenPort));
    f.win->btnFW->click();
    EXPECT_TRUE(f.win->btnFW->isEnabled());
    EXPECT_FALSE(f.win->SearchPending());
    ASSERT_EQ(f.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(f.t.boxes->boxes[0].icon, MsgIcon::Error);
    // The message has to name the port, so that the user can tell which one is taken.
    EXPECT_NE(f.t.boxes->boxes[0].text.find(std::to_string(f.listenPort)), std::string::npos);
    EXPECT_EQ(DiscoveryCount(*f.sim), 0);
    // Once the port is free the search works.
    holder.close();
    f.win->btnFW->click();
    EXPECT_TRUE(f.WaitRows(1));
}

TEST(NetSearchButton, AnInvalidOrForeignBoundAddressSendsNothing) {
    const struct {
        const char* bound;
        const char* key;
    } cases[] = {
        {"255.255.255.255", "error_IPTip"},
        {"127.0.0", "error_IPTip"},
        {"local", "error_IPTip"},
        {"", "error_IPTip"},
        {"192.0.2.1", "Form21_MSGSendFailed"},  // not an address of this computer: cannot bind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        // A new window and simulator for each case, so that exactly one box and no request can be
        // expected every time.
        SearchFixture f;
        f.win->txtBoundIp->setText(c.bound);
        f.win->btnFW->click();
        EXPECT_TRUE(f.win->btnFW->isEnabled());
        EXPECT_FALSE(f.win->SearchPending());
        ASSERT_EQ(f.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(f.t.boxes->boxes[0].icon, MsgIcon::Error);
        const std::string text = LangText(f.ctx, c.key);
        // The language text may contain a placeholder that the window fills in, so only the part
        // before the first '{' is compared. For "abc {0}" that is the first four characters.
        // Without a '{', find() gives npos and min() falls back to the length of the whole text.
        EXPECT_EQ(f.t.boxes->boxes[0].text.substr(0, std::min(text.size(), text.find('{'))),
                  text.substr(0, text.find('{')));
        EXPECT_EQ(DiscoveryCount(*f.sim), 0);
    }
}

TEST(NetSearchButton, ClosingWithoutOkDeliversNoAddress) {
    SearchFixture f;
    f.win->btnFW->click();
    ASSERT_TRUE(f.WaitRows(1));
    ClickRow(*f.win, 0);
    ASSERT_EQ(f.win->ReadIpSelectedIp, "127.0.0.1");
    // A row is selected at this point, but only OK may deliver it. Closing also has to end the
    // search and stop Timer1, so that no time-out runs in a closed window.
    f.win->close();  // the close box
    EXPECT_EQ(f.win->ResultFlag, 0);
    EXPECT_FALSE(f.win->SearchPending());
    EXPECT_FALSE(f.win->Timer1->isActive());
    f.win->show();
    f.win->btnClose->click();
    EXPECT_EQ(f.win->ResultFlag, 0);
    // After the window has been shown again and closed with its button, the earlier selection is
    // gone as well, so a caller cannot pick up an old address.
    EXPECT_EQ(f.win->ReadIpSelectedIp, "");
}

TEST(NetSearchWindow, TextsAndColumns) {
    SearchFixture f;
    TForm21& w = *f.win;
    EXPECT_EQ(w.windowTitle().toStdString(),
              LangText(f.ctx, "btnGetIp") + "  \xE3\x80\x90" + LangText(f.ctx, "broadcastTip") + "\xE3\x80\x91");
    EXPECT_EQ(w.btnFW->text().toStdString(), LangText(f.ctx, "ScannerPrinter"));
    EXPECT_EQ(w.InvalidIpText, LangText(f.ctx, "error_IPTip"));
    const int widths[] = {28, 120, 100, 130, 150, 120, 120};
    // nullptr marks a caption that this loop does not compare, since it is not a fixed text; an
    // empty string is compared and means that the column has no caption.
    const char* captions[] = {"", nullptr, "IP", "MAC", nullptr, nullptr, "SN"};
    for (int c = 0; c < TForm21::ColumnCount; ++c) {
        EXPECT_EQ(w.lvPortList->columnWidth(c), widths[c]) << c;
        if (captions[c]) {
            EXPECT_EQ(w.lvPortList->horizontalHeaderItem(c)->text().toStdString(), captions[c]);
        }
    }
    EXPECT_EQ(w.lvPortList->horizontalHeaderItem(TForm21::ColName)->text().toStdString(),
              LangText(f.ctx, "PrinterName"));
    // A state word that is not known gives an empty text and not the raw word, as with the "busy"
    // reply in the list test.
    EXPECT_EQ(DiscoveryStatusText(f.ctx, "busy"), "");
    EXPECT_EQ(DiscoveryStatusText(f.ctx, "error"), LangText(f.ctx, "lblPrinterStatus2"));
}

// ---- settings and plain routines ----

TEST(NetSearchSettingsTest, DefaultsAndValuesFromOptionIni) {
    // The text is appended to the [NetSearch] section, so the first case has the section without
    // keys. A bad value falls back to the default for its key: no dotted address, port 0, 70000
    // (above 65535), a negative port, or "6x" with a trailing letter. CheckSender=0 switches the
    // check off, while "no" or a missing key leaves it on.
    const struct {
        const char* section;
        const char* target;
        uint16_t targetPort, listenPort;
        bool check;
    } cases[] = {
        {"", "255.255.255.255", 6000, 6000, true},
        {"TargetAddress=127.255.255.255\r\nTargetPort=6100\r\nListenPort=6200\r\nCheckSender=0\r\n", "127.255.255.255",
         6100, 6200, false},
        {"TargetAddress=broadcast\r\nTargetPort=0\r\nListenPort=70000\r\nCheckSender=no\r\n", "255.255.255.255", 6000,
         6000, true},
        {"TargetAddress=127.0.0.01\r\nTargetPort=-5\r\nListenPort=6x\r\n", "255.255.255.255", 6000, 6000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        TestContext t;
        t.root.Write("prog/files/Option.ini", std::string("[Option]\r\nToolType=Mobile\r\n[NetSearch]\r\n") + c.section);
        const NetSearchSettings s = ReadNetSearchSettings(t.ctx);
        EXPECT_EQ(s.TargetAddress, c.target);
        EXPECT_EQ(s.TargetPort, c.targetPort);
        EXPECT_EQ(s.ListenPort, c.listenPort);
        EXPECT_EQ(s.CheckSender, c.check);
    }
}

TEST(NetSearchRoutines, StrictAddressesAndShownFields) {
    for (const char* good : {"0.0.0.0", "127.0.0.1", "192.168.100.255", "255.255.255.255"})
        EXPECT_TRUE(IsStrictIpv4Text(good)) << good;
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "01.2.3.4", "0x7f.0.0.1", "1.2.3.4 ", "+1.2.3.4",
                            "1..3.4", "1.2.3.4\n", "1234.1.1.1"})
        EXPECT_FALSE(IsStrictIpv4Text(bad)) << bad;
    // A comma and a CR LF pair separate fields alike, and a separator at the end yields one more,
    // empty field.
    EXPECT_EQ(SplitDiscoveryReply("a\r\nb,c\r\n"), (std::vector<std::string>{"a", "b", "c", ""}));
    // The literal is split before "c" because c is a hex digit and would otherwise be taken into
    // the \x7f escape.
    EXPECT_EQ(ShownDiscoveryField("a|b\x01\x1f\x7f" "c"), "abc");
    // Characters, not bytes, are counted; a character is never cut.
    std::string wide;
    // Each character takes three bytes in UTF-8, so the expected length is three times the limit.
    // Counting bytes would keep too few characters and could end in the middle of one.
    for (int i = 0; i < 70; ++i) wide += "\xE6\x89\x93";
    EXPECT_EQ(ShownDiscoveryField(wide), wide.substr(0, 3 * MaxDiscoveryFieldChars));
    TestContext t;
    const std::vector<uint8_t> request = BuildDiscoveryRequest(t.ctx, "10.0.0.1");
    EXPECT_EQ(std::string(request.begin(), request.end()), "\x1B\x1C& V1 getval \"printer_message\"\r\n\"10.0.0.1\"\r\n");
    // The window must recognise its own request when it hears it, as the automatic repeat depends
    // on that.
    EXPECT_TRUE(IsDiscoveryEcho(std::string(request.begin(), request.end())));
}

// ---- the chosen address in the printer list ----

TEST(NetSearchInTheList, TheChosenAddressGoesThroughTheDialogIntoTheFile) {
    printer_sim::SimOptions opt;
    const uint16_t listenPort = FreeUdpPort();
    opt.replyPort = listenPort;
    printer_sim::PrinterSim sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.LastError();
    PrinterManageHarness h;
    h.WriteModels("E1\r\nQV-R846PRO\r\n");
    h.WriteList("E1|USB|USB|a\r\nQV-R846PRO|NET|NET,192.168.0.33,9100|n\r\n");
    h.t.root.Write("prog/files/Option.ini", OptionIni("127.255.255.255", sim.UdpPort(), listenPort));
    T_frmMain_Mobile& w = h.StartWithDialog();
    h.Click(1);
    // Both callbacks are set before the button is clicked, because that one click runs through the
    // dialog and the search window, and the checks follow right after it.
    h.onSearch = [&](TForm21& s) {
        // Each new search starts without a selected address. The callback runs a second time for
        // the main window's button, so this is checked there too.
        EXPECT_EQ(s.ReadIpSelectedIp, "");
        s.txtBoundIp->setText("127.0.0.1");
        s.btnFW->click();
        ASSERT_TRUE(QTest::qWaitFor([&]() { return s.lvPortList->rowCount() == 1; }, WaitMs));
        ClickRow(s, 0);
        s.btnOpen->click();
    };
    std::string shown;
    h.onDialog = [&](T_frmPrinterManage& d) {
        ASSERT_TRUE(d.btnIP->isVisibleTo(&d));
        d.btnIP->click();
        // The address is read before OK, which shows that it reached the dialog's field and not
        // only the file.
        shown = d.txtIPAddress->text().toStdString();
        d.btnOK->click();
    };
    w.btnModifyPrinter->click();
    EXPECT_EQ(shown, "127.0.0.1");
    // Only the address part of the selected entry changes: its port 9100, its last field and the
    // other printer's line stay as they were.
    EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a\r\nQV-R846PRO|NET|NET,127.0.0.1,9100|n\r\n");
    EXPECT_EQ(h.ctx.CurPortString, "NET,127.0.0.1,9100");

    // The main window's own search button writes the address the same way.
    h.WriteList("E1|USB|USB|a\r\nQV-R846PRO|NET|NET,192.168.0.33,9100|n\r\n");
    w.btnReadIpClick();
    EXPECT_EQ(ReadFileText(h.ListPath()), "E1|USB|USB|a\r\nQV-R846PRO|NET|NET,127.0.0.1,9100|n\r\n");
    EXPECT_TRUE(h.t.boxes->boxes.empty());
}

}  // namespace
