#include "core/printer_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iterator>

#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"

std::string PrinterListFilePath(const Context& ctx) { return ConfigFilesDir(ctx) + PrinterListFileName; }

std::vector<std::string> LoadPrinterListLines(const Context& ctx) {
    return LoadTextFileLines(ctx, PrinterListFilePath(ctx));
}

bool ParsePrinterListLine(const std::string& line, PrinterListEntry& entry) {
    std::vector<std::string> fields = SplitText(line, "|");
    if (fields.size() < 3) return false;
    entry.Name = fields[0];
    entry.PortType = fields[1];
    entry.PortSettings = fields[2];
    entry.Notes = fields.size() > 3 ? fields[3] : std::string();
    return true;
}

std::string FormatPrinterListLine(const PrinterListEntry& entry) {
    return entry.Name + "|" + entry.PortType + "|" + entry.PortSettings + "|" + entry.Notes;
}

std::string DefaultPrinterListLine(const std::string& modelName) { return modelName + "|USB" + "|USB" + "|"; }

namespace {

// The whole file replaced by these bytes: written beside it, then renamed over it.
bool WritePrinterListBytes(const Context& ctx, const std::string& bytes) {
    const std::string path = PrinterListFilePath(ctx);
    const std::string temp = path + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    // The new file keeps the access rights of the one it replaces.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) (void)::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAllToFd(fd, bytes.data(), bytes.size());
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool WritePrinterListText(const Context& ctx, const std::string& text) {
    // The ANSI code page when it holds every character of the text, else UTF-8 (which the readers
    // recognise), so that no character a user typed is lost.
    return WritePrinterListBytes(ctx, EncodeFileText(text, ctx.AnsiCodePage));
}

}  // namespace

bool WritePrinterListLines(const Context& ctx, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return WritePrinterListText(ctx, text);
}

bool DeletePrinterListLine(const Context& ctx, int index) {
    std::string bytes;
    if (index < 0 || !ReadFileBytes(PrinterListFilePath(ctx), bytes)) return false;
    const TextEncoding encoding = DetectTextEncoding(bytes);
    if (encoding == TextEncoding::Utf16Le) {  // no byte-wise lines: through the text
        std::vector<std::string> lines = LoadPrinterListLines(ctx);
        if (static_cast<size_t>(index) >= lines.size()) return false;
        lines.erase(lines.begin() + index);
        return WritePrinterListLines(ctx, lines);
    }
    // The lines as bytes, each with its own line end. A line counts as the readers count it: not
    // when all its bytes are blanks or control bytes (no code page has such a byte inside a
    // character of its own).
    const size_t bom = BomLength(encoding);
    size_t at = bom;
    int entry = -1;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        end = end == std::string::npos ? bytes.size() : end + 1;
        const bool blank = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(end),
                                       [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
        if (!blank && ++entry == index) {
            bytes.erase(at, end - at);
            // The other lines keep their bytes unless the readers would now take them for
            // another encoding (ANSI bytes that happen to be UTF-8 without the line that was not):
            // then they keep their text.
            const std::string text = DecodeFileTextAs(std::string_view(bytes).substr(bom), encoding, ctx.AnsiCodePage);
            return WritePrinterListBytes(ctx, KeepFileTextReadable(std::move(bytes), text, ctx.AnsiCodePage));
        }
        at = end;
    }
    return false;
}

std::string ReplaceLineAddress(const std::string& line, const std::string& address) {
    std::vector<std::string> fields = SplitText(line, "|");
    if (fields.size() < 3) return line;
    std::vector<std::string> port = SplitText(fields[2], ",");
    if (port.size() < 2) port.resize(2);
    port[1] = address;
    std::string portString;
    for (size_t i = 0; i < port.size(); ++i) portString += (i ? "," : "") + port[i];
    fields[2] = portString;
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "|" : "") + fields[i];
    return out;
}

// ---- the printer dialog's writers ----

bool PrinterListFileExists(const Context& ctx) {
    struct stat st {};
    return ::stat(PrinterListFilePath(ctx).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool AppendPrinterListLine(const Context& ctx, const std::string& line) {
    std::string bytes;
    if (!ReadFileBytes(PrinterListFilePath(ctx), bytes)) return false;
    std::string text = DecodeFileText(bytes, ctx.AnsiCodePage);
    // A last line without its line end is ended first, so the new line stays a line of its own.
    // A bare CR there gets its LF: the readers would otherwise keep the CR in that line's note.
    if (!text.empty() && text.back() == '\r') text += '\n';
    else if (!text.empty() && text.back() != '\n') text += "\r\n";
    text += line + "\r\n";
    return WritePrinterListText(ctx, text);
}

bool ReplacePrinterListLine(const Context& ctx, int index, const std::string& line) {
    std::vector<std::string> lines = LoadPrinterListLines(ctx);
    if (index < 0 || static_cast<size_t>(index) >= lines.size()) return false;
    lines[static_cast<size_t>(index)] = line;
    return WritePrinterListLines(ctx, lines);
}

// ---- the port string ----

std::string StripFirstColon(const std::string& name) {
    std::string out = name;
    size_t colon = out.find(':');
    if (colon != std::string::npos) out.erase(colon, 1);
    return out;
}

char SerialParityLetter(int itemIndex) { return itemIndex == 0 ? 'n' : itemIndex == 1 ? 'o' : 'e'; }
char SerialFlowLetter(int itemIndex) { return itemIndex == 0 ? 'n' : itemIndex == 1 ? 'p' : 'x'; }

std::string SerialParityItem(const std::string& letter) {
    if (SameTextNoCase(letter, "n")) return "None";
    if (SameTextNoCase(letter, "o")) return "Odd";
    return "Even";
}

std::string SerialFlowItem(const std::string& letter) {
    if (SameTextNoCase(letter, "n")) return "None";
    if (SameTextNoCase(letter, "p")) return "RTS/CTS";
    return "Xon/Xoff";
}

std::string SerialBaudText(const std::string& field) {
    size_t bar = field.find('_');
    return bar == std::string::npos ? field : field.substr(bar + 1);
}

SerialPortFields ParseSerialPortFields(const std::string& portString) {
    SerialPortFields f;
    std::vector<std::string> parts = SplitText(portString, ",");
    std::string* slots[] = {&f.Name, &f.Baud, &f.Parity, &f.DataBits, &f.StopBits, &f.Flow};
    for (size_t i = 0; i < parts.size() && i < std::size(slots); ++i) *slots[i] = parts[i];
    return f;
}

std::string FormatSerialPortString(const SerialPortFields& f) {
    return f.Name + "," + f.Baud + "," + f.Parity + "," + f.DataBits + "," + f.StopBits + "," + f.Flow;
}

std::string FormatNetPortString(const std::string& address, const std::string& tcpPort) {
    return "NET," + address + "," + tcpPort;
}

bool IsNetPortString(const std::string& portString) { return portString.rfind("NET,", 0) == 0; }

namespace {
std::string CommaField(const std::string& text, size_t index) {
    std::vector<std::string> parts = SplitText(text, ",");
    return index < parts.size() ? parts[index] : std::string();
}
}  // namespace

std::string NetPortAddress(const std::string& portString) { return CommaField(portString, 1); }
std::string NetPortTcpPort(const std::string& portString) { return CommaField(portString, 2); }

bool HasListFieldBreak(const std::string& text) { return text.find_first_of("|\r\n") != std::string::npos; }

bool IsValidTcpPortText(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}
