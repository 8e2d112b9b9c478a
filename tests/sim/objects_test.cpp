// The simulator's object stores: the lists by kind, the capacities of RAM and flash computed from
// what is stored, and the delete request.
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace ZORV_UNITY_ID {

using namespace simtest;

class SimObjectsTest : public SimTest {
protected:
    void SetUp() override {
        StartSim("esc");
        Connect();
        printer_sim::SimState st = sim->State();
        st.ramCapacity = 10000;
        st.flashCapacity = 50000;
        sim->SetState(st);
    }
    // getval <name>: the text answer up to its end byte 00.
    std::string GetVal(const std::string& name) {
        EXPECT_TRUE(client.Send(TextCommand("getval \"" + name + "\"")));
        Bytes r;
        for (;;) {
            Bytes b = client.Read(1, 2000);
            if (b.empty() || b[0] == 0) break;
            r.push_back(b[0]);
        }
        return std::string(r.begin(), r.end());
    }
};

TEST_F(SimObjectsTest, ListsAndCapacitiesFollowTheStoredObjects) {
    EXPECT_EQ(GetVal("fonts"), "");
    EXPECT_EQ(GetVal("remain_capacity_ram"), "10000");
    EXPECT_EQ(GetVal("use_capacity"), "0");

    sim->SetObject("fonts", "R_a.ttf", Bytes(100, 1));
    sim->SetObject("fonts", "E_b.ttf", Bytes(2000, 2));
    sim->SetObject("bitmaps", "E_logo.bmp", Bytes(300, 3));
    sim->SetObject("labels", "R_t1", Bytes(50, 4));
    sim->SetObject(printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem, Bytes(999, 5));  // in no store

    EXPECT_EQ(GetVal("fonts"), "E_b.ttf,R_a.ttf");
    EXPECT_EQ(GetVal("bitmaps"), "E_logo.bmp");
    EXPECT_EQ(GetVal("labels"), "R_t1");
    EXPECT_EQ(GetVal("autoform"), "");
    EXPECT_EQ(GetVal("use_capacity_ram"), "150");
    EXPECT_EQ(GetVal("remain_capacity_ram"), "9850");
    EXPECT_EQ(GetVal("use_capacity"), "2300");
    EXPECT_EQ(GetVal("remain_capacity"), "47700");

    sim->SetObject("fonts", "R_big.ttf", Bytes(20000, 6));  // more than the store holds
    EXPECT_EQ(GetVal("remain_capacity_ram"), "0");
}

TEST_F(SimObjectsTest, DeleteRemovesTheItemAndAnswersOk) {
    sim->SetObject("fonts", "E_b.ttf", Bytes(2000, 2));
    sim->SetObject("fonts", "R_a.ttf", Bytes(10, 2));
    EXPECT_EQ(Exchange(TextCommand("do \"delete\" \"fonts\" \"E_b.ttf\""), 2), B("OK"));
    EXPECT_FALSE(sim->Object("fonts", "E_b.ttf"));
    EXPECT_EQ(GetVal("fonts"), "R_a.ttf");
    EXPECT_EQ(GetVal("use_capacity"), "0");

    // A name that is not stored is answered all the same, with a note.
    EXPECT_EQ(Exchange(TextCommand("do \"delete\" \"fonts\" \"E_none\""), 2), B("OK"));
    EXPECT_EQ(Entry(CmdKind::Do, 1).note, "no such object");
}

TEST_F(SimObjectsTest, CapacitiesAreKeptInTheStateFile) {
    const std::string path = ::testing::TempDir() + "sim_objects_state.json";
    ASSERT_TRUE(sim->SaveState(path));
    printer_sim::PrinterSim other;
    ASSERT_TRUE(other.LoadState(path));
    EXPECT_EQ(other.State().ramCapacity, 10000u);
    EXPECT_EQ(other.State().flashCapacity, 50000u);
}

}  // namespace
