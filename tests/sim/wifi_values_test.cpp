// The simulator's Wi-Fi module over named values: settings wait for do "wifi_update_params",
// "wifi_dhcp" speaks enable/disable and reads back a number, "NG" drops what waits, do
// "wifi_default" restores the factory settings, and the module can be slow to confirm.
#include <gtest/gtest.h>

#include "sim/sim_fixture.h"

namespace simtest {
namespace ZORV_UNITY_ID {

const Bytes kOk = Cat(B("OK"), Bytes{0});

class WifiModuleTest : public SimTest {
protected:
    void SetUp() override {
        StartSim("esc");
        sim->SetWifiModule(true);
        Connect();
    }
    std::string Get(const std::string& name) {
        Bytes r = Exchange(TextCommand("getval \"" + name + "\""), 64, 300);
        if (!r.empty() && r.back() == 0) r.pop_back();
        return std::string(r.begin(), r.end());
    }
    // A setval is not answered: wait until the simulator has taken it.
    void Set(const std::string& name, const std::string& value) {
        const size_t before = sim->Log().size();
        client.Send(TextCommand("setval \"" + name + "\" \"" + value + "\""));
        sim->WaitForLog([&](const std::vector<LogEntry>& log) { return log.size() > before; }, 2000);
    }
};

TEST_F(WifiModuleTest, SettingsWaitForTheUpdateAndDhcpReadsBackAsANumber) {
    EXPECT_EQ(Get("wifi_name"), "PRINTER-AP");  // factory values
    Set("wifi_mode", "1");
    Set("wifi_name", "Lab Net");
    Set("wifi_password", "Secret-99");
    Set("wifi_dhcp", "disable");
    Set("wifi_ip", "10.0.0.7");
    Set("wifi_mac", "aa:bb:cc:dd:ee:ff");  // read-only: never taken
    // Nothing changed yet.
    EXPECT_EQ(Get("wifi_mode"), "2");
    EXPECT_EQ(Get("wifi_name"), "PRINTER-AP");
    EXPECT_EQ(Get("wifi_dhcp"), "0");
    EXPECT_EQ(Exchange(TextCommand("do \"wifi_update_params\""), 3), kOk);
    EXPECT_EQ(Get("wifi_mode"), "1");
    EXPECT_EQ(Get("wifi_name"), "Lab Net");
    EXPECT_EQ(Get("wifi_password"), "Secret-99");
    EXPECT_EQ(Get("wifi_dhcp"), "1");
    EXPECT_EQ(Get("wifi_ip"), "10.0.0.7");
    EXPECT_EQ(Get("wifi_mac"), "02:00:00:00:00:02");
    Set("wifi_dhcp", "enable");
    Set("wifi_dhcp", "maybe");  // neither: not taken
    EXPECT_EQ(Exchange(TextCommand("do \"wifi_update_params\""), 3), kOk);
    EXPECT_EQ(Get("wifi_dhcp"), "0");
}

TEST_F(WifiModuleTest, AnNgUpdateDropsWhatWaitsAndTheDefaultRestoresTheFactorySettings) {
    sim->SetDoReply("wifi_update_params", Cat(B("NG"), Bytes{0}));
    Set("wifi_name", "Refused");
    EXPECT_EQ(Exchange(TextCommand("do \"wifi_update_params\""), 3), Cat(B("NG"), Bytes{0}));
    sim->SetDoReply("wifi_update_params", kOk);
    EXPECT_EQ(Exchange(TextCommand("do \"wifi_update_params\""), 3), kOk);
    EXPECT_EQ(Get("wifi_name"), "PRINTER-AP");

    Set("wifi_name", "Office");
    Set("wifi_port", "disable");
    EXPECT_EQ(Exchange(TextCommand("do \"wifi_update_params\""), 3), kOk);
    EXPECT_EQ(sim->Value("wifi_name"), "Office");
    EXPECT_EQ(sim->Value("wifi_port"), "disable");
    Set("wifi_ap_channel", "3");  // waits, and the default drops it
    client.Send(TextCommand("do \"wifi_default\""));
    Entry(CmdKind::Do, 3);
    EXPECT_EQ(Exchange(TextCommand("do \"wifi_update_params\""), 3), kOk);
    EXPECT_EQ(sim->Value("wifi_name"), "PRINTER-AP");
    EXPECT_EQ(sim->Value("wifi_port"), "enable");
    EXPECT_EQ(sim->Value("wifi_ap_channel"), "6");
}

TEST_F(WifiModuleTest, TheReadRequestIsConfirmedAndADelayFaultHoldsTheAnswerBack) {
    EXPECT_EQ(Exchange(TextCommand("do \"wifi_read_params\""), 3), kOk);
    sim->SetFault("do:wifi_update_params", printer_sim::Fault::Delay(400));
    client.Send(TextCommand("do \"wifi_update_params\""));
    EXPECT_TRUE(client.Read(3, 100).empty());  // not yet
    EXPECT_EQ(client.Read(3, 2000), kOk);
}

}  // namespace
}  // namespace simtest
