#pragma once
// The list of attached USB devices, as the model identification sees it: a count and, per device,
// an id text that contains the vendor and product part as "VID_xxxx&PID_xxxx" with upper-case
// hexadecimal digits (the catalogue ids are matched case-sensitively). The platform layer lists the
// real devices; tests inject a fake. No USB bus or no access is the normal case: a count of 0.
#include <string>

class IUsbDeviceList {
public:
    virtual ~IUsbDeviceList() = default;
    // Takes a fresh snapshot of the devices present and returns how many there are.
    virtual int DeviceCount() = 0;
    // The id text of device index (0-based) of the last snapshot; "" for an index outside it.
    virtual std::string DeviceId(int index) = 0;
};

// Why a USB printer port did not open, beside the printer library's "open failed" (no printer
// found): the printer is there but the user may not open its device, or another program (or a
// kernel driver that would not let go) holds its interface. Result codes of the printer library.
inline constexpr int kUsbOpenAccessDenied = 110;
inline constexpr int kUsbOpenBusy = 111;

// What went wrong with the USB printer that the next error box tells the user
// (Context::UsbPortProblem): it is there but may not be opened, another program holds it, or it
// was unplugged during an exchange.
enum class UsbProblem { None, AccessDenied, Busy, Unplugged };
