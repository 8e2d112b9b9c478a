#pragma once
// libusb-1.0, opened the first time USB is used (the device list, a USB port) rather than linked:
// a linked library loads at every start of the program. The file is the one the program was built
// against (ZORV_LIBUSB_PATH), opened through DynLib; every function below is bound by name.
// The USB device list and the USB port reach the functions through the context (LibUsbOf), so a
// test puts a bus of its own there.
#include <libusb.h>

#include <memory>

struct Context;

struct LibUsbFns {
#define ZORV_LIBUSB_FUNCTIONS(X)                                                                      \
    X(libusb_init) X(libusb_exit) X(libusb_set_option) X(libusb_strerror) X(libusb_get_device_list) \
    X(libusb_free_device_list) X(libusb_get_device_descriptor) X(libusb_get_config_descriptor)      \
    X(libusb_get_active_config_descriptor) X(libusb_free_config_descriptor) X(libusb_open)          \
    X(libusb_close) X(libusb_kernel_driver_active) X(libusb_detach_kernel_driver)                   \
    X(libusb_attach_kernel_driver) X(libusb_claim_interface) X(libusb_release_interface)            \
    X(libusb_set_interface_alt_setting) X(libusb_bulk_transfer)
#define ZORV_LIBUSB_FIELD(name) decltype(&::name) name = nullptr;
    ZORV_LIBUSB_FUNCTIONS(ZORV_LIBUSB_FIELD)
#undef ZORV_LIBUSB_FIELD
};

// The system's library. When it cannot be opened (or lacks a function), libusb_init fails with
// LIBUSB_ERROR_NOT_SUPPORTED and is the only function there is: callers use the others only after
// an init that succeeded.
std::shared_ptr<const LibUsbFns> SystemLibUsb();

// The context's functions (Context::LibUsb), the system's library when none was installed.
std::shared_ptr<const LibUsbFns> LibUsbOf(Context& ctx);
