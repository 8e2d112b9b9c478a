/*
 * Packs a picture of one byte per dot into rows of bits, and those rows into a 1-bit BMP file.
 * Saving runs from SaveMonoBmp through EncodeMonoBmp to MonoPictureToRows; reading back loads the
 * file with LoadMonoBitmap and packs it with the same MonoPictureToRows. The rest derives a head
 * width from a dpi answer and checks a file against a given width.
 */
#include "comm/mono_bitmap.h"

#include <filesystem>
#include <fstream>

#include "core/context.h"
#include "core/general.h"
#include "core/msgbox_routines.h"

namespace {

// Both writers store the low byte first, as BMP fields need, and check no bounds: the whole field
// must lie within out.
void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

}  // namespace

MonoRows MonoPictureToRows(const MonoPicture& pic) {
    MonoRows rows;
    // An empty picture leaves all sizes 0, from which EncodeMonoBmp makes just the 62 bytes of
    // headers and colour table.
    if (pic.width <= 0 || pic.height <= 0) return rows;
    rows.width = pic.width;
    rows.height = pic.height;
    rows.bytesPerRow = (pic.width + 7) / 8;
    const size_t n = static_cast<size_t>(rows.bytesPerRow);
    const size_t w = static_cast<size_t>(pic.width);
    rows.bytes.assign(n * static_cast<size_t>(pic.height), 0);
    for (size_t y = 0; y < static_cast<size_t>(pic.height); ++y) {
        const uint8_t* src = pic.black.data() + y * w;
        uint8_t* dst = rows.bytes.data() + y * n;
        // Dot 10 of a row goes to byte 1 with the mask 0x80 >> 2 = 0x20.
        for (size_t x = 0; x < w; ++x)
            if (src[x]) dst[x >> 3] |= static_cast<uint8_t>(0x80u >> (x & 7));
    }
    return rows;
}

std::vector<uint8_t> EncodeMonoBmp(const MonoPicture& pic) {
    const MonoRows rows = MonoPictureToRows(pic);
    const size_t n = static_cast<size_t>(rows.bytesPerRow);
    // A width of 100 gives n = 13 and a stride of 16.
    const size_t stride = (n + 3) / 4 * 4;
    const size_t h = static_cast<size_t>(rows.height);
    const size_t dataOffset = 14 + 40 + 8;
    std::vector<uint8_t> f(dataOffset + stride * h, 0);
    f[0] = 'B';
    f[1] = 'M';
    PutU32(f, 2, static_cast<uint32_t>(f.size()));
    PutU32(f, 10, static_cast<uint32_t>(dataOffset));
    PutU32(f, 14, 40);
    PutU32(f, 18, static_cast<uint32_t>(rows.width));
    PutU32(f, 22, static_cast<uint32_t>(rows.height));  // positive: bottom-up
    PutU16(f, 26, 1);                                   // planes
    PutU16(f, 28, 1);                                   // bits per pixel
    PutU32(f, 34, static_cast<uint32_t>(stride * h));
    PutU32(f, 38, 2835);  // 72 dots per inch
    PutU32(f, 42, 2835);
    PutU32(f, 46, 2);
    // Colour table: entry 0 black (already 0), entry 1 white.
    f[58] = f[59] = f[60] = 0xFF;
    // A set bit in the rows is black, index 0 in the file: the file's bits are the complement.
    // Padding bits beyond the width are written as white.
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* src = rows.bytes.data() + y * n;
        // The top row goes to the last place in the file, as the positive height demands.
        uint8_t* dst = f.data() + dataOffset + (h - 1 - y) * stride;
        for (size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(~src[i]);
        // For a width of 100 the last byte holds 4 dots, and 0xFF >> 4 = 0x0F sets the other four
        // bits.
        if (rows.width % 8) dst[n - 1] |= static_cast<uint8_t>(0xFFu >> (rows.width % 8));
    }
    return f;
}

bool SaveMonoBmp(const MonoPicture& pic, const std::string& path) {
    // Tested before the file is opened, so an empty picture does not truncate an existing file.
    if (pic.width <= 0 || pic.height <= 0 || path.empty()) return false;
    const std::vector<uint8_t> f = EncodeMonoBmp(pic);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    // Closing flushes the buffer, so a write that fails only then still makes the result false.
    out.close();
    return static_cast<bool>(out);
}

std::optional<MonoRows> MonoBmpToRows(const std::string& path) {
    std::optional<MonoPicture> pic = LoadMonoBitmap(path);
    if (!pic) return std::nullopt;
    return MonoPictureToRows(*pic);
}

int DotsPerMmOfDpi(const std::string& dpiAnswer) { return TrimText(dpiAnswer) == "300" ? 12 : 8; }

int PrintHeadDotsOf(int dotsPerMm) { return dotsPerMm == 12 ? PrintHeadDots12 : PrintHeadDots8; }

bool CheckBmpWidth(Context& ctx, const std::string& path, int maxWidth) {
    std::error_code ec;
    // With the error code, a path that cannot be examined is reported as missing instead of
    // throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        ShowErrorBox(ctx, path + ctx.Lang_Err_FileNotExist);
        return false;
    }
    std::optional<MonoPicture> pic = LoadMonoBitmap(path);
    if (!pic) {
        ShowErrorBox(ctx, ctx.Lang_E_IC);
        return false;
    }
    if (pic->width <= maxWidth) return true;
    ShowErrorBox(ctx, ctx.Lang_E_ITW);
    return false;
}
