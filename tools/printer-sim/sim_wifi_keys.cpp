// Wi-Fi over numbered keys on the simulated printer: the widths of the Wi-Fi keys with their
// factory values, and the PEM mode of the enterprise certificates (do "wifi_client_key",
// "wifi_client_cert" or "wifi_root_ca", then the PEM text up to its END line, stored and answered
// "OK").
#include <cstring>
#include <string>

#include "tools/printer-sim/sim_internal.h"
#include "tools/printer-sim/sim_parser.h"

namespace printer_sim {
namespace detail {
namespace {

// A PEM text longer than this without its END line is no certificate: the mode ends.
constexpr size_t kMaxPem = 1024 * 1024;

struct WifiKey {
    int id;
    Bytes factory;
};

Bytes Text32(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.resize(32, 0);
    return b;
}

const std::vector<WifiKey>& WifiKeys() {
    static const std::vector<WifiKey> keys = {
        {113, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}},  // module MAC (6 of 8 shown)
        {120, {0x00}},                                            // Wi-Fi off
        {121, {0x00}},                                            // authentication / password mode
        {122, Text32("PRINTER-AP")},                              // AP SSID
        {123, Text32("12345678")},                                // AP password
        {124, Text32("")},                                        // STA SSID
        {125, Text32("")},                                        // STA (and EAP-PEAP) password
        {128, {0x01, 0x01, 0xA8, 0xC0}},                          // AP IP
        {129, {0x00, 0x00, 0x00, 0x00}},                          // STA IP
        {130, {0x01}},                                            // DHCP on
        {133, {0x00, 0x00, 0x00, 0x00}},                          // gateway
        {134, {0x00, 0xFF, 0xFF, 0xFF}},                          // subnet mask
        {136, {0x8C, 0x23}},                                      // network port 9100
        {151, {0xBF}},                                            // roaming -65 dBm
        {158, {0x08, 0x08, 0x08, 0x08}},                          // DNS server
        {159, {0x00}},                                            // security type Personal
        {160, Text32("")},                                        // enterprise user
        {161, Text32("")},                                        // enterprise domain
    };
    return keys;
}

bool IsCertAction(const std::string& name) {
    return name == "wifi_client_key" || name == "wifi_client_cert" || name == "wifi_root_ca";
}

}  // namespace

size_t WifiKeyWidth(int keyId) {
    for (const WifiKey& k : WifiKeys())
        if (k.id == keyId) return k.factory.size();
    return 0;
}

void SetWifiKeyFactoryValues(SimState& st, int area) {
    for (const WifiKey& k : WifiKeys()) st.keys[area][k.id] = k.factory;
    st.wifiKeyWidths = true;
}

void NoteWifiKeyWidth(const SimState& st, LogEntry& e) {
    if (!st.wifiKeyWidths) return;
    const size_t width = WifiKeyWidth(e.keyId);
    // The MAC is read 6 or 8 bytes wide; it is never written.
    if (width == 0 || e.keyId == 113 || e.length == static_cast<int>(width)) return;
    e.note = "width " + std::to_string(width) + " expected";
}

void EnterCertMode(ParserContext& ctx, const LogEntry& e) {
    if (IsCertAction(e.name) && e.object.empty()) ctx.certPart = e.name;
}

ParseStatus RecogniseWifiCert(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    if (ctx.certPart.empty()) return ParseStatus::NoMatch;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t end = text.find("-----END ");
    if (end != std::string::npos) end = text.find("-----", end + 9);
    if (end == std::string::npos) {
        if (size <= kMaxPem) return ParseStatus::NeedMore;
        ctx.certPart.clear();
        return ParseStatus::NoMatch;
    }
    size_t length = end + 5;
    // The line end of the END line belongs to it when it has come with it.
    if (length < size && data[length] == '\r') ++length;
    if (length < size && data[length] == '\n') ++length;
    out.kind = CmdKind::WifiCert;
    out.name = ctx.certPart;
    out.value.assign(data, data + length);
    out.length = length;
    ctx.certPart.clear();
    return ParseStatus::Complete;
}

Bytes AnswerWifiCert(SimState& st, LogEntry& e) {
    st.objects[kWifiCertKind][e.name] = e.value;
    return {'O', 'K'};
}

}  // namespace detail

}  // namespace printer_sim
