// Text values on their way to the printer, over a scripted command-family library: a text key
// read keeps the bytes it came as and a write sends those bytes back unchanged, on both key
// ports; a typed text goes out exactly in the ANSI code page or not at all (the key engine's text
// bytes, the key frames' text values, the key command module's and the setval senders). The
// expected bytes are the protocol's: ESC FS "& V1 setkey" CR LF, area, key id low byte first,
// length, value; a setval is ESC FS "& V1 setval" with the quoted name and value and CR LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/cmd_key.h"
#include "comm/dev_new_prt.h"
#include "comm/key_engine.h"
#include "comm/key_frame.h"
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "support/fake_printer_library.h"
#include "support/protocol_bytes.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

const std::string kThai = "\xE0\xB8\x81";             // U+0E01, in no CP936 table
const std::string kZhong = "\xE4\xB8\xAD";            // 中: D6 D0 in CP936
const std::string kWen = "\xE6\x96\x87";              // 文: CE C4 in CP936

Bytes Padded(Bytes b, size_t n) {
    b.resize(n, 0);
    return b;
}

KeyItem TextItem(uint16_t id, int length, bool utf8 = false) {
    KeyItem k;
    k.Control = "edtName";
    k.Id = id;
    k.Wire = KeyWire::Text;
    k.Length = length;
    k.Utf8 = utf8;
    return k;
}

TEST(KeyTextBytes, ReadBytesGoBackTypedTextsGoOutExactlyOrAreRefused) {
    struct Case {
        const char* what;
        const char* codePage;
        KeyItem item;
        KeyWireValue value;
        bool sendable;
        Bytes bytes;
        std::string bad;
    };
    auto read = [](std::string text, Bytes raw) { return KeyWireValue{0, std::move(text), std::move(raw)}; };
    auto typed = [](std::string text) { return KeyWireValue{0, std::move(text), {}}; };
    const Case cases[] = {
        {"read bytes, whatever the text shows", "CP936", TextItem(116, 32), read("AB\xC2\xB4", {'A', 'B', 0xB4}), true,
         {'A', 'B', 0xB4}, ""},
        {"read bytes longer than the key, refused, never cut", "CP936", TextItem(116, 2),
         read("ABC", {'A', 'B', 'C'}), false, {}, ""},
        {"read bytes of a UTF-8 key", "CP936", TextItem(124, 32, true), read("x", {0xFA, 0x40}), true, {0xFA, 0x40}, ""},
        {"typed, in the code page", "CP936", TextItem(116, 32), typed(kZhong + kWen), true, {0xD6, 0xD0, 0xCE, 0xC4}, ""},
        {"typed, one byte longer than the key, refused", "CP936", TextItem(116, 3), typed(kZhong + kWen), false, {},
         ""},
        {"typed, filling the key", "CP936", TextItem(116, 4), typed(kZhong + kWen), true, {0xD6, 0xD0, 0xCE, 0xC4}, ""},
        {"typed, a UTF-8 key, one byte over", "CP936", TextItem(124, 2, true), typed(kThai), false, {}, ""},
        {"typed, a character the code page lacks", "CP936", TextItem(125, 32), typed("pw" + kThai + "x"), false, {},
         kThai},
        {"typed, the same character where the code page has it", "CP874", TextItem(125, 32), typed("pw" + kThai), true,
         {'p', 'w', 0xA1}, ""},
        {"typed, a UTF-8 key takes any text", "CP936", TextItem(124, 32, true), typed(kThai), true,
         {0xE0, 0xB8, 0x81}, ""},
        {"typed, empty", "CP936", TextItem(116, 32), typed(""), true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = {0x55};
        std::string bad = "old";
        EXPECT_EQ(KeyTextBytes(c.item, c.value, c.codePage, bytes, bad), c.sendable);
        if (c.sendable) {
            EXPECT_EQ(bytes, c.bytes);
        }
        EXPECT_EQ(bad, c.bad);
    }

    // The check before a write names the first text step that cannot go out; other kinds pass.
    const KeyItem name = TextItem(116, 32), pwd = TextItem(125, 32);
    KeyItem number;
    number.Wire = KeyWire::U8;
    const std::vector<KeyWriteStep> steps = {
        {&number, {}}, {&name, read("AB\xC2\xB4", {'A', 'B', 0xB4})}, {&pwd, typed(kThai)}, {&name, typed(kThai)}};
    std::string bad;
    EXPECT_EQ(FindUnsendableText(steps, "CP936", bad), 2u);
    EXPECT_EQ(bad, kThai);
    EXPECT_EQ(FindUnsendableText({steps[0], steps[1]}, "CP936", bad), 2u);
    EXPECT_EQ(bad, "");
    // A text too long for its key is named with no character.
    const KeyItem shortName = TextItem(116, 2);
    EXPECT_EQ(FindUnsendableText({steps[1], {&shortName, typed("abc")}, steps[2]}, "CP936", bad), 1u);
    EXPECT_EQ(bad, "");
}

class KeyTextPortsTest : public ::testing::Test {
protected:
    // Every command family on the scripted library; the printer connection's port object and the
    // dispatcher's printer object both on it.
    KeyTextPortsTest() {
        ctx.EscLib = ctx.CpclLib = ctx.TsplLib = lib;
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPortString = "NET,127.0.0.1,9100";
        ctx.AnsiCodePage = "CP936";
        EscPrinterCreator(ctx, "QV-K715");
        dev.CreatePort(CmdFamilyEsc);
        dev.Port->SetHandle(0x100);
        dev.PortString = ctx.CurPortString;
        lib->calls.clear();
    }
    Bytes SetKey(uint16_t id, const Bytes& value) { return ProtocolSetKeyFrame(1, id, value); }
    TestContext t;
    Context& ctx = t.ctx;
    std::shared_ptr<FakePrinterLibrary> lib = std::make_shared<FakePrinterLibrary>();
    TDevNewPrt dev{ctx};
};

TEST_F(KeyTextPortsTest, BothKeyPortsSendATextBackAsTheBytesItWasReadAs) {
    DevNewPrtKeyPort devPort(ctx, dev, 1);
    CmdKeyPort cmdPort(ctx, 1, 1);
    struct Case {
        const char* what;
        IKeyPort* port;
        Bytes reply;
        Bytes raw;  // what the read keeps
    };
    const Case cases[] = {
        {"printer connection: up to the first NUL", &devPort, {'A', 'B', 0xB4, 0, 0, 'z'}, {'A', 'B', 0xB4}},
        {"key command module: every byte but NUL", &cmdPort, {'A', 'B', 0xB4, 0, 0}, {'A', 'B', 0xB4}},
        {"key command module: a user-defined pair", &cmdPort, {0xFE, 0xA1, 'x', 0}, {0xFE, 0xA1, 'x'}},
        // The text shown is every byte but the NULs ("ABCD"); the bytes go back as they came.
        {"key command module: bytes after a NUL", &cmdPort, {'A', 'B', 0, 'C', 'D', 0, 0, 0}, {'A', 'B', 0, 'C', 'D'}},
    };
    const KeyItem item = TextItem(116, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.port->Open());
        lib->reads.clear();
        lib->QueueAnswer(c.reply);
        const KeyReadResult r = c.port->Read(item);
        ASSERT_EQ(r.Status, KeyReadStatus::Got);
        EXPECT_EQ(r.Value.Raw, c.raw);
        ASSERT_TRUE(c.port->Open());
        lib->calls.clear();
        EXPECT_TRUE(c.port->Write(item, r.Value, false));
        EXPECT_EQ(lib->Written(), SetKey(116, Padded(c.raw, 32)));
        c.port->Close();
    }
}

TEST_F(KeyTextPortsTest, ATypedTextTheCodePageCannotHoldIsNeverSent) {
    ASSERT_TRUE(dev.OpenPort());
    ASSERT_TRUE(OpenPrinterPort(ctx));
    DevNewPrtKeyPort devPort(ctx, dev, 1);
    CmdKeyPort cmdPort(ctx, 1, 1);
    const KeyItem item = TextItem(125, 32);
    const KeyWireValue thai{0, "pw" + kThai, {}};
    lib->calls.clear();
    EXPECT_FALSE(devPort.Write(item, thai, false));
    EXPECT_FALSE(devPort.Write(item, thai, true));
    EXPECT_FALSE(cmdPort.Write(item, thai, false));
    EXPECT_FALSE(dev.SetKeyText(1, 125, thai.Text, false, 32));
    EXPECT_FALSE(dev.SetKeyTextAck(1, 125, thai.Text, false, 32));
    EXPECT_EQ(SendKeyText(ctx, 1, 125, thai.Text, false, 32), -1);
    bool ok = true;
    EXPECT_EQ(CmdSetKeyText(ctx, 4, ok, 1, 32, false, thai.Text, 160), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ctx.LastResult, prtcode::BadArgument);
    EXPECT_EQ(lib->Count("WriteData"), 0);

    // What the code page holds goes out as its bytes there.
    const KeyWireValue zhong{0, kZhong + "-1", {}};
    EXPECT_TRUE(devPort.Write(item, zhong, false));
    EXPECT_TRUE(cmdPort.Write(item, zhong, false));
    EXPECT_EQ(CmdSetKeyText(ctx, 4, ok, 1, 32, false, zhong.Text, 160), 0);
    const Bytes value = Padded({0xD6, 0xD0, '-', '1'}, 32);
    Bytes expected = SetKey(125, value);
    const Bytes second = SetKey(125, value), third = ProtocolSetKeyFrame(1, 160, value);
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), third.begin(), third.end());
    EXPECT_EQ(lib->Written(), expected);
}

TEST_F(KeyTextPortsTest, ASetvalValueGoesOutExactlyAsItsBytesOrIsRefused) {
    ctx.CurPortString = "NET,127.0.0.1,9100";
    const std::string prefix = "\x1B\x1C& V1 ";
    // A typed value outside the code page: nothing is sent, by any of the senders.
    std::vector<uint8_t> built = {1};
    BuildSetValCommand(ctx, "\"wifi_password\"", "pw" + kThai, built);
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(SendSetVal(ctx, "\"wifi_password\"", "pw" + kThai), -1);
    EXPECT_EQ(SendSetValLower(ctx, "\"wifi_password\"", "PW" + kThai), -1);
    EXPECT_EQ(SendSetValThenRead(ctx, "\"wifi_password\"", "pw" + kThai), -1);
    EXPECT_EQ(ctx.LastResult, prtcode::BadArgument);
    EXPECT_EQ(lib->Count("WriteData"), 0);

    // A typed value the code page holds, and a value's bytes as the printer gave them.
    EXPECT_EQ(SendSetValThenRead(ctx, "\"wifi_password\"", kZhong + "-9"), 0);
    EXPECT_EQ(SendSetValBytesThenRead(ctx, "\"wifi_name\"", std::string("Lab\xC9\xA1", 5)), 0);
    Bytes expected = TextToBytes(prefix + "setval \"wifi_password\" \"\xD6\xD0-9\"\r\n");
    const Bytes name = TextToBytes(prefix + "setval \"wifi_name\" \"Lab\xC9\xA1\"\r\n");
    expected.insert(expected.end(), name.begin(), name.end());
    EXPECT_EQ(lib->Written(), expected);

    // Bytes that would leave the quotes are refused as a typed value would be.
    lib->calls.clear();
    EXPECT_EQ(SendSetValBytesThenRead(ctx, "\"wifi_name\"", "a\"b"), -1);
    EXPECT_EQ(SendSetValBytesThenRead(ctx, "\"wifi_name\"", "a\r\nb"), -1);
    EXPECT_EQ(lib->Count("WriteData"), 0);
}

}  // namespace
