#pragma once
// The access-point scan of the Wi-Fi module over numbered keys: do "wifi_scan", after which the
// printer answers one line per network it sees, lines separated by LF:
//   "[SSID]:" name " [AUTH]:" number " [RSSI]:" value
// The name is the network's own bytes, mostly UTF-8; the number is the station authentication mode
// (the name of a row of the STA authentication list); the RSSI is not used (a CR before the LF
// stays in it).
//
// Contract
// - A reply of 5 bytes or fewer is no answer: nothing changes.
// - Otherwise the reply (up to its first NUL) is split at LF, empty lines skipped. A reply with at
//   least one line replaces the list, also when no line is valid.
// - A line is valid when "[SSID]:" comes before " [AUTH]:", which comes before " [RSSI]:" (first
//   occurrences each), the name between the first two is 1 to 32 bytes (what the SSID key holds),
//   and the authentication between the last two is a decimal number of at most three digits from
//   0 to 255 (it goes out as one byte); other lines are skipped.
// - The name keeps its bytes, which a write of the SSID sends back unchanged; it is shown as
//   UTF-8 when it is, and otherwise decoded in the ANSI code page (a GBK name D6 D0 CE C4 shows as
//   "中文" with CP936).
// - Valid entries keep the printer's order; duplicates are kept.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One scanned access point.
class TObj_Ult_WifiA {
public:
    TObj_Ult_WifiA() = default;
    TObj_Ult_WifiA(std::string ssid, std::string auth) : Ssid(ssid), SsidBytes(std::move(ssid)), Auth(std::move(auth)) {}
    TObj_Ult_WifiA(std::string ssid, std::string ssidBytes, std::string auth)
        : Ssid(std::move(ssid)), SsidBytes(std::move(ssidBytes)), Auth(std::move(auth)) {}
    std::string Ssid;       // the name as shown (UTF-8)
    std::string SsidBytes;  // the name's bytes as the printer reported them: what a write sends
    std::string Auth;       // decimal text: the row of the STA authentication list
};

// The scanned access points, owned, in the printer's order.
class TObj_Ult_WifiAManage {
public:
    ~TObj_Ult_WifiAManage() { Clear(); }
    std::vector<std::unique_ptr<TObj_Ult_WifiA>> Items;
    // Frees the items from the last to the first.
    void Clear();
    void Add(const TObj_Ult_WifiA& item) { Items.push_back(std::make_unique<TObj_Ult_WifiA>(item)); }
    // The Auth of the first item whose Ssid equals ssid exactly and whose Auth is not empty.
    std::optional<std::string> FindScannedAuth(const std::string& ssid) const;
    // The first item whose Ssid equals ssid exactly; nullptr when none does.
    const TObj_Ult_WifiA* FindScanned(const std::string& ssid) const;
    // The item a list filled from Items in their order shows at index, while that item still
    // shows as shown (picked, not typed over); otherwise FindScanned(shown). Two names that show
    // alike (other bytes, the same text) are told apart by their place, never by their text.
    const TObj_Ult_WifiA* ScannedAt(int index, const std::string& shown) const;
};

inline constexpr size_t WifiScanMinReplyBytes = 6;  // 5 bytes or fewer are no answer
inline constexpr size_t WifiScanReplyBufferSize = 2048;
inline constexpr size_t WifiScanSsidMaxBytes = 32;  // the SSID key's length

// The name and authentication of one reply line (its bytes); nullopt for a line that is not
// valid. A name that is not UTF-8 is shown decoded in ansiCodePage.
std::optional<TObj_Ult_WifiA> ParseWifiScanLine(std::string_view line, const std::string& ansiCodePage);

struct WifiScanReply {
    bool Replaces = false;                // the reply had at least one line: the list is replaced
    std::vector<TObj_Ult_WifiA> Entries;  // the valid lines, in order
};
WifiScanReply ParseWifiScanReply(std::span<const uint8_t> reply, const std::string& ansiCodePage);
