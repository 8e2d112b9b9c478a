#include "core/printer_list_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"

namespace {

// The file's bytes: the ANSI code page when it holds every character of the text, else UTF-8
// (which the readers recognise), so that no character a user typed is lost.
std::string EncodeListText(const Context& ctx, const std::string& text) {
    std::vector<uint8_t> ansi = EncodeText(text, ctx.AnsiCodePage);
    if (DecodeText(std::span<const uint8_t>(ansi), ctx.AnsiCodePage) == text)
        return std::string(ansi.begin(), ansi.end());
    return text;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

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

bool WritePrinterListLines(const Context& ctx, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    const std::string bytes = EncodeListText(ctx, text);
    const std::string path = PrinterListFilePath(ctx);
    const std::string temp = path + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool SavePrinterListFile(const Context& ctx, const std::vector<PrinterListEntry>& entries) {
    std::vector<std::string> lines;
    lines.reserve(entries.size() + 1);
    lines.emplace_back();
    for (const auto& e : entries) lines.push_back(FormatPrinterListLine(e));
    return WritePrinterListLines(ctx, lines);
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
