#pragma once
// USB printers in a umockdev test bed, for the real libusb-1.0: the program's USB code runs
// unchanged (SystemLibUsb()), and libusb finds the devices through udev and sysfs, opens their
// nodes /dev/bus/usb/BBB/DDD and speaks usbfs to them as to the kernel. The test program must
// run with umockdev's preload library (umockdev-wrapper, or LD_PRELOAD); see
// tests/CMakeLists.txt.
//
//   UsbTestBed bed;
//   const int printer = bed.Plug(BedPrinter(0x5E3B, 0x7008, sim->TcpPort()));
//   ... the code under test opens "USB" ...
//   bed.Unplug(printer);   // transfers in progress end with LIBUSB_ERROR_NO_DEVICE at once
//
// A device is a UsbDeviceSpec (support/emulated_usb.h): its descriptors go into sysfs, its udev
// properties into the bed, and its node is a pseudo-terminal whose output flow the bed stops and
// starts, so that poll() tells libusb "an URB is ready to reap" only when one is, and reports the
// error a disconnected device gives when it is unplugged. The usbfs requests are answered as the
// kernel answers them: capabilities; claim and release (EBUSY while another driver holds the
// interface); set interface (EINVAL for an alternate setting that does not exist); the kernel
// driver's get, disconnect and connect (connect is refused with EBUSY while the interface is
// claimed); submit, reap and discard of bulk URBs on the endpoints of the selected alternate
// settings (ENOENT for another endpoint, EINVAL for a transfer type the endpoint does not have);
// clear halt. A bulk-out URB sends its bytes to the printer simulator at simPort (one connection
// per claim, as for a TCP port); a bulk-in URB is filled from it packet by packet (wMaxPacketSize)
// and ends with a short packet, when its buffer is full, or after inTransferMax bytes; a packet
// larger than the room left in the buffer ends it with EOVERFLOW, as a host controller does.
//
// The requests are answered by a handler of the bed (umockdev_testbed_attach_ioctl), not by the
// replay of recorded USB traffic (umockdev_testbed_load_pcap): a recording replays one fixed
// exchange URB by URB, while these exchanges come from the strict printer simulator, differ with
// each test's values, and must meet unplugging, stalls and time-outs when a test asks for them.
//
// Faults a device description (UsbDeviceSpec) asks for: openError LIBUSB_ERROR_ACCESS makes the
// node unreadable to the user (see OrdinaryFileAccess), claimError LIBUSB_ERROR_BUSY has another
// program hold the interface, and interfaces[n].kernelDriver binds usblp to the interface.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/emulated_usb.h"

// A printer-class interface 0 as the printers of this maker describe it: alternate setting 0
// without endpoints, alternate setting 1 bidirectional with bulk out 0x02 and, when bulkIn, bulk
// in 0x81, both of maxPacket bytes.
UsbDeviceSpec BedPrinter(uint16_t vendorId, uint16_t productId, uint16_t simPort, bool bulkIn = true,
                         uint16_t maxPacket = 64);

class UsbTestBed {
public:
    UsbTestBed();
    ~UsbTestBed();
    UsbTestBed(const UsbTestBed&) = delete;
    UsbTestBed& operator=(const UsbTestBed&) = delete;

    // Adds a device (the next address on bus 1) and tells udev; its number for the calls below.
    int Plug(const UsbDeviceSpec& described);
    // The device goes: its URBs end with ESHUTDOWN, its node reports the disconnection to poll(),
    // every later request answers ENODEV, and udev is told.
    void Unplug(int device);

    // Faults of the transfers, from now on.
    // The next bulk-out URB takes this many bytes, then the device takes no more (NAK) until the
    // URB is discarded.
    void TakeOnlyOutBytes(int device, size_t bytes);
    // Bulk in stalls: its URBs end with EPIPE until the halt is cleared.
    void StallIn(int device);
    // The device's bulk-in data ends on a packet boundary without a zero-length packet: an URB
    // whose reply fills whole packets stays open until it is discarded.
    void NoZeroLengthPackets(int device);
    // SET_INTERFACE is refused by the device (EPIPE).
    void RefuseAltSetting(int device);

    // Waits until a bulk URB of the device waits for the simulator; false after timeoutMs.
    bool WaitForWaitingUrb(int device, int timeoutMs);

    // What the program did.
    bool Claimed(int device) const;
    bool KernelDriverBound(int device) const;  // usblp, on interface 0
    int AltSetting(int device) const;          // of interface 0
    std::vector<int> InUrbs(int device) const;   // the bytes each bulk-in URB gave (> 0 only)
    std::vector<int> OutUrbs(int device) const;  // the bytes each bulk-out URB took
    // Requests the kernel would have refused, as "REQUEST: reason"; empty when there was none.
    std::vector<std::string> Refused(int device) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// While it lives, the calling thread is refused the files its user may not open, also when the
// tests run as root (the capabilities that override file modes are set aside for this thread).
class OrdinaryFileAccess {
public:
    OrdinaryFileAccess();
    ~OrdinaryFileAccess();
    OrdinaryFileAccess(const OrdinaryFileAccess&) = delete;
    OrdinaryFileAccess& operator=(const OrdinaryFileAccess&) = delete;

private:
    bool changed_ = false;
    uint32_t saved_[2] = {0, 0};
};
