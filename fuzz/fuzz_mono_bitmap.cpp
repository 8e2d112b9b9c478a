// The BMP reader and what the picture tools make of a picture: a picture read from any bytes has
// one 0/1 dot per pixel; its 1-bit BMP reads back as the same picture; its raster rows leave the
// bits beyond the width clear; its ZPL ~DG and TSPL DOWNLOAD commands are read by the
// simulator's parser as one command each, giving the raster rows and the picture file back.
#include "comm/mono_bitmap.h"
#include "comm/stored_files.h"
#include "fuzz/fuzz_sim.h"

using printer_sim::CmdKind;
using printer_sim::CommandFamily;
using printer_sim::detail::Parsed;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    const std::optional<MonoPicture> pic = DecodeMonoBitmap(file);
    if (!pic) return 0;
    FUZZ_CHECK(pic->width >= 1 && pic->height >= 1);
    FUZZ_CHECK(pic->black.size() == static_cast<size_t>(pic->width) * static_cast<size_t>(pic->height));
    for (uint8_t b : pic->black) FUZZ_CHECK(b <= 1);

    const std::optional<MonoPicture> again = DecodeMonoBitmap(EncodeMonoBmp(*pic));
    FUZZ_CHECK(again && again->width == pic->width && again->height == pic->height && again->black == pic->black);

    const MonoRows rows = MonoPictureToRows(*pic);
    FUZZ_CHECK(rows.bytesPerRow == (pic->width + 7) / 8);
    FUZZ_CHECK(rows.bytes.size() == static_cast<size_t>(rows.bytesPerRow) * static_cast<size_t>(rows.height));
    const int spare = rows.bytesPerRow * 8 - rows.width;
    if (spare > 0)
        for (int y = 0; y < rows.height; ++y)
            FUZZ_CHECK((rows.bytes[static_cast<size_t>(y) * static_cast<size_t>(rows.bytesPerRow) +
                                   static_cast<size_t>(rows.bytesPerRow - 1)] &
                        ((1u << spare) - 1)) == 0);

    // The commands of pictures up to 16 KiB of rows (larger ones only take longer to check).
    if (rows.bytes.size() > 16 * 1024) return 0;
    const std::string zpl = ZplPictureDownload("LOGO.GRF", rows);
    const Parsed graphic = ParseWholeCommand(zpl, CommandFamily::Zpl);
    FUZZ_CHECK(graphic.kind == CmdKind::ZplGraphic && graphic.name == "E:LOGO.GRF");
    FUZZ_CHECK(graphic.note.empty() && graphic.value == rows.bytes);
    const Parsed download = ParseWholeCommand(TsplPictureDownload("LOGO.BMP", rows), CommandFamily::Tspl);
    FUZZ_CHECK(download.kind == CmdKind::TsplLine && download.name == "DOWNLOAD" && download.object == "E");
    FUZZ_CHECK(download.item == "LOGO.BMP" && download.value == TsplPictureFile(rows));
    (void)V1PictureImage(rows);
    return 0;
}
