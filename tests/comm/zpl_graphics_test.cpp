// The ZPL stored-graphics commands: the ~DG download text, the graphic name, the names that are
// refused, the listing, print and delete requests and the names taken from a listing answer.
#include <gtest/gtest.h>

#include <optional>

#include "comm/mono_bitmap.h"
#include "comm/zpl_graphics.h"

namespace ZORV_UNITY_ID {

MonoPicture Solid(int w, int h, uint8_t black) {
    return MonoPicture{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), black)};
}

TEST(ZplGraphics, DownloadCommandIsHexWithABlankAfterEveryByte) {
    // 10 black dots: FF, then C0 (the 6 dots beyond the width are 0).
    EXPECT_EQ(ZplDownloadGraphicCommand("logo.GRF", MonoPictureToRows(Solid(10, 2, 1))),
              "~DGE:logo.GRF,4,2,FF C0 FF C0 ");
    // Dots are taken from the left, the most significant bit first; white is 0.
    MonoPicture p = Solid(9, 1, 0);
    p.black[0] = p.black[3] = p.black[8] = 1;
    EXPECT_EQ(ZplDownloadGraphicCommand("a.GRF", MonoPictureToRows(p)), "~DGE:a.GRF,2,2,90 80 ");
    // At 12 dots per millimetre a 100 x 50 picture: 13 bytes a row, 650 in all.
    const std::string big = ZplDownloadGraphicCommand("b.GRF", MonoPictureToRows(Solid(100, 50, 0)));
    EXPECT_EQ(big.substr(0, 17), "~DGE:b.GRF,650,13");
    EXPECT_EQ(big.size(), 18 + 650 * 3u);
}

TEST(ZplGraphics, NameOfTheFileAndNamesThatCannotTravel) {
    EXPECT_EQ(ZplGraphicNameOf("logo.bmp"), "logo.GRF");
    EXPECT_EQ(ZplGraphicNameOf("My.Logo.JPEG"), "My.Logo.GRF");
    EXPECT_EQ(ZplGraphicNameOf("plain"), "plain.GRF");

    for (const char* ok : {"logo.GRF", "caf\xC3\xA9.GRF", "a-b_c.GRF"}) EXPECT_TRUE(IsSafeZplGraphicName(ok)) << ok;
    for (const char* bad : {"", "a,b.GRF", "a^XZ.GRF", "a~JR.GRF", "a\"b.GRF", "a\\b.GRF", "a\rb.GRF"})
        EXPECT_FALSE(IsSafeZplGraphicName(bad)) << bad;
}

TEST(ZplGraphics, RequestsAsThePrinterReadsThem) {
    EXPECT_EQ(ZplListGraphicsRequest(), "^XA\r\n^HWE:*.GRF\r\n^XZ");
    EXPECT_EQ(ZplPrintGraphicRequest("logo.GRF"), "^XA^PW1000^LL480^POI^FO100,100^XGE:logo.GRF^FS^XZ\r\n\r\n\r\n\r\n");
    EXPECT_EQ(ZplDeleteGraphicRequest("logo.GRF"), "^XA\r\n^IDE:logo.GRF\r\n^XZ");
    EXPECT_EQ(ZplDeleteGraphicsRequest({"a.GRF", "b.GRF"}), "^XA\r\n^IDE:a.GRF\r\n^IDE:b.GRF\r\n^XZ");
}

TEST(ZplGraphics, PiecesOf4096Bytes) {
    EXPECT_EQ(ZplPieceCount(9000), 3u);  // 4096, 4096, 808
    EXPECT_EQ(ZplPieceCount(4096), 1u);
    EXPECT_EQ(ZplPieceCount(4097), 2u);
    EXPECT_EQ(ZplPieceCount(0), 0u);
}

TEST(ZplGraphics, NamesOfAListing) {
    struct Case {
        std::string answer;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        // Six lines: only the third and the fourth can hold names.
        {"\x02\r\n- DIR E:*.GRF\r\n* E:LOGO.GRF 12\r\n* E:b.GRF 40\r\n-100 bytes free\r\n\x03", {"LOGO.GRF", "b.GRF"}},
        {"h1\r\nh2\r\n* E:A.GRF\r\n* E:B.GRF\r\n* E:C.GRF\r\nt1", {"A.GRF", "B.GRF"}},
        // Four lines or fewer: none.
        {"h1\r\nh2\r\n* E:A.GRF\r\nt1", {}},
        // From the first colon to the first GRF after it; lines without either give nothing.
        {"h1\r\nh2\r\nE:X.GRF.GRF 1\r\nno colon GRF\r\nE:nothing\r\nt1\r\nt2", {"X.GRF"}},
        // A name that begins with GRF, or holds it, is cut at its ".GRF" extension, not at the first GRF.
        {"h1\r\nh2\r\n* E:GRFA.GRF 4\r\n* E:AGRFB.GRF 4\r\n* E:GRF.GRF 4\r\nt1\r\nt2", {"GRFA.GRF", "AGRFB.GRF", "GRF.GRF"}},
        // Without a dot before it, the first GRF after the colon ends the name.
        {"h1\r\nh2\r\n* E:LOGOGRF 4\r\nt1\r\nt2", {"LOGOGRF"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ZplGraphicNamesOfListing(c.answer), c.names) << c.answer;
    // The extension in any case where the listing's case is ignored; otherwise only ".GRF".
    const std::string lower = "h1\r\nh2\r\n* E:grfa.grf 4\r\n* E:GRFB.GRF 4\r\nt1\r\nt2";
    EXPECT_EQ(ZplGraphicNamesOfListing(lower, true), (std::vector<std::string>{"grfa.grf", "GRFB.GRF"}));
    EXPECT_EQ(ZplGraphicNamesOfListing(lower, false), (std::vector<std::string>{"GRFB.GRF"}));
}

// The size a listing line gives after the name: the digits after its blanks, up to a blank or the
// line's end; anything else is no size.
TEST(ZplGraphics, SizesOfAListing) {
    struct Case {
        std::string line;
        std::optional<uint64_t> bytes;
    };
    const std::vector<Case> cases = {
        {"* E:LOGO.GRF 2500", 2500},
        {"* E:LOGO.GRF      2500", 2500},
        {"* E:LOGO.GRF\t7 bytes", 7},
        {"* E:LOGO.GRF", std::nullopt},
        {"* E:LOGO.GRF ", std::nullopt},
        {"* E:LOGO.GRF2500", std::nullopt},
        {"* E:LOGO.GRF 25x00", std::nullopt},
        {"* E:LOGO.GRF -2500", std::nullopt},
        {"* E:LOGO.GRF 1234567890123456789", std::nullopt},  // more digits than any size has
    };
    for (const Case& c : cases) {
        const std::vector<ZplListedGraphic> listed = ZplGraphicsOfListing("h1\r\nh2\r\n" + c.line + "\r\nt1\r\nt2");
        ASSERT_EQ(listed.size(), 1u) << c.line;
        EXPECT_EQ(listed[0].name, "LOGO.GRF");
        EXPECT_EQ(listed[0].bytes, c.bytes) << c.line;
    }
}

}  // namespace
