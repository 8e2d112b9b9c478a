// The printer's Wi-Fi module as it answers the named values: settings written with setval wait
// until do "wifi_update_params" applies them, the two confirmed actions answer "OK" or "NG", and
// do "wifi_default" brings the factory settings back. Switched on with PrinterSim::SetWifiModule.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "tools/printer-sim/printer_sim.h"
#include "tools/printer-sim/sim_internal.h"

namespace printer_sim::detail {

namespace {

// The settings with their factory values.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kFactorySettings = {{
    {"wifi_mode", "2"},
    {"wifi_name", "PRINTER-AP"},
    {"wifi_password", "12345678"},
    {"wifi_dhcp", "0"},
    {"wifi_ip", "192.168.1.1"},
    {"wifi_ap_channel", "6"},
    {"wifi_port", "enable"},
}};
// What the module reports about itself; never written.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kModuleFacts = {{
    {"wifi_version", "WM-1.0.0"},
    {"wifi_mac", "02:00:00:00:00:02"},
}};

bool IsSetting(const std::string& name) {
    for (const auto& [n, v] : kFactorySettings)
        if (n == name) return true;
    return false;
}

bool IsFact(const std::string& name) {
    for (const auto& [n, v] : kModuleFacts)
        if (n == name) return true;
    return false;
}

// Three bytes: the reply carries a closing zero.
const Bytes kOk = {'O', 'K', 0};

// A reply set in doReplies for the action wins over the plain OK, which is how an action is made
// to answer NG.
Bytes ConfirmedReply(const SimState& st, const std::string& action) {
    auto it = st.doReplies.find(action);
    return it == st.doReplies.end() ? kOk : it->second;
}

bool StartsWithNg(const Bytes& reply) { return reply.size() >= 2 && reply[0] == 'N' && reply[1] == 'G'; }

// nullopt means the name is no Wi-Fi value and the caller may go on with it; empty Bytes means it
// was dealt with here and nothing is sent back.
std::optional<Bytes> AnswerSetVal(SimState& st, LogEntry& e) {
    if (IsFact(e.name)) {
        e.note = "not stored: read-only Wi-Fi value";
        return Bytes{};
    }
    if (!IsSetting(e.name)) return std::nullopt;
    std::string v(e.value.begin(), e.value.end());
    // The stored digit runs against intuition: "enable" becomes "0" and "disable" becomes "1", so
    // the factory "0" means DHCP is on. Other text, even a plain "0" or "1", is refused.
    if (e.name == "wifi_dhcp") {
        if (v == "enable")
            v = "0";
        else if (v == "disable")
            v = "1";
        else {
            e.note = "not stored: not enable or disable";
            return Bytes{};
        }
    }
    // st.values keeps the old setting until the update is confirmed; a second setval of the same
    // name replaces the pending one.
    st.wifiPending[e.name] = v;
    e.note = "pending until wifi_update_params";
    return Bytes{};
}

}  // namespace

// With overwrite false, settings already in the state are kept and just the missing ones filled
// in. The module facts are filled in only where missing, even with overwrite true, so do
// "wifi_default" leaves a changed version or MAC alone.
void SetWifiFactoryValues(SimState& st, bool overwrite) {
    for (const auto& [n, v] : kFactorySettings)
        if (overwrite || !st.values.count(std::string(n))) st.values[std::string(n)] = std::string(v);
    for (const auto& [n, v] : kModuleFacts)
        if (!st.values.count(std::string(n))) st.values[std::string(n)] = std::string(v);
}

std::optional<Bytes> AnswerWifiModule(SimState& st, LogEntry& e) {
    if (e.kind == CmdKind::SetVal) return AnswerSetVal(st, e);
    if (e.kind != CmdKind::Do || !e.object.empty()) return std::nullopt;
    if (e.name == "wifi_read_params") return ConfirmedReply(st, e.name);
    if (e.name == "wifi_update_params") {
        Bytes reply = ConfirmedReply(st, e.name);
        if (StartsWithNg(reply)) {
            e.note = "pending Wi-Fi values dropped";
        } else {
            // Settings that were not written since the last update or reset are not in wifiPending
            // and keep their values.
            for (const auto& [name, value] : st.wifiPending) st.values[name] = value;
            e.note = "applied " + std::to_string(st.wifiPending.size()) + " Wi-Fi values";
        }
        // Emptied after NG as well: the settings must be sent again before another update can
        // apply them.
        st.wifiPending.clear();
        return reply;
    }
    if (e.name == "wifi_default") {
        SetWifiFactoryValues(st, true);
        st.wifiPending.clear();
        e.note = "Wi-Fi factory settings";
        auto it = st.doReplies.find(e.name);
        // Without a reply in doReplies this action is silent, unlike the two that go through
        // ConfirmedReply.
        return it == st.doReplies.end() ? Bytes{} : it->second;
    }
    return std::nullopt;
}

}  // namespace printer_sim::detail
