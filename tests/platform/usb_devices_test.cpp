#include "platform/usb_devices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

TEST(UsbDevices, IdTextIsUpperCaseVendorAndProduct) {
    EXPECT_EQ(FormatUsbDeviceId(0x5E3B, 0x7008), "VID_5E3B&PID_7008");
    EXPECT_EQ(FormatUsbDeviceId(0x6fce, 0x9006), "VID_6FCE&PID_9006");
    EXPECT_EQ(FormatUsbDeviceId(0x1, 0xA), "VID_0001&PID_000A");
    EXPECT_EQ(FormatUsbDeviceId(0xFFFF, 0), "VID_FFFF&PID_0000");
}

// Runs against whatever bus the machine has: none, no access or real devices all give a usable list.
TEST(UsbDevices, ListsWhatIsPresentWithoutFailing) {
    LibusbDeviceList list;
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
    LibusbDeviceList list;
    EXPECT_EQ(list.DeviceId(0), "");
}

}  // namespace

namespace {

// A small copy of the kernel's USB device folder: a storage stick with a serial number, one
// without, a keyboard (class 03), and a hub interface that is not storage.
TEST(UsbDevices, StorageDevicesAreThoseWithAStorageInterface) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("zorv-sysusb-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto put = [&](const std::string& dir, const std::string& file, const std::string& value) {
        fs::create_directories(root / dir);
        std::ofstream(root / dir / file) << value << "\n";
    };
    put("1-1", "idVendor", "0781");
    put("1-1", "idProduct", "5567");
    put("1-1", "serial", "4C530001");
    put("1-1:1.0", "bInterfaceClass", "08");
    put("1-2", "idVendor", "046d");
    put("1-2", "idProduct", "c31c");
    put("1-2:1.0", "bInterfaceClass", "03");
    put("2-1", "idVendor", "abcd");
    put("2-1", "idProduct", "00ef");
    put("2-1:1.0", "bInterfaceClass", "09");
    put("2-1:1.1", "bInterfaceClass", "08");
    put("usb1", "idVendor", "1d6b");
    EXPECT_EQ(ListUsbStorageDeviceIds(root.string()),
              (std::vector<std::string>{"USB\\VID_0781&PID_5567\\4C530001", "USB\\VID_ABCD&PID_00EF"}));
    EXPECT_TRUE(ListUsbStorageDeviceIds((root / "none").string()).empty());
    fs::remove_all(root);
}

}  // namespace
