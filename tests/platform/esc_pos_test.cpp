// The ESC/POS extras of the ESC library: picture decoding and the bytes they send.
#include "platform/prtlib/esc_pos.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/prtlib/prtlib.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// Low byte first, as bitmap headers store numbers: 0x1234 is written as 34 12. Put32 keeps that
// order by sending its low half first.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A Windows bitmap of the given rows ('#' black, '.' white), 1 or 24 bits per pixel.
Bytes MakeBmp(const std::vector<std::string>& rows, int bits, bool topDown = false) {
    int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    // Bitmap rows are padded to a multiple of 4 bytes: 10 pixels take (10 + 31) / 32 * 4 = 4 bytes
    // at 1 bit, and (240 + 31) / 32 * 4 = 32 at 24 bits.
    int stride = ((bits * w + 31) / 32) * 4;
    int palette = bits == 1 ? 8 : 0;
    Bytes f = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header. The 10 x 3 picture at 1 bit
    // gives 54 + 8 + 4 * 3 = 74 bytes.
    Put32(f, static_cast<uint32_t>(54 + palette + stride * h));
    Put32(f, 0);
    Put32(f, static_cast<uint32_t>(54 + palette));
    Put32(f, 40);
    Put32(f, static_cast<uint32_t>(w));
    // A negative height marks rows stored from the top down; the cast keeps its two's complement
    // bits.
    Put32(f, static_cast<uint32_t>(topDown ? -h : h));
    Put16(f, 1);
    Put16(f, static_cast<uint32_t>(bits));
    // The first of these six zero fields is the compression, at offset 30, which
    // RefusesDamagedBitmaps changes.
    for (int i = 0; i < 6; ++i) Put32(f, 0);
    if (bits == 1) f.insert(f.end(), {0, 0, 0, 0, 255, 255, 255, 0});  // index 0 black, 1 white
    for (int r = 0; r < h; ++r) {
        const std::string& row = rows[static_cast<size_t>(topDown ? r : h - 1 - r)];
        Bytes line(static_cast<size_t>(stride), 0);
        for (int x = 0; x < w; ++x) {
            bool black = row[static_cast<size_t>(x)] == '#';
            if (bits == 1) {
                // The leftmost pixel is the highest bit, and a set bit is palette index 1, white.
                // The row "#........." therefore becomes 7F C0.
                if (!black) line[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                uint8_t v = black ? 0 : 255;
                line[static_cast<size_t>(3 * x)] = line[static_cast<size_t>(3 * x + 1)] = line[static_cast<size_t>(3 * x + 2)] = v;
            }
        }
        f.insert(f.end(), line.begin(), line.end());
    }
    return f;
}

// No two rows are alike and the left side differs from the right, so a flipped or mirrored result
// fails. A width that is no multiple of 8 also brings the padding bits into play.
const std::vector<std::string> kPicture = {"#.........", "##........", "#........#"};  // 10 x 3

TEST(EscPos, DecodesBitmapsOfEveryDepthAndOrientation) {
    for (int bits : {1, 24}) {
        for (bool topDown : {false, true}) {
            auto pic = DecodeMonoBitmap(MakeBmp(kPicture, bits, topDown));
            ASSERT_TRUE(pic) << bits;
            EXPECT_EQ(pic->width, 10);
            EXPECT_EQ(pic->height, 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 10; ++x)
                    EXPECT_EQ(pic->black[static_cast<size_t>(y * 10 + x)], kPicture[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                        << bits << " " << x << "," << y;
        }
    }
}

TEST(EscPos, RefusesDamagedBitmaps) {
    Bytes good = MakeBmp(kPicture, 1);
    // Four bytes are one stored row here, so the header promises three rows and the data holds
    // two.
    Bytes truncated(good.begin(), good.end() - 4);
    Bytes notBmp = good;
    notBmp[0] = 'X';
    Bytes huge = good;
    // Offsets 18 and 19 are the low bytes of the width, which becomes 65535.
    huge[18] = 0xFF;  // width far beyond the file
    huge[19] = 0xFF;
    Bytes rle = good;
    rle[30] = 1;  // compressed
    for (const Bytes& b : {truncated, notBmp, huge, rle, Bytes{}}) EXPECT_FALSE(DecodeMonoBitmap(b));
    EXPECT_FALSE(LoadMonoBitmap("/nonexistent/picture.bmp"));
}

TEST(EscPos, NvGraphicsAndBitImageBytes) {
    MonoPicture pic = *DecodeMonoBitmap(MakeBmp(kPicture, 1));
    // GS ( L function 67: raster rows of 2 bytes, 3 rows.
    Bytes def = *EscDefineNvGraphicsBytes(pic, '0', '3');
    // 17, 0 is the length of what follows, low byte first: 11 parameter bytes and 6 raster bytes.
    // A set bit now means black, the reverse of the bitmap, so "##" gives C0 and the last row 80
    // 40.
    Bytes want = {0x1D, 0x28, 0x4C, 17, 0, 48, 67, 48, '0', '3', 1, 10, 0, 3, 0, 49,
                  0x80, 0x00, 0xC0, 0x00, 0x80, 0x40};
    EXPECT_EQ(def, want);
    EXPECT_EQ(EscPrintNvGraphicsBytes('0', '3', 1, 2), (Bytes{0x1D, 0x28, 0x4C, 6, 0, 48, 69, '0', '3', 1, 2}));

    // FS q: columns of one byte (height 3 -> one 8-dot unit), width 10 -> 2 units of 8 dots.
    Bytes fsq = *EscDefineNvBitImagesBytes({pic});
    // 3 bytes of command and picture count, 4 of size, then 16 columns of one byte: the width of
    // 10 is rounded up to 16.
    ASSERT_EQ(fsq.size(), 3u + 4u + 16u);
    EXPECT_EQ(Bytes(fsq.begin(), fsq.begin() + 7), (Bytes{0x1C, 0x71, 1, 2, 0, 1, 0}));
    // The top dot of a column is the highest bit, so rows 0, 1 and 2 give 80 + 40 + 20 = E0.
    EXPECT_EQ(fsq[7], 0xE0);   // column 0: dots at rows 0, 1, 2
    EXPECT_EQ(fsq[8], 0x40);   // column 1: row 1
    EXPECT_EQ(fsq[16], 0x20);  // column 9: row 2
    EXPECT_EQ(fsq[22], 0x00);  // padding column 15
    EXPECT_EQ(EscPrintNvBitImageBytes(2, 0), (Bytes{0x1C, 0x70, 2, 0}));

    EXPECT_FALSE(EscDefineNvBitImagesBytes({}));
    // The pixel data matches the stated size, so the width of 9000 is what both encoders refuse.
    MonoPicture wide{9000, 8, Bytes(9000 * 8, 0)};
    EXPECT_FALSE(EscDefineNvBitImagesBytes({wide}));
    EXPECT_FALSE(EscDefineNvGraphicsBytes(wide, '0', '0'));
}

TEST(EscPos, ExtrasWriteTheirBytesToThePort) {
    int ls = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(ls, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::listen(ls, 1);
    // Port 0 was bound, which lets the system pick a free one; getsockname reads back the number
    // for the port string.
    socklen_t len = sizeof a;
    ::getsockname(ls, reinterpret_cast<sockaddr*>(&a), &len);

    TestContext tc;
    auto lib = CreatePrinterLibrary(tc.ctx, PrtLibFamily::Esc);
    PrtHandle h = 0;
    ASSERT_EQ(lib->PrinterCreator(&h, "KG743"), 0);
    // Before the port is open.
    EXPECT_EQ(lib->SetAlign(h, 1), prtcode::NotOpen);
    ASSERT_EQ(lib->PortOpen(h, "NET,127.0.0.1," + std::to_string(ntohs(a.sin_port))), 0);
    // Accepting after PortOpen works in a single thread because the connection completes in the
    // listen backlog.
    int peer = ::accept(ls, nullptr, nullptr);

    std::string file = tc.root.str() + "pic.bmp";
    {
        Bytes bmp = MakeBmp(kPicture, 1);
        tc.root.Write("pic.bmp", std::string(bmp.begin(), bmp.end()));
    }
    EXPECT_EQ(lib->SetAlign(h, 1), 0);
    // Refused calls must also send nothing: the bytes received are compared as a whole at the end,
    // so a stray one would show.
    EXPECT_EQ(lib->SetAlign(h, 3), prtcode::BadArgument);
    EXPECT_EQ(lib->PrintTextS(h, "Caf\xC3\xA9\n"), 0);  // "Café" in CP1252
    std::string files[] = {file, file};
    EXPECT_EQ(lib->DefineNVImageCompatible(h, files, 2), 0);
    EXPECT_EQ(lib->PrintNVImageCompatible(h, 2, 0), 0);
    EXPECT_EQ(lib->PrintNVImageCompatible(h, 0, 0), prtcode::BadArgument);
    std::string missing[] = {tc.root.str() + "none.bmp"};
    EXPECT_EQ(lib->DefineNVImageCompatible(h, missing, 1), prtcode::BadPicture);
    EXPECT_EQ(lib->DefineNVImage(h, file, '0', '1'), 0);
    // The key codes are characters, '0' being 48; the bare number 5 is refused.
    EXPECT_EQ(lib->DefineNVImage(h, file, 5, '1'), prtcode::BadArgument);
    EXPECT_EQ(lib->PrintNVImage(h, '0', '1', 1, 1), 0);
    // The port has to be closed before the receive loop, which ends only when recv reports the end
    // of the connection and would otherwise wait forever.
    EXPECT_EQ(lib->PortClose(h), 0);

    Bytes got;
    uint8_t buf[512];
    ssize_t r;
    while ((r = ::recv(peer, buf, sizeof buf, 0)) > 0) got.insert(got.end(), buf, buf + r);
    ::close(peer);
    ::close(ls);

    MonoPicture pic = *DecodeMonoBitmap(MakeBmp(kPicture, 1));
    Bytes want = {0x1B, 0x61, 1, 'C', 'a', 'f', 0xE9, '\n'};
    // The encoders may build the expected bytes here because NvGraphicsAndBitImageBytes checks
    // them against literal values; this test is about order and completeness.
    Bytes fsq = *EscDefineNvBitImagesBytes({pic, pic});
    want.insert(want.end(), fsq.begin(), fsq.end());
    Bytes p = EscPrintNvBitImageBytes(2, 0);
    want.insert(want.end(), p.begin(), p.end());
    Bytes def = *EscDefineNvGraphicsBytes(pic, '0', '1');
    want.insert(want.end(), def.begin(), def.end());
    Bytes pr = EscPrintNvGraphicsBytes('0', '1', 1, 1);
    want.insert(want.end(), pr.begin(), pr.end());
    EXPECT_EQ(got, want);
}

}  // namespace
