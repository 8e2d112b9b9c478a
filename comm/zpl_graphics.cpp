#include "comm/zpl_graphics.h"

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

std::vector<std::string> ZplGraphicNamesOfListing(const std::string& answer, bool ignoreCase) {
    std::vector<std::string> names;
    const std::vector<std::string> lines = SplitText(answer, "\r\n");
    if (lines.size() <= 4) return names;
    for (size_t i = 2; i + 2 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string folded = line;
        if (ignoreCase)
            for (char& c : folded) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        const size_t grf = folded.find("GRF", colon + 1);
        if (grf == std::string::npos) continue;
        names.push_back(line.substr(colon + 1, grf + 3 - (colon + 1)));
    }
    return names;
}

size_t ZplPieceCount(size_t length) { return (length + ZplPieceSize - 1) / ZplPieceSize; }
