#pragma once
// The network search's datagrams: the request that goes to the broadcast address and the
// printers' answers, one datagram "address,state,unused,serial,mac,name,firmware" each (the
// window, ui/main/form21_search.h, sends and listens).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Context;

inline constexpr int MaxDiscoveryRows = 256;
inline constexpr int MaxDiscoveryFieldChars = 64;
inline constexpr int MaxDiscoveryDatagramBytes = 2048;

// The request: ESC FS "& V1 ", getval "printer_message", CR LF, the address in double quotes,
// CR LF; single-byte text.
std::vector<uint8_t> BuildDiscoveryRequest(const Context& ctx, const std::string& boundIp);
// True when the text holds the request's getval "printer_message" (the window hears its own
// broadcast).
bool IsDiscoveryEcho(const std::string& text);
// Every CR LF turned into ",", then split at ",".
std::vector<std::string> SplitDiscoveryReply(const std::string& text);
// An address in its plain form only: ParseIpv4Text reads it and Ipv4Text writes it back the same
// (no leading zeros).
bool IsStrictIpv4Text(const std::string& text);
// A reply field (UTF-8) as the list shows it: without "|" and control characters, at most
// MaxDiscoveryFieldChars characters.
std::string ShownDiscoveryField(const std::string& field);
// "ready", "error", "warning" -> the texts of "lblPrinterStatus1", "2", "3"; anything else "".
std::string DiscoveryStatusText(Context& ctx, const std::string& state);

// One answer (UTF-8 text): the address as it stands, the state as it came, the other fields as
// ShownDiscoveryField gives them ("" where the answer ends early).
struct DiscoveryReply {
    std::string Address;
    std::string State;
    std::string Serial;
    std::string Mac;
    std::string Name;
    std::string Firmware;
};
// nullopt unless the answer has at least two fields and the first is a strict IPv4 address.
std::optional<DiscoveryReply> ParseDiscoveryReply(const std::string& text);
