// The seeded parameter blocks of the block windows' tests (checksum fixed): the fields each
// window shows, at valid values, over the distinct filler bytes of SeedBlock256.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/block_seed.h"
#include "tools/printer-sim/printer_sim.h"

namespace window_seeds {

using Bytes = std::vector<uint8_t>;

// Takes the block by value, so the checksum is written into this copy and a caller's own vector
// stays as it was. It must be the last step: a test that changes a byte of the returned block has
// to pass it through here again.
inline Bytes Fixed(Bytes b) {
    printer_sim::FixBlockChecksum(b);
    return b;
}

inline Bytes Znx5Seed() {
    // An entry is an offset with its bytes, or an offset with a text and the field's width: the
    // name at 10 is 18 wide and so ends at 27, right before the field at 28. The last three
    // entries (9, 43, 82) fill gaps between earlier ones and overlap none of them, so their place
    // in the list does not matter.
    return Fixed(SeedBlock256({{4, {2, 1}},
                               {10, "NAME-5", 18},
                               {28, "1234", 6},
                               {34, {0x2C, 0x01, 20, 0}},
                               {42, {3}},
                               {45, {0}},
                               {65, {8, 1, 8, 1}},
                               {83, {1}},
                               {9, {1}},
                               {43, {1}},
                               {82, {16}}}));
}
inline Bytes Drg7Seed() {
    // The text at 28 is 4 wide here, not 6 as in Znx5Seed, so bytes 32 and 33 belong to no listed
    // field.
    return Fixed(SeedBlock256({{4, {3}},
                               {10, "DRG", 18},
                               {28, "4321", 4},
                               {34, {60, 0, 0, 1}},
                               {42, {5}},
                               {45, {0}},
                               {63, {0xAA}},
                               {66, {1}},
                               {88, "1A", 4}}));
}
inline Bytes Znx56Seed(uint8_t autoConnect = 0x55) {
    // autoConnect is the second byte of the run at 37, so it lands at offset 38, directly before
    // the text at 39.
    return Fixed(SeedBlock256({{4, {3, 1, 2, 5}},
                               {10, "PRN9", 10},
                               {20, "5678", 4},
                               {26, {30, 0, 0x10, 0x27}},
                               {34, {7}},
                               {37, {0, autoConnect}},
                               {39, "DEV-A", 15},
                               {55, {0xAA, 3, 9, 2, 9, 0}}}));
}
inline Bytes Xwb9Seed(uint8_t autoConnect = 0xFF) {
    // Shares the text offsets and widths of Znx56Seed, but autoConnect has an entry of its own at
    // 79 and another default.
    return Fixed(SeedBlock256(
        {{4, {1}}, {10, "XW", 10}, {20, "1111", 4}, {26, {5, 0, 6, 0}}, {39, "HOST", 15}, {79, {autoConnect}}, {105, {0xFF}}}));
}
inline Bytes Znx4Seed() {
    // The 12 digits at 77 fill their width exactly, up to offset 88.
    return Fixed(SeedBlock256({{4, {0x0A, 0x01, 100, 0}},
                               {10, {2}},
                               {12, {1}},
                               {14, {1}},
                               {38, {0}},
                               {44, "ZNX4-NAME", 16},
                               {66, "2468", 6},
                               {75, {0}},
                               {77, "192168001010", 12}}));
}

inline Bytes K715Seed(uint8_t nameLock = 1) {
    // Bytes 35 and 37 differ in treatment: 35 is in no entry, while 36 and 37 are set together.
    Bytes b = SeedBlock256({{10, "K715", 16},
                            {28, "1234", 6},
                            {34, {30}},
                            {36, {120, 0}},
                            {42, {3}},
                            {45, {0}},
                            {64, {4}},
                            {78, {2}},
                            {88, {1}},
                            {138, {240, 0, 48, 0}},
                            {147, {nameLock}},
                            {161, {3}},
                            {238, {1}}});
    // Comes after every field, nameLock at 147 included, since the checksum has to match the final
    // bytes.
    printer_sim::FixBlockChecksum(b);
    return b;
}

inline Bytes R846Seed(const std::string& pin = "1234", uint8_t arabic = 2) {
    // pin has 6 bytes, 28 to 33, before the next field at 34; arabic is the single byte at 246.
    Bytes b = SeedBlock256({{10, "R846-PRINTER", 16},
                            {28, pin, 6},
                            {34, {0x2C, 0x01, 20, 0}},
                            {42, {3}},
                            {45, {0}},
                            {64, {15}},
                            {78, {5}},
                            {88, {0}},
                            {212, {50}},
                            {246, {arabic}}});
    printer_sim::FixBlockChecksum(b);
    return b;
}

}  // namespace window_seeds

using namespace window_seeds;
