// The key engine's unlock, save and reset as a printer receives them, through both key ports
// (the printer connection and the key command module), against the strict printer simulator over a
// network port and over a USB printer: the bytes of each text command as the protocol writes them,
// and the key that the write stored.
#include <gtest/gtest.h>

#include "comm/dev_new_prt.h"
#include "comm/key_engine.h"
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/zorvvar.h"
#include "support/emulated_usb.h"
#include "support/protocol_bytes.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

// ESC FS "& V1 " (1B 1C 26 20 56 31 20), "do ", the action with its double quotes, CR LF.
const Bytes kUnlock = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 'd', 'o', ' ', '"', 'u', 'n', 'l', 'o',
                       'c',  'k',  '_',  'p',  'a',  'r',  'a',  '"', 0x0D, 0x0A};
const Bytes kSave = TextToBytes("\x1B\x1C& V1 do \"save_param_zone\"\r\n");
const Bytes kReset = TextToBytes("\x1B\x1C& V1 do \"reset_printer\"\r\n");

class KeyEngineSimTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        ctx.MakePrinterConnection = MakeDevNewPrt;
        ctx.ConstVar = std::make_unique<TConstVar>();
        CreateZorvVar(ctx);
        ctx.CurPrinterModel = "QV-R846PRO";
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPortString = SimPortString(*sim);
        const bool overUsb = std::string(GetParam()) == "USB";
        if (overUsb) {
            usb = std::make_unique<EmulatedUsbBus>();
            PlugSimPrinter(*usb, ctx, sim->TcpPort(), 8);  // key replies in transfers of 8 bytes
            ctx.CurPortString = "USB";
        }
        ASSERT_EQ(PrtPrinterCreator(ctx, ctx.CurPrinterModel), 0);
        dev = DevPrtOf(ctx);
        ASSERT_NE(dev, nullptr);
        dev->PortTypeText = GetParam();
        dev->PortType = overUsb ? PortTypeUsb : PortTypeNet;
        dev->CreatePort(CmdFamilyEsc);
        dev->PortString = ctx.CurPortString;
        dev->Port->SetHandle(PrtGetHandle(ctx));
        key.Control = "cmbDensity";
        key.Id = 203;
        key.Ack = KeyAckMode::None;
    }
    void TearDown() override {
        if (dev) dev->ClosePort();
        PrtPortClose(ctx);
        ctx.EscLib.reset();  // what the libraries hold on the bus goes before the bus
        ctx.CpclLib.reset();
        ctx.TsplLib.reset();
    }
    // What the printer took once the port is closed for good.
    std::vector<LogEntry> Commands() {
        sim->WaitUntilQuiet(30, 3000);
        return sim->Commands();
    }

    std::unique_ptr<printer_sim::PrinterSim> sim = MakeTcpOnlySim("esc");
    TestContext t;
    Context& ctx = t.ctx;
    TDevNewPrt* dev = nullptr;
    KeyItem key;
    std::unique_ptr<EmulatedUsbBus> usb;
};
INSTANTIATE_TEST_SUITE_P(Ports, KeyEngineSimTest, ::testing::Values("NET", "USB"));

TEST_P(KeyEngineSimTest, UnlockSaveAndResetReachThePrinterThroughBothPorts) {
    sim->SetAckPolicy(printer_sim::AckPolicy::Always);  // the key answered, as the protocol has it
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "printer connection" : "key command module");
        sim->WaitUntilQuiet(30, 3000);
        sim->ClearLog();
        DevNewPrtKeyPort viaConnection(ctx, *dev, 1);
        CmdKeyPort viaModule(ctx, 1, 1);
        IKeyPort& port = which == 0 ? static_cast<IKeyPort&>(viaConnection) : viaModule;
        KeyWriteRules rules;
        rules.Unlock = true;
        rules.PauseMs = 0;
        const std::vector<KeyWriteStep> steps = {{&key, KeyWireValue{3 + which, {}, {}}}};
        EXPECT_TRUE(RunKeyWrite(port, steps, rules).ok());
        std::vector<Bytes> texts;
        for (const LogEntry& e : Commands()) {
            EXPECT_NE(e.kind, CmdKind::Refused) << e.note;
            if (e.kind != CmdKind::SetKey) texts.push_back(e.raw);
        }
        EXPECT_EQ(texts, (std::vector<Bytes>{kUnlock, kSave, kReset}));
        EXPECT_EQ(sim->Key(1, 203), (Bytes{static_cast<uint8_t>(3 + which)}));
    }
}

}  // namespace ZORV_UNITY_ID
