// The printer library's USB port over an emulated bus whose printer is bridged to the printer
// simulator: which interface it takes, the kernel driver, the transfers and their faults, and what
// it gives back when it closes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/context.h"
#include "platform/prtlib/prtlib.h"
#include "support/emulated_usb.h"
#include "support/getval_exchange.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

constexpr int kLongWaitMs = 10 * 60 * 1000;  // a wait that would outlast the test: it must not happen

class PrtLibUsb : public ::testing::Test {
protected:
    TestContext tc;
    EmulatedUsbBus bus;
    std::unique_ptr<printer_sim::PrinterSim> sim = MakeTcpOnlySim("esc");
    std::shared_ptr<IPrinterLibrary> lib = CreatePrinterLibrary(tc.ctx, PrtLibFamily::Esc);
    PrtHandle h = 0;

    void SetUp() override {
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        tc.ctx.LibUsb = bus.Functions();
        ASSERT_EQ(lib->PrinterCreator(&h, "KG743"), 0);
    }
    int Write(const std::string& s) { return PortWrite(*lib, h, s); }
    std::string Read(int size, int* code) { return PortRead(*lib, h, size, code); }
    // The value's getval over the port: the reply and the bytes the printer took.
    void ExpectValueExchange(const std::string& value) { ::ExpectValueExchange(*lib, h, *sim, value); }
    // Nothing of the program's is left on the bus.
    void ExpectNothingHeld() {
        EXPECT_EQ(bus.OpenHandles(), 0);
        EXPECT_EQ(bus.Sessions(), 0);
        EXPECT_EQ(bus.ListsOut(), 0);
        EXPECT_EQ(bus.ConfigsOut(), 0);
    }
};

// Devices that are no printer come first; the printer's interface has usblp bound, which is
// detached while the port is open and bound again when it closes.
TEST_F(PrtLibUsb, TakesTheFirstPrinterInterfaceAndGivesItBack) {
    const int vendor = bus.Plug(UsbOtherDevice(0x6FCE, 0x4011));
    const int hid = bus.Plug(UsbOtherDevice(0x046D, 0xC31C, LIBUSB_CLASS_HID));
    UsbDeviceSpec described = UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort());
    described.interfaces[0].kernelDriver = true;
    const int printer = bus.Plug(described);
    const int second = bus.Plug(UsbPrinterDevice(0x5E3B, 0x7008, sim->TcpPort()));
    sim->SetValue("fw_text", "V2.07 build 3");

    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    EXPECT_TRUE(bus.Claimed(printer));
    EXPECT_FALSE(bus.KernelDriverBound(printer));
    EXPECT_FALSE(bus.Claimed(vendor) || bus.Claimed(hid) || bus.Claimed(second));
    EXPECT_EQ(lib->PortOpen(h, "USB"), prtcode::AlreadyOpen);
    ExpectValueExchange("V2.07 build 3");

    EXPECT_EQ(lib->PortClose(h), 0);
    EXPECT_FALSE(bus.Claimed(printer));
    EXPECT_TRUE(bus.KernelDriverBound(printer));
    ExpectNothingHeld();
}

// A printer interface in alternate setting 1 (setting 0 has no endpoints) is selected before use.
TEST_F(PrtLibUsb, SelectsThePrinterAlternateSetting) {
    UsbDeviceSpec described = UsbPrinterDevice(0x6FCE, 0x9006, sim->TcpPort());
    UsbAltSettingSpec bare;
    bare.interfaceClass = LIBUSB_CLASS_VENDOR_SPEC;
    described.interfaces[0].altSettings.insert(described.interfaces[0].altSettings.begin(), bare);
    const int printer = bus.Plug(described);
    sim->SetValue("fw_text", "alt");
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    EXPECT_EQ(bus.AltSetting(printer), 1);
    ExpectValueExchange("alt");
}

// Of a printer's alternate settings the two-way one is taken, whatever their order, also over a
// setting of a vendor's own protocol that has a bulk in too; a one-way setting (writes only) is
// taken only over one of IEEE 1284.4, whose channels speak a packet protocol of their own.
TEST_F(PrtLibUsb, TakesTheTwoWayAlternateSettingWhateverTheirOrder) {
    UsbAltSettingSpec ieee1284_4 = PrinterAltSetting(true, 0x01, 0x82);
    ieee1284_4.protocol = 3;
    UsbAltSettingSpec vendor = PrinterAltSetting(true, 0x03, 0x84);
    vendor.protocol = 0xFF;
    struct Case {
        const char* what;
        std::vector<UsbAltSettingSpec> settings;
        int taken;
        bool replies;
    };
    const std::vector<Case> cases = {
        {"one-way, then two-way", {PrinterAltSetting(false, 0x03, 0), PrinterAltSetting(true, 0x01, 0x82)}, 1, true},
        {"two-way, then one-way", {PrinterAltSetting(true, 0x01, 0x82), PrinterAltSetting(false, 0x03, 0)}, 0, true},
        {"1284.4, then one-way", {ieee1284_4, PrinterAltSetting(false, 0x03, 0)}, 1, false},
        {"vendor's with bulk in, then two-way", {vendor, PrinterAltSetting(true, 0x01, 0x82)}, 1, true},
        {"two-way, then vendor's with bulk in", {PrinterAltSetting(true, 0x01, 0x82), vendor}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsbDeviceSpec described = UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort());
        described.interfaces[0].altSettings = c.settings;
        const int printer = bus.Plug(described);
        sim->SetValue("fw_text", "two-way");
        sim->ClearLog();
        tc.ctx.Timing.ReadFirstByteMs = c.replies ? 5000 : kLongWaitMs;
        ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
        EXPECT_EQ(bus.AltSetting(printer), c.taken);
        if (c.replies) {
            ExpectValueExchange("two-way");
        } else {
            ASSERT_EQ(Write(GetValCommand("fw_text")), 0);
            int code = -1;
            EXPECT_EQ(Read(10, &code), "");
            EXPECT_EQ(code, prtcode::ReadTimeout);
        }
        EXPECT_EQ(lib->PortClose(h), 0);
        bus.Unplug(printer);
    }
}

// A reply the printer hands over in small transfers, and one larger than a whole transfer, is
// gathered whole by one read.
TEST_F(PrtLibUsb, RepliesOverSeveralTransfersAreGatheredWhole) {
    struct Case {
        size_t inTransferMax;  // 0: as much as the program asks for
        size_t valueSize;
    };
    for (const Case c : {Case{8, 100}, Case{0, 3 * 4096 + 17}}) {
        SCOPED_TRACE(c.valueSize);
        UsbDeviceSpec described = UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort());
        described.inTransferMax = c.inTransferMax;
        const int printer = bus.Plug(described);
        std::string value;
        for (size_t i = 0; i < c.valueSize; ++i) value += static_cast<char>('A' + i % 26);
        sim->SetValue("fw_text", value);
        sim->ClearLog();
        ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
        ExpectValueExchange(value);
        const std::vector<int> ins = bus.InTransfers(printer);
        EXPECT_GT(ins.size(), 1u);
        const size_t limit = c.inTransferMax ? c.inTransferMax : 4096;
        for (int n : ins) EXPECT_LE(static_cast<size_t>(n), limit);
        EXPECT_EQ(lib->PortClose(h), 0);
        bus.Unplug(printer);
    }
}

// A printer without a bulk-in endpoint takes what is written; a read answers "no byte" at once
// instead of waiting for its deadline, and there is no input to wait for.
TEST_F(PrtLibUsb, APrinterWithoutBulkInTakesWritesAndAnswersReadsAtOnce) {
    const int printer = bus.Plug(UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort(), false));
    tc.ctx.Timing.ReadFirstByteMs = kLongWaitMs;
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    const std::string command = GetValCommand("fw_text");
    ASSERT_EQ(Write(command), 0);
    int code = -1;
    EXPECT_EQ(Read(10, &code), "");
    EXPECT_EQ(code, prtcode::ReadTimeout);
    EXPECT_FALSE(lib->WaitInput(h, kLongWaitMs));
    auto e = sim->WaitForEntry([](const printer_sim::LogEntry& e) { return e.kind == printer_sim::CmdKind::GetVal; }, 3000);
    ASSERT_TRUE(e);
    EXPECT_EQ(std::string(e->raw.begin(), e->raw.end()), command);
    EXPECT_TRUE(bus.InTransfers(printer).empty());
}

// A transfer that times out after part of the bytes went: the rest follows, nothing is sent twice.
TEST_F(PrtLibUsb, AWriteThatTimesOutPartWayGoesOnWithTheRest) {
    const int printer = bus.Plug(UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort()));
    sim->SetValue("fw_text", "whole");
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    bus.TimeOutNextOutAfter(printer, 5);
    ExpectValueExchange("whole");
    const std::vector<int> outs = bus.OutTransfers(printer);
    ASSERT_GE(outs.size(), 2u);
    EXPECT_EQ(outs[0], 5);
}

// Why an open fails, and that a failed open leaves nothing held on the bus.
TEST_F(PrtLibUsb, OpenFailuresTellWhy) {
    struct Case {
        const char* what;
        std::function<void(EmulatedUsbBus&, uint16_t)> plug;
        int code;
    };
    const Case cases[] = {
        {"no device", [](EmulatedUsbBus&, uint16_t) {}, prtcode::OpenFailed},
        {"no bus", [](EmulatedUsbBus& b, uint16_t port) {
             b.Plug(UsbPrinterDevice(0x6FCE, 0x9008, port));
             b.SetPresent(false);
         }, prtcode::OpenFailed},
        {"devices without a printer interface", [](EmulatedUsbBus& b, uint16_t) {
             b.Plug(UsbOtherDevice(0x6FCE, 0x4011));
             b.Plug(UsbOtherDevice(0x0781, 0x5567, LIBUSB_CLASS_MASS_STORAGE));
         }, prtcode::OpenFailed},
        {"access denied", [](EmulatedUsbBus& b, uint16_t port) {
             UsbDeviceSpec s = UsbPrinterDevice(0x6FCE, 0x9008, port);
             s.openError = LIBUSB_ERROR_ACCESS;
             b.Plug(s);
         }, prtcode::UsbAccessDenied},
        {"claimed by another program", [](EmulatedUsbBus& b, uint16_t port) {
             UsbDeviceSpec s = UsbPrinterDevice(0x6FCE, 0x9008, port);
             s.claimError = LIBUSB_ERROR_BUSY;
             b.Plug(s);
         }, prtcode::UsbBusy},
        {"a kernel driver that will not let go", [](EmulatedUsbBus& b, uint16_t port) {
             UsbDeviceSpec s = UsbPrinterDevice(0x6FCE, 0x9008, port);
             s.interfaces[0].kernelDriver = true;
             s.detachError = LIBUSB_ERROR_OTHER;
             b.Plug(s);
         }, prtcode::UsbBusy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus.Clear();
        c.plug(bus, sim->TcpPort());
        EXPECT_EQ(lib->PortOpen(h, "USB"), c.code);
        // What the next error box tells.
        EXPECT_EQ(tc.ctx.UsbPortProblem, c.code == prtcode::UsbAccessDenied ? UsbProblem::AccessDenied
                                         : c.code == prtcode::UsbBusy        ? UsbProblem::Busy
                                                                             : UsbProblem::None);
        int code = -1;
        Read(1, &code);
        EXPECT_EQ(code, prtcode::NotOpen);
        ExpectNothingHeld();
    }
}

// A printer that refuses this user comes first: the next printer on the bus is taken.
TEST_F(PrtLibUsb, APrinterThatCannotBeOpenedIsPassedForTheNext) {
    UsbDeviceSpec denied = UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort());
    denied.openError = LIBUSB_ERROR_ACCESS;
    bus.Plug(denied);
    const int printer = bus.Plug(UsbPrinterDevice(0x5E3B, 0x7008, sim->TcpPort()));
    sim->SetValue("fw_text", "second");
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    EXPECT_TRUE(bus.Claimed(printer));
    ExpectValueExchange("second");
}

// Unplugged while a read waits for its reply, or while a write waits for the printer to take
// bytes: the call ends with its error as soon as the device goes (the waits are ten minutes
// long), the context records the unplug, and the printer plugged back opens again.
TEST_F(PrtLibUsb, UnpluggedDuringATransferEndsItAtOnceAndThePrinterOpensAgainWhenBack) {
    for (const bool duringRead : {true, false}) {
        SCOPED_TRACE(duringRead ? "read" : "write");
        const int printer = bus.Plug(UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort()));
        tc.ctx.Timing.ReadFirstByteMs = kLongWaitMs;
        tc.ctx.Timing.WriteStallMs = kLongWaitMs;
        ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
        EXPECT_EQ(tc.ctx.UsbPortProblem, UsbProblem::None);
        int code = -1;
        std::thread call([&] {
            if (duringRead) {
                Read(10, &code);
            } else {
                // More than the printer's buffers hold while it reads nothing.
                const std::string big(64 * 1024 * 1024, 'x');
                code = Write(big);
            }
        });
        if (!duringRead) sim->Freeze(printer_sim::FreezePoint::AtOnce());
        ASSERT_TRUE(bus.WaitForWaitingTransfer(printer, 10000));
        bus.Unplug(printer);
        call.join();
        EXPECT_EQ(code, duringRead ? prtcode::ReadError : prtcode::WriteFailed);
        EXPECT_EQ(tc.ctx.UsbPortProblem, UsbProblem::Unplugged);
        EXPECT_EQ(Write("x"), prtcode::WriteFailed);
        sim->Thaw();

        // Plugged back: a new device on the bus, found by the next open.
        bus.Plug(UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort()));
        sim->SetValue("fw_text", "back");
        sim->ClearLog();
        tc.ctx.Timing.ReadFirstByteMs = 60000;  // a deadline: the reply ends the wait
        ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
        EXPECT_EQ(tc.ctx.UsbPortProblem, UsbProblem::None);
        ExpectValueExchange("back");
        EXPECT_EQ(lib->PortClose(h), 0);
        bus.Clear();
    }
}

// The device goes while bytes it already handed over wait for the reader: a write in between
// fails, the reader still gets those bytes, and the read after them tells the unplug.
TEST_F(PrtLibUsb, BytesTakenInBeforeAnUnplugAreStillRead) {
    const int printer = bus.Plug(UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort()));
    const std::string reply = std::string("0123456789") + '\0';
    sim->SetValue("fw_text", "0123456789");
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    ASSERT_EQ(Write(GetValCommand("fw_text")), 0);
    int code = -1;
    EXPECT_EQ(Read(1, &code), "0");
    size_t taken = 0;  // what the port took in from the device
    for (int n : bus.InTransfers(printer)) taken += static_cast<size_t>(n);
    ASSERT_GT(taken, 1u);
    bus.Unplug(printer);
    EXPECT_EQ(Write("x"), prtcode::WriteFailed);
    EXPECT_EQ(Read(static_cast<int>(reply.size()), &code), reply.substr(1, taken - 1));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Read(1, &code), "");
    EXPECT_EQ(code, prtcode::ReadError);
    EXPECT_EQ(tc.ctx.UsbPortProblem, UsbProblem::Unplugged);
}

// A stalled bulk-in endpoint ends the read with an error at once, not at its deadline.
TEST_F(PrtLibUsb, AStalledBulkInEndsTheReadAtOnce) {
    const int printer = bus.Plug(UsbPrinterDevice(0x6FCE, 0x9008, sim->TcpPort()));
    tc.ctx.Timing.ReadFirstByteMs = kLongWaitMs;
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    bus.StallIn(printer);
    int code = -1;
    EXPECT_EQ(Read(10, &code), "");
    EXPECT_EQ(code, prtcode::ReadError);
    EXPECT_EQ(tc.ctx.UsbPortProblem, UsbProblem::None);  // a stall is no unplug
}

}  // namespace
