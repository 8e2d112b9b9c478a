// The file window's builders: the model lists and languages, the DPL control bytes, MakeUp0, the
// picture images of each language, the names a download sends, the listings and the print and
// delete texts, and the names refused per language.
#include <gtest/gtest.h>

#include "comm/stored_files.h"
#include "comm/zpl_graphics.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// A picture 10 dots wide and 9 high: row r holds the bytes r+1 and 0xC0 (bits beyond the width 0).
MonoRows TenByNine() {
    MonoRows r;
    r.width = 10;
    r.height = 9;
    r.bytesPerRow = 2;
    for (int i = 0; i < 9; ++i) {
        r.bytes.push_back(static_cast<uint8_t>(i + 1));
        r.bytes.push_back(0xC0);
    }
    return r;
}

TEST(StoredFilesTest, LanguageOfModelAndPrinterLanguage) {
    struct Case {
        const char* model;
        const char* ppl;
        FileLanguage picture, templ;
    };
    const Case cases[] = {
        {"QZ677", "tsc", FileLanguage::Tspl, FileLanguage::Tspl},
        {"QZ577", "tsc", FileLanguage::Tspl, FileLanguage::V1},  // not a template model
        {"QZ677", "dpl", FileLanguage::Dpl, FileLanguage::V1},
        {"QZ677", "zpl", FileLanguage::Zpl, FileLanguage::V1},
        {"QUORB", "zpl", FileLanguage::Zpl, FileLanguage::V1},   // ZPL list only
        {"QUORB", "tsc", FileLanguage::V1, FileLanguage::V1},
        {"QZ67", "tsc", FileLanguage::V1, FileLanguage::V1},     // whole names only
        {"QZ677", "", FileLanguage::V1, FileLanguage::V1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + "/" + c.ppl);
        EXPECT_EQ(PictureLanguageOf(c.model, c.ppl), c.picture);
        EXPECT_EQ(TemplateLanguageOf(c.model, c.ppl), c.templ);
    }
}

TEST(StoredFilesTest, DplControlBytesAndMakeUp0) {
    const DplControlBytes standard = DplControlBytesOf("standard"), alt = DplControlBytesOf("alternate"),
                          alt2 = DplControlBytesOf("alternate-2"), other = DplControlBytesOf("Standard");
    EXPECT_EQ(Bytes({standard.prefix, standard.terminator, standard.start}), Bytes({0x02, 0x0D, 0x01}));
    EXPECT_EQ(Bytes({alt.prefix, alt.terminator, alt.start}), Bytes({0x7E, 0x0D, 0x5E}));
    EXPECT_EQ(Bytes({alt2.prefix, alt2.terminator, alt2.start}), Bytes({0x7E, 0x7C, 0x5E}));
    EXPECT_EQ(Bytes({other.prefix, other.terminator, other.start}), Bytes({0, 0, 0}));

    const std::pair<const char*, const char*> pads[] = {
        {"7", "0007"}, {"123", "0123"}, {"1234", "1234"}, {"10000", ""}, {"", ""}};
    for (const auto& [in, out] : pads) EXPECT_EQ(MakeUp0(in), out) << in;
}

TEST(StoredFilesTest, PictureImagesOfEachLanguage) {
    const MonoRows rows = TenByNine();
    // V1: 02 00 02 00, the 9 rows, then 7 rows of 0 (16 rows in 2 bands).
    Bytes v1 = {0x02, 0x00, 0x02, 0x00};
    for (int i = 0; i < 9; ++i) v1.insert(v1.end(), {static_cast<uint8_t>(i + 1), 0xC0});
    v1.resize(4 + 32, 0);
    EXPECT_EQ(V1PictureImage(rows), v1);
    EXPECT_EQ(v1.size() - 4 - 18, 14u);

    // TSPL: the 62-byte header, then the rows complemented.
    Bytes header(62, 0);
    header[0] = 'B', header[1] = 'M', header[2] = 18 + 62, header[10] = 62, header[14] = 40, header[18] = 10,
    header[22] = 9, header[26] = 1, header[28] = 1, header[34] = 18;
    header[58] = header[59] = header[60] = 0xFF;
    EXPECT_EQ(BMPHeaderbyte(18, 10, 9), header);
    Bytes file = header;
    for (int i = 0; i < 9; ++i) file.insert(file.end(), {static_cast<uint8_t>(~(i + 1)), 0x3F});
    EXPECT_EQ(TsplPictureFile(rows), file);
    const std::string head = "DOWNLOAD E,\"p.BMP\",80,";
    Bytes download;
    download.reserve(head.size() + file.size());
    for (char c : head) download.push_back(static_cast<uint8_t>(c));
    for (uint8_t b : file) download.push_back(b);
    EXPECT_EQ(TsplPictureDownload("p.BMP", rows), download);

    // ZPL: 100 x 50 dots, 13 bytes a row: 650 bytes as 1300 digits without blanks.
    MonoRows wide;
    wide.width = 100;
    wide.height = 50;
    wide.bytesPerRow = 13;
    wide.bytes.assign(650, 0xA5);
    const std::string zpl = ZplPictureDownload("p.GRF", wide);
    std::string digits;
    for (int i = 0; i < 650; ++i) digits += "A5";
    EXPECT_EQ(zpl, "~DGE:p.GRF,650,13," + digits);
    EXPECT_EQ(digits.size(), 1300u);

    // DPL: start, "D", prefix, "IEB", the name, terminator, the file.
    const DplControlBytes dpl = DplControlBytesOf("standard");
    EXPECT_EQ(DplPictureDownload(dpl, "LOGO", {9, 8}), Bytes({0x01, 'D', 0x02, 'I', 'E', 'B', 'L', 'O', 'G', 'O', 0x0D, 9, 8}));
}

// The names follow the model list of the pictures for templates too: QZ577, VN577, QZ667 and
// KJ-BJ667 send their templates in V1 (they are not template models) under the TSPL name.
TEST(StoredFilesTest, DownloadNames) {
    struct Case {
        int type;
        const char* model;
        const char* ppl;
        const char* file;
        const char* set;
        const char* name;
    };
    const Case cases[] = {
        {1, "QV-K715", "tsc", "a.prn", "ZPL", "a.zpl.prn"},
        {2, "QV-K715", "tsc", "form.prn", "TSPL", "form.tspl.prn"},
        {1, "UW-2", "tsc", "form.prn", "TSPL", "form.BAS"},
        {2, "DNB677", "tsc", "form.prn", "TSPL", "form.BAS"},
        {1, "QZ577", "tsc", "form.prn", "TSPL", "form.BAS"},
        {2, "VN577", "tsc", "form.prn", "TSPL", "form.BAS"},
        {1, "QZ667", "tsc", "form.prn", "TSPL", "form.BAS"},
        {1, "KJ-BJ667", "tsc", "form.prn", "TSPL", "form.BAS"},
        {1, "QZ577", "dpl", "form.prn", "DPL", "form.dpl.prn"},
        {1, "QZ577", "zpl", "form.prn", "ZPL", "form.zpl.prn"},
        {0, "QZ577", "tsc", "logo.png", "", "logo.BMP"},
        {0, "DNB577", "dpl", "logo.png", "", "logo"},
        {0, "QV-R5 PRO", "zpl", "logo.png", "", "logo.GRF"},
        {0, "QV-K715", "tsc", "logo.v2.bmp", "", "logo.v2.GRF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadTargetName(c.type, c.model, c.ppl, c.file, c.set), c.name) << c.model << " " << c.file;
    EXPECT_EQ(TemplateLanguageOf("QZ577", "tsc"), FileLanguage::V1);
}

TEST(StoredFilesTest, Listings) {
    EXPECT_EQ(TsplPictureNamesOfListing("A.BMP\rF.BAS\rb.bmp\r\r\n"), (std::vector<std::string>{"A.BMP", "b.bmp"}));
    EXPECT_EQ(TsplTemplateNamesOfListing("A.BMP\rF.BAS\rG.BAS\r\n"), (std::vector<std::string>{"F.BAS", "G.BAS"}));
    EXPECT_EQ(TsplAutoTemplateLine("A.BMP\rF.BAS\rG.BAS\r\n"), "F.BAS,G.BAS");
    EXPECT_TRUE(TsplPictureNamesOfListing("x").empty());
    // DPL: split at the terminator, the first piece dropped.
    EXPECT_EQ(DplPictureNamesOfListing("IMAGES|LOGO|ICON|AVAIL 123", '|'),
              (std::vector<std::string>{"LOGO.BMP", "ICON.BMP"}));
    EXPECT_EQ(DplPictureNamesOfListing("IMAGES\rLOGO\rAVAIL 10\r", '\r'), (std::vector<std::string>{"LOGO.BMP"}));
    // ZPL: four lines list nothing; the listing's "grf" in any case.
    EXPECT_TRUE(ZplGraphicNamesOfListing("a\r\n* E:X.GRF 1\r\nb\r\nc", true).empty());
    EXPECT_EQ(ZplGraphicNamesOfListing("\x02\r\n- DIR E:*.GRF\r\n* E:X.grf 4\r\n* E:Y.GRF 4\r\n-0 bytes\r\n\x03\r\n", true),
              (std::vector<std::string>{"X.grf", "Y.GRF"}));
}

TEST(StoredFilesTest, PrintAndDeleteTexts) {
    EXPECT_EQ(TsplPicturePrint("100", "80", "10", "20", "A.BMP"),
              "SIZE 100mm,80mm\r\nDIRECTION 0\r\nCLS\r\nPUTBMP 10,20,\"A.BMP\"\r\nPRINT 1,1\r\n");
    const DplControlBytes dpl = DplControlBytesOf("alternate-2");
    EXPECT_EQ(DplPicturePrint(dpl, "100", "80", "7", "123", "LOGO.BMP"),
              std::string("~m\r\n~KcLW1000;CL0800\r\n~L\r\n1Y1100000070123LOGO\r\nE|\r\n"));
    // 1000 mm gives 10000, which does not fit the field.
    EXPECT_FALSE(DplPicturePrint(dpl, "1000", "80", "7", "123", "LOGO.BMP"));
    EXPECT_FALSE(DplPicturePrint(dpl, "100", "1000", "7", "123", "LOGO.BMP"));
    EXPECT_EQ(ZplPicturePrint("X.GRF"), "^XA^PW600^LL480^POI^FO100,100^XGE:X.GRF^FS^XZ");
    EXPECT_EQ(TsplKillFile("F.BAS"), "KILL E,\"F.BAS\"");
    EXPECT_EQ(TsplRunFile("F.BAS"), "RUN \"F.BAS\"\r\n");
    EXPECT_EQ(DplDeletePicture(dpl, "LOGO.BMP"), "~xEGLOGO|");
    EXPECT_EQ(DplListPictures(dpl), "~WG");
}

TEST(StoredFilesTest, UnsafeNamesPerLanguage) {
    const DplControlBytes dpl = DplControlBytesOf("alternate-2");
    struct Case {
        FileLanguage language;
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {FileLanguage::Tspl, "a.BMP", true},  {FileLanguage::Tspl, "a\".BMP", false},
        {FileLanguage::Tspl, "a,b^~.BMP", true},  {FileLanguage::Zpl, "a,b.GRF", false},
        {FileLanguage::Zpl, "a^b.GRF", false}, {FileLanguage::Zpl, "a~b.GRF", false},
        {FileLanguage::Zpl, "a b.GRF", true},  {FileLanguage::Dpl, "a|b", false},
        {FileLanguage::Dpl, "a~b", false},     {FileLanguage::Dpl, "a^b", false},
        {FileLanguage::Dpl, "a,b", true},      {FileLanguage::V1, "a\\b", false},
        // The bytes that are sent: CP932 "E_表.ttf", "¥100" and CP950 "功能" carry a 5C, CP932
        // "a×b.GRF" a 7E (a tilde) in the second byte of ×.
        {FileLanguage::V1, "E_\x95\x5C.ttf", false},  {FileLanguage::Tspl, "\x5C" "100", false},
        {FileLanguage::Tspl, "\xA5\x5C\xAF\xE0", false}, {FileLanguage::Zpl, "a\x81\x7E" "b.GRF", false},
        {FileLanguage::Zpl, "\xD6\xD0.GRF", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeFileCommandName(c.language, dpl, c.name), c.safe) << c.name;
}

}  // namespace
