#include "platform/usb_devices.h"

#include <libusb.h>

#include <cstdio>

std::string FormatUsbDeviceId(unsigned vendorId, unsigned productId) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "VID_%04X&PID_%04X", vendorId & 0xFFFFu, productId & 0xFFFFu);
    return buf;
}

LibusbDeviceList::LibusbDeviceList() = default;

LibusbDeviceList::~LibusbDeviceList() {
    if (usb_) libusb_exit(usb_);
}

int LibusbDeviceList::DeviceCount() {
    ids_.clear();
    if (!usb_) {
        // Retried on every snapshot: a bus that appears later (or access granted later) is seen.
        if (libusb_init(&usb_) != 0) {
            usb_ = nullptr;
            return 0;
        }
        libusb_set_option(usb_, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_NONE);
    }
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(usb_, &list);
    if (n < 0) return 0;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d{};
        if (libusb_get_device_descriptor(list[i], &d) == 0) ids_.push_back(FormatUsbDeviceId(d.idVendor, d.idProduct));
    }
    libusb_free_device_list(list, 1);
    return static_cast<int>(ids_.size());
}

std::string LibusbDeviceList::DeviceId(int index) {
    if (index < 0 || index >= static_cast<int>(ids_.size())) return "";
    return ids_[static_cast<size_t>(index)];
}
