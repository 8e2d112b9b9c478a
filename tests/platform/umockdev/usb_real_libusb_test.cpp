// The USB port, the USB device list and the exchanges over them through the system's libusb-1.0
// (nothing of the program replaced), against printers in a umockdev test bed whose bulk
// endpoints reach the strict printer simulator: enumeration through udev and sysfs, the node's
// open, the kernel driver, claim and alternate setting, bulk URBs and their reaping, and the
// failures as the kernel reports them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "comm/dev_new_prt.h"
#include "comm/download_block.h"
#include "comm/key_engine.h"
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "comm/param_block.h"
#include "comm/printer_selection.h"
#include "comm/transfer_engine.h"
#include "core/catalog.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/msgbox_routines.h"
#include "core/startup.h"
#include "core/zorvvar.h"
#include "platform/libusb_lib.h"
#include "platform/prtlib/prtlib.h"
#include "platform/usb_devices.h"
#include "support/getval_exchange.h"
#include "support/protocol_bytes.h"
#include "support/sched_lateness.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "support/umockdev/usb_test_bed.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Clock = std::chrono::steady_clock;

constexpr int kLongWaitMs = 10 * 60 * 1000;  // a wait that would outlast the test: it must not happen

std::string Letters(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
    return s;
}

// A printer of the bed behind the printer library's USB port, with the system's libusb.
class RealUsb : public ::testing::Test {
protected:
    UsbTestBed bed;  // outlives what the program holds on it
    TestContext tc;
    Context& ctx = tc.ctx;
    std::unique_ptr<printer_sim::PrinterSim> sim = MakeTcpOnlySim("esc");
    std::shared_ptr<IPrinterLibrary> lib;
    PrtHandle h = 0;

    void SetUp() override {
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        ASSERT_FALSE(ctx.LibUsb);  // LibUsbOf gives the system's library
        // A reply's transfers come through the test bed's round trips, which a busy machine spaces
        // out: deadlines that the reply ends as soon as it is in, never waited out by a test.
        ctx.Timing.ReadFirstByteMs = 5000;
        ctx.Timing.ReadIdleGapMs = 1000;
        lib = CreatePrinterLibrary(ctx, PrtLibFamily::Esc);
        ASSERT_EQ(lib->PrinterCreator(&h, "KG743"), 0);
    }
    void TearDown() override {
        if (lib) lib->PortClose(h);
        lib.reset();
        ctx.EscLib.reset();
    }
    int Write(const std::string& s) { return PortWrite(*lib, h, s); }
    std::string Read(int size, int* code) { return PortRead(*lib, h, size, code); }
    // The value's getval over the port, the simulator's log cleared first: the whole reply, and
    // the command as the printer took it.
    void ExpectValueExchange(const std::string& value) {
        sim->ClearLog();
        ::ExpectValueExchange(*lib, h, *sim, value);
    }
};

// The printer's interface in its bidirectional alternate setting, usblp detached while the port
// is open and bound again after the close, and nothing the kernel would refuse on the way.
TEST_F(RealUsb, TakesThePrinterInterfaceAndGivesTheKernelDriverBack) {
    UsbDeviceSpec other = BedPrinter(0x046D, 0xC31C, 0);
    other.interfaces[0].altSettings[1].interfaceClass = LIBUSB_CLASS_HID;
    const int hid = bed.Plug(other);
    UsbDeviceSpec described = BedPrinter(0x5E3B, 0x7008, sim->TcpPort());
    described.interfaces[0].kernelDriver = true;
    const int printer = bed.Plug(described);
    ASSERT_TRUE(bed.KernelDriverBound(printer));
    sim->SetValue("fw_text", "V2.07 build 3");

    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    EXPECT_TRUE(bed.Claimed(printer));
    EXPECT_FALSE(bed.KernelDriverBound(printer));
    EXPECT_EQ(bed.AltSetting(printer), 1);
    EXPECT_FALSE(bed.Claimed(hid));
    ExpectValueExchange("V2.07 build 3");

    EXPECT_EQ(lib->PortClose(h), 0);
    EXPECT_FALSE(bed.Claimed(printer));
    EXPECT_TRUE(bed.KernelDriverBound(printer));
    EXPECT_EQ(bed.Refused(printer), std::vector<std::string>{});
}

// A printer whose first alternate setting is one-way (protocol 1, bulk out only), or of a
// vendor's own protocol (0xFF) with a bulk in, and whose second is two-way: the port takes the
// two-way one and reads the replies; in the other order too.
TEST_F(RealUsb, TakesTheTwoWayAlternateSettingWhateverTheirOrder) {
    UsbAltSettingSpec vendor = PrinterAltSetting(true, 0x03, 0x84);
    vendor.protocol = 0xFF;
    struct Case {
        const char* what;
        std::vector<UsbAltSettingSpec> settings;
        int taken;
    };
    const std::vector<Case> cases = {
        {"one-way, then two-way", {PrinterAltSetting(false, 0x03, 0), PrinterAltSetting(true, 0x02, 0x81)}, 1},
        {"two-way, then one-way", {PrinterAltSetting(true, 0x02, 0x81), PrinterAltSetting(false, 0x03, 0)}, 0},
        {"vendor's with bulk in, then two-way", {vendor, PrinterAltSetting(true, 0x02, 0x81)}, 1},
        {"two-way, then vendor's with bulk in", {PrinterAltSetting(true, 0x02, 0x81), vendor}, 0},
    };
    sim->SetValue("fw_text", "replies");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsbDeviceSpec described = BedPrinter(0x6FCE, 0x9008, sim->TcpPort());
        described.interfaces[0].altSettings = c.settings;
        const int printer = bed.Plug(described);
        ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
        EXPECT_EQ(bed.AltSetting(printer), c.taken);
        ExpectValueExchange("replies");
        EXPECT_FALSE(bed.InUrbs(printer).empty());
        EXPECT_EQ(lib->PortClose(h), 0);
        EXPECT_EQ(bed.Refused(printer), std::vector<std::string>{});
        bed.Unplug(printer);
    }
}

// Each of the maker's four devices between devices of other makers, plugged in and out while the
// program's libusb device list keeps its session: the identification names the model's variant
// of the device on the bus, and a device that was unplugged is no longer seen.
TEST_F(RealUsb, IdentifiesTheModelFromEachOfTheMakersDevices) {
    StartUp(ctx);
    ctx.UsbDevices = std::make_shared<LibusbDeviceList>(ctx);
    UsbDeviceSpec hub = BedPrinter(0x1D6B, 0x0002, 0);
    hub.interfaces[0].altSettings[1].interfaceClass = LIBUSB_CLASS_HUB;
    UsbDeviceSpec mouse = BedPrinter(0x046D, 0xC077, 0);
    mouse.interfaces[0].altSettings[1].interfaceClass = LIBUSB_CLASS_HID;
    bed.Plug(hub);
    bed.Plug(mouse);
    struct Case {
        uint16_t vendor, product;
        const char* entry;
        std::string model;
    };
    const std::string w4a = PrtName_W4_Guid;
    const Case cases[] = {
        {0x5E3B, 0x7008, "uKJAR 3", "QV-K715"}, {0x6FCE, 0x4011, "uKJAR 3", "QV-K715Q"},
        {0x6FCE, 0x9008, "GN872W", "Y85C"},     {0x6FCE, 0x9006, "W4", w4a},
        {0x6FCE, 0x9006, "MQ-RV583D", "Y57BT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " with " + FormatUsbDeviceId(c.vendor, c.product));
        const int printer = bed.Plug(BedPrinter(c.vendor, c.product, 0));
        EXPECT_EQ(IdentifySelectedModel(ctx, c.entry).ModelName, c.model);
        EXPECT_EQ(ctx.UsbDevices->DeviceCount(), 3);
        bed.Unplug(printer);
        EXPECT_EQ(ctx.UsbDevices->DeviceCount(), 2);
        EXPECT_EQ(IdentifySelectedModel(ctx, "Y85").ModelName, "Y85");  // no device of the maker
    }
}

// The parameter block read and written over the real library in the request bytes of the
// protocol: DC2 'b' reads it, DC2 'c' and the 256 bytes with their checksum write it.
TEST_F(RealUsb, ParameterBlockReadAndWrite) {
    bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort()));
    ctx.Lang_Err_ReadData = "E_READ";
    ctx.CmdFamily = CmdFamilyEsc;
    ctx.CurPortString = "USB";
    ASSERT_EQ(EscPrinterCreator(ctx, "M"), 0);
    Bytes stored(256);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i * 7 + 3);
    stored[0] = 0x78;  // the block's marker
    printer_sim::FixBlockChecksum(stored);
    sim->SetParamBlock(stored, false);
    ParamBlock256 block{};
    std::string msg;
    EscReadParamBlock256(ctx, block, msg);
    EXPECT_EQ(msg, "OK");
    EXPECT_EQ(Bytes(block.begin(), block.end()), stored);
    auto read = sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::BlockRead; }, 3000);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->raw, (Bytes{0x12, 0x62}));

    block[10] = 0x55;
    EXPECT_TRUE(EscWriteParamBlock256(ctx, block));
    Bytes expected(block.begin(), block.end());
    printer_sim::FixBlockChecksum(expected);
    auto write = sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::BlockWrite; }, 3000);
    ASSERT_TRUE(write);
    Bytes wantRaw = {0x12, 0x63};
    wantRaw.insert(wantRaw.end(), expected.begin(), expected.end());
    EXPECT_EQ(write->raw, wantRaw);
    EXPECT_TRUE(sim->WaitForLog([&](const std::vector<LogEntry>&) { return sim->ParamBlock() == expected; }, 3000));
    EscPortClose(ctx);
}

// A key window's read and Set through the key engine over the printer connection: the key read
// shows the printer's value; Set unlocks, writes the key, saves and resets in the protocol's bytes.
TEST_F(RealUsb, KeyReadAndSet) {
    bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort(), true, 8));  // key answers in 8-byte packets
    ctx.MakePrinterConnection = MakeDevNewPrt;
    ctx.ConstVar = std::make_unique<TConstVar>();
    CreateZorvVar(ctx);
    ctx.CurPrinterModel = "QV-R846PRO";
    ctx.CmdFamily = CmdFamilyEsc;
    ctx.CurPortString = "USB";
    ASSERT_EQ(PrtPrinterCreator(ctx, ctx.CurPrinterModel), 0);
    TDevNewPrt* dev = DevPrtOf(ctx);
    ASSERT_NE(dev, nullptr);
    dev->PortTypeText = "USB";
    dev->PortType = PortTypeUsb;
    dev->CreatePort(CmdFamilyEsc);
    dev->PortString = "USB";
    dev->Port->SetHandle(PrtGetHandle(ctx));
    sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    sim->SetKey(1, 203, {0x02});

    KeyItem key;
    key.Control = "cmbDensity";
    key.Id = 203;
    key.Ack = KeyAckMode::None;
    key.Conv.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{std::to_string(v.Number), -1};
    };
    {
        DevNewPrtKeyPort port(ctx, *dev, 1);
        std::vector<std::string> shown;
        RunKeyRead(port, {&key}, [&](const KeyItem&, const KeyField& f) { shown.push_back(f.Text); });
        EXPECT_EQ(shown, std::vector<std::string>{"2"});
    }
    sim->WaitUntilQuiet(30, 3000);
    sim->ClearLog();
    {
        DevNewPrtKeyPort port(ctx, *dev, 1);
        KeyWriteRules rules;
        rules.Unlock = true;
        rules.PauseMs = 0;
        EXPECT_TRUE(RunKeyWrite(port, {{&key, KeyWireValue{4, {}, {}}}}, rules).ok());
    }
    sim->WaitUntilQuiet(30, 3000);
    std::vector<Bytes> texts;
    for (const LogEntry& e : sim->Commands()) {
        EXPECT_NE(e.kind, CmdKind::Refused) << e.note;
        if (e.kind != CmdKind::SetKey) texts.push_back(e.raw);
    }
    EXPECT_EQ(texts, (std::vector<Bytes>{TextToBytes("\x1B\x1C& V1 do \"unlock_para\"\r\n"),
                                         TextToBytes("\x1B\x1C& V1 do \"save_param_zone\"\r\n"),
                                         TextToBytes("\x1B\x1C& V1 do \"reset_printer\"\r\n")}));
    EXPECT_EQ(sim->Key(1, 203), (Bytes{0x04}));
    dev->ClosePort();
    PrtPortClose(ctx);
    ctx.EscLib.reset();
}

// A font download: DC2 F alone, then its packets of 10 + 2048 bytes; a Stop during the pause
// after the first packet sends no further one.
TEST_F(RealUsb, FontDownloadAndItsStop) {
    bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort()));
    ctx.CmdFamily = CmdFamilyEsc;
    ctx.CurPortString = "USB";
    ASSERT_EQ(EscPrinterCreator(ctx, "QV-K715"), 0);
    ASSERT_EQ(EscPortOpen(ctx, "USB"), 0);
    Bytes font(3000);
    for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i * 13 + 1);
    auto packetsAfterClose = [&] {
        EscPortClose(ctx);
        sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Disconnect; }, 5000);
        std::vector<LogEntry> out;
        for (const LogEntry& e : sim->Log())
            if (e.kind == CmdKind::DownloadBlock) out.push_back(e);
        return out;
    };
    {
        TransferEngine engine;
        std::promise<TransferOutcome> done;
        ASSERT_TRUE(engine.Start(Dc2FDownloadJob(ctx, font, 2048), {},
                                 [&](const TransferOutcome& o) { done.set_value(o); }));
        const TransferOutcome o = done.get_future().get();
        engine.Join();
        EXPECT_EQ(o.status, TransferStatus::Completed);
        const std::vector<LogEntry> packets = packetsAfterClose();
        ASSERT_EQ(packets.size(), 2u);
        for (const LogEntry& p : packets) EXPECT_EQ(p.raw.size(), 2060u);
        auto first = sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Dc2F; }, 1000);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->raw, (Bytes{0x12, 0x46}));
        EXPECT_EQ(sim->Object(printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem).value_or(Bytes{}), font);
    }
    sim->ClearLog();
    ASSERT_EQ(EscPortOpen(ctx, "USB"), 0);
    {
        TransferEngine engine;
        TransferJob job = Dc2FDownloadJob(ctx, Bytes(6000, 0x5A), 2048);
        job.FirstPacketSettleMs = kLongWaitMs;  // ended by the stop, never waited out
        std::promise<void> settling;
        std::promise<TransferOutcome> done;
        engine.Start(
            job,
            [&](const TransferProgress& p) {
                if (p.phase == TransferPhase::Settling) settling.set_value();
            },
            [&](const TransferOutcome& o) { done.set_value(o); });
        settling.get_future().wait();
        engine.RequestStop();
        const TransferOutcome o = done.get_future().get();
        engine.Join();
        EXPECT_EQ(o.status, TransferStatus::Stopped);
        EXPECT_EQ(o.packetsSent, 1);
        EXPECT_EQ(packetsAfterClose().size(), 1u);
    }
    ctx.EscLib.reset();
}

// A reply the device hands over in several bulk-in transfers: packets of 8 bytes with a transfer
// ended every 8 bytes, and a reply longer than one transfer of the port's buffer, are each read
// whole; no transfer overflows its buffer.
TEST_F(RealUsb, RepliesOverSeveralTransfersAreReadWhole) {
    struct Case {
        uint16_t maxPacket;
        size_t inTransferMax;
        size_t valueSize;
    };
    for (const Case c : {Case{8, 8, 100}, Case{64, 0, 3 * 4096 + 17}, Case{512, 0, 5000}}) {
        SCOPED_TRACE(c.valueSize);
        UsbDeviceSpec described = BedPrinter(0x6FCE, 0x9008, sim->TcpPort(), true, c.maxPacket);
        described.inTransferMax = c.inTransferMax;
        const int printer = bed.Plug(described);
        sim->SetValue("fw_text", Letters(c.valueSize));
        ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
        ExpectValueExchange(Letters(c.valueSize));
        const std::vector<int> ins = bed.InUrbs(printer);
        EXPECT_GT(ins.size(), 1u);
        for (int n : ins) EXPECT_LE(static_cast<size_t>(n), c.inTransferMax ? c.inTransferMax : 4096 + 512u);
        EXPECT_EQ(lib->PortClose(h), 0);
        EXPECT_EQ(bed.Refused(printer), std::vector<std::string>{});
        bed.Unplug(printer);
    }
}

// A printer without a bulk-in endpoint takes what is written; a read answers "no byte" at once.
TEST_F(RealUsb, APrinterWithoutBulkInTakesWritesAndAnswersReadsAtOnce) {
    const int printer = bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort(), false));
    ctx.Timing.ReadFirstByteMs = kLongWaitMs;
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    const std::string command = GetValCommand("fw_text");
    ASSERT_EQ(Write(command), 0);
    int code = -1;
    EXPECT_EQ(Read(10, &code), "");
    EXPECT_EQ(code, prtcode::ReadTimeout);
    EXPECT_FALSE(lib->WaitInput(h, kLongWaitMs));
    auto e = sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::GetVal; }, 3000);
    ASSERT_TRUE(e);
    EXPECT_EQ(std::string(e->raw.begin(), e->raw.end()), command);
    EXPECT_TRUE(bed.InUrbs(printer).empty());
}

// A node this user may not open, and an interface another program holds: each open fails with
// its own code, and the next error box tells the user why (the access text names the udev rule).
TEST_F(RealUsb, OpenRefusalsTellWhy) {
    tc.UseShippedFiles();
    ctx.LangIniFile = MobileLangIniFile;
    ctx.LanguageId = "1033";
    CreateConstLangV(ctx);
    struct Case {
        const char* what;
        int openError, claimError, code;
        std::string TConstLangV::*text;
    };
    const Case cases[] = {
        {"access denied", LIBUSB_ERROR_ACCESS, 0, prtcode::UsbAccessDenied, &TConstLangV::WordUsbAccessDenied},
        {"held by another program", 0, LIBUSB_ERROR_BUSY, prtcode::UsbBusy, &TConstLangV::WordUsbPrinterBusy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsbDeviceSpec described = BedPrinter(0x6FCE, 0x9008, sim->TcpPort());
        described.openError = c.openError;
        described.claimError = c.claimError;
        const int printer = bed.Plug(described);
        {
            OrdinaryFileAccess asUser;
            EXPECT_EQ(lib->PortOpen(h, "USB"), c.code);
        }
        tc.boxes->boxes.clear();
        ShowErrorBox(ctx, "open failed");
        const std::string expected = (*ctx.ConstLangV).*c.text;
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(tc.boxes->Texts(), std::vector<std::string>{"open failed\n" + expected});
        bed.Unplug(printer);
    }
    EXPECT_NE(ctx.ConstLangV->WordUsbAccessDenied.find("70-zorvutility-printers.rules"), std::string::npos);
}

// The interface was taken from usblp, but the device refuses its alternate setting: the open
// fails, and the kernel driver is bound again.
TEST_F(RealUsb, TheKernelDriverIsGivenBackAfterAClaimThatFailed) {
    UsbDeviceSpec described = BedPrinter(0x6FCE, 0x9008, sim->TcpPort());
    described.interfaces[0].kernelDriver = true;
    const int printer = bed.Plug(described);
    bed.RefuseAltSetting(printer);
    EXPECT_EQ(lib->PortOpen(h, "USB"), prtcode::OpenFailed);
    EXPECT_FALSE(bed.Claimed(printer));
    EXPECT_TRUE(bed.KernelDriverBound(printer));
    EXPECT_EQ(bed.Refused(printer), std::vector<std::string>{});
}

// A bulk-out URB that times out after part of its bytes went: the port counts what went and
// sends the rest, so the printer takes the command once, whole.
TEST_F(RealUsb, AWriteThatTimesOutPartWayGoesOnWithTheRest) {
    const int printer = bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort()));
    sim->SetValue("fw_text", "whole");
    ctx.Timing.WriteStallMs = 200;  // the URB's time-out
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    bed.TakeOnlyOutBytes(printer, 5);
    ExpectValueExchange("whole");
    const std::vector<int> outs = bed.OutUrbs(printer);
    ASSERT_GE(outs.size(), 2u);
    EXPECT_EQ(outs[0], 5);
    EXPECT_EQ(sim->Commands().size(), 1u);
}

// Unplugged while a read waits for its reply: the read ends with its error within 200 ms of the
// unplug (the read's own deadline is ten minutes), and the next error box tells of the unplug.
TEST_F(RealUsb, UnpluggedDuringAReadEndsItAtOnceAndIsTold) {
    tc.UseShippedFiles();
    ctx.LangIniFile = MobileLangIniFile;
    ctx.LanguageId = "1033";
    CreateConstLangV(ctx);
    const int printer = bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort()));
    ctx.Timing.ReadFirstByteMs = kLongWaitMs;
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    int code = -1;
    Clock::time_point ended;
    std::thread reader([&] {
        Read(10, &code);
        ended = Clock::now();
    });
    ASSERT_TRUE(bed.WaitForWaitingUrb(printer, 10000));
    SchedLateness lateness;
    const Clock::time_point unplugged = Clock::now();
    bed.Unplug(printer);
    reader.join();
    lateness.Stop();
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(ended - unplugged).count(),
              200 + lateness.TotalMs());
    EXPECT_EQ(code, prtcode::ReadError);
    EXPECT_EQ(ctx.UsbPortProblem, UsbProblem::Unplugged);
    EXPECT_EQ(Write("x"), prtcode::WriteFailed);
    ShowErrorBox(ctx, "read failed");
    EXPECT_EQ(tc.boxes->Texts(), std::vector<std::string>{"read failed\n" + ctx.ConstLangV->WordUsbPrinterUnplugged});
}

// A stalled bulk-in endpoint ends the read with an error at once; it is no unplug.
TEST_F(RealUsb, AStalledBulkInEndsTheReadAtOnce) {
    const int printer = bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort()));
    ctx.Timing.ReadFirstByteMs = kLongWaitMs;
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    bed.StallIn(printer);
    int code = -1;
    EXPECT_EQ(Read(10, &code), "");
    EXPECT_EQ(code, prtcode::ReadError);
    EXPECT_EQ(ctx.UsbPortProblem, UsbProblem::None);
}

// A device that sends no zero-length packet after a reply of whole packets: the bulk-in URB ends
// with its time-out and the bytes it holds, which the read keeps.
TEST_F(RealUsb, BytesThatComeWithATimeOutAreKept) {
    const int printer = bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort(), true, 8));
    bed.NoZeroLengthPackets(printer);
    ctx.Timing.ReadFirstByteMs = 300;  // the URB's time-out, which ends it
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    const std::string value = Letters(15);  // with its 00 byte, two whole packets
    sim->SetValue("fw_text", value);
    ExpectValueExchange(value);
    EXPECT_EQ(bed.InUrbs(printer), std::vector<int>{16});
}

// A wait for input of no time at all, on a printer with nothing to say, answers at once: the
// transfer is started with a time-out of its own, never the library's endless wait for 0.
TEST_F(RealUsb, AWaitOfNoTimeIsNoEndlessWait) {
    const int printer = bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort()));
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    // If the wait were endless, the device goes after a minute and the wait shows it.
    std::promise<void> answered;
    std::thread guard([&, f = answered.get_future()]() mutable {
        if (f.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) bed.Unplug(printer);
    });
    EXPECT_FALSE(lib->WaitInput(h, 0));
    answered.set_value();
    guard.join();
    EXPECT_EQ(ctx.UsbPortProblem, UsbProblem::None);
}

// A write with no time left (a stall time of 0) to a printer that takes nothing: each bulk-out
// URB goes with a time-out of its own, never libusb's endless wait for 0, so the write fails after
// one URB that took nothing, and the printer is still there. Plain and watched writes alike.
TEST_F(RealUsb, AWriteWithNoTimeLeftIsNoEndlessWait) {
    const int printer = bed.Plug(BedPrinter(0x6FCE, 0x9008, sim->TcpPort()));
    ctx.Timing.WriteStallMs = 0;
    ASSERT_EQ(lib->PortOpen(h, "USB"), 0);
    const Bytes command = {0x1B, 0x40};
    const std::function<int()> writes[] = {
        [&] { return lib->WriteData(h, command.data(), static_cast<int>(command.size())); },
        [&] {
            return lib->WriteDataWatched(h, command.data(), static_cast<int>(command.size()),
                                         PortCallWatch{10, [] { return true; }});
        },
    };
    for (const std::function<int()>& write : writes) {
        const size_t urbsBefore = bed.OutUrbs(printer).size();
        bed.TakeOnlyOutBytes(printer, 0);
        // If the wait were endless, the device goes after a minute and the write shows it.
        std::promise<void> answered;
        std::thread guard([&, f = answered.get_future()]() mutable {
            if (f.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) bed.Unplug(printer);
        });
        EXPECT_EQ(write(), prtcode::WriteFailed);
        answered.set_value();
        guard.join();
        EXPECT_EQ(ctx.UsbPortProblem, UsbProblem::None);
        const std::vector<int> outs = bed.OutUrbs(printer);
        EXPECT_EQ(std::vector<int>(outs.begin() + static_cast<long>(urbsBefore), outs.end()), std::vector<int>{0});
    }
    EXPECT_EQ(bed.Refused(printer), std::vector<std::string>{});
}

}  // namespace ZORV_UNITY_ID
