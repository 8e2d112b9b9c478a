// The forms a printer may give its listings (SimState::listingForms): the exact bytes of each
// listing in every form, the default being the form the simulator has always sent.
#include <gtest/gtest.h>

#include <optional>

#include "sim/sim_fixture.h"

namespace ZORV_UNITY_ID {

using namespace simtest;
using printer_sim::ListingForms;

const Bytes kCrLf = {'\r', '\n'};

// Each test starts one profile, fills its storage, then walks a table of cases. Every case
// installs its forms with SetListingForms before asking for the listing and compares the raw bytes
// through ExpectAnswer.
class ListingFormsTest : public SimTest {
protected:
    // Must run first in a test, since it creates the simulator and connects the client. All cases
    // of a test share that one connection, so an answer has to be read completely before the next
    // command goes out.
    void Start(const std::string& profile) {
        StartSim(profile);
        Connect();
    }
    // The whole answer to `command`, and nothing after it: the command is followed by a read of
    // the command-set key, whose one byte must come right after the expected answer.
    void ExpectAnswer(const Bytes& command, const Bytes& expected) {
        // The probe finds wrong lengths without waiting for silence. A surplus byte in the answer
        // takes the place of the probe's byte and the comparison fails; a missing one leaves the
        // read a byte short. It also makes an empty expected answer checkable: exactly one byte,
        // the probe's, must arrive.
        const Bytes probe = KeyFrame(false, 1, 312, {}, 1);
        const Bytes got = Exchange(Cat(command, probe), expected.size() + 1);
        EXPECT_EQ(got, Cat(expected, {sim->CommandSet()}));
    }
};

TEST_F(ListingFormsTest, ZplListingEndsWithEtxAndItsTail) {
    Start("zpl");
    // This value comes back as the number in the "bytes free" line.
    sim->SetValue("remain_capacity", "5000");
    sim->SetObject(printer_sim::kZplGraphicKind, "E:LOGO.GRF", Bytes(12, 0));
    // Stops at ETX so that each case can append its own tail. The 12 is the size of the graphic
    // stored above.
    const Bytes listing = B("\x02\r\n- DIR E:*.GRF\r\n* E:LOGO.GRF 12\r\n-5000 bytes free\r\n\x03");
    struct Case {
        const char* name;
        // An optional is needed because empty Bytes is itself a form, "send nothing here", and
        // must differ from leaving the default alone.
        std::optional<Bytes> tail;  // nullopt: the default form
        Bytes expected;
    };
    const Case cases[] = {
        {"default: CR LF after ETX", std::nullopt, Cat(listing, kCrLf)},
        {"CR LF", kCrLf, Cat(listing, kCrLf)},
        {"nothing after ETX", Bytes{}, listing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that a field the case leaves out is back at its default and
        // not at the previous case's value.
        ListingForms forms;
        if (c.tail) forms.zplAfterEtx = *c.tail;
        sim->SetListingForms(forms);
        ExpectAnswer(B("^XA\r\n^HWE:*.GRF\r\n^XZ\r\n"), c.expected);
    }
}

TEST_F(ListingFormsTest, TsplFileListingEndsWithAnyByteUpToBlank) {
    Start("tspl");
    sim->SetObject(printer_sim::kTsplFlashKind, "A.BAS", B("CLS\r\n"));
    sim->SetObject(printer_sim::kTsplFlashKind, "LOGO.BMP", B("BM"));
    struct Case {
        const char* name;
        std::optional<Bytes> end;  // nullopt: the default form
        Bytes empty;               // the answer for an empty storage; empty: the end alone
        Bytes flash, ram;          // the answers to "ZZZFILES F" and "ZZZFILES N" (RAM is empty)
    };
    // The last two rows show that a set empty-storage answer replaces the end and is not followed
    // by it: with CR LF as the end, the RAM answer is still the single byte 00 or CR.
    const Case cases[] = {
        {"default: CR LF", std::nullopt, {}, B("A.BAS,LOGO.BMP\r\n"), B("\r\n")},
        {"CR", Bytes{'\r'}, {}, B("A.BAS,LOGO.BMP\r"), B("\r")},
        {"LF", Bytes{'\n'}, {}, B("A.BAS,LOGO.BMP\n"), B("\n")},
        {"NUL", Bytes{0x00}, {}, Cat(B("A.BAS,LOGO.BMP"), {0x00}), {0x00}},
        {"blank", Bytes{' '}, {}, B("A.BAS,LOGO.BMP "), B(" ")},
        {"empty storage as one NUL", kCrLf, {0x00}, B("A.BAS,LOGO.BMP\r\n"), {0x00}},
        {"empty storage as one CR", kCrLf, {'\r'}, B("A.BAS,LOGO.BMP\r\n"), B("\r")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListingForms forms;
        if (c.end) forms.tsplFilesEnd = *c.end;
        // Assigned without a check, unlike the end: here empty Bytes already is the default
        // meaning, an empty storage answered by the end alone.
        forms.tsplFilesEmpty = c.empty;
        sim->SetListingForms(forms);
        ExpectAnswer(B("ZZZFILES F\r\n"), c.flash);
        ExpectAnswer(B("ZZZFILES N\r\n"), c.ram);
    }
}

TEST_F(ListingFormsTest, CardListingJoinsLinesAndEndsWithItsTail) {
    Start("tspl");
    struct Case {
        const char* name;
        std::optional<Bytes> join, tail;  // nullopt: the default form
        Bytes listed, empty;              // answers with two files, and with none
    };
    // The join stands only between names and the tail comes once, after the last. With no files
    // there is no join, and the answer is the tail alone.
    const Case cases[] = {
        {"default: CR between, CR LF after", std::nullopt, std::nullopt, B("A.BAS\rLOGO.BMP\r\n"), B("\r\n")},
        {"CR LF between", kCrLf, std::nullopt, B("A.BAS\r\nLOGO.BMP\r\n"), B("\r\n")},
        {"two NULs after", std::nullopt, Bytes{0x00, 0x00}, Cat(B("A.BAS\rLOGO.BMP"), {0x00, 0x00}),
         {0x00, 0x00}},
        {"OK after", kCrLf, B("OK"), B("A.BAS\r\nLOGO.BMPOK"), B("OK")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListingForms forms;
        if (c.join) forms.tsplCardListJoin = *c.join;
        if (c.tail) forms.tsplCardListTail = *c.tail;
        sim->SetListingForms(forms);
        // Asked before the files are stored, so this order within the loop matters.
        ExpectAnswer(B("~!F\r\n"), c.empty);
        sim->SetObject(printer_sim::kTsplCardKind, "A.BAS", B("CLS\r\n"));
        sim->SetObject(printer_sim::kTsplCardKind, "LOGO.BMP", B("BM"));
        ExpectAnswer(B("~!F\r\n"), c.listed);
        // Puts back the profile's fresh state, which drops both files; otherwise the next case's
        // first listing would not be empty.
        sim->SetState(*PrinterSim::ProfileState("tspl"));
    }
}

TEST_F(ListingFormsTest, ObjectListsEndWithOrWithoutTheirZeroByte) {
    Start("esc");
    sim->SetObject("bitmaps", "E_logo.bmp", Bytes(10, 1));
    sim->SetObject("bitmaps", "R_b.bmp", Bytes(20, 2));
    sim->SetObject("fonts", "E_f.ttf", Bytes(30, 3));
    struct Case {
        const char* name;
        std::optional<Bytes> end;  // nullopt: the default form
        Bytes bitmaps, fonts, labels;
    };
    // No labels are stored, so that answer is the bare end, and in the "nothing" case no byte at
    // all precedes the probe's.
    const Case cases[] = {
        {"default: 00", std::nullopt, Cat(B("E_logo.bmp,R_b.bmp"), {0x00}), Cat(B("E_f.ttf"), {0x00}), {0x00}},
        {"nothing", Bytes{}, B("E_logo.bmp,R_b.bmp"), B("E_f.ttf"), {}},
        {"CR LF", kCrLf, B("E_logo.bmp,R_b.bmp\r\n"), B("E_f.ttf\r\n"), B("\r\n")},
        {"00 CR LF", Bytes{0x00, '\r', '\n'}, Cat(B("E_logo.bmp,R_b.bmp"), {0x00, '\r', '\n'}),
         Cat(B("E_f.ttf"), {0x00, '\r', '\n'}), {0x00, '\r', '\n'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListingForms forms;
        if (c.end) forms.objectListEnd = *c.end;
        sim->SetListingForms(forms);
        ExpectAnswer(TextCommand("getval \"bitmaps\""), c.bitmaps);
        ExpectAnswer(TextCommand("getval \"fonts\""), c.fonts);
        ExpectAnswer(TextCommand("getval \"labels\""), c.labels);
        // A capacity is a text value: its 00 stays.
        ExpectAnswer(TextCommand("getval \"use_capacity\""), Cat(B("40"), {0x00}));
    }
}

TEST_F(ListingFormsTest, DplPictureListingEndsAvailWithItsTail) {
    Start("ppl-dpl");
    sim->SetValue("remain_capacity", "81920");
    sim->SetObject(printer_sim::kDplPictureKind, "LOGO", B("BM"));
    sim->SetObject(printer_sim::kDplPictureKind, "SEAL", B("BM"));
    struct Case {
        const char* name;
        const char* controlCodes;
        Bytes request;
        std::optional<Bytes> end;  // nullopt: the default form
        Bytes expected;
    };
    const Bytes standard = {0x02, 'W', 'G', '\r', '\n'};
    const Bytes alternate2 = B("~WG\r\n");
    const Case cases[] = {
        {"default: the terminator", "standard", standard, std::nullopt, B("IMAGES\rLOGO\rSEAL\rAVAIL 81920\r")},
        {"default with the terminator |", "alternate-2", alternate2, std::nullopt,
         B("IMAGES|LOGO|SEAL|AVAIL 81920|")},
        {"CR LF", "alternate-2", alternate2, kCrLf, B("IMAGES|LOGO|SEAL|AVAIL 81920\r\n")},
        {"nothing", "standard", standard, Bytes{}, B("IMAGES\rLOGO\rSEAL\rAVAIL 81920")},
        {"NUL", "standard", standard, Bytes{0x00}, Cat(B("IMAGES\rLOGO\rSEAL\rAVAIL 81920"), {0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case because the rows switch between the two sets in both directions. The
        // request's lead-in and the listing's terminator both depend on it.
        sim->SetValue("control_codes", c.controlCodes);
        ListingForms forms;
        // The optional is handed over whole: unset means the current terminator, CR or | by
        // control codes, so no fixed default bytes would do. A set end replaces only the
        // terminator after AVAIL; the earlier lines keep theirs.
        forms.dplAvailEnd = c.end;
        sim->SetListingForms(forms);
        ExpectAnswer(c.request, c.expected);
    }
}

TEST_F(ListingFormsTest, NvKeyCodeGroupsEndWithOrWithoutTheirZeroByte) {
    Start("esc");
    const Bytes request = Hex("1D 28 4C 04 00 30 40 4B 43");
    // Two-digit codes 00 to 41, two more than one group holds: the first group carries 40 codes
    // (80 characters), the second "4041".
    std::vector<std::string> many;
    std::string first, rest;
    for (int i = 0; i < 42; ++i) {
        many.push_back((i < 10 ? "0" : "") + std::to_string(i));
        (i < 40 ? first : rest) += many.back();
    }
    struct Case {
        const char* name;
        std::optional<Bytes> end;  // nullopt: the default form
        Bytes tail;
    };
    const Case cases[] = {
        {"default: 00", std::nullopt, {0x00}},
        {"nothing", Bytes{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListingForms forms;
        if (c.end) forms.nvGroupEnd = *c.end;
        sim->SetListingForms(forms);
        // Without codes the answer is still a complete group: header, no codes, then the end.
        sim->SetNvKeyCodes({});
        ExpectAnswer(request, Cat(Hex("37 72 40"), c.tail));
        sim->SetNvKeyCodes({"00", "01", "07"});
        ExpectAnswer(request, Cat(Cat(Hex("37 72 40"), B("000107")), c.tail));
        // In groups: each group has the same end; ACK asks for the next one.
        sim->SetNvKeyCodes(many);
        // The header's third byte is 41 while another group follows and 40 on the last one.
        ExpectAnswer(request, Cat(Cat(Hex("37 72 41"), B(first)), c.tail));
        // ExpectAnswer's probe has run between the first group and this ACK, so the pending group
        // must outlast another command on the connection.
        ExpectAnswer(Hex("06"), Cat(Cat(Hex("37 72 40"), B(rest)), c.tail));
    }
}

}  // namespace ZORV_UNITY_ID
