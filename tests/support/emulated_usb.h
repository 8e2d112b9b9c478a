#pragma once
// An emulated libusb-1.0: the functions platform/libusb_lib.h binds, over a bus of devices that a
// test describes. A test installs the bus's functions in the context (Context::LibUsb) and the
// program's USB device list and USB port use it as they use the real library.
//
//   EmulatedUsbBus bus;
//   int printer = bus.Plug(UsbPrinterDevice(0x6FCE, 0x9008, sim.TcpPort()));
//   ctx.LibUsb = bus.Functions();
//   ... the code under test opens "USB" ...
//   bus.Unplug(printer);   // transfers in progress end with LIBUSB_ERROR_NO_DEVICE at once
//
// A printer's bulk endpoints are bridged to the printer simulator on loopback TCP: claiming the
// interface opens a connection to the simulator, bulk out sends on it, bulk in receives from it
// (at most the device's inTransferMax bytes per transfer), releasing the interface closes it. So
// the simulator's log shows one connection per claim, as for a TCP port.
//
// What it checks as a device would: a transfer on an endpoint of an interface that is not claimed,
// or not of the alternate setting selected, fails with LIBUSB_ERROR_NOT_FOUND; an interface with a
// kernel driver bound cannot be claimed (LIBUSB_ERROR_BUSY); a timeout of 0 waits without end.
// Only one bus exists at a time (its functions serve the bus alive).
#include <libusb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/libusb_lib.h"

struct Context;

struct UsbEndpointSpec {
    uint8_t address = 0;  // bit 7 set: in
    uint16_t maxPacket = 64;
    uint8_t attributes = LIBUSB_TRANSFER_TYPE_BULK;
};

struct UsbAltSettingSpec {
    uint8_t interfaceClass = LIBUSB_CLASS_PRINTER;
    uint8_t subClass = 1;
    uint8_t protocol = 2;  // bidirectional
    std::vector<UsbEndpointSpec> endpoints;
};

struct UsbInterfaceSpec {
    std::vector<UsbAltSettingSpec> altSettings;  // alternate setting n is item n
    bool kernelDriver = false;                   // a kernel driver (usblp) is bound to it
};

struct UsbDeviceSpec {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::vector<UsbInterfaceSpec> interfaces;  // of its one configuration
    uint16_t simPort = 0;                      // the simulator's TCP port its bulk endpoints reach; 0: none
    size_t inTransferMax = 0;                  // > 0: a bulk-in transfer gives at most this many bytes
    // Faults of the requests.
    int openError = 0;    // libusb_open answers this (LIBUSB_ERROR_ACCESS)
    int claimError = 0;   // libusb_claim_interface answers this (LIBUSB_ERROR_BUSY)
    int detachError = 0;  // libusb_detach_kernel_driver answers this (the driver stays bound)
};

// A printer-class alternate setting: two-way (protocol 2) with bulk out and bulk in, or one-way
// (protocol 1) with bulk out only (in is then not used); endpoints of maxPacket bytes.
UsbAltSettingSpec PrinterAltSetting(bool twoWay, uint8_t out, uint8_t in, uint16_t maxPacket = 64);
// A printer-class interface (number 0) with bulk out 0x01 and, when bulkIn, bulk in 0x82.
UsbDeviceSpec UsbPrinterDevice(uint16_t vendorId, uint16_t productId, uint16_t simPort, bool bulkIn = true);
// A device with one interface of the class (vendor-specific unless told), bulk out and in.
UsbDeviceSpec UsbOtherDevice(uint16_t vendorId, uint16_t productId, uint8_t interfaceClass = LIBUSB_CLASS_VENDOR_SPEC);

class EmulatedUsbBus {
public:
    EmulatedUsbBus();
    ~EmulatedUsbBus();
    EmulatedUsbBus(const EmulatedUsbBus&) = delete;
    EmulatedUsbBus& operator=(const EmulatedUsbBus&) = delete;

    // The functions, for Context::LibUsb.
    std::shared_ptr<const LibUsbFns> Functions() const;

    // No bus (libusb_init fails with LIBUSB_ERROR_OTHER, as without a USB file system) until
    // present again.
    void SetPresent(bool present);
    // Adds a device at the end of the list; its number for the calls below.
    int Plug(const UsbDeviceSpec& described);
    // Every device goes (as Unplug) and the bus is present.
    void Clear();
    // The device goes: it leaves the list, its requests answer LIBUSB_ERROR_NO_DEVICE, and a
    // transfer waiting on it ends so at once.
    void Unplug(int device);

    // Faults of the transfers, from now on.
    // The next bulk-out transfer takes this many bytes and then times out (LIBUSB_ERROR_TIMEOUT).
    void TimeOutNextOutAfter(int device, size_t bytes);
    // Bulk in answers LIBUSB_ERROR_PIPE (a stalled endpoint).
    void StallIn(int device);

    // Waits until a transfer of the device waits for the simulator (a bulk-in transfer for data,
    // a bulk-out one for room); false after timeoutMs.
    bool WaitForWaitingTransfer(int device, int timeoutMs);

    // What the program did.
    int OpenHandles() const;     // device handles open now
    int Sessions() const;        // libusb contexts not yet exited
    int ListsOut() const;        // device lists not yet freed
    int ConfigsOut() const;      // configuration descriptors not yet freed
    bool Claimed(int device) const;
    bool KernelDriverBound(int device) const;
    int AltSetting(int device) const;           // of interface 0
    std::vector<int> InTransfers(int device) const;   // the bytes each bulk-in transfer gave (> 0 only)
    std::vector<int> OutTransfers(int device) const;  // the bytes each bulk-out transfer took

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The printer simulator at simPort behind a printer-class device (6FCE:9008) plugged into the bus,
// and the bus in the context, so that the port string "USB" reaches the simulator; a bulk-in
// transfer hands over at most inTransferMax bytes (0: any). The device's number on the bus.
int PlugSimPrinter(EmulatedUsbBus& bus, Context& ctx, uint16_t simPort, size_t inTransferMax = 0);
