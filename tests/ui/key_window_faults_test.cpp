// Every key window against a printer that fails it: one table, a row per window, each row run
// against
// - a printer that refuses every setkey (status 1): the write ends in the window's failure message
//   naming the first key written, nothing is saved or reset after it, and the printer keeps every
//   key it had;
// - a printer that answers no read: the read ends with the window's read error after the key its
//   rules end the read at, or after three keys (each waiting its whole bound: a printer that
//   answered none of them has stopped), within its bound, and a Set that follows (the printer
//   answering again) writes no key, since nothing the window shows came from the printer;
// - a printer that answers every key late, within the key's bound: the window reads and writes
//   as with the same printer answering at once;
// - a printer that answers nothing at all while the window writes (no acknowledgement, no answer
//   to any command): the write ends in the window's failure message naming a key it sent, and
//   nothing is saved or reset after the keys;
// - after a read the printer did not answer, a Set with no key left to write sends nothing at
//   all (no unlock, save or restart) and says so;
// - a port on which the unlock, the save or the restart does not go out: the window's failure
//   message names it; no key follows a failed unlock and no restart a failed save;
// - a printer that stops during the Set: the window's failure message, nothing saved, no other
//   window, and where the window awaits the answers, at most three requests after the stop.
// The rows run with the capabilities that make every window unlock (factory mode), save and
// restart where its rules let it; the keys are seeded in the factory area and area 1.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/key_engine.h"
#include "comm/printer_cmd.h"
#include "core/zorvvar.h"
#include "support/failing_writes_library.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/way_out_probe.h"
#include "support/sim_command_log.h"
#include "ui/wireless/rfid_window_common.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;
using printer_sim::LogEntry;
using Sim = printer_sim::PrinterSim;

Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Padded(const std::string& s, size_t n) {
    Bytes b = Ascii(s);
    b.resize(n, 0);
    return b;
}
Bytes U32(uint32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), 0}; }

// The keys in the factory area (0, the one these windows use here) and in area 1.
void SetKeys(Sim& sim, const std::vector<std::pair<int, Bytes>>& keys) {
    for (int area : {0, 1})
        for (const auto& [id, value] : keys) sim.SetKey(area, id, value);
}

const std::string Unlock(PCmdAct_unlock_para), Save(PCmdAct_save_param_zone), Reset(PCmdAct_reset_printer);

struct KeyWindowRow {
    const char* window;
    const char* model;
    const char* profile;
    // What the printer holds: enough for the read to fill the window and its check to pass.
    std::function<void(Context&, Sim&)> seed;
    std::string writeButton = "btnSet";
    std::string readButton = {};  // empty: the window reads when shown
    // The keys a printer that answers no read is asked, in order: the first three requests of the
    // read (a key asked once more with another area is two), after which the printer is taken for
    // stopped (empty: not checked).
    std::vector<int> silentAsked = {};
    // The do actions of its write, in order.
    std::vector<std::string> actions = {};
    bool rfid = false;  // the failure message is the RFID texts' 143, not "_ParaSet_Fail"
    std::string againButton = {};  // reads again (empty: the window reads only when shown)
    // What its check needs from the user when nothing was read (the PIN): typed, and the keys it
    // writes then.
    std::function<void(QWidget*)> typeInput = {};
    std::vector<int> typedKeys = {};
    // Its own check speaks before the keys are checked (a Wi-Fi state to select): that message,
    // not the one of a Set with nothing to write.
    bool ownCheckFirst = false;
    // A key in the middle of its read that the printer may lack, the read going on with the
    // later keys (0: none), and the control of that key (empty: not checked).
    int lacking = 0;
    std::string lackingControl = {};
    // Its Set awaits the printer's answers before it goes on (with rfidSelA as RfidModelSelA), so
    // that a printer that stops during it is told within three keys' bounds; the others send every
    // key before they look for the answers.
    bool awaits = false;
    int rfidSelA = 0;
};

void TypePin(QWidget* w) {
    if (auto* pin = w->findChild<QLineEdit*>("txtBTPWD")) pin->setText("1234");
}

// The Wi-Fi module's keys at their widths with a station set up.
void WifiKeys(Context& ctx, Sim& sim) {
    sim.SetWifiKeys(0);
    sim.SetWifiKeys(1);
    SetKeys(sim, {{120, {1}}, {121, {8}}, {124, Padded("office-net", 32)}, {125, Padded("pass-word-1", 32)}});
    sim.SetValue("wifi_status", "1");
    sim.SetValue("wifi_version", "V2.1");
    sim.SetValue("wifi_ip", "192.168.1.50");
    ctx.CapWifiListD = ctx.CapWifiListE = true;
}

std::vector<KeyWindowRow> Rows() {
    std::vector<KeyWindowRow> rows;
    rows.push_back({"T_frmParaSet_K583", "QV-K583", "cpcl",
                    [](Context&, Sim& sim) {
                        SetKeys(sim, {{105, Ascii("2468")}, {106, {1}}, {206, {0}}, {203, {1}}, {400, U32(10)},
                                      {401, U32(60)}, {208, {8, 0}}, {207, {16, 0}}, {215, {0}}});
                        sim.SetCommandSet(1);
                    },
                    "btnSet", {}, {105, 106, 206}, {}});
    rows.push_back({"T_frmParaSet_JF615", "QV-JF615", "esc",
                    [](Context&, Sim& sim) {
                        SetKeys(sim, {{104, Padded("JF-PRN", 32)}, {105, Ascii("0000")}, {106, {1}}, {401, U32(30)},
                                      {203, {2}}});
                    },
                    "btnSet", {}, {104, 105, 106}, {Save}});
    rows.push_back({"T_frmParaSet_K715S", "QV-R589", "esc",
                    [](Context& ctx, Sim& sim) {
                        SetKeys(sim, {{104, Padded("R589", 32)}, {105, Ascii("1357")}, {106, {1}}, {206, {2}},
                                      {203, {2}}, {400, U32(120)}, {401, U32(120)}, {208, {24, 0}}, {207, {36, 0}},
                                      {405, {1}}, {215, {1}}});
                        ctx.ModelCap_0128000050 = ctx.ModelCap_0122000050 = ctx.ModelCap_0121000002 = 0;
                    },
                    "btnSet", {}, {104, 105, 105}, {Unlock, Save}});
    rows.push_back({"TfrmParaSet_M_IK__Special_QV_K715S", "QV-K715S", "esc",
                    [](Context&, Sim& sim) {
                        SetKeys(sim, {{105, Ascii("1234")}, {106, {1}}, {104, Padded("K715S", 32)}, {206, {2}},
                                      {400, U32(45)}, {401, U32(120)}, {208, {0xB0, 0xFF}}, {207, {16, 0}}, {405, {2}},
                                      {203, {1}}, {215, {1}}, {304, {0}}, {301, {0}}});
                        sim.SetCommandSet(0);
                    },
                    "btnSet", {}, {105, 312, 106}, {Unlock, Save, Reset}});
    rows.push_back({"TfrmParaSet_M_IK__Special_QV_K715Q", "QV-K715Q", "esc",
                    [](Context&, Sim& sim) {
                        SetKeys(sim, {{105, Ascii("8642")}, {106, {1}}, {206, {2}}, {203, {1}}, {400, U32(30)},
                                      {401, U32(120)}, {208, {24, 0}}, {207, {16, 0}}, {405, {3}}, {215, {1}},
                                      {301, {0}}});
                    },
                    "btnSet", {}, {105, 105, 106}, {Unlock, Save, Reset}});
    rows.push_back({"TfrmParaSet_K583_2", "QV-K583", "cpcl",
                    [](Context& ctx, Sim& sim) {
                        ctx.ModelCap_0142020002 = 1;
                        ctx.ModelCap_0127000051 = 0;
                        const TZorvValueTables& z = *ctx.ZorvVar;
                        SetKeys(sim, {{206, {2}},
                                      {203, {static_cast<uint8_t>(std::stoi(z.DensityValues.at(1)))}},
                                      {215, {1}},
                                      {400, U32(static_cast<uint32_t>(std::stoi(z.SuspendValues.at(1)) * 60))},
                                      {401, U32(static_cast<uint32_t>(std::stoi(z.PowerOffValues.at(0))))},
                                      {208, {16, 0}},
                                      {207, {24, 0}},
                                      {301, {3}},
                                      {304, {2}}});
                        sim.SetCommandSet(1);
                    },
                    "btnWrite", {}, {206, 203, 215}, {Unlock, Save, Reset}});
    rows.push_back({"TfrmParaSet_R846PRO", "QV-R846PRO", "cpcl",
                    [](Context&, Sim& sim) {
                        sim.SetAckPolicy(printer_sim::AckPolicy::Always);
                        SetKeys(sim, {{138, {1}}, {104, Padded("R846", 31)}, {119, Ascii("1A2B")}, {106, {0}},
                                      {105, Padded("4321", 31)}, {118, {1}}, {115, {0}}, {403, {1}}, {404, {2}},
                                      {301, {15}}, {206, {0}}, {203, {1}}, {215, {1}}, {234, {0}}, {208, {16, 0}},
                                      {204, {0x40, 0x02}}, {207, {8, 0}}, {202, {3}}, {400, U32(60)}, {401, U32(10)}});
                        sim.SetCommandSet(1);
                    },
                    "btnWrite", {}, {138, 403, 404}, {Unlock, Save, Reset}});
    rows.push_back({"TfrmSet_Bt_1", "QV-K583", "cpcl",
                    [](Context& ctx, Sim& sim) {
                        std::string codeA;
                        ctx.ZorvVar->SimplePairingCodeA(ctx, codeA);
                        SetKeys(sim, {{138, {1}}, {116, Padded("PRN-BT", 32)}, {105, Ascii("4321")},
                                      {106, {static_cast<uint8_t>(std::stoi(codeA))}}, {115, {0}}, {118, {1}}});
                    },
                    "btnSet", {}, {138, 116, 105}, {Unlock, Save, Reset}});
    rows.push_back({"TfrmWifiSetting_Mobile_2", "QV-R846PRO", "cpcl", WifiKeys, "btnWrite", {}, {},
                    {Unlock, Save, Reset}});
    rows.push_back({"TfrmWifiSetting_Mobile_3", "QV-R846PRO", "cpcl",
                    [](Context& ctx, Sim& sim) {
                        WifiKeys(ctx, sim);
                        sim.SetAckPolicy(printer_sim::AckPolicy::Always);
                    },
                    "btnWrite", {}, {120, 124, 130}, {Save, Reset}});
    rows.push_back({"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "QV-R671", "cpcl",
                    [](Context& ctx, Sim& sim) {
                        WifiKeys(ctx, sim);
                        SetKeys(sim, {{120, {2}}});  // on, station in this model's coding
                        sim.SetValue("wifi_version", "V3.0");
                        ctx.ModelCap_0103160002 = ctx.ModelCap_0103250002 = 1;
                    },
                    "btnWrite", {}, {113, 120, 124}, {Unlock, Save, Reset}});
    KeyWindowRow rfid{"TfrmRfidSet_M_SK__Special_QV_R671", "QV-R671", "esc",
                      [](Context& ctx, Sim& sim) {
                          LoadLanguageStrings(ctx);
                          CopyRfidTexts(ctx);
                          sim.SetValue("rfid_power_level", "120");
                          sim.SetValue("rfid_rssi_level", "80");
                          SetKeys(sim, {{438, U32(70000)}});
                      },
                      "btnWritePara", "btnReadPara", {}, {Unlock, Save, Reset}, true};
    rows.push_back(rfid);
    for (KeyWindowRow& r : rows) {
        const std::string name = r.window;
        if (name == "TfrmParaSet_M_IK__Special_QV_K715S" || name == "TfrmParaSet_M_IK__Special_QV_K715Q" ||
            name == "TfrmSet_Bt_1")
            r.againButton = "btnGet";
        if (name == "TfrmParaSet_K583_2" || name == "TfrmParaSet_R846PRO" || name.rfind("TfrmWifiSetting_", 0) == 0)
            r.againButton = "btnRead";
        r.ownCheckFirst = name.rfind("TfrmWifiSetting_", 0) == 0;
        if (name == "TfrmParaSet_R846PRO") r.lacking = 118;
        if (name == "TfrmWifiSetting_Mobile_2") r.lacking = 151;
        const std::map<std::string, std::pair<int, std::string>> lacking = {
            {"T_frmParaSet_K583", {401, "ComboBox3"}},
            {"T_frmParaSet_JF615", {401, "txtPowerDown"}},
            {"T_frmParaSet_K715S", {203, "cmbPrintDensity"}},
            {"TfrmParaSet_M_IK__Special_QV_K715S", {208, "txtFeedAfterLocation"}},
            {"TfrmParaSet_M_IK__Special_QV_K715Q", {401, "ComboBox3"}},
            {"TfrmParaSet_K583_2", {208, "txtFeedAfterLocation"}},
            {"TfrmSet_Bt_1", {106, "cmbBtSimplePairing"}},
            // (a key its own check on Set does not require: without the station password it writes nothing)
            {"TfrmWifiSetting_Mobile_3", {128, "edtWifiAP_Ip"}},
            {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", {133, "edtWifiSTA_DefGateway"}},
        };
        if (auto l = lacking.find(name); l != lacking.end()) std::tie(r.lacking, r.lackingControl) = l->second;
        r.awaits = name == "TfrmParaSet_K583_2" || name == "TfrmParaSet_R846PRO" || name == "TfrmSet_Bt_1" ||
                   name.rfind("TfrmWifiSetting_", 0) == 0 || r.rfid;
        if (r.awaits && name != "TfrmParaSet_R846PRO" && name != "TfrmWifiSetting_Mobile_3") r.rfidSelA = 2;
        if (name.find("K583") != std::string::npos || name.find("JF615") != std::string::npos ||
            name.find("K715") != std::string::npos) {
            if (name != "TfrmParaSet_K583_2") {
                r.typeInput = TypePin;
                r.typedKeys = {105};
            }
        }
    }
    return rows;
}

class KeyWindowFaults : public ::testing::TestWithParam<size_t> {
protected:
    const KeyWindowRow row = Rows().at(GetParam());
    std::unique_ptr<SimWindowHarness> harness;
    std::unique_ptr<QWidget> w;
    way_out_probe::WriteCount count;  // the printer libraries' reads and writes

    SimWindowHarness& h() { return *harness; }
    // A printer of its own with the row's keys, and the capabilities of every do action.
    void Prepare() {
        w.reset();
        harness.reset();
        harness = std::make_unique<SimWindowHarness>();
        h().Start(row.model, row.profile);
        Context& ctx = h().ctx;
        ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
        ctx.CapRfidFactoryOnly = ctx.CapRfidExtra = true;
        ctx.AreaFlag = 0;
        ctx.ZorvVar->AreaFlag = 0;
        h().sim->SetAckPolicy(printer_sim::AckPolicy::Always);  // each key answered, as the protocol has it
        row.seed(ctx, *h().sim);
        count = way_out_probe::CountWrites(ctx);
    }
    void TearDown() override {
        w.reset();  // before its world
        harness.reset();
    }
    QPushButton* Button(const std::string& name) {
        auto* b = w->findChild<QPushButton*>(QString::fromStdString(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Shows the window and lets its read run (a timed read, or its read button).
    void OpenAndRead() {
        w.reset(qobject_cast<QWidget*>(h().factory->Create(h().ctx, row.window)));
        ASSERT_NE(w, nullptr);
        w->show();
        QElapsedTimer clock;
        clock.start();
        for (QTimer* t : w->findChildren<QTimer*>())
            while (t->objectName() == "ReadTimer" && t->isActive() && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!row.readButton.empty())
            if (QPushButton* read = Button(row.readButton)) read->click();
        h().sim->WaitUntilQuiet(10, 3000);
    }
    // What each control of the window shows, by object name.
    std::map<std::string, std::string> Shown() {
        std::map<std::string, std::string> shown;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            const std::string name = c->objectName().toStdString();
            if (auto* e = qobject_cast<QLineEdit*>(c)) shown[name] += e->text().toStdString();
            if (auto* l = qobject_cast<QLabel*>(c)) shown[name] += l->text().toStdString();
            if (auto* b = qobject_cast<QComboBox*>(c))
                shown[name] += std::to_string(b->currentIndex()) + ":" + b->currentText().toStdString();
            if (auto* b = qobject_cast<QCheckBox*>(c)) shown[name] += b->isChecked() ? "1" : "0";
        }
        return shown;
    }
    // The printer without this key (in every area).
    void Lack(int key) {
        printer_sim::SimState st = h().sim->State();
        for (auto& area : st.keys) area.second.erase(key);
        h().sim->SetState(st);
    }
    // A fresh log and no boxes, then the write button.
    void ClickWrite() {
        h().ClearLogAndBoxesWhenQuiet();
        if (QPushButton* set = Button(row.writeButton)) set->click();
    }
    std::string FailText(const std::string& named) {
        return (row.rfid ? RfidText(h().ctx, 143) : h().ctx.Lang_ParaSet_Fail) + " (" + named + ")";
    }
    // The do actions the printer took after the entry with this sequence number.
    static std::vector<std::string> ActionsAfter(const std::vector<LogEntry>& log, uint64_t seq) {
        std::vector<std::string> out;
        for (const LogEntry& e : log)
            if (e.kind == CmdKind::Do && e.seq > seq) out.push_back(e.name);
        return out;
    }
};

TEST_P(KeyWindowFaults, APrinterThatRefusesEverySetkeyEndsInTheFailureMessageAndNothingIsSaved) {
    Prepare();
    OpenAndRead();
    ASSERT_TRUE(h().BoxTexts().empty()) << h().BoxTexts().front();
    const auto keysBefore = h().sim->State().keys;
    h().sim->SetSetKeyRefusal(1);
    ClickWrite();
    const std::vector<LogEntry> log = h().Commands();
    const std::vector<LogEntry> sets = EntriesOf(log, CmdKind::SetKey);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(h().BoxTexts(), std::vector<std::string>{FailText(std::to_string(sets.front().keyId))});
    for (const std::string& action : ActionsAfter(log, sets.front().seq)) {
        EXPECT_NE(action, "save_param_zone");
        EXPECT_NE(action, "reset_printer");
    }
    EXPECT_EQ(h().sim->State().keys, keysBefore);
}

TEST_P(KeyWindowFaults, APrinterThatAnswersNothingWhileWrittenEndsInTheFailureMessageAndNothingIsSaved) {
    Prepare();
    OpenAndRead();
    ASSERT_TRUE(h().BoxTexts().empty()) << h().BoxTexts().front();
    h().sim->SetAckPolicy(printer_sim::AckPolicy::Never);
    for (const char* kind : {"setkey", "getkey", "do", "setval", "getval"}) h().sim->SetFault(kind, Fault::NoReply());
    ClickWrite();
    const std::vector<LogEntry> log = h().Commands();
    const std::vector<LogEntry> sets = EntriesOf(log, CmdKind::SetKey);
    ASSERT_FALSE(sets.empty());
    ASSERT_EQ(h().BoxTexts().size(), 1u);
    bool namesASentKey = false;
    for (const LogEntry& e : sets) namesASentKey = namesASentKey || h().BoxTexts()[0] == FailText(std::to_string(e.keyId));
    EXPECT_TRUE(namesASentKey) << h().BoxTexts()[0];
    for (const std::string& action : ActionsAfter(log, sets.front().seq)) {
        EXPECT_NE(action, "save_param_zone");
        EXPECT_NE(action, "reset_printer");
    }
}

// A window that reads again does so after a read that filled it: the silent read must not leave
// the values of the first one looking read.
TEST_P(KeyWindowFaults, APrinterThatAnswersNoReadIsAFailedReadAndNothingOfItIsWritten) {
    Prepare();
    auto silence = [this] {
        for (const char* kind : {"getkey", "getval", "machine_code"}) h().sim->SetFault(kind, Fault::NoReply());
    };
    QElapsedTimer clock;
    size_t emptyBefore = 0;
    if (row.againButton.empty()) {
        silence();
        clock.start();
        OpenAndRead();
    } else {
        OpenAndRead();
        ASSERT_TRUE(h().BoxTexts().empty()) << h().BoxTexts().front();
        silence();
        h().ClearLogAndBoxesWhenQuiet();
        emptyBefore = count.EmptyReads();
        clock.start();
        if (QPushButton* again = Button(row.againButton)) again->click();
        h().sim->WaitUntilQuiet(10, 3000);
    }
    const qint64 ms = clock.elapsed();
    EXPECT_EQ(h().BoxTexts(), std::vector<std::string>{row.rfid ? RfidText(h().ctx, 141) : h().ctx.Lang_Err_ReadData});
    const std::vector<LogEntry> readLog = h().Commands();
    const std::vector<int> asked = KeyReadsOf(readLog);
    if (!row.silentAsked.empty()) {
        EXPECT_EQ(asked, row.silentAsked);
    }
    // Every key asked waits its whole bound, once (each request that is no key may wait its own: a
    // named value on a network port up to three reads); a printer that answers none of them is
    // asked three keys at most, so that the bounds do not add up over the plan (a key a window
    // asks once more itself, at once, is one key).
    size_t otherRequests = 0;
    for (const LogEntry& e : readLog) otherRequests += e.kind == CmdKind::GetVal || e.kind == CmdKind::MachineCode;
    EXPECT_LE(count.EmptyReads() - emptyBefore, asked.size() + 3 * otherRequests) << asked.size() << " keys asked";
    std::vector<int> keys = asked;
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    EXPECT_LE(keys.size(), static_cast<size_t>(PrinterSilenceRule::kSilentUnanswered)) << asked.size() << " keys asked";
    // Each request waits its deadline once: far inside this.
    const TimingProfile& t = h().ctx.Timing;
    EXPECT_LT(ms, static_cast<qint64>(asked.size() + 2) * 4 * (t.ReadFirstByteMs + t.KeyReadWaitMs + t.KeyAckWaitMs));

    // The printer answers again; the user types only what the check asks for.
    h().sim->ClearFaults();
    h().sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    if (row.typeInput) row.typeInput(w.get());
    ClickWrite();
    const std::vector<LogEntry> log = h().Commands();
    std::vector<int> written;
    for (const LogEntry& e : EntriesOf(log, CmdKind::SetKey)) written.push_back(e.keyId);
    EXPECT_EQ(written, row.typedKeys);
    // With no key to write, nothing at all goes out, and the window says so.
    if (row.typedKeys.empty()) {
        EXPECT_EQ(ActionsAfter(log, 0), std::vector<std::string>{});
        ASSERT_EQ(h().BoxTexts().size(), 1u);
        if (row.ownCheckFirst) {
            EXPECT_EQ(h().BoxTexts()[0].rfind(LangText(h().ctx, "Lang_PSelect"), 0), 0u) << h().BoxTexts()[0];
        } else if (!row.rfid) {
            EXPECT_EQ(h().BoxTexts()[0], LangText(h().ctx, "_ParaSet_NothingToWrite"));
        }
    }
}

// A slow printer is a working printer: one that answers every key late, at 150 ms and near the
// key's bound (its pause, then the first-byte deadline), reads and writes as the same printer
// answering at once: the same values shown, the same messages, the same keys and bytes written;
// so does one that also lacks a key of the window's read, where the window's rules read on.
// The first-byte deadline is longer than the fast profile's here, so that "near the bound" keeps
// a margin a loaded machine does not eat.
TEST_P(KeyWindowFaults, APrinterThatAnswersLateReadsAndWritesAsOneThatAnswersAtOnce) {
    struct Run {
        std::map<std::string, std::string> shown;
        std::vector<std::string> readBoxes, writes, writeBoxes;
        std::vector<Bytes> values;  // of the setkeys, in order
    };
    constexpr int kFirstByteMs = 600, kMarginMs = 200;
    auto run = [this](int delayMs, int lacking) {
        Prepare();
        h().ctx.Timing.ReadFirstByteMs = kFirstByteMs;
        if (lacking) Lack(lacking);
        if (delayMs > 0) h().sim->SetFault("getkey", Fault::Delay(delayMs));
        Run r;
        OpenAndRead();
        r.shown = Shown();
        r.readBoxes = h().BoxTexts();
        ClickWrite();
        const std::vector<LogEntry> log = h().Commands();
        r.writeBoxes = h().BoxTexts();
        r.writes = KeyWritesOf(log);
        for (const LogEntry& e : EntriesOf(log, CmdKind::SetKey)) r.values.push_back(e.value);
        return r;
    };
    for (int lacking : {0, row.lacking}) {
        SCOPED_TRACE(lacking ? "lacking key " + std::to_string(lacking) : std::string("every key held"));
        const Run atOnce = run(0, lacking);
        ASSERT_EQ(atOnce.readBoxes, std::vector<std::string>{});
        ASSERT_FALSE(atOnce.values.empty());
        for (int delay : {150, h().ctx.Timing.KeyReadWaitMs + kFirstByteMs - kMarginMs}) {
            SCOPED_TRACE("answers after " + std::to_string(delay) + " ms");
            const Run late = run(delay, lacking);
            EXPECT_EQ(late.shown, atOnce.shown);
            EXPECT_EQ(late.readBoxes, atOnce.readBoxes);
            EXPECT_EQ(late.writes, atOnce.writes);
            EXPECT_EQ(late.values, atOnce.values);
            EXPECT_EQ(late.writeBoxes, atOnce.writeBoxes);
        }
        if (row.lacking == 0) break;
    }
}

// A working printer that lacks a key in the middle of the window's read is still asked every
// later key, and shows each one's value as the printer holding every key does: no message, the
// lacking key's control empty, and a Set with nothing changed writes what was read and nothing
// for the lacking key.
TEST_P(KeyWindowFaults, APrinterLackingAKeyInTheMiddleIsAskedAndShowsEveryLaterKey) {
    if (row.lackingControl.empty()) GTEST_SKIP() << "no key of its read to leave out";
    struct Run {
        std::vector<int> asked;
        std::map<std::string, std::string> shown;
        std::vector<std::string> readBoxes, writes;
    };
    auto run = [this](int lacking) {
        Prepare();
        if (lacking) Lack(lacking);
        Run r;
        OpenAndRead();
        r.asked = KeyReadsOf(h().Commands());
        r.shown = Shown();
        r.readBoxes = h().BoxTexts();
        ClickWrite();
        r.writes = KeyWritesOf(h().Commands());
        return r;
    };
    const Run whole = run(0);
    Run lacks = run(row.lacking);
    EXPECT_EQ(lacks.asked, whole.asked);  // every key after the lacking one is asked, once each
    EXPECT_EQ(lacks.readBoxes, std::vector<std::string>{});
    const std::string lackingShows = lacks.shown[row.lackingControl];
    EXPECT_TRUE(lackingShows.empty() || lackingShows == "-1:") << row.lackingControl << " shows " << lackingShows;
    lacks.shown.erase(row.lackingControl);
    std::map<std::string, std::string> others = whole.shown;
    others.erase(row.lackingControl);
    EXPECT_EQ(lacks.shown, others);
    std::vector<std::string> written = whole.writes;
    const std::string lackingKey = std::to_string(row.lacking) + "@";
    std::erase_if(written, [&](const std::string& k) { return k.rfind(lackingKey, 0) == 0; });
    EXPECT_EQ(lacks.writes, written);
}

TEST_P(KeyWindowFaults, AnUnlockSaveOrRestartThatDoesNotGoOutEndsInTheFailureMessage) {
    if (row.actions.empty()) GTEST_SKIP() << "its write sends no do action";
    for (const std::string& action : row.actions) {
        SCOPED_TRACE(action);
        Prepare();
        OpenAndRead();
        ASSERT_TRUE(h().BoxTexts().empty()) << h().BoxTexts().front();
        const auto refused = FailWrites(h().ctx, {action});
        ClickWrite();
        const std::vector<LogEntry> log = h().Commands();
        int failed = 0;
        for (const auto& lib : refused) failed += lib->failed;
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(h().BoxTexts(), std::vector<std::string>{FailText(action)});
        if (action == Unlock) {
            EXPECT_TRUE(EntriesOf(log, CmdKind::SetKey).empty());
        }
        if (action == Save) {
            for (const std::string& a : ActionsAfter(log, 0)) EXPECT_NE(a, "reset_printer");
        }
    }
}

// A printer that answers every key of the write but one, whose answer it cuts short (the first
// byte of the echo alone, or the echo without its status) while it keeps the key's old value: the
// write ends in the window's failure message naming that key, and nothing is saved or reset. The
// key cut is the one each window was seen to call saved with (JF615 106, the Bluetooth window 118,
// K583_2 and K715S 203, R846PRO 403), else the last key the window writes.
TEST_P(KeyWindowFaults, APrinterThatCutsOneKeysAnswerEndsInTheFailureMessageNamingItAndNothingIsSaved) {
    const std::map<std::string, int> seenSaved = {{"T_frmParaSet_JF615", 106},
                                                  {"TfrmSet_Bt_1", 118},
                                                  {"TfrmParaSet_K583_2", 203},
                                                  {"T_frmParaSet_K715S", 203},
                                                  {"TfrmParaSet_M_IK__Special_QV_K715S", 203},
                                                  {"TfrmParaSet_R846PRO", 403}};
    Prepare();
    OpenAndRead();
    ASSERT_TRUE(h().BoxTexts().empty()) << h().BoxTexts().front();
    ClickWrite();
    const std::vector<LogEntry> whole = EntriesOf(h().Commands(), CmdKind::SetKey);
    if (whole.empty()) GTEST_SKIP() << "its write sends no key";
    int key = whole.back().keyId;
    if (auto seen = seenSaved.find(row.window); seen != seenSaved.end()) key = seen->second;
    for (const size_t cut : {size_t{1}, size_t{2}}) {
        SCOPED_TRACE("key " + std::to_string(key) + " cut to " + std::to_string(cut));
        Prepare();
        OpenAndRead();
        ASSERT_TRUE(h().BoxTexts().empty()) << h().BoxTexts().front();
        h().sim->SetFault("setkey:" + std::to_string(key), Fault::CutAnswer(cut));
        ClickWrite();
        const std::vector<LogEntry> log = h().Commands();
        const std::vector<LogEntry> sets = EntriesOf(log, CmdKind::SetKey);
        Bytes answer = {static_cast<uint8_t>(key & 0xFF), static_cast<uint8_t>(key >> 8)};
        answer.resize(cut);
        uint64_t cutAt = 0;
        for (const LogEntry& e : sets)
            if (e.keyId == key) {
                cutAt = e.seq;
                EXPECT_EQ(e.reply, answer);
            }
        ASSERT_NE(cutAt, 0u) << "key " << key << " was not written";
        EXPECT_EQ(h().BoxTexts(), std::vector<std::string>{FailText(std::to_string(key))});
        for (const std::string& action : ActionsAfter(log, sets.front().seq)) {
            EXPECT_NE(action, "save_param_zone");
            EXPECT_NE(action, "reset_printer");
        }
    }
}

// The Wi-Fi keys the printer never answers (the security type and the DNS server): what a window
// writes of them after a printer stopped is no request the printer is awaited on.
bool NeverAnswered(int key) { return key == 158 || key == 159; }
// The keys written, in order.
std::vector<int> KeysOf(const std::vector<LogEntry>& log) {
    std::vector<int> keys;
    for (const LogEntry& e : EntriesOf(log, CmdKind::SetKey)) keys.push_back(e.keyId);
    return keys;
}

// A printer that stops during the Set, after its first and then after its third acknowledgement
// (it takes no more commands): the window says the settings were not saved, naming a key it sent
// after the stop, and nothing is saved or restarted; no other window opens. Where the window awaits
// the answers, the stop is told by the rule of a read: at most three requests go out after the
// last one answered (the keys it writes, the key it answered last asked again), and nothing after
// them; a window that sends every key before it looks for the answers sends the keys it sends to
// a printer that answers (and looks for their answers once). The requests are those the printer
// logs once it goes on again.
TEST_P(KeyWindowFaults, APrinterThatStopsDuringTheSetIsToldWithinThreeKeysAndNothingFollows) {
    auto open = [this] {
        Prepare();
        h().ctx.RfidModelSelA = row.rfidSelA;
        OpenAndRead();
        ASSERT_EQ(h().BoxTexts(), std::vector<std::string>{});
    };
    open();
    ClickWrite();
    const std::vector<LogEntry> whole = h().Commands();
    const std::vector<std::string> saved = h().BoxTexts();
    bool ran = false;
    for (const size_t acks : {size_t{1}, size_t{3}}) {
        // The commands the printer answers before it stops: those up to its acks-th setkey.
        size_t answered = 0, setkeys = 0;
        while (answered < whole.size() && setkeys < acks) setkeys += whole[answered++].kind == CmdKind::SetKey;
        if (setkeys < acks || answered == whole.size() || EntriesOf({whole.begin() + static_cast<long>(answered), whole.end()},
                                                                  CmdKind::SetKey).empty())
            continue;
        ran = true;
        SCOPED_TRACE("stops after its acknowledgement " + std::to_string(acks));
        open();
        std::vector<std::string> opened;
        h().factory->onShow = [&opened](QWidget* shown) { opened.push_back(shown->objectName().toStdString()); };
        h().ClearLogAndBoxesWhenQuiet();
        h().sim->Freeze(printer_sim::FreezePoint::AfterCommands(answered));
        QElapsedTimer clock;
        clock.start();
        if (QPushButton* set = Button(row.writeButton)) set->click();
        const qint64 ms = clock.elapsed();
        EXPECT_TRUE(h().sim->Frozen());
        h().sim->Thaw();
        const std::vector<LogEntry> log = h().Commands();
        ASSERT_GE(log.size(), answered);
        const std::vector<LogEntry> after(log.begin() + static_cast<long>(answered), log.end());
        const std::vector<LogEntry> sets = EntriesOf(after, CmdKind::SetKey);
        ASSERT_FALSE(sets.empty());
        ASSERT_EQ(h().BoxTexts().size(), 1u);
        EXPECT_NE(h().BoxTexts(), saved);
        bool namesAKeyAfter = false;
        for (const LogEntry& e : sets) namesAKeyAfter = namesAKeyAfter || h().BoxTexts()[0] == FailText(std::to_string(e.keyId));
        EXPECT_TRUE(namesAKeyAfter) << h().BoxTexts()[0];
        for (const std::string& action : ActionsAfter(after, 0)) {
            EXPECT_NE(action, "save_param_zone");
            EXPECT_NE(action, "reset_printer");
        }
        EXPECT_EQ(opened, std::vector<std::string>{});
        if (row.awaits) {
            size_t requests = 0;
            for (const LogEntry& e : after)
                requests += (e.kind == CmdKind::SetKey && !NeverAnswered(e.keyId)) || e.kind == CmdKind::GetKey;
            EXPECT_LE(requests, static_cast<size_t>(PrinterSilenceRule::kSilentUnanswered)) << KeyWritesOf(after).size() << " keys written";
            const TimingProfile& t = h().ctx.Timing;
            EXPECT_LT(ms, 4 * 4 * (t.ReadFirstByteMs + t.KeyReadWaitMs + t.KeyAckWaitMs + t.CollectBudgetMs));
        } else {
            EXPECT_EQ(KeysOf(log), KeysOf(whole));
            EXPECT_TRUE(EntriesOf(after, CmdKind::GetKey).empty());
        }
    }
    if (!ran) GTEST_SKIP() << "its Set writes no key after its first";
}

INSTANTIATE_TEST_SUITE_P(Windows, KeyWindowFaults, ::testing::Range<size_t>(0, Rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(Rows().at(info.param).window); });

// A detect offset the printer does not hand over (its other values answered: no failed read) is
// shown as none (never as the last one read, or 0), and the write then asks for one instead of
// sending it.
TEST(RfidDetectOffset, NotHandedOverIsNotShownAndNotWritten) {
    SimWindowHarness h;
    h.Start("QV-R671", "esc");
    LoadLanguageStrings(h.ctx);
    CopyRfidTexts(h.ctx);
    h.sim->SetKey(h.ctx.AreaFlag, 438, U32(70000));
    std::unique_ptr<QWidget> w(qobject_cast<QWidget*>(h.factory->Create(h.ctx, "TfrmRfidSet_M_SK__Special_QV_R671")));
    ASSERT_NE(w, nullptr);
    w->show();
    auto* offset = w->findChild<QLineEdit*>("edtDetectOffset");
    ASSERT_NE(offset, nullptr);
    w->findChild<QPushButton*>("btnReadPara")->click();
    EXPECT_EQ(offset->text().toStdString(), "70000");
    h.sim->SetFault("getkey", Fault::NoReply());
    w->findChild<QPushButton*>("btnReadPara")->click();
    EXPECT_EQ(offset->text().toStdString(), "");
    h.sim->ClearFaults();
    h.ClearLogAndBoxesWhenQuiet();
    w->findChild<QPushButton*>("btnWritePara")->click();
    EXPECT_TRUE(EntriesOf(h.Commands(), CmdKind::SetKey).empty());
    ASSERT_EQ(h.BoxTexts().size(), 1u);
}

}  // namespace
