#include "comm/zpl_graphics.h"

#include <algorithm>

#include "comm/listing_answer.h"
#include "comm/safe_command_name.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"

std::string ZplGraphicNameOf(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ".GRF";
}

bool IsSafeZplGraphicName(const std::string& name) {
    return !name.empty() && IsSafeCommandName(name) && name.find_first_of(",^~") == std::string::npos;
}

std::string UnsafeZplGraphicNameText(Context& ctx, const std::string& name) {
    return LangText(ctx, "_Err_UnsafeGraphicName") + " " + VisibleCommandName(name, ctx.AnsiCodePage);
}

std::string ZplDownloadGraphicCommand(const std::string& name, const MonoRows& rows) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string head = "~DGE:" + name + "," + std::to_string(rows.bytes.size()) + "," +
                       std::to_string(rows.bytesPerRow) + ",";
    std::string cmd(head.size() + 3 * rows.bytes.size(), ' ');
    cmd.replace(0, head.size(), head);
    char* out = cmd.data() + head.size();
    for (uint8_t b : rows.bytes) {
        out[0] = kHex[b >> 4];
        out[1] = kHex[b & 0x0F];
        out += 3;  // the blank is already there
    }
    return cmd;
}

std::string ZplListGraphicsRequest() { return "^XA\r\n^HWE:*.GRF\r\n^XZ"; }

std::string ZplPrintGraphicRequest(const std::string& name) {
    return "^XA^PW1000^LL480^POI^FO100,100^XGE:" + name + "^FS^XZ\r\n\r\n\r\n\r\n";
}

std::string ZplDeleteGraphicRequest(const std::string& name) { return ZplDeleteGraphicsRequest({name}); }

std::string ZplDeleteGraphicsRequest(const std::vector<std::string>& names) {
    std::string cmd = "^XA\r\n";
    for (const std::string& n : names) cmd += "^IDE:" + n + "\r\n";
    return cmd + "^XZ";
}

std::vector<ZplListedGraphic> ZplGraphicsOfListing(const std::string& answer, bool ignoreCase) {
    std::vector<ZplListedGraphic> graphics;
    const std::vector<std::string> lines = SplitText(answer, "\r\n");
    if (lines.size() <= 4) return graphics;
    for (size_t i = 2; i + 2 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string folded = line;
        if (ignoreCase)
            for (char& c : folded) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        const size_t extension = folded.find(".GRF", colon + 1);
        const size_t grf = extension != std::string::npos ? extension + 1 : folded.find("GRF", colon + 1);
        if (grf == std::string::npos) continue;
        ZplListedGraphic g;
        g.name = line.substr(colon + 1, grf + 3 - (colon + 1));
        // The size: the digits after the blanks that follow the name, up to a blank or the end.
        size_t at = line.find_first_not_of(" \t", grf + 3);
        if (at != std::string::npos && at > grf + 3) {
            const size_t end = std::min(line.find_first_not_of("0123456789", at), line.size());
            constexpr size_t kMaxDigits = 18;  // no size is larger; more is no size
            if (end > at && end - at <= kMaxDigits && (end == line.size() || line[end] == ' ' || line[end] == '\t'))
                g.bytes = std::stoull(line.substr(at, end - at));
        }
        graphics.push_back(std::move(g));
    }
    return graphics;
}

std::vector<std::string> ZplGraphicNamesOfListing(const std::string& answer, bool ignoreCase) {
    std::vector<std::string> names;
    for (ZplListedGraphic& g : ZplGraphicsOfListing(answer, ignoreCase)) names.push_back(std::move(g.name));
    return names;
}

AnswerEnd ZplListingEnd() {
    return [](std::span<const uint8_t> sofar) -> AnswerLength {
        const auto etx = std::find(sofar.begin(), sofar.end(), uint8_t{0x03});
        if (etx == sofar.end()) return {};
        const size_t length = static_cast<size_t>(etx - sofar.begin()) + 1;
        // The CR LF of the ETX's line may come a moment later: it is waited for, or it would be
        // taken for the start of the next answer.
        static constexpr uint8_t kCrLf[] = {'\r', '\n'};
        const std::span<const uint8_t> after = sofar.subspan(length);
        if (after.size() < 2 && std::equal(after.begin(), after.end(), std::begin(kCrLf))) return WholeIfQuiet(length);
        return length;
    };
}

std::optional<std::vector<ZplListedGraphic>> ReadZplGraphics(Context& ctx, int waitMs, bool ignoreCase) {
    const std::optional<std::string> listing = SendLineReadListing(ctx, ZplListGraphicsRequest(), ZplListingEnd(), waitMs);
    if (!listing) return std::nullopt;
    return ZplGraphicsOfListing(*listing, ignoreCase);
}

size_t ZplPieceCount(size_t length) { return (length + ZplPieceSize - 1) / ZplPieceSize; }
