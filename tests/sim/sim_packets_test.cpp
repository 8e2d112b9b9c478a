// The simulator's packet mode: download starts, packets collected into the object, the answers,
// and what it does with packets that are wrong.
#include <gtest/gtest.h>

#include "comm/download_block.h"
#include "sim/sim_fixture.h"

namespace ZORV_UNITY_ID {

using namespace simtest;

Bytes Packet(const Bytes& image, uint32_t index, int payload, uint8_t fill) {
    Bytes b;
    FillDownloadBlock(b, image, index, payload, fill);
    return b;
}
Bytes Image(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 3 + 1);
    return b;
}
Bytes AnswerOf(const Bytes& packet) {
    Bytes a(12, 0);
    std::copy_n(packet.begin(), 8, a.begin());
    uint16_t s = printer_sim::Sum16(a.data(), 10);
    a[10] = static_cast<uint8_t>(s);
    a[11] = static_cast<uint8_t>(s >> 8);
    return a;
}

class SimPacketsTest : public SimTest {
protected:
    void SetUp() override {
        StartSim("esc");
        Connect();
    }
};

TEST_F(SimPacketsTest, BothStartsCollectTheObjectAndAnswerEachPacket) {
    struct Case {
        Bytes start;
        std::string kind, item;
        int payload;
        uint8_t fill;
    };
    const Case cases[] = {
        {Hex("12 46"), printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem, 2048, 0xFF},
        {Hex("12 46"), printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem, 1024, 0xFF},
        {TextCommand("do \"download\" \"bitmaps\" \"R_logo.bmp\""), "bitmaps", "R_logo.bmp", 1024, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item + " " + std::to_string(c.payload));
        EXPECT_EQ(Exchange(c.start, 2), B("OK"));
        const Bytes image = Image(static_cast<size_t>(c.payload) * 2 + 17);
        for (uint32_t i = 0; i < 3; ++i) {
            Bytes p = Packet(image, i, c.payload, c.fill);
            EXPECT_EQ(Exchange(p, 12), AnswerOf(p));
        }
        EXPECT_EQ(sim->Object(c.kind, c.item), image);
    }
}

TEST_F(SimPacketsTest, WrongPacketsAreAnsweredButNotStored) {
    EXPECT_EQ(Exchange(Hex("12 46"), 2), B("OK"));
    const Bytes image = Image(3000);
    Bytes p0 = Packet(image, 0, 2048, 0xFF);
    Bytes badSum = p0;
    badSum[2058] ^= 1;
    EXPECT_EQ(Exchange(badSum, 12), AnswerOf(badSum));
    Bytes skipped = Packet(image, 1, 2048, 0xFF);
    EXPECT_EQ(Exchange(p0, 12), AnswerOf(p0));
    EXPECT_EQ(Exchange(skipped, 12), AnswerOf(skipped));  // right order after the bad one
    EXPECT_EQ(Exchange(skipped, 12), AnswerOf(skipped));  // the same packet again: not stored
    EXPECT_EQ(sim->Object(printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem), image);
    WaitCommands(5);
    auto log = Commands();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NE(log[1].note.find("bad sum"), std::string::npos);
    EXPECT_NE(log[4].note.find("expected 2"), std::string::npos);
}

TEST_F(SimPacketsTest, PacketBytesOutsidePacketModeAreNoPacket) {
    const Bytes p = Packet(Image(10), 0, 1024, 0);
    EXPECT_TRUE(Exchange(p, 12, 200).empty());
    for (const LogEntry& e : Commands()) EXPECT_NE(e.kind, CmdKind::DownloadBlock);
}

TEST_F(SimPacketsTest, NewStartEmptiesTheObject) {
    EXPECT_EQ(Exchange(Hex("12 46"), 2), B("OK"));
    Bytes p = Packet(Image(100), 0, 2048, 0xFF);
    Exchange(p, 12);
    EXPECT_EQ(Exchange(Hex("12 46"), 2), B("OK"));
    EXPECT_EQ(sim->Object(printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem), Bytes{});
}

}  // namespace
