/*
 * Builds USB device ids from two separate sources: a libusb snapshot of the bus, and the kernel's
 * text files for mass-storage devices. DeviceCount takes the snapshot and refills ids_, which
 * DeviceId then merely indexes, so DeviceCount has to be called first. Both sources share
 * FormatUsbDeviceId for the vendor and product part.
 */
#include "platform/usb_devices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/libusb_lib.h"

// The masks hold both numbers to four digits, so the text is 17 characters long and fits buf; 0x12
// is written as 0012.
std::string FormatUsbDeviceId(unsigned vendorId, unsigned productId) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "VID_%04X&PID_%04X", vendorId & 0xFFFFu, productId & 0xFFFFu);
    return buf;
}

LibusbDeviceList::LibusbDeviceList(Context& ctx) : ctx_(ctx) {}

LibusbDeviceList::~LibusbDeviceList() {
    if (usb_) fns_->libusb_exit(usb_);
}

// The libusb session is kept between snapshots. ids_ is emptied first, so after a failure DeviceId
// returns "" and no stale ids.
int LibusbDeviceList::DeviceCount() {
    ids_.clear();
    if (!fns_) fns_ = LibUsbOf(ctx_);
    if (!usb_) {
        // Retried on every snapshot: a bus that appears later (or access granted later) is seen.
        if (fns_->libusb_init(&usb_) != 0) {
            usb_ = nullptr;
            return 0;
        }
        fns_->libusb_set_option(usb_, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_NONE);
    }
    libusb_device** list = nullptr;
    ssize_t n = fns_->libusb_get_device_list(usb_, &list);
    if (n < 0) return 0;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d{};
        // A device whose descriptor cannot be read is skipped, so an index counts places in ids_,
        // not in libusb's list.
        if (fns_->libusb_get_device_descriptor(list[i], &d) == 0) ids_.push_back(FormatUsbDeviceId(d.idVendor, d.idProduct));
    }
    fns_->libusb_free_device_list(list, 1);
    return static_cast<int>(ids_.size());
}

std::string LibusbDeviceList::DeviceId(int index) {
    if (index < 0 || index >= static_cast<int>(ids_.size())) return "";
    return ids_[static_cast<size_t>(index)];
}

namespace {

// A file that is missing or cannot be read gives "".
std::string ReadSysValue(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

std::vector<std::string> ListUsbStorageDeviceIds(const std::string& sysUsbDevices) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    // With an error code, a missing folder ends the loop and gives an empty list; without one the
    // iterator would throw.
    std::error_code ec;
    for (fs::directory_iterator it(sysUsbDevices, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    // Interfaces are named "<device>:<configuration>.<interface>".
    std::vector<std::string> storage;
    for (const std::string& n : names) {
        const size_t colon = n.find(':');
        if (colon == std::string::npos) continue;
        if (ReadSysValue(fs::path(sysUsbDevices) / n / "bInterfaceClass") != "08") continue;
        const std::string device = n.substr(0, colon);
        // "1-2:1.0" and "1-2:1.1" both belong to device "1-2", which is listed once.
        if (std::find(storage.begin(), storage.end(), device) == storage.end()) storage.push_back(device);
    }
    std::vector<std::string> ids;
    for (const std::string& device : storage) {
        const fs::path dir = fs::path(sysUsbDevices) / device;
        unsigned vid = 0, pid = 0;
        // stoul throws on empty text, so a device without readable id files is left out.
        try {
            vid = static_cast<unsigned>(std::stoul(ReadSysValue(dir / "idVendor"), nullptr, 16));
            pid = static_cast<unsigned>(std::stoul(ReadSysValue(dir / "idProduct"), nullptr, 16));
        } catch (const std::exception&) {
            continue;
        }
        std::string id = "USB\\" + FormatUsbDeviceId(vid, pid);
        const std::string serial = ReadSysValue(dir / "serial");
        if (!serial.empty()) id += "\\" + serial;
        ids.push_back(id);
    }
    return ids;
}
