// The picture conversion of the picture tools on a 4000 x 3000 JPEG at scale 1.0: the file to the
// 1-bit BMP and its raster rows (ConvertPictureToMonoBmp, then MonoBmpToRows; the width check is
// left out), beside ImageMagick's "convert -monochrome" of the same file to a BMP of the same
// size, in the same run. Goal: faster than ImageMagick, with the same 3000 rows. Needs the
// ImageMagick program (bench/deps.sh installs it).
//
//   build-bench/bench/picture_bench [runs]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "comm/mono_bitmap.h"
#include "core/context.h"
#include "ui/transfer/picture_convert.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A photograph-like picture: gradients, circles and text.
bool MakeJpeg(const std::string& path) {
    QImage img(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb((x * 255) / 4000, (y * 255) / 3000, ((x + y) / 7) % 256);
    }
    QPainter p(&img);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv((i * 37) % 360, 200, 120 + (i * 13) % 120));
        p.drawEllipse(QPoint(100 * i % 4000, 75 * i % 3000), 200 + 5 * i, 150 + 3 * i);
    }
    p.setFont(QFont("DejaVu Sans", 120));
    p.drawText(QRect(0, 1200, 4000, 600), Qt::AlignCenter, "Label printer 0123456789");
    p.end();
    return img.save(QString::fromStdString(path), "JPEG", 90);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zorv_picture_bench";
    std::filesystem::create_directories(dir);
    const std::string jpeg = (dir / "photo.jpg").string();
    const std::string ours = (dir / "CBT.bmp").string();
    const std::string theirs = (dir / "magick.bmp").string();
    if (!MakeJpeg(jpeg)) {
        std::fprintf(stderr, "cannot write %s\n", jpeg.c_str());
        return 1;
    }
    Context ctx;
    std::vector<double> convertMs, magickMs;
    size_t rowsOurs = 0, rowsTheirs = 0;
    for (int r = 0; r < runs; ++r) {
        auto a = Clock::now();
        bool ok = ConvertPictureToMonoBmp(ctx, jpeg, ours, 1.0f);
        std::optional<MonoRows> rows = ok ? MonoBmpToRows(ours) : std::nullopt;
        auto b = Clock::now();
        if (!rows) {
            std::fprintf(stderr, "conversion failed\n");
            return 1;
        }
        rowsOurs = static_cast<size_t>(rows->height);
        convertMs.push_back(Ms(a, b));

        const std::string cmd = "convert '" + jpeg + "' -monochrome BMP3:'" + theirs + "'";
        a = Clock::now();
        int rc = std::system(cmd.c_str());
        b = Clock::now();
        std::optional<MonoPicture> magick = rc == 0 ? LoadMonoBitmap(theirs) : std::nullopt;
        if (!magick) {
            std::fprintf(stderr, "ImageMagick failed (%d): is it installed? (bench/deps.sh)\n", rc);
            return 1;
        }
        rowsTheirs = static_cast<size_t>(magick->height);
        magickMs.push_back(Ms(a, b));
    }
    std::sort(convertMs.begin(), convertMs.end());
    std::sort(magickMs.begin(), magickMs.end());
    const double ourMedian = convertMs[convertMs.size() / 2], theirMedian = magickMs[magickMs.size() / 2];
    std::printf("4000 x 3000 JPEG, scale 1.0, %d runs (median)\n", runs);
    std::printf("  ConvertPictureToMonoBmp + MonoBmpToRows: %8.1f ms, %zu rows\n", ourMedian, rowsOurs);
    std::printf("  convert -monochrome (ImageMagick):       %8.1f ms, %zu rows\n", theirMedian, rowsTheirs);
    const bool met = ourMedian < theirMedian && rowsOurs == 3000 && rowsTheirs == 3000;
    std::printf("  goal (faster, same 3000 rows): %s\n", met ? "met" : "NOT met");
    std::filesystem::remove_all(dir);
    return met ? 0 : 2;
}
