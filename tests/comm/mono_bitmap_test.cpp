// The 1-bit BMP of the picture tools and its raster rows, against files written byte by byte from
// the BMP format; the print-head width check.
#include <gtest/gtest.h>

#include <fstream>

#include "comm/mono_bitmap.h"
#include "core/context.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

void U16(Bytes& f, uint32_t v) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
}
void U32(Bytes& f, uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 1-bit BMP with the colour table {black, white}; rows given top row first, already padded.
Bytes OneBitBmp(int width, const std::vector<Bytes>& topDownRows) {
    Bytes f = {'B', 'M'};
    const uint32_t data = static_cast<uint32_t>(topDownRows.size() * topDownRows[0].size());
    U32(f, 62 + data);
    U32(f, 0);
    U32(f, 62);
    U32(f, 40);
    U32(f, static_cast<uint32_t>(width));
    U32(f, static_cast<uint32_t>(topDownRows.size()));
    U16(f, 1);
    U16(f, 1);
    U32(f, 0);
    U32(f, data);
    U32(f, 2835);
    U32(f, 2835);
    U32(f, 2);
    U32(f, 0);
    U32(f, 0x00000000);  // black
    U32(f, 0x00FFFFFF);  // white
    for (auto it = topDownRows.rbegin(); it != topDownRows.rend(); ++it) f.insert(f.end(), it->begin(), it->end());
    return f;
}

std::string WriteFile(const TempDir& dir, const std::string& name, const Bytes& b) {
    return dir.Write(name, std::string(b.begin(), b.end()));
}

TEST(MonoBitmap, RowsOfA1BitBmp) {
    TempDir dir;
    // 10 dots wide. Top row: dots 0 and 9 black, the rest white, and black (0) padding bits after
    // the width; bottom row all white. In the file 0 is black.
    const std::string path = WriteFile(dir, "a.bmp", OneBitBmp(10, {{0x7F, 0x80, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}}));
    std::optional<MonoRows> rows = MonoBmpToRows(path);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->width, 10);
    EXPECT_EQ(rows->height, 2);
    EXPECT_EQ(rows->bytesPerRow, 2);
    // Black dots are 1; the six bits beyond the width are 0 whatever the file holds there.
    EXPECT_EQ(rows->bytes, (Bytes{0x80, 0x40, 0x00, 0x00}));

    EXPECT_FALSE(MonoBmpToRows(dir.str() + "missing.bmp"));
    EXPECT_FALSE(MonoBmpToRows(WriteFile(dir, "not.bmp", Bytes(100, 'x'))));
}

TEST(MonoBitmap, WrittenFileIsThe1BitBmpOfTheFormat) {
    MonoPicture pic{10, 2, Bytes(20, 0)};
    pic.black[0] = pic.black[9] = 1;  // top row: first and last dot
    const Bytes f = EncodeMonoBmp(pic);
    EXPECT_EQ(f, OneBitBmp(10, {{0x7F, 0xBF, 0, 0}, {0xFF, 0xFF, 0, 0}}));  // dots beyond the width white

    // Read back, the picture is the same.
    TempDir dir;
    const std::string path = dir.str() + "b.bmp";
    ASSERT_TRUE(SaveMonoBmp(pic, path));
    std::optional<MonoPicture> back = LoadMonoBitmap(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->black, pic.black);
    EXPECT_FALSE(SaveMonoBmp(pic, dir.str() + "no/such/folder/c.bmp"));
}

TEST(MonoBitmap, WidthCheckAgainstThePrintHead) {
    TestContext t;
    t.ctx.Lang_Err_FileNotExist = " does not exist";
    t.ctx.Lang_E_ITW = "too wide";
    t.ctx.Lang_E_IC = "not converted";
    TempDir dir;
    auto bmp = [&](int width) {
        return dir.Write("w" + std::to_string(width) + ".bmp",
                         [&] { const Bytes b = EncodeMonoBmp(MonoPicture{width, 1, Bytes(static_cast<size_t>(width), 0)});
                               return std::string(b.begin(), b.end()); }());
    };
    const int head8 = PrintHeadDotsOf(DotsPerMmOfDpi("203"));
    EXPECT_EQ(head8, 864);
    EXPECT_TRUE(CheckBmpWidth(t.ctx, bmp(864), head8));
    EXPECT_TRUE(t.boxes->boxes.empty());
    EXPECT_FALSE(CheckBmpWidth(t.ctx, bmp(865), head8));
    ASSERT_EQ(t.boxes->Texts(), std::vector<std::string>{"too wide"});
    EXPECT_EQ(t.boxes->boxes.back().title, t.ctx.Lang_MSG_Title_Error);
    EXPECT_TRUE(CheckBmpWidth(t.ctx, bmp(1248), PrintHeadDotsOf(DotsPerMmOfDpi(" 300\r\n"))));

    t.boxes->boxes.clear();
    const std::string missing = dir.str() + "gone.bmp";
    EXPECT_FALSE(CheckBmpWidth(t.ctx, missing, head8));
    EXPECT_FALSE(CheckBmpWidth(t.ctx, dir.Write("bad.bmp", "BM nonsense"), head8));
    EXPECT_EQ(t.boxes->Texts(), (std::vector<std::string>{missing + " does not exist", "not converted"}));
}

TEST(MonoBitmap, DotsPerMillimetreOfTheDpiAnswer) {
    for (const auto& [answer, dots] : std::vector<std::pair<std::string, int>>{
             {"300", 12}, {" 300 ", 12}, {"203", 8}, {"", 8}, {"3000", 8}, {"600", 8}})
        EXPECT_EQ(DotsPerMmOfDpi(answer), dots) << answer;
}

}  // namespace
