// The private protocol against the printer simulator over TCP: the printer connection's key
// frames, acknowledgements, machine code and named values, and the key command module.
#include <gtest/gtest.h>

#include "comm/cmd_key.h"
#include "comm/dev_new_prt.h"
#include "comm/key_frame.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/constvar.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

// Runs the printer connection and the context-based command functions against a simulator over
// real loopback connections. Tests set keys, named values and acknowledgement behaviour on the
// simulator, make calls, then compare the results with its stored state and its log. Both routes
// use the printer handle created in SetUp, so tests that switch between them close one before
// opening the other. A plain write returns without proof that the simulator has handled it, so its
// effect is checked after waiting for a log entry or after a later answer on the same connection.
class ProtocolSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // simulator that did not start.
        ASSERT_TRUE(sim.Start()) << sim.LastError();
        // Plain writes do not read an acknowledgement, and one left unread would be taken for the
        // start of the next answer. Tests that want acknowledgements turn them on themselves.
        sim.SetAckPolicy(printer_sim::AckPolicy::Never);
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPortString = SimPortString(sim);
        ASSERT_EQ(EscPrinterCreator(ctx, "QV-K715"), 0);
        dev.CreatePort(CmdFamilyEsc);
        // The handle exists only after the creator call above, and this line gives it to the
        // connection's port.
        dev.Port->SetHandle(EscGetHandle(ctx));
        dev.PortString = ctx.CurPortString;
    }
    void TearDown() override { dev.ClosePort(); }
    // Waits for a matching log entry up to the limit and is empty if none came, so callers assert
    // it before use. A key id of -1 matches any key.
    std::optional<LogEntry> Entry(CmdKind kind, int keyId = -1) {
        return sim.WaitForEntry(
            [&](const LogEntry& e) { return e.kind == kind && (keyId < 0 || e.keyId == keyId); }, 2000);
    }

    printer_sim::PrinterSim sim;
    TestContext t;
    Context& ctx = t.ctx;
    // Built from ctx, so it is declared after it, and it is destroyed before the context and the
    // simulator.
    TDevNewPrt dev{ctx};
};

TEST_F(ProtocolSimTest, KeyWritesAndReadsOfEveryKind) {
    ASSERT_TRUE(dev.OpenPort());
    EXPECT_EQ(dev.SetKeyU8(1, 120, 2), 0);
    EXPECT_EQ(dev.SetKeyU16(1, 204, 0x0123), 0);
    EXPECT_EQ(dev.SetKeyU32(1, 400, 3600), 0);
    EXPECT_TRUE(dev.SetKeyText(1, 116, "Printer-A", false, 32));
    EXPECT_TRUE(dev.SetKeyTextUtf8(1, 124, "Büro-Netz", false, 32));
    EXPECT_TRUE(dev.SetKeyBytes(1, 129, Bytes{192, 168, 0, 9}));
    // Key 129 is the last one written, and one connection keeps the order. Once it is in the log,
    // the earlier writes have been handled too and the stored keys can be compared.
    auto e = Entry(CmdKind::SetKey, 129);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->raw, BuildSetKeyFrame(1, 129, Bytes{192, 168, 0, 9}));
    EXPECT_EQ(sim.Key(1, 120), Bytes{2});
    // Numbers are stored low byte first: 0x0123 becomes 23 01, and 3600, which is 0x0E10, becomes
    // 10 0E 00 00.
    EXPECT_EQ(sim.Key(1, 204), (Bytes{0x23, 0x01}));
    EXPECT_EQ(sim.Key(1, 400), (Bytes{0x10, 0x0E, 0, 0}));

    uint8_t u8 = 0;
    // The numeric readers return the number of bytes read, here 1, 2 and 4, and hand the value
    // back through the reference.
    EXPECT_EQ(dev.GetKeyU8(1, 120, u8, 50), 1);
    EXPECT_EQ(u8, 2);
    uint16_t u16 = 0;
    EXPECT_EQ(dev.GetKeyU16(1, 204, u16), 2);
    EXPECT_EQ(u16, 0x0123);
    uint32_t u32 = 0;
    EXPECT_EQ(dev.GetKeyU32(1, 400, u32, -1), 4);
    EXPECT_EQ(u32, 3600u);
    int status = 0;
    std::string text;
    dev.GetKeyText(1, 116, 32, status, 50, text);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(text, "Printer-A");
    dev.DrainInput();  // the zero padding of the 32-byte answer
    dev.GetKeyTextUtf8(1, 124, 32, status, text);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(text, "Büro-Netz");
    dev.DrainInput();
    // The buffer needs its four bytes beforehand, since the read fills existing space.
    Bytes ip(4, 0);
    dev.GetKeyBytes(1, 129, ip, 4, status, 50);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ip, (Bytes{192, 168, 0, 9}));

    // The factory area is a separate set of keys.
    EXPECT_EQ(dev.SetKeyU8(0, 120, 7), 0);
    // The write of 7 to area 0 must leave the 2 in area 1 alone. This answer also shows that the
    // write before it has been handled, so area 0 can be checked without waiting.
    EXPECT_EQ(dev.GetKeyU8(1, 120, u8, 50), 1);
    EXPECT_EQ(u8, 2);
    EXPECT_EQ(sim.Key(0, 120), Bytes{7});
}

TEST_F(ProtocolSimTest, AcknowledgedWritesFollowThePrintersStatusByte) {
    ASSERT_TRUE(dev.OpenPort());
    sim.SetAckPolicy(printer_sim::AckPolicy::Always);
    struct Case {
        uint8_t status;
        bool accepted;
    };
    // Status 0 and 4 count as accepted, 1 and 2 as refused, and the rule must be the same for each
    // kind of acknowledged write.
    for (Case c : {Case{0, true}, Case{4, true}, Case{1, false}, Case{2, false}}) {
        sim.SetAckStatus(203, c.status);
        EXPECT_EQ(dev.SetKeyU8Ack(1, 203, 3), c.accepted) << int(c.status);
        EXPECT_EQ(dev.SetKeyU16Ack(1, 203, 3), c.accepted) << int(c.status);
        EXPECT_EQ(dev.SetKeyU32Ack(1, 203, 3), c.accepted) << int(c.status);
        EXPECT_EQ(dev.SetKeyTextAck(1, 203, "x", false, 4), c.accepted) << int(c.status);
        EXPECT_EQ(dev.SetKeyBytesAck(1, 203, Bytes{3}), c.accepted) << int(c.status);
    }
    // A wrong echoed key id is refused; so is no answer.
    sim.SetAckStatus(203, 0);
    // The fault applies once, so just the next acknowledgement carries a wrong key id. The status
    // is set to 0 first, which leaves the id as the reason for the refusal.
    sim.SetFault("setkey:203", [] {
        printer_sim::Fault f;
        f.corruptEchoedId = true;
        f.times = 1;
        return f;
    }());
    EXPECT_FALSE(dev.SetKeyU8Ack(1, 203, 3));
    // Clears whatever is left of the refused answer, so the next check really meets a silent
    // printer.
    dev.DrainInput();
    sim.SetAckPolicy(printer_sim::AckPolicy::Never);
    EXPECT_FALSE(dev.SetKeyU8Ack(1, 203, 3));

    // The separate acknowledgement read after a plain write.
    sim.SetAckPolicy(printer_sim::AckPolicy::Always);
    sim.SetAckStatus(105, 4);
    // This write does not read the acknowledgement but leaves it waiting on the connection, where
    // ReadKeyAck picks it up for the same key id.
    EXPECT_TRUE(dev.SetKeyText(1, 105, "1234", false, 4) );
    int status = -1;
    EXPECT_TRUE(dev.ReadKeyAck(105, 1, status));
    EXPECT_EQ(status, 4);
}

TEST_F(ProtocolSimTest, MachineCode) {
    ASSERT_TRUE(dev.OpenPort());
    // The closing zero ends the code and is not part of the text, so the eight bytes give seven
    // characters.
    sim.SetMachineCode({'K', '5', '8', '3', 'M', 'B', '6', 0});
    bool ok = false;
    std::string text;
    dev.GetMachineCode(ok, 0, text);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "K583MB6");
    auto e = Entry(CmdKind::MachineCode);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->raw, Bytes(MachineCodeQuery.begin(), MachineCodeQuery.end()));

    sim.SetMachineCode({});  // a printer that does not answer
    // ok and text still hold the earlier success, so both must be reset when no answer comes.
    dev.GetMachineCode(ok, 0, text);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "");
}

TEST_F(ProtocolSimTest, NamedValuesAndActions) {
    sim.SetValue("printer_version", "V1.23");
    sim.SetValue("serial_no", "SN-\xC4\xD6\x99");  // "SN-ÄÖ™" in CP1252
    ASSERT_TRUE(dev.OpenPort());
    std::string text;
    dev.GetVal(std::string(PCmdVal_printer_version), text);
    EXPECT_EQ(text, "V1.23");
    dev.GetVal(std::string(PCmdVal_serial_no), text);
    EXPECT_EQ(text, "SN-\xC3\x84\xC3\x96\xE2\x84\xA2");  // read in the ANSI code page, as setval writes
    EXPECT_EQ(dev.ResetPrinter(false), 0);
    auto e = Entry(CmdKind::Do);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "reset_printer");

    const TConstVar codes;
    // The command set decides which self-test goes out: the ESC setting gives the GS command, the
    // CPCL setting the utilities command.
    dev.Port->PrinterCmdSet = codes.ProtocolTypeEsc;
    EXPECT_TRUE(dev.PrintSelfTest(true));
    EXPECT_TRUE(Entry(CmdKind::GsParenA));
    // The self-test leaves the port closed, so the next one has to open it again.
    EXPECT_EQ(dev.OpenFlag, 0);
    dev.Port->PrinterCmdSet = codes.ProtocolTypeCpcl;
    EXPECT_TRUE(dev.PrintSelfTest(true));
    auto cpcl = Entry(CmdKind::CpclUtilities);
    ASSERT_TRUE(cpcl);
    EXPECT_EQ(cpcl->name, "R-SELFPRINT");

    // The text commands through the dispatcher.
    ASSERT_TRUE(PrtOpenCurrentPort(ctx));
    GetVal(ctx, std::string(PCmdVal_printer_version), text);
    EXPECT_EQ(text, "V1.23");
    EXPECT_EQ(SendSetVal(ctx, std::string(PCmdVal_wifi_name), "Office"), 0);
    // SendSetVal returns once the command is written, so the value is compared only after the
    // simulator has logged it.
    EXPECT_TRUE(sim.WaitForLog([](const auto& log) { return !log.empty() && log.back().kind == CmdKind::SetVal; },
                               2000));
    EXPECT_EQ(sim.Value("wifi_name"), "Office");
    EXPECT_EQ(SendDoOnce(ctx, std::string(PCmdAct_paper_learn)), 0);
    // The name is part of the condition because the log already holds an earlier "do" entry from
    // the reset, which would match on the kind alone.
    auto learn = sim.WaitForEntry([](const LogEntry& x) { return x.kind == CmdKind::Do && x.name == "paper_learn"; },
                                  2000);
    EXPECT_TRUE(learn);
}

TEST_F(ProtocolSimTest, KeyModuleReadsOpenAndCloseOnEachCall) {
    sim.SetKey(1, 202, {3});
    sim.SetKey(1, 400, {0x10, 0x0E, 0, 0});
    sim.SetKey(1, 104, {'P', 'r', 't'});
    uint8_t u8 = 0;
    EXPECT_EQ(ReadKeyU8(ctx, 1, CmdKeyIdsOf(ctx).Key202, u8), 1);
    EXPECT_EQ(u8, 3);
    uint32_t u32 = 0;
    EXPECT_EQ(ReadKeyU32(ctx, 1, CmdKeyIdsOf(ctx).Key400, u32), 4);
    EXPECT_EQ(u32, 3600u);
    std::string text;
    int ok = 0;
    ReadKeyTextEx(ctx, KeyProtoText, ok, 1, CmdKeyIdsOf(ctx).Key104, 32, text);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(text, "Prt");
    // The simulator notices a closed connection a little later, so this waits until none is open
    // before counting. Three reads then make three connections, one for each.
    EXPECT_TRUE(sim.WaitForLog([&](const auto&) { return sim.OpenConnectionCount() == 0; }, 2000));
    EXPECT_EQ(sim.ConnectionCount(), 3);

    // Writes on a port the caller opened.
    ASSERT_TRUE(OpenPrinterPort(ctx));
    // These writers do not open the port themselves, so they must stand between the open and the
    // close.
    EXPECT_EQ(CallSendKeyU32(ctx, KeyProtoU32, ok, 1, 401, 7200), 0);
    EXPECT_EQ(SendKeyText(ctx, 1, 105, "0000", false, 4), 0);
    EXPECT_EQ(KeySendDo(ctx, KeyProtoDo, ok, false, std::string(CmdKeyActions[12])), 0);
    ClosePrinterPort(ctx);
    // The action is sent last, so its arrival means that both key writes before it have been
    // handled.
    EXPECT_TRUE(sim.WaitForEntry([](const LogEntry& x) { return x.kind == CmdKind::Do && x.name == "save_param_zone"; },
                                 2000));
    // 7200 is 0x1C20 and is stored low byte first as 20 1C 00 00.
    EXPECT_EQ(sim.Key(1, 401), (Bytes{0x20, 0x1C, 0, 0}));
    EXPECT_EQ(sim.Key(1, 105), (Bytes{'0', '0', '0', '0'}));
    // The port was closed above, so this read has to open its own connection.
    EXPECT_EQ(CallReadKeyU32(ctx, KeyProtoU32, ok, 1, 401, u32), 4);
    EXPECT_EQ(u32, 7200u);

    // Acknowledgement and status reads of kind 2 with their own open and close.
    sim.SetAckPolicy(printer_sim::AckPolicy::Always);
    sim.SetAckStatus(203, 4);
    ASSERT_TRUE(OpenPrinterPort(ctx));
    // The write leaves the printer's acknowledgement unread, and the status read below collects
    // it. The ids must match, so both use 203.
    EXPECT_EQ(SendKeyU8(ctx, 1, 203, 1), 0);
    int status = -1;
    EXPECT_TRUE(CallReadKeyAckStatus(ctx, KeyProtoDo, ok, false, 203, 1, status));
    EXPECT_EQ(status, 4);
    ClosePrinterPort(ctx);
}

// A text the printer holds is read in the code page its write uses (the ANSI code page, or UTF-8
// for the UTF-8 keys), so that it goes back as the same bytes: key texts through the printer
// connection and the key command module, and named values through every getval reader.
TEST_F(ProtocolSimTest, TextsAreReadInTheCodePageTheirWriteUses) {
    const struct {
        const char* codePage;
        Bytes bytes;
        std::string text;
    } cases[] = {
        {"CP936", {0xB4, 0xF2, 0xD3, 0xA1, 0xBB, 0xFA}, "\xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA"},  // 打印机
        {"CP1252", {'C', 'a', 'f', 0xE9, 0x99}, "Caf\xC3\xA9\xE2\x84\xA2"},                   // Café™
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        ctx.AnsiCodePage = c.codePage;
        Bytes key = c.bytes;
        // Filled with zeros to the 32 bytes that the write below sends, so the stored key can be
        // compared whole after the round trip.
        key.resize(32, 0);
        sim.SetKey(1, 116, key);
        ASSERT_TRUE(dev.OpenPort());
        int status = 0;
        std::string text;
        dev.GetKeyText(1, 116, 32, status, 50, text);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(dev.SetKeyText(1, 116, text, false, 32));
        ASSERT_TRUE(Entry(CmdKind::SetKey, 116));
        EXPECT_EQ(sim.Key(1, 116), key);  // back as it came
        const std::string quoted = std::string(PCmdVal_serial_no);
        sim.SetValue("serial_no", std::string(c.bytes.begin(), c.bytes.end()));
        dev.GetVal(quoted, text);
        EXPECT_EQ(text, c.text);
        // Closed before the key module's reads, which open a connection of their own.
        dev.ClosePort();

        ReadKeyText(ctx, 1, 116, 32, text);
        EXPECT_EQ(text, c.text);
        int ok = 0;
        ReadKeyTextEx(ctx, KeyProtoText, ok, 1, 116, 32, text);
        EXPECT_EQ(text, c.text);
        ASSERT_TRUE(OpenPrinterPort(ctx));
        // Each of these readers sends its own request on the port opened above, so the four must
        // agree on the text for one stored value.
        GetVal(ctx, quoted, text);
        EXPECT_EQ(text, c.text);
        GetValWait(ctx, quoted, 10, text);
        EXPECT_EQ(text, c.text);
        GetValEOF(ctx, quoted, 10, text);
        EXPECT_EQ(text, c.text);
        int count = 0;
        PrtGetValRetry(ctx, quoted, count, text);
        EXPECT_EQ(text, c.text);
        ClosePrinterPort(ctx);
        // Waits for the closed connection to disappear, so the next code page starts without one
        // left over.
        EXPECT_TRUE(sim.WaitForLog([&](const auto&) { return sim.OpenConnectionCount() == 0; }, 2000));
    }
    // A UTF-8 key stays UTF-8 whatever the ANSI code page.
    sim.SetKey(1, 124, {'B', 0xC3, 0xBC, 'r', 'o', 0});
    ASSERT_TRUE(dev.OpenPort());
    int status = 0;
    std::string text;
    // The ANSI code page is still CP1252 from the last round, in which C3 BC would be read as two
    // characters and not as one "ü".
    dev.GetKeyTextUtf8(1, 124, 32, status, text);
    EXPECT_EQ(text, "B\xC3\xBCro");
}

}  // namespace
