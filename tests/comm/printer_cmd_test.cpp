// Text commands of the private protocol over a scripted command-family library.
#include "comm/printer_cmd.h"

#include <gtest/gtest.h>

#include "comm/cmd_key.h"
#include "comm/lib_modules.h"
#include "core/codec.h"
#include "support/fake_printer_library.h"
#include "support/protocol_bytes.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// Checks the exact bytes the text commands put on the port and what the readers make of scripted
// replies. The fixture hands a fake library to the context. A test queues open, write or read
// answers on it before a call, then compares the return value, ctx.LastResult, the recorded
// library calls and the message boxes. Calls and unread replies stay in the fake between steps, so
// tests that loop or make several calls clear them first. The builders are compared as bytes, and
// the senders by what reaches WriteData.
const std::string kPrefix = "\x1B\x1C& V1 ";

class PrinterCmdTest : public ::testing::Test {
protected:
    // Member initialisers run before this body, so lib already exists when it is handed to the
    // context. The creator needs the library, command family and port string set first.
    PrinterCmdTest() {
        ctx.EscLib = lib;
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPortString = "NET,127.0.0.1,9100";
        EscPrinterCreator(ctx, "QV-K715");
        // Drops whatever the creator call recorded, so a test's counts and Written() begin with
        // its own commands.
        lib->calls.clear();
    }
    TestContext t;
    // A reference into t, so t has to stay declared before it.
    Context& ctx = t.ctx;
    std::shared_ptr<FakePrinterLibrary> lib = std::make_shared<FakePrinterLibrary>();
};

TEST_F(PrinterCmdTest, ActionCommandBytes) {
    EXPECT_EQ(SendDoCmd(ctx, std::string(PCmdAct_reset_printer)), 0);
    // Spelled out without kPrefix, so a wrong prefix constant cannot hide here. Seven prefix bytes
    // come first, then "do ", the name with its quotes, and CR LF.
    EXPECT_EQ(lib->Written(), (Bytes{0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 0x64, 0x6F, 0x20, 0x22, 0x72, 0x65, 0x73,
                                     0x65, 0x74, 0x5F, 0x70, 0x72, 0x69, 0x6E, 0x74, 0x65, 0x72, 0x22, 0x0D, 0x0A}));
    EXPECT_EQ(ctx.LastResult, 0);

    // The queued answer goes to the next write. The sender turns it into -1, while LastResult
    // keeps the library's own code.
    lib->writeAnswers.push_back(prtcode::WriteFailed);
    EXPECT_EQ(SendDoCmd(ctx, std::string(PCmdAct_reset_printer)), -1);
    EXPECT_EQ(ctx.LastResult, prtcode::WriteFailed);
}

TEST_F(PrinterCmdTest, CommandForms) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string expected;
    };
    std::vector<uint8_t> setval, setvalLower;
    BuildSetValCommand(ctx, std::string(PCmdVal_wifi_name), "My NET-A", setval);
    // The flag lower-cases the value alone: "My NET-A" becomes "my net-a", and the name stays as
    // given.
    BuildSetValCommandEx(ctx, std::string(PCmdVal_wifi_name), "My NET-A", true, setvalLower);
    std::string doText, cls, print;
    BuildDoCommandText(std::string(PCmdAct_configguration_page), doText);
    GetTsplClsCmd(cls);
    GetTsplPrintCmd(print);
    // The private commands carry the prefix and quoted fields; the two TSPL commands are bare
    // words. Both sorts end in CR LF.
    const Case cases[] = {
        {"setval", setval, kPrefix + "setval \"wifi_name\" \"My NET-A\"\r\n"},
        {"setval lower", setvalLower, kPrefix + "setval \"wifi_name\" \"my net-a\"\r\n"},
        {"getval", BuildGetValCommand(ctx, std::string(PCmdVal_printer_version)),
         kPrefix + "getval \"printer_version\"\r\n"},
        {"do on object", BuildDoObjectCommand(ctx, std::string(PCmdAct_delete), std::string(PCmdObj_fonts), "f1.ttf"),
         kPrefix + "do \"delete\" \"fonts\" \"f1.ttf\"\r\n"},
        {"do text", TextToBytes(doText), kPrefix + "do \"configguration_page\"\r\n"},
        {"TSPL CLS", TextToBytes(cls), "CLS\r\n"},
        {"TSPL PRINT", TextToBytes(print), "PRINT\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bytes, TextToBytes(c.expected)) << c.what;
}

TEST_F(PrinterCmdTest, SetValSendsTheValueUnchangedOrLowerCased) {
    // The name arrives with its quotes as part of the string, the value without; the builder adds
    // the quotes round the value.
    EXPECT_EQ(SendSetVal(ctx, "\"wifi_password\"", "ABCdef"), 0);
    EXPECT_EQ(lib->Written(), TextToBytes(kPrefix + "setval \"wifi_password\" \"ABCdef\"\r\n"));
    // Starts the record afresh, so the next comparison covers just the lower-cased command.
    lib->calls.clear();
    EXPECT_EQ(SendSetValLower(ctx, "\"wifi_password\"", "ABCdef"), 0);
    EXPECT_EQ(lib->Written(), TextToBytes(kPrefix + "setval \"wifi_password\" \"abcdef\"\r\n"));
}

// A value read by getval goes back with the bytes read for what the user left as it was: CP932
// reads 87 90 and 81 E0 as the same character, and each keeps its own bytes.
TEST_F(PrinterCmdTest, AValueReadGoesBackWithItsBytesWhereTheUserLeftIt) {
    ctx.AnsiCodePage = "CP932";
    // The literal is split because a hex escape takes every hex digit that follows: "\x90A" would
    // be read as one escape, not as 90 and then A.
    const std::string read = "\x87\x90" "A" "\x81\xE0";
    const std::string shown = DecodeText(read, ctx.AnsiCodePage);
    // Two different byte strings decode to one text here, so the text alone cannot tell which
    // bytes were read. That is why the read bytes are passed along with the edited value.
    ASSERT_EQ(shown, DecodeText(std::string("\x81\xE0" "A" "\x81\xE0"), ctx.AnsiCodePage));
    ASSERT_EQ(shown.substr(3, 1), "A");  // after the first character's three UTF-8 bytes
    struct Case {
        std::string value;
        std::optional<std::string> bytes;
    };
    // An edit at the end, the start or in the middle must leave the bytes of the untouched
    // characters alone. With "A" replaced by "Z" the outer characters still give 87 90 and 81 E0,
    // where encoding the whole text anew would give both the same bytes. A character the code page
    // lacks yields no bytes at all instead of a substitute.
    const Case cases[] = {
        {shown, read},
        {shown + "B", read + "B"},
        {"B" + shown, "B" + read},
        {shown.substr(0, 3) + "Z" + shown.substr(4), "\x87\x90" "Z" "\x81\xE0"},
        {shown + "\u20AC", std::nullopt},  // the euro sign is no CP932 character
    };
    for (const Case& c : cases) EXPECT_EQ(SetValValueBytesKeeping(ctx, c.value, read), c.bytes) << c.value;
    // The dereference relies on this value having bytes, which the second case above checks. The
    // sender takes the bytes as they are, so no second encoding can undo the choice.
    EXPECT_EQ(SendSetValBytesThenRead(ctx, "\"wifi_name\"", *SetValValueBytesKeeping(ctx, shown + "B", read)), 0);
    Bytes sent = TextToBytes(kPrefix + "setval \"wifi_name\" \"");
    for (uint8_t b : Bytes{0x87, 0x90, 'A', 0x81, 0xE0, 'B', '"', '\r', '\n'}) sent.push_back(b);
    EXPECT_EQ(lib->Written(), sent);
}

// A quote, CR or LF in a name or value would end the quoted field or start a second command.
TEST_F(PrinterCmdTest, SetValRefusesWhatWouldLeaveItsQuotes) {
    // The last four entries break the rule through the name: a quote inside it, a line end inside
    // it, or no quotes round it. The others break it through the value.
    const std::pair<std::string, std::string> refused[] = {
        {"\"wifi_name\"", "my\"net"},          {"\"wifi_name\"", "net\r\n\x1B\x1C& V1 do \"reset_printer\""},
        {"\"wifi_name\"", "a\nb"},            {"\"wifi_na\"me\"", "x"},
        {"\"wifi_name\r\n\"", "x"},          {"wifi_name", "x"},
    };
    for (const auto& [name, value] : refused) {
        lib->calls.clear();
        // Reset for each pair, so BadArgument must come from these calls and not from the pair
        // before.
        ctx.LastResult = 0;
        EXPECT_EQ(SendSetVal(ctx, name, value), -1) << name << " " << value;
        EXPECT_EQ(SendSetValLowerThenRead(ctx, name, value), -1) << name << " " << value;
        EXPECT_EQ(ctx.LastResult, prtcode::BadArgument);
        EXPECT_EQ(lib->Count("WriteData"), 0);
    }
    // The counterpart to the refusals: spaces, commas, apostrophes and a non-ASCII letter are
    // ordinary content and go out.
    EXPECT_EQ(SendSetVal(ctx, "\"wifi_name\"", "Büro 5G, 'guest'"), 0);
}

// The return value speaks for the write and LastResult for the read after it. A result of 0
// together with ReadTimeout therefore means that the command went out and no reply came.
TEST_F(PrinterCmdTest, SetValThenReadKeepsTheWriteResultAndTheReadCode) {
    // Nothing answers: the read ends with its own wait (the getval pause), no read is made, and
    // the code is "nothing came".
    EXPECT_EQ(SendSetValThenRead(ctx, "\"wifi_port\"", "9100"), 0);
    EXPECT_EQ(lib->Count("WriteData"), 1);
    EXPECT_EQ(lib->Count("ReadData"), 0);
    EXPECT_EQ(lib->CallsOf("WaitInput").back().size, ctx.Timing.GetValPauseMs);
    EXPECT_EQ(ctx.LastResult, prtcode::ReadTimeout);
    // A reply is read and dropped.
    lib->calls.clear();
    lib->QueueRead({'O', 'K', 0});
    EXPECT_EQ(SendSetValLowerThenRead(ctx, "\"wifi_dhcp\"", "Enable"), 0);
    EXPECT_EQ(lib->Count("ReadData"), 1);
    EXPECT_EQ(ctx.LastResult, prtcode::Ok);
    // The reply must be used up, or it would be taken for the answer to a later command.
    EXPECT_TRUE(lib->reads.empty());
}

TEST_F(PrinterCmdTest, OpenersWhenThePortDoesNotOpen) {
    struct Case {
        const char* what;
        std::function<int()> run;
        int result;
    };
    Bytes buf(8);
    // Three of these return 0 although the port did not open, so their callers learn of the
    // failure from LastResult, not from the result.
    const Case cases[] = {
        {"SendDoKeepOpen", [&] { return SendDoKeepOpen(ctx, "\"print\""); }, 0},
        {"SendDoOnce", [&] { return SendDoOnce(ctx, "\"print\""); }, 0},
        {"SendDoCommand", [&] { return SendDoCommand(ctx, "\"print\"", true); }, -1},
        {"SendDoObjectCmd", [&] { return SendDoObjectCmd(ctx, "\"print\"", "\"labels\"", "a"); }, -1},
        {"GetValBytesOnce", [&] { return GetValBytesOnce(ctx, "\"dpi\"", buf, 4); }, 0},
    };
    for (const auto& c : cases) {
        lib->calls.clear();
        t.boxes->boxes.clear();
        // One failing answer is queued for each run, since each opener asks for the port once.
        lib->openAnswers.push_back(prtcode::OpenFailed);
        EXPECT_EQ(c.run(), c.result) << c.what;
        EXPECT_EQ(lib->Count("WriteData"), 0) << c.what;
        EXPECT_EQ(ctx.LastResult, prtcode::OpenFailed) << c.what;
        // Asserted, because the next line indexes the first box and would read past the end of an
        // empty list.
        ASSERT_EQ(t.boxes->boxes.size(), 1u) << c.what;
        EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
    }
}

// A name that would end the quoted field ("a" CR LF and a second command) is never sent.
TEST_F(PrinterCmdTest, ObjectCommandRefusesAnUnsafeItemName) {
    // A quote with a line end, a backslash and the DEL character are each enough for a refusal.
    for (const std::string& item : {std::string("a\"\r\n\x1B\x1B\"print"), std::string("a\\b"), std::string("a\x7F")}) {
        lib->calls.clear();
        EXPECT_EQ(SendDoObjectCmd(ctx, "\"delete\"", "\"fonts\"", item), -1);
        // Stricter than counting writes: a refused name must not even open the port.
        EXPECT_TRUE(lib->calls.empty());
    }
    // Non-ASCII letters and spaces are allowed in an item name.
    EXPECT_EQ(SendDoObjectCmd(ctx, "\"delete\"", "\"fonts\"", "字体 1.ttf"), 0);
    EXPECT_EQ(lib->Count("WriteData"), 1);
}

// A printer finds no name in a bare word: a name without its double quotes never reaches the
// port, whichever builder or sender it is handed to, and the sender reports the failure.
TEST_F(PrinterCmdTest, NamesWithoutTheirQuotesAreNeverSent) {
    // Names with one quote, none, nothing between them, or a forbidden character inside. The lone
    // quote is the subtle one: it is both first and last character, so looking at the two ends
    // alone would let it pass.
    const std::string names[] = {"save_param_zone", "\"save_param_zone", "save_param_zone\"", "\"\"", "\"",
                                 "\"a\"b\"",        "\"a\r\n\"",         "\"a\\b\"",           ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Filled beforehand, as the byte vector below is, to show that a refusal empties the
        // output and leaves no old command for a caller to send.
        std::string text = "kept";
        EXPECT_FALSE(BuildDoCommandText(name, text));
        EXPECT_TRUE(text.empty());
        std::vector<uint8_t> bytes = {1};
        BuildSetValCommand(ctx, name, "v", bytes);
        EXPECT_TRUE(bytes.empty());
        EXPECT_TRUE(BuildGetValCommand(ctx, name).empty());
        // The bad name is tried as the action and then as the object, since either place could
        // break the command.
        EXPECT_TRUE(BuildDoObjectCommand(ctx, name, std::string(PCmdObj_fonts), "a").empty());
        EXPECT_TRUE(BuildDoObjectCommand(ctx, std::string(PCmdAct_delete), name, "a").empty());
        lib->calls.clear();
        t.boxes->boxes.clear();
        int ok = 1;
        Bytes buf(4);
        // The calls run while this array is built, in the order written, because a braced list is
        // evaluated from left to right. The two calls that take ok share it, so its value
        // afterwards is the one left by the last.
        const std::pair<const char*, int> results[] = {
            {"SendDoCmd", SendDoCmd(ctx, name)},
            {"SendDoCmdEx", SendDoCmdEx(ctx, name, 0, 0)},
            {"SendDoKeepOpen", SendDoKeepOpen(ctx, name)},
            {"SendDoOnce", SendDoOnce(ctx, name)},
            {"SendDoCommand", SendDoCommand(ctx, name, true)},
            {"SendDoObjectCmd", SendDoObjectCmd(ctx, name, std::string(PCmdObj_labels), "a")},
            {"GetValBytesOnce", GetValBytesOnce(ctx, name, buf, 4)},
            {"KeySendDoOnce", KeySendDoOnce(ctx, name)},
            {"KeySendDo", KeySendDo(ctx, KeyProtoDo, ok, true, name)},
            {"CallKeySendDo", CallKeySendDo(ctx, KeyProtoDo, ok, false, name)},
        };
        for (const auto& [what, result] : results) EXPECT_EQ(result, -1) << what;
        EXPECT_EQ(ok, 0);
        std::string reply;
        // The results of these two readers are not compared; the counts below show that they
        // neither wrote nor opened the port.
        GetVal(ctx, name, reply);
        int count = 0;
        PrtGetValRetry(ctx, name, count, reply);
        EXPECT_EQ(lib->Count("WriteData"), 0);
        EXPECT_EQ(lib->Count("PortOpen"), 0);  // nothing opened for a command that is never sent
        // Unlike a port that fails to open, a refused name raises no message box.
        EXPECT_TRUE(t.boxes->boxes.empty());
    }
}

TEST_F(PrinterCmdTest, OnceOnlyCommandsCountFiveAsOpenAndCloseAndDestroy) {
    // AlreadyOpen counts as an open port: the command is still written, and no message box
    // appears.
    lib->openAnswers.push_back(prtcode::AlreadyOpen);
    EXPECT_EQ(SendDoOnce(ctx, "\"print\""), 0);
    // The order matters: the write comes before the close, and the printer is destroyed last.
    EXPECT_EQ(lib->Names(), (std::vector<std::string>{"PortOpen", "WriteData", "PortClose", "PrinterDestroy"}));
    EXPECT_TRUE(t.boxes->boxes.empty());

    lib->calls.clear();
    EXPECT_EQ(SendDoKeepOpen(ctx, "\"print\""), 0);
    // The keep-open sender stops after the write, so closing is left to the caller.
    EXPECT_EQ(lib->Names(), (std::vector<std::string>{"PortOpen", "WriteData"}));
}

TEST_F(PrinterCmdTest, GetValWithEmptyNameSendsNothingAndReadsOnce) {
    // The explicit length of 8 keeps the zero byte after the seven letters; without it the string
    // would end before the zero.
    lib->QueueRead(TextToBytes(std::string("pending\0", 8)));
    std::string text;
    GetVal(ctx, "", text);
    EXPECT_EQ(text, "pending");
    EXPECT_EQ(lib->Count("WriteData"), 0);
    ASSERT_EQ(lib->Count("ReadData"), 1);
    EXPECT_EQ(lib->CallsOf("ReadData")[0].size, 512);
}

// Every text reader on the same replies: "ok" then zeros, and "o", 0, "k".
TEST_F(PrinterCmdTest, ReadersNulRules) {
    using Reader = std::function<std::string()>;
    // Wraps functions with different parameters behind one signature, so that the same replies can
    // be run through each of them.
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"GetVal", [&] { std::string s; GetVal(ctx, "\"printer\"", s); return s; }},
        {"GetValWait", [&] { std::string s; GetValWait(ctx, "\"printer\"", 20, s); return s; }},
        {"GetValEOF", [&] { std::string s; GetValEOF(ctx, "\"printer\"", 20, s); return s; }},
        {"SendLineReadReply", [&] { std::string s; SendLineReadReply(ctx, "line", s); return s; }},
        {"SendBytesReadText", [&] { std::string s; SendBytesReadText(ctx, TextToBytes("x"), 20, s); return s; }},
    };
    for (const auto& [name, read] : readers) {
        // Leftovers from the reader before would otherwise be taken as this reader's reply.
        lib->reads.clear();
        lib->QueueRead(TextToBytes(std::string("ok\0\0\0", 5)));
        EXPECT_EQ(read(), "ok") << name;
    }
    // A zero inside the reply: only GetValWait stops there. (GetValEOF's read ends at the end byte
    // 0 itself, so it is not asked here.)
    for (const auto& [name, read] : readers) {
        if (std::string(name) == "GetValEOF") continue;
        lib->reads.clear();
        lib->QueueRead(TextToBytes(std::string("o\0k", 3)));
        // "o", 0, "k" gives "ok" where zeros are dropped and the rest joined, but "o" where the
        // first zero ends the text.
        EXPECT_EQ(read(), std::string(name) == "GetValWait" ? "o" : "ok") << name;
    }
}

TEST_F(PrinterCmdTest, GetValWaitGathersUpToThreeReads) {
    struct Case {
        std::vector<Bytes> reads;
        std::string text;
        int readsMade;
    };
    // A zero byte ends the gathering early: "ab" and then "c", 0 takes two reads. Without one the
    // reader uses all three and keeps what came, even when a read in between or all of them bring
    // nothing.
    const Case cases[] = {
        {{TextToBytes("ab"), TextToBytes(std::string("c\0", 2))}, "abc", 2},
        {{TextToBytes("a"), TextToBytes("b"), TextToBytes("c")}, "abc", 3},
        {{TextToBytes("ab")}, "ab", 3},  // no zero byte: the bytes that came
        {{TextToBytes("a"), TextToBytes("b"), TextToBytes(""), }, "ab", 3},
        {{}, "", 3},
    };
    for (const auto& c : cases) {
        lib->calls.clear();
        lib->reads.clear();
        // An empty reply is queued with the timeout code, as a read that brought no bytes.
        for (const auto& r : c.reads) lib->QueueRead(r, r.empty() ? prtcode::ReadTimeout : 0);
        // Must be replaced even in the last case, where nothing comes.
        std::string text = "old";
        GetValWait(ctx, "\"printer\"", 10, text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(lib->Count("ReadData"), c.readsMade);
    }
}

TEST_F(PrinterCmdTest, GetValEofEmptyWhenTheReadFails) {
    // Bytes and an error code arrive together. Neither the partial "ok" nor the old text may
    // survive, so a caller never takes half a value for a whole one.
    lib->QueueRead(TextToBytes("ok"), prtcode::ReadError);
    std::string text = "old";
    GetValEOF(ctx, "\"printer\"", 10, text);
    EXPECT_EQ(text, "");
    auto eof = lib->CallsOf("ReadDataEOF");
    ASSERT_EQ(eof.size(), 1u);
    EXPECT_EQ(eof[0].size, 512);
    EXPECT_EQ(eof[0].endByte, 0);
}

TEST_F(PrinterCmdTest, GetValBytesKeepsRawBytes) {
    // The filler shows how far the read wrote: after a three-byte reply the fourth byte must still
    // be EE.
    Bytes buf(8, 0xEE);
    lib->QueueRead({0x01, 0x00, 0x02});
    // Returns the number of bytes, and the zero in the middle counts as data here, unlike in the
    // text readers.
    EXPECT_EQ(GetValBytes(ctx, "\"arabic_mode\"", buf, 3), 3);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 4), (Bytes{0x01, 0x00, 0x02, 0xEE}));
    lib->QueueRead({0x01}, prtcode::ReadError);
    // An error code wins over the byte that came with it, so the result is -1 and not 1.
    EXPECT_EQ(GetValBytes(ctx, "\"arabic_mode\"", buf, 3), -1);
    // A size beyond the buffer is cut to the buffer.
    lib->QueueRead(Bytes(20, 7));
    // 100 bytes are asked for and 20 are waiting, but the buffer holds 8, so 8 is the limit.
    EXPECT_EQ(GetValBytes(ctx, "\"arabic_mode\"", buf, 100), 8);
}

TEST_F(PrinterCmdTest, DrainLeavesLastResult) {
    lib->QueueRead({1, 2, 3});
    // A marker that draining must leave alone, so that the result of an earlier command can still
    // be read afterwards.
    ctx.LastResult = 77;
    DrainPrinterInput(ctx);
    // Three waiting bytes take three reads, one byte each.
    EXPECT_EQ(lib->Count("ReadData"), 3);  // then nothing is pending within the drain deadline
    EXPECT_EQ(lib->CallsOf("WaitInput").back().size, ctx.Timing.DrainMs);
    EXPECT_EQ(ctx.LastResult, 77);
    EXPECT_TRUE(lib->reads.empty());
}

TEST_F(PrinterCmdTest, TextKeyWriterOnlyForKindFour) {
    bool ok = true;
    // A wrong kind returns 0 as well, so ok is what tells a refused call from a written one.
    EXPECT_EQ(CmdSetKeyText(ctx, 3, ok, 1, 32, false, "abc", 160), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(lib->Count("WriteData"), 0);

    EXPECT_EQ(CmdSetKeyText(ctx, 4, ok, 1, 8, true, "ABC", 160), 0);
    EXPECT_TRUE(ok);
    Bytes expected = TextToBytes("\x1B\x1C& V1 setkey\r\n");
    // Area 1, then key id 160 with the low byte first (A0 00), then the length 8. The text is
    // lower-cased because of the flag, and five zeros fill it up to the length.
    expected.insert(expected.end(), {0x01, 0xA0, 0x00, 0x08, 'a', 'b', 'c', 0, 0, 0, 0, 0});
    EXPECT_EQ(lib->Written(), expected);

    lib->writeAnswers.push_back(prtcode::WriteFailed);
    EXPECT_EQ(CmdSetKeyText(ctx, 4, ok, 1, 8, false, "ABC", 160), -1);
    EXPECT_FALSE(ok);
}

TEST_F(PrinterCmdTest, TextKeyReaderCountRule) {
    struct Case {
        Bytes reply;
        int code;
        bool ok;
        std::string text;
    };
    // A reply is accepted when the code is 0 or when the full key length came. With length 4, "ab"
    // passes with code 0 but fails with a timeout, and the text is then emptied.
    const Case cases[] = {
        {TextToBytes("abcd"), 0, true, "abcd"},
        {TextToBytes("abcd"), prtcode::ReadTimeout, true, "abcd"},  // the length came: accepted despite the code
        {TextToBytes("ab"), prtcode::ReadTimeout, false, ""},
        {TextToBytes("ab"), 0, true, "ab"},
        {TextToBytes("abcdef"), 0, true, "abcdef"},  // longer than the key: read whole
    };
    for (const auto& c : cases) {
        lib->calls.clear();
        lib->QueueRead(c.reply, c.code);
        // Starts as the opposite of the expected value, so the call has to set it.
        bool ok = !c.ok;
        std::string text = "old";
        CmdGetKeyText(ctx, 4, ok, 1, text, 4, 125);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(text, c.text);
        // The read ends at the key's length; only bytes still waiting then are read on (up to 128).
        const auto reads = lib->CallsOf("ReadDataEOF");
        EXPECT_EQ(reads.at(0).size, 4);
        if (c.reply.size() > 4) {
            // The 4 bytes already read count towards the limit, which leaves 128 - 4 = 124 for the
            // second read.
            EXPECT_EQ(reads.at(1).size, 124);
        }
        EXPECT_TRUE(lib->reads.empty());
    }
    bool ok = true;
    std::string text = "old";
    // A wrong kind must clear ok, which was set to true beforehand.
    CmdGetKeyText(ctx, 2, ok, 1, text, 4, 125);
    EXPECT_FALSE(ok);
}

TEST_F(PrinterCmdTest, ByteKeyReaders) {
    uint8_t value = 0;
    lib->QueueRead({0x01});
    // A marker value: these readers report through the return value, the number of bytes read, and
    // leave LastResult as it was.
    ctx.LastResult = 55;
    EXPECT_EQ(CmdGetKeyU8(ctx, 1, 312, value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ctx.LastResult, 55);  // neither code goes to LastResult
    EXPECT_EQ(CmdGetKeyU8(ctx, 1, 312, value), 0);  // nothing came: no byte, no failure
    EXPECT_EQ(ctx.LastResult, 55);

    lib->calls.clear();
    lib->QueueRead({0x00});
    EXPECT_EQ(CmdGetKeyU8Open(ctx, 1, 312, value), 1);
    EXPECT_EQ(value, 0);
    // This variant opens the port itself but does not close it, so the caller has to.
    EXPECT_EQ(lib->Names(), (std::vector<std::string>{"PortOpen", "WriteData", "WaitInput", "ReadData"}));
    // Key id 312 is 0x0138 and goes out low byte first as 38 01, between the area and the length
    // 1.
    EXPECT_EQ(lib->CallsOf("WriteData")[0].bytes, TextToBytes("\x1B\x1C& V1 getkey\r\n\x01\x38\x01\x01"));
}

// Code may look entries up by position, so an insertion or a reordering shifts the entries behind
// it and shows up here.
TEST(PrinterCmdVocabulary, OrderAndSpelling) {
    EXPECT_EQ(PrinterCmdVocabulary.size(), 199u);
    EXPECT_EQ(PrinterCmdVocabulary[0], "\r\n");
    EXPECT_EQ(PrinterCmdVocabulary[1], "\x1B\x1C& V1 ");
    EXPECT_EQ(PrinterCmdVocabulary[2], "\x1B\x1C& V ");
    EXPECT_EQ(PrinterCmdVocabulary[3], "END\r\n");
    EXPECT_EQ(PrinterCmdVocabulary[4], "getkey ");
    EXPECT_EQ(PrinterCmdVocabulary[7], "setkey");
    EXPECT_EQ(PrinterCmdVocabulary[8], "\"unlock_para\"");
    // The actions begin at index 8, so the 35th is at 8 + 34 = 42.
    EXPECT_EQ(PrinterCmdVocabulary[8 + 34], "\"wifi_enter_ota\"");  // the last of the 35 actions
    EXPECT_EQ(PrinterCmdVocabulary[198], "\"stickers_times\"");
    // The spelling is part of the command text, so tidying it up would change the bytes sent to
    // the printer.
    EXPECT_EQ(PCmdAct_configguration_page, "\"configguration_page\"");
    // The lookup takes a bare name and gives back its quoted form, while an entry that carries no
    // quotes, as below, comes back unchanged.
    EXPECT_EQ(PrinterCmdName("get_counter heat"), "\"get_counter heat\"");
    EXPECT_EQ(PCmdTsplFileList, "~!F");
    EXPECT_EQ(PrinterCmdName("^HWE:"), "^HWE:");
    int quoted = 0;
    for (size_t i = 8; i < PrinterCmdVocabulary.size(); ++i)
        if (PrinterCmdVocabulary[i].front() == '"' && PrinterCmdVocabulary[i].back() == '"') ++quoted;
    // From index 8 on there are 199 - 8 = 191 entries, so two of them stand without quotes. A new
    // quoted name raises both this count and the size above.
    EXPECT_EQ(quoted, 189);
}

}  // namespace
