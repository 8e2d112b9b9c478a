#pragma once
// A fake list of attached USB devices: fixed id texts, with a record of which indexes were read;
// and devices written into a copy of the kernel's USB device folder.
#include <string>
#include <vector>

#include "core/usb_ids.h"
#include "support/test_env.h"

class FakeUsbDeviceList final : public IUsbDeviceList {
public:
    FakeUsbDeviceList() = default;
    explicit FakeUsbDeviceList(std::vector<std::string> ids) : ids(std::move(ids)) {}
    int DeviceCount() override {
        ++countCalls;
        return static_cast<int>(ids.size());
    }
    std::string DeviceId(int index) override {
        readIndexes.push_back(index);
        if (index < 0 || index >= static_cast<int>(ids.size())) return "";
        return ids[static_cast<size_t>(index)];
    }

    std::vector<std::string> ids;
    int countCalls = 0;
    std::vector<int> readIndexes;
};

// One device in a copy of the kernel's USB device folder (/sys/bus/usb/devices) at sysRoot below
// dir: its vendor and product ids (hexadecimal text), its serial number (none when empty), and an
// interface "<device>:1.<n>" for each class given.
inline void WriteSysUsbDevice(const TempDir& dir, const std::string& sysRoot, const std::string& device,
                              const std::string& vendor, const std::string& product, const std::string& serial,
                              const std::vector<std::string>& interfaceClasses) {
    const std::string base = sysRoot + "/" + device;
    dir.Write(base + "/idVendor", vendor + "\n");
    dir.Write(base + "/idProduct", product + "\n");
    if (!serial.empty()) dir.Write(base + "/serial", serial + "\n");
    for (size_t i = 0; i < interfaceClasses.size(); ++i)
        dir.Write(base + ":1." + std::to_string(i) + "/bInterfaceClass", interfaceClasses[i] + "\n");
}
