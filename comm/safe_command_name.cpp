/*
 * Judges whether a name or value may stand in a double-quoted command field, and words the
 * messages for those that may not. A chosen name is first encoded to code page bytes and judged as
 * those bytes, while a listed name is bytes already. The checks and the display share one byte
 * test. Nothing is sent from here, so a caller must check before it builds a command.
 */
#include "comm/safe_command_name.h"

#include <cstdio>

#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"

namespace {
bool IsUnsafeByte(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20 || c == 0x7F;
}
}  // namespace

// Lets a backslash through, which IsSafeCommandName refuses: a\b is a good value but not a good
// name. An empty value passes.
bool IsSafeCommandValue(const std::string& value) {
    for (unsigned char c : value)
        if (c != '\\' && IsUnsafeByte(c)) return false;
    return true;
}

bool IsSafeCommandName(const std::string& bytes) {
    for (unsigned char c : bytes)
        if (IsUnsafeByte(c)) return false;
    return true;
}

std::optional<std::string> CommandNameBytes(const Context& ctx, const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string bad;
    if (!EncodeTextExact(text, ctx.AnsiCodePage, bytes, bad)) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

bool IsSafeChosenName(const Context& ctx, const std::string& text) {
    const std::optional<std::string> bytes = CommandNameBytes(ctx, text);
    return bytes && IsSafeCommandName(*bytes);
}

std::string VisibleCommandName(const std::string& bytes, const std::string& codePage) {
    std::string shown;
    // Decoding comes before the test, so a double-byte character whose second byte is 5C shows
    // whole, while a lone byte 1F shows as <1F>.
    for (unsigned char c : DecodeText(bytes, codePage)) {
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

std::string UnsafeCommandNameText(Context& ctx, const std::string& bytes) {
    return LangText(ctx, "_Err_UnsafeName") + " " + VisibleCommandName(bytes, ctx.AnsiCodePage);
}

std::string UnsafeChosenNameText(Context& ctx, const std::string& text) {
    // Not the exact encoding of CommandNameBytes: a name refused for a character the code page
    // lacks still needs a message.
    const std::vector<uint8_t> bytes = EncodeText(text, ctx.AnsiCodePage);
    return UnsafeCommandNameText(ctx, std::string(bytes.begin(), bytes.end()));
}

std::string TextOutsideCodePageText(Context& ctx, const std::string& field) {
    return ReplaceTextFirst(LangText(ctx, LangKey("_Err_TextOutsideCodePage", "{0}")), "{0}", field);
}

std::string TextTooLongText(Context& ctx, const std::string& field, size_t maxBytes) {
    // The number first: a field name never brings a placeholder of its own into the text.
    return ReplaceTextFirst(ReplaceTextFirst(LangText(ctx, LangKey("_Err_TextTooLong", "{0}", "{1}")), "{1}",
                                             std::to_string(maxBytes)),
                            "{0}", field);
}

std::string UnsendableTextText(Context& ctx, const std::string& field, const std::string& bad, size_t maxBytes) {
    return bad.empty() ? TextTooLongText(ctx, field, maxBytes) : TextOutsideCodePageText(ctx, field);
}
