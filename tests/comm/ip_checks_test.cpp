#include "comm/ip_checks.h"

#include <gtest/gtest.h>

#include "comm/lib_modules.h"
#include "core/context.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

struct IpCase {
    const char* text;
    bool valid;   // IsValidIp
    bool dotted;  // IsValidIpDotted and IsIpAddressText
};

TEST(IpChecks, Table) {
    const IpCase cases[] = {
        {"192.168.0.33", true, true},
        {"010.1.1.1", true, true},  // octal first part, as inet_addr reads it
        {"0x0A.1.1.1", true, true},
        {"192.168.1", true, false},  // three-part form: a valid address, not the dotted form
        {"10.1", true, false},
        {"167772161", true, false},
        {"255.255.255.255", false, false},  // the no-address value
        {"0xFFFFFFFF", false, false},
        {"1.2.3.4 x", false, false},  // trailing text is refused
        {"1.2.3.4\t", false, false},
        {" 1.2.3.4", false, false},
        {"1.2.3.4.", false, false},
        {"1.2..4", false, false},
        {"256.1.1.1", false, false},
        {"08.1.1.1", false, false},
        {"1.2.3.４", false, false},  // a character outside the ANSI digits
        {"", false, false},
        {"printer", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidIp(c.text), c.valid) << c.text;
        EXPECT_EQ(IsValidIpDotted(c.text), c.dotted) << c.text;
        EXPECT_EQ(IsIpAddressText(c.text), c.dotted) << c.text;
    }
}

std::vector<std::string> Codes(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(std::string{char('0' + i / 10), char('0' + i % 10)});
    return v;
}

TEST(NvImageKeys, NextFreeCode) {
    struct Case {
        std::vector<std::string> listed;
        std::optional<std::string> next;
    };
    std::vector<std::string> all = Codes(0, 99);
    std::vector<std::string> allButLast(all.begin(), all.end() - 1);
    const Case cases[] = {
        {{}, "00"},
        {{"00", "01", "02"}, "03"},
        {{"00", "02"}, "01"},
        {Codes(0, 9), "10"},
        {Codes(0, 19), "20"},
        {{"01", "02"}, "00"},
        {{"00", "05", "01"}, "02"},           // a listed code is never returned, whatever the order
        {{"00", "AB", "01", "zz"}, "02"},     // codes of other software are skipped
        {allButLast, "99"},
        {all, std::nullopt},                  // none free: an error, never an overwrite
    };
    for (const auto& c : cases) EXPECT_EQ(NextFreeNvImageKeyCode(c.listed), c.next);
}

TEST(NvImageKeys, ParsesReplyBlocks) {
    std::vector<std::string> codes;
    bool more = true;
    EXPECT_TRUE(ParseNvImageKeyBlock({0x37, 0x72, 0x40, 0x00}, codes, more));
    EXPECT_TRUE(codes.empty());
    EXPECT_FALSE(more);
    EXPECT_TRUE(ParseNvImageKeyBlock({0x37, 0x72, 0x41, '0', '0', '1', '7', 0x00}, codes, more));
    EXPECT_EQ(codes, (std::vector<std::string>{"00", "17"}));
    EXPECT_TRUE(more);
    codes.clear();
    EXPECT_FALSE(ParseNvImageKeyBlock({0x12, 0x34}, codes, more));
    EXPECT_FALSE(ParseNvImageKeyBlock({0x37, 0x72, 0x55, '0', '0', 0}, codes, more));
    EXPECT_TRUE(codes.empty());
}

class NvImageKeysSim : public ::testing::Test {
protected:
    printer_sim::PrinterSim sim{[] {
        printer_sim::SimOptions o;
        o.udpEnabled = false;
        return o;
    }()};
    TestContext tc;
    void SetUp() override {
        ASSERT_TRUE(sim.Start()) << sim.LastError();
        tc.ctx.CurPortString = SimPortString(sim);
        tc.ctx.CmdFamily = 1;  // the ESC/POS module is used whatever the family
        ASSERT_EQ(EscPrinterCreator(tc.ctx, "KG743"), 0);
    }
};

TEST_F(NvImageKeysSim, ListsTheCodesInAllBlocks) {
    for (int n : {0, 3, 45, 100}) {
        SCOPED_TRACE(n);
        std::vector<std::string> stored = n ? Codes(0, n - 1) : std::vector<std::string>{};
        sim.SetNvKeyCodes(stored);
        EXPECT_EQ(EscListNvImageKeys(tc.ctx), stored);
    }
    EXPECT_EQ(EscNextNvImageKeyCode(tc.ctx), std::nullopt);
    sim.SetNvKeyCodes({"00", "01", "03"});
    EXPECT_EQ(EscNextNvImageKeyCode(tc.ctx), "02");
    auto e = sim.WaitForEntry([](const printer_sim::LogEntry& x) { return x.kind == printer_sim::CmdKind::GsParenL; }, 2000);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->raw, NvImageKeyListRequest);
}

TEST_F(NvImageKeysSim, KeepsAnOpenPortOpenAndGivesNothingWithoutAnswer) {
    sim.SetNvKeyCodes({"00"});
    ASSERT_EQ(EscPortOpen(tc.ctx, tc.ctx.CurPortString), 0);
    EXPECT_EQ(EscListNvImageKeys(tc.ctx), (std::vector<std::string>{"00"}));
    EXPECT_EQ(EscPortOpen(tc.ctx, tc.ctx.CurPortString), prtcode::AlreadyOpen);  // still open
    EscPortClose(tc.ctx);

    tc.ctx.Timing.ReadFirstByteMs = 30;
    sim.SetFault("gs_paren_l", printer_sim::Fault::NoReply());
    EXPECT_TRUE(EscListNvImageKeys(tc.ctx).empty());
    EXPECT_EQ(EscNextNvImageKeyCode(tc.ctx), "00");
}

}  // namespace
