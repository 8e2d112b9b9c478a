// The RFID tag exchange against the printer simulator: the bytes of each operation as the
// private text protocol writes them, the lead-in and lead-out lines by model, the reply rules of
// read, write and write-and-read-back, the tag memory per bank and word address, and the checks
// of the texts the windows hand over.
#include <gtest/gtest.h>

#include <string>

#include "comm/rfid_tag.h"
#include "support/sim_printer_harness.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;

// Takes a view, so a reply built with an explicit length keeps the NULs inside it; a plain literal
// converted here stops at its first NUL.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The protocol's own forms.
const std::string kPrefix = "\x1B\x1C& V1 ";
// DoCmd("rfid_print") gives the prefix, then do "rfid_print" and CR LF. The expected bytes are
// spelled out here instead of taken from the code under test.
std::string DoCmd(const std::string& action) { return kPrefix + "do \"" + action + "\"\r\n"; }
// Puts both texts in quotes without escaping them, so neither may hold a quote itself.
std::string SetVal(const std::string& name, const std::string& value) {
    return kPrefix + "setval \"" + name + "\" \"" + value + "\"\r\n";
}
const std::string kCls = "CLS\r\n";
const std::string kCpcl = "! 0 200 200 240 1\r\n";
const std::string kPrint = "PRINT\r\n";

constexpr const char* kR671 = "QV-R671";  // no lead-in, CPCL lead-out, separate write and read back
// Expected to get CLS before its command, no lead-out, and a single "s" command for write and read
// back.
constexpr const char* kOther = "QV-K715";

class RfidTagTest : public ::testing::Test {
protected:
    void Start(const char* model) { h.Start(model); }
    // Everything the printer received over the test's connections, in order.
    std::string Received() {
        // The last bytes may still be on their way when an operation returns; reading the
        // transcripts before the simulator is quiet could miss them.
        h.sim->WaitUntilQuiet(30, 3000);
        std::string all;
        for (const auto& [n, bytes] : h.sim->Transcripts()) all += Str(bytes);
        return all;
    }
    // The bytes after the drain's no-op (which may write nothing) up to the end.
    void SetReply(const std::string& op, std::string_view reply) {
        // Changes a copy of the current state and sets it back, so the rest of the state and the
        // replies of other operations stay as they were.
        printer_sim::SimState st = h.sim->State();
        st.rfidReplies[op] = B(reply);
        h.sim->SetState(st);
    }
    // Must stay declared before ctx, which is a reference into it and is bound during
    // construction.
    SimPrinterHarness h;
    Context& ctx = h.ctx;
};

TEST_F(RfidTagTest, ReadSendsTheCommandsWithTheLeadLinesOfTheModel) {
    struct Case {
        const char* model;
        RfidTarget target;
        int length;
        std::string expected;
    };
    // An empty target goes out as word address 2 and bank 1, hence "r,h,2,1,3" for a length of 3.
    // A typed address keeps its zeros: "0005" is not shortened to "5".
    const Case cases[] = {
        {kOther, {}, 3, DoCmd("rfid_print") + kCls + SetVal("rfid_wr", "r,h,2,1,3")},
        {kR671, {"0005", "1"}, 12, DoCmd("rfid_print") + SetVal("rfid_wr", "r,h,0005,1,12") + kCpcl + kPrint},
        {kR671, {"7", "3"}, 1, DoCmd("rfid_print") + SetVal("rfid_wr", "r,h,7,3,1") + kCpcl + kPrint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Starts afresh for this case's model; the exact comparison below needs a transcript
        // without the bytes of the case before.
        Start(c.model);
        const RfidTagResult r = ReadRfidTag(ctx, c.target, c.length);
        EXPECT_EQ(r.Outcome, RfidOutcome::ReadFinished);
        EXPECT_EQ(Received(), c.expected);
        EXPECT_TRUE(h.sim->WaitUntilQuiet(30, 3000));  // every connection closed
    }
}

TEST_F(RfidTagTest, WriteAndWriteReadBackSendTheirCommands) {
    Start(kOther);
    WriteRfidTag(ctx, {}, "A1B2");
    EXPECT_EQ(Received(), DoCmd("rfid_print") + kCls + SetVal("rfid_wr", "w,h,2,1,A1B2"));
    // Without this, the next Received() would still begin with the bytes of the plain write.
    h.sim->ClearLog();
    WriteThenReadRfidTag(ctx, {}, 2, "A1B2");
    EXPECT_EQ(Received(), DoCmd("rfid_print") + kCls + SetVal("rfid_wr", "s,h,2,1,2,A1B2"));

    Start(kR671);
    // This model gets two commands in one job, a "w" and then an "r", with one lead-out after
    // both. The length 2 counts bytes, so it matches the four digits of A1B2.
    WriteThenReadRfidTag(ctx, {"4", "3"}, 2, "A1B2");
    EXPECT_EQ(Received(), DoCmd("rfid_print") + SetVal("rfid_wr", "w,h,4,3,A1B2") +
                              SetVal("rfid_wr", "r,h,4,3,2") + kCpcl + kPrint);
}

TEST_F(RfidTagTest, RepliesGiveTheirOutcome) {
    struct Case {
        char op;  // r read, w write, s write and read back
        std::string_view reply;
        RfidOutcome outcome;
        std::string data;
        bool shortOk;
    };
    using O = RfidOutcome;
    // Replies with a NUL carry an explicit length, or they would end at it. "01\0" "2" is two
    // literals because \02 in one would be read as a single octal escape. The NUL decides for
    // reads: "NG" with it is a refusal, "NG" without it is returned as data. ShortOk marks a write
    // confirmed by one lower-case "ok", with or without its NUL, instead of the whole six-byte
    // answer.
    const Case cases[] = {
        {'r', std::string_view("NG\0", 3), O::ReadFailed, "", false},
        {'r', std::string_view("ng\0", 3), O::ReadFailed, "", false},
        {'r', "NG", O::ReadFinished, "NG", false},
        {'r', "error", O::ReadFailed, "", false},
        {'r', "ERROR", O::ReadFinished, "ERROR", false},
        {'r', std::string_view("01\0" "2", 4), O::ReadFinished, std::string("01\0" "2", 4), false},
        {'w', std::string_view("ok\0ok\0", 6), O::WriteOk, "", false},
        {'w', std::string_view("OK\0OK\0", 6), O::WriteOk, "", false},
        {'w', std::string_view("NG\0NG\0", 6), O::WriteRefused, "", false},
        {'w', "ok", O::WriteOk, "", true},
        {'w', std::string_view("ok\0", 3), O::WriteOk, "", true},
        {'w', "OK", O::WriteSent, "", false},
        {'w', "NG", O::WriteRefused, "", false},
        {'w', "o", O::WriteSent, "", false},
        // Cut short or with more behind the answer: nothing confirmed.
        {'w', std::string_view("ok\0ok", 5), O::WriteSent, "", false},
        {'w', "ok\xE8", O::WriteSent, "", false},
        {'w', "okNG", O::WriteSent, "", false},
        {'w', std::string_view("ok\0o", 4), O::WriteSent, "", false},
        {'w', "error", O::WriteSent, "", false},
        // Six bytes whose last is no NUL: neither answer.
        {'w', std::string_view("ok\0okX", 6), O::WriteSent, "", false},
        {'w', std::string_view("NG\0NG!", 6), O::WriteSent, "", false},
        // A whole success answer with more behind it is no whole answer; a refusal stays one.
        {'w', std::string_view("ok\0ok\0ok", 8), O::WriteSent, "", false},
        {'w', std::string_view("NG\0NG\0ok", 8), O::WriteRefused, "", false},
        {'s', "error", O::WriteRefused, "", false},
        {'s', std::string_view("ng\0", 3), O::WriteRefused, "", false},
        {'s', "a1b2", O::WriteOk, "a1b2", false},
        {'s', std::string_view("A1\0B2", 5), O::WriteOk, "A1B2", false},
        // The tag holds other data than was written: the write failed.
        {'s', "A1", O::ReadBackDiffers, "A1", false},
        {'s', "FFFF", O::ReadBackDiffers, "FFFF", false},
    };
    Start(kOther);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.op) + ": " + std::string(c.reply));
        // The operation letter is the key of the reply, the same letter that opens the rfid_wr
        // value.
        SetReply(std::string(1, c.op), c.reply);
        RfidTagResult r;
        if (c.op == 'r') r = ReadRfidTag(ctx, {}, 2);
        if (c.op == 'w') r = WriteRfidTag(ctx, {}, "A1B2");
        // The reply is compared with the A1B2 written here, ignoring case and NULs: "a1b2" and
        // "A1\0B2" match, while "A1" is reported as differing.
        if (c.op == 's') r = WriteThenReadRfidTag(ctx, {}, 2, "A1B2");
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(r.Data, c.data);
        EXPECT_EQ(r.ShortOk, c.shortOk);
        EXPECT_TRUE(h.sim->WaitUntilQuiet(30, 3000));  // every connection closed
    }
}

TEST_F(RfidTagTest, NoReplyIsAFailedReadAndASentWrite) {
    Start(kOther);
    // An empty entry stands for a printer that sends nothing back.
    SetReply("r", "");
    SetReply("s", "");
    EXPECT_EQ(ReadRfidTag(ctx, {}, 2).Outcome, RfidOutcome::ReadFailed);
    // Silence does not prove that the write failed, so it is reported as sent but unconfirmed,
    // unlike the read above.
    EXPECT_EQ(WriteThenReadRfidTag(ctx, {}, 2, "A1B2").Outcome, RfidOutcome::WriteSent);
}

TEST_F(RfidTagTest, WrittenDataReadsBackFromItsBankAndAddress) {
    RfidTagResult r;
    for (const char* model : {kR671, kOther}) {
        SCOPED_TRACE(model);
        Start(model);
        // Four bytes fill two words: A1B2 at address 4 and C3D4 at address 5 of bank 3. The reads
        // below rely on that split.
        EXPECT_EQ(WriteRfidTag(ctx, {"4", "3"}, "a1b2c3d4").Outcome, RfidOutcome::WriteOk);
        r = ReadRfidTag(ctx, {"4", "3"}, 4);
        EXPECT_EQ(r.Outcome, RfidOutcome::ReadFinished);
        EXPECT_EQ(r.Data, "A1B2C3D4");
        // Another bank and the word after hold their own bytes.
        EXPECT_EQ(ReadRfidTag(ctx, {"4", "1"}, 2).Data, "0000");
        EXPECT_EQ(ReadRfidTag(ctx, {"5", "3"}, 2).Data, "C3D4");
    }
    // Write and read back in one command, case ignored.
    r = WriteThenReadRfidTag(ctx, {"0", "2"}, 3, "0a0b0c");
    EXPECT_EQ(r.Outcome, RfidOutcome::WriteOk);
    EXPECT_EQ(r.Data, "0A0B0C");
    // A separate read shows that the data was stored and not merely echoed in the reply of the
    // combined command.
    EXPECT_EQ(ReadRfidTag(ctx, {"0", "2"}, 3).Data, "0A0B0C");
}

TEST_F(RfidTagTest, WriteDataThatIsNoHexadecimalBytesIsRefusedBeforeThePortOpens) {
    Start(kOther);
    // Empty, odd in length, not hexadecimal, holding a blank, and 26 digits, which is 13 bytes and
    // one more than the limit.
    for (const char* data : {"", "A", "ABC", "GG", "A1 B2", "0123456789ABCDEF0123456789"}) {
        SCOPED_TRACE(data);
        EXPECT_FALSE(IsRfidWriteData(data));
        EXPECT_EQ(WriteRfidTag(ctx, {}, data).Outcome, RfidOutcome::BadData);
        EXPECT_EQ(WriteThenReadRfidTag(ctx, {}, 2, data).Outcome, RfidOutcome::BadData);
    }
    // Checked after both kinds of write have been tried with every bad text, so a single opened
    // port would show here.
    EXPECT_EQ(h.sim->ConnectionCount(), 0);
    EXPECT_TRUE(IsRfidWriteData("ab"));
    // 24 digits are 12 bytes, the longest accepted data; lower case is allowed.
    EXPECT_TRUE(IsRfidWriteData("0123456789abcdef01234567"));
}

TEST_F(RfidTagTest, PowerAndRssiWritesAreAnsweredOk) {
    Start(kOther);
    // The value calls below run on a port that is opened and closed here.
    ASSERT_TRUE(PrtOpenCurrentPort(ctx));
    // The name is passed with its quotes already on it, while the blanks around the value are
    // dropped before sending.
    const RfidValueWrite w = WriteRfidValue(ctx, "\"rfid_power_level\"", " 120 ");
    EXPECT_TRUE(w.Sent);
    EXPECT_TRUE(w.Ok);
    EXPECT_EQ(ReadRfidValue(ctx, "\"rfid_power_level\""), "120");
    PrtCloseAndDestroy(ctx);
    // Searches instead of comparing the whole transcript, because the read above has sent bytes as
    // well.
    EXPECT_NE(Received().find(SetVal("rfid_power_level", "120")), std::string::npos);
}

TEST(RfidTexts, ReadLengthAddressAndAutoNumber) {
    // Lengths run from 1 to 12, and surrounding blanks and leading zeros are allowed.
    for (const char* ok : {"1", "12", " 012 ", "3"}) EXPECT_TRUE(RfidReadLength(ok)) << ok;
    for (const char* bad : {"0", "13", "", "x", "-1", "1.5"}) EXPECT_FALSE(RfidReadLength(bad)) << bad;
    // Read as decimal; taken as octal, 012 would give 10.
    EXPECT_EQ(*RfidReadLength(" 012 "), 12);

    struct Addr {
        const char* typed;
        std::optional<std::string> sent;
    };
    // Three results: a plain number is sent trimmed with its zeros kept, an empty, non-numeric or
    // too large text falls back to "2", and a signed number gives nullopt.
    for (const Addr& a : {Addr{"0005", "0005"}, Addr{" 7 ", "7"}, Addr{"", "2"}, Addr{"x1", "2"},
                          Addr{"99999999999", "2"}, Addr{"-1", std::nullopt}, Addr{"+3", std::nullopt}}) {
        SCOPED_TRACE(a.typed);
        EXPECT_EQ(FixRfidAddressText(a.typed), a.sent);
    }

    struct Num {
        const char* data;
        long long step;
        std::optional<std::string> next;
    };
    // The digits at the end are counted up and padded with zeros to the old width: "0099" gives
    // "0100", and "AB01" gives "0002", its letters lost. "99" grows to "100". There is no next
    // text without digits, with a step of 0 or less, or when the sum passes the largest signed
    // 64-bit number. The long text of zeros passes because its value, not its length, counts: 1 +
    // 5 = 6.
    for (const Num& n : {Num{"0099", 1, "0100"}, Num{"0099", 0, std::nullopt}, Num{"AB01", 1, "0002"},
                         Num{"99", 1, "100"}, Num{"ABCD", 1, std::nullopt}, Num{"0099", -1, std::nullopt},
                         Num{"9223372036854775807", 1, std::nullopt}, Num{"00000000000000000000001", 5, "00000000000000000000006"}}) {
        SCOPED_TRACE(n.data);
        EXPECT_EQ(ApplyAutoNumberText(n.data, n.step), n.next);
    }
}

}  // namespace
