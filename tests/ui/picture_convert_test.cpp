// The picture conversion: the decoders by extension, the scaled size and its rounding, black or
// white per dot, transparent parts, the first frame of a GIF, and its failures.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>

#include "comm/mono_bitmap.h"
#include "core/context.h"
#include "support/qt/test_pictures.h"
#include "support/test_env.h"
#include "ui/transfer/picture_convert.h"

namespace ZORV_UNITY_ID {

const std::string kFixtures = std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/pictures/";

struct PictureConvertTest : ::testing::Test {
    TestContext t;
    Context& ctx = t.ctx;
    std::string out = t.root.str() + "CBT.bmp";
    PictureConvertTest() {
        ctx.Lang_Err_FileNotExist = " does not exist";
        ctx.Lang_E_IC = "cannot convert";
    }
    // A picture with its left half black and its right half white, saved in the format.
    std::string Halves(const std::string& name, int w, int h, const char* format = nullptr) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x) img.setPixel(x, y, qRgb(0, 0, 0));
        const std::string path = t.root.str() + name;
        EXPECT_TRUE(img.save(QString::fromStdString(path), format));
        return path;
    }
    MonoPicture Result() const {
        std::optional<MonoPicture> p = LoadMonoBitmap(out);
        EXPECT_TRUE(p);
        return p.value_or(MonoPicture{});
    }
};

TEST(PictureScale, NearestWithHalvesToEven) {
    struct Case {
        int dots;
        float scale;
        int expect;
    };
    for (const Case& c : std::vector<Case>{{100, 1.5f, 150}, {40, 1.5f, 60}, {5, 2.5f, 12}, {27, 0.5f, 14},
                                           {25, 0.5f, 12}, {3, 3.0f, 9}, {7, 1.0f, 7}, {1, 0.4f, 0}})
        EXPECT_EQ(ScaledDots(c.dots, c.scale), c.expect) << c.dots << " x " << c.scale;
}

TEST_F(PictureConvertTest, EveryDecoderAtItsScale) {
    struct Case {
        std::string name;
        const char* format;
        float scale;
        int w, h;
    };
    const std::vector<Case> cases = {
        {"a.bmp", "BMP", 1.0f, 100, 40}, {"a.png", "PNG", 1.5f, 150, 60}, {"a.jpg", "JPEG", 2.0f, 200, 80},
        {"a.jpeg", "JPEG", 1.0f, 100, 40}, {"b.png", "PNG", 2.5f, 250, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ConvertPictureToMonoBmp(ctx, Halves(c.name, 100, 40, c.format), out, c.scale));
        const MonoPicture p = Result();
        ASSERT_EQ(p.width, c.w);
        ASSERT_EQ(p.height, c.h);
        // Well inside each half the dots are black on the left and white on the right.
        for (int y : {0, c.h / 2, c.h - 1}) {
            EXPECT_EQ(p.black[static_cast<size_t>(y * c.w + 2)], 1);
            EXPECT_EQ(p.black[static_cast<size_t>(y * c.w + c.w - 3)], 0);
        }
    }
    EXPECT_TRUE(t.boxes->boxes.empty());
    // 5 dots at 2.5 are 12 dots, not 13.
    ASSERT_TRUE(ConvertPictureToMonoBmp(ctx, Halves("five.png", 5, 2), out, 2.5f));
    EXPECT_EQ(Result().width, 12);
}

TEST_F(PictureConvertTest, TheNearerOfBlackAndWhiteAndTransparentIsWhite) {
    QImage img(4, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(100, 100, 100, 255));  // dark grey: black
    img.setPixel(1, 0, qRgba(200, 200, 200, 255));  // light grey: white
    img.setPixel(2, 0, qRgba(0, 0, 255, 255));      // blue is dark: black
    img.setPixel(3, 0, qRgba(0, 0, 0, 0));          // transparent: the paper
    const std::string path = t.root.str() + "grey.png";
    ASSERT_TRUE(img.save(QString::fromStdString(path), "PNG"));
    ASSERT_TRUE(ConvertPictureToMonoBmp(ctx, path, out, 1.0f));
    EXPECT_EQ(Result().black, (std::vector<uint8_t>{1, 0, 1, 0}));
}

TEST_F(PictureConvertTest, AnAnimatedGifGivesItsFirstFrame) {
    // Two frames of 4 x 3: the first black on the left half, the second all black.
    ASSERT_TRUE(ConvertPictureToMonoBmp(ctx, kFixtures + "two_frames.gif", out, 1.0f));
    const MonoPicture p = Result();
    ASSERT_EQ(p.width, 4);
    ASSERT_EQ(p.height, 3);
    EXPECT_EQ(p.black, (std::vector<uint8_t>{1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0}));
}

TEST_F(PictureConvertTest, FailuresSayWhyAndWriteNothing) {
    const std::string png = Halves("c.png", 8, 8, "PNG");
    const std::string garbage = t.root.Write("broken.jpg", "not a picture");
    const std::string text = t.root.Write("notes.txt", "text");
    const std::string missing = t.root.str() + "gone.png";
    struct Case {
        std::string src, dst;
        float scale;
        std::string box;
    };
    const std::vector<Case> cases = {
        {missing, out, 1.0f, missing + " does not exist"},
        {garbage, out, 1.0f, "cannot convert"},
        {text, out, 1.0f, "cannot convert"},
        {png, t.root.str() + "no/folder/CBT.bmp", 1.0f, "cannot convert"},
        {png, out, 0.01f, "cannot convert"},  // nothing left of the picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        t.boxes->boxes.clear();
        EXPECT_FALSE(ConvertPictureToMonoBmp(ctx, c.src, c.dst, c.scale));
        EXPECT_EQ(t.boxes->Texts(), std::vector<std::string>{c.box});
        EXPECT_FALSE(std::filesystem::exists(c.dst));
    }
    EXPECT_TRUE(ConvertPictureToMonoBmp(ctx, png, out, 1.0f));
}

// The extension picks the decoder whatever its case: a camera's "IMG_0001.JPG" converts as a
// JPEG, "LOGO.BMP" as a bitmap, a mixed-case ".Png" as a PNG.
TEST_F(PictureConvertTest, EveryFormatWhateverTheCaseOfItsExtension) {
    for (const CasedPicture& c : CasedPictureNames()) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteCasedPicture(c, t.root.str());
        ASSERT_FALSE(path.empty());
        std::filesystem::remove(out);
        EXPECT_TRUE(ConvertPictureToMonoBmp(ctx, path, out, 1.0f));
        EXPECT_TRUE(t.boxes->boxes.empty()) << t.boxes->Texts()[0];
        t.boxes->boxes.clear();
        const std::optional<MonoRows> rows = MonoBmpToRows(out);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->width, c.width);
        EXPECT_EQ(rows->height, c.height);
        EXPECT_EQ(rows->bytes, c.rows);
    }
}

}  // namespace
