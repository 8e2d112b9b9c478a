/*
 * Drives the port objects that CreatePortObject builds for a command family and checks what
 * reaches the printer library beneath them. A test sets up a context, then the fake libraries on
 * it, then the port, and reads the fake's call log after each step. Answers and read data are
 * queued on the fake before the port call that consumes them. The log is shared by every port on
 * the same fake, so it has to be cleared before calls are counted afresh.
 */
#include "comm/port_objects.h"

#include <gtest/gtest.h>

#include "core/context.h"
#include "support/fake_printer_library.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

TEST(PortObjects, FamilyChoosesSubclassAndLibrary) {
    TestContext tc;
    FakeLibraries libs(tc.ctx);
    struct Case {
        int cmdFamily;
        int family;
        FakePrinterLibrary* lib;
    };
    // Families 4 and 7 get the same object as 1: asking for 7 yields a port whose Family reads 1
    // and whose calls land in the tspl fake.
    const Case cases[] = {{0, 0, libs.esc.get()}, {3, 3, libs.cpcl.get()}, {1, 1, libs.tspl.get()},
                          {4, 1, libs.tspl.get()}, {7, 1, libs.tspl.get()}};
    for (const auto& c : cases) {
        auto port = CreatePortObject(tc.ctx, c.cmdFamily);
        EXPECT_EQ(port->Family, c.family) << c.cmdFamily;
        // No handle yet: -6 without a library call.
        EXPECT_EQ(port->PortOpen("USB"), -6) << c.cmdFamily;
        EXPECT_EQ(c.lib->Count("PortOpen"), 0);
        port->SetHandle(0x42);
        EXPECT_EQ(port->PortOpen("NET,1.2.3.4,9100"), 0);
        // Stops the test here on a wrong count, because the next lines index the first recorded
        // call.
        ASSERT_EQ(c.lib->Count("PortOpen"), 1);
        EXPECT_EQ(c.lib->CallsOf("PortOpen")[0].handle, 0x42u);
        EXPECT_EQ(c.lib->CallsOf("PortOpen")[0].text, "NET,1.2.3.4,9100");
        const uint8_t data[2] = {1, 2};
        EXPECT_EQ(port->WriteData(data, 2), 0);
        EXPECT_EQ(c.lib->Written(), (std::vector<uint8_t>{1, 2}));
        // Three queued bytes are split over two reads: ReadData has room for 2 and takes 2, which
        // leaves one for ReadDataEOF although it offers room for 8.
        c.lib->QueueRead({9, 8, 7});
        uint8_t buf[8];
        int count = 0;
        EXPECT_EQ(port->ReadData(buf, 2, count), 0);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(port->ReadDataEOF(buf, 0, 8, 0, 0, count), 0);
        EXPECT_EQ(count, 1);
        port->PortClose();
        EXPECT_EQ(c.lib->Count("PortClose"), 1);
        // Three cases share the tspl fake. Without this, the second would find one PortOpen where
        // it expects 0.
        c.lib->calls.clear();
    }
}

TEST(PortObjects, OnlyTheTsplObjectReopensAfterAnswerFive) {
    TestContext tc;
    FakeLibraries libs(tc.ctx);
    for (int family : {0, 3}) {
        auto port = CreatePortObject(tc.ctx, family);
        port->SetHandle(7);
        FakePrinterLibrary& lib = family == 0 ? *libs.esc : *libs.cpcl;
        lib.openAnswers = {5};
        // The 5 comes straight back, and the log holds a single open with no close.
        EXPECT_EQ(port->PortOpen("USB"), 5);
        EXPECT_EQ(lib.Names(), (std::vector<std::string>{"PortOpen"}));
    }
    auto tspl = CreatePortObject(tc.ctx, 1);
    tspl->SetHandle(7);
    // The first open takes the 5, the port closes and opens again, and the caller sees only the 0
    // of the second try.
    libs.tspl->openAnswers = {5, 0};
    EXPECT_EQ(tspl->PortOpen("USB"), 0);
    EXPECT_EQ(libs.tspl->Names(), (std::vector<std::string>{"PortOpen", "PortClose", "PortOpen"}));
    // A second 5 is returned as it is, after exactly one more try.
    libs.tspl->calls.clear();
    libs.tspl->openAnswers = {5, 5};
    EXPECT_EQ(tspl->PortOpen("USB"), 5);
    EXPECT_EQ(libs.tspl->Names(), (std::vector<std::string>{"PortOpen", "PortClose", "PortOpen"}));
}

// The handle stays 0 here. PortOpen would answer -6 by itself, while write, read and close still
// reach the library and pass that 0 on.
TEST(PortObjects, OnlyTheOpenTestsTheHandle) {
    TestContext tc;
    FakeLibraries libs(tc.ctx);
    auto port = CreatePortObject(tc.ctx, 0);
    uint8_t b[1] = {0};
    int count = 0;
    port->WriteData(b, 1);
    port->ReadData(b, 1, count);
    port->PortClose();
    EXPECT_EQ(libs.esc->Names(), (std::vector<std::string>{"WriteData", "ReadData", "PortClose"}));
    for (const auto& c : libs.esc->calls) EXPECT_EQ(c.handle, 0u);
}

TEST(PortObjects, VocabularyAfterConstruction) {
    TestContext tc;
    auto port = CreatePortObject(tc.ctx, 0);
    // The trailing space belongs to the prefix.
    EXPECT_EQ(port->CmdPrefix, std::string("\x1B\x1C& V1 "));
    EXPECT_EQ(port->CrLf, "\r\n");
    EXPECT_EQ(port->GetKeyWord, "getkey");
    EXPECT_EQ(port->SetKeyWord, "setkey");
    // The three WifiMode members share id 121.
    const std::pair<uint16_t, int> keys[] = {
        {port->IKey_BtNameA, 104},         {port->IKey_BtNameB, 116},       {port->IKey_WifiMode, 121},
        {port->IKey_WifiMode2, 121},       {port->IKey_WifiMode3, 121},     {port->IKey_WifiStaSsid, 124},
        {port->IKey_WifiStaPassword, 125}, {port->IKey_113, 113},           {port->IKey_BtState, 138},
        {port->IKey_PaperType, 206},       {port->IKey_Density, 203},       {port->IKey_BlackMarkPosition, 230},
        {port->IKey_CodePage, 301},        {port->IKey_CmdSet, 312},        {port->IKey_BuzzerVolume, 404}};
    for (const auto& [id, want] : keys) EXPECT_EQ(id, want);
    EXPECT_EQ(port->WifiNameValue, "\"wifi_name\"");
    EXPECT_EQ(port->ActResetPrinter, "\"reset_printer\"");
    EXPECT_EQ(port->ActUnlockPara, "\"unlock_para\"");
    EXPECT_EQ(port->GetCpclSelfTestCmd(), "! UTILITIES\r\nR-SELFPRINT\r\nPRINT\r\n");
    EXPECT_EQ(port->GetCpclResetWifiCmd(), "! UTILITIES\r\nR-REST_WIFI\r\nPRINT\r\n");
    EXPECT_EQ(port->GetCpclResetBtCmd(), "! UTILITIES\r\nR-REST_BT\r\nPRINT\r\n");
    // Spaced hex digits as text, unlike the CPCL commands above, which are the characters
    // themselves.
    EXPECT_EQ(port->GetEscSelfTestHex(), "1D 28 41 02 00 00 02");
    EXPECT_EQ(port->PrinterCmdSet, 0);  // ProtocolTypeCpcl
    EXPECT_EQ(port->Handle, 0u);
    // Both pointers are checked first because ReadValues is dereferenced below.
    ASSERT_TRUE(port->ReadValues && port->EditValues);
    EXPECT_NE(port->ReadValues.get(), port->EditValues.get());
    EXPECT_EQ(port->ReadValues->BtState, 0);
    EXPECT_TRUE(port->WifiCacheMac.empty());
}

}  // namespace
