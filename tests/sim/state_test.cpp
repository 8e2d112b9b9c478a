// The simulator's state file and log file.
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "sim/sim_fixture.h"
#include "support/test_env.h"

using namespace simtest;

TEST_F(SimTest, StateFileIsLoadedAtStartAndSavedAtStop) {
    TempDir dir;
    printer_sim::SimOptions opt;
    opt.stateFile = dir.str() + "state.json";
    StartSim(opt);
    Connect();
    client.Send(KeyFrame(true, 1, 124, Cat(B("my-ssid"), Bytes(9, 0))));
    sim->SetValue("wifi_name", "x\\\"y");  // a backslash and a quote in the saved text
    Bytes block(256, 0x42);
    block[0] = 0x78;
    printer_sim::FixBlockChecksum(block);
    client.Send(Cat(Hex("12 63"), block));
    sim->SetMachineCode(Cat(B("QVK583"), Bytes(2, 0)));
    ASSERT_TRUE(WaitCommands(2));
    client.Close();
    sim->Stop();

    printer_sim::SimOptions again = opt;
    again.profile = "cpcl";  // the saved state wins over the profile
    PrinterSim second(again);
    ASSERT_TRUE(second.Start()) << second.LastError();
    EXPECT_EQ(second.Key(1, 124), Cat(B("my-ssid"), Bytes(9, 0)));
    EXPECT_EQ(second.Value("wifi_name"), "x\\\"y");
    EXPECT_EQ(second.ParamBlock(), block);
    EXPECT_EQ(second.CommandSet(), 1);
    EXPECT_EQ(second.State().machineCode, Cat(B("QVK583"), Bytes(2, 0)));
    TcpClient c;
    ASSERT_EQ(c.Connect(second.TcpPort()), 0);
    c.Send(KeyFrame(false, 1, 124, {}, 7));
    EXPECT_EQ(c.Read(7, 2000), B("my-ssid"));
}

TEST(SimStateFile, BrokenStateFileStopsTheStartAndIsKept) {
    TempDir dir;
    std::string path = dir.Write("state.json", "{ not json");
    printer_sim::SimOptions opt;
    opt.stateFile = path;
    PrinterSim sim(opt);
    EXPECT_FALSE(sim.Start());
    EXPECT_NE(sim.LastError().find("not valid"), std::string::npos) << sim.LastError();
    sim.Stop();
    EXPECT_EQ(ReadFileText(path), "{ not json");
}

TEST(SimStateFile, SaveAndLoadKeepEveryPartOfTheState) {
    TempDir dir;
    PrinterSim a;
    a.ApplyProfile("esc512");
    a.SetKey(0, 159, {2});
    a.SetPrinterStatus(Bytes(20, 0x5A));
    a.SetNvKeyCodes({"00", "07"});
    a.SetObject("labels", "one", Hex("00 FF"));
    a.SetAckPolicy(printer_sim::AckPolicy::PerKey, {105, 116});
    a.SetAckStatus(116, 4);
    a.SetSetKeyRefusal(3);
    a.RefuseKeyWrite(105, 2);
    a.RefuseValueWrite("wifi_name");
    a.SetResetDropsConnection(true, 250);
    a.SetValue("printer", "caf\xE9 \xA0");  // ANSI text, not UTF-8
    printer_sim::ListingForms forms;
    forms.zplAfterEtx = {};
    forms.tsplFilesEnd = {0x00};
    forms.tsplFilesEmpty = {'\r'};
    forms.tsplCardListJoin = {'\r', '\n'};
    forms.tsplCardListTail = {'O', 'K'};
    forms.objectListEnd = {};
    forms.dplAvailEnd = Bytes{};  // set to nothing, which is not the default (the terminator)
    forms.nvGroupEnd = {};
    a.SetListingForms(forms);
    a.SetLineBaud(9600);
    ASSERT_TRUE(a.SaveState(dir.str() + "s.json"));
    PrinterSim b;
    ASSERT_TRUE(b.LoadState(dir.str() + "s.json")) << b.LastError();
    printer_sim::SimState sa = a.State(), sb = b.State();
    EXPECT_EQ(sb.paramBlock.size(), 512u);
    EXPECT_EQ(sb.paramBlock, sa.paramBlock);
    EXPECT_EQ(sb.keys, sa.keys);
    EXPECT_EQ(sb.values, sa.values);
    EXPECT_EQ(b.Value("printer"), "caf\xE9 \xA0");
    EXPECT_EQ(sb.printerStatus, sa.printerStatus);
    EXPECT_EQ(sb.nvKeyCodes, sa.nvKeyCodes);
    EXPECT_EQ(sb.objects, sa.objects);
    EXPECT_EQ(sb.ackPolicy, sa.ackPolicy);
    EXPECT_EQ(sb.setKeyRefusal, 3);
    EXPECT_EQ(sb.ackKeys, sa.ackKeys);
    EXPECT_EQ(sb.ackStatus, sa.ackStatus);
    EXPECT_EQ(sb.doReplies, sa.doReplies);
    EXPECT_EQ(sb.refusedKeys, (std::map<int, uint8_t>{{105, 2}}));
    EXPECT_EQ(sb.refusedValues, std::set<std::string>{"wifi_name"});
    EXPECT_EQ(sb.resetDropsConnection, true);
    EXPECT_EQ(sb.resetDropDelayMs, 250);
    EXPECT_EQ(sb.model, "G784");
    EXPECT_EQ(sb.listingForms.zplAfterEtx, Bytes{});
    EXPECT_EQ(sb.listingForms.tsplFilesEnd, Bytes{0x00});
    EXPECT_EQ(sb.listingForms.tsplFilesEmpty, Bytes{'\r'});
    EXPECT_EQ(sb.listingForms.tsplCardListJoin, B("\r\n"));
    EXPECT_EQ(sb.listingForms.tsplCardListTail, B("OK"));
    EXPECT_EQ(sb.listingForms.objectListEnd, Bytes{});
    EXPECT_EQ(sb.listingForms.dplAvailEnd, std::optional<Bytes>(Bytes{}));
    EXPECT_EQ(sb.listingForms.nvGroupEnd, Bytes{});
    EXPECT_EQ(sb.lineBaud, 9600);
    // The terminator's form (no bytes given) is kept as such.
    a.SetListingForms({});
    ASSERT_TRUE(a.SaveState(dir.str() + "s.json"));
    ASSERT_TRUE(b.LoadState(dir.str() + "s.json")) << b.LastError();
    EXPECT_EQ(b.State().listingForms.dplAvailEnd, std::nullopt);
    EXPECT_EQ(b.State().listingForms.objectListEnd, Bytes{0x00});
    EXPECT_FALSE(b.LoadState(dir.str() + "missing.json"));
}

TEST_F(SimTest, LogFileHoldsOneJsonLinePerEntry) {
    TempDir dir;
    printer_sim::SimOptions opt;
    opt.logFile = dir.str() + "sim.log";
    StartSim(opt);
    Connect();
    EXPECT_EQ(Exchange(KeyFrame(false, 1, 312, {}, 1), 1), Bytes{1});
    client.Close();
    ASSERT_TRUE(sim->WaitForLog([](const std::vector<LogEntry>& l) { return l.size() == 3; }, 2000));
    sim->Stop();
    std::istringstream lines(ReadFileText(opt.logFile));
    std::vector<nlohmann::json> entries;
    for (std::string line; std::getline(lines, line);)
        entries.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["kind"], "connect");
    EXPECT_EQ(entries[1]["kind"], "getkey");
    EXPECT_EQ(entries[1]["keyId"], 312);
    EXPECT_EQ(entries[1]["raw"], "1B 1C 26 20 56 31 20 67 65 74 6B 65 79 0D 0A 01 38 01 01");
    EXPECT_EQ(entries[1]["reply"], "01");
    EXPECT_EQ(entries[2]["kind"], "disconnect");
}
