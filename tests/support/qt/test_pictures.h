#pragma once
// Pictures for the windows that download graphics: the picture fixtures copied into a test's
// folder, and plain pictures of one colour written there.
#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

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
