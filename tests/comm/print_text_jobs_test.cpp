// The test-text prints against the printer simulator: every byte the printer receives for a
// model, command family, command set (key 312) and encoding, compared with the job written out
// from each printer language as its manual gives it; and the failures a user must hear of.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/print_text_jobs.h"
#include "core/common_texts.h"
#include "support/sim_printer_harness.h"

namespace ZORV_UNITY_ID {

using printer_sim::Fault;

// The getkey frame of key 312 asking for one byte: ESC FS "& V1 " "getkey" CR LF area, id low, id
// high, length.
std::string CmdSetQuery(char area) { return std::string("\x1B\x1C& V1 getkey\r\n") + area + "\x38\x01\x01"; }

class PrintTextJobs : public ::testing::Test {
protected:
    // A fresh printer and context for each start.
    void Start(const std::string& model, int family, const std::string& profile, int cmdSet = 1) {
        hp = std::make_unique<SimPrinterHarness>();
        request = PrintTextRequest{};
        h().Start(model, family, profile);
        ctx().PrinterTypeIniFile = "PrinterTypeList_Mobile.ini";
        LoadLanguageStrings(ctx());
        h().sim->SetCommandSet(static_cast<uint8_t>(cmdSet));
    }
    // Everything the printer received, all connections in order, once every connection has ended.
    std::string Received() const {
        EXPECT_TRUE(h().sim->WaitUntilQuiet(30, 3000));
        std::string all;
        for (const auto& [connection, bytes] : h().sim->Transcripts()) all.append(bytes.begin(), bytes.end());
        return all;
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& b : h().t.boxes->boxes)
            if (b.kind == "show") out.push_back(b.text);
        return out;
    }
    void Print(const std::string& text, bool ticked = false, int codePage = 0) {
        request.Text = text;
        request.LanguageTicked = ticked;
        request.CodePage = codePage;
        PrintTextGeneral(ctx(), request);
    }

    SimPrinterHarness& h() const { return *hp; }
    Context& ctx() const { return hp->ctx; }

    std::unique_ptr<SimPrinterHarness> hp;
    PrintTextRequest request;
};

struct JobCase {
    const char* name;
    const char* model;
    int family;
    const char* profile;
    int cmdSet;
    std::string text;
    bool ticked;
    int codePage;
    std::string expected;
};

// Two lines "AB" and "CD" (three for EPL) through every road of the general print.
TEST_F(PrintTextJobs, EachModelFamilyCommandSetAndEncodingSendsItsJob) {
    const std::string cpcl500 =
        "! 0 200 200 500 1\r\nTEXT 5 0 78 40 AB\r\nTEXT 5 0 78 80 CD\r\nFORM\r\nPRINT\r\n";
    const std::string cpclK583 =
        "! 0 200 200 160 1\r\nTEXT 5 0 78 40 AB\r\nTEXT 5 0 78 70 CD\r\nFORM\r\nPRINT\r\n";
    const std::string crlf3 = "\r\n\r\n\r\n";
    const JobCase cases[] = {
        {"K715ES label", "QV-K715ES", CmdFamilyCpcl, "cpcl", 1, "AB\r\nCD", false, 0, cpcl500 + crlf3},
        {"K583 set 0", "QV-K583", CmdFamilyEsc, "esc", 0, "AB\r\nCD", false, 0,
         CmdSetQuery('\x01') + cpclK583 + crlf3},
        {"K583 set 1", "QV-K583", CmdFamilyEsc, "esc", 1, "AB\r\nCD", false, 0,
         CmdSetQuery('\x01') + "AB\r\nCD" + crlf3},
        {"K583 set 7", "QV-K583", CmdFamilyEsc, "esc", 7, "AB\r\nCD", false, 0, CmdSetQuery('\x01')},
        {"R846 prepared text", "QV-R846", CmdFamilyCpcl, "cpcl", 1, "AB\r\nCD", false, 0, "AB\r\nCD" + crlf3},
        {"R846PRO set 2", "QV-R846PRO", CmdFamilyCpcl, "cpcl", 2, "AB\r\nCD", false, 0,
         CmdSetQuery('\x01') + "AB\r\nCD" + crlf3},
        {"R846PRO set 1", "QV-R846PRO", CmdFamilyCpcl, "cpcl", 1, "AB\r\nCD", false, 0,
         CmdSetQuery('\x01') + cpcl500 + crlf3},
        {"R846PRO set 0 ANSI", "QV-R846PRO", CmdFamilyCpcl, "cpcl", 0, "AB\r\nCD", false, 0,
         CmdSetQuery('\x01') +
             "^XA\r\n^LL208\r\n^LH0,0\r\n^FO80,15^CI14^A@N,24,24,E:SIMSUN.TTF^FDAB^FS\r\n"
             "^FO80,69^CI14^A@N,24,24,E:SIMSUN.TTF^FDCD^FS\r\n^XZ\r\n"},
        {"R846PRO set 0 CP936", "QV-R846PRO", CmdFamilyCpcl, "cpcl", 0, "\xE4\xB8\xAD", true, 936,
         CmdSetQuery('\x01') +
             "^XA\r\n^LL154\r\n^LH0,0\r\n^FO0,15^CI14^A@N,24,24,E:SIMSUN.TTF^FD\xD6\xD0^FS\r\n^XZ\r\n"},
        {"R846PRO set 0 CP866 goes as UTF-8", "QV-R846PRO", CmdFamilyCpcl, "cpcl", 0, "\xD0\x96", true, 866,
         CmdSetQuery('\x01') + "^XA\r\n^CI28\r\n^LL500\r\n^FO0,15\r\n^A@N,30,30,E:tt0003m_^FD\xD0\x96^FS\r\n^XZ\r\n"},
        {"ZPL family", "QZ577", CmdFamilyZpl, "zpl", 1, "AB\r\nCD", false, 0,
         "^XA\r\n^LL208\r\n^LH0,0\r\n^FO0,10^CI14^A@N,24,24,E:SIMSUN.TTF^FDAB^FS\r\n"
         "^FO0,64^CI14^A@N,24,24,E:SIMSUN.TTF^FDCD^FS\r\n^XZ\r\n"},
        {"ZPL field with a caret", "QZ577", CmdFamilyZpl, "zpl", 1, "a^b_c~", false, 0,
         "^XA\r\n^LL154\r\n^LH0,0\r\n^FO0,10^CI14^A@N,24,24,E:SIMSUN.TTF^FH^FDa_5Eb_5Fc_7E^FS\r\n^XZ\r\n"},
        {"ZPL field with an underscore only", "QZ577", CmdFamilyZpl, "zpl", 1, "a_b", false, 0,
         "^XA\r\n^LL154\r\n^LH0,0\r\n^FO0,10^CI14^A@N,24,24,E:SIMSUN.TTF^FDa_b^FS\r\n^XZ\r\n"},
        {"QZ677 in UTF-8", "QZ677", CmdFamilyZpl, "zpl", 1, "Xin ch\xC3\xA0o", true, 65001,
         "\x1B\x1C& V1 setval \"viet_mode\" \"2\"\r\n^XA\r\n^CI32\r\n^LL154\r\n^LH0,0\r\n"
         "^FO0,10^AZN,24,12^FDXin ch\xC3\xA0o^FS\r\n^XZ\r\n"},
        {"EPL with a quote and a backslash", "QV-EPL", 5, "tspl", 1, "A\r\nB\"q\r\nC\\", false, 0,
         "N\r\nA10,10,0,1,2,2,N,\"A\"\r\nA10,64,0,1,2,2,N,\"B\\\"q\"\r\nA10,118,0,1,2,2,N,\"C\\\\\"\r\nP1\r\n"},
        {"plain text", "QV-G651", CmdFamilyEsc, "esc", 1, "AB\r\nCD", false, 0, "AB\r\nCD\n"},
        {"plain text in CP1251", "QV-G651", CmdFamilyEsc, "esc", 1, "\xD0\x96", true, 1251, "\xC6\n"},
        {"ESC S first", "RKZ47", CmdFamilyEsc, "esc", 1, "AB", false, 0, "\x1BS" "AB\n"},
        {"CPCL family without its own language", "QV-CPCL", CmdFamilyCpcl, "cpcl", 1, "AB\r\nCD", false, 0,
         cpcl500},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.model, c.family, c.profile, c.cmdSet);
        Print(c.text, c.ticked, c.codePage);
        EXPECT_EQ(Received(), c.expected);
        EXPECT_EQ(h().sim->OpenConnectionCount(), 0);
        EXPECT_EQ(h().sim->ConnectionCount(), 1);
        EXPECT_TRUE(Shown().size() <= 1u);  // the CPCL family tells that it could not ask the printer
    }
}

TEST_F(PrintTextJobs, TwoLinesOfTheTrueTypeLabelSetTheLabelLengthTo208) {
    Start("QV-CPCL", CmdFamilyCpcl, "cpcl");
    ctx().DeveloperMode = true;
    h().t.boxes->inputAnswers = {std::string("QV-CPCL"), std::string("1")};
    Print("AB\r\nCD");
    EXPECT_EQ(Received(),
              "^XA\r\n^LL208^FO0,10^A@N,50,50,E:SIMSUN.TTF^FDAB^FS\r\n^FO0,64^A@N,50,50,E:SIMSUN.TTF^FDCD^FS\r\n"
              "^XZ\r\n");
}

// The CPCL family asks the printer's command set when the model's settings say so.
TEST_F(PrintTextJobs, CpclFamilyFollowsTheCommandSetAndPutsItsSettingsBack) {
    Start("QV-CPCL", CmdFamilyCpcl, "cpcl", 1);
    ctx().PrintTextAllowed = true;
    ctx().PrintTextModeSel = 2;
    ctx().PrintTextListHit = 1;
    ctx().PrintTextCmdSel = 2;
    ctx().PrintTextIntSetting = 2;
    // Command set 1 with selector 2: encoding 0, the CPCL label and two more line ends.
    Print("AB");
    EXPECT_EQ(Received(), CmdSetQuery('\x01') + "! 0 200 200 500 1\r\nTEXT 5 0 78 40 AB\r\nFORM\r\nPRINT\r\n\r\n\r\n");
    EXPECT_EQ(ctx().PrintTextEncodingSel, 0);
    EXPECT_EQ(ctx().PrintTextInitDone, 1);
    EXPECT_EQ(ctx().PrintTextByteSetting1, 0);
    EXPECT_EQ(ctx().PrintTextIntSetting, 2);
    EXPECT_TRUE(Shown().empty());

    // Command set 0: encoding 3, the label without the extra line ends.
    h().sim->ClearLog();
    h().sim->SetCommandSet(0);
    Print("AB");
    EXPECT_EQ(Received(), CmdSetQuery('\x01') + "! 0 200 200 500 1\r\nTEXT 5 0 78 40 AB\r\nFORM\r\nPRINT\r\n");
    EXPECT_EQ(ctx().PrintTextEncodingSel, 3);
    EXPECT_EQ(ctx().PrintTextByteSetting2, 0);
    EXPECT_EQ(ctx().PrintTextIntSetting, 2);

    // A printer that does not answer: the protocol-type text, then the CPCL label.
    h().sim->ClearLog();
    h().sim->SetFault("getkey:312", Fault::NoReply());
    Print("AB");
    EXPECT_EQ(Received(), CmdSetQuery('\x01') + "! 0 200 200 500 1\r\nTEXT 5 0 78 40 AB\r\nFORM\r\nPRINT\r\n");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].find("{0}"), std::string::npos);
}

TEST_F(PrintTextJobs, CpclLabelRowsTakeTheCombosAndMendWhatIsNoNumber) {
    Start("QV-K583", CmdFamilyEsc, "esc", 0);
    request.PrintableHeight = "tall";
    request.RowHeight = " 44 ";
    Print("AB\r\nCD");
    EXPECT_EQ(Received(), CmdSetQuery('\x01') +
                              "! 0 200 200 80 1\r\nTEXT 5 0 78 40 AB\r\nTEXT 5 0 78 84 CD\r\nFORM\r\nPRINT\r\n\r\n\r\n\r\n");
    EXPECT_EQ(request.PrintableHeight, "80");
    EXPECT_EQ(request.RowHeight, " 44 ");
}

TEST_F(PrintTextJobs, FailuresAreShownAndSendNothingFurther) {
    Start("QV-G651", CmdFamilyEsc, "esc");
    // A character the ANSI code page has not: reported with the code page, nothing written.
    Print("ok \xE4\xB8\xAD");
    EXPECT_EQ(Received(), "");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("CP1252"), std::string::npos);
    EXPECT_NE(Shown()[0].find("\xE4\xB8\xAD"), std::string::npos);
    EXPECT_EQ(h().sim->OpenConnectionCount(), 0);

    // An empty text.
    h().t.boxes->boxes.clear();
    Print(" \r\n ");
    EXPECT_EQ(Shown(), std::vector<std::string>{ctx().Lang_Err_ImportNull});

    // The R846PRO family stops with the read error when the command set cannot be read.
    h().t.boxes->boxes.clear();
    ctx().CurPrinterModel = "QV-R846PRO";
    h().sim->SetFault("getkey:312", Fault::Drop());
    Print("AB");
    EXPECT_EQ(Shown(), std::vector<std::string>{ctx().Lang_Err_ReadData});

    // The K583 family sends nothing when the read fails.
    h().t.boxes->boxes.clear();
    h().sim->ClearLog();
    ctx().CurPrinterModel = "QV-K583";
    Print("AB");
    EXPECT_EQ(Received(), CmdSetQuery('\x01'));
    EXPECT_TRUE(Shown().empty());

    // A port that does not open: the open error without code, and the settings stay.
    h().t.boxes->boxes.clear();
    h().sim->ClearFaults();
    ctx().PrintTextIntSetting = 3;
    h().sim->SetRefuseConnections(true);
    Print("AB");
    EXPECT_EQ(Shown(), std::vector<std::string>{ctx().Lang_Err_OpenPort});
    EXPECT_EQ(ctx().PrintTextIntSetting, 3);
    h().sim->SetRefuseConnections(false);
}

TEST_F(PrintTextJobs, TsplLabelWritesClsSizeTextLinesAndPrint) {
    Start("QV-K715E", CmdFamilyTspl, "tspl");
    PrintTextLabelRequest r;
    r.Text = "AB\r\nsay \"hi\"";
    r.WidthMm = " 48 ";
    r.HeightMm = "30";
    PrintTextLabel(ctx(), r);
    EXPECT_EQ(Received(),
              "CLS\r\nSIZE 48 mm,30 mm\r\nTEXT 10,10,\"0\",0,1,1,\"AB\"\r\n"
              "TEXT 10,64,\"0\",0,1,1,\"say \\[\"]hi\\[\"]\"\r\nPRINT 1\r\n");

    h().sim->ClearLog();
    ctx().CurPrinterModel = "QV-K715E-F6";
    r.Text = "AB";
    PrintTextLabel(ctx(), r);
    EXPECT_EQ(Received(), "CLS\r\nSIZE 48 mm,30 mm\r\nTEXT 10,10,\"0\",0,24,24,\"AB\"\r\nPRINT 1\r\n");

    // A QZ677-list model with UTF-8 chosen: the Vietnamese mode first, the lines in UTF-8.
    h().sim->ClearLog();
    ctx().CurPrinterModel = "QZ677";
    r.Text = "Vi\xE1\xBB\x87t";
    r.LanguageTicked = true;
    r.CodePage = 65001;
    PrintTextLabel(ctx(), r);
    EXPECT_EQ(Received(),
              "\x1B\x1C& V1 setval \"viet_mode\" \"2\"\r\nCLS\r\nSIZE 48 mm,30 mm\r\n"
              "TEXT 10,10,\"Z\",0,1,1,\"Vi\xE1\xBB\x87t\"\r\nPRINT 1\r\n");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(PrintTextJobs, TsplLabelFailures) {
    Start("QV-K715E", CmdFamilyTspl, "tspl");
    PrintTextLabelRequest r;
    r.Text = "  ";
    r.WidthMm = r.HeightMm = "30";
    PrintTextLabel(ctx(), r);
    EXPECT_EQ(Shown(), std::vector<std::string>{ctx().Lang_Err_ImportNull});
    EXPECT_EQ(Received(), "");

    h().t.boxes->boxes.clear();
    h().sim->SetRefuseConnections(true);
    r.Text = "AB";
    PrintTextLabel(ctx(), r);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], ctx().Lang_Err_OpenPort + ":" + std::to_string(ctx().LastResult));
    h().sim->SetRefuseConnections(false);
}

TEST_F(PrintTextJobs, PlainPrintSendsTheTextAndFiveLineEnds) {
    Start("QV-K715ES", CmdFamilyEsc, "esc");
    PrintTextPlain(ctx(), "AB\r\nCD");
    EXPECT_EQ(Received(), "AB\r\nCD\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(h().sim->OpenConnectionCount(), 0);

    h().sim->SetRefuseConnections(true);
    PrintTextPlain(ctx(), "AB");
    EXPECT_EQ(Shown(), std::vector<std::string>{ctx().Lang_Err_OpenPort});
    h().sim->SetRefuseConnections(false);
}

}  // namespace
