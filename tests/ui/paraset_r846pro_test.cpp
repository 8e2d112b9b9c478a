// TfrmParaSet_R846PRO against the printer simulator: the read fills both tabs from seeded keys,
// the write's exact ordered setkey log with the key areas (factory mode: area 0, the factory-only
// keys and the unlock), an unanswered key stops the counted keys and a refused one every key after
// it, without saving or resetting, the checks
// that send nothing, values no list holds left on the printer, the code page alone, a table row without its control, and no clipped text
// in either language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "core/common_texts.h"
#include "core/general.h"
#include "support/protocol_bytes.h"
#include "support/qt/find_control.h"
#include "support/qt/sim_window_harness.h"
#include "support/sim_command_log.h"
#include "ui/common/key_window.h"
#include "ui/params/frm_paraset_r846pro.h"

namespace ZORV_UNITY_ID {

using printer_sim::AckPolicy;
using printer_sim::Bytes;
using printer_sim::CmdKind;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Padded(const std::string& s, size_t n) {
    Bytes b = Text(s);
    b.resize(n, 0);
    return b;
}

struct R846ProWindow : SimWindowHarness {
    std::unique_ptr<TfrmParaSet_R846PRO> w;

    void StartFamily(const std::string& model = "QV-R846PRO") {
        Start(model, "cpcl");
        LoadLanguageStrings(ctx);  // as the main window's first showing leaves them
        sim->SetAckPolicy(AckPolicy::Always);
        // Seeded keys of area 1, each in the byte form the printer keeps.
        sim->SetKey(1, 138, {1});
        sim->SetKey(1, 104, Text("PRN-R846"));
        sim->SetKey(1, 119, Text("1A2B"));
        sim->SetKey(1, 106, {0});  // password needed
        sim->SetKey(1, 105, Text("4321"));
        sim->SetKey(1, 118, {1});
        sim->SetKey(1, 115, {0});
        sim->SetKey(1, 403, {1});
        sim->SetKey(1, 404, {2});
        sim->SetKey(1, 230, {5});
        sim->SetKey(1, 301, {15});
        sim->SetKey(1, 206, {1});  // black mark: the sub-type (230) decides
        sim->SetKey(1, 203, {1});
        sim->SetKey(1, 215, {1});
        sim->SetKey(1, 234, {0});
        sim->SetKey(1, 208, {0xD8, 0xFF});  // -40 dots: -5 mm
        sim->SetKey(1, 204, {0x40, 0x02});  // 576 dots: 72 mm
        sim->SetKey(1, 207, {0x10, 0x00});  // 16 dots: 2 mm
        sim->SetKey(1, 202, {3});
        sim->SetKey(1, 400, {0x2C, 0x01, 0, 0});  // 300
        sim->SetKey(1, 401, {10, 0, 0, 0});
        sim->SetCommandSet(1);
    }
    TfrmParaSet_R846PRO& Open() {
        w = std::make_unique<TfrmParaSet_R846PRO>(ctx);
        w->show();
        return *w;
    }
    template <class T>
    T* C(const char* name) {
        return FindControl<T>(w.get(), name);
    }
    std::string Str(const char* name) { return ControlText(w.get(), name); }
    std::string T(const char* key) { return LangText(ctx, key); }
    // The setkey frames and do actions since the log was cleared, as "id@area" and "do action".
    std::vector<std::string> Writes() { return KeyWritesOf(Commands()); }
    std::optional<printer_sim::LogEntry> SetKeyEntry(int id) { return SetKeyEntryOf(Commands(), id); }
    void ClickWrite() {
        ClearLogAndBoxes();
        w->btnWrite->click();
    }
};

TEST(ParaSetR846Pro, TheReadFillsBothTabsFromTheSeededKeys) {
    R846ProWindow h;
    h.StartFamily();
    TfrmParaSet_R846PRO& w = h.Open();
    EXPECT_EQ(w.objectName(), "TfrmParaSet_R846PRO");
    EXPECT_TRUE(w.FamilyModel());
    EXPECT_TRUE(w.PaperModel());
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    EXPECT_EQ(h.Str("cmbBTState"), h.ctx.Lang_Enable);
    EXPECT_EQ(h.Str("txtBTName"), "PRN-R846");
    EXPECT_EQ(h.Str("edtSvcmask"), "1A2B");
    EXPECT_EQ(h.Str("cbbSimplePairing"), h.T("Lang_NeededY"));
    EXPECT_EQ(h.Str("txtBTPWD"), "4321");
    EXPECT_EQ(h.Str("cbbMulticonn"), h.T("Lang_Word_Open"));
    EXPECT_EQ(h.Str("cbbApplet"), h.T("Lang_Word_Close"));
    EXPECT_EQ(h.C<QComboBox>("cmbBuzzerVolume")->currentIndex(), 2);
    EXPECT_EQ(h.Str("cmbCodepage"), "15 : CP_UTF8");
    EXPECT_EQ(h.Str("cmbPaperType"), h.T("FormParaSet_K715S_cmbPaperType_Item7"));  // sub-type 5
    EXPECT_EQ(h.Str("cmbFeed_after_cover_in"), h.ctx.Lang_Enable);
    EXPECT_EQ(h.Str("cmbFeed_after_power_on"), h.ctx.Lang_Disable);
    EXPECT_EQ(h.Str("txtFeedAfterLocation"), "-5");
    EXPECT_EQ(h.Str("txtPrintWidth"), "72");
    EXPECT_EQ(h.Str("txtFirstPageFeed"), "2");
    EXPECT_EQ(h.Str("cbbPrintSpeed"), "3");
    EXPECT_EQ(h.Str("cbbStandByTime"), "300");
    EXPECT_EQ(h.Str("cbbPowerDownTime"), "10");
    EXPECT_FALSE(h.C<QWidget>("btnGetCodepage")->isVisible());  // family models read it with the rest
    // Every getkey went out with area 1.
    for (const auto& e : h.Commands())
        if (e.kind == CmdKind::GetKey) {
            EXPECT_EQ(e.area, 1) << e.keyId;
        }
    // The PIN is never in the status lines.
    for (const std::string& line : w.StatusLines()) EXPECT_EQ(line.find("4321"), std::string::npos) << line;
}

// The command-set list names the set its row writes: 0 is CPCL, 1 ESC/POS, in both languages.
TEST(ParaSetR846Pro, TheCommandSetReadsAsTheSetItsValueSelects) {
    for (const char* lang : {"1033", "2052"})
        for (uint8_t value : {0, 1}) {
            SCOPED_TRACE(std::string(lang) + " " + std::to_string(value));
            R846ProWindow h;
            h.UseLanguage(lang);
            h.StartFamily();
            h.sim->SetKey(1, 312, {value});
            h.Open();
            EXPECT_TRUE(h.BoxTexts().empty());
            ASSERT_EQ(h.C<QComboBox>("cmbProtocolType")->count(), 2);
            EXPECT_EQ(h.Str("cmbProtocolType"), value == 0 ? h.T("Lang_Word_ProtocolT_CPCL") : h.T("Lang_Word_ProtocolT_ESC"));
            EXPECT_EQ(h.Str("cmbProtocolType"), value == 0 ? "CPCL" : "ESC/POS");
        }
}

TEST(ParaSetR846Pro, APaperTypeOutsideThePairEndsTheReadAndClosesThePort) {
    R846ProWindow h;
    h.StartFamily();
    h.sim->SetKey(1, 206, {7});
    h.Open();
    std::vector<int> asked;
    for (const auto& e : h.Commands())
        if (e.kind == CmdKind::GetKey) asked.push_back(e.keyId);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 206);
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST(ParaSetR846Pro, TheWriteSendsTheKeysInOrderWithTheirAcknowledgementsAndSavesAndResets) {
    R846ProWindow h;
    h.StartFamily();
    h.Open();
    h.C<QLineEdit>("txtFeedAfterLocation")->setText("-5");
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    // Outside factory mode the service mask (119), multi-connection (118) and applet (115) are
    // read but never written.
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"138@1", "104@1", "106@1", "105@1", "206@1", "230@1", "301@1",
                                                    "203@1", "215@1", "234@1", "208@1", "204@1", "207@1", "202@1",
                                                    "400@1", "401@1", "312@1", "403@1", "404@1",
                                                    "do save_param_zone", "do reset_printer"}));
    // The frames as the protocol writes them.
    auto name = h.SetKeyEntry(104);
    ASSERT_TRUE(name);
    Bytes expected = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 's', 'e', 't', 'k', 'e', 'y', 0x0D, 0x0A, 1, 104, 0, 31};
    Bytes value = Padded("PRN-R846", 31);
    expected.insert(expected.end(), value.begin(), value.end());
    EXPECT_EQ(name->raw, expected);
    for (int id : {208, 204, 400, 206, 230, 105, 403, 404, 301}) ASSERT_TRUE(h.SetKeyEntry(id)) << id;
    EXPECT_EQ(h.SetKeyEntry(208)->value, (Bytes{0xD8, 0xFF}));
    EXPECT_EQ(h.SetKeyEntry(204)->value, (Bytes{0x40, 0x02}));
    EXPECT_EQ(h.SetKeyEntry(400)->value, (Bytes{0x2C, 0x01, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(206)->value, (Bytes{1}));
    EXPECT_EQ(h.SetKeyEntry(230)->value, (Bytes{5}));
    EXPECT_EQ(h.SetKeyEntry(105)->value, Padded("4321", 31));
    EXPECT_EQ(h.SetKeyEntry(403)->value, (Bytes{1}));
    EXPECT_EQ(h.SetKeyEntry(404)->value, (Bytes{2}));
    EXPECT_EQ(h.SetKeyEntry(301)->value, (Bytes{15}));
    for (const std::string& line : h.w->StatusLines()) EXPECT_EQ(line.find("4321"), std::string::npos) << line;
}

// Values none of their lists holds: pairing 7, buzzer volume 9, density 9, speed 9, standby 1000.
// Their lists show nothing (the Bluetooth handler's pairing default does not stay), and a write
// without a touch leaves them on the printer: the check gives no default to a list the read left
// empty, and the PIN that only a password-needed pairing reads and writes stays too.
TEST(ParaSetR846Pro, ValuesNoListHoldsShowNothingAndStayOnThePrinter) {
    R846ProWindow h;
    h.StartFamily();
    const std::map<int, Bytes> beyond = {
        {106, {7}}, {404, {9}}, {203, {9}}, {202, {9}}, {400, {0xE8, 0x03, 0, 0}}};
    for (const auto& [id, value] : beyond) h.sim->SetKey(1, id, value);
    h.Open();
    for (const char* list : {"cbbSimplePairing", "cmbBuzzerVolume", "cmbDensity", "cbbPrintSpeed", "cbbStandByTime"})
        EXPECT_EQ(h.C<QComboBox>(list)->currentIndex(), -1) << list;
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"138@1", "104@1", "206@1", "230@1", "301@1", "215@1", "234@1",
                                                    "208@1", "204@1", "207@1", "401@1", "312@1",
                                                    "do save_param_zone", "do reset_printer"}));
    for (const auto& [id, value] : beyond) EXPECT_EQ(h.sim->Key(1, id), value) << id;
    EXPECT_EQ(h.sim->Key(1, 105), Text("4321"));
    EXPECT_EQ(h.sim->Key(1, 403), (Bytes{1}));
}

TEST(ParaSetR846Pro, FactoryModeWritesInAreaZeroWithTheFactoryKeysAfterTheUnlock) {
    R846ProWindow h;
    h.StartFamily();
    h.ctx.FactoryMode = true;
    h.ctx.AreaFlag = 0;
    h.ctx.ZorvVar->AreaFlag = 0;
    h.ctx.CapRfidFactoryOnly = true;
    for (int id : {138, 104, 119, 106, 105, 118, 115, 403, 404, 230, 301, 206, 203, 215, 234, 208, 204, 207, 202, 400,
                   401})
        h.sim->SetKey(0, id, *h.sim->Key(1, id));
    h.Open();
    EXPECT_EQ(h.Str("edtSvcmask"), "1A2B");
    h.C<QLineEdit>("edtSvcmask")->setText("F");
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"do unlock_para", "138@0", "104@0", "119@0", "106@0", "105@0",
                                                    "118@0", "115@0", "206@0", "230@0", "301@0", "203@0", "215@0",
                                                    "234@0", "208@0", "204@0", "207@0", "202@0", "400@0", "401@0",
                                                    "312@0", "403@0", "404@0", "do save_param_zone",
                                                    "do reset_printer"}));
    EXPECT_EQ(TextCommandBytesOf(h.Commands()),
              (std::vector<printer_sim::Bytes>{ProtocolTextCommand("do \"unlock_para\""),
                                               ProtocolTextCommand("do \"save_param_zone\""),
                                               ProtocolTextCommand("do \"reset_printer\"")}));
    ASSERT_TRUE(h.SetKeyEntry(119));
    EXPECT_EQ(h.SetKeyEntry(119)->value, Padded("000F", 8));
    EXPECT_EQ(h.Str("edtSvcmask"), "000F");
}

TEST(ParaSetR846Pro, ARefusedThirdKeyStopsTheCountedKeysWithoutSaveOrReset) {
    R846ProWindow h;
    h.StartFamily();
    h.Open();
    // Every key but 106 (the third setkey) is acknowledged.
    h.sim->SetAckPolicy(AckPolicy::PerKey, {138, 104, 105, 206, 230, 301, 203, 215, 234, 208, 204, 207, 202, 400, 401,
                                            312, 403, 404});
    h.ClickWrite();
    // The uncounted keys after it still go out; nothing is saved, the printer is not reset.
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"138@1", "104@1", "106@1", "301@1", "403@1", "404@1"}));
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_ParaSet_Fail), 0u);
    EXPECT_NE(h.BoxTexts()[0].find("106"), std::string::npos);
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

// A key the printer refuses (its echo with a refusing status) ends the write there: no key after
// it goes out, the ignored ones neither, and nothing is saved.
TEST(ParaSetR846Pro, ARefusedKeyEndsTheWriteWithNothingAfterIt) {
    R846ProWindow h;
    h.StartFamily();
    h.Open();
    h.sim->RefuseKeyWrite(106, 0x05);
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"138@1", "104@1", "106@1"}));
    auto refused = h.SetKeyEntry(106);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reply, (Bytes{106, 0, 0x05}));
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0], h.ctx.Lang_ParaSet_Fail + " (106)");
    EXPECT_EQ(h.sim->Key(1, 106), (Bytes{0}));
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST(ParaSetR846Pro, ChecksThatFailSendNothing) {
    struct Case {
        const char* what;
        std::function<void(R846ProWindow&)> change;
        std::function<std::string(R846ProWindow&)> message;
    };
    const std::vector<Case> cases = {
        {"three-digit PIN", [](R846ProWindow& h) { h.C<QLineEdit>("txtBTPWD")->setText("123"); },
         [](R846ProWindow& h) { return h.ctx.Lang_Err_BTPWD_Len; }},
        {"empty name", [](R846ProWindow& h) { h.C<QLineEdit>("txtBTName")->setText("  "); },
         [](R846ProWindow& h) { return h.T("Lang_PInput") + "[" + h.T("Lang_Word_BtName") + "]"; }},
        {"feed after location 11", [](R846ProWindow& h) { h.C<QLineEdit>("txtFeedAfterLocation")->setText("11"); },
         [](R846ProWindow& h) {
             return ReplaceTextFirst(ReplaceTextFirst(h.T("Lang_FeedAfterLocation_Range"), "{0}", "-5"), "{1}", "10");
         }},
        {"feed after location x", [](R846ProWindow& h) { h.C<QLineEdit>("txtFeedAfterLocation")->setText("x"); },
         [](R846ProWindow& h) {
             return ReplaceTextFirst(ReplaceTextFirst(h.T("Lang_FeedAfterLocation_Range"), "{0}", "-5"), "{1}", "10");
         }},
        {"first-page feed 11", [](R846ProWindow& h) { h.C<QLineEdit>("txtFirstPageFeed")->setText("11"); },
         [](R846ProWindow& h) {
             return ReplaceTextFirst(ReplaceTextFirst(h.T("Lang_FirstPageFeed_Range"), "{0}", "0"), "{1}", "10");
         }},
    };
    for (const Case& c : cases) {
        R846ProWindow h;
        h.StartFamily();
        h.Open();
        c.change(h);
        h.ClickWrite();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{c.message(h)}) << c.what;
        EXPECT_TRUE(h.Writes().empty()) << c.what;
    }
}

TEST(ParaSetR846Pro, BluetoothOffWritesOnlyItsStateKey) {
    R846ProWindow h;
    h.StartFamily();
    h.sim->SetKey(1, 138, {0});
    h.Open();
    EXPECT_EQ(h.Str("txtBTName"), "");
    h.ClickWrite();
    std::vector<std::string> bt;
    for (const std::string& s : h.Writes())
        for (const char* id : {"138@", "104@", "119@", "106@", "105@", "118@", "115@"})
            if (s.rfind(id, 0) == 0) bt.push_back(s);
    EXPECT_EQ(bt, std::vector<std::string>{"138@1"});
    ASSERT_TRUE(h.SetKeyEntry(138));
    EXPECT_EQ(h.SetKeyEntry(138)->value, (Bytes{0}));
}

TEST(ParaSetR846Pro, OtherModelsGetAndSetTheCodePageAlone) {
    R846ProWindow h;
    h.StartFamily("QV-R846");
    h.ctx.ModelCap_0142020002 = 1;
    h.sim->SetKey(1, 206, {1});
    TfrmParaSet_R846PRO& w = h.Open();
    ASSERT_FALSE(w.FamilyModel());
    ASSERT_FALSE(w.CodePageList().empty());
    for (const auto& e : h.Commands()) EXPECT_NE(e.keyId, 301) << "the whole read leaves the code page out";
    const std::string row = w.CodePageList().back();
    const std::string number = row.substr(0, row.find('='));
    h.sim->SetKey(1, 301, {static_cast<uint8_t>(std::stoi(number))});
    h.sim->ClearLog();
    w.btnGetCodepage->click();
    EXPECT_EQ(h.Str("cmbCodepage"), row.substr(row.find('=') + 1));
    EXPECT_TRUE(h.BoxTexts().empty());

    h.C<QComboBox>("cmbCodepage")->setCurrentIndex(0);
    const std::string first = w.CodePageList().front();
    h.sim->ClearLog();
    w.btnSetCodepage->click();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"301@1", "do save_param_zone", "do reset_printer"}));
    ASSERT_TRUE(h.SetKeyEntry(301));
    EXPECT_EQ(h.SetKeyEntry(301)->value, (Bytes{static_cast<uint8_t>(std::stoi(first.substr(0, first.find('='))))}));
    EXPECT_TRUE(h.BoxTexts().empty());

    // A printer that does not answer the key has not taken it: neither saved nor reset, and said.
    h.sim->ClearLog();
    h.sim->SetAckPolicy(AckPolicy::Never);
    w.btnSetCodepage->click();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"301@1"}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_Fail + " (301)"});
    h.sim->SetAckPolicy(AckPolicy::Always);
    h.t.boxes->boxes.clear();

    // A code page the printer refuses is neither saved nor reset, and the refusal is reported.
    h.sim->ClearLog();
    h.sim->SetSetKeyRefusal(1);
    w.btnSetCodepage->click();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"301@1"}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_Fail + " (301)"});
    h.sim->SetSetKeyRefusal(-1);
    h.t.boxes->boxes.clear();

    h.C<QComboBox>("cmbCodepage")->setCurrentIndex(-1);
    h.sim->ClearLog();
    w.btnSetCodepage->click();
    EXPECT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_TRUE(h.Writes().empty());
}

// A printer that answers no key is a failed read for the family's models and the others alike:
// the read error, nothing left looking read, and a Set then has nothing to write and sends nothing.
TEST(ParaSetR846Pro, APrinterThatAnswersNoKeyIsAFailedReadForEveryModel) {
    for (const char* model : {"QV-R846PRO", "QV-R846"}) {
        SCOPED_TRACE(model);
        R846ProWindow h;
        h.StartFamily(model);
        h.sim->SetFault("getkey", printer_sim::Fault::NoReply());
        TfrmParaSet_R846PRO& w = h.Open();
        EXPECT_EQ(w.FamilyModel(), std::string(model) == "QV-R846PRO");
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
        for (const char* list : {"cmbBTState", "cmbDensity", "cmbFeed_after_cover_in", "cbbPrintSpeed"})
            EXPECT_EQ(h.C<QComboBox>(list)->currentIndex(), -1) << list;
        for (const char* edit : {"txtBTName", "txtFeedAfterLocation", "txtPrintWidth", "txtFirstPageFeed"})
            EXPECT_EQ(h.Str(edit), "") << edit;

        h.sim->ClearFaults();
        h.ClickWrite();
        EXPECT_EQ(h.Writes(), std::vector<std::string>{});
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.T("_ParaSet_NothingToWrite")});
    }
}

// A working printer that lacks the multi-connection key (118) and answers every key late, at
// 150 ms and near the key's bound (its pause, then the first-byte deadline): the window reads and
// writes as with the same printer answering at once. The read shows every other key with its own
// value and no error; the Set, in factory mode where 118 is written, sends back what was read and
// leaves 118 alone (the printer keeps it unset), and says the settings were saved. The first-byte
// deadline is longer than the fast profile's here, so that "near the bound" keeps a margin a loaded
// machine does not eat.
TEST(ParaSetR846Pro, APrinterLackingAKeyAndAnsweringLateReadsAndWritesAsOneAnsweringAtOnce) {
    const char* controls[] = {"cmbBTState",       "txtBTName",        "edtSvcmask",          "cbbSimplePairing",
                              "txtBTPWD",         "cbbMulticonn",     "cbbApplet",           "cmbBuzzerVolume",
                              "cmbCodepage",      "cmbPaperType",     "cmbDensity",          "cmbFeed_after_cover_in",
                              "cmbFeed_after_power_on", "txtFeedAfterLocation", "txtPrintWidth", "txtFirstPageFeed",
                              "cbbPrintSpeed",    "cbbStandByTime",   "cbbPowerDownTime",    "cmbProtocolType"};
    struct Run {
        std::vector<std::string> shown, readBoxes, writes, writeBoxes;
        std::vector<Bytes> values;  // of the setkeys, in order
        std::string saved;          // the window's "saved" text
    };
    constexpr int kFirstByteMs = 600, kMarginMs = 200;
    auto run = [&](int delayMs) {
        SCOPED_TRACE("answers after " + std::to_string(delayMs) + " ms");
        R846ProWindow h;
        h.StartFamily();
        h.ctx.Timing.ReadFirstByteMs = kFirstByteMs;
        h.ctx.FactoryMode = true;
        h.ctx.AreaFlag = 0;
        h.ctx.ZorvVar->AreaFlag = 0;
        for (int id : {138, 104, 119, 106, 105, 115, 403, 404, 230, 301, 206, 203, 215, 234, 208, 204, 207, 202, 400, 401})
            h.sim->SetKey(0, id, *h.sim->Key(1, id));
        if (delayMs > 0) h.sim->SetFault("getkey", printer_sim::Fault::Delay(delayMs));
        Run r;
        h.Open();
        for (const char* c : controls) r.shown.push_back(h.Str(c));
        r.readBoxes = h.BoxTexts();
        h.ClickWrite();
        r.writeBoxes = h.BoxTexts();
        r.saved = h.ctx.Lang_ParaSet_OK;
        r.writes = h.Writes();
        for (const auto& e : h.Commands())
            if (e.kind == CmdKind::SetKey) r.values.push_back(e.value);
        EXPECT_FALSE(h.sim->Key(0, 118)) << "a key the printer lacks is not written";
        return r;
    };
    const Run atOnce = run(0);
    EXPECT_EQ(atOnce.readBoxes, std::vector<std::string>{});
    EXPECT_EQ(atOnce.writeBoxes, std::vector<std::string>{atOnce.saved});
    EXPECT_EQ(atOnce.writes, (std::vector<std::string>{"do unlock_para", "138@0", "104@0", "119@0", "106@0", "105@0",
                                                       "115@0", "206@0", "230@0", "301@0", "203@0", "215@0", "234@0",
                                                       "208@0", "204@0", "207@0", "202@0", "400@0", "401@0", "312@0",
                                                       "403@0", "404@0", "do save_param_zone", "do reset_printer"}));
    for (int delay : {150, TimingProfile::Fast().KeyReadWaitMs + kFirstByteMs - kMarginMs}) {
        const Run late = run(delay);
        EXPECT_EQ(late.shown, atOnce.shown) << delay;
        EXPECT_EQ(late.readBoxes, atOnce.readBoxes) << delay;
        EXPECT_EQ(late.writes, atOnce.writes) << delay;
        EXPECT_EQ(late.values, atOnce.values) << delay;
        EXPECT_EQ(late.writeBoxes, atOnce.writeBoxes) << delay;
    }
}

// With the second acknowledgement (RfidModelSelA 2) a key is judged by its own answer (3 bytes:
// the key id low byte first, then the status), the first that comes; what follows it, at once or
// 50 ms later (a second answer of the key with any status, a stray byte), changes nothing and is
// never taken for the next key's answer: the window writes, stores and reports as with a printer
// that sends one answer per key. That holds for the keys whose answer is read alone (138 and 301,
// and the buzzer keys 403 and 404, after whose answer a second one is looked for) as for the
// counted ones. A key whose own answer refuses stays refused, whatever follows it.
TEST(ParaSetR846Pro, WhatFollowsAKeysAnswerChangesNothingWithTheSecondAcknowledgement) {
    const std::vector<int> written = {138, 104, 106, 105, 206, 230, 301, 203, 215, 234,
                                      208, 204, 207, 202, 400, 401, 312, 403, 404};
    const auto answer = ProtocolKeyAnswer;
    // Bytes after the key's answer, 50 ms later (gapMs 50) or at once (0).
    const auto follows = printer_sim::Fault::AnswerFollowedBy;
    struct Run {
        std::vector<std::string> writes, boxes;
        std::vector<Bytes> values;  // of the setkeys, in order
        std::map<int, Bytes> stored;
        std::string saved, failed;  // the window's "saved" and "not saved" texts
    };
    auto run = [&](const std::map<int, printer_sim::Fault>& faults) {
        R846ProWindow h;
        h.StartFamily();
        h.ctx.RfidModelSelA = 2;
        h.Open();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
        // The printer's own answers, after the read.
        for (const auto& [id, fault] : faults) h.sim->SetFault("setkey:" + std::to_string(id), fault);
        h.ClickWrite();
        Run r;
        r.saved = h.ctx.Lang_ParaSet_OK;
        r.failed = h.ctx.Lang_ParaSet_Fail;
        r.boxes = h.BoxTexts();
        r.writes = h.Writes();
        for (const auto& e : h.Commands())
            if (e.kind == CmdKind::SetKey) r.values.push_back(e.value);
        for (int id : written) r.stored[id] = h.sim->Key(1, id).value_or(Bytes{});
        return r;
    };
    const Run one = run({});
    ASSERT_EQ(one.boxes, std::vector<std::string>{one.saved});
    std::map<int, printer_sim::Fault> everyKeyLate, refusingLate, refusingAtOnce, strayAtOnce, readAlone;
    for (int id : written) everyKeyLate[id] = follows(answer(id, 0), 50);
    for (int id : {403, 404}) refusingLate[id] = follows(answer(id, 1), 50);
    for (int id : {206, 403, 404}) refusingAtOnce[id] = follows(answer(id, 1), 0);
    for (int id : {138, 206, 403}) strayAtOnce[id] = follows({0x55}, 0);
    for (int id : {138, 301}) readAlone[id] = follows(answer(id, 5), 0);
    struct Case {
        const char* what;
        std::map<int, printer_sim::Fault> faults;
    };
    const std::vector<Case> cases = {
        {"a second answer 50 ms after every key's", everyKeyLate},
        {"a second answer 50 ms after the buzzer keys' only",
         {{403, follows(answer(403, 0), 50)}, {404, follows(answer(404, 0), 50)}}},
        {"a refusing second answer 50 ms after the buzzer keys'", refusingLate},
        {"a refusing second answer at once behind 206, 403 and 404", refusingAtOnce},
        {"a stray byte at once behind 138, 206 and 403", strayAtOnce},
        {"a refusing second answer at once behind 138 and 301", readAlone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Run r = run(c.faults);
        EXPECT_EQ(r.boxes, one.boxes);
        EXPECT_EQ(r.writes, one.writes);
        EXPECT_EQ(r.values, one.values);
        EXPECT_EQ(r.stored, one.stored);
    }
    {
        SCOPED_TRACE("403 refused, an accepting answer at once behind it");
        printer_sim::Fault refusedThenAccepted = follows(answer(403, 0), 0);
        refusedThenAccepted.replaceReply = answer(403, 1);
        const Run r = run({{403, refusedThenAccepted}});
        EXPECT_EQ(r.boxes, std::vector<std::string>{r.failed + " (403)"});
        std::vector<std::string> upTo403(one.writes.begin(),
                                         std::find(one.writes.begin(), one.writes.end(), "403@1") + 1);
        EXPECT_EQ(r.writes, upTo403);
    }
}

TEST(ParaSetR846Pro, TheBluetoothResetSendsItsActionsAndTheFactoryKnowsTheWindow) {
    R846ProWindow h;
    h.StartFamily();
    TfrmParaSet_R846PRO& w = h.Open();
    h.sim->ClearLog();
    w.btnBTRestoreFactorySetting->click();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"do bt_para_reset", "do reset_printer"}));
    EXPECT_EQ(TextCommandBytesOf(h.Commands()),
              (std::vector<printer_sim::Bytes>{ProtocolTextCommand("do \"bt_para_reset\""), ProtocolTextCommand("do \"reset_printer\"")}));
    // The factory opens the window by its class name.
    std::unique_ptr<QWidget> made(h.factory->Create(h.ctx, "TfrmParaSet_R846PRO"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objectName(), "TfrmParaSet_R846PRO");
}

class MissingControlWindow : public TKeyParaFrame {
public:
    explicit MissingControlWindow(Context& ctx) : TKeyParaFrame(ctx, "TMissing") {
        new QLineEdit(this);
        KeyItem k;
        k.Control = "txtNotThere";
        k.Id = 104;
        BindKeys({k});
    }
};

TEST(KeyWindowFrame, ARowWithoutItsControlFailsWhenTheWindowIsBuilt) {
    SimWindowHarness h;
    try {
        MissingControlWindow w(h.ctx);
        FAIL() << "built without its control";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("txtNotThere"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("104"), std::string::npos);
    }
}

TEST(ParaSetR846Pro, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        R846ProWindow h;
        h.StartFamily();
        h.ctx.LanguageId = lang;
        LoadCommonTexts(h.ctx);
        h.ctx.ZorvVar->RebuildValueTables(h.ctx);
        TfrmParaSet_R846PRO& w = h.Open();
        for (int tab = 0; tab < 2; ++tab) {
            w.pgcUserPara->setCurrentIndex(tab);
            QApplication::processEvents();
            for (QLabel* l : w.findChildren<QLabel*>()) {
                if (!l->isVisible() || l->text().isEmpty()) continue;
                EXPECT_LE(l->sizeHint().width(), l->width()) << lang << " " << l->objectName().toStdString();
            }
            for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
                if (!b->isVisible() || b->text().isEmpty()) continue;
                EXPECT_LE(b->sizeHint().width(), b->width()) << lang << " " << b->objectName().toStdString();
                EXPECT_FALSE(b->text().isEmpty());
            }
            for (QComboBox* c : w.findChildren<QComboBox*>()) {
                if (!c->isVisible()) continue;
                for (int i = 0; i < c->count(); ++i)
                    EXPECT_LE(c->fontMetrics().horizontalAdvance(c->itemText(i)), c->width())
                        << lang << " " << c->objectName().toStdString() << " " << c->itemText(i).toStdString();
            }
        }
        EXPECT_FALSE(w.pgcUserPara->tabText(1).isEmpty());
    }
}

}  // namespace
