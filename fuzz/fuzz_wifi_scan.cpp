// The access-point scan reply as the printer may send it: whatever the bytes, a reply of fewer
// than six bytes replaces nothing; every entry taken has a non-empty name of well-formed UTF-8
// without LF and a mode of one to three digits from 0 to 255; an entry written back as a reply
// line reads back the same; the list of the entries finds the first mode of each name.
#include "comm/wifi_scan.h"
#include "core/codec.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::span<const uint8_t> bytes = in.RestBytes();
    const WifiScanReply reply = ParseWifiScanReply(bytes);
    if (bytes.size() < WifiScanMinReplyBytes) FUZZ_CHECK(!reply.Replaces && reply.Entries.empty());
    if (!reply.Replaces) FUZZ_CHECK(reply.Entries.empty());
    TObj_Ult_WifiAManage list;
    for (const TObj_Ult_WifiA& e : reply.Entries) {
        FUZZ_CHECK(!e.Ssid.empty() && IsValidUtf8(e.Ssid) && e.Ssid.find('\n') == std::string::npos);
        FUZZ_CHECK(!e.Auth.empty() && e.Auth.size() <= 3);
        int n = 0;
        for (char c : e.Auth) {
            FUZZ_CHECK(c >= '0' && c <= '9');
            n = n * 10 + (c - '0');
        }
        FUZZ_CHECK(n <= 255);
        const std::optional<TObj_Ult_WifiA> again =
            ParseWifiScanLine("[SSID]:" + e.Ssid + " [AUTH]:" + e.Auth + " [RSSI]:-1");
        FUZZ_CHECK(again && again->Ssid == e.Ssid && again->Auth == e.Auth);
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
