// The access-point scan reply as the printer may send it: whatever the bytes, a reply of fewer
// than six bytes replaces nothing; every entry taken has a name of 1 to 32 bytes without LF, kept
// byte for byte as the reply gave it (the bytes of its line between the marks), shown as well-formed
// UTF-8 (its own bytes when they are UTF-8), and a mode of one to three digits from 0 to 255; an
// entry written back as a reply line reads back the same; the list of the entries finds the first
// mode of each name.
#include <algorithm>

#include "comm/wifi_scan.h"
#include "core/codec.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kCodePages[] = {"CP936", "CP1252", "CP932", "CP950", "CP949"};
    FuzzInput in(data, size);
    const std::string cp = kCodePages[in.Byte() % std::size(kCodePages)];
    const std::span<const uint8_t> bytes = in.RestBytes();
    const WifiScanReply reply = ParseWifiScanReply(bytes, cp);
    if (bytes.size() < WifiScanMinReplyBytes) FUZZ_CHECK(!reply.Replaces && reply.Entries.empty());
    if (!reply.Replaces) FUZZ_CHECK(reply.Entries.empty());
    const std::string all(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
    TObj_Ult_WifiAManage list;
    for (const TObj_Ult_WifiA& e : reply.Entries) {
        FUZZ_CHECK(!e.SsidBytes.empty() && e.SsidBytes.size() <= WifiScanSsidMaxBytes);
        FUZZ_CHECK(e.SsidBytes.find('\n') == std::string::npos);
        FUZZ_CHECK(all.find("[SSID]:" + e.SsidBytes + " [AUTH]:" + e.Auth) != std::string::npos);
        FUZZ_CHECK(IsValidUtf8(e.Ssid) && !e.Ssid.empty());
        if (IsValidUtf8(e.SsidBytes)) FUZZ_CHECK(e.Ssid == e.SsidBytes);
        FUZZ_CHECK(!e.Auth.empty() && e.Auth.size() <= 3);
        int n = 0;
        for (char c : e.Auth) {
            FUZZ_CHECK(c >= '0' && c <= '9');
            n = n * 10 + (c - '0');
        }
        FUZZ_CHECK(n <= 255);
        const std::optional<TObj_Ult_WifiA> again =
            ParseWifiScanLine("[SSID]:" + e.SsidBytes + " [AUTH]:" + e.Auth + " [RSSI]:-1", cp);
        FUZZ_CHECK(again && again->Ssid == e.Ssid && again->SsidBytes == e.SsidBytes && again->Auth == e.Auth);
        if (!list.FindScannedAuth(e.Ssid)) list.Add(e);
        FUZZ_CHECK(list.FindScannedAuth(e.Ssid).has_value());
    }
    for (const auto& item : list.Items) {
        for (const TObj_Ult_WifiA& e : reply.Entries) {
            if (e.Ssid != item->Ssid) continue;
            FUZZ_CHECK(e.Auth == item->Auth);  // the first of the name
            break;
        }
    }
    return 0;
}
