// A 256-byte parameter block for the layout tests: every byte differs from its neighbours
// (i * 7 + 3), the marker 0x78 in byte 0, then the given bytes at their offsets (texts as their
// ASCII bytes). The checksum is left as it falls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SeedBytes {
    int offset;
    std::vector<uint8_t> bytes;
    SeedBytes(int o, std::vector<uint8_t> b) : offset(o), bytes(std::move(b)) {}
    // A text padded with zero bytes to width.
    SeedBytes(int o, const std::string& text, size_t width) : offset(o), bytes(text.begin(), text.end()) {
        bytes.resize(width, 0);
    }
};

inline std::vector<uint8_t> SeedBlock256(const std::vector<SeedBytes>& fields) {
    std::vector<uint8_t> b(256);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    b[0] = 0x78;
    for (const SeedBytes& f : fields)
        for (size_t i = 0; i < f.bytes.size(); ++i) b[static_cast<size_t>(f.offset) + i] = f.bytes[i];
    return b;
}

// The bytes of b that differ from a, with b's values; the last two (checksum) bytes are left out
// when skipChecksum is set (the simulator stores only blocks whose sum is right).
inline std::map<size_t, uint8_t> BlockDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                                  bool skipChecksum = false) {
    std::map<size_t, uint8_t> d;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < (skipChecksum && n >= 2 ? n - 2 : n); ++i)
        if (a[i] != b[i]) d[i] = b[i];
    return d;
}
