#pragma once
// The key windows of the factory sweep, a row each: the printer that fills the window (its keys
// seeded in the factory area and area 1), its buttons, what its read asks a silent printer, its do
// actions and what its check needs from the user; and one row's window run on its own simulator
// (KeyWindowRun), with the capabilities that make every window unlock (factory mode), save and
// restart where its rules let it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "comm/printer_cmd.h"
#include "core/zorvvar.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/way_out_probe.h"
#include "support/sim_command_log.h"
#include "ui/wireless/rfid_window_common.h"

namespace key_window_rows {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;
using printer_sim::LogEntry;
using Sim = printer_sim::PrinterSim;

inline Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes Padded(const std::string& s, size_t n) {
    Bytes b = Ascii(s);
    b.resize(n, 0);
    return b;
}
inline Bytes U32(uint32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), 0}; }

// The keys in the factory area (0, the one these windows use here) and in area 1.
inline void SetKeys(Sim& sim, const std::vector<std::pair<int, Bytes>>& keys) {
    for (int area : {0, 1})
        for (const auto& [id, value] : keys) sim.SetKey(area, id, value);
}

inline const std::string Unlock(PCmdAct_unlock_para), Save(PCmdAct_save_param_zone), Reset(PCmdAct_reset_printer);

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
    // The printer's setup when the window runs with another seed than its first row's ("AP": its
    // Wi-Fi in access-point mode); part of the test's name.
    std::string variant = {};
    // Keys its Set writes only under a value that another key's control shows (the station
    // addresses only while the DHCP list shows off), by that key: a printer that lacks it has them
    // left out with it, their fields read-only and hidden until the user picks a value there.
    std::map<int, std::vector<int>> writtenUnder = {};
};

inline void TypePin(QWidget* w) {
    if (auto* pin = w->findChild<QLineEdit*>("txtBTPWD")) pin->setText("1234");
}

// The Wi-Fi module's keys at their widths with a station set up.
inline void WifiKeys(Context& ctx, Sim& sim) {
    sim.SetWifiKeys(0);
    sim.SetWifiKeys(1);
    SetKeys(sim, {{120, {1}}, {121, {8}}, {124, Padded("office-net", 32)}, {125, Padded("pass-word-1", 32)}});
    sim.SetValue("wifi_status", "1");
    sim.SetValue("wifi_version", "V2.1");
    sim.SetValue("wifi_ip", "192.168.1.50");
    ctx.CapWifiListD = ctx.CapWifiListE = true;
}

inline std::vector<KeyWindowRow> Rows() {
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

// The Wi-Fi windows of Rows() with their printer in access-point mode: an open access point (no
// password needed and none stored) with its own SSID and address, the other keys as in the row.
inline std::vector<KeyWindowRow> WifiApRows() {
    // Key 120's access-point code in each window's coding.
    const std::map<std::string, uint8_t> apCode = {{"TfrmWifiSetting_Mobile_2", 2},
                                                   {"TfrmWifiSetting_Mobile_3", 2},
                                                   {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", 1}};
    std::vector<KeyWindowRow> out;
    for (KeyWindowRow r : Rows()) {
        if (std::string(r.window).rfind("TfrmWifiSetting_", 0) != 0) continue;
        const uint8_t ap = apCode.at(r.window);
        r.seed = [station = r.seed, ap](Context& ctx, Sim& sim) {
            station(ctx, sim);
            SetKeys(sim, {{120, {ap}}, {121, {0}}, {122, Padded("dock-7-ap", 32)}, {123, Padded("", 32)},
                          {128, {10, 0, 20, 10}}});
        };
        r.variant = "AP";
        r.silentAsked.clear();
        r.lacking = 0;
        r.lackingControl.clear();
        out.push_back(std::move(r));
    }
    return out;
}

// The row of the window.
inline KeyWindowRow RowOf(const std::string& window) {
    for (const KeyWindowRow& r : Rows())
        if (r.window == window) return r;
    ADD_FAILURE() << window;
    return Rows().front();
}

// The Wi-Fi windows of Rows() whose station password may be left empty, with their printer in
// station mode on an open network: key 121 at 0 (no password, authentication mode 0), an empty
// station password, DHCP off with the station's own addresses (so that the address,
// authentication and password checks run), the other keys as in the row. The window with a
// no-password box runs twice: with that box alone deciding, and with its station authentication
// row settable too ("OpenSTAAuth").
inline std::vector<KeyWindowRow> WifiOpenStaRows() {
    std::vector<KeyWindowRow> out;
    for (KeyWindowRow r : Rows()) {
        const std::string window = r.window;
        const bool noPasswordBox = window == "TfrmWifiSetting_Mobile_2";
        if (!noPasswordBox && window != "TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671") continue;
        r.silentAsked.clear();
        r.lacking = 0;
        r.lackingControl.clear();
        for (const bool authRow : {false, true}) {
            if (!authRow && !noPasswordBox) continue;
            KeyWindowRow v = r;
            v.seed = [station = r.seed, authRow](Context& ctx, Sim& sim) {
                station(ctx, sim);
                SetKeys(sim, {{121, {0}}, {124, Padded("harbour-guest", 32)}, {125, Padded("", 32)}, {130, {0}},
                              {129, {50, 1, 168, 192}}, {133, {1, 1, 168, 192}}, {134, {0, 255, 255, 255}}});
                if (authRow) ctx.ModelCap_0103160002 = 1;
            };
            v.variant = authRow ? "OpenSTAAuth" : "OpenSTA";
            v.writtenUnder = {{130, {158, 129, 134, 133}}};
            out.push_back(std::move(v));
        }
    }
    return out;
}

class KeyWindowRun {
public:
    explicit KeyWindowRun(KeyWindowRow r) : row(std::move(r)) {}
    ~KeyWindowRun() { Release(); }
    KeyWindowRun(const KeyWindowRun&) = delete;
    KeyWindowRun& operator=(const KeyWindowRun&) = delete;

    const KeyWindowRow row;
    std::unique_ptr<SimWindowHarness> harness;
    std::unique_ptr<QWidget> w;
    way_out_probe::WriteCount count;  // the printer libraries' reads and writes
    printer_sim::SimState seeded;     // the printer as Prepare left it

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
        seeded = h().sim->State();
        count = way_out_probe::CountWrites(ctx);
    }
    // The same printer once more, as Prepare left it (its store, answers and no faults), for the
    // window's next run: one simulator serves every run of a row.
    void Reseed() {
        w.reset();
        h().sim->WaitUntilQuiet(10, 3000);
        h().sim->ClearFaults();
        h().sim->SetState(seeded);
        h().ClearLogAndBoxes();
    }
    // The window before its world.
    void Release() {
        w.reset();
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

}  // namespace key_window_rows
