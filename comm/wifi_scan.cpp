#include "comm/wifi_scan.h"

#include <algorithm>

#include "core/codec.h"
#include "core/general.h"

namespace {

constexpr std::string_view SsidMark = "[SSID]:";
constexpr std::string_view AuthMark = " [AUTH]:";
constexpr std::string_view RssiMark = " [RSSI]:";

bool IsAuthNumber(std::string_view s) {
    if (s.empty() || s.size() > 3) return false;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n <= 255;
}

}  // namespace

void TObj_Ult_WifiAManage::Clear() {
    while (!Items.empty()) Items.pop_back();
}

std::optional<std::string> TObj_Ult_WifiAManage::FindScannedAuth(const std::string& ssid) const {
    for (const auto& item : Items)
        if (item->Ssid == ssid && !item->Auth.empty()) return item->Auth;
    return std::nullopt;
}

const TObj_Ult_WifiA* TObj_Ult_WifiAManage::FindScanned(const std::string& ssid) const {
    for (const auto& item : Items)
        if (item->Ssid == ssid) return item.get();
    return nullptr;
}

const TObj_Ult_WifiA* TObj_Ult_WifiAManage::ScannedAt(int index, const std::string& shown) const {
    if (index >= 0 && static_cast<size_t>(index) < Items.size() && Items[static_cast<size_t>(index)]->Ssid == shown)
        return Items[static_cast<size_t>(index)].get();
    return FindScanned(shown);
}

std::optional<TObj_Ult_WifiA> ParseWifiScanLine(std::string_view line, const std::string& ansiCodePage) {
    const size_t ssid = line.find(SsidMark);
    const size_t auth = line.find(AuthMark);
    const size_t rssi = line.find(RssiMark);
    if (ssid == std::string_view::npos || auth == std::string_view::npos || rssi == std::string_view::npos)
        return std::nullopt;
    const size_t nameStart = ssid + SsidMark.size();
    const size_t authStart = auth + AuthMark.size();
    if (nameStart > auth || authStart > rssi) return std::nullopt;
    const std::string_view name = line.substr(nameStart, auth - nameStart);
    const std::string_view mode = line.substr(authStart, rssi - authStart);
    if (name.empty() || name.size() > WifiScanSsidMaxBytes || !IsAuthNumber(mode)) return std::nullopt;
    const std::string shown = IsValidUtf8(name) ? std::string(name) : DecodeText(name, ansiCodePage);
    return TObj_Ult_WifiA(shown, std::string(name), std::string(mode));
}

WifiScanReply ParseWifiScanReply(std::span<const uint8_t> reply, const std::string& ansiCodePage) {
    WifiScanReply out;
    if (reply.size() < WifiScanMinReplyBytes) return out;
    const auto end = std::find(reply.begin(), reply.end(), uint8_t{0});
    const std::string bytes(reply.begin(), end);
    std::vector<std::string> lines;
    SplitTextNoEmpty(bytes, "\n", &lines);
    out.Replaces = !lines.empty();
    for (const std::string& line : lines)
        if (std::optional<TObj_Ult_WifiA> e = ParseWifiScanLine(line, ansiCodePage)) out.Entries.push_back(std::move(*e));
    return out;
}
