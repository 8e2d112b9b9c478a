#include "platform/usb_devices.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/context.h"
#include "support/fake_usb_devices.h"

namespace ZORV_UNITY_ID {

TEST(UsbDevices, IdTextIsUpperCaseVendorAndProduct) {
    EXPECT_EQ(FormatUsbDeviceId(0x5E3B, 0x7008), "VID_5E3B&PID_7008");
    EXPECT_EQ(FormatUsbDeviceId(0x6fce, 0x9006), "VID_6FCE&PID_9006");
    EXPECT_EQ(FormatUsbDeviceId(0x1, 0xA), "VID_0001&PID_000A");
    EXPECT_EQ(FormatUsbDeviceId(0xFFFF, 0), "VID_FFFF&PID_0000");
}

// Runs against whatever bus the machine has: none, no access or real devices all give a usable list.
TEST(UsbDevices, ListsWhatIsPresentWithoutFailing) {
    Context ctx;
    LibusbDeviceList list(ctx);
    const int n = list.DeviceCount();
    ASSERT_GE(n, 0);
    const std::regex form("VID_[0-9A-F]{4}&PID_[0-9A-F]{4}");
    for (int i = 0; i < n; ++i) EXPECT_TRUE(std::regex_match(list.DeviceId(i), form)) << list.DeviceId(i);
    EXPECT_EQ(list.DeviceId(-1), "");
    EXPECT_EQ(list.DeviceId(n), "");
    // A second snapshot works the same way.
    EXPECT_GE(list.DeviceCount(), 0);
}

TEST(UsbDevices, NoSnapshotNoIds) {
    Context ctx;
    LibusbDeviceList list(ctx);
    EXPECT_EQ(list.DeviceId(0), "");
}


// A small copy of the kernel's USB device folder: a storage stick with a serial number, one
// without (its storage interface second), a keyboard (class 03), and a root hub with no interface.
TEST(UsbDevices, StorageDevicesAreThoseWithAStorageInterface) {
    TempDir dir;
    WriteSysUsbDevice(dir, "usb", "1-1", "0781", "5567", "4C530001", {"08"});
    WriteSysUsbDevice(dir, "usb", "1-2", "046d", "c31c", "", {"03"});
    WriteSysUsbDevice(dir, "usb", "2-1", "abcd", "00ef", "", {"09", "08"});
    WriteSysUsbDevice(dir, "usb", "usb1", "1d6b", "0002", "", {});
    EXPECT_EQ(ListUsbStorageDeviceIds(dir.str() + "usb"),
              (std::vector<std::string>{"USB\\VID_0781&PID_5567\\4C530001", "USB\\VID_ABCD&PID_00EF"}));
    EXPECT_TRUE(ListUsbStorageDeviceIds(dir.str() + "none").empty());
}

}  // namespace
