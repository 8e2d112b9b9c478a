// The printer library over TCP: against a loopback peer inside the test (exact bytes and
// timing of the far end) and against the printer simulator.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/prtlib/prtlib.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

// A listening loopback socket (127.0.0.1 unless another address of 127/8 is given); connections
// complete in its backlog, Accept() takes one.
class LoopbackPeer {
public:
    explicit LoopbackPeer(uint32_t address = INADDR_LOOPBACK) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackPeer() {
        CloseConn();
        if (listen_ >= 0) ::close(listen_);
    }
    std::string PortString() const { return "NET,127.0.0.1," + std::to_string(port_); }
    void Accept() {
        CloseConn();
        conn_ = ::accept(listen_, nullptr, nullptr);
    }
    void Send(const std::string& bytes) { ::send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    std::string Receive(size_t n) {
        std::string out;
        while (out.size() < n) {
            char buf[256];
            ssize_t r = ::recv(conn_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (r <= 0) break;
            out.append(buf, static_cast<size_t>(r));
        }
        return out;
    }
    bool PeerClosed() {  // true when the other side has closed
        char b;
        return ::recv(conn_, &b, 1, 0) == 0;
    }
    void CloseConn() {
        if (conn_ >= 0) ::close(conn_);
        conn_ = -1;
    }
    void StopListening() {
        ::close(listen_);
        listen_ = -1;
    }
    uint16_t Port() const { return port_; }

private:
    int listen_ = -1;
    int conn_ = -1;
    uint16_t port_ = 0;
};

std::string Read(IPrinterLibrary& lib, PrtHandle h, int size, int* code) {
    std::string buf(static_cast<size_t>(size), '\0');
    int count = -1;
    *code = lib.ReadData(h, reinterpret_cast<uint8_t*>(buf.data()), size, &count);
    buf.resize(static_cast<size_t>(std::max(count, 0)));
    return buf;
}

int Write(IPrinterLibrary& lib, PrtHandle h, const std::string& s) {
    return lib.WriteData(h, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

class PrtLibTcp : public ::testing::Test {
protected:
    TestContext tc;
    std::shared_ptr<IPrinterLibrary> lib = CreatePrinterLibrary(tc.ctx, PrtLibFamily::Esc);
    PrtHandle h = 0;
    LoopbackPeer peer;
    void SetUp() override { ASSERT_EQ(lib->PrinterCreator(&h, "KG743"), 0); }
};

TEST_F(PrtLibTcp, OpenWriteReadOpenTwiceDestroyAndOpenAgain) {
    ASSERT_EQ(lib->PortOpen(h, peer.PortString()), 0);
    peer.Accept();
    // A second open answers 5 and keeps the connection.
    EXPECT_EQ(lib->PortOpen(h, peer.PortString()), prtcode::AlreadyOpen);
    EXPECT_EQ(Write(*lib, h, "abc"), 0);
    EXPECT_EQ(peer.Receive(3), "abc");

    peer.Send("hello");
    int code = -1;
    EXPECT_EQ(Read(*lib, h, 5, &code), "hello");
    EXPECT_EQ(code, 0);
    // Fewer bytes than asked: the read ends after the idle gap with what came.
    peer.Send("xyz");
    EXPECT_EQ(Read(*lib, h, 100, &code), "xyz");
    EXPECT_EQ(code, 0);
    // Nothing pending: "no byte" once the first-byte deadline has passed.
    tc.ctx.Timing.ReadFirstByteMs = 30;
    EXPECT_EQ(Read(*lib, h, 10, &code), "");
    EXPECT_EQ(code, prtcode::ReadTimeout);
    EXPECT_FALSE(lib->WaitInput(h, 5));

    // Destroy closes the port; the object stays usable and opens again.
    EXPECT_EQ(lib->PrinterDestroy(&h), 0);
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(peer.PeerClosed());
    EXPECT_EQ(Write(*lib, h, "x"), prtcode::NotOpen);
    ASSERT_EQ(lib->PortOpen(h, peer.PortString()), 0);
    peer.Accept();
    EXPECT_EQ(Write(*lib, h, "again"), 0);
    EXPECT_EQ(peer.Receive(5), "again");
}

TEST_F(PrtLibTcp, SplitReplyIsGatheredAndEndByteStopsTheRead) {
    ASSERT_EQ(lib->PortOpen(h, peer.PortString()), 0);
    peer.Accept();
    tc.ctx.Timing.ReadIdleGapMs = 200;
    std::thread sender([&] {
        peer.Send("part1-");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        peer.Send("part2");
    });
    int code = -1;
    // The read asks for exactly what comes, so it ends at the last byte, not at the idle gap.
    EXPECT_EQ(Read(*lib, h, 11, &code), "part1-part2");
    sender.join();

    // A zero byte is padding, not an end: the whole reply is read.
    tc.ctx.Timing.ReadIdleGapMs = 10;
    peer.Send(std::string("ab\0cd", 5));
    std::string buf(10, '\0');
    int count = 0;
    code = lib->ReadDataEOF(h, reinterpret_cast<uint8_t*>(buf.data()), 0, 10, 0, 0, &count);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(buf.substr(0, static_cast<size_t>(count)), std::string("ab\0cd", 5));
    // A real end byte ends the read; what came behind it is the start of the next read.
    peer.Send("ab\rcd");
    code = lib->ReadDataEOF(h, reinterpret_cast<uint8_t*>(buf.data()), 0, 10, 0, 13, &count);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(buf.substr(0, static_cast<size_t>(count)), "ab\r");
    EXPECT_EQ(Read(*lib, h, 10, &code), "cd");
}

TEST_F(PrtLibTcp, HandlesNeverCrash) {
    auto other = CreatePrinterLibrary(tc.ctx, PrtLibFamily::Tspl);
    PrtHandle foreign = 0;
    ASSERT_EQ(other->PrinterCreator(&foreign, "X"), 0);
    uint8_t b[4];
    int count = 7;
    for (PrtHandle bad : {PrtHandle(0), PrtHandle(12345), foreign, h + 1}) {
        EXPECT_EQ(lib->PortOpen(bad, peer.PortString()), prtcode::BadHandle);
        EXPECT_EQ(lib->PortClose(bad), prtcode::BadHandle);
        EXPECT_EQ(lib->WriteData(bad, b, 1), prtcode::BadHandle);
        EXPECT_EQ(lib->ReadData(bad, b, 4, &count), prtcode::BadHandle);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(lib->ReadDataEOF(bad, b, 0, 4, 0, 0, &count), prtcode::BadHandle);
        EXPECT_EQ(lib->PrinterDestroy(&bad), prtcode::BadHandle);
        EXPECT_EQ(lib->SetAlign(bad, 1), prtcode::BadHandle);
        EXPECT_FALSE(lib->WaitInput(bad, 1));
    }
    // A second printer object has its own id and its own port state.
    PrtHandle h2 = 0;
    ASSERT_EQ(lib->PrinterCreator(&h2, "KG743"), 0);
    EXPECT_NE(h2, h);
    EXPECT_EQ(lib->PortOpen(h, peer.PortString()), 0);
    EXPECT_EQ(lib->WriteData(h2, b, 1), prtcode::NotOpen);
    EXPECT_EQ(lib->ReadData(h2, b, 1, &count), prtcode::NotOpen);
}

TEST_F(PrtLibTcp, OpenFailures) {
    EXPECT_EQ(lib->PortOpen(h, "NET,127.0.0.1"), prtcode::BadPortString);
    EXPECT_EQ(lib->PortOpen(h, "SOMEWHERE"), prtcode::BadPortString);
    uint16_t port = peer.Port();
    peer.StopListening();
    EXPECT_EQ(lib->PortOpen(h, "NET,127.0.0.1," + std::to_string(port)), prtcode::OpenFailed);
    // A failed open leaves the object closed and usable.
    LoopbackPeer second;
    EXPECT_EQ(lib->PortOpen(h, second.PortString()), 0);
}

// The address in the port string is dotted decimal as the user typed it: "010" is 10, not octal 8.
TEST_F(PrtLibTcp, AnAddressWithLeadingZerosReachesTheAddressAsTyped) {
    LoopbackPeer ten(0x7F00000Au);  // 127.0.0.10
    ASSERT_EQ(lib->PortOpen(h, "NET,127.0.0.010," + std::to_string(ten.Port())), 0);
    ten.Accept();
    EXPECT_EQ(Write(*lib, h, "x"), 0);
    EXPECT_EQ(ten.Receive(1), "x");
}

TEST_F(PrtLibTcp, PeerClosedGivesReadErrorAndTheNextOpenReconnects) {
    ASSERT_EQ(lib->PortOpen(h, peer.PortString()), 0);
    peer.Accept();
    peer.Send("last");
    peer.CloseConn();
    int code = -1;
    EXPECT_EQ(Read(*lib, h, 10, &code), "last");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Read(*lib, h, 10, &code), "");
    EXPECT_EQ(code, prtcode::ReadError);
    EXPECT_TRUE(lib->WaitInput(h, 1000));  // a read would answer at once
    EXPECT_EQ(Write(*lib, h, "x"), prtcode::WriteFailed);
    // The dead connection is not kept: the open connects anew instead of answering 5.
    EXPECT_EQ(lib->PortOpen(h, peer.PortString()), 0);
    peer.Accept();
    EXPECT_EQ(Write(*lib, h, "new"), 0);
    EXPECT_EQ(peer.Receive(3), "new");
}

// A printer that closed the connection before the program wrote (nothing read since): the write
// fails at once instead of being taken by the system and lost; a reply still pending is no close.
TEST_F(PrtLibTcp, AWriteAfterThePrinterClosedFails) {
    ASSERT_EQ(lib->PortOpen(h, peer.PortString()), 0);
    peer.Accept();
    peer.Send("r");
    ASSERT_TRUE(lib->WaitInput(h, 1000));
    EXPECT_EQ(Write(*lib, h, "still open"), 0) << "a pending reply is no close";
    EXPECT_EQ(peer.Receive(10), "still open");
    int code = -1;
    EXPECT_EQ(Read(*lib, h, 1, &code), "r");
    peer.CloseConn();
    ASSERT_TRUE(lib->WaitInput(h, 1000));  // the close has arrived
    EXPECT_EQ(Write(*lib, h, "lost"), prtcode::WriteFailed);
    EXPECT_EQ(lib->PortOpen(h, peer.PortString()), 0) << "the dead connection is not kept";
}

TEST(PrtLibSim, ExchangeWithTheSimulator) {
    printer_sim::SimOptions opt;
    opt.udpEnabled = false;
    printer_sim::PrinterSim sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.LastError();
    sim.SetValue("printer_name", "Sim");
    TestContext tc;
    auto lib = CreatePrinterLibrary(tc.ctx, PrtLibFamily::Tspl);
    PrtHandle h = 0;
    ASSERT_EQ(lib->PrinterCreator(&h, "M1"), 0);
    std::string port = "NET,127.0.0.1," + std::to_string(sim.TcpPort());
    ASSERT_EQ(lib->PortOpen(h, port), 0);
    EXPECT_EQ(lib->PortOpen(h, port), prtcode::AlreadyOpen);

    const std::string getval = std::string("\x1B\x1C& V1 getval \"printer_name\"\r\n");
    EXPECT_EQ(Write(*lib, h, getval), 0);
    uint8_t buf[64] = {};
    int count = 0;
    EXPECT_EQ(lib->ReadDataEOF(h, buf, 0, 64, 0, 0, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(count)), std::string("Sim\0", 4));
    auto e = sim.WaitForEntry([](const printer_sim::LogEntry& x) { return x.kind == printer_sim::CmdKind::GetVal; }, 2000);
    ASSERT_TRUE(e);
    EXPECT_EQ(std::string(e->raw.begin(), e->raw.end()), getval);

    // No reply: the read times out with no byte.
    sim.SetFault("getval", printer_sim::Fault::NoReply());
    tc.ctx.Timing.ReadFirstByteMs = 30;
    EXPECT_EQ(Write(*lib, h, getval), 0);
    EXPECT_EQ(lib->ReadData(h, buf, 8, &count), prtcode::ReadTimeout);
    EXPECT_EQ(count, 0);

    // Destroy, then open again: a new connection.
    EXPECT_EQ(lib->PrinterDestroy(&h), 0);
    EXPECT_TRUE(sim.WaitForLog([](const std::vector<printer_sim::LogEntry>& log) {
        for (auto& x : log) if (x.kind == printer_sim::CmdKind::Disconnect) return true;
        return false;
    }, 2000));
    EXPECT_EQ(lib->PortOpen(h, port), 0);
    EXPECT_TRUE(sim.WaitForLog([](const std::vector<printer_sim::LogEntry>& log) {
        int connects = 0;
        for (auto& x : log) connects += x.kind == printer_sim::CmdKind::Connect;
        return connects == 2;
    }, 2000));
}

// A printer that trickles its reply, a byte every 100 ms (the simulator sends it in pieces of one
// byte): a read ends once its first-byte deadline and the time its size takes at the slowest
// line (1200 baud, 10 bits a byte: 200 bytes in 1667 ms) have passed, long before the whole
// reply is in; what it has not taken is the start of the next read. A stop from the caller ends
// the read there, also one made before the read; the reply stays for the next read.
TEST(PrtLibSim, ATricklingReplyHoldsNoReadPastItsBound) {
    printer_sim::SimOptions opt;
    opt.udpEnabled = false;
    printer_sim::PrinterSim sim(opt);
    ASSERT_TRUE(sim.Start()) << sim.LastError();
    std::string value;
    for (int i = 0; i < 200; ++i) value += static_cast<char>('A' + i % 26);
    sim.SetValue("trickle", value);
    sim.SetFault("getval:trickle", printer_sim::Fault::Split(std::vector<size_t>(201, 1), 100));
    TestContext tc;
    tc.ctx.Timing.ReadFirstByteMs = 2000;
    tc.ctx.Timing.ReadIdleGapMs = 500;  // longer than the gaps: only the bound ends the reads
    auto lib = CreatePrinterLibrary(tc.ctx, PrtLibFamily::Esc);
    PrtHandle h = 0;
    ASSERT_EQ(lib->PrinterCreator(&h, "M1"), 0);
    ASSERT_EQ(lib->PortOpen(h, "NET,127.0.0.1," + std::to_string(sim.TcpPort())), 0);
    EXPECT_EQ(ReadSpanMs(200), 1667);
    EXPECT_EQ(ReadSpanMs(512), 4267);

    ASSERT_EQ(Write(*lib, h, "\x1B\x1C& V1 getval \"trickle\"\r\n"), 0);
    std::string got;
    struct Step {
        const char* what;
        int stopAtLook;  // the look of the watch that asks to stop; 0: no watch
    };
    const Step steps[] = {{"a read of the reply's size", 0}, {"the next read", 0}, {"a stop before the read", 1},
                          {"a stop during the read", 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::string buf(200, '\0');
        int count = -1, looks = 0;
        PortCallWatch watch;
        watch.goOn = [&] { return ++looks < step.stopAtLook; };
        auto* bytes = reinterpret_cast<uint8_t*>(buf.data());
        const int code = step.stopAtLook == 0 ? lib->ReadData(h, bytes, 200, &count)
                                              : lib->ReadDataWatched(h, bytes, 200, -1, &count, watch);
        EXPECT_LT(count, 200);
        if (step.stopAtLook == 1) {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(code, prtcode::ReadTimeout);
        } else if (step.stopAtLook == 0) {
            EXPECT_GT(count, 0);
            EXPECT_EQ(code, prtcode::Ok);
        }
        if (step.stopAtLook > 0) {
            EXPECT_EQ(looks, step.stopAtLook);  // not asked again after the stop
        }
        got += buf.substr(0, static_cast<size_t>(std::max(count, 0)));
        EXPECT_EQ(got, value.substr(0, got.size()));  // in order, nothing lost
    }
    lib->PortClose(h);
}

}  // namespace
