#pragma once
// ESC/POS bytes of the ESC library's extras, and the monochrome picture they are made from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A picture reduced to black and white: black[y * width + x] is 1 for a printed dot.
struct MonoPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> black;
};

// Reads an uncompressed Windows bitmap (1, 4, 8, 24 or 32 bits per pixel, bottom-up or top-down);
// a pixel is black when its luminance is below the middle. nullopt for anything else, for a
// truncated file and for pictures wider or higher than 16384 dots.
std::optional<MonoPicture> LoadMonoBitmap(const std::string& path);
std::optional<MonoPicture> DecodeMonoBitmap(const std::vector<uint8_t>& file);

// ESC a n.
std::vector<uint8_t> EscSetAlignBytes(uint8_t alignment);

// GS ( L (or GS 8 L when longer than 65535) function 67: define NV graphics, raster format,
// monochrome, key code kc1 kc2. nullopt when the picture exceeds 8192 x 2304 dots.
std::optional<std::vector<uint8_t>> EscDefineNvGraphicsBytes(const MonoPicture& pic, uint8_t kc1, uint8_t kc2);

// GS ( L function 69: print NV graphics kc1 kc2, scaled x and y (1 or 2).
std::vector<uint8_t> EscPrintNvGraphicsBytes(uint8_t kc1, uint8_t kc2, uint8_t scaleX, uint8_t scaleY);

// FS q n [xL xH yL yH d1...dk]1..n: define NV bit images 1..n (column format, 8 dots a byte,
// top dot in the high bit). nullopt for 0 or more than 255 pictures, or a picture wider than
// 8184 or higher than 2304 dots.
std::optional<std::vector<uint8_t>> EscDefineNvBitImagesBytes(const std::vector<MonoPicture>& pics);

// FS p n m.
std::vector<uint8_t> EscPrintNvBitImageBytes(uint8_t imageNumber, uint8_t mode);
