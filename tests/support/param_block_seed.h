// A parameter block whose bytes differ from their neighbours, with the fields of the G784 and
// G651 layout seeded (checksum left as it falls).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> SeedG784Fields(size_t n, uint8_t codePage) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    b[0] = 0x78;
    const char name[] = "PRN-01";
    std::fill(b.begin() + 10, b.begin() + 26, 0);
    std::copy(name, name + 6, b.begin() + 10);
    std::copy_n("1234", 4, b.begin() + 28);
    b[34] = 0x2C, b[35] = 0x01;  // standby 300
    b[36] = 0x14, b[37] = 0x00;  // power-down 20
    b[42] = 2;                   // density item 2
    b[45] = codePage;
    b[78] = 3;                   // paper type item 3
    b[81] = 1, b[133] = 2;       // language mode item 2 (with L = 1)
    b[219] = 1, b[227] = 0;
    b[88] = 1;  // simple pairing
    return b;
}
