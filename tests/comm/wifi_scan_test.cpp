// The access-point scan reply: the simulator's fixture with duplicates and broken lines gives the
// entries in the printer's order; each kind of broken line is skipped; a reply too short to be
// one changes nothing; a reply of lines without one valid entry still replaces the list; the
// first scanned mode of a name wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/wifi_scan.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<TObj_Ult_WifiA>& entries) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const TObj_Ult_WifiA& e : entries) out.emplace_back(e.Ssid, e.Auth);
    return out;
}

WifiScanReply ParseText(const std::string& text) {
    return ParseWifiScanReply(std::vector<uint8_t>(text.begin(), text.end()), "CP1252");
}

TEST(WifiScanReply, TheFixtureGivesItsValidLinesInOrderWithTheDuplicates) {
    const printer_sim::Bytes fixture = printer_sim::WifiScanFixtureReply();
    const WifiScanReply r = ParseWifiScanReply(fixture, "CP1252");
    EXPECT_TRUE(r.Replaces);
    EXPECT_EQ(Pairs(r.Entries), (std::vector<std::pair<std::string, std::string>>{{"office-net", "3"},
                                                                                   {"guest", "0"},
                                                                                   {"office-net", "4"},
                                                                                   {"咖啡 店", "2"},
                                                                                   {"guest", "0"}}));
}

TEST(WifiScanReply, EachBrokenLineIsSkipped) {
    const struct {
        const char* line;
        const char* ssid;  // nullptr: skipped
        const char* auth;
    } cases[] = {
        {"[SSID]:lab [AUTH]:3 [RSSI]:-40", "lab", "3"},
        {"[SSID]:lab [AUTH]:3 [RSSI]:-40\r", "lab", "3"},  // the CR stays in the RSSI part
        {"noise[SSID]: two words  [AUTH]:255 [RSSI]:", " two words ", "255"},
        {"[SSID]: [AUTH]:3 [RSSI]:-40", nullptr, nullptr},       // no name
        {"[SSID]:lab [AUTH]: [RSSI]:-40", nullptr, nullptr},     // no mode
        {"[SSID]:lab [AUTH]:3", nullptr, nullptr},               // no RSSI part
        {"[SSID]:lab [AUTH]:WPA2 [RSSI]:-40", nullptr, nullptr}, // a mode that is no number
        {"[SSID]:lab [AUTH]:-3 [RSSI]:-40", nullptr, nullptr},
        {"[SSID]:lab [AUTH]:256 [RSSI]:-40", nullptr, nullptr},  // no byte
        {"[SSID]:lab [AUTH]:0003 [RSSI]:-40", nullptr, nullptr},
        {"[SSID]:lab [AUTH]: 3 [RSSI]:-40", nullptr, nullptr},
        {"x [AUTH]:3 [SSID]:lab [RSSI]:-40", nullptr, nullptr},  // the name after the mode
        {"[SSID]:lab [RSSI]:-40 [AUTH]:3", nullptr, nullptr},    // the RSSI before the mode
        {"[SSID]lab [AUTH]:3 [RSSI]:-40", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<TObj_Ult_WifiA> e = ParseWifiScanLine(c.line, "CP1252");
        ASSERT_EQ(e.has_value(), c.ssid != nullptr);
        if (!e) continue;
        EXPECT_EQ(e->Ssid, c.ssid);
        EXPECT_EQ(e->Auth, c.auth);
    }
}

TEST(WifiScanReply, AShortReplyChangesNothingAndLinesWithoutAnEntryEmptyTheList) {
    for (const char* text : {"", "OK\r\n", "[SSI"}) {
        SCOPED_TRACE(text);
        const WifiScanReply r = ParseText(text);
        EXPECT_FALSE(r.Replaces);
        EXPECT_TRUE(r.Entries.empty());
    }
    const WifiScanReply busy = ParseText("scan busy\r\n\n");
    EXPECT_TRUE(busy.Replaces);
    EXPECT_TRUE(busy.Entries.empty());
    EXPECT_FALSE(ParseText("\n\n\n\n\n\n\n").Replaces);  // only empty lines
    // The zero-filled rest of the read buffer ends the reply.
    std::vector<uint8_t> buffer(WifiScanReplyBufferSize, 0);
    const std::string line = "[SSID]:lab [AUTH]:1 [RSSI]:-40\n";
    std::copy(line.begin(), line.end(), buffer.begin());
    EXPECT_EQ(Pairs(ParseWifiScanReply(buffer, "CP1252").Entries),
              (std::vector<std::pair<std::string, std::string>>{{"lab", "1"}}));
}

// A scanned name keeps its bytes for the write; one that is not UTF-8 shows in the ANSI code
// page; a name longer than the SSID key is no entry.
TEST(WifiScanReply, NamesKeepTheirBytes) {
    const std::vector<uint8_t> gbk = {'[', 'S', 'S', 'I', 'D', ']', ':', 0xD6, 0xD0, 0xCE, 0xC4, 0xCD, 0xF8, 0xC2, 0xE7,
                                      ' ', '[', 'A', 'U', 'T', 'H', ']', ':', '3', ' ', '[', 'R', 'S', 'S', 'I', ']',
                                      ':', '-', '4', '0', '\n'};
    const WifiScanReply r = ParseWifiScanReply(gbk, "CP936");
    ASSERT_EQ(r.Entries.size(), 1u);
    EXPECT_EQ(r.Entries[0].Ssid, "中文网络");
    EXPECT_EQ(r.Entries[0].SsidBytes, "\xD6\xD0\xCE\xC4\xCD\xF8\xC2\xE7");
    // UTF-8 names show as they are, whatever the code page.
    const WifiScanReply utf8 = ParseText("[SSID]:caf\xC3\xA9 [AUTH]:1 [RSSI]:-40\n");
    ASSERT_EQ(utf8.Entries.size(), 1u);
    EXPECT_EQ(utf8.Entries[0].Ssid, "café");
    EXPECT_EQ(utf8.Entries[0].SsidBytes, "caf\xC3\xA9");

    const std::string name32(32, 'n');
    EXPECT_TRUE(ParseWifiScanLine("[SSID]:" + name32 + " [AUTH]:1 [RSSI]:-40", "CP1252"));
    EXPECT_FALSE(ParseWifiScanLine("[SSID]:" + name32 + "n [AUTH]:1 [RSSI]:-40", "CP1252"));
    TObj_Ult_WifiAManage list;
    list.Add(r.Entries[0]);
    ASSERT_TRUE(list.FindScanned("中文网络"));
    EXPECT_EQ(list.FindScanned("中文网络")->SsidBytes, "\xD6\xD0\xCE\xC4\xCD\xF8\xC2\xE7");
    EXPECT_FALSE(list.FindScanned("中文"));
}

TEST(WifiScanReply, TheFirstScannedModeOfANameIsTheOneFound) {
    TObj_Ult_WifiAManage list;
    for (const TObj_Ult_WifiA& e : ParseWifiScanReply(printer_sim::WifiScanFixtureReply(), "CP1252").Entries) list.Add(e);
    list.Add(TObj_Ult_WifiA("no-mode", ""));
    EXPECT_EQ(list.FindScannedAuth("office-net"), "3");
    EXPECT_EQ(list.FindScannedAuth("guest"), "0");
    EXPECT_EQ(list.FindScannedAuth("Office-net"), std::nullopt);
    EXPECT_EQ(list.FindScannedAuth("office-net "), std::nullopt);
    EXPECT_EQ(list.FindScannedAuth("no-mode"), std::nullopt);
    list.Clear();
    EXPECT_TRUE(list.Items.empty());
}

}  // namespace
