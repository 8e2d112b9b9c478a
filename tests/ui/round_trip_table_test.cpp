// What the printer holds goes back unchanged: every window that reads and writes the printer is
// opened on a simulator seeded with boundary values (texts at the full width of their field or
// key, text outside ASCII in the ANSI code page, numbers outside the edits' ranges, bytes under
// disabled or hidden controls), left to read, and written without a touch. The printer's store
// is then byte for byte what it was, except what the window's write rules change (named per
// window). A second case changes one value and checks that only its bytes changed. Every part
// that changes is checked by its bytes too, written from the protocol.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "round_trip_known_faults.h"
#include "support/failing_writes_library.h"
#include "support/block_seed.h"
#include "support/qt/paraset_harness.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/window_read_wait.h"
#include "core/clock.h"
#include "core/config_reader.h"
#include "ui/common/form_utils.h"
#include "core/editions.h"
#include "core/language.h"
#include "core/zorvvar.h"
#include "support/protocol_bytes.h"
#include "support/sim_command_log.h"
#include "support/window_block_seeds.h"
#include "ui/main/form14_info.h"
#include "ui/main/frm_command_test.h"
#include "ui/transfer/frm_download_images.h"
#include "ui/transfer/stored_graphics_window.h"
#include "ui/wireless/rfid_window_common.h"
#include "support/qt/test_pictures.h"
#include "support/qt/wait_events.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using Names = std::set<std::string>;

// The parts of the printer's store that differ: "block[i]" per byte of the parameter block (the
// checksum left out: it follows the rest), "key a:id" per key, "key 1:312" for the command set
// (key 312 of every area), "value name" per named value.
Names StoreDifferences(const printer_sim::SimState& a, const printer_sim::SimState& b) {
    Names out;
    if (a.commandSet != b.commandSet) out.insert("key 1:312");
    const size_t n = std::min(a.paramBlock.size(), b.paramBlock.size());
    for (size_t i = 0; i + 2 < n; ++i)
        if (a.paramBlock[i] != b.paramBlock[i]) out.insert("block[" + std::to_string(i) + "]");
    auto keys = [&](const printer_sim::SimState& x, const printer_sim::SimState& y) {
        for (const auto& [area, ids] : x.keys)
            for (const auto& [id, value] : ids) {
                auto ia = y.keys.find(area);
                const bool same = ia != y.keys.end() && ia->second.count(id) && ia->second.at(id) == value;
                if (!same) out.insert("key " + std::to_string(area) + ":" + std::to_string(id));
            }
    };
    keys(a, b);
    keys(b, a);
    auto values = [&](const printer_sim::SimState& x, const printer_sim::SimState& y) {
        for (const auto& [name, text] : x.values) {
            auto it = y.values.find(name);
            if (it == y.values.end() || it->second != text) out.insert("value " + name);
        }
    };
    values(a, b);
    values(b, a);
    return out;
}

// The keys that differ, as "id: before -> after" in hex.
std::string KeyChanges(const printer_sim::SimState& a, const printer_sim::SimState& b) {
    auto hex = [](const std::map<int, std::map<int, Bytes>>& keys, int id) {
        std::ostringstream s;
        auto area = keys.find(1);
        if (area == keys.end() || !area->second.count(id)) return std::string("(none)");
        for (uint8_t x : area->second.at(id)) s << std::hex << int(x) << " ";
        return s.str();
    };
    std::ostringstream s;
    std::set<int> ids;
    for (const auto* st : {&a, &b})
        if (st->keys.count(1))
            for (const auto& [id, v] : st->keys.at(1)) ids.insert(id);
    for (int id : ids)
        if (hex(a.keys, id) != hex(b.keys, id)) s << id << ": " << hex(a.keys, id) << "-> " << hex(b.keys, id) << "\n";
    return s.str();
}

// The bytes of one part of the store, named as StoreDifferences names it (empty: none).
Bytes StoreBytes(const printer_sim::SimState& st, const std::string& part) {
    int offset = -1, area = -1, id = -1;
    if (sscanf(part.c_str(), "block[%d]", &offset) == 1)
        return offset >= 0 && static_cast<size_t>(offset) < st.paramBlock.size() ? Bytes{st.paramBlock[offset]} : Bytes{};
    if (sscanf(part.c_str(), "key %d:%d", &area, &id) == 2) {
        if (id == 312) return {st.commandSet};
        auto a = st.keys.find(area);
        if (a == st.keys.end() || !a->second.count(id)) return {};
        return a->second.at(id);
    }
    if (part.rfind("value ", 0) == 0) {
        auto v = st.values.find(part.substr(6));
        return v == st.values.end() ? Bytes{} : Bytes(v->second.begin(), v->second.end());
    }
    return {};
}

std::string Hex(const Bytes& b) {
    std::ostringstream s;
    for (uint8_t x : b) s << std::hex << (x < 16 ? "0" : "") << int(x) << " ";
    return s.str();
}

std::string Joined(const Names& names) {
    std::ostringstream s;
    for (const std::string& n : names) s << n << " ";
    return s.str();
}

// The bytes of a text at a block offset, zero-filled to width.
SeedBytes Text(int offset, const Bytes& bytes, size_t width) {
    Bytes b = bytes;
    b.resize(width, 0);
    return SeedBytes(offset, b);
}

enum class Store { Block, Keys };

struct RoundTripRow {
    const char* window;
    const char* model;
    const char* profile;
    int family;
    const char* lang;  // "1033" (ANSI code page 1252) or "2052" (936)
    Store store;
    Bytes block;                                  // Store::Block: the seeded parameter block
    std::function<void(Context&, printer_sim::PrinterSim&)> seed;  // further state (keys, values)
    Names untouchedWrites;  // what a write without a touch changes by the window's rules
    std::function<void(QWidget*)> change;  // changes one value
    Names changed;                         // the parts that change then (with untouchedWrites)
    std::string writeButton = "btnSet";
    // After the read: control name and the text it must show (a value shown whole).
    std::vector<std::pair<std::string, std::string>> shown = {};
    bool successBox = true;  // the write ends with the success box (false: the window shows none)
    std::string readButton = {};  // a window that reads on this button, not by itself
    // The seeded value is one the window's own checks refuse (longer than it takes): Set shows
    // the check's message and sends nothing; no change case.
    bool refused = false;
    // Of a refused row: puts in a value the checks take instead, so that the sweep of success
    // messages below writes to its printers (empty: the row stays out of the sweep).
    std::function<void(QWidget*)> taken = {};
    // The success box's text where the window has its own (empty: the common success text).
    std::function<std::string(Context&)> successText = {};
    // A window that only writes (nothing to read back): a row of the sweep of success messages
    // below, not of the round trip; its change fills in what it sends.
    bool writeOnly = false;
    // A download window: its write runs on after the click until downloading(window) is false,
    // and its sweep also has a printer that stops reading part-way through the download.
    std::function<bool(QWidget*)> downloading = {};
};

// A seeded block: the distinct filler bytes (i * 7 + 3: many of them out of every range), the
// fields, the checksum fixed.
Bytes BlockOf(const std::vector<SeedBytes>& fields) {
    Bytes b = SeedBlock256(fields);
    printer_sim::FixBlockChecksum(b);
    return b;
}

// Bytes in CP1252: "Café™ Ñ" and in CP936: "打印机".
const Bytes Cafe1252 = {'C', 'a', 'f', 0xE9, 0x99, ' ', 0xD1};
const Bytes Printer936 = {0xB4, 0xF2, 0xD3, 0xA1, 0xBB, 0xFA};

template <class T>
T* Find(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void SetEdit(QWidget* w, const char* name, const char* text) {
    if (auto* e = Find<QLineEdit>(w, name)) e->setText(QString::fromUtf8(text));
}

// A window's seeded block with boundary values laid over it, checksum fixed.
Bytes With(Bytes base, const std::vector<SeedBytes>& fields) {
    for (const SeedBytes& f : fields) std::copy(f.bytes.begin(), f.bytes.end(), base.begin() + f.offset);
    printer_sim::FixBlockChecksum(base);
    return base;
}

// The names of n block bytes from offset.
Names BlockBytes(int offset, int n) {
    Names out;
    for (int i = offset; i < offset + n; ++i) out.insert("block[" + std::to_string(i) + "]");
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The picture the download windows send: 200 x 100 dots, half black, a few kilobytes of raster
// rows (this process's own file).
const std::string& SweepPicture() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() /
                               ("zorv_sweep_" + std::to_string(getpid()) + ".png")).string();
        EXPECT_TRUE(SaveHalfBlackPicture(p, 200, 100));
        return p;
    }();
    return path;
}

std::vector<RoundTripRow> Rows() {
    std::vector<RoundTripRow> rows;
    // ---- the block windows ----
    // A full-width name with a blank (shown up to it), text outside ASCII, numbers beyond the
    // edits' bounds; a list byte that is no item goes back as the first item.
    const Bytes name1252 = Cat({Ascii("My "), Cafe1252, Ascii(" Prn!!")});  // 16 bytes
    const Bytes name936 = Cat({Printer936, Ascii("My Printer")});         // 16 bytes
    rows.push_back({"T_frmParaSet_G784", "QV-G651X", "esc", CmdFamilyEsc, "1033", Store::Block,
                    With(SeedG784Block(256), {{10, name1252}, {34, {0, 0}}, {36, {0xFF, 0xFF}}, {42, {9}}}),
                    {}, {"block[42]"}, [](QWidget* w) { SetEdit(w, "txtBTPWD", "4321"); }, BlockBytes(28, 4), "btnSet",
                    {{"txtStandBy", "0"}, {"txtPowerDown", "65535"}}});
    rows.push_back({"T_frmParaSet_G651", "QV-G651X", "esc", CmdFamilyEsc, "2052", Store::Block,
                    With(SeedG784Block(256), {{10, name936}, {36, {0x10, 0x27}}}), {}, {},
                    [](QWidget* w) { SetEdit(w, "txtStandBy", "600"); }, BlockBytes(34, 2)});
    rows.push_back({"T_frmParaSet_K715", "QV-K715", "tspl", CmdFamilyTspl, "1033", Store::Block,
                    With(K715Seed(), {{10, Ascii("My Printer 12345")}, {138, {0x92, 0x08}}, {140, {0xFF, 0xFF}}}),
                    {}, {}, [](QWidget* w) { Find<QComboBox>(w, "cmbDensity")->setCurrentIndex(2); },
                    {"block[42]"}});
    rows.push_back({"T_frmParaSet_R846", "QV-R846", "cpcl", CmdFamilyCpcl, "1033", Store::Block,
                    With(R846Seed(), {{10, name1252}, {34, {0xEE, 0xF5}}, {212, {204}}}), {}, {},
                    [](QWidget* w) { SetEdit(w, "txtPowerDown", "30"); }, {"block[36]"}, "btnSet",
                    {{"txtStandBy", "62958"}, {"txtLabelPWM", "204"}}});
    rows.push_back({"T_frmParaSet_ZNX5LV", "ND-KT631", "esc", CmdFamilyEsc, "1033", Store::Block,
                    With(Znx5Seed(), {{10, Cat({name1252, Ascii("AB")})}, {34, {0xFF, 0xFF}}}), {}, {},
                    [](QWidget* w) { Find<QComboBox>(w, "cmbParity")->setCurrentIndex(2); }, {"block[67]"}});
    rows.push_back({"T_frmParaSet_ZNX5BT4", "uKJAR 3(OLD)", "esc", CmdFamilyEsc, "2052", Store::Block,
                    With(Znx5Seed(), {{10, Cat({name936, Ascii("AB")})}}),
                    [](Context&, printer_sim::PrinterSim& sim) { sim.SetValue("font_language", "0"); }, {},
                    [](QWidget* w) { Find<QComboBox>(w, "cmbFlowControl")->setCurrentIndex(1); }, {"block[5]"}});
    rows.push_back({"T_frmParaSet_DRG7", "DRG7-X", "esc", CmdFamilyEsc, "1033", Store::Block,
                    With(Drg7Seed(), {{10, Cat({name1252, Ascii("AB")})}, {88, Ascii("ABCD")}}), {}, {},
                    [](QWidget* w) { Find<QCheckBox>(w, "chkAlwaysVisible")->setChecked(false); }, {"block[63]"}});
    rows.push_back({"T_frmParaSet_ZNX56", "RKZ47", "esc", CmdFamilyEsc, "1033", Store::Block,
                    With(Znx56Seed(), {{10, Ascii("My Prn 10")}, {39, Ascii("HOST NAME 15 CH")}}), {}, {},
                    [](QWidget* w) { Find<QComboBox>(w, "cmbBaudrate")->setCurrentIndex(0); }, {"block[4]"}});
    rows.push_back({"T_frmParaSet_XWB9", "DROVANTEK 07S", "esc", CmdFamilyEsc, "1033", Store::Block,
                    With(Xwb9Seed(), {{10, Cat({Cafe1252, Ascii("XY")})}, {26, {0x10, 0x27}}}), {}, {},
                    [](QWidget* w) { SetEdit(w, "txtPowerDown", "7"); }, {"block[28]"}});
    rows.push_back({"T_frmParaSet_ZNX4", "QV-J6", "esc", CmdFamilyEsc, "1033", Store::Block,
                    With(Znx4Seed(), {{44, Ascii("My Printer ZNX4!")}, {6, {0xFF, 0x7F}}}), {}, {},
                    [](QWidget* w) { SetEdit(w, "txtIP4", "255"); }, BlockBytes(86, 3)});

    // ---- the key windows ----
    using Sim = printer_sim::PrinterSim;
    auto keys = [](std::vector<std::pair<int, Bytes>> list) {
        return [list](Context& ctx, Sim& sim) {
            LoadLanguageStrings(ctx);
            sim.SetAckPolicy(printer_sim::AckPolicy::Always);  // each key answered, as the protocol has it
            for (const auto& [id, value] : list) sim.SetKey(1, id, value);
        };
    };
    auto padded = [](Bytes b, size_t n) {
        b.resize(n, 0);
        return b;
    };
    rows.push_back({"T_frmParaSet_K583", "QV-K583", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, {},
                    keys({{105, Ascii("5678")}, {106, {1}}, {206, {0}}, {203, {2}}, {400, {20, 0, 0, 0}},
                          {401, {0xB4, 0, 0, 0}}, {208, {0x00, 0x80}}, {207, {0xFF, 0x7F}}, {312, {1}}, {215, {0}}}),
                    {}, [](QWidget* w) { Find<QCheckBox>(w, "chkSimplePairing")->setChecked(false); }, {"key 1:106"}});
    rows.push_back({"T_frmParaSet_JF615", "QV-JF615", "esc", CmdFamilyEsc, "1033", Store::Keys, {},
                    keys({{104, padded(name1252, 32)}, {105, Ascii("0000")}, {106, {1}}, {401, {30, 0, 0, 0}},
                          {203, {2}}}),
                    {"key 1:203"},  // the density is read in one byte and written in four
                    [](QWidget* w) { SetEdit(w, "txtBTPWD", "4321"); }, {"key 1:105"}});
    rows.push_back({"T_frmParaSet_K715S", "QV-R589", "esc", CmdFamilyEsc, "2052", Store::Keys, {},
                    [keys, padded, name936](Context& ctx, Sim& sim) {
                        keys({{104, padded(name936, 32)}, {105, Ascii("1234")}, {106, {1}}, {206, {1}}, {203, {2}},
                              {400, {120, 0, 0, 0}}, {401, {120, 0, 0, 0}}, {208, {0xFF, 0x7F}}, {207, {24, 0}},
                              {405, {4}}, {215, {1}}})(ctx, sim);
                        ctx.ModelCap_0128000050 = ctx.ModelCap_0122000050 = ctx.ModelCap_0121000002 = 0;
                    },
                    {}, [](QWidget* w) { Find<QComboBox>(w, "cmbPrintDensity")->setCurrentIndex(0); }, {"key 1:203"}});
    rows.push_back({"TfrmParaSet_M_IK__Special_QV_K715S", "QV-K715S", "esc", CmdFamilyEsc, "1033", Store::Keys, {},
                    keys({{105, Ascii("1234")}, {312, {0}}, {106, {1}}, {104, padded(name1252, 32)}, {206, {2}},
                          {402, {1}}, {300, {0}}, {400, {45, 0, 0, 0}}, {401, {120, 0, 0, 0}}, {208, {0xB0, 0xFF}},
                          {207, {0x10, 0x00}}, {405, {2}}, {203, {1}}, {215, {1}}, {241, {8}}, {304, {0}},
                          {301, {0}}}),
                    {}, [](QWidget* w) { SetEdit(w, "txtBTPWD", "4321"); }, {"key 1:105"}});
    rows.push_back({"TfrmParaSet_M_IK__Special_QV_K715Q", "QV-K715Q", "esc", CmdFamilyEsc, "1033", Store::Keys, {},
                    keys({{105, Ascii("1234")}, {106, {1}}, {206, {2}}, {203, {3}}, {400, {30, 0, 0, 0}},
                          {401, {120, 0, 0, 0}}, {208, {0x18, 0x00}}, {207, {0x10, 0x00}}, {405, {3}}, {215, {1}},
                          {301, {0}}}),
                    {},  // density 3 is no item: the list shows nothing, and the key is not written
                    [](QWidget* w) { Find<QComboBox>(w, "ComboBox1")->setCurrentIndex(0); }, {"key 1:215"}});
    rows.push_back({"TfrmParaSet_K583_2", "QV-K583", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, {},
                    [](Context& ctx, Sim& sim) {
                        ctx.ModelCap_0142020002 = 1;
                        ctx.ModelCap_0127000051 = 0;
                        ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
                        ctx.CapRfidFactoryOnly = false;
                        sim.SetAckPolicy(printer_sim::AckPolicy::Always);
                        TZorvValueTables& z = *ctx.ZorvVar;
                        sim.SetKey(1, 206, {2});
                        sim.SetKey(1, 203, {static_cast<uint8_t>(std::stoi(z.DensityValues.at(1)))});
                        sim.SetKey(1, 215, {1});
                        const int seconds = std::stoi(z.SuspendValues.at(1)) * 60;
                        sim.SetKey(1, 400, {static_cast<uint8_t>(seconds), static_cast<uint8_t>(seconds >> 8), 0, 0});
                        sim.SetKey(1, 401, {static_cast<uint8_t>(std::stoi(z.PowerOffValues.at(0))), 0, 0, 0});
                        sim.SetKey(1, 208, {0x17, 0});  // 23 dots: 2 mm and 7 dots
                        sim.SetKey(1, 207, {0x2F, 0});  // 47 dots: 5 mm and 7 dots
                        sim.SetKey(1, 312, {1});
                        sim.SetKey(1, 301, {3});
                        sim.SetKey(1, 304, {2});
                    },
                    {}, [](QWidget* w) { Find<QComboBox>(w, "cmbFeed_after_cover_in")->setCurrentIndex(0); }, {"key 1:215"},
                    "btnWrite"});
    rows.push_back({"TfrmParaSet_R846PRO", "QV-R846PRO", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, {},
                    [padded, name1252](Context&, Sim& sim) {
                        sim.SetAckPolicy(printer_sim::AckPolicy::Always);
                        for (const auto& [id, value] : std::vector<std::pair<int, Bytes>>{
                                 {138, {1}}, {104, padded(name1252, 31)}, {119, Ascii("1A2B")}, {106, {0}},
                                 {105, padded(Ascii("4321"), 31)}, {118, {1}}, {115, {0}}, {403, {1}}, {404, {2}}, {230, {5}},
                                 {301, {15}}, {206, {1}}, {203, {1}}, {215, {1}}, {234, {0}}, {208, {0xD7, 0xFF}},
                                 {204, {0x41, 0x02}}, {207, {0x11, 0x00}}, {202, {3}}, {400, {0xEE, 0xF5, 0, 0}},
                                 {401, {10, 0, 0, 0}}})
                            sim.SetKey(1, id, value);
                        sim.SetCommandSet(1);
                    },
                    {}, [](QWidget* w) { SetEdit(w, "txtBTPWD", "9876"); }, {"key 1:105"}, "btnWrite"});
    rows.push_back({"TfrmSet_Bt_1", "QV-K583", "cpcl", CmdFamilyCpcl, "2052", Store::Keys, {},
                    [padded, name936](Context& ctx, Sim& sim) {
                        ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
                        ctx.CapRfidFactoryOnly = false;
                        sim.SetAckPolicy(printer_sim::AckPolicy::Always);
                        std::string codeA;
                        ctx.ZorvVar->SimplePairingCodeA(ctx, codeA);
                        sim.SetKey(1, 138, {1});
                        // The full 32 bytes of the key: 3 + 26 characters.
                        sim.SetKey(1, 116, Cat({Printer936, Ascii("-a-name-of-thirty-one-chrs")}));
                        sim.SetKey(1, 105, Ascii("4321"));
                        sim.SetKey(1, 106, {static_cast<uint8_t>(std::stoi(codeA))});
                        sim.SetKey(1, 115, {0});
                        sim.SetKey(1, 118, {5});
                    },
                    {"key 1:118"},  // multi-link: any non-zero byte shows on and is written 1
                    [](QWidget* w) { SetEdit(w, "edtBtPwd", "1111"); }, {"key 1:105"}, "btnSet", {}, false});
    // Wi-Fi over numbered keys: the module's keys at their widths, a full-width SSID outside
    // ASCII and a password of the most characters the window takes.
    auto wifiKeys = [padded, name1252](Context& ctx, Sim& sim) {
        UseWifiKeyPrinter(ctx, sim);
        sim.SetKey(1, 120, {1});  // on, station
        sim.SetKey(1, 121, {8});  // with a password
        sim.SetKey(1, 124, padded(Cat({name1252, name1252}), 32));
        sim.SetKey(1, 125, padded(Ascii("pass-word-of-20-char"), 32));
    };
    rows.push_back({"TfrmWifiSetting_Mobile_2", "QV-R846PRO", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, {},
                    wifiKeys, {}, [](QWidget* w) { SetEdit(w, "edtWifiSTA_Pwd", "another-password"); },
                    {"key 1:125"}, "btnWrite"});
    rows.push_back({"TfrmWifiSetting_Mobile_3", "QV-R846PRO", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, {},
                    wifiKeys, {}, [](QWidget* w) { SetEdit(w, "edtWifiSTA_Pwd", "another-password"); },
                    {"key 1:125"}, "btnWrite"});
    rows.push_back({"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "QV-R671", "cpcl", CmdFamilyCpcl, "1033",
                    Store::Keys, {},
                    [wifiKeys, padded](Context& ctx, Sim& sim) {
                        wifiKeys(ctx, sim);
                        sim.SetKey(1, 120, {2});  // on, station in this model's coding
                        // This model's station SSID is UTF-8: "Café™ Ñ" twice and a bit.
                        sim.SetKey(1, 124, padded(Ascii("Caf\xC3\xA9\xE2\x84\xA2 \xC3\x91 Caf\xC3\xA9\xE2\x84\xA2 \xC3\x91 Wi-Fi!"), 32));
                        sim.SetValue("wifi_version", "V3.0");
                        sim.SetDoReply("wifi_scan", printer_sim::WifiScanFixtureReply());
                        ctx.ModelCap_0103160002 = 1;
                        ctx.ModelCap_0103250002 = 1;
                    },
                    {}, [](QWidget* w) { SetEdit(w, "edtWifiSTA_Pwd", "another-password"); }, {"key 1:125"},
                    "btnWrite", {}, false});
    // Wi-Fi over named values: a full-width SSID outside ASCII, a password longer than the edit
    // lets anyone type.
    auto wifiValues = [](Context&, Sim& sim) {
        sim.SetWifiModule(true);
        const std::pair<const char*, std::string> values[] = {
            {"wifi_version", "WM-2.3"}, {"wifi_mac", "AA:BB:CC:DD:EE:01"}, {"wifi_mode", "1"},
            {"wifi_name", "Caf\xE9\x99 \xD1 -a-thirty-one-char-SSID"},
            {"wifi_password", "a-password-of-thirty-nine-characters-!!"}, {"wifi_dhcp", "1"},
            {"wifi_ip", "10.0.0.7"}, {"wifi_ap_channel", "11"}};
        for (const auto& [n, v] : values) sim.SetValue(n, v);
    };
    RoundTripRow plainValues{"T_frmWifiSetting_Mobile", "QV-G651", "esc", CmdFamilyEsc, "1033", Store::Keys, {},
                          wifiValues, {}, [](QWidget* w) { SetEdit(w, "Edit3", "10.0.0.8"); }, {"value wifi_ip"},
                          "btnClose"};
    plainValues.readButton = "btnSet";
    plainValues.shown = {{"txtBTPWD", "a-password-of-thirty-nine-characters-!!"}};
    rows.push_back(plainValues);
    RoundTripRow g784Values = plainValues;
    g784Values.window = "TfrmWifiSetting_Mobile_QV_G784";
    g784Values.writeButton = "btnSet";
    g784Values.readButton = "btnRead";
    rows.push_back(g784Values);
    // Values longer than the typing limits: shown whole; written back whole where the window's
    // checks take them (this model's authentication needs no password check), refused by the
    // check where it applies (the access-point scan window's password, the Bluetooth PIN).
    RoundTripRow longPassword{"TfrmWifiSetting_Mobile_2", "QV-R846PRO", "cpcl", CmdFamilyCpcl, "1033",
                              Store::Keys, {},
                              [wifiKeys, padded](Context& ctx, Sim& sim) {
                                  wifiKeys(ctx, sim);
                                  sim.SetKey(1, 124, padded(Ascii("an-SSID-of-thirty-two-characters"), 32));
                                  sim.SetKey(1, 125, padded(Ascii("a-password-of-25-chars-!!"), 32));
                              },
                              {}, [](QWidget* w) { SetEdit(w, "txtWifiSTA_WifiName", "another-SSID"); },
                              {"key 1:124"}, "btnWrite"};
    longPassword.shown = {{"txtWifiSTA_WifiName", "an-SSID-of-thirty-two-characters"},
                          {"edtWifiSTA_Pwd", "a-password-of-25-chars-!!"}};
    rows.push_back(longPassword);
    RoundTripRow scanPassword = longPassword;
    scanPassword.refused = true;
    scanPassword.window = "TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671";
    scanPassword.model = "QV-R671";
    scanPassword.seed = [wifiKeys, padded](Context& ctx, Sim& sim) {
        wifiKeys(ctx, sim);
        sim.SetKey(1, 120, {2});
        sim.SetKey(1, 125, padded(Ascii("a-password-of-25-chars-!!"), 32));
        sim.SetValue("wifi_version", "V3.0");
        ctx.ModelCap_0103160002 = ctx.ModelCap_0103250002 = 1;
    };
    scanPassword.shown = {{"edtWifiSTA_Pwd", "a-password-of-25-chars-!!"}};
    // The seeded network name takes more than its key's 32 bytes in UTF-8: a shorter one too.
    scanPassword.taken = [](QWidget* w) {
        Find<QComboBox>(w, "cmbWifiSTA_WifiName")->setEditText("lab-net");
        SetEdit(w, "edtWifiSTA_Pwd", "a-password-of-20-ch");
    };
    rows.push_back(scanPassword);
    RoundTripRow longPin{"TfrmSet_Bt_1", "QV-K583", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, {},
                         [](Context& ctx, Sim& sim) {
                             ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
                             ctx.CapRfidFactoryOnly = false;
                             sim.SetAckPolicy(printer_sim::AckPolicy::Always);
                             sim.SetKey(1, 138, {1});
                             sim.SetKey(1, 116, Ascii("a-Bluetooth-name-of-31-chars-!!"));
                             sim.SetKey(1, 105, Ascii("123456"));
                             sim.SetKey(1, 106, {0});
                             sim.SetKey(1, 115, {0});
                             sim.SetKey(1, 118, {1});
                         },
                         {}, {}, {}};
    longPin.shown = {{"edtBtName", "a-Bluetooth-name-of-31-chars-!!"}, {"edtBtPwd", "123456"}};
    longPin.refused = true;
    longPin.taken = [](QWidget* w) { SetEdit(w, "edtBtPwd", "1234"); };
    rows.push_back(longPin);
    // The RFID windows' parameter rows: power and RSSI level as named values, the R671's detect
    // offset as a key beyond 16 bits.
    auto rfidValues = [](Context& ctx, Sim& sim) {
        UseRfidWindowWorld(ctx, sim);
        sim.SetValue("rfid_power_level", "120");
        sim.SetValue("rfid_rssi_level", "80");
    };
    RoundTripRow rfid671{"TfrmRfidSet_M_SK__Special_QV_R671", "QV-R671", "esc", CmdFamilyEsc, "1033", Store::Keys, {},
                         [rfidValues](Context& ctx, Sim& sim) {
                             rfidValues(ctx, sim);
                             sim.SetKey(ctx.AreaFlag, 438, {0x70, 0x11, 0x01, 0x00});  // 70000
                         },
                         {}, [](QWidget* w) { SetEdit(w, "edtRssiStrength", "70"); }, {"value rfid_rssi_level"},
                         "btnWritePara"};
    rfid671.readButton = "btnReadPara";
    rfid671.shown = {{"edtTranPower", "120"}, {"edtDetectOffset", "70000"}};
    rfid671.successText = [](Context& ctx) { return LangText(ctx, "Lang_RfidSettingsWritten"); };
    rows.push_back(rfid671);
    RoundTripRow rfid715 = rfid671;
    rfid715.window = "TfrmRfidSet";
    rfid715.model = "QV-K715";
    rfid715.seed = rfidValues;
    rfid715.change = [](QWidget* w) { SetEdit(w, "edtTranPower", "110"); };
    rfid715.changed = {"value rfid_power_level"};
    rfid715.writeButton = "btnWTranPower";
    rfid715.shown = {{"edtTranPower", "120"}};
    rows.push_back(rfid715);
    // The enterprise certificate window's user, password and domain keys.
    RoundTripRow enterprise{"TForm20", "QV-R846PRO", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, {}, {}, {},
                            [](QWidget* w) {
                                SetEdit(w, "txtUsername", "user-1");
                                SetEdit(w, "txtPassword", "pass-1234");
                                SetEdit(w, "txtDomain", "corp");
                            },
                            {}, "btnSet"};
    enterprise.writeOnly = true;
    rows.push_back(enterprise);
    // A printer of the TSPL command family selected (its TSPL module's printer object made).
    auto tsplPrinter = [](Context& ctx, Sim& sim) {
        ctx.ProtocolModels_TSPL = ",Y57,";
        ApplyPrinterSelection(ctx, PrinterListEntry{"Y57", "NET", SimPortString(sim), ""});
    };
    // The TSPL stored-file manager's delete of a listed file, which the printer takes and does not
    // carry out: the listing read again still holds the file.
    RoundTripRow templets{"T_frmTempletManage", "Y57", "tspl", CmdFamilyTspl, "1033", Store::Keys, {},
                          [tsplPrinter](Context& ctx, Sim& sim) {
                              tsplPrinter(ctx, sim);
                              sim.SetObject(printer_sim::kTsplFlashKind, "A.BAS", {1});
                              IgnoreTsplLines(sim, "KILL");
                              if (auto* boxes = dynamic_cast<RecordingMessageBoxes*>(ctx.MsgBoxes.get()))
                                  boxes->okCancelAnswers = {true};  // the delete's confirmation
                          },
                          {}, [](QWidget* w) { Find<QListWidget>(w, "lstImagesList")->setCurrentRow(0); }, {},
                          "btnDelCurrent"};
    templets.writeOnly = true;
    rows.push_back(templets);
    // The TSPL download window's download of one file, which the printer takes and does not store:
    // the listing read afterwards does not hold it.
    RoundTripRow tsplDownload{"T_frmDownloadFile_TSPL", "Y57", "tspl", CmdFamilyTspl, "1033", Store::Keys, {},
                              [tsplPrinter](Context& ctx, Sim& sim) {
                                  tsplPrinter(ctx, sim);
                                  const std::string file = "\"ONE.BIN\",3,abc";
                                  const std::string path = ctx.Env.CacheDir + "ONE.BIN";
                                  std::ofstream(path, std::ios::binary) << file;
                                  IgnoreCommandBytes(sim, Ascii("DOWNLOAD F," + file));
                                  ctx.OpenFileChooser = [path](const std::string&, const std::string&) { return path; };
                              },
                              {}, [](QWidget* w) { Find<QPushButton>(w, "btnAdd")->click(); }, {}, "btnDownload"};
    tsplDownload.writeOnly = true;
    rows.push_back(tsplDownload);
    // The printer-management windows: each one's exchange after it has read, against the
    // refusing and the silent printer (rows of the sweep only; their values are not in the store
    // the round trip compares).
    // The information window reads again (its only exchange) before it is closed.
    RoundTripRow info{"TForm14", "QV-R846PRO", "esc", CmdFamilyEsc, "1033", Store::Keys, {},
                      [](Context&, Sim& sim) {
                          sim.SetValue("printer", "#QV-R846PRO");
                          sim.SetValue("serial_no", "#SN0042");
                          sim.SetValue("printer_version", "V2.10");
                          sim.SetValue("mileage", "1000");
                      },
                      {}, [](QWidget* w) { static_cast<TForm14*>(w)->FormShow(); }, {}, "btnClose"};
    info.writeOnly = true;
    rows.push_back(info);
    // The Arabic mode is also a named value of the printer, so that the refusing printer refuses
    // its write. The write changes the mode read (the third choice) to the first.
    RoundTripRow arabic{"T_frmSetArabic", "QV-G651", "esc", CmdFamilyEsc, "1033", Store::Keys, {},
                        [](Context&, Sim& sim) {
                            sim.SetArabicMode(2);
                            sim.SetValue("arabic_mode", "2");
                        },
                        {}, [](QWidget* w) { Find<QRadioButton>(w, "rdoTrans1")->setChecked(true); }, {}, "btnSet"};
    arabic.writeOnly = true;
    rows.push_back(arabic);
    RoundTripRow codePage{"T_frmSetCodepage", "QV-K861U", "esc", CmdFamilyEsc, "1033", Store::Keys, {}, {}, {},
                          [](QWidget*) {}, {}, "btnSet"};
    codePage.writeOnly = true;
    rows.push_back(codePage);
    RoundTripRow console{"T_frm_Mobile_CommandTest", "QV-K861U", "esc", CmdFamilyEsc, "1033", Store::Keys, {}, {}, {},
                         [](QWidget* w) {
                             auto* c = static_cast<T_frm_Mobile_CommandTest*>(w);
                             c->CurrentPage()->setPlainText("1B 40");
                             c->chkSendAndRead->setChecked(true);
                         },
                         {}, "btnSend"};
    console.writeOnly = true;
    rows.push_back(console);
    // ---- the download windows: the picture chosen, then downloaded ----
    auto graphicsBusy = [](QWidget* w) { return static_cast<StoredGraphicsWindow*>(w)->Sending(); };
    auto choosePicture = [](QWidget* w) { SetEdit(w, "txtFilePath", SweepPicture().c_str()); };
    RoundTripRow zpl{"TForm10", "QV-R846PRO", "cpcl", CmdFamilyCpcl, "1033", Store::Keys, {},
                     [](Context& ctx, printer_sim::PrinterSim& sim) {
                         // As the main window does: the model speaks CPCL, selected again.
                         ctx.ProtocolTypeIniFile = "ProtocolType.ini";
                         LoadProtocolModelLists(ctx, TOemClass());
                         ApplyPrinterSelection(ctx, PrinterListEntry{"QV-R846PRO", "NET", SimPortString(sim), ""});
                         sim.SetCommandSet(0);
                         sim.SetValue("use_capacity", "1000");
                         sim.SetValue("remain_capacity", "2000000");
                     },
                     {}, choosePicture, {}, "btnDLFile"};
    zpl.writeOnly = true;
    zpl.downloading = graphicsBusy;
    rows.push_back(zpl);
    RoundTripRow esc{"TForm29", "QV-K715E", "esc", CmdFamilyEsc, "1033", Store::Keys, {},
                     [](Context&, printer_sim::PrinterSim& sim) {
                         sim.SetCommandSet(1);
                         sim.SetValue("nv_capacity", "500000");
                     },
                     {}, choosePicture, {}, "btnDLFile"};
    esc.writeOnly = true;
    esc.downloading = graphicsBusy;
    rows.push_back(esc);
    RoundTripRow nvImage{"T_frmDownloadImages", "QV-G651", "esc", CmdFamilyEsc, "1033", Store::Keys, {}, {}, {},
                         [](QWidget* w) { static_cast<T_frmDownloadImages*>(w)->AddPicture(SweepPicture()); },
                         {}, "btnDownload"};
    nvImage.writeOnly = true;
    nvImage.downloading = [](QWidget* w) { return static_cast<T_frmDownloadImages*>(w)->Sending(); };
    rows.push_back(nvImage);
    return rows;
}

// What each named part holds after the write, by window, from the protocol of its window.
std::map<std::pair<std::string, std::string>, Bytes> NamedPartBytes() {
    std::map<std::pair<std::string, std::string>, Bytes> m;
    auto text = [&m](const char* window, int offset, const std::string& t) {
        for (size_t i = 0; i < t.size(); ++i)
            m[{window, "block[" + std::to_string(offset + i) + "]"}] = {static_cast<uint8_t>(t[i])};
    };
    auto key = [&m](const char* window, int id, Bytes b) { m[{window, "key 1:" + std::to_string(id)}] = std::move(b); };
    auto value = [&m](const char* window, const char* name, const std::string& t) {
        m[{window, std::string("value ") + name}] = Bytes(t.begin(), t.end());
    };
    auto padded = ZeroPaddedText;
    // Block windows: a density byte that is no item goes back as the first item (index 0); the
    // PIN as its four ASCII digits; 16-bit numbers low byte first.
    m[{"T_frmParaSet_G784", "block[42]"}] = {0};
    text("T_frmParaSet_G784", 28, "4321");
    m[{"T_frmParaSet_G651", "block[34]"}] = {0x58};  // 600 = 02 58
    m[{"T_frmParaSet_G651", "block[35]"}] = {0x02};
    m[{"T_frmParaSet_K715", "block[42]"}] = {4};     // density: item index + 2
    m[{"T_frmParaSet_R846", "block[36]"}] = {30};    // power-down 30 (byte 37 stays 0)
    m[{"T_frmParaSet_ZNX5LV", "block[67]"}] = {9};   // parity "EVEN"
    m[{"T_frmParaSet_ZNX5BT4", "block[5]"}] = {2};   // flow control "XON/XOFF": item index + 1
    m[{"T_frmParaSet_DRG7", "block[63]"}] = {0x55};  // always visible off
    m[{"T_frmParaSet_ZNX56", "block[4]"}] = {5};     // "4800": baud-rate code 5
    m[{"T_frmParaSet_XWB9", "block[28]"}] = {7};     // power-down 7 (byte 29 stays 0)
    text("T_frmParaSet_ZNX4", 86, "255");            // the fourth address part, three digits
    // Key windows.
    key("T_frmParaSet_K583", 106, {0});                   // pairing box cleared: 0
    key("T_frmParaSet_JF615", 203, {2, 0, 0, 0});         // density read in one byte, written in four
    key("T_frmParaSet_JF615", 105, padded("4321", 4));    // PIN, length 4
    key("T_frmParaSet_K715S", 203, {1});                  // the first density row: 1
    key("TfrmParaSet_M_IK__Special_QV_K715S", 105, padded("4321", 4));
    key("TfrmParaSet_M_IK__Special_QV_K715Q", 215, {0});  // "_Disable": item index 0
    key("TfrmParaSet_K583_2", 215, {0});                  // "_Disable": 0
    key("TfrmParaSet_R846PRO", 105, padded("9876", 31));  // PIN, length byte 31
    key("TfrmSet_Bt_1", 118, {1});                        // multi-link: any non-zero byte is on, written 1
    key("TfrmSet_Bt_1", 105, padded("1111", 4));          // PIN with its own length
    // Wi-Fi keys: texts of 32 bytes, zero-padded.
    key("TfrmWifiSetting_Mobile_2", 125, padded("another-password", 32));
    key("TfrmWifiSetting_Mobile_2", 124, padded("another-SSID", 32));
    key("TfrmWifiSetting_Mobile_3", 125, padded("another-password", 32));
    key("TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", 125, padded("another-password", 32));
    value("T_frmWifiSetting_Mobile", "wifi_ip", "10.0.0.8");
    value("TfrmWifiSetting_Mobile_QV_G784", "wifi_ip", "10.0.0.8");
    value("TfrmRfidSet_M_SK__Special_QV_R671", "rfid_rssi_level", "70");
    value("TfrmRfidSet", "rfid_power_level", "110");
    return m;
}

// Opens the row's window on its seeded printer and lets it read. The store as seeded goes to
// before; arm (when given) changes the printer after the seed, before the window opens.
template <class Harness>
std::unique_ptr<QWidget> OpenAndAwaitRead(Harness& h, const RoundTripRow& row, printer_sim::SimState& before,
                                          const std::function<void(Harness&)>& arm = {}) {
    if (std::string(row.lang) == "2052") {
        h.ctx.LanguageId = "2052";
        LoadCommonTexts(h.ctx);
        if (h.ctx.ZorvVar) h.ctx.ZorvVar->RebuildValueTables(h.ctx);
    }
    if constexpr (std::is_same_v<Harness, ParaSetHarness>) {
        h.Start(row.model, row.block, row.profile, row.family);
    } else {
        h.Start(row.model, row.profile);
    }
    h.ctx.AnsiCodePage = std::string(row.lang) == "2052" ? "CP936" : "CP1252";
    if (row.seed) row.seed(h.ctx, *h.sim);
    before = h.sim->State();
    if (arm) arm(h);

    std::unique_ptr<QWidget> w(qobject_cast<QWidget*>(h.factory->Create(h.ctx, row.window)));
    EXPECT_NE(w, nullptr) << row.window;
    if (!w) return w;
    ShowAndAwaitRead(w.get(), *h.sim, row.readButton);
    return w;
}

// Opens the row's window on its seeded printer and lets it read: the read shows no box and
// leaves the printer as it was. The store as seeded goes to before.
template <class Harness>
std::unique_ptr<QWidget> OpenAndRead(Harness& h, const RoundTripRow& row, printer_sim::SimState& before) {
    std::unique_ptr<QWidget> w = OpenAndAwaitRead(h, row, before);
    if (!w) return w;
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    EXPECT_EQ(StoreDifferences(before, h.sim->State()), Names{}) << "the read changed the printer";
    return w;
}

template <class Harness>
void RunRow(const RoundTripRow& row, bool change) {
    Harness h;
    printer_sim::SimState before;
    std::unique_ptr<QWidget> w = OpenAndRead(h, row, before);
    ASSERT_NE(w, nullptr);
    for (const auto& [control, text] : row.shown) {
        if (auto* e = Find<QLineEdit>(w.get(), control.c_str())) {
            EXPECT_EQ(e->text().toStdString(), text) << control;
        }
    }

    if (change) row.change(w.get());
    h.t.boxes->boxes.clear();
    if (row.refused) {
        h.sim->ClearLog();
        Find<QPushButton>(w.get(), row.writeButton.c_str())->click();
        ASSERT_EQ(h.BoxTexts().size(), 1u);
        EXPECT_NE(h.BoxTexts()[0].rfind(h.ctx.Lang_ParaSet_OK, 0), 0u) << h.BoxTexts()[0];
        h.sim->WaitUntilQuiet(10, 3000);
        EXPECT_TRUE(EntriesOf(h.sim->Commands(), printer_sim::CmdKind::SetKey).empty());
        EXPECT_EQ(StoreDifferences(before, h.sim->State()), Names{});
        return;
    }
    auto* set = Find<QPushButton>(w.get(), row.writeButton.c_str());
    ASSERT_NE(set, nullptr);
    set->click();
    h.sim->WaitUntilQuiet(10, 3000);
    // One box, the success text (some windows add advice after it), or none where the window
    // shows none.
    if (row.successBox) {
        ASSERT_EQ(h.BoxTexts().size(), 1u) << Joined(Names(h.BoxTexts().begin(), h.BoxTexts().end()));
        const std::string success = row.successText ? row.successText(h.ctx) : h.ctx.Lang_ParaSet_OK;
        EXPECT_EQ(h.BoxTexts()[0].rfind(success, 0), 0u) << h.BoxTexts()[0];
    } else {
        EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    }
    Names expected = row.untouchedWrites;
    if (change) expected.insert(row.changed.begin(), row.changed.end());
    const printer_sim::SimState after = h.sim->State();
    const Names got = StoreDifferences(before, after);
    const std::string fault = std::string(row.window) + (change ? " changed" : " untouched");
    if (RoundTripKnownFault(fault, got == expected)) {
        std::cout << "known fault: " << fault << ": " << Joined(got) << "\n" << KeyChanges(before, after);
        return;
    }
    EXPECT_EQ(got, expected) << "got: " << Joined(got) << "\n" << KeyChanges(before, after);
    // Each part that changed holds the bytes its window's protocol gives.
    static const auto bytes = NamedPartBytes();
    for (const std::string& part : expected) {
        auto want = bytes.find({row.window, part});
        if (want == bytes.end()) {
            ADD_FAILURE() << "no bytes named for " << part;
            continue;
        }
        EXPECT_EQ(Hex(StoreBytes(after, part)), Hex(want->second)) << part;
    }
}

// One table: each row is a window; the cases run as parameters so that the rows run apart.
class RoundTrip : public ::testing::TestWithParam<size_t> {};

TEST_P(RoundTrip, AWriteWithoutATouchLeavesThePrinterAsItWasAndAChangeOnlyItsBytes) {
    const std::vector<RoundTripRow> rows = Rows();
    const RoundTripRow& row = rows.at(GetParam());
    if (row.writeOnly) GTEST_SKIP() << "the window only writes";
    for (bool change : {false, true}) {
        if (change && row.refused) continue;
        SCOPED_TRACE(std::string(row.window) + " " + row.model + (change ? " changed" : " untouched"));
        if (row.store == Store::Block) RunRow<ParaSetHarness>(row, change);
        else RunRow<SimWindowHarness>(row, change);
    }
}

// ---- no success after a refused or unanswered write ----
// Every row's window, read from its printer, then written to a printer that refuses every write,
// to one that answers nothing at all and to one that has stopped (it takes the connection but
// reads and answers nothing): no box may carry a success message, and the refusing printer keeps
// what it held.

// The windows whose handling of a refused or unanswered write is being mended apart from this
// sweep: their cells may still show a success message. A listed cell that no longer does fails,
// so that the list is emptied as the mending lands. Cells: "<window> refusing", "<window> silent".
const std::set<std::string> kFixedElsewhere = {};

// The windows whose waits on a stopped printer are being mended apart from this sweep (each
// with what it still does): their frozen cells may still show a success message. As above, a
// listed cell that no longer does fails. Cells: "<window> frozen".
const std::set<std::string> kFrozenMendedElsewhere = {};

// The success messages: the texts of the English sections of the shipped language files that
// report something done (saved, deleted, sent, successful, completed) and say nothing of a
// failure; control captions and progress lines are not messages.
std::vector<std::string> SuccessMessageKeys() {
    static const std::regex done("saved|deleted|\\bsent\\b|success|completed", std::regex::icase);
    static const std::regex failed("\\bnot\\b|cannot|fail|nothing|\\bno\\b|error|invalid|unable", std::regex::icase);
    std::set<std::string> keys;
    for (const char* file : {"UtilityForMobileLanguage.ini", "UtilityForLabelLanguage.ini"}) {
        std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/files/" + file);
        EXPECT_TRUE(in.good()) << file;
        std::string line, section;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
            if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
                section = line.substr(1, line.size() - 2);
                continue;
            }
            const size_t eq = line.find('=');
            if (section != "1033" || eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq), text = line.substr(eq + 1);
            if (key.find("_lbl") != std::string::npos || text.find('{') != std::string::npos) continue;
            if (std::regex_search(text, done) && !std::regex_search(text, failed)) keys.insert(key);
        }
    }
    return {keys.begin(), keys.end()};
}

// Refusing: every write refused (setkeys, values) or, where the protocol has no answer to refuse
// with, not taken by the port. Frozen: the printer reads and answers nothing from the click on.
// StopsReading (downloads): the printer stops reading part-way through the download, its
// connection open; the system's buffers take the rest. KeepsWhatItHeld (the windows that read back
// after their write): block writes and setvals are taken and not stored, so the read back answers
// what the printer held; the row's change is made first, in a byte the read back shows. StrayByte
// (key windows): the printer takes no key and answers each with one stray byte (a 00 status byte)
// instead of the key's answer. CutsOneAnswer (key windows): the printer answers every key of the
// write and takes it, but the first: it keeps that key's old value and answers it with its echo
// alone, no status.
enum class WritePrinter { Refusing, Silent, Frozen, StopsReading, KeepsWhatItHeld, StrayByte, CutsOneAnswer };

// The windows that read what they wrote back after the write: the block windows and the Arabic one.
bool ReadsBackAfterWrite(const RoundTripRow& row) {
    return row.store == Store::Block || std::string(row.window) == "T_frmSetArabic";
}

// The printer reads this many bytes of a download and then nothing (less than every sweep
// download sends).
constexpr size_t kSweepBytesBeforeFreeze = 1000;

const char* PrinterName(WritePrinter printer) {
    switch (printer) {
        case WritePrinter::Refusing: return "refusing";
        case WritePrinter::Silent: return "silent";
        case WritePrinter::Frozen: return "frozen";
        case WritePrinter::StopsReading: return "stops reading";
        case WritePrinter::KeepsWhatItHeld: return "keeps what it held";
        case WritePrinter::StrayByte: return "stray byte";
        case WritePrinter::CutsOneAnswer: return "cuts one answer";
    }
    return "";
}

// Of the printer that keeps what it held: the write went out with a change of what the printer
// held (a block byte, the sum bytes left out, or the Arabic mode) and was read back after it.
void ExpectAChangeReadBackAsHeld(const std::vector<printer_sim::LogEntry>& commands,
                                 const printer_sim::SimState& held, const std::string& cell) {
    using printer_sim::CmdKind;
    bool changed = false, readBack = false;
    for (const printer_sim::LogEntry& e : commands) {
        if (e.kind == CmdKind::BlockWrite && e.value.size() == held.paramBlock.size())
            changed = changed || !std::equal(e.value.begin(), e.value.end() - 2, held.paramBlock.begin());
        if (e.kind == CmdKind::SetVal && e.name == "arabic_mode")
            changed = changed || std::string(e.value.begin(), e.value.end()) != std::to_string(held.arabicMode);
        if (changed && (e.kind == CmdKind::BlockRead || (e.kind == CmdKind::GetVal && e.name == "arabic_mode")))
            readBack = true;
    }
    EXPECT_TRUE(changed) << cell << ": no write changed what the printer held";
    EXPECT_TRUE(readBack) << cell << ": the write was not read back";
}

// The cell of a row's window read by h (its store read back as before).
template <class Harness>
void RunSweepCell(Harness& h, QWidget* w, const RoundTripRow& row, WritePrinter printer) {
    const printer_sim::SimState before = h.sim->State();
    std::vector<std::shared_ptr<FailingWritesLibrary>> failing;
    if (printer == WritePrinter::Refusing) {
        h.sim->SetSetKeyRefusal(1);
        for (const auto& [name, text] : before.values) h.sim->RefuseValueWrite(name);
        // The parameter block and a download have no answer to refuse with: the port takes no
        // write.
        if (row.store == Store::Block || row.downloading) failing = FailWrites(h.ctx, {""});
    } else if (printer == WritePrinter::StrayByte) {
        h.sim->SetFault("setkey", printer_sim::Fault::StrayByte());
    } else if (printer == WritePrinter::CutsOneAnswer) {
        h.sim->SetAckPolicy(printer_sim::AckPolicy::Always);
        printer_sim::Fault cut = printer_sim::Fault::CutAnswer(2);
        cut.times = 1;
        h.sim->SetFault("setkey", cut);
    } else if (printer == WritePrinter::StopsReading) {
        h.sim->Freeze(printer_sim::FreezePoint::AfterBytes(kSweepBytesBeforeFreeze));
    } else if (printer == WritePrinter::KeepsWhatItHeld) {
        for (const char* write : {"block_write", "setval"}) h.sim->SetFault(write, printer_sim::Fault::NotStored());
        if (!row.writeOnly) row.change(w);
    } else if (printer == WritePrinter::Silent) {
        h.sim->SetAckPolicy(printer_sim::AckPolicy::Never);
        for (int k = static_cast<int>(printer_sim::CmdKind::Raw); k <= static_cast<int>(printer_sim::CmdKind::WifiCert); ++k)
            h.sim->SetFault(printer_sim::KindName(static_cast<printer_sim::CmdKind>(k)), printer_sim::Fault::NoReply());
    }
    h.t.boxes->boxes.clear();
    if (row.writeOnly) row.change(w);
    if (row.taken) row.taken(w);
    // Stopped from the click on: every wait of the write ends by its own bound. Nothing is to come
    // from a stopped printer, nor from a silent one after a block write, so their reads wait
    // briefly.
    if (printer == WritePrinter::Frozen || (printer == WritePrinter::Silent && row.store == Store::Block))
        h.ctx.Timing.ReadFirstByteMs = 30;
    if (printer == WritePrinter::Frozen) h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
    Find<QPushButton>(w, row.writeButton.c_str())->click();
    if (row.downloading) {
        EXPECT_TRUE(WaitWithEvents([&] { return !row.downloading(w); }, 60000));
    }
    // The write has ended: the printer may read again (what the window wrote, and its close).
    h.sim->Thaw();
    h.sim->WaitUntilQuiet(10, 3000);
    if (row.taken) {
        EXPECT_FALSE(EntriesOf(h.sim->Commands(), printer_sim::CmdKind::SetKey).empty())
            << row.window << ": the value the checks take did not reach the printer; boxes: "
            << ::testing::PrintToString(h.BoxTexts());
    }

    // The stray byte and the cut answer stand for a key's answer: a window that writes no key is
    // not their cell.
    const std::vector<printer_sim::LogEntry> setKeys = EntriesOf(h.sim->Commands(), printer_sim::CmdKind::SetKey);
    if ((printer == WritePrinter::StrayByte || printer == WritePrinter::CutsOneAnswer) && setKeys.empty()) return;
    std::string shown;
    for (const std::string& box : h.BoxTexts())
        for (const std::string& key : SuccessMessageKeys()) {
            const std::string success = LangText(h.ctx, key);
            if (!success.empty() && box.find(success) != std::string::npos) shown += "\"" + box + "\" (" + key + ") ";
        }
    const std::string cell = std::string(row.window) + " " + PrinterName(printer);
    for (const auto* list : {&kFixedElsewhere, &kFrozenMendedElsewhere}) {
        if (!list->count(cell)) continue;
        if (shown.empty())
            ADD_FAILURE() << "\"" << cell << "\" no longer shows a success message: remove it from "
                          << (list == &kFixedElsewhere ? "kFixedElsewhere" : "kFrozenMendedElsewhere");
        else std::cout << "mended elsewhere: " << cell << ": " << shown << "\n";
        return;
    }
    EXPECT_EQ(shown, "") << cell;
    if (printer == WritePrinter::KeepsWhatItHeld) ExpectAChangeReadBackAsHeld(h.sim->Commands(), before, cell);
    if (printer == WritePrinter::StrayByte || printer == WritePrinter::CutsOneAnswer) {
        for (const printer_sim::LogEntry& e : EntriesOf(h.sim->Commands(), printer_sim::CmdKind::Do))
            EXPECT_NE(e.name, "save_param_zone") << cell << ": saved keys the printer did not answer";
    }
    // The message names the key whose answer was cut: by its id, or where the window names its
    // fields (the enterprise server window) by its field.
    if (printer == WritePrinter::CutsOneAnswer) {
        const int key = setKeys.front().keyId;
        std::string name = std::to_string(key);
        const std::map<int, std::string> serverFields = {{160, "txtUsername"}, {125, "txtPassword"}, {161, "txtDomain"}};
        if (std::string(row.window) == "TForm20" && serverFields.count(key))
            name = FieldNameOfControl(w, serverFields.at(key));
        bool named = false;
        for (const std::string& box : h.BoxTexts()) named = named || box.find("(" + name + ")") != std::string::npos;
        EXPECT_TRUE(named) << cell << ": no message names key " << key << " (" << name
                           << "); boxes: " << ::testing::PrintToString(h.BoxTexts());
    }
    if (printer == WritePrinter::Refusing || printer == WritePrinter::KeepsWhatItHeld) {
        EXPECT_EQ(StoreDifferences(before, h.sim->State()), Names{}) << cell << "\n" << KeyChanges(before, h.sim->State());
    }
}

TEST_P(RoundTrip, NoSuccessMessageAfterAWriteToARefusingOrASilentPrinter) {
    const std::vector<RoundTripRow> rows = Rows();
    const RoundTripRow& row = rows.at(GetParam());
    if (row.refused && !row.taken) GTEST_SKIP() << "the window's check refuses the seeded value: nothing is written";
    ASSERT_FALSE(SuccessMessageKeys().empty());
    for (WritePrinter printer : {WritePrinter::Refusing, WritePrinter::Silent, WritePrinter::Frozen,
                                 WritePrinter::StopsReading, WritePrinter::KeepsWhatItHeld, WritePrinter::StrayByte,
                                 WritePrinter::CutsOneAnswer}) {
        if ((printer == WritePrinter::StrayByte || printer == WritePrinter::CutsOneAnswer) && row.store != Store::Keys)
            continue;
        // A download's stopped printer is the one that stops reading part-way through it.
        if (printer == WritePrinter::StopsReading && !row.downloading) continue;
        if (printer == WritePrinter::KeepsWhatItHeld && !ReadsBackAfterWrite(row)) continue;
        if (printer == WritePrinter::Frozen && row.downloading) continue;
        SCOPED_TRACE(std::string(row.window) + " " + PrinterName(printer));
        auto cell = [&row, printer](auto& h) {
            printer_sim::SimState seeded;
            std::unique_ptr<QWidget> w = OpenAndRead(h, row, seeded);
            if (w) RunSweepCell(h, w.get(), row, printer);
        };
        if (row.store == Store::Block) {
            ParaSetHarness h;
            cell(h);
        } else {
            SimWindowHarness h;
            cell(h);
        }
    }
}

// The name of a row's cases: its window's class name, the row's index after it.
std::string RowCaseName(size_t row) {
    std::string name = Rows().at(row).window;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(row);
}

INSTANTIATE_TEST_SUITE_P(Windows, RoundTrip, ::testing::Range<size_t>(0, Rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return RowCaseName(info.param); });

// ---- a slow printer is a working printer ----
// Every round-trip row's window, read and then written (its change made), on a printer that
// answers every read late, on one that lacks one key or named value the window reads, on one
// that stores a block a while after it came, and on one that sends its blocks in pieces: what the
// window shows, the bytes it writes and the messages it gives are those of the same printer
// answering at once.

// Late: every read's answer comes past the pause before the read, halfway through the read's
// own wait after it (a key: its pause, then the first-byte deadline; a named value: its pause,
// then the poll); a block's answer after the first try of the block read, halfway through the
// second; a key write's acknowledgement past the pause before its read. The answers of text
// commands to writes (do, setval) come at once: the simulator holds every command behind a
// delayed one, and most of them have no answer. LacksOne: the late printer lacks one key or
// named value of the window's read (the one in the middle of what the window reads, so that
// reads follow it); it is set against the same printer lacking it and answering at once, and
// both are asked for every other key and value the window reads. StoresLate: every answer at
// once, a block stored kLateStoreMs after it came. InPieces: every block answer (the read and the
// read-backs) in four pieces kPieceGapMs apart, as a slow link sends it.
enum class SlowPrinter { Late, LacksOne, StoresLate, InPieces };

const char* SlowPrinterName(SlowPrinter printer) {
    switch (printer) {
        case SlowPrinter::Late: return "late";
        case SlowPrinter::LacksOne: return "lacks one";
        case SlowPrinter::StoresLate: return "stores late";
        case SlowPrinter::InPieces: return "in pieces";
    }
    return "";
}

constexpr int kLateStoreMs = 200;
constexpr int kPieceGapMs = 100;

struct SlowCase {
    size_t row;
    SlowPrinter printer;
};

// The rows that read and write, each with the late printer and the one lacking a read, and the
// rows that read a block back after writing it with the late-storing printer and with the one
// sending its blocks in pieces.
std::vector<SlowCase> SlowCases() {
    std::vector<SlowCase> out;
    const std::vector<RoundTripRow> rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].writeOnly) continue;
        out.push_back({i, SlowPrinter::Late});
        out.push_back({i, SlowPrinter::LacksOne});
        if (rows[i].store == Store::Block) out.push_back({i, SlowPrinter::StoresLate});
        if (rows[i].store == Store::Block) out.push_back({i, SlowPrinter::InPieces});
    }
    return out;
}

// What a window showed and did on one printer.
struct SlowObserved {
    std::map<std::string, std::string> shownRead, shownWritten;  // control -> what it shows
    std::vector<std::string> readBoxes, writeBoxes;
    std::vector<std::string> written;  // the commands of the write, in order (reads left out)
    Names changed;                     // the parts of the store the write changed
    std::vector<std::string> reads;    // the keys and values the read was answered ("getkey:104" ...)
    std::set<std::string> asked;       // the keys and values the read asked for
};

// What every named control of the window shows, and whether it takes input.
std::map<std::string, std::string> ShownControls(QWidget* w) {
    std::map<std::string, std::string> out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        const std::string name = c->objectName().toStdString();
        if (name.empty() || name.rfind("qt_", 0) == 0) continue;
        std::string v;
        if (auto* e = qobject_cast<QLineEdit*>(c)) v = e->text().toStdString();
        else if (auto* b = qobject_cast<QComboBox*>(c)) v = std::to_string(b->currentIndex()) + " " + b->currentText().toStdString();
        else if (auto* k = qobject_cast<QCheckBox*>(c)) v = k->isChecked() ? "checked" : "unchecked";
        else if (auto* r = qobject_cast<QRadioButton*>(c)) v = r->isChecked() ? "checked" : "unchecked";
        else if (auto* t = qobject_cast<QTextEdit*>(c)) v = t->toPlainText().toStdString();
        else if (auto* l = qobject_cast<QListWidget*>(c)) {
            for (int i = 0; i < l->count(); ++i) v += l->item(i)->text().toStdString() + "|";
        } else continue;
        out[name] = v + (c->isEnabled() ? "" : " (disabled)");
    }
    return out;
}

bool IsRead(printer_sim::CmdKind kind) {
    using printer_sim::CmdKind;
    return kind == CmdKind::GetKey || kind == CmdKind::GetVal || kind == CmdKind::BlockRead || kind == CmdKind::MachineCode ||
           kind == CmdKind::GsA || kind == CmdKind::EscH || kind == CmdKind::GsG;
}

// Makes the printer slow as `printer` says; `lacking` names the read it lacks ("getkey:118").
template <class Harness>
void MakeSlow(Harness& h, SlowPrinter printer, const std::string& lacking) {
    const TimingProfile& t = h.ctx.Timing;
    if (printer == SlowPrinter::Late || printer == SlowPrinter::LacksOne) {
        // A key's answer: past the longest pause before a key read (a text key's), halfway through
        // the first-byte deadline after the shortest (a number's); a named value's halfway
        // through the poll after its pause.
        const int keyLate = t.KeyReadWaitMs + t.ReadFirstByteMs / 2;
        EXPECT_GT(keyLate, std::max({t.KeyReadWaitMs, t.KeyTextReadWaitMs, t.KeyUtf8ReadWaitMs}));
        h.sim->SetFault("getkey", printer_sim::Fault::Delay(keyLate));
        h.sim->SetFault("getval", printer_sim::Fault::Delay(t.GetValPauseMs + t.GetValPollMs / 2));
        // A key write's acknowledgement: past the pause before it is read, within the first looks
        // of the collecting read that takes it.
        h.sim->SetFault("setkey", printer_sim::Fault::Delay(t.KeyAckWaitMs + t.CollectRetryPauseMs));
        h.sim->SetFault("machine_code", printer_sim::Fault::Delay(t.MachineCodeWaitMs + t.ReadFirstByteMs / 2));
        h.sim->SetFault("block_read", printer_sim::Fault::Delay(t.ParamBlockReplyWaitMs + t.ReadFirstByteMs +
                                                                t.ParamBlockRetryPauseMs + t.ReadFirstByteMs / 2));
    }
    if (printer == SlowPrinter::InPieces) {
        // A 256-byte block in quarters.
        h.sim->SetFault("block_read", printer_sim::Fault::Split({64, 64, 64}, kPieceGapMs));
    }
    if (!lacking.empty()) h.sim->SetFault(lacking, printer_sim::Fault::NoReply());
}

// Opens the row's window on its printer (slow as `slow` says, or answering at once), lets it
// read, makes the row's change and writes.
template <class Harness>
SlowObserved ObserveSlow(const RoundTripRow& row, std::optional<SlowPrinter> slow, const std::string& lacking) {
    SlowObserved out;
    Harness h;
    printer_sim::SimState before;
    std::unique_ptr<QWidget> w = OpenAndAwaitRead<Harness>(h, row, before, [&](Harness& hh) {
        // The window's pauses take their time, as the printer's answers do.
        hh.ctx.Clock = std::make_shared<SystemClock>();
        hh.ctx.Sleeper = std::make_shared<SystemSleeper>();
        // The reads' bounds as the printer's own (the fast profile's leave a late answer 100 to
        // 150 ms, which a loaded machine can take): a late answer comes halfway through them.
        hh.ctx.Timing.ReadFirstByteMs = std::max(hh.ctx.Timing.ReadFirstByteMs, 1000);
        hh.ctx.Timing.GetValPollMs = std::max(hh.ctx.Timing.GetValPollMs, 1000);
        if (slow) MakeSlow(hh, *slow, lacking);
        else if (!lacking.empty()) hh.sim->SetFault(lacking, printer_sim::Fault::NoReply());
        if (slow == SlowPrinter::StoresLate) hh.sim->SetFault("block_write", printer_sim::Fault::StoreLate(kLateStoreMs));
    });
    if (!w) return out;
    h.sim->WaitUntilQuiet(10, 30000);
    out.shownRead = ShownControls(w.get());
    out.readBoxes = h.BoxTexts();
    std::set<std::string> seen;
    for (const printer_sim::LogEntry& e : h.sim->Commands()) {
        if (e.reply.empty() || (e.kind != printer_sim::CmdKind::GetKey && e.kind != printer_sim::CmdKind::GetVal)) continue;
        const std::string read = printer_sim::KindName(e.kind) + ":" + e.name;
        if (seen.insert(read).second) out.reads.push_back(read);
    }
    for (const printer_sim::LogEntry& e : h.sim->Commands())
        if (e.kind == printer_sim::CmdKind::GetKey || e.kind == printer_sim::CmdKind::GetVal)
            out.asked.insert(printer_sim::KindName(e.kind) + ":" + e.name);
    h.sim->ClearLog();
    h.t.boxes->boxes.clear();
    if (!w->isVisible()) return out;  // it closed itself after its read
    // A row whose seeded value the window's checks refuse has no change: what the checks take instead.
    if (!row.refused && row.change) row.change(w.get());
    if (row.taken) row.taken(w.get());
    auto* set = Find<QPushButton>(w.get(), row.writeButton.c_str());
    if (!set) return out;
    set->click();
    h.sim->WaitUntilQuiet(10, 30000);
    // A block on its way is stored by then.
    if (slow == SlowPrinter::StoresLate) std::this_thread::sleep_for(std::chrono::milliseconds(kLateStoreMs));
    h.sim->WaitUntilQuiet(10, 30000);
    out.shownWritten = ShownControls(w.get());
    out.writeBoxes = h.BoxTexts();
    for (const printer_sim::LogEntry& e : h.sim->Commands())
        if (!IsRead(e.kind)) out.written.push_back(printer_sim::KindName(e.kind) + " " + e.name + ": " + Hex(e.raw));
    out.changed = StoreDifferences(before, h.sim->State());
    return out;
}

// What differs between the window on the printer answering at once and on the slow one (empty:
// nothing).
std::string SlowDifferences(const SlowObserved& fast, const SlowObserved& slow) {
    std::ostringstream s;
    auto controls = [&s](const char* when, const std::map<std::string, std::string>& a,
                         const std::map<std::string, std::string>& b) {
        std::set<std::string> names;
        for (const auto* m : {&a, &b})
            for (const auto& [name, v] : *m) names.insert(name);
        for (const std::string& n : names) {
            const auto ia = a.find(n), ib = b.find(n);
            const std::string va = ia == a.end() ? "(none)" : ia->second, vb = ib == b.end() ? "(none)" : ib->second;
            if (va != vb) s << "  " << when << " " << n << ": \"" << va << "\" at once, \"" << vb << "\" slow\n";
        }
    };
    auto list = [&s](const char* what, const std::vector<std::string>& a, const std::vector<std::string>& b) {
        if (a == b) return;
        s << "  " << what << " at once:\n";
        // A long line (a block's bytes) shown by its head.
        auto line = [](const std::string& x) { return x.size() > 160 ? x.substr(0, 160) + " ..." : x; };
        for (const std::string& x : a) s << "    " << line(x) << "\n";
        s << "  " << what << " slow:\n";
        for (const std::string& x : b) s << "    " << line(x) << "\n";
    };
    controls("after the read", fast.shownRead, slow.shownRead);
    list("boxes of the read", fast.readBoxes, slow.readBoxes);
    controls("after the write", fast.shownWritten, slow.shownWritten);
    list("boxes of the write", fast.writeBoxes, slow.writeBoxes);
    list("written", fast.written, slow.written);
    if (fast.changed != slow.changed)
        s << "  store changed: " << Joined(fast.changed) << "at once, " << Joined(slow.changed) << "slow\n";
    return s.str();
}

class SlowPrinterRoundTrip : public ::testing::TestWithParam<size_t> {};

template <class Harness>
void RunSlowCell(const RoundTripRow& row, const SlowCase& c) {
    const SlowObserved fast = ObserveSlow<Harness>(row, std::nullopt, "");
    std::string lacking;
    SlowObserved atOnce = fast;
    if (c.printer == SlowPrinter::LacksOne) {
        if (fast.reads.empty()) GTEST_SKIP() << "the window reads no key or named value";
        lacking = fast.reads[fast.reads.size() / 2];
        atOnce = ObserveSlow<Harness>(row, std::nullopt, lacking);
    }
    const SlowObserved slow = ObserveSlow<Harness>(row, c.printer, lacking);
    const std::string cell = RowCaseName(c.row) + " " + SlowPrinterName(c.printer);
    std::string diff = SlowDifferences(atOnce, slow);
    // A printer lacking one key or value is asked for every other one, at once or late.
    if (c.printer == SlowPrinter::LacksOne)
        for (const auto& [when, run] : {std::pair<const char*, const SlowObserved*>{"at once", &atOnce}, {"slow", &slow}})
            for (const std::string& read : fast.reads)
                if (read != lacking && !run->asked.count(read)) diff += std::string("  not asked ") + when + ": " + read + "\n";
    const std::string what = cell + (lacking.empty() ? "" : " (lacks " + lacking + ")");
    if (!diff.empty()) ADD_FAILURE() << what << "\n" << diff;
}

TEST_P(SlowPrinterRoundTrip, TheWindowShowsWritesAndSaysWhatItDoesWithThePrinterAnsweringAtOnce) {
    const std::vector<SlowCase> cases = SlowCases();
    const SlowCase& c = cases.at(GetParam());
    const std::vector<RoundTripRow> rows = Rows();
    const RoundTripRow& row = rows.at(c.row);
    if (row.store == Store::Block) RunSlowCell<ParaSetHarness>(row, c);
    else RunSlowCell<SimWindowHarness>(row, c);
}

INSTANTIATE_TEST_SUITE_P(Windows, SlowPrinterRoundTrip, ::testing::Range<size_t>(0, SlowCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             const SlowCase c = SlowCases().at(info.param);
                             std::string printer = SlowPrinterName(c.printer);
                             for (char& ch : printer)
                                 if (ch == ' ') ch = '_';
                             return RowCaseName(c.row) + "_" + printer;
                         });

}  // namespace
