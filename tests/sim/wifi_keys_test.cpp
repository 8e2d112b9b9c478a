// The simulator's Wi-Fi keys and PEM mode: the factory keys at their widths, a setkey of another
// width noted, the PEM text after a certificate action stored and answered "OK" (also when it
// comes in pieces), a key frame after it parsed as usual, and a text without its END line given
// up as raw bytes with the mode ended.
#include <gtest/gtest.h>

#include <thread>

#include "sim/sim_fixture.h"

namespace simtest {
namespace ZORV_UNITY_ID {

const std::string kPem = "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIU\n-----END CERTIFICATE-----";

class WifiKeysTest : public SimTest {
protected:
    void SetUp() override {
        StartSim("cpcl");
        sim->SetWifiKeys(1);
        Connect();
    }
};

TEST_F(WifiKeysTest, FactoryKeysHaveTheirWidthsAndAnotherWidthIsNoted) {
    EXPECT_EQ(Exchange(KeyFrame(false, 1, 136, {}, 2), 2), (Bytes{0x8C, 0x23}));
    EXPECT_EQ(sim->Key(1, 124)->size(), 32u);
    EXPECT_EQ(sim->Key(1, 158)->size(), 4u);
    client.Send(KeyFrame(true, 1, 158, {4, 4, 8, 8}));
    client.Send(KeyFrame(true, 1, 122, Cat(B("ap"), Bytes(14, 0))));
    EXPECT_EQ(Entry(CmdKind::SetKey, 0).note, "");
    EXPECT_EQ(Entry(CmdKind::SetKey, 1).note, "width 32 expected");
}

TEST_F(WifiKeysTest, ThePemTextAfterACertificateActionIsStoredAndAnsweredOk) {
    client.Send(TextCommand("do \"wifi_root_ca\""));
    EXPECT_EQ(Exchange(B(kPem + "\n"), 2), B("OK"));
    LogEntry e = Entry(CmdKind::WifiCert);
    EXPECT_EQ(e.name, "wifi_root_ca");
    EXPECT_EQ(*sim->Object(printer_sim::kWifiCertKind, "wifi_root_ca"), B(kPem + "\n"));
    // The mode has ended: a key frame is a key frame again.
    EXPECT_EQ(Exchange(KeyFrame(false, 1, 130, {}, 1), 1), Bytes{1});
}

TEST_F(WifiKeysTest, APemTextInPiecesIsCollectedToItsEndLine) {
    client.Send(TextCommand("do \"wifi_client_key\""));
    const std::string key = "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----";
    client.Send(B(key.substr(0, 20)));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Exchange(B(key.substr(20)), 2), B("OK"));
    EXPECT_EQ(*sim->Object(printer_sim::kWifiCertKind, "wifi_client_key"), B(key));
}

TEST_F(WifiKeysTest, ATextWithoutItsEndLineIsRawOnceIdleAndTheModeEnds) {
    client.Send(TextCommand("do \"wifi_client_cert\""));
    client.Send(B("-----BEGIN CERTIFICATE-----\nAAAA\n"));
    LogEntry raw = Entry(CmdKind::Raw);
    EXPECT_EQ(raw.note, "incomplete");
    EXPECT_FALSE(sim->Object(printer_sim::kWifiCertKind, "wifi_client_cert"));
    EXPECT_EQ(Exchange(KeyFrame(false, 1, 130, {}, 1), 1), Bytes{1});
}

}  // namespace
}  // namespace simtest
