#include "comm/safe_command_name.h"

#include <cstdio>

#include "core/config_reader.h"

namespace {
bool IsUnsafeByte(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20 || c == 0x7F;
}
}  // namespace

bool IsSafeCommandValue(const std::string& value) {
    for (unsigned char c : value)
        if (c != '\\' && IsUnsafeByte(c)) return false;
    return true;
}

bool IsSafeCommandName(const std::string& name) {
    for (unsigned char c : name)
        if (IsUnsafeByte(c)) return false;
    return true;
}

std::string VisibleCommandName(const std::string& name) {
    std::string shown;
    for (unsigned char c : name) {
        if (IsUnsafeByte(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

std::string UnsafeCommandNameText(Context& ctx, const std::string& name) {
    return LangText(ctx, "_Err_UnsafeName") + " " + VisibleCommandName(name);
}
