/*
 * Reads a port string into a PortSpec by text alone; no device is opened or looked for.
 * ParsePortString trims the string, splits it at commas and lets the first field choose the
 * transport: USB, NET, a parallel name or path, and last a COM name or other device path with
 * serial settings. The order of these tests matters, because a parallel path is also a valid
 * device path. The kind is set once everything has been accepted, and failures leave through
 * Refuse with kind Invalid and a reason.
 */
#include "platform/prtlib/port_string.h"

#include <cctype>
#include <vector>

#include "core/ipv4_text.h"

namespace {

// The casts to unsigned char matter, since isspace is undefined for negative char values. A blank
// string becomes empty.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Empty fields are kept: "COM3,,n" gives three, the middle one empty, so later settings hold their
// place. Even an empty string gives one field, so f[0] exists.
std::vector<std::string> SplitFields(std::string_view s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(',', start);
        out.push_back(Trim(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start)));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

// "COM3" / "com3:" -> 3 for prefix "COM"; nullopt when the name is not of that form.
std::optional<int> OldPortNumber(const std::string& name, const char* prefix) {
    std::string u = Upper(name);
    if (!u.empty() && u.back() == ':') u.pop_back();
    // The prefix must be three upper-case letters, as the number is read from index 3; size 4
    // demands at least one digit.
    if (u.size() < 4 || u.compare(0, 3, prefix) != 0) return std::nullopt;
    int n = 0;
    for (size_t i = 3; i < u.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(u[i]))) return std::nullopt;
        n = n * 10 + (u[i] - '0');
        // Tested inside the loop, so a long row of digits is refused before n can overflow.
        if (n > 255) return std::nullopt;
    }
    // 0 is refused because the default device number is n - 1.
    if (n < 1) return std::nullopt;
    return n;
}

// A path below /dev/ that names a file there: no NUL, no "." or ".." step (either could lead out
// of /dev, "/dev/.." is the root) and a name after the last slash.
bool IsDevicePath(const std::string& path) {
    // ParsePortString has already refused NUL in a typed name, but paths from the device map come
    // here untested.
    if (path.rfind("/dev/", 0) != 0 || path.find('\0') != std::string::npos) return false;
    size_t start = 5;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (step == "." || step == "..") return false;
        // A path ending in a slash, such as "/dev/usb/", leaves an empty last step and is refused;
        // an empty step in the middle passes.
        if (slash == std::string::npos) return !step.empty();
        start = slash + 1;
    }
}

// The device an old port name maps to; nothing when the map names no device path.
std::optional<std::string> MappedDevice(const char* prefix, const char* defaultBase, int n,
                                        const std::map<std::string, std::string>& deviceMap) {
    std::string key = std::string(prefix) + std::to_string(n);
    // Keys are compared in upper case one by one, since the map itself tells case apart. A
    // matching entry with a bad path refuses the port instead of falling back to the default.
    for (const auto& [k, v] : deviceMap)
        if (Upper(k) == key) return IsDevicePath(v) ? std::optional<std::string>(v) : std::nullopt;
    // The old names count from 1, the devices from 0: COM3 becomes /dev/ttyS2, LPT1 becomes
    // /dev/lp0.
    return std::string(defaultBase) + std::to_string(n - 1);
}

// Goes by the last step of the path: "lp" and a digit, so "/dev/usb/lp0" matches and "/dev/lp"
// does not.
bool IsParallelPath(const std::string& path) {
    if (!IsDevicePath(path)) return false;
    size_t slash = path.rfind('/');
    std::string base = path.substr(slash + 1);
    return base.size() > 2 && base.compare(0, 2, "lp") == 0 &&
           std::isdigit(static_cast<unsigned char>(base[2]));
}

std::optional<int> ParseDecimal(const std::string& s) {
    // Nine digits are at most 999999999, which fits an int, so the loop needs no overflow test.
    // Signs are refused as non-digits.
    if (s.empty() || s.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Works on a copy, so the name and settings read so far stay in the refused result.
PortSpec Refuse(PortSpec parsed, std::string why) {
    parsed.kind = PortKind::Invalid;
    parsed.error = std::move(why);
    return parsed;
}

PortSpec ParseNet(const std::vector<std::string>& f) {
    PortSpec parsed;
    if (f.size() != 3) return Refuse(parsed, "network port string needs NET,address,port");
    auto ip = ParseIpv4Text(f[1]);
    if (!ip || *ip == 0xFFFFFFFFu) return Refuse(parsed, "bad IPv4 address");
    auto port = ParseDecimal(f[2]);
    // The range is tested before the cast to 16 bits, where 65536 would turn into 0.
    if (!port || *port < 1 || *port > 65535) return Refuse(parsed, "bad TCP port");
    parsed.kind = PortKind::Net;
    parsed.ipAddress = *ip;
    parsed.tcpPort = static_cast<uint16_t>(*port);
    return parsed;
}

// f[0] is the device; a missing or empty setting leaves the default in PortSpec. On false the
// reason is in parsed.error, and settings before the bad one are already stored.
bool ParseSerialSettings(const std::vector<std::string>& f, PortSpec& parsed) {
    if (f.size() > 6) {
        parsed.error = "too many serial settings";
        return false;
    }
    if (f.size() > 1 && !f[1].empty()) {
        std::string baud = f[1];
        size_t us = baud.find('_');
        // "x_9600" gives 9600. A second "_" or nothing after the first is refused as a bad rate,
        // unlike an empty field.
        if (us != std::string::npos) baud = baud.substr(us + 1);
        auto b = ParseDecimal(baud);
        if (!b || *b == 0) {  // a rate of 0 would hang up the line
            parsed.error = "bad baud rate";
            return false;
        }
        parsed.baud = *b;
    }
    if (f.size() > 2 && !f[2].empty()) {
        std::string p = Upper(f[2]);
        if (p == "N") parsed.parity = SerialParity::None;
        else if (p == "O") parsed.parity = SerialParity::Odd;
        else if (p == "E") parsed.parity = SerialParity::Even;
        else {
            parsed.error = "bad parity";
            return false;
        }
    }
    if (f.size() > 3 && !f[3].empty()) {
        auto d = ParseDecimal(f[3]);
        if (!d || *d < 5 || *d > 8) {
            parsed.error = "bad data bits";
            return false;
        }
        parsed.dataBits = *d;
    }
    if (f.size() > 4 && !f[4].empty()) {
        auto s = ParseDecimal(f[4]);
        if (!s || (*s != 1 && *s != 2)) {
            parsed.error = "bad stop bits";
            return false;
        }
        parsed.stopBits = *s;
    }
    if (f.size() > 5 && !f[5].empty()) {
        std::string fl = Upper(f[5]);
        if (fl == "N") parsed.flow = SerialFlow::None;
        else if (fl == "P") parsed.flow = SerialFlow::RtsCts;
        else if (fl == "X") parsed.flow = SerialFlow::XonXoff;
        else {
            parsed.error = "bad flow control";
            return false;
        }
    }
    return true;
}

}  // namespace

PortSpec ParsePortString(std::string_view portString, const std::map<std::string, std::string>& deviceMap) {
    PortSpec parsed;
    std::string s = Trim(portString);
    if (s.empty()) return Refuse(parsed, "empty port string");
    if (s.find('\0') != std::string::npos) return Refuse(parsed, "NUL in port string");
    std::vector<std::string> f = SplitFields(s);
    std::string first = Upper(f[0]);
    if (first == "USB") {
        if (f.size() != 1) return Refuse(parsed, "USB takes no settings");
        parsed.kind = PortKind::Usb;
        return parsed;
    }
    if (first == "NET") return ParseNet(f);

    // Stored before the tests below, so a refused port still carries its name; USB and NET leave
    // it empty.
    parsed.name = f[0];
    if (auto lpt = OldPortNumber(f[0], "LPT")) {
        if (f.size() != 1) return Refuse(parsed, "a parallel port takes no settings");
        const std::optional<std::string> device = MappedDevice("LPT", "/dev/lp", *lpt, deviceMap);
        if (!device) return Refuse(parsed, "the port map names no device path");
        parsed.kind = PortKind::Parallel;
        parsed.device = *device;
        return parsed;
    }
    // Must come before the IsDevicePath branch, which would take "/dev/lp0" as a serial device.
    // Only the typed name is tested, so a COM name stays serial whatever path it maps to.
    if (IsParallelPath(f[0])) {
        if (f.size() != 1) return Refuse(parsed, "a parallel port takes no settings");
        parsed.kind = PortKind::Parallel;
        parsed.device = f[0];
        return parsed;
    }
    if (auto com = OldPortNumber(f[0], "COM")) {
        const std::optional<std::string> device = MappedDevice("COM", "/dev/ttyS", *com, deviceMap);
        if (!device) return Refuse(parsed, "the port map names no device path");
        parsed.device = *device;
    } else if (IsDevicePath(f[0])) {
        parsed.device = f[0];
    } else {
        return Refuse(parsed, "unknown port name");
    }
    // Refuse takes its arguments by value, so the error can be handed back from the same object.
    if (!ParseSerialSettings(f, parsed)) return Refuse(parsed, parsed.error);
    parsed.kind = PortKind::Serial;
    return parsed;
}

// Parses with an empty map, so a map entry that would refuse the port does not show here: "COM1"
// is Serial.
PortKind PortKindOf(std::string_view portString) { return ParsePortString(portString).kind; }
