/*
 * Filters a name by code point, not byte, so the 0x80-0x9F test cannot hit UTF-8 continuation
 * bytes.
 */
#include "core/safe_path.h"

#include "core/codec.h"

std::string SafePathComponent(const std::string& name) {
    std::string out;
    for (char32_t c : Utf8ToCodePoints(name)) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            out += '_';
        else
            AppendUtf8(out, c);
    }
    // Tests the replaced text: "../a" is already ".._a" and passes.
    if (out.empty() || out == "." || out == "..") return "_";
    return out;
}
