// Every key window of the factory sweep on a printer that lacks one key of its read, each key it
// reads in turn: the key's control is left empty, and the user goes into it, presses Enter and
// leaves it again without typing. A Set then writes nothing for that key and saves every other
// setting as with the printer that has it: the same keys with the same bytes, the same do actions
// and the same messages. Only a window that cannot write without the key asks for it, and its box
// says which (nothing is written then).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/constlangv.h"
#include "core/general.h"
#include "core/language.h"
#include "core/option_lists.h"
#include "key_window_rows.h"
#include "support/sim_command_log.h"
#include "ui/common/key_window.h"

namespace ZORV_UNITY_ID {

using namespace key_window_rows;

// What one run of a window did: the keys its read asked for, its boxes, and what its Set sent.
struct LackRun {
    std::vector<int> asked;
    std::vector<int> sameControl;  // the keys held by a control of the lacking key
    std::vector<std::string> readBoxes, writeBoxes;
    std::vector<std::pair<int, Bytes>> written;  // setkey id and value, in order
    std::vector<std::string> actions;            // the do actions of the Set, in order
};

// The box of a window that cannot write without the key (empty: it writes the others): the state
// that decides what else is written.
std::string AsksFor(Context& ctx, const std::string& window, int key) {
    const std::string select = LangText(ctx, "Lang_PSelect") + LangText(ctx, "Lang_Word_Space");
    if (window == "TfrmSet_Bt_1" && key == 138) return select + LangText(ctx, "Lang_All_00210129_24");
    if (window.rfind("TfrmWifiSetting_", 0) == 0 && key == 120)
        return ctx.ConstLangV->PSelect + ctx.ConstLangV->WordSpace + ctx.ConstLangV->WifiState;
    return {};
}

// Every key window with its first row's printer, and the Wi-Fi windows in access-point mode and on
// an open station network too.
std::vector<KeyWindowRow> LackRows() {
    std::vector<KeyWindowRow> rows = Rows();
    for (KeyWindowRow& r : WifiApRows()) rows.push_back(std::move(r));
    for (KeyWindowRow& r : WifiOpenStaRows()) rows.push_back(std::move(r));
    return rows;
}

class LacksOneKey : public ::testing::TestWithParam<size_t>, public KeyWindowRun {
protected:
    LacksOneKey() : KeyWindowRun(LackRows().at(GetParam())) {}
    void TearDown() override { Release(); }

    // The keys of the written ones that a control of the key holds too (a key window's bound rows).
    std::vector<int> SameControl(int key, const std::vector<std::pair<int, Bytes>>& written) {
        std::vector<int> out;
        auto* frame = qobject_cast<TKeyParaFrame*>(w.get());
        if (!frame) return out;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            const std::string name = c->objectName().toStdString();
            if (name.empty() || !frame->Item(name, static_cast<uint16_t>(key))) continue;
            for (const auto& [id, value] : written)
                if (frame->Item(name, static_cast<uint16_t>(id))) out.push_back(id);
        }
        return out;
    }
    // The edits of the window that hold the key (a key window's bound rows).
    std::vector<QLineEdit*> EditsOf(int key) {
        std::vector<QLineEdit*> out;
        auto* frame = qobject_cast<TKeyParaFrame*>(w.get());
        if (!frame) return out;
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (frame->Item(e->objectName().toStdString(), static_cast<uint16_t>(key)) && e->isEnabled() &&
                e->isVisible())
                out.push_back(e);
        return out;
    }

    // Into the edit, Enter, and out of it again (the focus moves on), without typing.
    static void VisitWithoutTyping(QLineEdit* e) {
        QApplication::setActiveWindow(e->window());
        e->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(e, Qt::Key_Return);
        if (e->hasFocus()) QTest::keyClick(e, Qt::Key_Tab);
        if (e->hasFocus()) e->clearFocus();
    }

    LackRun Run(int lacking, const std::vector<std::pair<int, Bytes>>& written = {}) {
        LackRun r;
        if (lacking) {
            Lack(lacking);
            h().sim->SetFault("getkey:" + std::to_string(lacking), Fault::NoReply());
        }
        OpenAndRead();
        r.asked = KeyReadsOf(h().Commands());
        r.readBoxes = h().BoxTexts();
        h().ClearLogAndBoxesWhenQuiet();
        if (lacking) {
            r.sameControl = SameControl(lacking, written);
            for (QLineEdit* e : EditsOf(lacking)) VisitWithoutTyping(e);
            EXPECT_EQ(h().Commands().size(), 0u) << "going into an edit and out again sends nothing";
        }
        ClickWrite();
        const std::vector<LogEntry> log = h().Commands();
        for (const LogEntry& e : log) {
            if (e.kind == CmdKind::SetKey) r.written.emplace_back(e.keyId, e.value);
            if (e.kind == CmdKind::Do) r.actions.push_back(e.name);
        }
        r.writeBoxes = h().BoxTexts();
        return r;
    }
};

TEST_P(LacksOneKey, EveryOtherSettingIsSavedAsWithAPrinterThatHasTheKey) {
    Prepare();
    const LackRun whole = Run(0);

    ASSERT_EQ(whole.readBoxes, std::vector<std::string>{});
    ASSERT_FALSE(whole.written.empty());
    std::vector<int> keys;
    for (int k : whole.asked)
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    for (int key : keys) {
        SCOPED_TRACE("lacking key " + std::to_string(key));
        Reseed();
        const LackRun lacks = Run(key, whole.written);
        EXPECT_EQ(lacks.readBoxes, std::vector<std::string>{});
        const std::string asks = AsksFor(h().ctx, row.window, key);
        if (!asks.empty()) {
            EXPECT_EQ(lacks.writeBoxes, std::vector<std::string>{asks});
            EXPECT_EQ(lacks.written, (std::vector<std::pair<int, Bytes>>{}));
            EXPECT_EQ(lacks.actions, std::vector<std::string>{});
            continue;
        }
        // Nor the keys that its read asks only by the lacking key's value (the Bluetooth keys
        // under a Bluetooth state, the PIN under a pairing that needs one). A key that a control
        // of the lacking key shows with it (the buzzer's switch and volume in one list), or that
        // the Set writes only by the value the lacking key's control shows, may stay out with it;
        // written, it has its bytes.
        const auto in = [](const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); };
        std::vector<int> mayStayOut = lacks.sameControl;
        if (auto under = row.writtenUnder.find(key); under != row.writtenUnder.end())
            mayStayOut.insert(mayStayOut.end(), under->second.begin(), under->second.end());
        std::vector<std::pair<int, Bytes>> others = whole.written, written = lacks.written;
        std::erase_if(others, [&](const auto& k) {
            return k.first == key || (in(whole.asked, k.first) && !in(lacks.asked, k.first)) ||
                   in(mayStayOut, k.first);
        });
        std::erase_if(written, [&](const auto& k) {
            if (k.first == key || !in(mayStayOut, k.first)) return false;
            const auto had = std::find(whole.written.begin(), whole.written.end(), k);
            EXPECT_NE(had, whole.written.end()) << "key " << k.first << " written with other bytes";
            return true;
        });
        EXPECT_EQ(written, others);
        EXPECT_EQ(lacks.actions, whole.actions);
        EXPECT_EQ(lacks.writeBoxes, whole.writeBoxes);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LacksOneKey, ::testing::Range<size_t>(0, LackRows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             const KeyWindowRow r = LackRows().at(info.param);
                             return std::string(r.window) + (r.variant.empty() ? "" : "_" + r.variant);
                         });


// A value the user types into a lacked key's edit is written and judged as any other key's: a
// printer that takes it saves it; one that does not answer it is named and nothing is saved.
struct TypedIntoLacked {
    const char* window;
    int key;
    const char* edit;
    const char* typed;
    Bytes sent;  // the key's bytes on the wire
};

// A window of the table on a printer that lacks the case's key, the user typing into its edit.
template <class Case>
class TypingIntoALackedKey : public ::testing::TestWithParam<Case>, public KeyWindowRun {
protected:
    TypingIntoALackedKey() : KeyWindowRun(RowOf(this->GetParam().window)) {}
    void TearDown() override { Release(); }
    // The window's read from the printer that answers nothing for the key; then the user types into
    // the key's edit, which the read left empty, and presses Enter.
    void ReadThenTypeIntoTheLackedEdit() {
        const Case& c = this->GetParam();
        h().sim->SetFault("getkey:" + std::to_string(c.key), Fault::NoReply());
        OpenAndRead();
        ASSERT_EQ(h().BoxTexts(), std::vector<std::string>{});
        auto* edit = w->findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->text().toStdString(), "");
        QApplication::setActiveWindow(w.get());
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(edit, c.typed);
        ASSERT_EQ(edit->text().toStdString(), c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

class TypedIntoALackedKey : public TypingIntoALackedKey<TypedIntoLacked> {};

TEST_P(TypedIntoALackedKey, IsWrittenAndNamedWhenThePrinterDoesNotAnswerIt) {
    const TypedIntoLacked& c = GetParam();
    Prepare();
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the printer takes the key" : "the printer does not answer the key");
        Reseed();
        if (!answers) h().sim->SetFault("setkey:" + std::to_string(c.key), Fault::NoReply());
        ASSERT_NO_FATAL_FAILURE(ReadThenTypeIntoTheLackedEdit());
        ClickWrite();
        const std::vector<LogEntry> log = h().Commands();
        const auto sent = SetKeyEntryOf(log, c.key);
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(sent->value, c.sent);
        bool saved = false;
        for (const LogEntry& e : log) saved = saved || (e.kind == CmdKind::Do && e.name == "save_param_zone");
        EXPECT_EQ(saved, answers);
        if (answers) {
            ASSERT_EQ(h().BoxTexts().size(), 1u);
            EXPECT_EQ(h().BoxTexts()[0].rfind(h().ctx.Lang_ParaSet_OK, 0), 0u) << h().BoxTexts()[0];
        } else {
            EXPECT_EQ(h().BoxTexts(), std::vector<std::string>{h().ctx.Lang_ParaSet_Fail + " (" + std::to_string(c.key) + ")"});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TypedIntoALackedKey,
    ::testing::Values(TypedIntoLacked{"T_frmParaSet_K715S", 105, "txtBTPWD", "2468", Ascii("2468")},
                      TypedIntoLacked{"T_frmParaSet_JF615", 401, "txtPowerDown", "45", U32(45)},
                      TypedIntoLacked{"TfrmParaSet_M_IK__Special_QV_K715S", 208, "txtFeedAfterLocation", "2", {16, 0}}),
    [](const ::testing::TestParamInfo<TypedIntoLacked>& info) {
        return std::string(info.param.window) + "_" + std::to_string(info.param.key);
    });

// A choice the user makes in a list of a key the printer lacks is written and checked as any
// other key's. A printer without key 121, in access-point mode (its password-needed list, and
// its authentication list where settable, show nothing after the read) or in station mode on an
// open network (its station authentication list shows nothing, the no-password box is as the
// window made it): the user picks in one of these lists; the controls left as the read left them
// stay out.
struct ChoiceInLacked {
    const char* window;
    const char* list;                          // the list the user picks in
    std::function<std::string(Context&)> item;  // the caption picked
    const char* password;                      // typed into the password (nullptr: nothing)
    std::vector<std::pair<int, Bytes>> sent;   // setkey id and value, in order
    bool asksForPassword = false;              // the Set asks for the password instead
    bool apAuthRow = false;                    // the AP authentication row is settable
    const char* variant = "AP";                // the printer's setup (the row of WifiApRows or WifiOpenStaRows)
    const char* passwordEdit = "edtWifiAP_Pwd";
};

TEST(ChoiceInALackedList, IsWrittenAndCheckedAsAnyOtherKey) {
    const auto yes = [](Context& ctx) { return ctx.ConstLangV->NeededY; };
    const auto no = [](Context& ctx) { return ctx.ConstLangV->NeededN; };
    const auto apAuth3 = [](Context& ctx) { return GetApAuthModeCaption(ctx, 3); };
    const auto staAuth0 = [](Context& ctx) { return GetStaAuthModeCaption(ctx, 0); };
    const auto staAuth3 = [](Context& ctx) { return GetStaAuthModeCaption(ctx, 3); };
    const Bytes ssid = Padded("dock-7-ap", 32), ip = {10, 0, 20, 10}, pwd = Padded("harbour72", 32);
    const Bytes staSsid = Padded("harbour-guest", 32), staIp = {50, 1, 168, 192}, mask = {0, 255, 255, 255},
                gateway = {1, 1, 168, 192};
    const std::vector<ChoiceInLacked> cases = {
        {"TfrmWifiSetting_Mobile_2", "cmbWifiAP_PwdNeeded", yes, "harbour72",
         {{120, {2}}, {122, ssid}, {121, {3}}, {128, ip}, {123, pwd}}},
        {"TfrmWifiSetting_Mobile_2", "cmbWifiAP_PwdNeeded", no, nullptr, {{120, {2}}, {122, ssid}, {121, {0}}, {128, ip}}},
        {"TfrmWifiSetting_Mobile_2", "cmbWifiAP_PwdNeeded", yes, nullptr, {}, true},
        // The authentication picked, the password-needed list left empty.
        {"TfrmWifiSetting_Mobile_2", "cmbWifiApWifiAuth", apAuth3, "harbour72",
         {{120, {2}}, {122, ssid}, {128, ip}, {121, {3}}, {123, pwd}}, false, true},
        {"TfrmWifiSetting_Mobile_2", "cmbWifiApWifiAuth", apAuth3, nullptr, {}, true, true},
        {"TfrmWifiSetting_Mobile_3", "cmbWifiAP_PwdNeeded", yes, "harbour72",
         {{120, {2}}, {122, ssid}, {121, {1}}, {128, ip}, {123, pwd}}},
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "cmbWifiAP_PwdNeeded", no, nullptr,
         {{120, {1}}, {122, ssid}, {121, {0}}, {128, ip}}},
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "cmbWifiAP_PwdNeeded", yes, "harbour72",
         {{120, {1}}, {122, ssid}, {121, {1}}, {128, ip}, {123, pwd}}},
        // Station mode, DHCP off: the station's keys as the printer holds them (SSID, port 9100,
        // security type Personal, DHCP off, DNS 8.8.8.8, address, mask and gateway), then the
        // authentication picked. Mode 0 needs no password, and the empty one is not written.
        {"TfrmWifiSetting_Mobile_2", "cmbWifiStaWifiAuth", staAuth0, nullptr,
         {{120, {1}}, {124, staSsid}, {136, {0x8C, 0x23}}, {159, {0}}, {130, {0}}, {158, {8, 8, 8, 8}},
          {129, staIp}, {134, mask}, {133, gateway}, {121, {0}}},
         false, false, "OpenSTAAuth", "edtWifiSTA_Pwd"},
        {"TfrmWifiSetting_Mobile_2", "cmbWifiStaWifiAuth", staAuth3, "harbour72",
         {{120, {1}}, {124, staSsid}, {136, {0x8C, 0x23}}, {159, {0}}, {130, {0}}, {158, {8, 8, 8, 8}},
          {129, staIp}, {134, mask}, {133, gateway}, {121, {3}}, {125, pwd}},
         false, false, "OpenSTAAuth", "edtWifiSTA_Pwd"},
        {"TfrmWifiSetting_Mobile_2", "cmbWifiStaWifiAuth", staAuth3, nullptr, {}, true, false, "OpenSTAAuth",
         "edtWifiSTA_Pwd"},
        // This window writes the authentication only for a scanned network; the password always.
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "cmbWifiStaWifiAuth", staAuth3, "harbour72",
         {{120, {2}}, {124, staSsid}, {130, {0}}, {129, staIp}, {133, gateway}, {125, pwd}},
         false, false, "OpenSTAAuth", "edtWifiSTA_Pwd"},
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "cmbWifiStaWifiAuth", staAuth3, nullptr, {}, true, false,
         "OpenSTAAuth", "edtWifiSTA_Pwd"},
    };
    std::vector<KeyWindowRow> rows = WifiApRows();
    for (KeyWindowRow& r : WifiOpenStaRows()) rows.push_back(std::move(r));
    for (const ChoiceInLacked& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " (" + c.variant + "), " + c.list +
                     (c.password ? ", password typed" : ""));
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const KeyWindowRow& r) {
            return r.window == std::string(c.window) && r.variant == c.variant;
        });
        ASSERT_NE(row, rows.end());
        KeyWindowRun run(*row);
        run.Prepare();
        Context& ctx = run.h().ctx;
        if (c.apAuthRow) ctx.ModelCap_0103250002 = 1;
        run.h().sim->SetFault("getkey:121", Fault::NoReply());
        run.OpenAndRead();
        ASSERT_EQ(run.h().BoxTexts(), std::vector<std::string>{});
        auto* list = run.w->findChild<QComboBox*>(c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentIndex(), -1);
        SCOPED_TRACE("picked " + c.item(ctx));
        const int item = list->findText(QString::fromStdString(c.item(ctx)));
        ASSERT_GE(item, 0);
        list->setCurrentIndex(item);
        if (c.password) {
            auto* edit = run.w->findChild<QLineEdit*>(c.passwordEdit);
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->isVisible());
            QApplication::setActiveWindow(run.w.get());
            edit->setFocus(Qt::MouseFocusReason);
            edit->selectAll();
            QTest::keyClicks(edit, c.password);
        }
        run.ClickWrite();
        std::vector<std::pair<int, Bytes>> written;
        std::vector<std::string> actions;
        for (const LogEntry& e : run.h().Commands()) {
            if (e.kind == CmdKind::SetKey) written.emplace_back(e.keyId, e.value);
            if (e.kind == CmdKind::Do) actions.push_back(e.name);
        }
        EXPECT_EQ(written, c.sent);
        const std::vector<std::string> boxes = run.h().BoxTexts();
        if (c.asksForPassword) {
            const TConstLangV& lv = *ctx.ConstLangV;
            EXPECT_EQ(boxes, std::vector<std::string>{lv.PInput + lv.WordSpace + lv.WordPwd});
            EXPECT_EQ(actions, std::vector<std::string>{});
            continue;
        }
        std::vector<std::string> rowActions = row->actions;  // the action names as the log gives them
        for (std::string& a : rowActions) std::erase(a, '"');
        EXPECT_EQ(actions, rowActions);
        for (const std::string& box : boxes) EXPECT_EQ(box.rfind(ctx.Lang_ParaSet_OK, 0), 0u) << box;
    }
}

// A value the user types into a lacked key's edit is checked as any other key's: one the window's
// check refuses gets the check's box, and nothing at all is sent (no key, no unlock, no save).
struct RefusedIntoLacked {
    const char* window;
    int key;
    const char* edit;
    const char* typed;
    std::string (*box)(Context&);  // the check's box
};

void PrintTo(const RefusedIntoLacked& c, std::ostream* os) {
    *os << c.window << ", key " << c.key << ", \"" << c.typed << "\" typed into " << c.edit;
}

std::string PinLengthBox(Context& ctx) { return ctx.Lang_Err_BTPWD_Len; }
std::string DetectOffsetBox(Context& ctx) {
    return ReplaceTextFirst(LangText(ctx, LangKey("Lang_All_00010022_12", "{0}")), "{0}",
                            LangText(ctx, "Lang_All_00210216_21"));
}

class RefusedWhenTypedIntoALackedKey : public TypingIntoALackedKey<RefusedIntoLacked> {};

TEST_P(RefusedWhenTypedIntoALackedKey, GetsTheChecksBoxAndNothingIsSent) {
    const RefusedIntoLacked& c = GetParam();
    Prepare();
    ASSERT_NO_FATAL_FAILURE(ReadThenTypeIntoTheLackedEdit());
    ClickWrite();
    EXPECT_EQ(h().BoxTexts(), std::vector<std::string>{c.box(h().ctx)});
    EXPECT_EQ(KeyWritesOf(h().Commands()), std::vector<std::string>{});
    EXPECT_EQ(h().sim->State().keys, seeded.keys) << "the printer keeps every key it had";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RefusedWhenTypedIntoALackedKey,
    ::testing::Values(RefusedIntoLacked{"TfrmParaSet_M_IK__Special_QV_K715S", 105, "txtBTPWD", "123", PinLengthBox},
                      RefusedIntoLacked{"T_frmParaSet_K715S", 105, "txtBTPWD", "135", PinLengthBox},
                      RefusedIntoLacked{"TfrmRfidSet_M_SK__Special_QV_R671", 438, "edtDetectOffset", "-5",
                                        DetectOffsetBox},
                      RefusedIntoLacked{"TfrmRfidSet_M_SK__Special_QV_R671", 438, "edtDetectOffset", "abc",
                                        DetectOffsetBox}),
    [](const ::testing::TestParamInfo<RefusedIntoLacked>& info) {
        std::string typed;
        for (const char* t = info.param.typed; *t; ++t)
            typed += std::isalnum(static_cast<unsigned char>(*t)) ? *t : '_';
        return std::string(info.param.window) + "_" + std::to_string(info.param.key) + "_" + typed;
    });

}  // namespace
