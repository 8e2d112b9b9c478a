#pragma once
// IPv4 addresses as users type and read them: one reading for every window, check and port
// string, so that the address connected to is the one the user sees.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Dotted decimal: exactly four parts joined by ".", each one to three decimal digits of value
// 0..255. A leading zero changes nothing ("010" is 10, never octal 8); hexadecimal parts, the
// shorter forms of inet_addr ("10.1", "167772161"), signs, blanks and anything after the address
// are refused. Host byte order.
std::optional<uint32_t> ParseIpv4Text(std::string_view text);
// ParseIpv4Text, and not 255.255.255.255 (the parser's "no address" value): the check of an
// address a user typed.
bool IsValidIpv4Text(std::string_view text);
// The address in its plain dotted decimal form ("10.0.0.1").
std::string Ipv4Text(uint32_t address);
// The address a text reads as (ParseIpv4Text), in its plain form: "192.168.001.010" is
// "192.168.1.10". What goes to a printer as text, which may read a leading zero as octal; nullopt
// when the text is no address.
std::optional<std::string> PlainIpv4Text(std::string_view text);
