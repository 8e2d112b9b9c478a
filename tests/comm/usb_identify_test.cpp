// The USB identification of a selected printer end to end: the selection's identification step
// over the program's libusb device list, on an emulated bus holding the maker's devices among
// others, and the result file it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/printer_selection.h"
#include "core/catalog.h"
#include "core/context.h"
#include "core/ini.h"
#include "core/startup.h"
#include "platform/usb_devices.h"
#include "support/emulated_usb.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

namespace fs = std::filesystem;

constexpr char kSection[] = "Section_PgmOrCdr__PrtName_UsbVidPidCheck_Res";
std::string ResultKey(const std::string& suffix) { return "Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__" + suffix; }
// The failure text is written with a trailing blank; an INI read drops it.
const std::string kNoMatch = "ERROR:PVID does not match this Printer!";

// A device on the bus: a printer (printer-class interface) or another device.
struct BusDevice {
    uint16_t vendor, product;
    bool printer;
};
const BusDevice kHub{0x1D6B, 0x0002, false};
const BusDevice kMouse{0x046D, 0xC077, false};
const BusDevice kSerialAdapter{0x1A86, 0x7523, false};

class UsbIdentifyOnTheBus : public ::testing::Test {
protected:
    void SetUp() override {
        StartUp(ctx);
        ctx.LibUsb = bus.Functions();
        ctx.UsbDevices = std::make_shared<LibusbDeviceList>(ctx);
    }
    void PlugAll(const std::vector<BusDevice>& devices) {
        for (const BusDevice& d : devices)
            bus.Plug(d.printer ? UsbPrinterDevice(d.vendor, d.product, 0) : UsbOtherDevice(d.vendor, d.product));
    }
    std::string ResultFile(const std::string& model) const { return ctx.PgmOrCdrDir + model + "/UsbVidPidCheck_Res.ini"; }
    std::string Result(const std::string& model, const std::string& suffix) const {
        ctx.Ini->Forget(ResultFile(model));
        return ctx.Ini->Read(ResultFile(model), kSection, ResultKey(suffix), "<none>");
    }

    EmulatedUsbBus bus;  // outlives the context's device list
    TestContext t;
    Context& ctx = t.ctx;
};

TEST_F(UsbIdentifyOnTheBus, EachModelResolvesTheVariantOnTheBus) {
    struct Case {
        const char* entry;
        std::vector<BusDevice> devices;
        std::string model;  // the identified model name
        std::string str;    // the logged __Str ("<none>": not written)
        std::string no;
    };
    const std::string w4a = PrtName_W4_Guid;
    const Case cases[] = {
        {"uKJAR 3", {kHub, {0x5E3B, 0x7008, true}}, "QV-K715", "VID_5E3B&PID_7008 ,PrtName:QV-K715", "1"},
        {"uKJAR 3", {kMouse, {0x6FCE, 0x4011, true}, kHub}, "QV-K715Q", "VID_6FCE&PID_4011 ,PrtName:QV-K715Q", "1"},
        {"Y85", {kHub, {0x5E3B, 0x7008, true}}, "Y85", "VID_5E3B&PID_7008", "1"},
        {"GN872W", {kSerialAdapter, {0x6FCE, 0x9008, true}}, "Y85C", "VID_6FCE&PID_9008", "1"},
        {"W4", {kHub, {0x5E3B, 0x7008, true}}, "W4(01)", "VID_5E3B&PID_7008", "1"},
        {"W4", {{0x6FCE, 0x9006, true}, kMouse}, w4a, "VID_6FCE&PID_9006", "1"},
        {"BF57", {kHub, kMouse, {0x5E3B, 0x7008, true}}, "DV79", "VID_5E3B&PID_7008", "1"},
        {"GN827", {kHub, {0x6FCE, 0x9006, true}}, w4a, "VID_6FCE&PID_9006", "1"},
        {"JW-Y85BT", {{0x6FCE, 0x9008, true}}, "Y57BT", "VID_6FCE&PID_9008", "1"},
        {"MQ-RV583D", {kHub, {0x6FCE, 0x9006, true}}, "Y57BT", "VID_6FCE&PID_9006", "1"},
        // Devices of other makers only: the W4 set's own-model rule names the variant on the last
        // device, without a log entry; a model without one stays and logs the failure.
        {"W4", {kHub, kMouse}, w4a, "<none>", "<none>"},
        {"Y85", {kHub, kSerialAdapter}, "Y85", kNoMatch, "0"},
        // No device at all.
        {"Y85", {}, "Y85", kNoMatch, "0"},
        {"W4", {}, "W4", kNoMatch, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " with " + std::to_string(c.devices.size()) + " device(s)");
        bus.Clear();
        PlugAll(c.devices);
        fs::remove_all(ctx.PgmOrCdrDir);
        const IdentifiedModel m = IdentifySelectedModel(ctx, c.entry);
        EXPECT_EQ(m.EntryName, c.entry);
        EXPECT_EQ(m.ModelName, c.model);
        EXPECT_EQ(Result(c.entry, "Str"), c.str);
        EXPECT_EQ(Result(c.entry, "No"), c.no);
        EXPECT_EQ(Result(c.entry, "PrtName"), c.entry);
        EXPECT_EQ(bus.Sessions(), 1);  // the list keeps its session; nothing else stays
        EXPECT_EQ(bus.ListsOut(), 0);
        EXPECT_EQ(bus.OpenHandles(), 0);
    }
}

// Every model of the identification list with the maker's four devices on the bus, between two
// devices of other makers: the first device that a rule or the model's groups identify decides.
TEST_F(UsbIdentifyOnTheBus, EveryModelOfTheListWithTheFourDevicesOnTheBus) {
    PlugAll({kHub, {0x6FCE, 0x4011, true}, {0x6FCE, 0x9006, true}, {0x6FCE, 0x9008, true}, {0x5E3B, 0x7008, true},
             kMouse});
    struct Case {
        const char* entry;
        std::string model, str, no;
    };
    const std::string w4a = PrtName_W4_Guid;
    const std::string id4011 = "VID_6FCE&PID_4011", id9006 = "VID_6FCE&PID_9006", id9008 = "VID_6FCE&PID_9008";
    const Case cases[] = {
        {"uKJAR 3", "QV-K715Q", id4011 + " ,PrtName:QV-K715Q", "1"},
        {"Y85", "Y85C", id9008, "1"}, {"ZA-190", "Y85C", id9008, "1"}, {"DV76", "Y85C", id9008, "1"},
        {"GWK52", "Y85C", id9008, "1"}, {"DV76W", "Y85C", id9008, "1"}, {"GN872W", "Y85C", id9008, "1"},
        {"GN872", "Y85C", id9008, "1"},
        {"W4", w4a, id9006, "1"},
        {"BF57", w4a, id9008, "1"},  // no fallback for 9006
        {"Wostra W4", w4a, "", "1"}, {"W4BT", "Y57BT", "", "1"},  // their groups log no id
        {"JW-Y85", w4a, id9006, "1"}, {"JW-Y85BT", "Y57BT", id9006, "1"}, {"GN827", w4a, id9006, "1"},
        {"WJ86", w4a, id9006, "1"}, {"WJ86BT", w4a, id9006, "1"}, {"MQ-RV583D", "Y57BT", id9006, "1"},
        {"MQ-RV583X", w4a, id9006, "1"},
        // No rule and no group for these: the name stays.
        {"Y85BT", "Y85BT", kNoMatch, "0"}, {"Y27BT", "Y27BT", kNoMatch, "0"}, {"Z8", "Z8", kNoMatch, "0"},
        {"GN895BT", "GN895BT", kNoMatch, "0"}, {"MQ-QX583D", "MQ-QX583D", kNoMatch, "0"}, {"Y27", "Y27", kNoMatch, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(IdentifySelectedModel(ctx, c.entry).ModelName, c.model);
        EXPECT_EQ(Result(c.entry, "Str"), c.str);
        EXPECT_EQ(Result(c.entry, "No"), c.no);
    }
}

TEST_F(UsbIdentifyOnTheBus, AModelOutsideTheListLooksAtNoDeviceAndWritesNothing) {
    PlugAll({{0x6FCE, 0x9008, true}});
    EXPECT_EQ(IdentifySelectedModel(ctx, "QV-R846PRO").ModelName, "QV-R846PRO");
    EXPECT_EQ(bus.Sessions(), 0);  // the library was not even started
    EXPECT_FALSE(fs::exists(ResultFile("QV-R846PRO")));
}

// The bus is not there when the program starts (no USB file system yet, or no access): the first
// selection finds nothing; a later one, once the bus is there, finds the printer; after the
// printer is unplugged the next one no longer does, and when it is plugged back it does again.
TEST_F(UsbIdentifyOnTheBus, ABusOrAPrinterThatComesLaterIsFoundByTheNextSelection) {
    const std::string w4a = PrtName_W4_Guid;
    bus.SetPresent(false);
    const int printer = bus.Plug(UsbPrinterDevice(0x6FCE, 0x9008, 0));
    EXPECT_EQ(IdentifySelectedModel(ctx, "W4").ModelName, "W4");
    EXPECT_EQ(Result("W4", "Str"), kNoMatch);

    bus.SetPresent(true);
    EXPECT_EQ(IdentifySelectedModel(ctx, "W4").ModelName, w4a);
    EXPECT_EQ(Result("W4", "Str"), "VID_6FCE&PID_9008");
    EXPECT_EQ(Result("W4", "No"), "1");

    bus.Unplug(printer);
    EXPECT_EQ(IdentifySelectedModel(ctx, "Y85").ModelName, "Y85");
    EXPECT_EQ(Result("Y85", "Str"), kNoMatch);

    bus.Plug(UsbPrinterDevice(0x5E3B, 0x7008, 0));
    EXPECT_EQ(IdentifySelectedModel(ctx, "Y85").ModelName, "Y85");
    EXPECT_EQ(Result("Y85", "Str"), "VID_5E3B&PID_7008");
    EXPECT_EQ(Result("Y85", "No"), "1");
}

}  // namespace
