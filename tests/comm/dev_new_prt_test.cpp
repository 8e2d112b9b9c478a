// The printer connection over a scripted command-family library.
#include "comm/dev_new_prt.h"

#include <gtest/gtest.h>

#include "core/constlangv.h"
#include "core/constvar.h"
#include "support/fake_printer_library.h"
#include "support/protocol_bytes.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// Each test gets its own context, scripted library and connection. The member order matters: ctx
// refers into t and dev is built from ctx, so t must come first. Tests queue answers in lib, drive
// dev, then look at the recorded calls and at dev's state. The port starts closed; a test that
// needs it open calls Open() first.
class DevNewPrtTest : public ::testing::Test {
protected:
    // A connection with an ESC/POS port object bound to the scripted library.
    DevNewPrtTest() {
        // All three command families share one fake, so a call is recorded in the same list
        // whichever family the port object belongs to.
        ctx.EscLib = ctx.CpclLib = ctx.TsplLib = lib;
        dev.CreatePort(CmdFamilyEsc);
        // A port object without a handle answers -6 and never reaches the library, so the scripted
        // calls need this value to be set.
        dev.Port->SetHandle(0x100);
        dev.PortString = "NET,127.0.0.1,9100";
    }
    void Open() {
        ASSERT_TRUE(dev.OpenPort());
        // The PortOpen call is dropped here, so call lists and counts in the tests start with the
        // exchange under test.
        lib->calls.clear();
    }
    TestContext t;
    Context& ctx = t.ctx;
    std::shared_ptr<FakePrinterLibrary> lib = std::make_shared<FakePrinterLibrary>();
    TDevNewPrt dev{ctx};
};

// Works without the fixture because it needs a connection that has no port object yet.
TEST(DevNewPrtPorts, CreationAndPortTypes) {
    TestContext t;
    TDevNewPrt dev(t.ctx);
    EXPECT_EQ(dev.PortType, 1);
    EXPECT_EQ(dev.PortString, "USB");
    EXPECT_EQ(dev.OpenFlag, 0);
    EXPECT_FALSE(dev.Port);
    // The preset text shows that a failed GetPortModelName leaves its output alone rather than
    // emptying it.
    std::string name = "kept";
    EXPECT_FALSE(dev.GetPortModelName(name));
    EXPECT_EQ(name, "kept");

    // The lookup is exact: lower case, an empty text and a trailing blank all give 0, the value
    // for no known type.
    const std::pair<const char*, int> types[] = {{"USB", 1}, {"COM", 2}, {"LPT", 3}, {"NET", 4},
                                                 {"usb", 0}, {"", 0},    {"NET ", 0}};
    for (auto [text, type] : types) EXPECT_EQ(TDevNewPrt::PortTypeOf(text), type) << text;

    // Pairs of requested command family and resulting port family. 0 and 3 keep their number; the
    // other values tried, among them the negative one, end up as family 1.
    const std::pair<int, int> families[] = {{0, 0}, {3, 3}, {1, 1}, {4, 1}, {2, 1}, {-1, 1}};
    for (auto [cmdFamily, portFamily] : families) {
        // Marks the connection as open by hand, so the 0 checked after CreatePort proves that the
        // flag was reset and was not merely 0 before.
        dev.OpenFlag = -1;
        dev.CreatePort(cmdFamily);
        ASSERT_TRUE(dev.Port);
        EXPECT_EQ(dev.Port->Family, portFamily) << cmdFamily;
        EXPECT_EQ(dev.OpenFlag, 0);  // the new port object has no port open
    }
    dev.Port->ModelName = "QV-K715";
    EXPECT_TRUE(dev.GetPortModelName(name));
    EXPECT_EQ(name, "QV-K715");
}

TEST_F(DevNewPrtTest, OpenAndClose) {
    // Starts non-empty so that the check below proves a successful open clears the message.
    std::string message = "x";
    EXPECT_TRUE(dev.OpenPortEx(false, message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(dev.OpenFlag, -1);
    EXPECT_TRUE(dev.OpenPortEx(false, message));  // already open: no library call
    EXPECT_EQ(lib->Count("PortOpen"), 1);
    EXPECT_EQ(lib->CallsOf("PortOpen")[0].text, "NET,127.0.0.1,9100");
    dev.ClosePort();
    // The second close finds OpenFlag already 0 and must not reach the library, which is why one
    // PortClose is expected for two calls.
    dev.ClosePort();
    EXPECT_EQ(lib->Count("PortClose"), 1);
    EXPECT_EQ(dev.OpenFlag, 0);
}

TEST_F(DevNewPrtTest, OpenAnsweredWithFiveOrAnErrorFails) {
    // Creates the object that holds the message texts, so it has to run before the two assignments
    // through ConstLangV.
    CreateConstLangV(ctx);
    ctx.ConstLangV->ErrOpenPort = "Open port failed";
    ctx.ConstLangV->MsgTitleError = "Error";
    // Each code is tried on both ways of opening. OpenPortEx with false hands the text back and
    // shows nothing, while OpenPort shows the same text in an error box. AlreadyOpen counts as a
    // failure too: OpenFlag stays 0, and LastOpenResult keeps the library's code.
    for (int code : {prtcode::AlreadyOpen, prtcode::OpenFailed}) {
        t.boxes->boxes.clear();
        lib->openAnswers.push_back(code);
        std::string message;
        EXPECT_FALSE(dev.OpenPortEx(false, message));
        EXPECT_EQ(message, "Open port failed:" + std::to_string(code));
        EXPECT_TRUE(t.boxes->boxes.empty());
        EXPECT_EQ(dev.OpenFlag, 0);
        EXPECT_EQ(dev.LastOpenResult, code);
        // A queued answer serves one open, so the code is queued again for the second attempt.
        lib->openAnswers.push_back(code);
        EXPECT_FALSE(dev.OpenPort());
        ASSERT_EQ(t.boxes->boxes.size(), 1u);
        EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
        EXPECT_EQ(t.boxes->boxes[0].title, "Error");
        EXPECT_EQ(t.boxes->boxes[0].text, message);
    }
    // A port object without a library handle answers -6 without a library call.
    dev.CreatePort(CmdFamilyCpcl);
    // Removes the PortOpen calls of the loop above, so the count of 0 below speaks for the new
    // port object alone.
    lib->calls.clear();
    std::string message;
    EXPECT_FALSE(dev.OpenPortEx(false, message));
    EXPECT_EQ(dev.LastOpenResult, -6);
    EXPECT_EQ(lib->Count("PortOpen"), 0);
}

TEST_F(DevNewPrtTest, GetValSkipsNulAndEmptiesOnReadError) {
    Open();
    // The explicit length 5 keeps both NUL bytes in the string; without it the literal would end
    // after "abc" and the skipping of NULs would go untested.
    lib->QueueRead(TextToBytes(std::string("abc\0\0", 5)));
    std::string text;
    dev.GetVal("\"printer\"", text);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(lib->CallsOf("WriteData").at(0).bytes, TextToBytes("\x1B\x1C& V1 getval \"printer\"\r\n"));
    auto eof = lib->CallsOf("ReadDataEOF");
    ASSERT_EQ(eof.size(), 1u);
    // A single read asks for up to 512 bytes and names 0 as its end byte, so a reply is complete
    // at its NUL.
    EXPECT_EQ(eof[0].size, 512);
    EXPECT_EQ(eof[0].endByte, 0);

    lib->calls.clear();
    lib->reads.clear();
    // Bytes that arrive together with a read error are thrown away: the result is empty, neither
    // "late" nor the "abc" still held in text from the call above.
    lib->QueueRead(TextToBytes("late"), prtcode::ReadError);
    dev.GetVal("\"printer\"", text);
    EXPECT_EQ(text, "");

    lib->calls.clear();
    lib->reads.clear();
    // With an empty name nothing is written, yet the read still takes place, so GetVal can also
    // fetch a reply that is already waiting.
    lib->QueueRead(TextToBytes(std::string("pending\0", 8)));
    dev.GetVal("", text);
    EXPECT_EQ(text, "pending");
    EXPECT_EQ(lib->Count("WriteData"), 0);
}

// No reply: the input is looked at every 10 ms until the deadline (fake clock), and no read is
// made, so no read's first-byte deadline (1 s on a real port) adds to the 100 ms and the poll.
TEST_F(DevNewPrtTest, GetValPollsUntilItsDeadline) {
    ctx.Timing = TimingProfile{};  // the system's 2000 ms and 6000 ms
    Open();
    // Ties the library to the fake clock, so that time spent in a read would show up in the tick
    // difference checked below.
    lib->elapse = t.clock.get();
    lib->emptyReadMs = 1000;  // what a read that finds nothing costs on a real port
    struct Case {
        bool developer;
        int looks;
    };
    // One look comes right after the pause, then one every 10 ms: 2000 / 10 = 200 more in normal
    // mode and 6000 / 10 = 600 in developer mode.
    for (Case c : {Case{false, 1 + 200}, Case{true, 1 + 600}}) {
        lib->calls.clear();
        ctx.DeveloperMode = c.developer;
        std::string text = "old";
        const uint32_t before = t.clock->TickCount();
        dev.GetVal("\"printer\"", text);
        EXPECT_EQ(text, "");
        EXPECT_EQ(lib->Count("ReadDataEOF"), 0);
        EXPECT_EQ(lib->Count("WaitInput") - 1, c.looks);  // the first wait is the 100 ms pause
        // The first look costs no time, hence the -1: 100 + 200 * 10 = 2100 ms in normal mode and
        // 100 + 600 * 10 = 6100 ms in developer mode.
        EXPECT_EQ(t.clock->TickCount() - before, 100u + static_cast<uint32_t>(c.looks - 1) * 10u);
    }
    lib->elapse = nullptr;
    // A reply on the fifth poll ends the polling at once.
    ctx.DeveloperMode = false;
    lib->calls.clear();
    // The first timeout answers the look after the pause and the other four answer polls one to
    // four, so the reply comes with the fifth poll and the sixth read.
    for (int i = 0; i < 5; ++i) lib->QueueRead({}, prtcode::ReadTimeout);
    lib->QueueRead(TextToBytes(std::string("V1.2\0", 5)));
    std::string text;
    dev.GetVal("\"printer_version\"", text);
    EXPECT_EQ(text, "V1.2");
    EXPECT_EQ(lib->Count("ReadDataEOF"), 6);
}

// The window's messages are handled between the looks of the poll. A closed connection ends the
// poll at once.
TEST_F(DevNewPrtTest, GetValPollKeepsTheWindowAliveAndStopsOnAClosedConnection) {
    ctx.Timing = TimingProfile{};
    Open();
    int pumped = 0;
    ctx.ProcessMessages = [&] { ++pumped; };
    std::string text;
    dev.GetVal("\"printer\"", text);
    EXPECT_EQ(lib->Count("ReadDataEOF"), 0);
    // At least one call for each of the 200 polls in 2000 ms. It is a lower bound, so handling
    // messages more often does not break the test.
    EXPECT_GE(pumped, 200);
    lib->calls.clear();
    // The two codes are treated differently: a timeout means nothing has come yet and polling goes
    // on, while a read error ends it. That gives exactly two reads.
    lib->QueueRead({}, prtcode::ReadTimeout);
    lib->QueueRead({}, prtcode::ReadError);
    dev.GetVal("\"printer\"", text);
    EXPECT_EQ(lib->Count("ReadDataEOF"), 2);
    EXPECT_EQ(text, "");
}

TEST_F(DevNewPrtTest, GetValPollingSurvivesTheTickWrap) {
    ctx.Timing = TimingProfile{};
    Open();
    // 16 ticks before the 32-bit counter wraps, so the 100 ms pause already crosses zero. A
    // deadline compared as a plain tick value would end the poll too early or too late; the
    // elapsed time has to be a modular difference.
    t.clock->SetTick(0xFFFFFFF0u);
    std::string text;
    dev.GetVal("\"printer\"", text);
    // The 100 ms pause, the first look and 2000 / 10 = 200 polls, the same as without a wrap.
    EXPECT_EQ(lib->Count("WaitInput"), 1 + 1 + 200);
}

// An action name without its double quotes is never sent, also when it comes from the port object.
TEST_F(DevNewPrtTest, ActionsWithoutTheirQuotesAreNeverSent) {
    // With the port closed, a call with the open-close flag would record a PortOpen before its
    // write. The empty call list at the end therefore proves that the name is checked before the
    // port is touched.
    dev.ClosePort();
    lib->calls.clear();
    EXPECT_EQ(dev.SendDo("save_param_zone"), -1);
    dev.SendDoA(true, "unlock_para");
    dev.SendDoW("reset_printer", true);
    dev.Port->ActSaveParamZone = "save_param_zone";
    dev.Port->ActResetWifi = "reset_wifi";
    // The ESC command set sends ResetWifi down the "do" route, where the unquoted ActResetWifi is
    // used. Under the CPCL set it would write the R-REST_WIFI text instead and the name would not
    // matter.
    dev.Port->PrinterCmdSet = TConstVar().ProtocolTypeEsc;
    EXPECT_EQ(dev.SaveParamZone(true), -1);
    EXPECT_FALSE(dev.ResetWifi(true));
    EXPECT_FALSE(dev.ResetWifiDo(true));
    EXPECT_TRUE(lib->calls.empty());
    std::string text;
    EXPECT_FALSE(dev.BuildDoCommand("reset_printer", text));
    EXPECT_TRUE(text.empty());
}

TEST_F(DevNewPrtTest, DoActionsReportAFailedWrite) {
    Open();
    // The bool passed to run is the open-close flag, action is the name with its quotes as it
    // stands in the written line, and what labels a failed check.
    struct Case {
        const char* what;
        std::function<int(bool)> run;
        const char* action;
    };
    const Case cases[] = {
        {"ResetPrinter", [&](bool oc) { return dev.ResetPrinter(oc); }, "\"reset_printer\""},
        {"UnlockParams", [&](bool oc) { return dev.UnlockParams(oc); }, "\"unlock_para\""},
        {"SaveParamZone", [&](bool oc) { return dev.SaveParamZone(oc); }, "\"save_param_zone\""},
    };
    for (const auto& c : cases) {
        lib->calls.clear();
        EXPECT_EQ(c.run(false), 0) << c.what;
        EXPECT_EQ(lib->Written(), TextToBytes(std::string("\x1B\x1C& V1 do ") + c.action + "\r\n")) << c.what;
        // Queued for the next write only. The action then returns -1 instead of 0, and as the flag
        // is false the port stays open for the caller.
        lib->writeAnswers.push_back(prtcode::WriteFailed);
        EXPECT_EQ(c.run(false), -1) << c.what;
        EXPECT_EQ(dev.OpenFlag, -1);
    }
    // With the open-close flag the port is opened and closed around the write.
    dev.ClosePort();
    lib->calls.clear();
    EXPECT_EQ(dev.ResetPrinter(true), 0);
    EXPECT_EQ(lib->Names(), (std::vector<std::string>{"PortOpen", "WriteData", "PortClose"}));
    EXPECT_EQ(dev.OpenFlag, 0);
}

TEST_F(DevNewPrtTest, ResetCommandChoice) {
    const TConstVar codes;
    const std::string btDo = "\x1B\x1C& V1 do \"bt_para_reset\"\r\n";
    const std::string wifiDo = "\x1B\x1C& V1 do \"reset_wifi\"\r\n";
    const std::string btCpcl = "! UTILITIES\r\nR-REST_BT\r\nPRINT\r\n";
    const std::string wifiCpcl = "! UTILITIES\r\nR-REST_WIFI\r\nPRINT\r\n";
    // One row sets the three inputs of the choice and names the bytes expected from ResetBluetooth
    // and ResetWifi.
    struct Case {
        int cap0102090001;
        bool wifiByDo;
        int cmdSet;
        std::string bt, wifi;
    };
    // The ESC set selects the "do" line for both resets. Under another set, capability value 2
    // switches only Bluetooth to it (0 and 1 do not), and WifiResetByDo switches only Wi-Fi. An
    // unknown set such as 7 is handled like CPCL.
    const Case cases[] = {
        {2, false, codes.ProtocolTypeCpcl, btDo, wifiCpcl},
        {0, true, codes.ProtocolTypeCpcl, btCpcl, wifiDo},
        {0, false, codes.ProtocolTypeEsc, btDo, wifiDo},
        {1, false, codes.ProtocolTypeCpcl, btCpcl, wifiCpcl},
        {0, false, 7, btCpcl, wifiCpcl},
    };
    Open();
    for (const auto& c : cases) {
        ctx.ModelCap_0102090001 = c.cap0102090001;
        ctx.WifiResetByDo = c.wifiByDo;
        dev.Port->PrinterCmdSet = c.cmdSet;
        lib->calls.clear();
        EXPECT_TRUE(dev.ResetBluetooth(false));
        EXPECT_EQ(lib->Written(), TextToBytes(c.bt));
        lib->calls.clear();
        EXPECT_TRUE(dev.ResetWifi(false));
        EXPECT_EQ(lib->Written(), TextToBytes(c.wifi));
        lib->calls.clear();
        // ResetWifiDo ignores all three inputs and writes the "do" line in each row.
        EXPECT_TRUE(dev.ResetWifiDo(false));
        EXPECT_EQ(lib->Written(), TextToBytes(wifiDo));
    }
}

TEST_F(DevNewPrtTest, ResetWhoseWriteFailsLeavesThePortOpen) {
    // The failure is used up by the Bluetooth reset, which has opened the port itself and leaves
    // it open. The Wi-Fi reset then finds an open port, its write succeeds, and it closes.
    lib->writeAnswers.push_back(prtcode::WriteFailed);
    EXPECT_FALSE(dev.ResetBluetooth(true));
    EXPECT_EQ(dev.OpenFlag, -1);
    EXPECT_EQ(lib->Count("PortClose"), 0);
    EXPECT_TRUE(dev.ResetWifi(true));  // a written reset closes
    EXPECT_EQ(dev.OpenFlag, 0);
}

TEST_F(DevNewPrtTest, SelfTestBytesAndClose) {
    const TConstVar codes;
    dev.Port->PrinterCmdSet = codes.ProtocolTypeEsc;
    lib->QueueRead({0x55});  // pending input is drained after the print
    EXPECT_TRUE(dev.PrintSelfTest(true));
    // GS ( A with its length low byte first: 0x02 0x00 means that two parameter bytes follow, here
    // 0x00 and 0x02.
    EXPECT_EQ(lib->Written(), (Bytes{0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02}));
    EXPECT_TRUE(lib->reads.empty());
    EXPECT_EQ(dev.OpenFlag, 0);

    // 9 stands for a set the code does not know; it falls back to the same text as CPCL.
    for (int cmdSet : {codes.ProtocolTypeCpcl, 9}) {
        lib->calls.clear();
        dev.Port->PrinterCmdSet = cmdSet;
        EXPECT_TRUE(dev.PrintSelfTest(false));
        EXPECT_EQ(lib->Written(), TextToBytes("! UTILITIES\r\nR-SELFPRINT\r\nPRINT\r\n"));
    }

    lib->calls.clear();
    // Unlike the reset actions, the self test closes the port even when its write fails.
    lib->writeAnswers.push_back(prtcode::WriteFailed);
    EXPECT_FALSE(dev.PrintSelfTest(true));
    EXPECT_EQ(lib->Count("PortClose"), 1);
    EXPECT_EQ(dev.OpenFlag, 0);
}

TEST_F(DevNewPrtTest, StatusByteCollectingRead) {
    Open();
    // A value no answer here produces, so the check below shows that a failed read leaves the
    // output untouched.
    int value = 42;
    EXPECT_FALSE(dev.ReadStatusByte(value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(lib->Count("ReadData"), 0);  // a silent printer costs the waits, not reads
    auto waits = lib->CallsOf("WaitInput");
    // Five looks in all: the first waits ReadFirstByteMs and the four others 50 ms each, so a
    // silent printer costs that first deadline plus 200 ms.
    ASSERT_EQ(waits.size(), 5u);
    // The first wait is a read's first-byte deadline (an answer that begins late is taken), the
    // others the pauses between the tries.
    for (size_t i = 0; i < waits.size(); ++i) EXPECT_EQ(waits[i].size, i == 0 ? ctx.Timing.ReadFirstByteMs : 50);

    lib->calls.clear();
    // A try that reads nothing does not end the call: the second try delivers 0x04, which makes
    // two reads.
    lib->QueueRead({}, prtcode::ReadTimeout);
    lib->QueueRead({0x04});
    EXPECT_TRUE(dev.ReadStatusByte(value));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(lib->Count("ReadData"), 2);
}

// The numeric reads return the number of bytes received, 0 when nothing came and -1 on a failure.
// The caller's variable must be used only after a positive result.
TEST_F(DevNewPrtTest, NumericKeyReads) {
    Open();
    uint8_t u8 = 9;
    EXPECT_EQ(dev.GetKeyU8(1, 312, u8, 50), 0);  // no reply: nothing came, no value
    EXPECT_EQ(u8, 9);
    // The 15-byte header ends with CR LF. Four bytes follow: the first argument 1, the key low
    // byte first (312 = 0x0138, so 38 01), and the wanted size 1.
    EXPECT_EQ(lib->CallsOf("WriteData").at(0).bytes,
              (Bytes{0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 0x67, 0x65, 0x74, 0x6B, 0x65, 0x79, 0x0D, 0x0A, 0x01, 0x38,
                     0x01, 0x01}));
    lib->QueueAnswer({}, prtcode::ReadError);
    EXPECT_EQ(dev.GetKeyU8(1, 312, u8, 50), -1);  // a broken line is a failure
    EXPECT_EQ(u8, 9);
    lib->QueueAnswer({0x01});
    EXPECT_EQ(dev.GetKeyU8(1, 312, u8, 50), 1);
    EXPECT_EQ(u8, 1);

    uint16_t u16 = 0;
    // A 16-bit key may be answered with one byte. It is taken as the low byte, giving 5, and the
    // result 1 tells the caller how short the answer was.
    lib->QueueAnswer({0x05});
    EXPECT_EQ(dev.GetKeyU16(1, 204, u16), 1);
    EXPECT_EQ(u16, 5);
    lib->QueueAnswer({0x23, 0x01});
    EXPECT_EQ(dev.GetKeyU16(1, 204, u16), 2);
    EXPECT_EQ(u16, 0x0123);
    lib->QueueAnswer({0x07}, prtcode::ReadError);
    EXPECT_EQ(dev.GetKeyU16(1, 204, u16), -1);
    // The same bytes and the same read error as before, but the Quiet variant reports the one byte
    // it got instead of -1.
    lib->QueueAnswer({0x07}, prtcode::ReadError);
    EXPECT_EQ(dev.GetKeyU16Quiet(1, 204, u16), 1);

    uint32_t u32 = 0;
    lib->QueueAnswer({0x78, 0x56, 0x34, 0x12});
    EXPECT_EQ(dev.GetKeyU32(1, 400, u32, -1), 4);
    EXPECT_EQ(u32, 0x12345678u);
    // Byte 18, the last of the 19-byte frame, carries the wanted size, 4 for a 32-bit key.
    EXPECT_EQ(lib->CallsOf("WriteData").back().bytes.at(18), 4);
}

TEST_F(DevNewPrtTest, TextAndByteKeyReads) {
    Open();
    struct Case {
        Bytes reply;
        int code;
        int status;
        std::string text;
    };
    // Text ends at its first NUL, so a reply that starts with NUL is a valid empty text with
    // status 1, whereas no reply gives status 0. A read error gives -1 and drops what had arrived.
    // The single byte 0xE9 is converted and comes out as é.
    const Case cases[] = {
        {TextToBytes(std::string("Printer\0\0", 9)), 0, 1, "Printer"},
        {TextToBytes(std::string("\0abc", 4)), 0, 1, ""},
        {{}, 0, 0, ""},
        {TextToBytes("abc"), prtcode::ReadError, -1, ""},
        {{0xE9}, 0, 1, "é"},
    };
    for (const auto& c : cases) {
        lib->reads.clear();
        lib->QueueAnswer(c.reply, c.code);
        // Neither 99 nor "old" is expected in any row, so an output that was not set would be
        // noticed.
        int status = 99;
        std::string text = "old";
        dev.GetKeyText(1, 116, 32, status, 30, text);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(text, c.text);
    }
    lib->writeAnswers.push_back(prtcode::WriteFailed);
    int status = 0;
    std::string text;
    dev.GetKeyText(1, 116, 32, status, 30, text);
    EXPECT_EQ(status, -1);

    // The reply is UTF-8 already: C3 A4 stays one character, ä, where GetKeyText treats a single
    // byte such as 0xE9 as a character.
    lib->QueueAnswer({0xC3, 0xA4, 'x', 0});
    dev.GetKeyTextUtf8(1, 116, 32, status, text);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(text, "äx");

    Bytes mac(6, 0);
    lib->QueueAnswer({1, 2, 3, 4, 5, 6});
    dev.GetKeyBytes(1, 107, mac, 6, status, 50);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(mac, (Bytes{1, 2, 3, 4, 5, 6}));
    // Byte keys have a fixed length: three bytes where six were asked for is a failure, not a
    // partial result.
    lib->QueueAnswer({1, 2, 3});
    dev.GetKeyBytes(1, 107, mac, 6, status, 50);
    EXPECT_EQ(status, -1);
}

TEST_F(DevNewPrtTest, KeyWrites) {
    Open();
    EXPECT_EQ(dev.SetKeyU16(1, 204, 0x0123), 0);
    // After the header come 01, the key 204 as CC 00, the length 2 and the value low byte first,
    // so 0x0123 goes out as 23 01.
    EXPECT_EQ(lib->Written(), TextToBytes(kSetKeyHeader + std::string("\x01\xCC\x00\x02\x23\x01", 6)));
    lib->calls.clear();
    EXPECT_TRUE(dev.SetKeyText(1, 124, "abc", false, 8));
    Bytes w = lib->Written();
    ASSERT_EQ(w.size(), 27u);
    // The field is filled up to its size with zeros: 19 frame bytes + 8 = 27, with "abc" at 19 to
    // 21 and zeros at 22 to 26.
    EXPECT_EQ(Bytes(w.begin() + 22, w.end()), Bytes(5, 0));
    lib->calls.clear();
    // A text may fill its field completely; no room is kept for a closing zero.
    EXPECT_TRUE(dev.SetKeyText(1, 124, "abcd", false, 4));
    EXPECT_EQ(lib->Written(), TextToBytes(kSetKeyHeader + std::string("\x01\x7C\x00\x04", 4) + "abcd"));
    lib->calls.clear();
    EXPECT_FALSE(dev.SetKeyText(1, 124, "abcde", false, 4));  // refused, never cut
    EXPECT_TRUE(lib->Written().empty());
    lib->calls.clear();
    EXPECT_TRUE(dev.SetKeyBytes(1, 129, Bytes{192, 168, 0, 9}));
    EXPECT_EQ(lib->Written(), TextToBytes(kSetKeyHeader + std::string("\x01\x81\x00\x04\xC0\xA8\x00\x09", 8)));

    // A value the length byte cannot say is refused before anything is written.
    lib->calls.clear();
    EXPECT_FALSE(dev.SetKeyBytes(1, 129, Bytes(256, 1)));
    EXPECT_FALSE(dev.SetKeyBytesAck(1, 129, Bytes(256, 1)));
    EXPECT_FALSE(dev.SetKeyText(1, 124, "a", false, 256));
    EXPECT_FALSE(dev.SetKeyTextUtf8(1, 124, "a", false, 300));
    EXPECT_EQ(lib->Count("WriteData"), 0);
    // 255 is the largest length one byte can hold, so this is the last size accepted: 19 + 255
    // bytes go out in one frame.
    EXPECT_TRUE(dev.SetKeyBytes(1, 129, Bytes(255, 1)));
    EXPECT_EQ(lib->Written().size(), 19u + 255u);

    // One failure for each of the four calls below. The numeric writes report it as -1, the text
    // and byte writes as false.
    lib->writeAnswers = {prtcode::WriteFailed, prtcode::WriteFailed, prtcode::WriteFailed, prtcode::WriteFailed};
    EXPECT_EQ(dev.SetKeyU8(1, 120, 1), -1);
    EXPECT_EQ(dev.SetKeyU32(1, 400, -1), -1);
    EXPECT_FALSE(dev.SetKeyText(1, 124, "a", false, 4));
    EXPECT_FALSE(dev.SetKeyBytes(1, 129, Bytes{1}));
}

TEST_F(DevNewPrtTest, AcknowledgedWrites) {
    Open();
    struct Case {
        Bytes answer;
        int code;
        bool accepted;
    };
    // An answer is three bytes: the key low byte first (312 is 38 01) and a status. Status 0 and 4
    // accept, 1 refuses. Another key, a short answer, a read error and silence are refused as
    // well, even if the bytes themselves would have accepted.
    const Case cases[] = {
        {{0x38, 0x01, 0x04}, 0, true},  {{0x38, 0x01, 0x00}, 0, true},  {{0x38, 0x01, 0x01}, 0, false},
        {{0x39, 0x01, 0x00}, 0, false}, {{0x38, 0x01}, 0, false},       {{0x38, 0x01, 0x00}, prtcode::ReadError, false},
        {{}, prtcode::ReadTimeout, false},
    };
    for (const auto& c : cases) {
        // Bytes a row leaves behind would otherwise be read as the answer of the next row.
        lib->reads.clear();
        lib->calls.clear();
        lib->QueueRead(c.answer, c.code);
        EXPECT_EQ(dev.SetKeyU8Ack(1, 312, 1), c.accepted) << testing::PrintToString(c.answer);
        EXPECT_EQ(lib->CallsOf("ReadData").at(0).size, 3);
        EXPECT_EQ(lib->CallsOf("WaitInput").at(0).size, 100);
    }
    // A longer answer is no acknowledgement: the surplus is drained, not left for the next exchange.
    lib->reads.clear();
    // The first three bytes alone would be an acceptance; the three behind them turn the whole
    // answer into a refusal.
    lib->QueueRead({0x38, 0x01, 0x04, 0x93, 0x93, 0x93});
    EXPECT_FALSE(dev.SetKeyU8Ack(1, 312, 1));
    EXPECT_TRUE(lib->reads.empty());

    // Every kind sends its plain twin's frame.
    lib->reads.clear();
    lib->calls.clear();
    lib->QueueRead({0xCC, 0x00, 0x00});
    EXPECT_TRUE(dev.SetKeyU16Ack(1, 204, 0x0123));
    lib->QueueRead({0xCC, 0x00, 0x00});
    // -2 goes out in two's complement, low byte first: FE FF FF FF.
    EXPECT_TRUE(dev.SetKeyU32Ack(1, 204, -2));
    lib->QueueRead({0xCC, 0x00, 0x00});
    // The true flag turns "AB" into lower case, and the size 3 adds one zero byte: 61 62 00.
    EXPECT_TRUE(dev.SetKeyTextAck(1, 204, "AB", true, 3));
    lib->QueueRead({0xCC, 0x00, 0x00});
    EXPECT_TRUE(dev.SetKeyBytesAck(1, 204, Bytes{9}));
    auto writes = lib->CallsOf("WriteData");
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0].bytes, TextToBytes(kSetKeyHeader + std::string("\x01\xCC\x00\x02\x23\x01", 6)));
    EXPECT_EQ(writes[1].bytes, TextToBytes(kSetKeyHeader + std::string("\x01\xCC\x00\x04\xFE\xFF\xFF\xFF", 8)));
    // The literal is split before "ab" because a hex escape takes in all hex digits that follow;
    // written together, \x03ab would be read as one escape.
    EXPECT_EQ(writes[2].bytes, TextToBytes(kSetKeyHeader + std::string("\x01\xCC\x00\x03" "ab\x00", 7)));
    EXPECT_EQ(writes[3].bytes, TextToBytes(kSetKeyHeader + std::string("\x01\xCC\x00\x01\x09", 5)));

    // A failed write gives false at once, without a read.
    lib->calls.clear();
    lib->writeAnswers.push_back(prtcode::WriteFailed);
    EXPECT_FALSE(dev.SetKeyU8Ack(1, 312, 1));
    EXPECT_EQ(lib->Count("ReadData"), 0);
}

TEST_F(DevNewPrtTest, SeparateAcknowledgementRead) {
    Open();
    // Each entry of reads is delivered as a separate read. status is the value expected
    // afterwards, with -5 meaning that ReadKeyAck did not set it.
    struct Case {
        std::vector<Bytes> reads;
        bool accepted;
        int status;
    };
    // The answer may be split over reads, and it is searched for rather than expected at the
    // start: in 38 00 38 01 04 the first 38 is not followed by 01, so the match begins at the
    // third byte and gives status 4.
    const Case cases[] = {
        {{{0x38, 0x01, 0x04}}, true, 4},
        {{{0x38}, {0x01, 0x00}}, true, 0},
        {{{0x38, 0x01, 0x01}}, false, 1},
        {{{0x39, 0x01, 0x00}}, false, -5},          // another key: status untouched
        {{{0x38, 0x01}, {0x00, 0x00}}, false, -5},  // 4 counted, 3 expected
        {{}, false, -5},
        // A stray byte of an earlier exchange in front of the answer.
        {{{0x00}, {0x38, 0x01, 0x05}}, false, 5},
        {{{0x00, 0x38, 0x01, 0x05}}, false, 5},
        {{{0x38, 0x00, 0x38, 0x01, 0x04}}, true, 4},
        // A refusal behind an accepting answer is still a refusal.
        {{{0x38, 0x01, 0x00, 0x38, 0x01, 0x02}}, false, 2},
    };
    for (const auto& c : cases) {
        lib->reads.clear();
        for (const auto& r : c.reads) lib->QueueRead(r);
        int status = -5;
        EXPECT_EQ(dev.ReadKeyAck(312, 1, status), c.accepted);
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(DevNewPrtTest, MachineCode) {
    Open();
    bool ok = false;
    std::string text;
    // The reply must be eight bytes long. Its trailing zeros count towards that length but not
    // towards the text, which is "AB12".
    lib->QueueRead({0x41, 0x42, 0x31, 0x32, 0, 0, 0, 0});
    dev.GetMachineCode(ok, 0, text);
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "AB12");
    EXPECT_EQ(lib->CallsOf("WriteData").at(0).bytes,
              (Bytes{0x1B, 0x1C, 'Z', 'Z', 'Z', 'G', 'E', 'T', 'M', 'A', 'C', 'H', 0x0D, 0x0A}));
    // One byte short: ok becomes false and the text from the successful call is emptied.
    lib->QueueRead({0x41, 0x42, 0x31, 0x32, 0, 0, 0});
    dev.GetMachineCode(ok, 0, text);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "");
}

TEST_F(DevNewPrtTest, DeveloperTraceOfByteKeys) {
    Open();
    lib->QueueAnswer({0x07});
    uint8_t v = 0;
    dev.GetKeyU8(1, 312, v, 50);
    EXPECT_EQ(dev.LastCmdHex, " 1B 1C 26 20 56 31 20 67 65 74 6B 65 79 0D 0A 01 38 01 01");
    // The hex part repeats frame bytes 16 and 17, the key as sent. 312 is 0x0138, so it reads 3801
    // and not 0138.
    EXPECT_EQ(dev.LastCmdKeyText, "IKey(FromPara):312,Hex(0~16~17):3801");
    EXPECT_EQ(dev.LastCmdValueText, "Value(FromDev):7");
    EXPECT_TRUE(t.boxes->boxes.empty());  // shown only in developer mode with LogKeyPackets

    ctx.DeveloperMode = true;
    ctx.LogKeyPackets = true;
    dev.SetKeyU8(1, 120, 2);
    EXPECT_EQ(dev.LastCmdValueText, "Value(0~19)(ToDev):2");
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].text, "Test - CmdHexStr____x:" + dev.LastCmdHex + " ,," +
                                          "IKey(FromPara):120,Hex(0~16~17):7800 ,,Value(0~19)(ToDev):2");
    dev.GetKeyU8(1, 312, v, 50);  // nothing came: no value text
    // The trace describes the latest exchange only, so a read without a reply clears the value
    // text of the write before it.
    EXPECT_EQ(dev.LastCmdValueText, "");
}

TEST_F(DevNewPrtTest, KeyFrameBuildingBlocks) {
    std::string get, set;
    dev.GetKeyHeaderText(get);
    dev.SetKeyHeaderText(set);
    // 15 header bytes plus the four places that FillKeyFrame fills in.
    ASSERT_EQ(get.size(), 19u);
    EXPECT_EQ(get.substr(0, 15), kGetKeyHeader);
    EXPECT_EQ(set.substr(0, 15), kSetKeyHeader);
    std::array<uint8_t, 19> frame{};
    // The last argument lands first: 0 goes to byte 15, the key 312 to bytes 16 and 17 as 38 01,
    // and the leading 1 to byte 18 as the size.
    dev.FillKeyFrame(get, frame, 1, 312, 0);
    EXPECT_EQ(Bytes(frame.begin(), frame.end()), TextToBytes(kGetKeyHeader + std::string("\x00\x38\x01\x01", 4)));
}

TEST(DevNewPrtHelpers, Routines) {
    // Blanks at either end and doubled blanks do not add tokens.
    EXPECT_EQ(CountHexTokens("  1D 28 41 02 00 00 02 "), 7);
    EXPECT_EQ(CountHexTokens(""), 0);
    // The 9 must be gone afterwards: the result replaces the vector's content and is not appended
    // to it.
    std::vector<uint8_t> bytes = {9};
    HexTokensToBytes("1D 28 41 02 00 00 02", bytes);
    EXPECT_EQ(bytes, (Bytes{0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02}));
    // Each token gives one byte, even a bad one: "1Dx" is read up to the x as 1D, "ZZ" has no hex
    // digit and becomes 0, and lower case is accepted.
    HexTokensToBytes("1Dx ZZ ff", bytes);
    EXPECT_EQ(bytes, (Bytes{0x1D, 0x00, 0xFF}));
    EXPECT_EQ(TickSpan(100, 150), 50u);
    // 16 ticks up to the wrap and 16 after it make 32.
    EXPECT_EQ(TickSpan(0xFFFFFFF0u, 0x10u), 32u);  // the modular difference, as TickDiff
    const Bytes b = {0x23, 0x01, 0x05};
    EXPECT_EQ(ReadUInt16At(b, 0), 0x0123);
    // Index 2 is inside the array, but the second byte it needs is not, so the result is 0 and not
    // 5.
    EXPECT_EQ(ReadUInt16At(b, 2), 0);  // beyond the array
}

}  // namespace
