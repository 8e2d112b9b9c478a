// The GS ( L / GS 8 L commands of the stored-graphics window, byte for byte as the ESC/POS
// protocol writes them, and the reading of the printer's answers and new key codes.
#include <gtest/gtest.h>

#include "comm/esc_nv_graphics.h"
#include "core/general.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

TEST(EscNvGraphics, RequestsAndJobs) {
    EXPECT_EQ(EscNvCapacityRequest(), (Bytes{0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x00}));
    EXPECT_EQ(EscNvRemainingRequest(), (Bytes{0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x03}));
    EXPECT_EQ(EscNvKeyListRequest(), (Bytes{0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43}));
    EXPECT_EQ(EscNvDeleteAllRequest(), (Bytes{0x1B, 0x40, 0x1D, 0x28, 0x4C, 0x05, 0x00, 0x30, 0x41, 0x43, 0x4C, 0x52}));
    EXPECT_EQ(EscNvDeleteRequest("07"), (Bytes{0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, '0', '7'}));
    Bytes job = {0x1B, 0x61, 0x30};
    for (char c : std::string("Print image( keycode:0/5 ):\r\n")) job.push_back(static_cast<uint8_t>(c));
    job.insert(job.end(), {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, '0', '5', 0x01, 0x01, 0x0D, 0x0A,  //
                           0x0D, 0x0A, 0x1D, 0x56, 0x42, 0x01});
    EXPECT_EQ(EscNvPrintJob("05"), job);
}

TEST(EscNvGraphics, DefineHeaderIsAlwaysTheLongForm) {
    MonoRows small;  // 10 x 2 dots: 2 bytes a row
    small.width = 10;
    small.height = 2;
    small.bytesPerRow = 2;
    small.bytes = Bytes(4, 0xFF);
    EXPECT_EQ(EscNvDefineHeader("01", small),
              (Bytes{0x1D, 0x38, 0x4C, 0x0F, 0x00, 0x00, 0x00, 0x30, 0x43, 0x30, '0', '1', 0x01, 0x10, 0x00, 0x02, 0x00, 0x31}));
    MonoRows big;  // 2000 x 300 dots: 250 bytes a row, 75000 bytes
    big.width = 2000;
    big.height = 300;
    big.bytesPerRow = 250;
    EXPECT_EQ(EscNvDefineHeader("42", big),
              (Bytes{0x1D, 0x38, 0x4C, 0x03, 0x25, 0x01, 0x00, 0x30, 0x43, 0x30, '4', '2', 0x01, 0xD0, 0x07, 0x2C, 0x01, 0x31}));
}

TEST(EscNvGraphics, Answers) {
    EXPECT_EQ(EscNvCapacityOf("701048576"), 1048576);
    EXPECT_EQ(EscNvCapacityOf("730"), 0);
    EXPECT_EQ(EscNvCapacityOf(""), std::nullopt);
    EXPECT_EQ(EscNvCapacityOf("73"), std::nullopt);
    EXPECT_THROW(EscNvCapacityOf("7312x4"), ConversionError);
    EXPECT_EQ(EscNvKeyCodesOf("7r@000105"), (std::vector<std::string>{"00", "01", "05"}));
    EXPECT_EQ(EscNvKeyCodesOf("7r@0102A"), (std::vector<std::string>{"01", "02", "A"}));
    EXPECT_TRUE(EscNvKeyCodesOf("7r@").empty());
    EXPECT_TRUE(EscNvKeyCodesOf("").empty());
}

TEST(EscNvGraphics, NewKeyCodes) {
    struct Case {
        std::vector<std::string> list;
        std::optional<std::string> key;
    };
    std::vector<std::string> all;
    for (int i = 0; i < 100; ++i) all.push_back(std::string{char('0' + i / 10), char('0' + i % 10)});
    std::vector<std::string> allBut42 = all;
    allBut42.erase(allBut42.begin() + 42);
    const std::vector<Case> cases = {
        {{}, "00"},
        {{"03", "08"}, "09"},
        {{"09"}, "10"},
        {{"20", "05"}, "06"},          // after the last code, not the largest
        {{"99"}, "10"},                // "100" cut to two characters
        {{"10", "99"}, "11"},          // ... but "10" is taken
        {{"00", "01", "02"}, "03"},
        {{"04", "00", "03"}, "05"},    // "04" is taken: the next free one after it
        {allBut42, "42"},
        {all, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.empty() ? std::string("empty") : c.list.back());
        EXPECT_EQ(EscNvNewKeyCode(c.list), c.key);
    }
    EXPECT_THROW(EscNvNewKeyCode({"AB"}), ConversionError);
}

}  // namespace
