// The whole-text PIN read of the K715S and the special K715Q windows against a printer whose
// answer to an earlier request comes after that request's whole wait (its pause and the
// first-byte deadline): the PIN and every key after it show their own values, as with the same
// printer answering at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <map>
#include <string>

#include "core/config_reader.h"
#include "core/language.h"
#include "support/protocol_bytes.h"
#include "support/qt/key_cmd_window_harness.h"
#include "ui/params/frm_paraset_k715s.h"
#include "ui/params/frm_paraset_special_k715q.h"

namespace ZORV_UNITY_ID {

using printer_sim::Fault;

// What the window shows in its edits, lists and check boxes, by name.
std::map<std::string, std::string> Shown(QWidget* w) {
    std::map<std::string, std::string> out;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (!e->objectName().isEmpty() && !e->isReadOnly()) out[e->objectName().toStdString()] = e->text().toStdString();
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (!c->objectName().isEmpty()) out[c->objectName().toStdString()] = c->currentText().toStdString();
    for (QCheckBox* c : w->findChildren<QCheckBox*>())
        if (!c->objectName().isEmpty()) out[c->objectName().toStdString()] = c->isChecked() ? "on" : "off";
    return out;
}

// The window of the model read from a printer holding these keys; the key `lateKey` answers its
// first request lateMs after the request's whole wait, with a value it no longer holds.
template <class W>
std::map<std::string, std::string> ReadWith(const std::string& model, int lateKey, int lateMs) {
    KeyCmdWindowHarness<W> h;
    LoadLanguageStrings(h.ctx);
    h.Start(model, "esc");
    h.sim->SetAckPolicy(printer_sim::AckPolicy::Always);
    h.sim->SetKey(1, 104, TextToBytes("R589-NAME"));
    h.sim->SetKey(1, 105, TextToBytes("1234"));
    h.sim->SetKey(1, 106, {1});
    h.sim->SetKey(1, 206, {2});
    h.sim->SetKey(1, 203, {1});
    h.sim->SetKey(1, 400, {30, 0, 0, 0});
    h.sim->SetKey(1, 401, {120, 0, 0, 0});
    h.sim->SetKey(1, 208, {24, 0});
    h.sim->SetKey(1, 207, {16, 0});
    h.sim->SetKey(1, 405, {3});
    h.sim->SetKey(1, 215, {1});
    h.sim->SetKey(1, 301, {0});
    // A first-byte deadline long enough that the late answer, halfway into the next request's wait,
    // is after its own wait and within the next one's on a loaded machine too.
    h.ctx.Timing.ReadFirstByteMs = 1500;
    if (lateMs > 0) {
        const TimingProfile& t = h.ctx.Timing;
        Fault late = Fault::Delay(t.KeyReadWaitMs + t.ReadFirstByteMs + lateMs);
        late.times = 1;
        late.replaceReply = TextToBytes("9999");  // not what the printer holds now
        h.sim->SetFault("getkey:" + std::to_string(lateKey), late);
    }
    h.Open(true);
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
    return Shown(h.w.get());
}

// The PIN's first request answered late: the field is empty, so the PIN is asked again, and the
// first request's answer comes with the second's. The PIN shows the second answer, and every key
// after it its own, as with the printer answering at once.
TEST(PinWholeTextRead, AnEarlierAnswerAfterItsWaitLeavesThePinAndTheNextKeysTheirOwn) {
    const std::pair<const char*, std::function<std::map<std::string, std::string>(int)>> windows[] = {
        {"K715S", [](int late) { return ReadWith<T_frmParaSet_K715S>("QV-R589", 105, late); }},
        {"K715Q", [](int late) { return ReadWith<TfrmParaSet_M_IK__Special_QV_K715Q>("QV-K715Q", 105, late); }},
    };
    for (const auto& [what, read] : windows) {
        SCOPED_TRACE(what);
        const std::map<std::string, std::string> prompt = read(0);
        ASSERT_EQ(prompt.at("txtBTPWD"), "1234");
        EXPECT_EQ(read(700), prompt);
    }
}

}  // namespace
