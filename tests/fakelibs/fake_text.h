// Text helpers shared by the fake optional libraries (UTF-16 buffers of the C interface).
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "comm/optional_libs_abi.h"

namespace fake {

inline std::string ToUtf8(const char16_t* p) {
    std::string out;
    if (!p) return out;
    for (size_t i = 0; i < ZORV_OPTLIB_TEXT_CHARS && p[i]; ++i) {
        uint32_t c = p[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Writes an ASCII text into an output buffer of n characters (at most n - 1 and a zero).
inline void Put(char16_t* out, int32_t n, const std::string& text) {
    if (!out || n <= 0) return;
    size_t i = 0;
    for (; i < text.size() && i + 1 < static_cast<size_t>(n); ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

// Call log, readable by the tests through the library's log export.
struct Log {
    std::mutex m;
    std::string text;
    void Add(const std::string& line) {
        std::lock_guard<std::mutex> l(m);
        text += line + ";";
    }
};

}  // namespace fake
