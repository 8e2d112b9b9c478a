// Injected faults, connections and discovery of the simulator.
#include <cerrno>
#include <chrono>
#include <thread>

#include "sim/sim_fixture.h"

using namespace simtest;
using printer_sim::AckPolicy;
using printer_sim::Fault;

namespace ZORV_UNITY_ID {

const Bytes kGetKey312 = KeyFrame(false, 1, 312, {}, 1);
const Bytes kBlockRead = Hex("12 62");

bool BlockValid(const Bytes& b) {
    if (b.size() != 256 || b[0] != 0x78) return false;
    uint16_t s = printer_sim::Sum16(b.data(), 254);
    return b[254] == (s & 0xFF) && b[255] == (s >> 8);
}

// The block with one byte one higher, its sum fixed.
Bytes WithByteChanged(Bytes block, size_t at) {
    block[at] = static_cast<uint8_t>(block[at] + 1);
    printer_sim::FixBlockChecksum(block);
    return block;
}

TEST_F(SimTest, ReplyFaultsChangeWhatTheClientReceives) {
    StartSim("esc");
    Connect();
    ASSERT_TRUE(BlockValid(Exchange(kBlockRead, 256)));

    sim->SetFault("block_read", Fault::Short(56));
    EXPECT_EQ(Exchange(kBlockRead, 256, 300).size(), 200u);

    Fault marker;
    marker.corruptMarker = true;
    sim->SetFault("block_read", marker);
    Bytes m = Exchange(kBlockRead, 256);
    ASSERT_EQ(m.size(), 256u);
    EXPECT_NE(m[0], 0x78);

    Fault sum;
    sum.corruptChecksum = true;
    sim->SetFault("block_read", sum);
    Bytes s = Exchange(kBlockRead, 256);
    EXPECT_EQ(s[0], 0x78);
    EXPECT_FALSE(BlockValid(s));

    sim->SetFault("block_read", Fault::NoReply());
    EXPECT_TRUE(Exchange(kBlockRead, 256, 150).empty());
    EXPECT_TRUE(sim->Log().back().reply.empty());

    sim->ClearFault("block_read");
    EXPECT_TRUE(BlockValid(Exchange(kBlockRead, 256)));
}

TEST_F(SimTest, CorruptEchoedIdInAcknowledgement) {
    StartSim("esc");
    sim->SetAckPolicy(AckPolicy::Always);
    Fault f;
    f.corruptEchoedId = true;
    sim->SetFault("setkey:312", f);
    Connect();
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 312, {1}), 3), Hex("39 01 00"));
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 204, Hex("01 00")), 3), Hex("CC 00 00"))
        << "the fault names one key only";
}

// A printer that takes no key and sends one stray byte instead of the key's answer.
TEST_F(SimTest, AStrayByteInsteadOfTheAnswerStoresNothing) {
    StartSim("esc");
    sim->SetAckPolicy(AckPolicy::Always);
    sim->SetFault("setkey", Fault::StrayByte());
    Connect();
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 202, {3}), 3, 150), Hex("00"));
    EXPECT_EQ(sim->State().keys[1].count(202), 0u) << "the key is not stored";
    EXPECT_EQ(sim->Log().back().note, "not carried out by fault");
    sim->ClearFault("setkey");
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 202, {3}), 3), Hex("CA 00 00"));
    EXPECT_EQ(sim->State().keys[1][202], Bytes{3});
}

// A printer that keeps a key's old value and answers its setkey with the first byte of the echo,
// or with the echo and no status, whatever its acknowledgement policy; other keys as usual.
TEST_F(SimTest, ACutAnswerKeepsTheOldValue) {
    StartSim("esc");
    sim->SetKey(1, 203, {7});
    Connect();
    for (const AckPolicy policy : {AckPolicy::Always, AckPolicy::Never}) {
        sim->SetAckPolicy(policy);
        for (const size_t cut : {size_t{1}, size_t{2}}) {
            SCOPED_TRACE(cut);
            sim->SetFault("setkey:203", Fault::CutAnswer(cut));
            EXPECT_EQ(Exchange(KeyFrame(true, 1, 203, {3}), 3, 150), cut == 1 ? Hex("CB") : Hex("CB 00"));
            EXPECT_EQ(sim->Log().back().note, "not stored: answer cut");
            EXPECT_EQ(sim->State().keys[1][203], Bytes{7}) << "the old value is kept";
            EXPECT_EQ(Exchange(KeyFrame(true, 1, 202, {3}), 3, 150),
                      policy == AckPolicy::Always ? Hex("CA 00 00") : Bytes{});
            EXPECT_EQ(sim->State().keys[1][202], Bytes{3});
        }
    }
    sim->ClearFault("setkey:203");
    sim->SetAckPolicy(AckPolicy::Always);
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 203, {3}), 3), Hex("CB 00 00"));
    EXPECT_EQ(sim->State().keys[1][203], Bytes{3});
}

TEST_F(SimTest, SplitReplyArrivesInPiecesAndDelayHoldsItBack) {
    StartSim("esc");
    Connect();
    sim->SetFault("block_read", Fault::Split({200}, 300));
    Bytes first = Exchange(kBlockRead, 256, 150);
    EXPECT_EQ(first.size(), 200u) << "the second piece comes after the gap";
    Bytes rest = client.Read(56, 2000);
    EXPECT_TRUE(BlockValid(Cat(first, rest)));

    sim->SetFault("getkey", Fault::Delay(300));
    EXPECT_TRUE(Exchange(kGetKey312, 1, 50).empty()) << "nothing before the delay";
    EXPECT_EQ(client.Read(1, 2000), Bytes{1});
}

TEST_F(SimTest, FaultLookupPrefersTheNamedCommandAndCountsItsUses) {
    StartSim("esc");
    Connect();
    Fault once = Fault::NoReply();
    once.times = 1;
    sim->SetFault("getkey:312", once);
    sim->SetFault("getkey", Fault::Short(1));  // would answer nothing for a 1-byte key
    EXPECT_TRUE(Exchange(kGetKey312, 1, 100).empty());
    EXPECT_TRUE(Exchange(kGetKey312, 1, 100).empty()) << "now the general fault applies";
    sim->ClearFault("getkey");
    EXPECT_EQ(Exchange(kGetKey312, 1), Bytes{1}) << "the one-time fault is used up";
    sim->SetFault("getval:printer_version", Fault::NoReply());
    EXPECT_TRUE(Exchange(TextCommand("getval \"printer_version\""), 5, 100).empty());
    EXPECT_EQ(Exchange(TextCommand("getval \"mileage\""), 5), Cat(B("1000"), Bytes{0}));
}

// A printer that ignores a write: it takes the block write (DC2 c, ZZZCW) or the setval, logs it
// and answers as usual, and keeps what it held; the next read answers the old block or value.
TEST_F(SimTest, NotStoredFaultTakesAWriteAndKeepsWhatThePrinterHeld) {
    for (const char* profile : {"esc", "tspl"}) {
        SCOPED_TRACE(profile);
        StartSim(profile);
        const bool tspl = std::string(profile) == "tspl";
        const Bytes read = tspl ? B("ZZZCR\n") : kBlockRead, write = tspl ? B("ZZZCW ") : Hex("12 63");
        Connect();
        const Bytes held = Exchange(read, 256);
        ASSERT_TRUE(BlockValid(held));
        const Bytes changed = WithByteChanged(held, 28);
        sim->SetFault("block_write", Fault::NotStored());
        EXPECT_TRUE(Exchange(Cat(write, changed), 1, 100).empty()) << "a block write has no answer";
        const LogEntry e = Entry(CmdKind::BlockWrite);
        EXPECT_EQ(e.value, changed);
        EXPECT_EQ(e.note, "not stored: fault");
        EXPECT_EQ(Exchange(read, 256), held);
        sim->ClearFault("block_write");
        Exchange(Cat(write, changed), 1, 100);
        EXPECT_EQ(Exchange(read, 256), changed) << "without the fault the block is stored";
        client.Close();
        sim->Stop();
    }
    StartSim("esc");
    sim->SetArabicMode(2);
    sim->SetValue("wifi_name", "old net");
    sim->SetFault("setval", Fault::NotStored());
    Connect();
    client.Send(TextCommand("setval \"arabic_mode\" \"0\""));
    client.Send(TextCommand("setval \"wifi_name\" \"new net\""));
    ASSERT_TRUE(WaitCommands(2));
    EXPECT_EQ(Exchange(TextCommand("getval \"arabic_mode\""), 1), Bytes{2});
    EXPECT_EQ(Exchange(TextCommand("getval \"wifi_name\""), 8), Cat(B("old net"), Bytes{0}));
    EXPECT_EQ(Entry(CmdKind::SetVal, 1).note, "not stored: fault");
}

// A printer that stores late: the block write or the setval is taken and answered as usual, but
// what it stores takes its place only the fault's delay after it came; until then the reads (and
// the state) give what the printer held. A block that would not be stored is not stored later
// either, and a later write replaces a store still waiting.
TEST_F(SimTest, StoreLateFaultChangesTheStoreOnlyAfterItsDelay) {
    constexpr int kLateMs = 1000;
    for (const char* profile : {"esc", "tspl"}) {
        SCOPED_TRACE(profile);
        StartSim(profile);
        const bool tspl = std::string(profile) == "tspl";
        const Bytes read = tspl ? B("ZZZCR\n") : kBlockRead, write = tspl ? B("ZZZCW ") : Hex("12 63");
        Connect();
        const Bytes held = Exchange(read, 256);
        ASSERT_TRUE(BlockValid(held));
        const Bytes changed = WithByteChanged(held, 28);
        sim->SetFault("block_write", Fault::StoreLate(kLateMs));
        EXPECT_TRUE(Exchange(Cat(write, changed), 1, 100).empty()) << "a block write has no answer";
        const LogEntry e = Entry(CmdKind::BlockWrite);
        EXPECT_EQ(e.value, changed);
        EXPECT_EQ(e.note, "stored late: 1000 ms");
        EXPECT_EQ(Exchange(read, 256), held) << "read before the store";
        EXPECT_EQ(sim->ParamBlock(), held);
        // Once the delay has passed, the block read on a new connection is the one written.
        std::this_thread::sleep_for(std::chrono::milliseconds(kLateMs + 100));
        Connect();
        EXPECT_EQ(Exchange(read, 256), changed);
        EXPECT_EQ(sim->ParamBlock(), changed);

        // A block with a bad sum is not stored, neither at once nor later.
        Bytes bad = changed;
        bad[29] = static_cast<uint8_t>(bad[29] + 1);
        Exchange(Cat(write, bad), 1, 100);
        EXPECT_EQ(Entry(CmdKind::BlockWrite, 1).note, "not stored: bad checksum");
        // A later write replaces the store still waiting: the printer ends with the later block.
        Bytes late = changed, later = changed;
        late[30] = static_cast<uint8_t>(late[30] + 1);
        later[31] = static_cast<uint8_t>(later[31] + 1);
        printer_sim::FixBlockChecksum(late);
        printer_sim::FixBlockChecksum(later);
        Exchange(Cat(write, late), 1, 100);
        sim->ClearFault("block_write");
        Exchange(Cat(write, later), 1, 100);
        EXPECT_EQ(Exchange(read, 256), later);
        std::this_thread::sleep_for(std::chrono::milliseconds(kLateMs + 100));
        EXPECT_EQ(Exchange(read, 256), later);
        EXPECT_EQ(sim->ParamBlock(), later);
        client.Close();
        sim->Stop();
    }
    // The Arabic mode and a named value, stored late in the same way.
    StartSim("esc");
    sim->SetArabicMode(2);
    sim->SetValue("wifi_name", "old net");
    sim->SetFault("setval", Fault::StoreLate(kLateMs));
    Connect();
    client.Send(TextCommand("setval \"arabic_mode\" \"0\""));
    client.Send(TextCommand("setval \"wifi_name\" \"new net\""));
    ASSERT_TRUE(WaitCommands(2));
    EXPECT_EQ(Exchange(TextCommand("getval \"arabic_mode\""), 1), Bytes{2});
    EXPECT_EQ(Exchange(TextCommand("getval \"wifi_name\""), 8), Cat(B("old net"), Bytes{0}));
    EXPECT_EQ(Entry(CmdKind::SetVal, 1).note, "stored late: 1000 ms");
    std::this_thread::sleep_for(std::chrono::milliseconds(kLateMs + 100));
    EXPECT_EQ(Exchange(TextCommand("getval \"arabic_mode\""), 1), Bytes{0});
    EXPECT_EQ(Exchange(TextCommand("getval \"wifi_name\""), 8), Cat(B("new net"), Bytes{0}));
    EXPECT_EQ(sim->ArabicMode(), 0);
}

// A printer busy while it stores: from the write until its late store is made, every block read
// and getval is answered as the busy fault shapes it; then whole again, with what it stored. A
// store the test replaces ends the busy spell with it.
TEST_F(SimTest, StoreLateBusyShapesTheReadsUntilTheStoreIsMade) {
    constexpr int kLateMs = 1000;
    const Bytes write = Hex("12 63");
    const Bytes getArabic = TextCommand("getval \"arabic_mode\"");
    StartSim("esc");
    sim->SetArabicMode(2);
    Connect();
    const Bytes held = Exchange(kBlockRead, 256);
    ASSERT_TRUE(BlockValid(held));
    const Bytes changed = WithByteChanged(held, 28);
    sim->SetFault("block_write", Fault::StoreLateBusy(kLateMs, Fault::Short(100)));
    EXPECT_TRUE(Exchange(Cat(write, changed), 1, 100).empty());
    EXPECT_EQ(Entry(CmdKind::BlockWrite).note, "stored late: 1000 ms");
    // Busy: the block held, 100 bytes short; a getval of any value gets the same fault.
    EXPECT_EQ(Exchange(kBlockRead, 256, 300), Bytes(held.begin(), held.begin() + 156));
    EXPECT_EQ(Entry(CmdKind::BlockRead, 1).note, "busy storing");
    EXPECT_TRUE(Exchange(getArabic, 1, 150).empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(kLateMs + 100));
    EXPECT_EQ(Exchange(kBlockRead, 256), changed);
    EXPECT_EQ(Entry(CmdKind::BlockRead, 2).note, "");
    EXPECT_EQ(Exchange(getArabic, 1), Bytes{2});

    // The Arabic mode, busy with the default fault (nothing answered); the test's own mode ends it.
    sim->SetFault("setval:arabic_mode", Fault::StoreLateBusy(kLateMs));
    client.Send(TextCommand("setval \"arabic_mode\" \"0\""));
    ASSERT_TRUE(WaitCommands(7));
    EXPECT_TRUE(Exchange(getArabic, 1, 150).empty());
    EXPECT_TRUE(Exchange(kBlockRead, 256, 150).empty());
    sim->SetArabicMode(3);
    EXPECT_EQ(Exchange(getArabic, 1), Bytes{3});
    EXPECT_EQ(Exchange(kBlockRead, 256), changed);
}

TEST_F(SimTest, DropConnectionFaultClosesInsteadOfAnswering) {
    StartSim("esc");
    Connect();
    sim->SetFault("machine_code", Fault::Drop());
    client.Send(Hex("1B 1C 5A 5A 5A 47 45 54 4D 41 43 48 0D 0A"));
    EXPECT_TRUE(client.WaitClosed(2000));
    LogEntry d = Entry(CmdKind::Disconnect);
    EXPECT_EQ(d.note, "dropped by fault");
    EXPECT_EQ(Entry(CmdKind::MachineCode).note, "connection dropped by fault");
}

TEST_F(SimTest, StateOutlivesConnectionsAndConnectionsMayOverlap) {
    StartSim("esc");
    TcpClient a, b;
    ASSERT_EQ(a.Connect(sim->TcpPort()), 0);
    a.Send(KeyFrame(true, 1, 203, {7}));
    ASSERT_TRUE(sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::SetKey; }, 2000));
    // A second connection while the first is open, as when the program opens an open port again.
    ASSERT_EQ(b.Connect(sim->TcpPort()), 0);
    b.Send(KeyFrame(false, 1, 203, {}, 1));
    EXPECT_EQ(b.Read(1, 2000), Bytes{7});
    a.Send(kGetKey312);
    EXPECT_EQ(a.Read(1, 2000), Bytes{1});
    a.Close();
    b.Close();
    // Close and reopen.
    Connect();
    EXPECT_EQ(Exchange(KeyFrame(false, 1, 203, {}, 1), 1), Bytes{7});
    EXPECT_EQ(sim->ConnectionCount(), 3);
    EXPECT_EQ(Entry(CmdKind::GetKey, 2).connection, 3);
    EXPECT_EQ(Entry(CmdKind::GetKey, 0).connection, 2);
}

TEST_F(SimTest, ResetCanRebootThePrinterAndDropTheConnection) {
    StartSim("esc");
    sim->SetResetDropsConnection(true, 100);
    Connect();
    client.Send(TextCommand("do \"reset_printer\""));
    client.Send(kGetKey312);
    EXPECT_EQ(client.Read(1, 2000), Bytes{1}) << "answers until the reset takes effect";
    EXPECT_TRUE(client.WaitClosed(2000));
    EXPECT_EQ(Entry(CmdKind::Disconnect).note, "printer reset");
    Connect();
    EXPECT_EQ(Exchange(kGetKey312, 1), Bytes{1});
}

TEST_F(SimTest, RefusedConnectionsFailUntilAllowedAgain) {
    StartSim("esc");
    uint16_t port = sim->TcpPort();
    sim->SetRefuseConnections(true);
    EXPECT_EQ(client.Connect(port), ECONNREFUSED);
    sim->SetRefuseConnections(false);
    ASSERT_EQ(client.Connect(port), 0);
    EXPECT_EQ(Exchange(kGetKey312, 1), Bytes{1});
    EXPECT_EQ(sim->TcpPort(), port);
}

TEST_F(SimTest, DropConnectionsAndStopCloseOpenConnections) {
    StartSim("esc");
    Connect();
    ASSERT_TRUE(sim->WaitForLog([](const std::vector<LogEntry>& l) { return !l.empty(); }, 2000));
    EXPECT_EQ(sim->OpenConnectionCount(), 1);
    sim->DropConnections();
    EXPECT_TRUE(client.WaitClosed(2000));
    EXPECT_EQ(Entry(CmdKind::Disconnect).note, "dropped");
    Connect();
    ASSERT_TRUE(sim->WaitForLog(
        [](const std::vector<LogEntry>& l) {
            int n = 0;
            for (const LogEntry& e : l)
                n += e.kind == CmdKind::Connect;
            return n == 2;
        },
        2000));
    sim->Stop();
    EXPECT_TRUE(client.WaitClosed(2000));
    auto last = sim->WaitForEntry(
        [](const LogEntry& e) { return e.kind == CmdKind::Disconnect && e.connection == 2; }, 0);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->note, "simulator stopped");
    EXPECT_EQ(sim->OpenConnectionCount(), 0);
}

// --- discovery -------------------------------------------------------------------------------

class DiscoveryTest : public SimTest {
protected:
    void SetUp() override {
        printer_sim::SimOptions opt;
        opt.replyPort = listener.Port();
        StartSim(opt);
        ASSERT_NE(sim->UdpPort(), 0);
    }
    UdpSocket listener;  // stands for the program's port 6000
    UdpSocket sender;
};

TEST_F(DiscoveryTest, RequestIsAnsweredToTheNamedAddressAtTheReplyPort) {
    Bytes req = DiscoveryRequest("127.0.0.1");
    ASSERT_TRUE(sender.SendTo(req, sim->UdpPort()));
    Bytes reply = listener.Receive(2000);
    EXPECT_EQ(std::string(reply.begin(), reply.end()),
              "127.0.0.1,ready,0,SN0001,02:00:00:00:00:01,QV-R846PRO,V1.0");
    LogEntry e = Entry(CmdKind::Discovery);
    EXPECT_EQ(e.name, "127.0.0.1");
    EXPECT_EQ(e.raw, req);
    EXPECT_EQ(e.connection, 0);
    EXPECT_TRUE(sender.Receive(50).empty()) << "nothing goes back to the sending port";
}

TEST_F(DiscoveryTest, BroadcastOnLoopbackIsHeardAndIdentityIsSettable) {
    printer_sim::DiscoveryIdentity id;
    id.address = "127.0.0.9";
    id.state = "warning";
    id.name = "Shop printer";
    sim->SetIdentity(id);
    ASSERT_TRUE(sender.SendTo(DiscoveryRequest("127.0.0.1"), sim->UdpPort(), "127.255.255.255"));
    Bytes reply = listener.Receive(2000);
    EXPECT_EQ(std::string(reply.begin(), reply.end()),
              "127.0.0.9,warning,0,SN0001,02:00:00:00:00:01,Shop printer,V1.0");
}

TEST_F(DiscoveryTest, ReplyNeverLeavesLoopback) {
    ASSERT_TRUE(sender.SendTo(DiscoveryRequest("192.168.0.33"), sim->UdpPort()));
    EXPECT_FALSE(listener.Receive(2000).empty()) << "answered to the loopback sender instead";
    EXPECT_EQ(Entry(CmdKind::Discovery).note, "reply sent to the sender 127.0.0.1");
}

TEST_F(DiscoveryTest, EchoAndNoReplyFaults) {
    Fault echo;
    echo.echoRequest = true;
    echo.noReply = true;
    sim->SetFault("discovery", echo);
    Bytes req = DiscoveryRequest("127.0.0.1");
    sender.SendTo(req, sim->UdpPort());
    EXPECT_EQ(listener.Receive(2000), req) << "the program hears its own request";
    EXPECT_TRUE(listener.Receive(150).empty());
    echo.noReply = false;
    sim->SetFault("discovery", echo);
    sender.SendTo(req, sim->UdpPort());
    EXPECT_EQ(listener.Receive(2000), req);
    EXPECT_FALSE(listener.Receive(2000).empty()) << "then the printer's reply";
}

TEST_F(DiscoveryTest, OtherDatagramsAreLoggedRaw) {
    sender.SendTo(B("hello"), sim->UdpPort());
    EXPECT_EQ(Entry(CmdKind::Raw).raw, B("hello"));
    EXPECT_TRUE(listener.Receive(100).empty());
}

TEST(SimOptionsTest, RefusesNonLoopbackAddressesAndUnknownProfiles) {
    printer_sim::SimOptions opt;
    opt.tcpHost = "0.0.0.0";
    PrinterSim a(opt);
    EXPECT_FALSE(a.Start());
    EXPECT_NE(a.LastError().find("loopback"), std::string::npos);
    printer_sim::SimOptions p;
    p.profile = "nonesuch";
    PrinterSim b(p);
    EXPECT_FALSE(b.Start());
    EXPECT_NE(b.LastError().find("nonesuch"), std::string::npos);
}

}  // namespace
