// The frozen printer of the simulator (it keeps its connections but reads and answers nothing
// from a chosen point on) and the connects that hang.
#include <fcntl.h>

#include "sim/sim_fixture.h"

using namespace simtest;
using printer_sim::FreezePoint;

namespace ZORV_UNITY_ID {

// getval "pack_length" and its 4 raw bytes: a command that is answered at once.
const Bytes kPackLength = TextCommand("getval \"pack_length\"");
const Bytes kPackLengthAnswer = Hex("00 10 00 00");

class FreezeTest : public SimTest {
protected:
    void Start(int receiveBuffer = 0) {
        printer_sim::SimOptions opt;
        opt.receiveBufferBytes = receiveBuffer;
        StartSim(opt);
        printer_sim::SimState st = sim->State();
        st.packLength = kPackLengthAnswer;
        sim->SetState(st);
    }
    size_t Answered() const {
        size_t n = 0;
        for (const LogEntry& e : sim->Commands()) n += e.kind == CmdKind::GetVal;
        return n;
    }
};

// A socket whose own send buffer is small, so that the printer's stop shows as a write that stalls.
int SmallSendBufferSocket(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int size = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    sockaddr_in a = Loopback(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Bytes a non-blocking socket takes before it would block (at most `limit`).
size_t TakenBeforeBlocking(int fd, size_t limit) {
    const Bytes chunk(1024, 0x20);
    size_t taken = 0;
    while (taken < limit) {
        const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        taken += static_cast<size_t>(n);
    }
    return taken;
}

TEST_F(FreezeTest, FrozenAtOnceTakesNothingUntilThawedThenAnswersWhatCame) {
    Start(4096);
    sim->Freeze(FreezePoint::AtOnce());
    EXPECT_TRUE(sim->Frozen());
    Connect();
    EXPECT_TRUE(Exchange(kPackLength, 4, 300).empty());
    EXPECT_TRUE(sim->Commands().empty());
    EXPECT_EQ(sim->OpenConnectionCount(), 1) << "the connection stays open";

    // The buffers fill: a writer with a small send buffer is held back after a few kilobytes.
    const int fd = SmallSendBufferSocket(sim->TcpPort());
    ASSERT_GE(fd, 0);
    EXPECT_LT(TakenBeforeBlocking(fd, 4 << 20), size_t{1} << 20);
    ::close(fd);

    sim->Thaw();
    EXPECT_FALSE(sim->Frozen());
    EXPECT_EQ(client.Read(4, 2000), kPackLengthAnswer) << "what came while frozen is answered now";
    EXPECT_EQ(Exchange(kPackLength, 4), kPackLengthAnswer);
}

TEST_F(FreezeTest, CountedFreezesTakeTheirCommandsOrBytesFirst) {
    struct Case {
        const char* name;
        FreezePoint point;
        size_t answered;  // of five commands sent at once
    };
    const size_t one = kPackLength.size();
    const std::vector<Case> cases = {
        {"after 2 commands", FreezePoint::AfterCommands(2), 2},
        {"after 3 commands' bytes", FreezePoint::AfterBytes(3 * one), 3},
        {"inside the 2nd command", FreezePoint::AfterBytes(one + one / 2), 1},
        {"after 0 commands", FreezePoint::AfterCommands(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        sim->Freeze(c.point);
        Connect();
        Bytes five;
        for (int i = 0; i < 5; ++i) five = Cat(five, kPackLength);
        ASSERT_TRUE(client.Send(five));
        EXPECT_EQ(client.Read(5 * 4, 400).size(), 4 * c.answered);
        EXPECT_EQ(Answered(), c.answered);
        EXPECT_TRUE(sim->Frozen());
        sim->Thaw();
        EXPECT_EQ(client.Read(4 * (5 - c.answered), 2000).size(), 4 * (5 - c.answered)) << "and the rest after it";
        client.Close();
        sim->Stop();
    }
}

// As a stopped printer process: the system takes new connections, and what a client sent before
// it closed is handled once the printer goes on.
TEST_F(FreezeTest, AFrozenPrinterHandlesWhatCameBeforeAClosedConnectionOnceItGoesOn) {
    Start();
    sim->Freeze(FreezePoint::AtOnce());
    Connect();
    ASSERT_TRUE(client.Send(kPackLength));
    client.Close();
    TcpClient second;  // a stopped printer's system still takes connections
    ASSERT_EQ(second.Connect(sim->TcpPort()), 0);
    ASSERT_TRUE(second.Send(kPackLength));
    EXPECT_TRUE(second.Read(4, 200).empty());
    EXPECT_FALSE(sim->WaitUntilQuiet(20, 300)) << "the closed connection is not seen while frozen";
    EXPECT_TRUE(sim->Commands().empty());

    sim->Thaw();
    EXPECT_EQ(second.Read(4, 2000), kPackLengthAnswer);
    second.Close();
    EXPECT_TRUE(sim->WaitUntilQuiet(20, 3000));
    EXPECT_EQ(Answered(), 2u) << "both commands, the closed connection's included";
    EXPECT_EQ(sim->ConnectionCount(), 2);
}

TEST_F(FreezeTest, ConnectsHangUntilClearedAndAnOpenConnectionGoesOn) {
    Start();
    Connect();
    Entry(CmdKind::Connect);  // taken by the printer
    sim->SetConnectsHang(true);
    EXPECT_EQ(Exchange(kPackLength, 4), kPackLengthAnswer) << "the open connection is served";

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(sim->TcpPort());
    const int r = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    EXPECT_TRUE(r != 0 && errno == EINPROGRESS);
    pollfd p{fd, POLLOUT, 0};
    EXPECT_EQ(::poll(&p, 1, 400), 0) << "the connect neither completes nor fails";
    ::close(fd);
    EXPECT_EQ(sim->ConnectionCount(), 1);

    sim->SetConnectsHang(false);
    TcpClient second;
    ASSERT_EQ(second.Connect(sim->TcpPort()), 0);
    ASSERT_TRUE(second.Send(kPackLength));
    EXPECT_EQ(second.Read(4, 2000), kPackLengthAnswer);
}

TEST(FreezePointText, NamesTheThreePoints) {
    struct Case {
        const char* text;
        std::optional<FreezePoint> point;
    };
    const std::vector<Case> cases = {
        {"now", FreezePoint::AtOnce()},
        {"bytes:4096", FreezePoint::AfterBytes(4096)},
        {"commands:3", FreezePoint::AfterCommands(3)},
        {"commands:0", FreezePoint::AfterCommands(0)},
        {"bytes:", std::nullopt},
        {"bytes:-1", std::nullopt},
        {"commands:3x", std::nullopt},
        {"later", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FreezePoint> got = FreezePoint::Parse(c.text);
        ASSERT_EQ(got.has_value(), c.point.has_value());
        if (!got) continue;
        EXPECT_EQ(got->when, c.point->when);
        EXPECT_EQ(got->count, c.point->count);
    }
}

}  // namespace
