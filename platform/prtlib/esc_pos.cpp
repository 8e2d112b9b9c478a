/*
 * Turns Windows bitmaps into the ESC/POS bytes that store pictures in a printer, and builds the
 * short commands that print or align them. LoadMonoBitmap reads a file and hands it to
 * DecodeMonoBitmap, which reduces it to one byte per dot. The two define builders then pack those
 * dots eight to a byte, one row by row, the other column by column. Nothing is sent or remembered
 * here: each function returns bytes or a picture, and input that cannot be used comes back as
 * nullopt.
 */
#include "platform/prtlib/esc_pos.h"

#include <fstream>
#include <iterator>

namespace {

// Little-endian reads without a bounds check: the caller must have tested the size first.
uint32_t U16(const std::vector<uint8_t>& f, size_t at) { return f[at] | (f[at + 1] << 8); }
uint32_t U32(const std::vector<uint8_t>& f, size_t at) {
    // The top byte is widened before the shift, since as an int a value from 0x80 up would run
    // into the sign bit.
    return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}

// Weighted sum in thousandths, so no floating point is needed: pure red gives 299 * 255 = 76245
// and is dark, pure green gives 149685 and is light.
bool DarkRgb(uint8_t r, uint8_t g, uint8_t b) { return (299 * r + 587 * g + 114 * b) < 128 * 1000; }

void PushU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

std::optional<MonoPicture> DecodeMonoBitmap(const std::vector<uint8_t>& f) {
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
    // below (the last is 46 to 49) lie inside the data.
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return std::nullopt;
    uint32_t dataOffset = U32(f, 10);
    uint32_t headerSize = U32(f, 14);
    // The sum is made in 64 bits, so a huge header size cannot wrap round and pass.
    if (headerSize < 40 || 14ull + headerSize > f.size()) return std::nullopt;
    int32_t width = static_cast<int32_t>(U32(f, 18));
    int32_t rawHeight = static_cast<int32_t>(U32(f, 22));
    uint32_t bits = U16(f, 28);
    uint32_t compression = U32(f, 30);
    uint32_t colorsUsed = U32(f, 46);
    bool topDown = rawHeight < 0;
    // Widened before the sign change, because the lowest 32-bit value has no positive counterpart.
    int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return std::nullopt;
    if (!(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32)) return std::nullopt;
    // BI_RGB; BI_BITFIELDS only for 32 bits with the usual byte order.
    if (!(compression == 0 || (compression == 3 && bits == 32))) return std::nullopt;

    std::vector<bool> paletteDark;
    if (bits <= 8) {
        // A count of 0 stands for the full palette, 16 entries at 4 bits.
        uint32_t entries = colorsUsed ? colorsUsed : (1u << bits);
        if (entries > 256) return std::nullopt;
        size_t at = 14 + headerSize;
        if (at + 4ull * entries > f.size()) return std::nullopt;
        // Entries are four bytes in the order blue, green, red, unused, hence the offsets 2, 1, 0.
        for (uint32_t i = 0; i < entries; ++i)
            paletteDark.push_back(DarkRgb(f[at + 4 * i + 2], f[at + 4 * i + 1], f[at + 4 * i]));
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
    uint64_t stride = ((static_cast<uint64_t>(bits) * static_cast<uint64_t>(width) + 31) / 32) * 4;
    // The offset is tested first so that the subtraction cannot wrap. This one check covers every
    // row pointer taken in the loop.
    if (dataOffset > f.size() || stride * static_cast<uint64_t>(height) > f.size() - dataOffset) return std::nullopt;

    MonoPicture pic;
    pic.width = width;
    pic.height = static_cast<int>(height);
    pic.black.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < pic.height; ++y) {
        // A bottom-up file stores the lowest row first: with height 3, picture row 0 is file row
        // 2.
        int64_t fileRow = topDown ? y : (height - 1 - y);
        const uint8_t* row = f.data() + dataOffset + static_cast<size_t>(fileRow) * stride;
        for (int x = 0; x < width; ++x) {
            bool dark = false;
            if (bits <= 8) {
                uint32_t index;
                // The leftmost pixel sits in the high bit: x = 10 is in byte 1, shifted right by
                // 5.
                if (bits == 1) index = (row[x >> 3] >> (7 - (x & 7))) & 1;
                else if (bits == 4) index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
                else index = row[x];
                // The palette may be shorter than the pixel bits allow; an index past its end
                // counts as white.
                dark = index < paletteDark.size() ? paletteDark[index] : false;
            } else {
                const uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
                dark = DarkRgb(p[2], p[1], p[0]);
            }
            pic.black[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = dark ? 1 : 0;
        }
    }
    return pic;
}

std::optional<MonoPicture> LoadMonoBitmap(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    // tellg gives -1 on failure, so this refuses that along with an empty file, and limits the
    // size before memory is taken.
    if (size <= 0 || size > 64 * 1024 * 1024) return std::nullopt;
    in.seekg(0);
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
    return DecodeMonoBitmap(data);
}

std::vector<uint8_t> EscSetAlignBytes(uint8_t alignment) { return {0x1B, 0x61, alignment}; }

std::optional<std::vector<uint8_t>> EscDefineNvGraphicsBytes(const MonoPicture& pic, uint8_t kc1, uint8_t kc2) {
    // Only the dimensions are checked; black must hold width * height entries.
    if (pic.width < 1 || pic.height < 1 || pic.width > 8192 || pic.height > 2304) return std::nullopt;
    size_t rowBytes = static_cast<size_t>((pic.width + 7) / 8);
    size_t k = rowBytes * static_cast<size_t>(pic.height);
    size_t p = 11 + k;  // m fn a kc1 kc2 b xL xH yL yH c, then the data
    std::vector<uint8_t> out;
    out.reserve(p + 8);
    // The short form has a two-byte length. 576 x 800 dots give p = 72 * 800 + 11 = 57611 and fit;
    // 576 x 1000 give 72011 and need the four-byte form.
    if (p <= 0xFFFF) {
        out = {0x1D, 0x28, 0x4C};
        PushU16(out, static_cast<uint32_t>(p));
    } else {
        out = {0x1D, 0x38, 0x4C};
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((p >> (8 * i)) & 0xFF));
    }
    // These six bytes, the two sizes and the 49 are the 11 counted in p; a change here must change
    // p too.
    out.insert(out.end(), {48, 67, 48, kc1, kc2, 1});
    PushU16(out, static_cast<uint32_t>(pic.width));
    PushU16(out, static_cast<uint32_t>(pic.height));
    out.push_back(49);
    for (int y = 0; y < pic.height; ++y) {
        for (size_t bx = 0; bx < rowBytes; ++bx) {
            uint8_t b = 0;
            for (int bit = 0; bit < 8; ++bit) {
                int x = static_cast<int>(bx * 8) + bit;
                // Bits past the right edge stay 0: a width of 10 takes two bytes, the last six
                // bits blank.
                if (x < pic.width && pic.black[static_cast<size_t>(y) * static_cast<size_t>(pic.width) + static_cast<size_t>(x)])
                    b |= static_cast<uint8_t>(0x80 >> bit);
            }
            out.push_back(b);
        }
    }
    return out;
}

std::vector<uint8_t> EscPrintNvGraphicsBytes(uint8_t kc1, uint8_t kc2, uint8_t scaleX, uint8_t scaleY) {
    // 0x06 0x00 is the length of what follows, from 48 to scaleY.
    return {0x1D, 0x28, 0x4C, 0x06, 0x00, 48, 69, kc1, kc2, scaleX, scaleY};
}

std::optional<std::vector<uint8_t>> EscDefineNvBitImagesBytes(const std::vector<MonoPicture>& pics) {
    if (pics.empty() || pics.size() > 255) return std::nullopt;
    std::vector<uint8_t> out = {0x1C, 0x71, static_cast<uint8_t>(pics.size())};
    for (const auto& pic : pics) {
        // One unusable picture refuses the whole set, as the count is already written and the
        // numbers follow list order.
        if (pic.width < 1 || pic.height < 1 || pic.width > 8184 || pic.height > 2304) return std::nullopt;
        uint32_t xBytes = static_cast<uint32_t>((pic.width + 7) / 8);   // width in units of 8 dots
        uint32_t yBytes = static_cast<uint32_t>((pic.height + 7) / 8);  // height in units of 8 dots
        PushU16(out, xBytes);
        PushU16(out, yBytes);
        // Walks columns left to right and each column downwards, up to the rounded sizes: a 20 x
        // 10 picture is announced as 3 by 2 units and sends 24 columns of 2 bytes.
        for (uint32_t x = 0; x < xBytes * 8; ++x) {
            for (uint32_t yb = 0; yb < yBytes; ++yb) {
                uint8_t b = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    uint32_t y = yb * 8 + static_cast<uint32_t>(bit);
                    // Dots in the padding are blank; without the width test the index would run
                    // into the next row.
                    if (static_cast<int>(x) < pic.width && static_cast<int>(y) < pic.height &&
                        pic.black[y * static_cast<size_t>(pic.width) + x])
                        b |= static_cast<uint8_t>(0x80 >> bit);
                }
                out.push_back(b);
            }
        }
    }
    return out;
}

// Both values go out unchecked; PrintNVImageCompatible tests their ranges first.
std::vector<uint8_t> EscPrintNvBitImageBytes(uint8_t imageNumber, uint8_t mode) {
    return {0x1C, 0x70, imageNumber, mode};
}
