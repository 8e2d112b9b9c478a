// Replies at a line rate (Fault::LineRate, SimState::lineBaud): a reply takes at least the time a
// serial line at 8N1 (10 bits a byte) needs for its bytes, arrives whole, in order and in more than
// one piece, and holds up neither the other connections nor a stop. Only lower bounds on time are
// checked: a loaded machine may always be slower.
#include <chrono>
#include <string>

#include "sim/sim_fixture.h"

namespace ZORV_UNITY_ID {

using namespace simtest;
using printer_sim::Fault;

const Bytes kBlockRead = Hex("12 62");

// The seconds a line at `baud` takes for `bytes`, less a tenth for the clocks' granularity.
double LineSeconds(size_t bytes, int baud) {
    return 0.9 * static_cast<double>(bytes) * 10.0 / baud;
}

class LineRateTest : public SimTest {
protected:
    void SetUp() override {
        StartSim("esc");
        Connect();
        block = Bytes(256);
        block[0] = 0x78;
        for (size_t i = 1; i < 254; ++i) block[i] = static_cast<uint8_t>(i * 7);
        printer_sim::FixBlockChecksum(block);
        sim->SetParamBlock(block, false);
        key = B("a key value of thirty-two bytes.");
        sim->SetKey(1, 124, key);
        std::string names;
        for (int i = 0; i < 16; ++i) {
            const std::string name = "E_font" + std::to_string(10 + i) + ".ttf";
            sim->SetObject("fonts", name, Bytes(10, 1));
            names += (names.empty() ? "" : ",") + name;
        }
        fonts = Cat(B(names), {0x00});
        doReply = B("selftest printed: 0123456789abcdefghijklmnopqrstuvwxyz0123456789");
        sim->SetDoReply("selftest", doReply);
    }
    struct Timed {
        Bytes got;
        double seconds = 0;
        size_t pieces = 0;
    };
    // Sends the command and reads `want` bytes; the time from the send to the last byte.
    Timed Send(const Bytes& command, size_t want) {
        client.pieces.clear();
        const auto begin = std::chrono::steady_clock::now();
        Timed t;
        t.got = Exchange(command, want, 30000);
        t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        t.pieces = client.pieces.size();
        return t;
    }
    // What each kind of command is answered: the fault name, the command, the whole reply.
    struct Reply {
        const char* fault;
        Bytes command, expected;
    };
    std::vector<Reply> Replies() const {
        return {
            {"getval", TextCommand("getval \"fonts\""), fonts},
            {"block_read", kBlockRead, block},
            {"getkey", KeyFrame(false, 1, 124, {}, 32), key},
            {"do", TextCommand("do \"selftest\""), doReply},
        };
    }

    Bytes block, key, fonts, doReply;
};

TEST_F(LineRateTest, FaultRateSendsAnyReplyAtTheLineRate) {
    const int bauds[] = {9600, 19200, 2400, 4800};
    const std::vector<Reply> replies = Replies();
    for (size_t i = 0; i < replies.size(); ++i) {
        const Reply& r = replies[i];
        SCOPED_TRACE(std::string(r.fault) + " at " + std::to_string(bauds[i]));
        sim->SetFault(r.fault, Fault::LineRate(bauds[i]));
        const Timed t = Send(r.command, r.expected.size());
        EXPECT_EQ(t.got, r.expected);
        EXPECT_GE(t.seconds, LineSeconds(r.expected.size(), bauds[i]));
        EXPECT_GE(t.pieces, 2u) << "paced in pieces, not held back and sent at once";
        sim->ClearFault(r.fault);
    }
}

TEST_F(LineRateTest, StateRateSendsEveryReplyAndAFaultsRateComesFirst) {
    sim->SetLineBaud(9600);
    EXPECT_EQ(sim->State().lineBaud, 9600);
    for (const Reply& r : Replies()) {
        SCOPED_TRACE(r.fault);
        const Timed t = Send(r.command, r.expected.size());
        EXPECT_EQ(t.got, r.expected);
        EXPECT_GE(t.seconds, LineSeconds(r.expected.size(), 9600));
        EXPECT_GE(t.pieces, 2u);
    }
    // A fault that shapes the reply otherwise keeps the state's rate: the pieces of a split, each
    // at the rate.
    sim->SetFault("block_read", Fault::Split({100}, 0));
    Timed split = Send(kBlockRead, block.size());
    EXPECT_EQ(split.got, block);
    EXPECT_GE(split.seconds, LineSeconds(block.size(), 9600));
    // A fault's own rate, slower than the state's, is the one the reply goes at.
    sim->SetLineBaud(115200);
    sim->SetFault("getkey", Fault::LineRate(1200));
    Timed slow = Send(KeyFrame(false, 1, 124, {}, 32), key.size());
    EXPECT_EQ(slow.got, key);
    EXPECT_GE(slow.seconds, LineSeconds(key.size(), 1200));
}

TEST_F(LineRateTest, SlowReplyHoldsUpNoOtherConnectionAndEndsAtAStop) {
    // 256 bytes at 300 baud: more than 8 s of line time.
    sim->SetFault("block_read", Fault::LineRate(300));
    ASSERT_TRUE(client.Send(kBlockRead));
    Bytes first = client.Read(1, 5000);
    ASSERT_EQ(first, Bytes{0x78}) << "the reply begins with its first byte";
    // Meanwhile another connection is answered whole, and the test's calls are served.
    TcpClient other;
    ASSERT_EQ(other.Connect(sim->TcpPort()), 0);
    ASSERT_TRUE(other.Send(KeyFrame(false, 1, 124, {}, 32)));
    EXPECT_EQ(other.Read(32, 5000), key);
    EXPECT_EQ(sim->Key(1, 124), key);
    // The slow reply still goes on; a stop ends it and the connection without the rest of it.
    Bytes sofar = Cat(first, client.Read(block.size(), 1));
    EXPECT_LT(sofar.size(), block.size());
    sim->Stop();
    sofar = Cat(sofar, client.Read(block.size(), 5000));
    EXPECT_TRUE(client.closedByPeer);
    EXPECT_LT(sofar.size(), block.size()) << "the rest of the reply came after the stop";
    EXPECT_EQ(sofar, Bytes(block.begin(), block.begin() + static_cast<long>(sofar.size())));
}

}  // namespace ZORV_UNITY_ID
