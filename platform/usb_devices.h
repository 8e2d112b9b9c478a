#pragma once
// The attached USB devices, listed with libusb-1.0. Each device's id is "VID_%04X&PID_%04X" with
// upper-case digits. Without a USB bus, or without access to it, the list is simply empty.
#include <memory>
#include <string>
#include <vector>

#include "core/usb_ids.h"

struct Context;
struct libusb_context;
struct LibUsbFns;

// Lists through the context's libusb-1.0 functions (LibUsbOf), taken at the first snapshot: the
// library is not opened before a device list is wanted.
class LibusbDeviceList final : public IUsbDeviceList {
public:
    explicit LibusbDeviceList(Context& ctx);
    ~LibusbDeviceList() override;
    LibusbDeviceList(const LibusbDeviceList&) = delete;
    LibusbDeviceList& operator=(const LibusbDeviceList&) = delete;

    int DeviceCount() override;
    std::string DeviceId(int index) override;

private:
    Context& ctx_;
    std::shared_ptr<const LibUsbFns> fns_;
    libusb_context* usb_ = nullptr;
    std::vector<std::string> ids_;
};

// The id text of a vendor and product id pair: "VID_5E3B&PID_7008".
std::string FormatUsbDeviceId(unsigned vendorId, unsigned productId);

// The USB mass-storage devices attached, as device ids "USB\VID_%04X&PID_%04X\<serial>" (no
// "\<serial>" when the device has none), in the order of the folder names under sysUsbDevices
// (the kernel's /sys/bus/usb/devices). A device counts when one of its interfaces has class 08.
std::vector<std::string> ListUsbStorageDeviceIds(const std::string& sysUsbDevices = "/sys/bus/usb/devices");
