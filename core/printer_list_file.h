#pragma once
// The printer list file PrinterList.txt in the files folder. One printer per line, four fields
// joined by "|": the entry's name (the model name as the model list shows it), the port type
// ("USB", "COM", "LPT" or "NET"), the port string and a note. There is no escaping: a "|" in a
// note becomes a field separator. Lines that are blank after trimming blanks and control characters
// are ignored by every reader and do not count as entries (entry n is the n-th non-blank line).
// The file is ANSI text (Context::AnsiCodePage) with CR LF line ends; readers accept LF too.
#include <string>
#include <vector>

struct Context;

inline constexpr char PrinterListFileName[] = "PrinterList.txt";

struct PrinterListEntry {
    std::string Name;          // field 1
    std::string PortType;      // field 2
    std::string PortSettings;  // field 3: the port string
    std::string Notes;         // field 4 (empty when the line has three fields)
};

// FilesDir + "PrinterList.txt" (the program's files folder while FilesDir is not set yet).
std::string PrinterListFilePath(const Context& ctx);

// The non-blank lines of the file, untrimmed; none for a missing or unreadable file.
std::vector<std::string> LoadPrinterListLines(const Context& ctx);

// Splits a line at every "|". False (entry untouched) for a line of fewer than three fields,
// which names no port string; a line of three fields has an empty note; fields after the fourth
// are ignored.
bool ParsePrinterListLine(const std::string& line, PrinterListEntry& entry);

// name|type|port string|note
std::string FormatPrinterListLine(const PrinterListEntry& entry);

// The line a new list starts with: the model name, "|USB", "|USB" and "|" (an empty note).
std::string DefaultPrinterListLine(const std::string& modelName);

// Replaces the whole file by these lines, each followed by CR LF. The new content is written
// beside the file and then put in its place, so a failed write leaves the old file as it was.
// False when the file could not be written.
bool WritePrinterListLines(const Context& ctx, const std::vector<std::string>& lines);

// The main window's deletion: the file without its line `index` (0 = first line that is not blank
// after trimming blanks and control characters, as the readers count). Every other line stays
// byte for byte (lines the list does not show, extra fields and line ends included), unless the
// remaining bytes would read in another encoding: then the file is written anew with the same
// text (UTF-8 when the ANSI bytes would be taken for it). False when index names no line or the
// file cannot be read or written.
bool DeletePrinterListLine(const Context& ctx, int index);

// A list line with the address in its port string (field 3) replaced: the port string's second
// ","-field becomes address, "NET" and the TCP port stay. Every other field, also any after the
// fourth, stays as it is. A line without a port string is returned unchanged.
std::string ReplaceLineAddress(const std::string& line, const std::string& address);

// ---- the printer dialog's writers ----

bool PrinterListFileExists(const Context& ctx);

// Add: the line after the file's last line (blank lines stay as they are). False when the file
// cannot be read or written; the file is then unchanged.
bool AppendPrinterListLine(const Context& ctx, const std::string& line);

// Modify: the non-blank lines with line `index` (0 = first non-blank line) replaced; blank lines
// are dropped. False when index names no line or the file cannot be written.
bool ReplacePrinterListLine(const Context& ctx, int index, const std::string& line);

// ---- the port string ----
// "USB"; a serial port: name, baud rate, parity (n/o/e), data bits, stop bits and flow control
// (n none, p RTS/CTS, x Xon/Xoff) joined by ","; a parallel port: its name; a network printer:
// "NET", the IPv4 address and the TCP port joined by ",".

inline constexpr char DefaultNetAddress[] = "192.168.0.33";

// The port name as the system lists it with its first ":" removed ("COM3:" -> "COM3").
std::string StripFirstColon(const std::string& name);

// The parity and flow letters of the dialog's list items (0 "None", 1 "Odd"/"RTS/CTS", any other
// index, none selected included, the third item).
char SerialParityLetter(int itemIndex);
char SerialFlowLetter(int itemIndex);
// The list item of a stored letter: "n" "None", "o" "Odd", any other "Even"; "n" "None",
// "p" "RTS/CTS", any other "Xon/Xoff" (letters compared ignoring case).
std::string SerialParityItem(const std::string& letter);
std::string SerialFlowItem(const std::string& letter);
// The baud field as it counts: the part after its first "_" when it has one.
std::string SerialBaudText(const std::string& field);

struct SerialPortFields {
    std::string Name;
    std::string Baud = "9600";
    std::string Parity = "n";
    std::string DataBits = "8";
    std::string StopBits = "1";
    std::string Flow = "n";
};
// The fields of a serial port string; a field the string lacks keeps the value the port is opened
// with when it is missing (9600, n, 8, 1, n; no name). The baud field is taken as it stands.
SerialPortFields ParseSerialPortFields(const std::string& portString);
std::string FormatSerialPortString(const SerialPortFields& fields);

std::string FormatNetPortString(const std::string& address, const std::string& tcpPort);
// True when the port string begins with "NET,".
bool IsNetPortString(const std::string& portString);
// The second and third ","-fields of a port string (address and TCP port); "" when missing.
std::string NetPortAddress(const std::string& portString);
std::string NetPortTcpPort(const std::string& portString);

// True when the text holds "|", CR or LF, which would change the lines or fields of the file.
bool HasListFieldBreak(const std::string& text);
// A TCP port as the file keeps it: decimal digits only, 1 to 65535.
bool IsValidTcpPortText(const std::string& text);
