// The key command module and its protocol-kind wrappers over a scripted library.
#include "comm/cmd_key.h"

#include <gtest/gtest.h>

#include "comm/lib_modules.h"
#include "support/fake_printer_library.h"
#include "support/protocol_bytes.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

// Sets up a TSPL context whose printer library is a fake: tests queue its answers beforehand and
// afterwards inspect the calls it recorded. The message boxes are recorded as well, in t.boxes.
class CmdKeyTest : public ::testing::Test {
protected:
    CmdKeyTest() {
        ctx.TsplLib = lib;
        ctx.CmdFamily = CmdFamilyTspl;
        ctx.CurPortString = "NET,127.0.0.1,9100";
        ctx.Lang_Err_OpenPort = "Open port failed";
        ctx.Lang_MSG_Title_Error = "Error";
        TsplPrinterCreator(ctx, "QV-K715S");
        // Calls made while the printer was created would otherwise appear in the exact call lists
        // the tests compare.
        lib->calls.clear();
    }
    TestContext t;
    // Refers into t, so t has to stay declared before it: members are initialised in the order of
    // declaration.
    Context& ctx = t.ctx;
    std::shared_ptr<FakePrinterLibrary> lib = std::make_shared<FakePrinterLibrary>();
};

// AlreadyOpen is treated as success and shows no box. OpenFailed is kept in LastResult and shown
// in one box, whose text is Lang_Err_OpenPort, a colon and the code.
TEST_F(CmdKeyTest, OpenAnsweredWithFiveCountsAsOpen) {
    lib->openAnswers.push_back(prtcode::AlreadyOpen);
    EXPECT_TRUE(OpenPrinterPort(ctx));
    EXPECT_TRUE(t.boxes->boxes.empty());

    lib->openAnswers = {prtcode::OpenFailed};
    EXPECT_FALSE(OpenPrinterPort(ctx));
    EXPECT_EQ(ctx.LastResult, prtcode::OpenFailed);
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(t.boxes->boxes[0].title, "Error");
    EXPECT_EQ(t.boxes->boxes[0].text, "Open port failed:103");
}

// After the header a frame holds the byte 1, the key id in two bytes with the low one first, the
// value's length in one byte, and the value, also low byte first. Key 400 is 0x0190 and goes out
// as 90 01; the value 0x0123 goes out as 23 01. The expected strings are built with an explicit
// length because a zero byte would otherwise end them.
TEST_F(CmdKeyTest, WriteFrames) {
    struct Case {
        const char* what;
        std::function<int()> send;
        std::string frame;
    };
    const Case cases[] = {
        {"8-bit", [&] { return SendKeyU8(ctx, 1, 202, 3); }, kSetKeyHeader + std::string("\x01\xCA\x00\x01\x03", 5)},
        {"16-bit", [&] { return SendKeyU16(ctx, 1, 207, 0x0123); },
         kSetKeyHeader + std::string("\x01\xCF\x00\x02\x23\x01", 6)},
        {"16-bit above 32767", [&] { return SendKeyU16(ctx, 1, 207, 0xFFFE); },
         kSetKeyHeader + std::string("\x01\xCF\x00\x02\xFE\xFF", 6)},
        {"32-bit negative", [&] { return SendKeyU32(ctx, 1, 400, -1); },
         kSetKeyHeader + std::string("\x01\x90\x01\x04\xFF\xFF\xFF\xFF", 8)},
        {"text of 32 lower-cased", [&] { return SendKeyText(ctx, 1, 104, "MyPrinter", true, 32); },
         kSetKeyHeader + std::string("\x01\x68\x00\x20", 4) + "myprinter" + std::string(23, '\0')},
        {"text filling its 4", [&] { return SendKeyText(ctx, 1, 105, "0123", false, 4); },
         kSetKeyHeader + std::string("\x01\x69\x00\x04", 4) + "0123"},
    };
    for (const auto& c : cases) {
        // The lambdas run inside this loop, so clearing here leaves the frame of the current case
        // as the one record.
        lib->calls.clear();
        EXPECT_EQ(c.send(), 0) << c.what;
        EXPECT_EQ(lib->Names(), Names{"WriteData"}) << c.what;  // no port handling, no acknowledgement
        EXPECT_EQ(lib->Written(), TextToBytes(c.frame)) << c.what;
    }
    // A text longer than its key is refused with nothing written, never cut.
    lib->calls.clear();
    EXPECT_EQ(SendKeyText(ctx, 1, 105, "01234", false, 4), -1);
    EXPECT_TRUE(lib->calls.empty());
    lib->calls.clear();
    ASSERT_TRUE(SendKeyText(ctx, 1, 104, "MyPrinter", true, 32) == 0);
    // A short text is padded to the full key length: 15 header bytes, 4 for the byte 1, key id and
    // length, and 32 of text make 51.
    EXPECT_EQ(lib->Written().size(), 51u);
    lib->writeAnswers.push_back(prtcode::WriteFailed);
    // The sender returns -1 for a failed write; the library's own code is found in LastResult.
    EXPECT_EQ(SendKeyU8(ctx, 1, 202, 3), -1);
    EXPECT_EQ(ctx.LastResult, prtcode::WriteFailed);
}

// The result is 0 both for kind 3, where nothing is written, and for a successful write with kind
// 4. Only ok tells them apart, so a caller must look at it. Its start value of 7 shows that the
// call sets it.
TEST_F(CmdKeyTest, TextWriteOnlyForKindFour) {
    int ok = 7;
    EXPECT_EQ(SendKeyTextEx(ctx, 3, ok, 1, 104, "x", false, 4), 0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(lib->Count("WriteData"), 0);
    EXPECT_EQ(SendKeyTextEx(ctx, 4, ok, 1, 104, "x", false, 4), 0);
    EXPECT_EQ(ok, 1);
    lib->writeAnswers.push_back(prtcode::WriteFailed);
    EXPECT_EQ(SendKeyTextEx(ctx, 4, ok, 1, 104, "x", false, 4), -1);
    EXPECT_EQ(ok, 0);
}

TEST_F(CmdKeyTest, TheSixteenBitReadIsSigned) {
    int16_t value = 0;
    lib->QueueAnswer({0xF0, 0xFF});  // -16 dots
    // F0 FF is 0xFFF0 with the low byte first, which as a signed 16-bit number is -16. The result
    // is the number of bytes read, not the value.
    EXPECT_EQ(ReadKeyU16(ctx, 1, 207, value), 2);
    EXPECT_EQ(value, -16);
}

// Follows the numeric reads through a short answer, a full one, silence, a broken line and a port
// that does not open. The result is the byte count, 0 when nothing came, or -1 on a read error.
TEST_F(CmdKeyTest, NumericReadsOpenAndCloseEachCall) {
    int16_t u16 = 0;
    // One byte in answer to a 16-bit read is accepted: the result is 1 and the value 7, with a
    // high byte of 0.
    lib->QueueAnswer({0x07});
    EXPECT_EQ(ReadKeyU16(ctx, 1, 207, u16), 1);
    EXPECT_EQ(u16, 7);
    // Before the getkey and after its answer, a look for what is pending (no wait).
    EXPECT_EQ(lib->Names(), (Names{"PortOpen", "WaitInput", "WriteData", "WaitInput", "ReadData", "WaitInput",
                                   "PortClose", "PrinterDestroy"}));
    // The request names the key and the length wanted, 2, but carries no value.
    EXPECT_EQ(lib->CallsOf("WriteData")[0].bytes, TextToBytes(kGetKeyHeader + std::string("\x01\xCF\x00\x02", 4)));
    // Index 1 is the wait between the write and the read; the waits before and after it are the
    // looks for pending input.
    EXPECT_EQ(lib->CallsOf("WaitInput")[1].size, 50);

    uint32_t u32 = 0;
    // 10 0E 00 00 is 0x0E10, that is 3600.
    lib->QueueAnswer({0x10, 0x0E, 0, 0});
    EXPECT_EQ(ReadKeyU32(ctx, 1, 400, u32), 4);
    EXPECT_EQ(u32, 3600u);
    // The calls were not cleared after the first read, so 2 means one opening for each of the two
    // reads.
    EXPECT_EQ(lib->Count("PortOpen"), 2);

    uint8_t u8 = 5;
    EXPECT_EQ(ReadKeyU8(ctx, 1, 202, u8), 0);  // no reply: nothing came, no value
    EXPECT_EQ(u8, 5);
    EXPECT_EQ(ctx.LastResult, prtcode::ReadTimeout);
    lib->QueueAnswer({}, prtcode::ReadError);
    EXPECT_EQ(ReadKeyU8(ctx, 1, 202, u8), -1);  // a broken line
    EXPECT_EQ(u8, 5);

    lib->calls.clear();
    // A port that does not open gives 0, the same result as a silent printer, and no request is
    // written. ReadKeyText has no result to check; it empties the text instead of keeping the old
    // one.
    lib->openAnswers.push_back(prtcode::OpenFailed);
    EXPECT_EQ(ReadKeyU8(ctx, 1, 202, u8), 0);
    EXPECT_EQ(lib->Count("WriteData"), 0);
    std::string text = "old";
    lib->openAnswers.push_back(prtcode::OpenFailed);
    ReadKeyText(ctx, 1, 104, 32, text);
    EXPECT_EQ(text, "");
}

TEST_F(CmdKeyTest, TextReads) {
    // Zero bytes are dropped wherever they stand and do not end the text: 4E 61 00 6D 65 00
    // becomes "Name".
    lib->QueueAnswer(TextToBytes(std::string("Na\0me\0", 6)));
    std::string text;
    ReadKeyText(ctx, 1, 104, 32, text);
    EXPECT_EQ(lib->CallsOf("ReadDataEOF").at(0).size, 32);  // the key's length
    EXPECT_EQ(text, "Name");  // the whole reply is read: its non-zero bytes

    // reply and code are what the scripted read delivers; ok and text are what the caller must get
    // back.
    struct Case {
        Bytes reply;
        int code;
        int ok;
        std::string text;
    };
    // The key length is 4. A time-out with 4 bytes is accepted and one with 2 bytes gives an empty
    // text, while a read that ends with code 0 is accepted even with 2 bytes.
    const Case cases[] = {
        {TextToBytes("abcd"), prtcode::ReadTimeout, 1, "abcd"},  // a failed read of exactly the length still counts
        {TextToBytes("ab"), prtcode::ReadTimeout, 0, ""},
        {TextToBytes("ab"), 0, 1, "ab"},
    };
    for (const auto& c : cases) {
        lib->calls.clear();
        // An answer left over from one case would be read by the next.
        lib->reads.clear();
        lib->QueueAnswer(c.reply, c.code);
        int ok = 9;
        text = "old";
        ReadKeyTextEx(ctx, 4, ok, 1, 104, 4, text);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(lib->CallsOf("WaitInput").at(0).size, 60);
        EXPECT_EQ(lib->Count("PortClose"), 1);
    }
    // Another kind touches no port; a port that does not open leaves ok and text.
    lib->calls.clear();
    int ok = 9;
    text = "old";
    ReadKeyTextEx(ctx, 2, ok, 1, 104, 4, text);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(lib->calls.empty());
    // Set again because the call with kind 2 has overwritten both. A caller that may meet a closed
    // port must give ok a start value itself, or it sees the old one.
    ok = 9;
    text = "old";
    lib->openAnswers.push_back(prtcode::OpenFailed);
    ReadKeyTextEx(ctx, 4, ok, 1, 104, 4, text);
    EXPECT_EQ(ok, 9);
    EXPECT_EQ(text, "old");
}

// The first call, with both flags false, reaches no library function: it empties Extra1 but keeps
// LastCode. The later calls work on a port that the caller has opened and do not open or close it.
TEST_F(CmdKeyTest, ReadKeyTextFull) {
    KeyTextFull out;
    out.LastCode = 42;
    out.Extra1 = "x";
    ReadKeyTextFull(ctx, 1, 116, 32, false, false, 0, 10, out);
    EXPECT_EQ(out.LastCode, 42);
    EXPECT_EQ(out.Extra1, "");
    EXPECT_TRUE(lib->calls.empty());

    lib->QueueRead(TextToBytes(std::string("Printer-12345\0", 14)));
    ReadKeyTextFull(ctx, 1, 116, 32, true, true, 0, 10, out);
    EXPECT_EQ(lib->Names(), (Names{"WriteData", "WaitInput", "ReadDataEOF"}));  // the caller's port
    // The wait argument 0 stands for a wait of 50; the last call passes 20, and that is used as
    // given.
    EXPECT_EQ(lib->CallsOf("WaitInput")[0].size, 50);
    EXPECT_EQ(lib->CallsOf("ReadDataEOF")[0].size, 32);  // the key's length
    // The limit of 10 characters cuts "Printer-12345" to "Printer-12". ReadCount still gives the
    // 14 bytes received, the closing zero included.
    EXPECT_EQ(out.Text, "Printer-12");
    EXPECT_EQ(out.TextCopy, "Printer-12");
    EXPECT_EQ(out.ReadCount, 14);
    EXPECT_EQ(out.WriteCode, 0);
    EXPECT_EQ(out.ReadCode, 0);

    lib->calls.clear();
    lib->QueueRead(TextToBytes("abc"), prtcode::ReadTimeout);
    ReadKeyTextFull(ctx, 1, 116, 32, false, true, 20, 10, out);
    EXPECT_EQ(out.Text, "");  // failed and short
    // The partial text is kept here although Text is empty, so the caller can still see what
    // arrived before the time-out.
    EXPECT_EQ(out.TextCopy, "abc");
    EXPECT_EQ(out.ReadCode, prtcode::ReadTimeout);
    EXPECT_EQ(out.LastCode, prtcode::ReadTimeout);
    EXPECT_EQ(lib->CallsOf("WaitInput")[0].size, 20);
}

// KeySendDoOnce opens and closes the port around its write. KeySendDo does so when its flag is
// true; with false it writes to a port the caller holds open.
TEST_F(CmdKeyTest, DoAction) {
    EXPECT_EQ(KeySendDoOnce(ctx, std::string(CmdKeyActions[12])), 0);
    EXPECT_EQ(lib->Names(), (Names{"PortOpen", "WriteData", "PortClose", "PrinterDestroy"}));
    // The entry of CmdKeyActions brings its own quotes; the sender adds the start of the command
    // and the line end.
    EXPECT_EQ(lib->Written(), TextToBytes("\x1B\x1C& V1 do \"save_param_zone\"\r\n"));

    int ok = 9;
    lib->calls.clear();
    EXPECT_EQ(KeySendDo(ctx, 2, ok, false, "\"unlock_para\""), 0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(lib->Names(), Names{"WriteData"});

    // The port does not open: result 0, ok 0, the box, and the close all the same.
    lib->calls.clear();
    lib->openAnswers.push_back(prtcode::OpenFailed);
    EXPECT_EQ(KeySendDo(ctx, 2, ok, true, "\"unlock_para\""), 0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(lib->Names(), (Names{"PortOpen", "PortClose", "PrinterDestroy"}));

    lib->calls.clear();
    lib->writeAnswers.push_back(prtcode::WriteFailed);
    // A failed write gives -1, unlike the port that did not open and the other kind, which both
    // give 0. A result of 0 therefore does not prove that the command went out.
    EXPECT_EQ(KeySendDo(ctx, 2, ok, true, "\"unlock_para\""), -1);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(KeySendDo(ctx, 3, ok, true, "\"unlock_para\""), 0);
}

TEST_F(CmdKeyTest, DrainAcknowledgementAndStatus) {
    int ok = 9;
    lib->QueueRead({1, 2});
    KeyDrainInput(ctx, 2, ok, true);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(lib->Count("ReadData"), 2);
    EXPECT_EQ(lib->Count("PortClose"), 1);

    struct Case {
        std::vector<Bytes> reads;
        bool accepted;
        int status;
    };
    // Key 312 is 0x0138, so its acknowledgement starts with 38 01 and the status follows. Status 4
    // is accepted; status 1 is handed back but refused. 39 01 is key 313 and leaves the status
    // alone. An acknowledgement split over two reads is not put together, so it is refused too.
    const Case cases[] = {
        {{{0x38, 0x01, 0x04}}, true, 4},
        {{{0x38, 0x01, 0x01}}, false, 1},
        {{{0x39, 0x01, 0x00}}, false, -1},
        {{{0x38, 0x01}, {0x04, 0x00}}, false, -1},
        {{}, false, -1},
    };
    for (const auto& c : cases) {
        lib->calls.clear();
        lib->reads.clear();
        for (const auto& r : c.reads) lib->QueueRead(r);
        // -1 is no status in these cases, so finding it afterwards means that none was stored.
        int status = -1;
        ok = 9;
        EXPECT_EQ(ReadKeyAckStatus(ctx, 2, ok, false, 312, 1, status), c.accepted);
        EXPECT_EQ(status, c.status);
        // ok becomes 0 even when the acknowledgement is accepted; the return value is the answer
        // to go by.
        EXPECT_EQ(ok, 0);
        EXPECT_LE(lib->Count("ReadData"), 6);
    }
    lib->calls.clear();
    lib->reads.clear();
    int status = -1;
    ReadKeyAckStatus(ctx, 2, ok, false, 312, 1, status);
    EXPECT_EQ(lib->Count("ReadData"), 0);  // a silent printer: five waits, no read
    EXPECT_EQ(lib->Count("WaitInput"), 5);

    int value = -1;
    // A zero byte is a real status and differs from no reply: the result is 1, the number of bytes
    // read, and value changes from -1 to 0.
    lib->QueueRead({0x00});
    ok = 0;
    EXPECT_EQ(ReadStatusByteEx(ctx, 2, ok, false, value), 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(value, 0);
    // 0 and 4 are good statuses and 1 is not, in line with the acknowledgements accepted and
    // refused above.
    EXPECT_TRUE(IsKeyStatusOk(0));
    EXPECT_TRUE(IsKeyStatusOk(4));
    EXPECT_FALSE(IsKeyStatusOk(1));
}

// A wrapper called with a kind it does not serve returns before it reaches the library and leaves
// the caller's value as it was. What it returns differs: -1 for numeric keys and actions, false
// for the acknowledgement, 0 for the status byte.
TEST_F(CmdKeyTest, KindWrappers) {
    int ok = 9;
    uint32_t v = 0;
    EXPECT_EQ(CallReadKeyU32(ctx, 2, ok, 1, 400, v), -1);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(lib->calls.empty());
    EXPECT_EQ(CallSendKeyU32(ctx, 4, ok, 1, 400, 60), -1);
    // The wrapper refuses kind 3 with -1, where KeySendDo itself returns 0 for it.
    EXPECT_EQ(CallKeySendDo(ctx, 3, ok, true, "\"print\""), -1);
    int status = 5, value = 5;
    EXPECT_FALSE(CallReadKeyAckStatus(ctx, 3, ok, true, 312, 1, status));
    EXPECT_EQ(CallReadStatusByte(ctx, 4, ok, true, value), 0);
    // Set to 9 again so that the 0 below must come from this call.
    ok = 9;
    CallKeyDrainInput(ctx, 3, ok, true);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(lib->calls.empty());
    EXPECT_EQ(status, 5);
    EXPECT_EQ(value, 5);

    lib->QueueAnswer({60, 0, 0, 0});
    EXPECT_EQ(CallReadKeyU32(ctx, 3, ok, 1, 400, v), 4);
    EXPECT_EQ(v, 60u);
    EXPECT_EQ(ok, 0);  // the callers look at the result
    EXPECT_EQ(CallSendKeyU32(ctx, 3, ok, 1, 400, 60), 0);
    EXPECT_EQ(CallKeySendDo(ctx, 2, ok, false, "\"print\""), 0);
    // For an action ok does report success, unlike the numeric read above, which leaves it at 0.
    EXPECT_EQ(ok, 1);
}

// Each context has its own table, so changing an id through one reference does not affect another
// context.
TEST_F(CmdKeyTest, KeyIdTableIsTheContexts) {
    CmdKeyIdTable& ids = CmdKeyIdsOf(ctx);
    EXPECT_EQ(ids.Key215, 215);
    EXPECT_EQ(ids.Key215b, 215);  // no window changes it; 241 is chosen per window and model
    EXPECT_EQ(ids.Key241, 241);
    TestContext other;
    EXPECT_NE(&CmdKeyIdsOf(other.ctx), &ids);

    // The quotes belong to the entries, because the do command sends an entry exactly as it
    // stands, spelling included.
    EXPECT_EQ(CmdKeyActions[3], "\"configguration_page\"");
    EXPECT_EQ(CmdKeyValWifiVersion, "\"wifi_version\"");
    EXPECT_EQ(ConstKeyDoActions.back(), "\"unlock_para\"");
    EXPECT_EQ(ConstKeyIActions.front(), "\"calibrate_sensor\"");
    Bytes bytes;
    CopyTextToBytes("ab", bytes);
    EXPECT_EQ(bytes, TextToBytes("ab"));
}

}  // namespace
