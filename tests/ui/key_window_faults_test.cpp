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

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/key_engine.h"
#include "key_window_rows.h"
#include "comm/printer_cmd.h"
#include "core/general.h"
#include "core/language.h"
#include "core/zorvvar.h"
#include "support/failing_writes_library.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/way_out_probe.h"
#include "support/sim_command_log.h"
#include "ui/wireless/rfid_window_common.h"

namespace ZORV_UNITY_ID {

using namespace key_window_rows;

class KeyWindowFaults : public ::testing::TestWithParam<size_t>, public KeyWindowRun {
protected:
    KeyWindowFaults() : KeyWindowRun(Rows().at(GetParam())) {}
    void TearDown() override { Release(); }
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

// A key window freed while it is shown, the focus in an edit the user has typed into, runs no
// field check on the way: the edit's end of editing, when the dialog hides it, reaches no part of
// the window already destroyed. The edit is emptied, which its check fills in ("0", raised to
// the field's least value): the same edit left while the window lives shows the check's text,
// and the edit freed with the window takes no text after the typing.
TEST(KeyWindowFreedWhileShown, RunsNoFieldCheckOfTheEditWithTheFocus) {
    for (const KeyWindowRow& row : Rows()) {
        const std::string name = row.window;
        if (name != "T_frmParaSet_JF615" && name != "TfrmParaSet_M_IK__Special_QV_K715S") continue;
        SCOPED_TRACE(name);
        KeyWindowRun run(row);
        run.Prepare();
        run.OpenAndRead();
        auto* edit = run.w->findChild<QLineEdit*>(name == "T_frmParaSet_JF615" ? "txtPowerDown" : "txtFeedAfterLocation");
        ASSERT_NE(edit, nullptr);
        QApplication::setActiveWindow(run.w.get());
        const auto empty = [edit] {
            edit->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Backspace);
            ASSERT_TRUE(edit->text().isEmpty());
        };
        // Left while the window lives: the check fills the field in.
        empty();
        QWidget* other = nullptr;
        for (QPushButton* b : run.w->findChildren<QPushButton*>())
            if (b->isEnabled() && b->isVisible() && b->focusPolicy() != Qt::NoFocus) other = b;
        ASSERT_NE(other, nullptr);
        other->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(edit->text().isEmpty());
        // Freed with the focus in it, emptied again: nothing fills it in on the way.
        empty();
        QObject watcher;
        std::vector<QString> texts;
        QObject::connect(edit, &QLineEdit::textChanged, &watcher, [&texts](const QString& t) { texts.push_back(t); });
        run.w.reset();
        EXPECT_TRUE(texts.empty()) << "the field check set " << texts.front().toStdString();
    }
}

// A detect offset the printer does not hand over (its other values answered: no failed read) is
// shown as none (never as the last one read, or 0). One that brought no byte is a key the printer
// lacks: the write sends the other values without it (no box asking for it) unless the user types
// one, which is sent. One cut short is an answer the write cannot take for none: it asks for one
// and sends nothing.
TEST(RfidDetectOffset, NotHandedOverIsNotShownAndNotWrittenUnlessTyped) {
    SimWindowHarness h;
    h.Start("QV-R671", "esc");
    LoadLanguageStrings(h.ctx);
    CopyRfidTexts(h.ctx);
    h.sim->SetKey(h.ctx.AreaFlag, 438, U32(70000));
    h.sim->SetValue("rfid_power_level", "120");
    h.sim->SetValue("rfid_rssi_level", "80");
    std::unique_ptr<QWidget> w(qobject_cast<QWidget*>(h.factory->Create(h.ctx, "TfrmRfidSet_M_SK__Special_QV_R671")));
    ASSERT_NE(w, nullptr);
    w->show();
    auto* offset = w->findChild<QLineEdit*>("edtDetectOffset");
    ASSERT_NE(offset, nullptr);
    w->findChild<QPushButton*>("btnReadPara")->click();
    EXPECT_EQ(offset->text().toStdString(), "70000");
    const std::string asks = ReplaceTextFirst(LangText(h.ctx, LangKey("Lang_All_00010022_12", "{0}")), "{0}",
                                              LangText(h.ctx, "Lang_All_00210216_21"));
    auto setvals = [](const std::vector<LogEntry>& log) {
        std::vector<std::string> names;
        for (const LogEntry& e : EntriesOf(log, CmdKind::SetVal)) names.push_back(e.name);
        return names;
    };
    struct Case {
        const char* what;
        Fault fault;
        std::string typed;
        bool sent;  // the write goes out
    };
    const Case cases[] = {
        {"lacked", Fault::NoReply(), "", true},
        {"lacked, a value typed", Fault::NoReply(), "5", true},
        {"cut short", Fault::Short(2), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.sim->SetFault("getkey", c.fault);
        w->findChild<QPushButton*>("btnReadPara")->click();
        EXPECT_EQ(offset->text().toStdString(), "");
        h.sim->ClearFaults();
        h.ClearLogAndBoxesWhenQuiet();
        if (!c.typed.empty()) {
            offset->setFocus();
            QTest::keyClicks(offset, QString::fromStdString(c.typed));
        }
        w->findChild<QPushButton*>("btnWritePara")->click();
        const std::vector<LogEntry> log = h.Commands();
        const std::vector<LogEntry> keys = EntriesOf(log, CmdKind::SetKey);
        ASSERT_EQ(h.BoxTexts().size(), 1u);
        if (!c.sent) {
            EXPECT_EQ(h.BoxTexts()[0], asks);
            EXPECT_TRUE(log.empty());
            continue;
        }
        EXPECT_EQ(h.BoxTexts()[0], LangText(h.ctx, "Lang_RfidSettingsWritten"));
        EXPECT_EQ(setvals(log), (std::vector<std::string>{"rfid_power_level", "rfid_rssi_level"}));
        if (c.typed.empty()) {
            EXPECT_TRUE(keys.empty());
        } else {
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(keys[0].keyId, 438);
            EXPECT_EQ(keys[0].value, U32(5));
        }
    }
}

}  // namespace
