#pragma once
// Black-and-white pictures as the picture tools send them: the 1-bit BMP file that the picture
// conversion writes (ui/transfer/picture_convert.h) and the raster rows read back from it.
//
// Every BMP is read through LoadMonoBitmap (platform/prtlib/esc_pos.h), the one BMP reader of the
// program: it also decides black or white for the pixels of a colour BMP.
//
// The 1-bit BMP file: file header, 40-byte information header, two colour-table entries (0 black,
// 1 white), rows bottom-up, each padded to a multiple of 4 bytes.
// Raster rows: bytesPerRow = (width + 7) / 8 bytes a row, the top row first; in a byte the most
// significant bit is the leftmost dot; a set bit is a black dot; bits beyond the width are 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/prtlib/esc_pos.h"

struct Context;

struct MonoRows {
    int width = 0;        // dots
    int height = 0;       // rows
    int bytesPerRow = 0;  // (width + 7) / 8
    std::vector<uint8_t> bytes;  // bytesPerRow * height
};

// The raster rows of a picture.
MonoRows MonoPictureToRows(const MonoPicture& picture);

// The picture as a 1-bit BMP file, and written to path (false when it could not be written).
std::vector<uint8_t> EncodeMonoBmp(const MonoPicture& picture);
bool SaveMonoBmp(const MonoPicture& picture, const std::string& path);

// The raster rows of a BMP file; nullopt when the file is missing or not a BMP LoadMonoBitmap
// reads.
std::optional<MonoRows> MonoBmpToRows(const std::string& path);

// The print-head widths of the width check: 864 dots at 8 dots per millimetre, 1248 at 12.
inline constexpr int PrintHeadDots8 = 864;
inline constexpr int PrintHeadDots12 = 1248;
// Dots per millimetre from the printer's "dpi" answer: 12 for "300" (blanks around it ignored),
// 8 for anything else, an empty answer included.
int DotsPerMmOfDpi(const std::string& dpiAnswer);
int PrintHeadDotsOf(int dotsPerMm);  // 1248 for 12, else 864

// True when the BMP is at most maxWidth dots wide. Otherwise an error box and false: the path
// followed by "_Err_FileNotExist" for a missing file, "_E_IC" for a file that is no readable BMP,
// "_E_ITW" for a picture that is too wide.
bool CheckBmpWidth(Context& ctx, const std::string& path, int maxWidth);
