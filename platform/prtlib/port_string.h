#pragma once
// The port string: which transport a printer is reached through, and its settings.
//   "USB"                           USB printer class device
//   "NET,192.168.0.33,9100"         TCP to that IPv4 address (dotted decimal, as ParseIpv4Text in
//                                   core/ipv4_text.h reads it; not 255.255.255.255, the checks'
//                                   "no address") and port. 0.0.0.0 is a port string as the
//                                   checks take it; opening it fails (OpenTcpTransport)
//   "LPT1", "/dev/usb/lp0"          parallel (or USB printer-class character) device
//   "COM3,115200,n,8,1,n"           serial: device, baud, parity (n/o/e), data bits (7/8, also 5/6),
//   "/dev/ttyUSB0,9600,e,7,2,p"     stop bits (1/2), flow control (n none, p RTS/CTS, x Xon/Xoff)
// Old Windows names "COMn" and "LPTn" (case-insensitive, a trailing ":" allowed) map to a device
// path through the given map (names in any case), else to /dev/ttyS<n-1> and /dev/lp<n-1>. A
// device path, typed or mapped, names a file below /dev/ (no NUL, no "." or ".." step); a map entry
// that names anything else refuses the port string.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

enum class PortKind { Invalid, Usb, Net, Parallel, Serial };

enum class SerialParity { None, Odd, Even };
enum class SerialFlow { None, RtsCts, XonXoff };

struct PortSpec {
    PortKind kind = PortKind::Invalid;
    std::string error;  // why the string was refused (for logs and tests)
    // Net
    uint32_t ipAddress = 0;  // host byte order
    uint16_t tcpPort = 0;
    // Serial and parallel
    std::string name;    // the name as written ("COM3", "/dev/ttyUSB0")
    std::string device;  // the device path it maps to
    int baud = 9600;
    SerialParity parity = SerialParity::None;
    int dataBits = 8;
    int stopBits = 1;
    SerialFlow flow = SerialFlow::None;
};

// Parses a port string. Missing serial settings take 9600,n,8,1,n; a baud field with "_" counts
// only after the first "_" (as the printer dialog writes some). Never throws.
PortSpec ParsePortString(std::string_view portString,
                         const std::map<std::string, std::string>& deviceMap = {});

// The kind only (no device mapping needed).
PortKind PortKindOf(std::string_view portString);

