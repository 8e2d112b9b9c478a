#pragma once
// The printer list file PrinterList.txt in the files folder. One printer per line, four fields
// joined by "|": the entry's name (the model name as the model list shows it), the port type
// ("USB", "COM", "LPT" or "NET"), the port string and a note. There is no escaping: a "|" in a
// note becomes a field separator. Lines that are blank after trimming are ignored by every reader
// and do not count as entries (entry n is the n-th non-blank line). The file is ANSI text
// (Context::AnsiCodePage) with CR LF line ends; readers accept LF too.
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

// The main window's rewrite from its list (after a deletion): an empty first line, then one line
// per entry with its four fields.
bool SavePrinterListFile(const Context& ctx, const std::vector<PrinterListEntry>& entries);

// A list line with the address in its port string (field 3) replaced: the port string's second
// ","-field becomes address, "NET" and the TCP port stay. Every other field, also any after the
// fourth, stays as it is. A line without a port string is returned unchanged.
std::string ReplaceLineAddress(const std::string& line, const std::string& address);
