// The simulator's TSPL file store: both DOWNLOAD forms into each storage, the listings and the
// space answer, KILL of one file and of "*", RUN, and a DOWNLOAD that arrives in pieces.
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace ZORV_UNITY_ID {

using namespace simtest;
using printer_sim::kTsplCardKind;
using printer_sim::kTsplFlashKind;
using printer_sim::kTsplRamKind;

Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

class SimTsplTest : public SimTest {
protected:
    void SetUp() override {
        StartSim("tspl");
        Connect();
    }
    // The files of one storage, by name.
    std::map<std::string, Bytes> Store(const char* kind) const {
        auto st = sim->State();
        auto it = st.objects.find(kind);
        return it == st.objects.end() ? std::map<std::string, Bytes>{} : it->second;
    }
    Bytes Listing(char storage) { return Exchange(B(std::string("ZZZFILES ") + storage + "\r\n"), 64, 500); }
};

TEST_F(SimTsplTest, DownloadFormsGoIntoTheirStorages) {
    const Bytes binary = {'A', 0x00, 0x0D, 0x0A, 'E', 'O', 'P', 0xFF};  // data that looks like lines
    struct Case {
        Bytes command;
        const char* kind;
        const char* name;
        Bytes data;
    };
    const Case cases[] = {
        {Cat(B("DOWNLOAD F,\"LOGO.PCX\",8,"), binary), kTsplFlashKind, "LOGO.PCX", binary},
        {Cat(B("DOWNLOAD \"A.BMP\",8,"), binary), kTsplRamKind, "A.BMP", binary},
        {Cat(B("DOWNLOAD E,\"C.BIN\",8,"), binary), kTsplCardKind, "C.BIN", binary},
        {B("DOWNLOAD F,\"DEMO.BAS\"\r\nSIZE 4,2\r\nPRINT 1\r\nEOP\r\n"), kTsplFlashKind, "DEMO.BAS",
         B("SIZE 4,2\r\nPRINT 1\r\n")},
        {B("DOWNLOAD \"X.BAS\"\nCLS\nEOP\n"), kTsplRamKind, "X.BAS", B("CLS\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->ClearLog();
        ASSERT_TRUE(client.Send(c.command));
        LogEntry e = Entry(CmdKind::TsplLine);
        EXPECT_EQ(e.name, "DOWNLOAD");
        EXPECT_EQ(e.item, c.name);
        EXPECT_EQ(e.raw, c.command);
        EXPECT_TRUE(e.reply.empty());
        EXPECT_EQ(Store(c.kind)[c.name], c.data);
    }
    // A command after the counted data is a command of its own.
    sim->ClearLog();
    ASSERT_TRUE(client.Send(Cat(Cat(B("DOWNLOAD F,\"N.DAT\",3,"), {'R', 'U', 'N'}), B("SELFTEST\r\n"))));
    EXPECT_EQ(Entry(CmdKind::TsplLine, 1).name, "SELFTEST");
    EXPECT_EQ(Store(kTsplFlashKind)["N.DAT"], B("RUN"));
}

TEST_F(SimTsplTest, CountedDownloadInPiecesIsOneCommand) {
    Bytes data(2000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13);
    const Bytes all = Cat(B("DOWNLOAD F,\"BIG.BIN\",2000,"), data);
    for (size_t pos = 0; pos < all.size(); pos += 700) {
        ASSERT_TRUE(client.Send(Bytes(all.begin() + pos, all.begin() + std::min(all.size(), pos + 700))));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(Entry(CmdKind::TsplLine).raw, all);
    EXPECT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Store(kTsplFlashKind)["BIG.BIN"], data);
}

TEST_F(SimTsplTest, ListingsAndSpaceFollowTheStore) {
    EXPECT_EQ(Listing('F'), B("\r\n"));  // an empty storage
    sim->SetObject(kTsplFlashKind, "B.BAS", Bytes(3000, 1));
    sim->SetObject(kTsplFlashKind, "A.PCX", Bytes(1000, 2));
    sim->SetObject(kTsplRamKind, "R.BMP", Bytes(2048, 3));
    EXPECT_EQ(Listing('F'), B("A.PCX,B.BAS\r\n"));
    EXPECT_EQ(Listing('N'), B("R.BMP\r\n"));
    const Bytes want = Cat(Cat(Le32(printer_sim::kTsplFlashCapacity), Le32(printer_sim::kTsplFlashCapacity - 4000)),
                           Cat(Le32(printer_sim::kTsplRamCapacity), Le32(printer_sim::kTsplRamCapacity - 2048)));
    EXPECT_EQ(Exchange(B("ZZZFILESSIZE\r\n"), 16), want);
}

TEST_F(SimTsplTest, KillOneOrAllOfAStorageAndRunIsLogged) {
    for (const char* n : {"A", "B"}) {
        sim->SetObject(kTsplFlashKind, n, {1});
        sim->SetObject(kTsplRamKind, n, {2});
    }
    ASSERT_TRUE(client.Send(B("KILL F,\"A\"\r\n")));
    EXPECT_EQ(Entry(CmdKind::TsplLine).note, "killed");
    EXPECT_EQ(Store(kTsplFlashKind).count("A"), 0u);
    EXPECT_EQ(Store(kTsplRamKind).count("A"), 1u);
    ASSERT_TRUE(client.Send(B("KILL \"*\"\r\n")));
    EXPECT_EQ(Entry(CmdKind::TsplLine, 1).note, "killed 2 files");
    EXPECT_TRUE(Store(kTsplRamKind).empty());
    EXPECT_EQ(Store(kTsplFlashKind).size(), 1u);
    ASSERT_TRUE(client.Send(B("RUN \"B\"\r\nRUN \"Z\"\r\n")));
    LogEntry run = Entry(CmdKind::TsplLine, 2);
    EXPECT_EQ(run.name, "RUN");
    EXPECT_EQ(run.item, "B");
    EXPECT_EQ(run.note, "run");
    EXPECT_EQ(Entry(CmdKind::TsplLine, 3).note, "run: no such file");
}

// A printer serves one connection after another: what came on a connection the peer has closed
// is handled before a newer connection's commands, however slow the older one's answer is.
TEST_F(SimTsplTest, ClosedConnectionIsHandledBeforeANewerOne) {
    sim->SetObject(kTsplFlashKind, "A", {1});
    printer_sim::Fault slow = printer_sim::Fault::Delay(300);
    slow.times = 1;
    sim->SetFault("tspl_line:ZZZFILES", slow);
    ASSERT_TRUE(client.Send(B("ZZZFILES F\r\nKILL F,\"A\"\r\n")));
    ASSERT_TRUE(sim->WaitForLog([](const auto& log) { return !log.empty() && log.back().name == "ZZZFILES"; }, 2000));
    client.Close();
    TcpClient next;
    ASSERT_EQ(next.Connect(sim->TcpPort()), 0);
    ASSERT_TRUE(next.Send(B("ZZZFILES F\r\n")));
    EXPECT_EQ(next.Read(2, 2000), B("\r\n"));  // the kill came first: the listing is empty
}

}  // namespace
