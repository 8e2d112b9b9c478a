/*
 * Turns a picture file into a scaled black-and-white BMP, and vets the file a user picks for the
 * printer's graphics store. ConvertPictureToMonoBmp checks the path, lets Qt decode the file and
 * passes the image to PictureToMono, whose dots SaveMonoBmp writes out. PictureToMono flattens
 * transparency once, then builds one in-memory BMP per band of target rows and appends what
 * DecodeMonoBitmap returns for it. Inner steps report failure as nullopt, and the converter turns
 * that into a single message. ChooseStoredGraphicPicture converts nothing; it returns a path or an
 * empty string.
 */
#include "ui/transfer/picture_convert.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "comm/mono_bitmap.h"
#include "core/codec.h"
#include "core/context.h"
#include "core/general.h"
#include "core/msgbox_routines.h"
#include "ui/common/file_chooser.h"
#include "ui/common/qt_text.h"

namespace {

constexpr int kMaxDots = 16384;       // what DecodeMonoBitmap takes
// The widest row, 16384 dots, takes 65536 bytes, so a full band still holds at least 64 rows.
constexpr size_t kBandBytes = 4u << 20;  // pixel bytes handed to the decoder at a time
constexpr size_t kBmpHeader = 54;

// Writes v in little-endian order, as BMP fields need: 40 becomes 28 00 00 00 in hex. The caller
// must have sized f to at least at + 4 bytes, since nothing is checked here.
void PutU32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + static_cast<size_t>(i)] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// A top-down 32-bit BMP header for width x rows (the layout of QImage::Format_RGB32 in memory).
void WriteBandHeader(std::vector<uint8_t>& f, int width, int rows) {
    // The buffer is reused from band to band, so the header is cleared first; the fields not set
    // below must read as zero. f must already have its full size for this band, because the file
    // size field is taken from it.
    std::fill(f.begin(), f.begin() + kBmpHeader, 0);
    f[0] = 'B';
    f[1] = 'M';
    PutU32(f, 2, static_cast<uint32_t>(f.size()));
    PutU32(f, 10, kBmpHeader);
    PutU32(f, 14, 40);
    PutU32(f, 18, static_cast<uint32_t>(width));
    PutU32(f, 22, static_cast<uint32_t>(-rows));  // negative height: top-down
    f[26] = 1;                                    // planes
    f[28] = 32;                                   // bits per pixel, BI_RGB
}

// The picture as opaque 32-bit pixels, transparent parts on white.
QImage OpaqueRgb32(const QImage& image) {
    if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, and drawImage blends onto them, so the white must be
    // there before painting.
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    p.end();
    return out;
}

}  // namespace

const char* PictureFormatOf(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    for (const auto& [extension, format] : {std::pair{".bmp", "BMP"}, std::pair{".jpg", "JPEG"},
                                            std::pair{".jpeg", "JPEG"}, std::pair{".png", "PNG"},
                                            std::pair{".gif", "GIF"}})
        if (SameTextNoCase(ext, extension)) return format;
    return nullptr;
}

int ScaledDots(int dots, float scale) {
    const long double v = static_cast<long double>(dots) * static_cast<long double>(scale);
    // The negated test also catches NaN, which fails every comparison. The upper bound of 65536
    // only keeps the conversion to int in range; the stricter limit of kMaxDots is PictureToMono's
    // check.
    if (!(v >= 0) || v > static_cast<long double>(kMaxDots) * 4) return -1;
    return static_cast<int>(std::nearbyintl(v));  // the default rounding: half to even
}

std::optional<MonoPicture> PictureToMono(const QImage& image, float scale) {
    if (image.isNull()) return std::nullopt;
    const int w = image.width(), h = image.height();
    const int tw = ScaledDots(w, scale), th = ScaledDots(h, scale);
    // A side can round down to nothing: 1 dot at scale 0.5 gives 0, and the picture is refused.
    if (tw < 1 || th < 1 || tw > kMaxDots || th > kMaxDots) return std::nullopt;
    const QImage src = OpaqueRgb32(image);
    if (src.isNull()) return std::nullopt;

    // The source column of each target column.
    std::vector<int> column(static_cast<size_t>(tw));
    // The division rounds down, so the result stays below w: 4 source columns stretched to 6 give
    // 0, 0, 1, 2, 2, 3. The 64-bit product keeps large widths from overflowing.
    for (int x = 0; x < tw; ++x) column[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * w / tw);
    const bool sameWidth = tw == w;

    const size_t rowBytes = static_cast<size_t>(tw) * 4;
    const int band = static_cast<int>(std::clamp<size_t>(kBandBytes / rowBytes, 1, static_cast<size_t>(th)));
    std::vector<uint8_t> bmp;

    MonoPicture out;
    out.width = tw;
    out.height = th;
    out.black.reserve(static_cast<size_t>(tw) * static_cast<size_t>(th));
    for (int y0 = 0; y0 < th; y0 += band) {
        // The last band may be shorter. At 800 dots a row takes 3200 bytes and a band 1310 rows,
        // so 3000 rows go as 1310, 1310 and 380.
        const int rows = std::min(band, th - y0);
        bmp.resize(kBmpHeader + rowBytes * static_cast<size_t>(rows));
        WriteBandHeader(bmp, tw, rows);
        for (int r = 0; r < rows; ++r) {
            // The source row comes from the absolute target row, not from the row within the band,
            // so bands join without a seam.
            const int sy = static_cast<int>(static_cast<int64_t>(y0 + r) * h / th);
            const auto* line = reinterpret_cast<const uint32_t*>(src.constScanLine(sy));
            uint8_t* dst = bmp.data() + kBmpHeader + rowBytes * static_cast<size_t>(r);
            if (sameWidth) {
                std::memcpy(dst, line, rowBytes);
            } else {
                // The bitmap header leaves the rows unaligned: each pixel is copied as bytes.
                for (int x = 0; x < tw; ++x)
                    std::memcpy(dst + 4 * static_cast<size_t>(x), &line[column[static_cast<size_t>(x)]], 4);
            }
        }
        std::optional<MonoPicture> part = DecodeMonoBitmap(bmp);
        if (!part) return std::nullopt;
        out.black.insert(out.black.end(), part->black.begin(), part->black.end());
    }
    return out;
}

bool ConvertPictureToMonoBmp(Context& ctx, const std::string& src, const std::string& dst, float scale) {
    std::error_code ec;
    // The error_code form makes an unreadable path count as missing instead of throwing.
    if (src.empty() || !std::filesystem::is_regular_file(src, ec)) {
        ShowErrorBox(ctx, src + ctx.Lang_Err_FileNotExist);
        return false;
    }
    const char* format = PictureFormatOf(src);
    std::optional<MonoPicture> mono;
    if (format) {
        QImageReader reader(Q(src), format);  // a GIF gives its first frame
        const QImage image = reader.read();
        mono = PictureToMono(image, scale);
    }
    // An unknown extension, a failed decode and a refused size all arrive here as an empty mono.
    if (!mono || !SaveMonoBmp(*mono, dst)) {
        ShowErrorBox(ctx, ctx.Lang_E_IC);
        return false;
    }
    return true;
}

std::string ChooseStoredGraphicPicture(Context& ctx, QWidget* parent, const std::string& nameTooLongText) {
    constexpr size_t kMaxNameBytes = 30;
    const std::string path =
        ChooseOpenFile(ctx, parent, "", "*.bmp;*.jpg;*.jpeg;*.gif;*.png|*.bmp;*.jpg;*.jpeg;*.gif;*.png");
    if (path.empty()) return {};
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string notAscii = CheckFileNameAscii(ctx, name);
    if (!notAscii.empty()) {
        ShowErrorBox(ctx, notAscii);
        return {};
    }
    // The extension counts too: a 27-letter name with ".bmp" comes to 31 bytes and is refused.
    if (EncodeText(name, ctx.AnsiCodePage).size() > kMaxNameBytes) {
        ShowErrorBox(ctx, nameTooLongText);
        return {};
    }
    return path;
}
