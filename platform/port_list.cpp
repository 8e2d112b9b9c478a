/*
 * Lists serial and parallel port device paths by reading directories, with both roots passed in so
 * that another tree can stand in for the real one. Serial names come from the sysfs tty class and
 * are kept only if they have a device behind them and a node under devRoot; parallel names come
 * straight from devRoot and its usb folder. A directory that cannot be opened is reported through
 * the context's message boxes, which must be set by then, and gives an empty list.
 */
#include "platform/port_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/context.h"

namespace fs = std::filesystem;

namespace {

// "ttyS10" -> ("ttyS", 10); names without a number sort by name.
bool NaturalLess(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s) {
        size_t i = s.size();
        while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) --i;
        // At most nine digits are read, which keeps stol within the range of long. A name without
        // a number gets -1 and so sorts before the same name with 0.
        long n = i < s.size() ? std::stol(s.substr(i, 9)) : -1;
        return std::make_pair(s.substr(0, i), n);
    };
    return split(a) < split(b);
}

// The length test demands at least one character after the prefix, since all_of is true for an
// empty range: "lp0" passes, "lp" and "lpx" do not.
bool HasNumberAfter(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string ReadFirstLine(const fs::path& p) {
    std::ifstream in(p);
    // If the file cannot be opened the line stays empty, which SerialWithDevice takes as no port.
    std::string line;
    std::getline(in, line);
    return line;
}

// Serial devices with hardware behind them: ttyS only when the kernel knows a UART type for it
// (the 8250 driver creates ttyS0..31 whether or not a port exists), ttyUSB and ttyACM always.
bool SerialWithDevice(const fs::path& sysTty, const std::string& name) {
    std::error_code ec;
    if (!fs::exists(sysTty / name / "device", ec)) return false;
    if (HasNumberAfter(name, "ttyS")) {
        std::string type = ReadFirstLine(sysTty / name / "type");
        return !type.empty() && type != "0";
    }
    return true;
}

void ShowSystemError(Context& ctx, const std::error_code& ec) {
    ctx.MsgBoxes->Show(MsgIcon::None, "", ec.message());
}

}  // namespace

std::vector<std::string> ListSystemPortsIn(Context& ctx, const std::string& kind, const std::string& devRoot,
                                           const std::string& sysRoot) {
    std::vector<std::string> names;
    std::error_code ec;
    if (kind == "COM") {
        fs::path sysTty = fs::path(sysRoot) / "class/tty";
        fs::directory_iterator it(sysTty, ec);
        if (ec) {
            ShowSystemError(ctx, ec);
            return {};
        }
        // A failed increment ends the walk without a message, and the names gathered so far are
        // still returned.
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            std::string name = it->path().filename().string();
            if (!HasNumberAfter(name, "ttyS") && !HasNumberAfter(name, "ttyUSB") && !HasNumberAfter(name, "ttyACM"))
                continue;
            if (!SerialWithDevice(sysTty, name)) continue;
            if (!fs::exists(fs::path(devRoot) / name, ec)) continue;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end(), NaturalLess);
        // The folder is added only after sorting, as NaturalLess compares bare names.
        for (auto& n : names) n = (fs::path(devRoot) / n).string();
        return names;
    }
    if (kind == "LPT") {
        std::vector<std::string> paths;
        // The empty entry stands for devRoot itself. Each folder is sorted on its own, so lp1 in
        // devRoot comes before lp0 in usb.
        for (const char* sub : {"", "usb"}) {
            fs::path dir = fs::path(devRoot) / sub;
            // A folder that does not exist is passed over silently; only one that exists but
            // cannot be opened shows a message.
            if (!fs::exists(dir, ec)) continue;
            fs::directory_iterator it(dir, ec);
            if (ec) {
                ShowSystemError(ctx, ec);
                return {};
            }
            std::vector<std::string> here;
            for (; it != fs::directory_iterator(); it.increment(ec)) {
                if (ec) break;
                std::string name = it->path().filename().string();
                if (HasNumberAfter(name, "lp")) here.push_back(name);
            }
            std::sort(here.begin(), here.end(), NaturalLess);
            for (auto& n : here) paths.push_back((dir / n).string());
        }
        return paths;
    }
    return {};  // "TCPIP": network printers are entered by address, there is no port to list
}

std::vector<std::string> ListSystemPorts(Context& ctx, const std::string& kind) {
    return ListSystemPortsIn(ctx, kind, "/dev", "/sys");
}
