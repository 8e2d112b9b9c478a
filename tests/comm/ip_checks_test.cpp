#include "comm/ip_checks.h"

#include <gtest/gtest.h>

#include <array>

#include "comm/lib_modules.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/ipv4_text.h"
#include "platform/prtlib/port_string.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

// Every place that takes an address reads a text the same way: the checks of the windows
// (IsValidIp, IsValidIpDotted, IsIpAddressText, TGlobalVar's), the bytes the Wi-Fi windows send
// and the address the port string connects to. "010" is decimal 10 everywhere, never octal 8;
// the shorter and hexadecimal forms of inet_addr are no address.
TEST(IpChecks, EveryReaderTakesTheAddressAsTyped) {
    const struct {
        const char* text;
        std::optional<uint32_t> address;  // what is connected to; nullopt: refused everywhere
    } cases[] = {
        {"192.168.0.33", 0xC0A80021u},
        {"192.168.1.010", 0xC0A8010Au},  // not 192.168.1.8
        {"010.001.000.099", 0x0A010063u},
        {"0.0.0.0", 0u},
        {"255.255.255.254", 0xFFFFFFFEu},
        {"0", std::nullopt},
        {"0x57.00", std::nullopt},
        {"0x0A.1.1.1", std::nullopt},
        {"192.168.1", std::nullopt},
        {"10.1", std::nullopt},
        {"167772161", std::nullopt},
        {"1.2.3.0004", std::nullopt},
        {"1234.1.1.1", std::nullopt},
        {"08.1.1.1", 0x08010101u},
        {"1.2.3.4 x", std::nullopt},
        {"1.2.3.4\t", std::nullopt},
        {" 1.2.3.4", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {"1.2..4", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"256.1.1.1", std::nullopt},
        {"1.2.3.\xEF\xBC\x94", std::nullopt},  // a full-width digit
        {"", std::nullopt},
        {"printer", std::nullopt},
    };
    TestContext t;
    CreateGlobalVar(t.ctx);
    TGlobalVar& g = *t.ctx.GlobalVar;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const bool valid = c.address.has_value();
        EXPECT_EQ(IsValidIp(c.text), valid);
        EXPECT_EQ(IsValidIpDotted(c.text), valid);
        EXPECT_EQ(IsIpAddressText(c.text), valid);
        EXPECT_EQ(g.IsValidIp(c.text), valid);
        std::array<uint8_t, 4> bytes{};
        EXPECT_EQ(g.IpTextToBytes(c.text, bytes), valid);
        if (valid) {
            EXPECT_EQ(bytes, (std::array<uint8_t, 4>{uint8_t(*c.address >> 24), uint8_t(*c.address >> 16),
                                                     uint8_t(*c.address >> 8), uint8_t(*c.address)}));
        }
        // The port string trims its fields, as the dialog trims what it stores.
        if (c.text != TrimText(c.text)) continue;
        const PortSpec port = ParsePortString(std::string("NET,") + c.text + ",9100");
        EXPECT_EQ(port.kind == PortKind::Net, valid);
        if (port.kind == PortKind::Net) {
            EXPECT_EQ(port.ipAddress, *c.address);
        }
    }
    // 255.255.255.255 reads as an address but is the no-address value: no check takes it, and the
    // port string does not connect to it.
    for (const char* none : {"255.255.255.255"}) {
        EXPECT_FALSE(IsValidIp(none));
        EXPECT_FALSE(g.IsValidIp(none));
        EXPECT_TRUE(g.IsDottedQuad(none));
        EXPECT_EQ(ParsePortString(std::string("NET,") + none + ",9100").kind, PortKind::Invalid);
    }
}

// What goes to a printer as text: the address read, in its plain decimal form.
TEST(IpChecks, ThePlainFormOfAnAddress) {
    const struct {
        const char* text;
        std::optional<std::string> plain;
    } cases[] = {
        {"192.168.1.010", "192.168.1.10"}, {"010.001.000.099", "10.1.0.99"}, {"08.09.0.00", "8.9.0.0"},
        {"0.0.0.0", "0.0.0.0"},            {"192.168.1.10", "192.168.1.10"}, {"255.255.255.255", "255.255.255.255"},
        {"192.168.1", std::nullopt},       {"1.2.3.0004", std::nullopt},    {" 1.2.3.4", std::nullopt},
        {"0x0A.1.1.1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainIpv4Text(c.text), c.plain) << c.text;
}

// 0.0.0.0 is an address for the checks (the printer dialog stores it) and a port string; it names
// no printer, so opening it fails and connects nowhere (Linux would reach the local host with it).
TEST(IpChecks, TheAnyAddressIsTakenAndOpensNoConnection) {
    EXPECT_TRUE(IsValidIpDotted("0.0.0.0"));
    printer_sim::PrinterSim sim{[] {
        printer_sim::SimOptions o;
        o.udpEnabled = false;
        return o;
    }()};
    ASSERT_TRUE(sim.Start()) << sim.LastError();
    const std::string port = "NET,0.0.0.0," + std::to_string(sim.TcpPort());
    EXPECT_EQ(ParsePortString(port).kind, PortKind::Net);
    TestContext tc;
    ASSERT_EQ(EscPrinterCreator(tc.ctx, "KG743"), 0);
    EXPECT_EQ(EscPortOpen(tc.ctx, port), prtcode::OpenFailed);
    EXPECT_EQ(EscPortOpen(tc.ctx, SimPortString(sim)), prtcode::Ok);  // the same printer on its address
    EscPortClose(tc.ctx);
    sim.WaitUntilQuiet(10, 3000);
    EXPECT_EQ(sim.ConnectionCount(), 1);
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
