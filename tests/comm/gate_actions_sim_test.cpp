// The basic-information gate, the configuration page and the printer actions against the printer
// simulator: the bytes that reach the printer, the machine-code result file and the gate's answer.
#include <gtest/gtest.h>

#include "comm/basic_info_gate.h"
#include "comm/dev_new_prt.h"
#include "comm/lib_modules.h"
#include "comm/printer_actions.h"
#include "comm/printer_cmd.h"
#include "core/catalog.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/logs.h"
#include "core/zorvvar.h"
#include "support/failing_writes_library.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

// Copies the characters one for one. A plain literal stops at its first zero byte on the way into
// std::string, so expected commands that hold a zero, such as 1B 1B 00, are written as Bytes lists
// instead.
Bytes B(const std::string& s) { return {s.begin(), s.end()}; }

class GateSimTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can take a listening
    // simulator for granted.
    void SetUp() override {
        ASSERT_TRUE(sim.Start()) << sim.LastError();
        ctx.MakePrinterConnection = MakeDevNewPrt;
        ctx.ConstVar = std::make_unique<TConstVar>();
        CreateZorvVar(ctx);
        ctx.PgmOrCdrDir = t.root.str() + "prog/PgmOrCdr/";
        ctx.FilesDir = t.FilesDir();
        ctx.PrinterTypeIniFile = "PrinterTypeList_Mobile.ini";
        // ZNX9 is the one model named in this list, and its row in the configuration page table
        // expects the bytes 12 57. Both places have to change together.
        t.root.Write("prog/files/PrinterTypeList_Mobile.ini", "[ParameterSet]\r\nZNXPrintSelf=,ZNX9,\r\n");
    }
    void TearDown() override {
        // The object may be missing here: a test can fail before Select made it, and the factory
        // settings action destroys it. The library's port is closed in either case.
        if (TDevNewPrt* dev = DevPrtOf(ctx)) dev->ClosePort();
        PrtPortClose(ctx);
    }
    // A printer selection of model on the simulator's port.
    void Select(const std::string& model, int family) {
        // All the model fields start out equal, so a test can tell whether the gate replaced
        // CurModelByMachineCode: K583MB6 turns it into a GUID, while a missing code leaves the
        // selected model.
        ctx.CurPrinterModel = ctx.CurPrinterModelCopy = ctx.CurBaseModel = model;
        ctx.CurModelByMachineCode = model;
        ctx.CmdFamily = family;
        ctx.CurPortString = SimPortString(sim);
        // A failed ASSERT in a helper leaves only the helper. The calling test runs on, so the
        // first failure reported is the one to read.
        ASSERT_EQ(PrtPrinterCreator(ctx, model), 0);
        TDevNewPrt* dev = DevPrtOf(ctx);
        ASSERT_NE(dev, nullptr);
        dev->PortTypeText = "NET";
        dev->PortType = PortTypeNet;
        // CreatePort has to come before the lines that use dev->Port. The handle set last belongs
        // to the printer that PrtPrinterCreator made above.
        dev->CreatePort(family);
        dev->Port->ModelName = model;
        dev->PortString = ctx.CurPortString;
        dev->Port->SetHandle(PrtGetHandle(ctx));
    }
    // The commands since the last ClearLog, once the port has been opened and closed again for
    // good (an action may reopen it).
    std::vector<LogEntry> Commands() {
        // The result is ignored on purpose: where no connection is made, this wait runs out after
        // 2000 ms and the list comes back empty. Connection events are not in sim.Commands(), so
        // an empty list does not show that the port stayed closed; sim.Log() does.
        sim.WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Connect; }, 2000);
        sim.WaitUntilQuiet(30, 2000);
        return sim.Commands();
    }
    // The raw bytes of every command but the connection events, joined.
    Bytes Sent() {
        Bytes all;
        for (const LogEntry& e : Commands()) all.insert(all.end(), e.raw.begin(), e.raw.end());
        return all;
    }
    std::string ResultFile(const std::string& model) { return ReadFileText(GetMachineCodeResIni(ctx, model)); }
    // Finds the part anywhere in the text, which lets a key be checked for its presence alone, as
    // with "Time=".
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // The code goes out as 8 bytes filled up with zeros: K583MB6 has 7 characters and gets one
    // zero. The code must not be longer than 8, since the copy does not check the length.
    void SetCode(const std::string& code) {
        Bytes b(8, 0);
        std::copy(code.begin(), code.end(), b.begin());
        sim.SetMachineCode(b);
    }

    printer_sim::PrinterSim sim;
    TestContext t;
    // A reference into t, so t has to be declared first. Members are destroyed in reverse order,
    // which keeps the simulator alive until the context is gone.
    Context& ctx = t.ctx;
};

// ---- the gate ----

TEST_F(GateSimTest, SecondMainboardCodeIsLoggedMappedAndLetsTheButtonGoOn) {
    Select("QV-K583", CmdFamilyEsc);
    // Key 312 holds the printer's command set. The value 1 is what the gate turns into
    // ProtocolTypeEsc, checked below.
    sim.SetKey(1, 312, {1});
    SetCode("K583MB6");
    // Starts at the opposite of the expected answer, so that true can only come from the gate.
    bool goOn = false;
    ReadBasicInfoGate(ctx, goOn);
    EXPECT_TRUE(goOn);
    EXPECT_TRUE(ctx.BasicInfoOk);
    EXPECT_EQ(ctx.CurModelByMachineCode, PrtName_QV_K583_MachineCode2_Guid);
    EXPECT_EQ(DevPrtOf(ctx)->Port->PrinterCmdSet, ctx.ConstVar->ProtocolTypeEsc);
    const std::string file = ResultFile("QV-K583");
    EXPECT_EQ(ctx.MachineCodeLogFile, GetMachineCodeResIni(ctx, "QV-K583"));
    EXPECT_TRUE(Has(file, "[Section_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res]"));
    EXPECT_TRUE(Has(file, "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__Str=K583MB6"));
    EXPECT_TRUE(Has(file, "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__No=1"));
    EXPECT_TRUE(Has(file, "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__PrtName=QV-K583"));
    // The two codes written beside the one read differ from it: Str holds K583MB6, while these
    // entries hold QVK583 and K583MB5.
    EXPECT_TRUE(Has(file, "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__MachineCode1=QVK583"));
    EXPECT_TRUE(Has(file, "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__MachineCode2=K583MB5"));
    EXPECT_TRUE(Has(file, "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__Time="));
    EXPECT_TRUE(t.boxes->boxes.empty());
    // The gate closes the port it opened, leaving it free for the action behind the button.
    EXPECT_EQ(DevPrtOf(ctx)->OpenFlag, 0);
}

// The user stops the gate's read (the GUI's way out) once it has begun: the button goes no
// further and no box follows, for a printer that would have let it go on.
TEST_F(GateSimTest, AStopDuringTheReadStopsTheButtonWithNoBox) {
    for (const char* model : {"QV-K583", "QV-R671"}) {
        SCOPED_TRACE(model);
        Select(model, CmdFamilyEsc);
        sim.SetKey(1, 312, {1});
        SetCode("K583MB6");
        t.boxes->boxes.clear();
        bool stopped = false;
        // The first message step during the read raises the flag that ExchangeStopped reports, so
        // the stop falls after the read has begun and not before it.
        ctx.ProcessMessages = [&stopped] { stopped = true; };
        ctx.ExchangeStopped = [&stopped] { return stopped; };
        bool goOn = true;
        ReadBasicInfoGate(ctx, goOn);
        // Both callbacks hold a reference to stopped, which ends with this pass of the loop; they
        // must be gone before it is.
        ctx.ProcessMessages = nullptr;
        ctx.ExchangeStopped = nullptr;
        ASSERT_TRUE(stopped) << "the read took no message step";
        EXPECT_FALSE(goOn);
        // BasicInfoOk stays true although the button is stopped, so goOn alone tells whether the
        // action may run.
        EXPECT_TRUE(ctx.BasicInfoOk);
        EXPECT_TRUE(t.boxes->boxes.empty());
        EXPECT_EQ(DevPrtOf(ctx)->OpenFlag, 0);
    }
}

TEST_F(GateSimTest, UnknownOrMissingCodeStopsTheButton) {
    struct Case {
        std::string code;  // empty: no answer
        std::string str, no;
    } cases[] = {{"ABC123", "ABC123", "1"}, {"", "ERROR:Get Prt MachineCode Failed! ", "0"}};
    for (const Case& c : cases) {
        Select("U79", CmdFamilyEsc);
        sim.SetKey(1, 312, {0});
        // An empty code makes the simulator leave the request unanswered. The file then gets the
        // error text as Str and 0 as No, where an unknown code is stored as read, with 1.
        if (c.code.empty()) sim.SetMachineCode({});
        else SetCode(c.code);
        t.boxes->boxes.clear();
        bool goOn = true;
        ReadBasicInfoGate(ctx, goOn);
        EXPECT_FALSE(goOn) << c.code;
        EXPECT_TRUE(ctx.BasicInfoOk);
        ASSERT_EQ(t.boxes->boxes.size(), 1u);
        EXPECT_TRUE(Has(t.boxes->boxes[0].text, "(PUEN:2001)"));
        const std::string file = ResultFile("U79");
        EXPECT_TRUE(Has(file, "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__Str=" + c.str)) << file;
        EXPECT_TRUE(Has(file, "Key_PgmOrCdr__PrtName_PrtPara_Aa_MachineCode_Res__No=" + c.no));
        EXPECT_FALSE(Has(file, "MachineCode1="));  // only for QV-K583
    }
    // Select set this field again for each row, so the check speaks for the last row, the one
    // without an answer.
    EXPECT_EQ(ctx.CurModelByMachineCode, "U79");  // no code: unchanged
}

TEST_F(GateSimTest, PortFailureOrFailedCommandSetReadLetsTheButtonGoOn) {
    Select("QV-K583", CmdFamilyEsc);
    sim.SetFault("getkey:312", printer_sim::Fault::NoReply());
    SetCode("QVK583");
    bool goOn = false;
    ReadBasicInfoGate(ctx, goOn);
    EXPECT_TRUE(goOn);
    // The machine code is asked for only after the command set was read, so a silent key 312 means
    // no such request at all.
    for (const LogEntry& e : Commands()) EXPECT_NE(e.kind, CmdKind::MachineCode);
    sim.Stop();  // the port cannot be opened
    // goOn is still true from the first call, so this one shows that a port failure does not clear
    // it.
    ReadBasicInfoGate(ctx, goOn);
    EXPECT_TRUE(goOn);
    EXPECT_TRUE(t.boxes->boxes.empty());
}

TEST_F(GateSimTest, ModelOutsideTheListsOnlyOpensOrIsLeftAlone) {
    Select("Y85", CmdFamilyEsc);  // has FTNNo_ReadPrtBasicInfo_0, not the command-set feature
    bool goOn = false;
    ReadBasicInfoGate(ctx, goOn);
    EXPECT_TRUE(goOn);
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(sim.WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Connect; }, 2000));
    // Clears the connection of the first model; otherwise the empty log expected below would fail
    // because of it.
    sim.ClearLog();
    Select("QV-K715", CmdFamilyEsc);  // no feature: the printer is not touched
    ReadBasicInfoGate(ctx, goOn);
    EXPECT_TRUE(goOn);
    EXPECT_TRUE(sim.Log().empty());
}

TEST_F(GateSimTest, DeveloperCancelSkipsThePrinter) {
    ctx.DeveloperMode = true;
    Select("QV-K583", CmdFamilyEsc);
    // Cancel is the answer to the developer's box. It skips the read but lets the button go on,
    // and the empty log shows that not even a connection was made.
    t.boxes->okCancelAnswers = {false};
    bool goOn = false;
    ReadBasicInfoGate(ctx, goOn);
    EXPECT_TRUE(goOn);
    EXPECT_TRUE(sim.Log().empty());
}

// ---- the configuration page ----

TEST_F(GateSimTest, ConfigPageCommandByModelAndFamily) {
    const Bytes gsA = ConfigPageEscPosSelfTest();
    // For QV-K715 the value of key 312 decides: 2 gives SELFTEST, 1 gives the ESC/POS self-test.
    // TSPL-ANY also reports 1 yet gets SELFTEST, because there the family decides.
    struct Case {
        std::string model;
        int family;
        int cmdSet;  // -1: key 312 not answered
        Bytes expected;
    } cases[] = {
        {"ZPL-NOLIST", CmdFamilyZpl, 1, gsA},
        {"QV-K715", CmdFamilyEsc, 2, B("SELFTEST\r\n")},
        {"QV-K715", CmdFamilyEsc, 1, gsA},
        {"QV-K715E", CmdFamilyEsc, 0, ConfigPageCpclUtilities()},
        {"TSPL-ANY", CmdFamilyTspl, 1, B("SELFTEST\r\n")},
        {"ZNX9", CmdFamilyEsc, 1, Bytes{0x12, 0x57}},
        {"uKJAR 3pro", CmdFamilyCpcl, 1, ConfigPageCpclUtilities()},
        {"KR637", CmdFamilyEsc, 1, Bytes{0x1B, 0x1B, 0x00}},
    };
    for (const Case& c : cases) {
        Select(c.model, c.family);
        sim.SetKey(1, 312, {static_cast<uint8_t>(c.cmdSet)});
        sim.ClearLog();
        PrintConfigPage(ctx);
        // Reads of the command set are left out, since the routes differ in whether they ask for
        // it; only what prints the page is compared.
        Bytes sent;
        for (const LogEntry& e : Commands())
            if (e.kind != CmdKind::GetKey) sent.insert(sent.end(), e.raw.begin(), e.raw.end());
        EXPECT_EQ(sent, c.expected) << c.model;
        EXPECT_EQ(ctx.LastResult, 0) << c.model;
        EXPECT_TRUE(t.boxes->boxes.empty()) << c.model;
    }
}

TEST_F(GateSimTest, ConfigPageActionListWinsOverTheTsplFamily) {
    Select("QV-R846PRO", CmdFamilyTspl);
    PrintConfigPage(ctx);
    // The action is not answered: wait until the simulator has taken it in.
    ASSERT_TRUE(sim.WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Do; }, 2000));
    auto cmds = Commands();
    // Exactly one command also means that key 312 was not read on this route. TSPL-ANY, of the
    // same family, gets SELFTEST instead.
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].kind, CmdKind::Do);
    EXPECT_EQ(cmds[0].name, "configguration_page");
}

TEST_F(GateSimTest, ConfigPageFailedCommandSetReadSendsNothing) {
    Select("QV-K715", CmdFamilyEsc);
    sim.SetFault("getkey:312", printer_sim::Fault::NoReply());
    PrintConfigPage(ctx);
    int reads = 0;
    for (const LogEntry& e : Commands()) {
        EXPECT_EQ(e.kind, CmdKind::GetKey);
        // The comparison adds 1 for each read of key 312 and 0 otherwise.
        reads += e.kind == CmdKind::GetKey && e.keyId == 312;
    }
    EXPECT_GE(reads, 1);  // the command set was asked for: nothing logged would prove nothing
}

TEST_F(GateSimTest, ConfigPageByConnectionReadsFourTimesThenSendsNothing) {
    Select("QV-R671", CmdFamilyEsc);  // connection route; the gate does not stop it
    sim.SetFault("getkey:312", printer_sim::Fault::NoReply());
    PrintConfigPage(ctx);
    int reads = 0;
    for (const LogEntry& e : Commands()) {
        if (e.kind == CmdKind::GetKey && e.keyId == 312) ++reads;
        else ADD_FAILURE() << "sent " << printer_sim::KindName(e.kind);
    }
    EXPECT_EQ(reads, 1 + 4);  // the gate's read, then the four tries
    EXPECT_EQ(DevPrtOf(ctx)->OpenFlag, 0);
}

TEST_F(GateSimTest, ConfigPageByConnectionUsesTheReportedCommandSet) {
    Select("QV-R671", CmdFamilyEsc);
    sim.SetKey(1, 312, {1});
    PrintConfigPage(ctx);
    auto e = sim.WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::GsParenA; }, 2000);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->raw, ConfigPageEscPosSelfTest());
}

// ---- learning, factory settings, connection test, firmware entry ----

TEST_F(GateSimTest, LearnFactoryDefaultAndConnectionTest) {
    Select("QV-K715", CmdFamilyEsc);
    t.boxes->okCancelAnswers = {false};
    // The {0} in the prompt becomes a line break, CR LF, in the box. The refused answer means that
    // nothing is sent.
    PrinterLearn(ctx, LearnKind::ContinueLearn, "Learn?{0}Go", "Restore?");
    EXPECT_TRUE(Commands().empty());
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].text, "Learn?\r\nGo");

    sim.ClearLog();
    t.boxes->okCancelAnswers = {true};
    PrinterLearn(ctx, LearnKind::FactorySetting, "", "Restore?");
    auto cmds = Commands();
    // The order matters: the settings are restored first and the printer is reset after that.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].name, "factory_default");
    EXPECT_EQ(cmds[1].name, "reset_printer");
    EXPECT_TRUE(t.boxes->boxes.back().cancelIsDefault);
    EXPECT_TRUE(t.boxes->boxes.back().topmost);

    Select("QV-K715", CmdFamilyEsc);  // SendDoOnce destroyed the printer object
    sim.ClearLog();
    PrinterLearn(ctx, LearnKind::LabelLearn, "", "");
    cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].raw, B("\x1B\x1C& V1 do \"paper_learn\"\r\n"));

    Select("QV-K715", CmdFamilyEsc);
    t.boxes->boxes.clear();
    ctx.Lang_ConnectOK = "Connected";
    EXPECT_TRUE(ConnectTest(ctx));
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].text, "Connected");

    sim.ClearLog();
    EXPECT_TRUE(SendFirmwareEntry(ctx));
    auto e = sim.WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::GsU; }, 2000);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->raw, (Bytes{0x1D, 0x75, 0x55, 0xAA}));

    // Stays at the end of the test, because the simulator is not started again and everything
    // above needs it.
    sim.Stop();
    t.boxes->boxes.clear();
    EXPECT_FALSE(ConnectTest(ctx));
    ASSERT_EQ(t.boxes->boxes.size(), 1u);
    EXPECT_EQ(t.boxes->boxes[0].icon, MsgIcon::Error);
}

// A write the port refuses is a failure the user sees: the write error once, and no next step
// (the firmware tool is not started, the reset does not follow a restore that did not go out).
TEST_F(GateSimTest, AWriteThatDidNotGoOutGivesTheWriteError) {
    struct Case {
        const char* what;
        const char* model;
        int family;
        std::string failing;                // the bytes of the refused write
        std::vector<std::string> sentDos;   // the do actions that reached the printer
        bool firmwareEntry;                 // the action is the firmware tool's entry
    };
    // The first row gives its length, 7, because the bytes contain zeros that would otherwise end
    // the string early.
    const Case cases[] = {
        {"self-test page", "QV-K715", CmdFamilyEsc, std::string("\x1D\x28\x41\x02\x00\x00\x02", 7), {}, false},
        {"TSPL self-test", "TSPL-ANY", CmdFamilyTspl, "SELFTEST\r\n", {}, false},
        {"configuration page action", "QV-R846PRO", CmdFamilyTspl, "\"configguration_page\"", {}, false},
        {"factory settings", "QV-K715", CmdFamilyEsc, "\"factory_default\"", {}, false},
        {"reset after the factory settings", "QV-K715", CmdFamilyEsc, "\"reset_printer\"", {"factory_default"}, false},
        {"firmware entry", "QV-K715", CmdFamilyEsc, "\x1D\x75\x55\xAA", {}, true},
    };
    ctx.Lang_Err_WriteData = "Failed to write data";
    // FailWrites puts wrappers in place of the context's libraries, so the plain ones are kept
    // here to be put back.
    const auto esc = ctx.EscLib, cpcl = ctx.CpclLib, tspl = ctx.TsplLib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the plain libraries; without this the wrappers of earlier rows
        // would pile up and refuse writes of later ones.
        ctx.EscLib = esc;
        ctx.CpclLib = cpcl;
        ctx.TsplLib = tspl;
        Select(c.model, c.family);
        sim.SetKey(1, 312, {1});
        // Wrapped only after Select, so that creating the printer and its port is not affected by
        // the refused write.
        const auto wrappers = FailWrites(ctx, {c.failing});
        sim.ClearLog();
        t.boxes->boxes.clear();
        t.boxes->okCancelAnswers = {true};
        bool entered = true;
        if (c.firmwareEntry)
            entered = SendFirmwareEntry(ctx);
        else if (std::string(c.what).find("factory") != std::string::npos)
            PrinterLearn(ctx, LearnKind::FactorySetting, "", "Restore?");
        else
            PrintConfigPageAfterGate(ctx);
        int refused = 0;
        for (const auto& w : wrappers) refused += w->failed;
        // Exactly one refusal: the write was tried, and it was not repeated after it failed.
        EXPECT_EQ(refused, 1);
        // Only the firmware row sets entered; in the other rows it stays true and the second
        // operand makes the check pass.
        EXPECT_FALSE(entered && c.firmwareEntry);
        std::vector<std::string> dos;
        for (const LogEntry& e : Commands()) {
            if (e.kind == CmdKind::Do) dos.push_back(e.name);
            else EXPECT_EQ(e.kind, CmdKind::GetKey) << printer_sim::KindName(e.kind);
        }
        // When factory_default is refused, no reset follows and the list is empty. When
        // reset_printer is refused, factory_default has already reached the printer and is the
        // only entry.
        EXPECT_EQ(dos, c.sentDos);
        // The factory settings also ask for confirmation in a box of another kind, so only the
        // "show" boxes are counted as errors.
        std::vector<std::string> errors;
        for (const auto& b : t.boxes->boxes)
            if (b.kind == "show") errors.push_back(b.text);
        EXPECT_EQ(errors, std::vector<std::string>{"Failed to write data"});
        EXPECT_NE(ctx.LastResult, 0);
    }
    // TearDown closes the port through the context, so the plain libraries are put back before it
    // runs.
    ctx.EscLib = esc;
    ctx.CpclLib = cpcl;
    ctx.TsplLib = tspl;
}

}  // namespace
