// The simulator answers the program's exact byte vectors as a printer does, and logs them.
#include "sim/sim_fixture.h"

using namespace simtest;
using printer_sim::AckPolicy;
using printer_sim::FixBlockChecksum;

namespace ZORV_UNITY_ID {

// Sends byte vectors over TCP to a simulator started with a named profile, then checks the bytes
// that come back, the log entries and what the simulator now stores. A test calls StartSim, then
// Connect, sends through client or Exchange, and reads the log with Entry or Commands; calls on
// sim itself prepare answers or look at the store. Silence is shown by a short read that must come
// back empty, so such a check costs its whole wait. Vectors written in hex pin the wire form,
// while KeyFrame and TextCommand build that form for the other cases.
const Bytes kResetPrinter =
    Hex("1B 1C 26 20 56 31 20 64 6F 20 22 72 65 73 65 74 5F 70 72 69 6E 74 65 72 22 0D 0A");
// After the CR LF come four binary bytes: area 01, the key number low byte first (38 01 is 0x0138,
// 312) and the length 01. A key frame therefore does not end at its line end.
const Bytes kGetKey312 = Hex("1B 1C 26 20 56 31 20 67 65 74 6B 65 79 0D 0A 01 38 01 01");
const Bytes kMachineCodeQuery = Hex("1B 1C 5A 5A 5A 47 45 54 4D 41 43 48 0D 0A");

// The empty read proves the silence, and the empty reply in the log proves that the simulator
// meant to send nothing. The first connection has number 1.
TEST_F(SimTest, ResetPrinterActionIsLoggedWithItsExactBytesAndNoReply) {
    StartSim("esc");
    Connect();
    EXPECT_TRUE(Exchange(kResetPrinter, 1, 100).empty());
    LogEntry e = Entry(CmdKind::Do);
    EXPECT_EQ(e.name, "reset_printer");
    EXPECT_EQ(e.raw, kResetPrinter);
    EXPECT_EQ(e.connection, 1);
    EXPECT_TRUE(e.reply.empty());
}

TEST_F(SimTest, GetKeyCommandSetAnswersOneByteByProfile) {
    struct Case {
        const char* profile;
        uint8_t expect;
    };
    // The byte answered is the command set of the profile: 1 for esc, 0 for cpcl, 2 for tspl.
    for (Case c : {Case{"esc", 1}, Case{"cpcl", 0}, Case{"tspl", 2}}) {
        SCOPED_TRACE(c.profile);
        StartSim(c.profile);
        Connect();
        EXPECT_EQ(Exchange(kGetKey312, 1), Bytes{c.expect});
        LogEntry e = Entry(CmdKind::GetKey);
        EXPECT_EQ(e.keyId, 312);
        EXPECT_EQ(e.area, 1);
        EXPECT_EQ(e.length, 1);
        EXPECT_EQ(e.raw, kGetKey312);
        // The next round starts another simulator in the same fixture, so this round's client and
        // simulator are ended first.
        client.Close();
        sim->Stop();
    }
}

TEST_F(SimTest, SetKeySixteenBitValueIsStoredAndReadBackLowByteFirst) {
    StartSim("esc");
    Connect();
    // Written out by hand to hold KeyFrame to the wire form: CC 00 is key 204, 02 the length, and
    // 23 01 the value 0x0123 with its low byte first.
    Bytes frame = Cat(Hex("1B 1C 26 20 56 31 20 73 65 74 6B 65 79 0D 0A 01 CC 00 02"), Hex("23 01"));
    EXPECT_EQ(frame, KeyFrame(true, 1, 204, Hex("23 01")));
    EXPECT_TRUE(Exchange(frame, 1, 100).empty()) << "default profile does not acknowledge";
    LogEntry e = Entry(CmdKind::SetKey);
    EXPECT_EQ(e.keyId, 204);
    EXPECT_EQ(e.value, Hex("23 01"));
    EXPECT_EQ(sim->Key(1, 204), Hex("23 01"));
    EXPECT_FALSE(sim->Key(0, 204).has_value()) << "key areas are separate";
    // A read carries no value, only the number of bytes wanted, here 2.
    EXPECT_EQ(Exchange(KeyFrame(false, 1, 204, {}, 2), 2), Hex("23 01"));
}

TEST_F(SimTest, TextKeyPaddedWithZerosAndBinaryValuesKeepTheirBytes) {
    StartSim("esc");
    Connect();
    // Length 8 and "abc": 27 bytes, the last five zero.
    Bytes frame = KeyFrame(true, 1, 116, Cat(B("abc"), Bytes(5, 0)));
    // The 27 bytes are 7 of prefix, 6 of "setkey", 2 of CR LF, 4 of area, key and length, and 8 of
    // value.
    ASSERT_EQ(frame.size(), 27u);
    // A value holding CR LF and the bytes of a command prefix is still one frame.
    Bytes binary = Cat(Hex("0D 0A 1B 1C 26"), Hex("0D"));
    // Both frames go out in one send, so the end of the first can be found only from its length
    // byte. A parser that looked for CR LF would cut the second value at its very first bytes.
    Bytes both = Cat(frame, KeyFrame(true, 1, 107, binary));
    client.Send(both);
    // Setkeys are not acknowledged here, so no reply tells when both have been handled; the log
    // has to be waited for.
    ASSERT_TRUE(WaitCommands(2));
    std::vector<LogEntry> cmds = Commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].value, Cat(B("abc"), Bytes(5, 0)));
    EXPECT_EQ(cmds[1].keyId, 107);
    EXPECT_EQ(cmds[1].value, binary);
    // A getkey answers exactly the number of bytes asked: cut or padded with zeros.
    EXPECT_EQ(Exchange(KeyFrame(false, 1, 116, {}, 4), 4), Cat(B("abc"), Bytes{0}));
    EXPECT_EQ(Exchange(KeyFrame(false, 1, 116, {}, 2), 2), B("ab"));
    // Eight bytes are stored, so a read of ten gets those and two more zeros.
    EXPECT_EQ(Exchange(KeyFrame(false, 1, 116, {}, 10), 10), Cat(B("abc"), Bytes(7, 0)));
    EXPECT_TRUE(client.Read(1, 100).empty()) << "no byte beyond the asked length";
}

TEST_F(SimTest, UnknownKeyGivesNoAnswer) {
    StartSim("esc");
    Connect();
    // An unknown key is not answered with zeros or an error; the host sees only silence, and the
    // reason stands in the log.
    EXPECT_TRUE(Exchange(KeyFrame(false, 1, 999, {}, 1), 1, 150).empty());
    EXPECT_EQ(Entry(CmdKind::GetKey).note, "unknown key");
}

TEST_F(SimTest, SetKeyAcknowledgementFollowsThePolicy) {
    StartSim("esc");
    Connect();
    // The value 1 is what the esc profile already has, so sending this frame again and again
    // leaves the command set alone.
    Bytes setCmdSet = KeyFrame(true, 1, 312, {1});
    sim->SetAckPolicy(AckPolicy::Always);
    // An acknowledgement is the key number, low byte first, then a status: 38 01 for key 312 and
    // 00 for taken.
    EXPECT_EQ(Exchange(setCmdSet, 3), Hex("38 01 00"));
    // The status is set for one key and shows up as the third byte of its acknowledgement.
    sim->SetAckStatus(312, 4);
    EXPECT_EQ(Exchange(setCmdSet, 3), Hex("38 01 04"));
    // Only the listed keys are acknowledged now, so 312 falls silent although a status of 4 is
    // still set for it.
    sim->SetAckPolicy(AckPolicy::PerKey, {204});
    EXPECT_TRUE(Exchange(setCmdSet, 3, 100).empty());
    // Key 204 (CC 00) answers with status 00: the 4 set for key 312 does not carry over.
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 204, Hex("10 00")), 3), Hex("CC 00 00"));
    sim->SetAckPolicy(AckPolicy::Never);
    EXPECT_TRUE(Exchange(KeyFrame(true, 1, 204, Hex("10 00")), 3, 100).empty());
    // Writing key 312 changes the command set that a read of it answers.
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 312, {0}), 1, 100), Bytes{});
    // The write above got no answer under this policy, so reading the key is what shows that it
    // was stored.
    EXPECT_EQ(Exchange(kGetKey312, 1), Bytes{0});
    EXPECT_EQ(sim->CommandSet(), 0);
}

// A printer that refuses every setkey answers each with its status whatever the policy, and keeps
// what it had; taking them again stores and answers by the policy once more.
TEST_F(SimTest, APrinterThatRefusesEverySetkey) {
    StartSim("esc");
    Connect();
    sim->SetKey(1, 204, Hex("40 02"));
    sim->SetAckPolicy(AckPolicy::Never);
    // The argument is the status sent with each refusal, so 1 makes the third byte 01. It goes out
    // even though the policy just set is to never acknowledge.
    sim->SetSetKeyRefusal(1);
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 204, Hex("10 00")), 3), Hex("CC 00 01"));
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 312, {0}), 3), Hex("38 01 01"));
    EXPECT_EQ(sim->Key(1, 204), Hex("40 02"));
    // The refused frame carried 0; the command set is still the 1 of the esc profile.
    EXPECT_EQ(sim->CommandSet(), 1);
    EXPECT_EQ(Entry(CmdKind::SetKey).note, "refused: not stored");
    // A negative status turns the refusal off. The next write is silent again, because the policy
    // is still Never.
    sim->SetSetKeyRefusal(-1);
    EXPECT_TRUE(Exchange(KeyFrame(true, 1, 204, Hex("10 00")), 3, 100).empty());
    EXPECT_EQ(sim->Key(1, 204), Hex("10 00"));
}

TEST_F(SimTest, RefusedWritesAreAnsweredAsRefusalsAndLeaveTheStoreAsItWas) {
    StartSim("esc");
    Connect();
    sim->SetKey(1, 105, B("1234"));
    sim->SetValue("rfid_power_level", "120");
    // Without a second argument the refusal answers with status 1; key 312 gets its own status, 7.
    sim->RefuseKeyWrite(105);
    sim->RefuseKeyWrite(312, 7);
    sim->RefuseValueWrite("rfid_power_level");
    // Refused whatever the acknowledgement policy (default: never acknowledge).
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 105, B("9999")), 3), Hex("69 00 01"));
    EXPECT_EQ(Exchange(KeyFrame(true, 1, 312, {2}), 3), Hex("38 01 07"));
    // A refused setval has no key number to send back, so its answer is the text NG and an end
    // byte 00.
    EXPECT_EQ(Exchange(TextCommand("setval \"rfid_power_level\" \"150\""), 3), Hex("4E 47 00"));
    EXPECT_EQ(sim->Key(1, 105), B("1234"));
    EXPECT_EQ(sim->CommandSet(), 1);
    EXPECT_EQ(sim->Value("rfid_power_level"), "120");
    // This loop has to run before the accepted write below, whose entry has no such note. The
    // values put in through sim above leave no entry, or the loop would fail on them.
    for (const LogEntry& e : Commands()) EXPECT_EQ(e.note, "refused: not stored") << e.name;
    // Other keys are taken as before; after RefuseNoWrites the refused ones too.
    EXPECT_TRUE(Exchange(KeyFrame(true, 1, 106, {1}), 3, 100).empty());
    EXPECT_EQ(sim->Key(1, 106), Bytes{1});
    sim->RefuseNoWrites();
    EXPECT_TRUE(Exchange(KeyFrame(true, 1, 105, B("9999")), 3, 100).empty());
    EXPECT_EQ(sim->Key(1, 105), B("9999"));
}

TEST_F(SimTest, MachineCodeQueryAnswersEightRawBytesOrNothing) {
    StartSim("machine-code");
    Connect();
    // The code has seven characters, so a zero fills the eighth byte.
    EXPECT_EQ(Exchange(kMachineCodeQuery, 8), Cat(B("K583MB6"), Bytes{0}));
    EXPECT_EQ(Entry(CmdKind::MachineCode).raw, kMachineCodeQuery);
    sim->SetMachineCode(Hex("41 42 31 32 00 00 00 00"));
    // Zeros within the code do not end it: all eight bytes are sent as they were set.
    EXPECT_EQ(Exchange(kMachineCodeQuery, 8), Hex("41 42 31 32 00 00 00 00"));
    sim->SetMachineCode({});
    // An empty code stands for a printer that does not know the query, which stays silent.
    EXPECT_TRUE(Exchange(kMachineCodeQuery, 8, 100).empty());
}

TEST_F(SimTest, BlockReadAnswersTheBlockWithMarkerAndChecksum) {
    struct Case {
        const char* profile;
        Bytes request;
        size_t length;
    };
    // The same read has two forms, DC2 b and the text line ZZZCR; the block length comes from the
    // profile, 512 for esc512.
    for (const Case& c : {Case{"esc", Hex("12 62"), 256}, Case{"tspl", B("ZZZCR\n"), 256},
                          Case{"esc512", Hex("12 62"), 512}}) {
        SCOPED_TRACE(c.profile);
        StartSim(c.profile);
        Connect();
        // One byte more than the block is asked for, so that a surplus byte would show. The read
        // therefore waits its full 300 ms even when all is well.
        Bytes block = Exchange(c.request, c.length + 1, 300);
        ASSERT_EQ(block.size(), c.length);
        EXPECT_EQ(block[0], 0x78);
        // The sum covers everything but the last two bytes, the marker included, and is kept low
        // byte first. In a block of 256 it is taken over bytes 0 to 253 and stands in 254 and 255.
        uint16_t sum = printer_sim::Sum16(block.data(), c.length - 2);
        EXPECT_EQ(block[c.length - 2], sum & 0xFF);
        EXPECT_EQ(block[c.length - 1], sum >> 8);
        EXPECT_EQ(Entry(CmdKind::BlockRead).raw, c.request);
        client.Close();
        sim->Stop();
    }
}

TEST_F(SimTest, BlockWriteIsStoredOnlyWithMarkerAndChecksum) {
    StartSim("esc");
    Connect();
    Bytes block(256, 0x11);
    block[0] = 0x78;
    // The checksum takes in the marker, so it has to be worked out after byte 0 is set.
    FixBlockChecksum(block);
    // DC2 c, then the block in a second segment, as the program writes it.
    client.Send(Hex("12 63"));
    client.Send(block);
    LogEntry w = Entry(CmdKind::BlockWrite);
    EXPECT_EQ(w.name, "DC2 c");
    EXPECT_EQ(w.value, block);
    EXPECT_TRUE(w.note.empty());
    EXPECT_EQ(sim->ParamBlock(), block);
    // Reading over the wire gives back the written block, so a block read serves the stored bytes
    // and not a fixed answer.
    EXPECT_EQ(Exchange(Hex("12 62"), 256), block);

    Bytes bad = block;
    bad[10] = 0x22;  // checksum no longer matches
    // The text form of the write ends with a blank before the block; the name in the log is
    // without it.
    client.Send(Cat(B("ZZZCW "), bad));
    // The second argument counts entries of this kind from 0, so 1 is the second block write.
    LogEntry w2 = Entry(CmdKind::BlockWrite, 1);
    EXPECT_EQ(w2.name, "ZZZCW");
    EXPECT_EQ(w2.note, "not stored: bad checksum");
    Bytes noMarker = block;
    noMarker[0] = 0x79;
    // The checksum is made right again, which leaves the marker as the only reason to refuse the
    // block.
    FixBlockChecksum(noMarker);
    client.Send(Cat(Hex("12 63"), noMarker));
    EXPECT_EQ(Entry(CmdKind::BlockWrite, 2).note, "not stored: bad marker");
    // Neither bad block has replaced the good one.
    EXPECT_EQ(sim->ParamBlock(), block);
}

TEST_F(SimTest, TextValuesEndWithOneZeroAndRawValuesAreBytes) {
    StartSim("esc");
    Connect();
    sim->SetValue("serial_no", " SN42");
    // The leading blank belongs to the value and is kept: five characters and the end byte make
    // six.
    EXPECT_EQ(Exchange(TextCommand("getval \"serial_no\""), 6), Cat(B(" SN42"), Bytes{0}));
    Bytes status(20, 0);
    status[17] = 0x20;
    status[18] = 0x09;
    sim->SetPrinterStatus(status);
    // Asking for 21 bytes shows that a raw value gets no end byte: just the 20 set come back,
    // zeros among them.
    EXPECT_EQ(Exchange(TextCommand("getval \"printer_status\""), 21, 300), status);
    sim->SetArabicMode(2);
    // Raw as well: one byte of value 2, not the digit "2", and nothing after it.
    EXPECT_EQ(Exchange(TextCommand("getval \"arabic_mode\""), 2, 300), Bytes{2});
    // setval stores; arabic_mode is kept as its number.
    client.Send(TextCommand("setval \"arabic_mode\" \"1\""));
    client.Send(TextCommand("setval \"wifi_name\" \"my net\""));
    // Commands on a connection are handled in order, so once the second setval is logged the first
    // has been carried out too.
    ASSERT_TRUE(sim->WaitForEntry([](const LogEntry& e) { return e.name == "wifi_name"; }, 2000));
    // The setval brought the text "1", which is kept as the number 1.
    EXPECT_EQ(sim->ArabicMode(), 1);
    EXPECT_EQ(sim->Value("wifi_name"), "my net");
    EXPECT_EQ(Exchange(TextCommand("getval \"wifi_name\""), 7), Cat(B("my net"), Bytes{0}));
    // An unknown value is not answered.
    EXPECT_TRUE(Exchange(TextCommand("getval \"no_such_value\""), 1, 100).empty());
}

TEST_F(SimTest, ActionsWithObjectsAndRepliesOfActions) {
    StartSim("esc");
    Connect();
    sim->SetObject("fonts", "a b.ttf", B("data"));
    EXPECT_EQ(Exchange(TextCommand("do \"delete\" \"fonts\" \"a b.ttf\""), 2), B("OK"));  // a delete is answered
    LogEntry e = Entry(CmdKind::Do);
    EXPECT_EQ(e.name, "delete");
    EXPECT_EQ(e.object, "fonts");
    EXPECT_EQ(e.item, "a b.ttf");
    EXPECT_FALSE(sim->Object("fonts", "a b.ttf").has_value());
    // This action has an answer of its own without any setting; SetDoReply then replaces the whole
    // of it, end byte included.
    EXPECT_EQ(Exchange(TextCommand("do \"wifi_update_params\""), 3), Cat(B("OK"), Bytes{0}));
    sim->SetDoReply("wifi_update_params", Cat(B("NG"), Bytes{0}));
    EXPECT_EQ(Exchange(TextCommand("do \"wifi_update_params\""), 3), Cat(B("NG"), Bytes{0}));
}

TEST_F(SimTest, EscPosStatusCounterAndCodePageCommands) {
    StartSim("esc");
    Connect();
    sim->SetGsAStatus(Hex("08 04 0C 00"));
    EXPECT_EQ(Exchange(Hex("1D 61 01"), 4), Hex("08 04 0C 00"));
    sim->SetEscHStatus(0x05);
    EXPECT_EQ(Exchange(Hex("1B 68"), 1), Hex("05"));
    sim->SetPrintedLength(8000);
    // The counter is sent as four bytes, low byte first: 8000 is 0x1F40, hence 40 1F 00 00.
    EXPECT_EQ(Exchange(Hex("1D 67 32 00 14 00"), 4), Hex("40 1F 00 00"));
    client.Send(Hex("1B 74 01"));
    LogEntry t = Entry(CmdKind::EscT);
    EXPECT_EQ(t.value, Hex("01"));
    // This command is not answered here, so its log entry is the only trace of it.
    client.Send(Hex("1D 75 55 AA"));
    EXPECT_EQ(Entry(CmdKind::GsU).raw, Hex("1D 75 55 AA"));
}

TEST_F(SimTest, NvKeyCodeListFollowsTheEscPosFormat) {
    StartSim("esc");
    Connect();
    const Bytes request = Hex("1D 28 4C 04 00 30 40 4B 43");
    // With no codes stored the answer is still a whole group: the head 37 72 40, no codes, and the
    // end byte 00.
    EXPECT_EQ(Exchange(request, 4), Hex("37 72 40 00"));
    sim->SetNvKeyCodes({"00", "01", "03"});
    // Each code is two characters, so three codes make 3 + 6 + 1 = 10 bytes.
    EXPECT_EQ(Exchange(request, 10), Cat(Hex("37 72 40"), Cat(B("000103"), Bytes{0})));
    // More than 40 codes come in groups; the host's ACK asks for the next one.
    std::vector<std::string> many;
    // Codes "00" to "44", padded to two characters: one full group of 40 and a rest of 5.
    for (int i = 0; i < 45; ++i)
        many.push_back((i < 10 ? "0" : "") + std::to_string(i));
    sim->SetNvKeyCodes(many);
    std::string firstCodes;
    for (int i = 0; i < 40; ++i) firstCodes += many[static_cast<size_t>(i)];
    // The third byte tells the host whether to ask on: 41 when another group follows, 40 in the
    // last one. This group has 3 + 80 + 1 = 84 bytes, so the reads of 200 below would show
    // anything sent too early.
    const Bytes firstGroup = Cat(Hex("37 72 41"), Cat(B(firstCodes), Bytes{0}));
    // The first group, and nothing more until the host answers it.
    EXPECT_EQ(Exchange(request, 200, 300), firstGroup);
    // NAK: the same group again; ACK: the next one.
    EXPECT_EQ(Exchange(Hex("15"), 200, 300), firstGroup);
    // The last five codes give 3 + 10 + 1 = 14 bytes.
    Bytes second = Exchange(Hex("06"), 14);
    EXPECT_EQ(second, Cat(Hex("37 72 40"), Cat(B("4041424344"), Bytes{0})));
    EXPECT_TRUE(Exchange(Hex("06"), 1, 100).empty()) << "an ACK after the last group is plain data";
    // CAN ends the list: no group follows, and a later ACK is plain data.
    EXPECT_EQ(Exchange(request, 200, 300), firstGroup);
    EXPECT_TRUE(Exchange(Hex("18"), 1, 100).empty());
    EXPECT_TRUE(Exchange(Hex("06"), 1, 100).empty());
    EXPECT_EQ(Exchange(request, 200, 300), firstGroup) << "a new request starts the list again";
}

TEST_F(SimTest, SelfTestAndCpclCommands) {
    StartSim("cpcl");
    Connect();
    // After 1D 28 41 comes the length, low byte first (02 00), and then that many bytes; these
    // two, 00 02, are what the log keeps as the value.
    client.Send(Hex("1D 28 41 02 00 00 02"));
    client.Send(Hex("12 57"));
    client.Send(Hex("1B 1B 00"));
    // The three lines of a utilities block make one entry, named after the command inside it.
    client.Send(B("! UTILITIES\r\nR-SELFPRINT\r\nPRINT\r\n"));
    client.Send(
        Cat(Hex("21 20 30 20 30 20 32 30 30 20 33 30 30 20 31 0D 0A"), B("COUNTRY PC850(Multilingual)\r\n")));
    // The private command is taken out of the label without ending it: the PRINT that follows is
    // still logged as a label line.
    client.Send(Cat(kPrefix, B("getval \"dpi\"\r\n")));  // a private command inside the label
    client.Send(B("PRINT\r\nHELLO\r\n"));
    // Nine entries: the first three commands, the utilities block, the label header, COUNTRY,
    // getval, PRINT, and HELLO as raw data.
    ASSERT_TRUE(WaitCommands(9));
    std::vector<LogEntry> c = Commands();
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].kind, CmdKind::GsParenA);
    EXPECT_EQ(c[0].value, Hex("00 02"));
    EXPECT_EQ(c[1].kind, CmdKind::Dc2W);
    EXPECT_EQ(c[2].kind, CmdKind::EscEscNul);
    EXPECT_EQ(c[3].kind, CmdKind::CpclUtilities);
    EXPECT_EQ(c[3].name, "R-SELFPRINT");
    EXPECT_EQ(c[4].kind, CmdKind::CpclLabel);
    // The header is logged as text without its CR LF.
    EXPECT_EQ(std::string(c[4].value.begin(), c[4].value.end()), "! 0 0 200 300 1");
    EXPECT_EQ(c[5].kind, CmdKind::CpclLine);
    EXPECT_EQ(c[5].name, "COUNTRY");
    EXPECT_EQ(std::string(c[5].value.begin(), c[5].value.end()), "COUNTRY PC850(Multilingual)");
    EXPECT_EQ(c[6].kind, CmdKind::GetVal);
    EXPECT_EQ(c[7].kind, CmdKind::CpclLine);
    EXPECT_EQ(c[7].name, "PRINT");
    EXPECT_EQ(c[8].kind, CmdKind::Raw) << "text after the label block is print data";
}

TEST_F(SimTest, TextLinesAreRawForReceiptPrintersUnlessTheyRunTspl) {
    StartSim("esc");
    Connect();
    client.Send(B("SELFTEST\r\n"));
    EXPECT_EQ(Entry(CmdKind::Raw).raw, B("SELFTEST\r\n"));
    // The command set decides how a line is read, not the profile the simulator was started with:
    // the same bytes now make a TSPL entry.
    sim->SetCommandSet(2);
    client.Send(B("SELFTEST\r\n"));
    EXPECT_EQ(Entry(CmdKind::TsplLine).name, "SELFTEST");
}

// Languages without a recogniser (ZPL, plain text) are still there byte for byte, per connection.
TEST_F(SimTest, TranscriptHoldsEveryByteOfEachConnection) {
    StartSim("zpl");
    Connect();
    client.Send(B("^XA\r\n^FDa^FS"));
    // The key read sits between two pieces of ZPL, to show that a recognised command stays in the
    // transcript at its place.
    client.Send(Cat(KeyFrame(false, 1, 312, {}, 1), B("^XZ\r\n")));
    client.Close();
    // Nothing is read back here, so the test waits until the simulator has taken in the bytes
    // before it opens the next connection.
    ASSERT_TRUE(sim->WaitUntilQuiet(30, 3000));
    Connect();
    client.Send(B("N\r\n"));
    client.Close();
    ASSERT_TRUE(sim->WaitUntilQuiet(30, 3000));
    const auto all = sim->Transcripts();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(sim->Transcript(1), Cat(Cat(B("^XA\r\n^FDa^FS"), KeyFrame(false, 1, 312, {}, 1)), B("^XZ\r\n")));
    EXPECT_EQ(sim->Transcript(2), B("N\r\n"));
    // A connection number that was never used gives an empty transcript.
    EXPECT_TRUE(sim->Transcript(3).empty());
    // Clearing the log drops the transcripts too, not only the entries.
    sim->ClearLog();
    EXPECT_TRUE(sim->Transcripts().empty());
}

TEST_F(SimTest, CommandsJoinedOrSplitAnywhereParseTheSame) {
    StartSim("esc");
    Connect();
    // A silent reset, a key read, three bytes of print data and a block read. The replies come to
    // 1 + 256 = 257 bytes.
    Bytes stream = Cat(Cat(kResetPrinter, kGetKey312), Cat(Hex("1B 40 41"), Hex("12 62")));
    // Byte by byte.
    for (uint8_t b : stream)
        client.Send({b});
    Bytes replies = client.Read(257, 2000);
    ASSERT_EQ(replies.size(), 257u);
    EXPECT_EQ(replies[0], 1);
    EXPECT_EQ(replies[1], 0x78);
    ASSERT_TRUE(WaitCommands(4));
    std::vector<LogEntry> c = Commands();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].kind, CmdKind::Do);
    EXPECT_EQ(c[1].kind, CmdKind::GetKey);
    EXPECT_EQ(c[2].kind, CmdKind::Raw);
    // The three print bytes came in one at a time but make a single raw entry, closed by the
    // command after them.
    EXPECT_EQ(c[2].raw, Hex("1B 40 41"));
    EXPECT_EQ(c[3].kind, CmdKind::BlockRead);
    // All in one segment.
    sim->ClearLog();
    client.Send(stream);
    EXPECT_EQ(client.Read(257, 2000).size(), 257u);
    ASSERT_TRUE(WaitCommands(4));
    std::vector<LogEntry> d = Commands();
    // The entries of the split run serve as the measure for the joined run, which must give the
    // same kinds and bytes in the same order.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d[i].kind, c[i].kind);
        EXPECT_EQ(d[i].raw, c[i].raw);
        EXPECT_GT(d[i].seq, c[3].seq) << "sequence numbers go on after ClearLog";
    }
}

TEST_F(SimTest, UnknownPrivateCommandIsOneRefusedEntry) {
    StartSim("tspl");
    Connect();
    // Both commands go in one send: the unknown one has to end at its own CR LF, or the key read
    // behind it would get no answer.
    client.Send(Cat(TextCommand("frobnicate \"x\""), kGetKey312));
    EXPECT_EQ(client.Read(1, 2000), Bytes{2});
    std::vector<LogEntry> c = Commands();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].kind, CmdKind::Refused);
    EXPECT_EQ(c[0].name, "frobnicate");
    EXPECT_EQ(c[0].raw, TextCommand("frobnicate \"x\""));
    EXPECT_EQ(c[0].note, "refused: unknown command");
    EXPECT_TRUE(c[0].reply.empty());
}

// A printer finds no name in a bare word and no command in a line without CR LF: such a text
// command is refused, logged as refused with its bytes, carried out never and answered never; the
// command after it is taken as usual.
TEST_F(SimTest, TextCommandsOutOfTheProtocolsFormAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* name;
        const char* note;
    };
    // The lines are put together by hand because TextCommand supplies the proper line end, which
    // some of these cases must lack.
    const Bytes prefix = Hex("1B 1C 26 20 56 31 20");
    // The notes also fix which rule speaks when: "dox" has a well quoted name but fails on its
    // verb, and an empty name in quotes passes the quoting rule yet does not count as a name.
    const std::vector<Case> cases = {
        {"bare action", Cat(prefix, B("do save_param_zone\r\n")), "do", "refused: names not in double quotes"},
        {"bare reset", Cat(prefix, B("do reset_printer\r\n")), "do", "refused: names not in double quotes"},
        {"bare object", Cat(prefix, B("do \"delete\" fonts \"a.ttf\"\r\n")), "do", "refused: names not in double quotes"},
        {"bare item", Cat(prefix, B("do \"delete\" \"fonts\" a.ttf\r\n")), "do", "refused: names not in double quotes"},
        {"bare setval name", Cat(prefix, B("setval wifi_name \"net\"\r\n")), "setval", "refused: names not in double quotes"},
        {"bare setval value", Cat(prefix, B("setval \"wifi_name\" net\r\n")), "setval", "refused: names not in double quotes"},
        {"bare getval name", Cat(prefix, B("getval serial_no\r\n")), "getval", "refused: names not in double quotes"},
        {"unclosed quote", Cat(prefix, B("do \"reset_printer\r\n")), "do", "refused: names not in double quotes"},
        {"two blanks", Cat(prefix, B("do  \"reset_printer\"\r\n")), "do", "refused: names not in double quotes"},
        {"trailing blank", Cat(prefix, B("do \"reset_printer\" \r\n")), "do", "refused: names not in double quotes"},
        {"LF alone", Cat(prefix, B("do \"reset_printer\"\n")), "do", "refused: no CR LF"},
        {"CR inside", Cat(prefix, B("do \"reset\r_printer\"\r\n")), "do", "refused: not a command line"},
        {"action and object only", Cat(prefix, B("do \"delete\" \"fonts\"\r\n")), "do", "refused: wrong number of names"},
        {"empty action", Cat(prefix, B("do \"\"\r\n")), "do", "refused: wrong number of names"},
        {"setval without value", Cat(prefix, B("setval \"wifi_name\"\r\n")), "setval", "refused: wrong number of names"},
        {"getval of two names", Cat(prefix, B("getval \"a\" \"b\"\r\n")), "getval", "refused: wrong number of names"},
        {"unknown verb", Cat(prefix, B("dox \"reset_printer\"\r\n")), "dox", "refused: unknown command"},
        {"verb without blank", Cat(prefix, B("do\r\n")), "do", "refused: not a command line"},
    };
    StartSim("esc");
    // These settings make a command that is carried out by mistake visible: a reset would drop the
    // connection, a delete would remove the font, and a getval or save_param_zone would send an
    // answer.
    sim->SetResetDropsConnection(true);
    sim->SetObject("fonts", "a.ttf", B("data"));
    sim->SetValue("serial_no", "SN1");
    sim->SetDoReply("save_param_zone", B("OK"));
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round needs an empty log, since the checks below take entries 0 and 1 as the
        // refused line and the key read. An answer to the refused line would arrive ahead of the
        // key's byte 1 and fail the comparison.
        sim->ClearLog();
        // The key read after it is answered: the refused line ends where its line end is.
        EXPECT_EQ(Exchange(Cat(c.bytes, kGetKey312), 1), Bytes{1});
        std::vector<LogEntry> log = Commands();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].kind, CmdKind::Refused);
        EXPECT_EQ(log[0].name, c.name);
        EXPECT_EQ(log[0].note, c.note);
        EXPECT_EQ(log[0].raw, c.bytes);
        EXPECT_TRUE(log[0].reply.empty());
        EXPECT_EQ(log[1].kind, CmdKind::GetKey);
    }
    // Nothing was carried out: the connection stands, the font is there, no value was written.
    EXPECT_EQ(sim->OpenConnectionCount(), 1);
    EXPECT_TRUE(sim->Object("fonts", "a.ttf").has_value());
    EXPECT_FALSE(sim->Value("wifi_name").has_value());
}

TEST_F(SimTest, TextCommandWithoutItsLineEndIsRefusedAfterTheIdleTime) {
    StartSim("esc");
    Connect();
    const Bytes partial = Cat(kPrefix, B("do \"reset_printer\""));
    client.Send(partial);
    // No further byte ends the line, so the entry appears only once the simulator has given up
    // waiting. The verb is still read from what came.
    LogEntry e = Entry(CmdKind::Refused);
    EXPECT_EQ(e.raw, partial);
    EXPECT_EQ(e.name, "do");
    EXPECT_EQ(e.note, "refused: no CR LF");
    EXPECT_TRUE(Commands().size() == 1u);
}

TEST_F(SimTest, TextCommandsInTheProtocolsFormAreTaken) {
    StartSim("esc");
    Connect();
    sim->SetObject("fonts", "a b.ttf", B("data"));
    // Spelled out in hex, so that the accepted form is pinned without the help of TextCommand.
    client.Send(Hex("1B 1C 26 20 56 31 20 73 65 74 76 61 6C 20 22 77 69 66 69 5F 6E 61 6D 65 22 20 22 6D 79 20 6E 65 74 "
                    "22 0D 0A"));  // setval "wifi_name" "my net"
    EXPECT_EQ(Exchange(Hex("1B 1C 26 20 56 31 20 67 65 74 76 61 6C 20 22 77 69 66 69 5F 6E 61 6D 65 22 0D 0A"), 7),
              Cat(B("my net"), Bytes{0}));  // getval "wifi_name"
    EXPECT_EQ(Exchange(TextCommand("do \"delete\" \"fonts\" \"a b.ttf\""), 2), B("OK"));
    // The blank is part of the one name, so the line keeps to the form and is logged as an action,
    // though nothing answers it.
    EXPECT_EQ(Exchange(TextCommand("do \"get_counter heat\""), 1, 100), Bytes{});  // a blank inside the quotes
    std::vector<LogEntry> log = Commands();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, CmdKind::SetVal);
    EXPECT_EQ(log[0].name, "wifi_name");
    EXPECT_EQ(log[0].value, B("my net"));
    EXPECT_EQ(log[1].kind, CmdKind::GetVal);
    EXPECT_EQ(log[2].kind, CmdKind::Do);
    EXPECT_EQ(log[2].item, "a b.ttf");
    EXPECT_EQ(log[3].kind, CmdKind::Do);
    EXPECT_EQ(log[3].name, "get_counter heat");
}

TEST_F(SimTest, UnfinishedCommandIsLoggedAsRawAfterTheIdleTime) {
    StartSim("esc");
    Connect();
    // Ten bytes are the prefix of seven and "get", so the verb itself is cut. This is logged as
    // raw, whereas the text command above, whose verb is whole, is logged as refused.
    Bytes partial(kGetKey312.begin(), kGetKey312.begin() + 10);
    client.Send(partial);
    LogEntry e = Entry(CmdKind::Raw);
    EXPECT_EQ(e.raw, partial);
    EXPECT_EQ(e.note, "incomplete");
    EXPECT_EQ(Exchange(kGetKey312, 1), Bytes{1}) << "the stream goes on after it";
}

TEST_F(SimTest, AddedRecogniserIsTriedFirst) {
    StartSim("esc");
    printer_sim::Recogniser r;
    r.name = "download_block";
    // Called with the bytes at hand, which may be only the start of a command. A wrong byte is
    // reported before a short length, so other commands are not held back. For DD CC both bytes
    // fit but 2 is less than 6, hence NeedMore; with BB AA 01 02 added it is a match of 6 bytes.
    r.match = [](const uint8_t* d, size_t n, size_t& len) {
        const uint8_t magic[] = {0xDD, 0xCC, 0xBB, 0xAA};
        for (size_t i = 0; i < n && i < 4; ++i)
            if (d[i] != magic[i]) return printer_sim::Recogniser::Result::NoMatch;
        if (n < 6) return printer_sim::Recogniser::Result::NeedMore;
        // The length tells the simulator how many bytes belong to this command; what follows them
        // is parsed afresh.
        len = 6;
        return printer_sim::Recogniser::Result::Match;
    };
    // Gets the matched bytes: the four of the magic are skipped, leaving 01 02 as the value, and
    // the bytes returned are sent as the answer.
    r.handle = [](const Bytes& cmd, LogEntry& e) {
        e.value = Bytes(cmd.begin() + 4, cmd.end());
        return Bytes{0x06};
    };
    sim->AddRecogniser(r);
    Connect();
    // The magic is cut in two sends, so the recogniser has to ask for more before it can match.
    client.Send(Hex("DD CC"));
    EXPECT_EQ(Exchange(Hex("BB AA 01 02"), 1), Hex("06"));
    LogEntry e = Entry(CmdKind::Other);
    // The handler sets only the value; the entry's name comes from the recogniser.
    EXPECT_EQ(e.name, "download_block");
    EXPECT_EQ(e.value, Hex("01 02"));
}

}  // namespace
