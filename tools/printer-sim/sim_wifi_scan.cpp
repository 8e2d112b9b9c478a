// The access-point scan of the Wi-Fi module over numbered keys: a reply to do "wifi_scan" as a
// busy office would give it, with the duplicates and broken lines real modules send.
#include <string>

#include "tools/printer-sim/printer_sim.h"

namespace printer_sim {

Bytes WifiScanFixtureReply() {
    static const std::string text =
        "[SSID]:office-net [AUTH]:3 [RSSI]:-40\r\n"
        "[SSID]:guest [AUTH]:0 [RSSI]:-71\r\n"
        "\n"
        "[SSID]:office-net [AUTH]:4 [RSSI]:-62\r\n"   // the same name again, another mode
        "[SSID]: [AUTH]:3 [RSSI]:-50\r\n"             // no name
        "[SSID]:no-rssi [AUTH]:3\r\n"                 // no RSSI part
        "[SSID]:named-mode [AUTH]:WPA2 [RSSI]:-55\r\n"  // a mode that is no number
        "x [AUTH]:3 [SSID]:late-name [RSSI]:-58\r\n"  // the name after the mode
        "scan busy\r\n"
        "[SSID]:\xE5\x92\x96\xE5\x95\xA1 \xE5\xBA\x97 [AUTH]:2 [RSSI]:-66\r\n"  // UTF-8 name with a blank
        "[SSID]:guest [AUTH]:0 [RSSI]:-71\n";
    return Bytes(text.begin(), text.end());
}

}  // namespace printer_sim
