#pragma once
// Pictures for the windows that download graphics: the picture fixtures copied into a test's
// folder, plain pictures of one colour written there, and pictures of every format named with
// upper- and mixed-case extensions.
#include <QImage>
#include <QString>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The folder of the picture fixtures.
inline std::string PictureFixturesDir() { return std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/pictures/"; }

// Copies the fixture to dir + name (dir ends in a separator) and answers that path.
inline std::string CopyPictureFixture(const std::string& fixture, const std::string& dir, const std::string& name) {
    const std::string path = dir + name;
    std::filesystem::copy_file(PictureFixturesDir() + fixture, path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

// Writes a picture of one colour in the format ("PNG", "JPG", ...); answers whether it was written.
inline bool SaveFilledPicture(const std::string& path, int width, int height, Qt::GlobalColor colour,
                              const char* format = "PNG") {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(QString::fromStdString(path), format);
}

// A picture black in its top half and white below: its raster rows are set bits first and clear
// bits from the middle on, so the pieces of a download differ.
inline bool SaveHalfBlackPicture(const std::string& path, int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x) img.setPixel(x, y, qRgb(0, 0, 0));
    return img.save(QString::fromStdString(path), "PNG");
}

// A picture file of a format the picture windows take, named with its extension in upper or
// mixed case, as cameras and other systems name them ("IMG_0001.JPG"), and its raster rows: from
// the top, (width + 7) / 8 bytes a row, the leftmost dot in the highest bit, a set bit black.
struct CasedPicture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rows;
};

// Every format (BMP, JPEG as ".jpg" and ".jpeg", PNG, and GIF when withGif) under an upper-case
// and a mixed-case extension, each stem its own; the BMP, JPEG and PNG pictures are 16 x 8 dots
// of black, the GIF is the two-frame fixture (4 x 3, its first frame black on the left half).
inline std::vector<CasedPicture> CasedPictureNames(bool withGif = true) {
    const std::vector<uint8_t> black(2 * 8, 0xFF);
    std::vector<CasedPicture> out = {
        {"LOGO.BMP", 16, 8, black},  {"mark.Bmp", 16, 8, black}, {"IMG_0001.JPG", 16, 8, black},
        {"shot.JpG", 16, 8, black},  {"SCAN.JPEG", 16, 8, black}, {"page.jPeg", 16, 8, black},
        {"PIC.PNG", 16, 8, black},   {"icon.Png", 16, 8, black},
    };
    if (withGif) {
        out.push_back({"ANIM.GIF", 4, 3, {0xC0, 0xC0, 0xC0}});
        out.push_back({"wave.gIf", 4, 3, {0xC0, 0xC0, 0xC0}});
    }
    return out;
}

// Writes the picture into dir (ending in a separator) under its name; its path.
inline std::string WriteCasedPicture(const CasedPicture& p, const std::string& dir) {
    std::string ext = std::filesystem::path(p.name).extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".GIF") return CopyPictureFixture("two_frames.gif", dir, p.name);
    const char* format = ext == ".BMP" ? "BMP" : ext == ".PNG" ? "PNG" : "JPEG";
    const std::string path = dir + p.name;
    return SaveFilledPicture(path, p.width, p.height, Qt::black, format) ? path : std::string();
}
