// T_frmParaSet_JF615 against the printer simulator through the key command module: the read at
// show (PIN with length byte 5, density as one byte), the exact write sequence (PIN with 4, the
// density as four bytes) with the save and the restart advice, the WZ5 rows, failing reads and
// writes reported, the checks that send nothing, the power-off clamp, and no clipped text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "core/common_texts.h"
#include "core/config_reader.h"
#include "support/protocol_bytes.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/key_cmd_window_harness.h"
#include "ui/params/frm_paraset_jf615.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;

// Adds the seeded keys of this window to the shared key command harness. Seed must run before
// Open, which reads them.
struct Jf615Window : KeyCmdWindowHarness<T_frmParaSet_JF615> {
    void Seed(const std::string& model) {
        LoadLanguageStrings(ctx);
        Start(model, "esc");
        sim->SetAckPolicy(printer_sim::AckPolicy::Always);  // each key answered, as the protocol has it
        sim->SetKey(1, 104, TextToBytes("JF-PRINTER"));
        sim->SetKey(1, 105, TextToBytes("0000"));
        sim->SetKey(1, 106, {1});
        // Four bytes, low byte first: 30 is 1E 00 00 00. The density below is seeded with one
        // byte, the length the window asks for, although Set writes it with four.
        sim->SetKey(1, 401, {30, 0, 0, 0});
        sim->SetKey(1, 203, {2});
    }
    T_frmParaSet_JF615& Open() { return KeyCmdWindowHarness::Open(false); }
    // The getkey requests as "id/length".
    std::vector<std::string> Asked() {
        std::vector<std::string> out;
        for (const auto& e : GetKeys()) {
            // Checks the area here, so each test that lists the requests also proves that they all
            // went to area 1.
            EXPECT_EQ(e.area, 1) << e.keyId;
            out.push_back(std::to_string(e.keyId) + "/" + std::to_string(e.length));
        }
        return out;
    }
};

TEST(ParaSetJf615, ReadsAtShowAndWritesTheKeysThenSavesAndAdvisesARestart) {
    Jf615Window h;
    h.Seed("JF615");
    T_frmParaSet_JF615& w = h.Open();
    EXPECT_EQ(w.objectName(), "T_frmParaSet_JF615");
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    EXPECT_EQ(h.Asked(), (std::vector<std::string>{"104/32", "105/5", "106/1", "401/4", "203/1"}));
    EXPECT_EQ(w.txtBTName->text().toStdString(), "JF-PRINTER");
    EXPECT_EQ(w.txtBTPWD->text().toStdString(), "0000");
    EXPECT_TRUE(w.chkImportPassword->isChecked());
    EXPECT_EQ(w.txtPowerDown->text().toStdString(), "30");
    // The items count from 1: the stored 2 is shown as "2", and choosing index 2 further down
    // writes 3.
    EXPECT_EQ(w.cmbDensity->currentText().toStdString(), "2");

    w.txtBTPWD->setText("4321");
    // The surrounding spaces are trimmed before the name is padded with zeros to 32 bytes, so
    // "MY-PRN" goes out as 6 characters and 26 zeros.
    w.txtBTName->setText(" MY-PRN ");
    w.cmbDensity->setCurrentIndex(2);
    w.chkImportPassword->setChecked(false);
    h.ClickSet();
    // The order differs from the read, with the PIN ahead of the name. The save comes after the
    // last key, so it covers all five.
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"105@1", "104@1", "106@1", "401@1", "203@1", "do save_param_zone"}));
    EXPECT_EQ(TextCommandBytesOf(h.Commands()),
              std::vector<printer_sim::Bytes>{ProtocolTextCommand("do \"save_param_zone\"")});
    EXPECT_EQ(h.SetKeyEntry(105)->raw, ProtocolSetKeyFrame(1, 105, TextToBytes("4321")));
    EXPECT_EQ(h.SetKeyEntry(104)->raw, ProtocolSetKeyFrame(1, 104, ZeroPaddedText("MY-PRN", 32)));
    EXPECT_EQ(h.SetKeyEntry(106)->raw, ProtocolSetKeyFrame(1, 106, {0}));
    EXPECT_EQ(h.SetKeyEntry(401)->raw, ProtocolSetKeyFrame(1, 401, {30, 0, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(203)->raw, ProtocolSetKeyFrame(1, 203, {3, 0, 0, 0}));  // four bytes
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, h.ctx.Lang_ParaSet_OK + "\r\n" + LangText(h.ctx, "_Msg_RestarPrinter"));
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Warn);
    EXPECT_FALSE(w.isVisible());
    // The port has to be released after the writes, not just the window closed.
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST(ParaSetJf615, Wz5ModelsHandleOnlyTheNameThePairingAndTheDensity) {
    for (const char* model : {"WZ5", "WZ5L"}) {
        Jf615Window h;
        h.Seed(model);
        T_frmParaSet_JF615& w = h.Open();
        EXPECT_TRUE(w.NameOnlyModel()) << model;
        EXPECT_EQ(h.Asked(), (std::vector<std::string>{"104/32", "106/1", "203/1"})) << model;
        // isVisibleTo asks whether the control would show whenever its window does, so the answer
        // concerns the control itself.
        EXPECT_FALSE(w.txtBTPWD->isVisibleTo(&w)) << model;
        EXPECT_FALSE(w.chkImportPassword->isVisibleTo(&w)) << model;
        EXPECT_FALSE(w.txtPowerDown->isVisibleTo(&w)) << model;
        // On the other models a two-character PIN stops Set with a message. Here the field is
        // hidden, so it is neither checked nor written.
        w.txtBTPWD->setText("12");  // not checked for these models
        h.ClickSet();
        EXPECT_EQ(h.Writes(), (std::vector<std::string>{"104@1", "106@1", "203@1", "do save_param_zone"})) << model;
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u) << model;
        EXPECT_EQ(h.t.boxes->boxes[0].text, h.ctx.Lang_ParaSet_OK + "\r\n" + LangText(h.ctx, "msgSRP")) << model;
    }
}

TEST(ParaSetJf615, AFailedReadOfACountedKeyEndsTheReadWithAnError) {
    Jf615Window h;
    h.Seed("JX651");
    h.sim->SetFault("getkey:401", Fault::Drop());
    T_frmParaSet_JF615& w = h.Open();
    // The density, which would come after 401, is not asked for: the first failure of a counted
    // key ends the read.
    EXPECT_EQ(h.Asked(), (std::vector<std::string>{"104/32", "105/5", "106/1", "401/4"}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    // Nothing the read did not bring looks read: the designed power-off "10" is gone, and a Set
    // writes neither it nor the density.
    EXPECT_EQ(w.txtPowerDown->text().toStdString(), "");
    EXPECT_EQ(w.cmbDensity->currentIndex(), -1);
    EXPECT_TRUE(w.isVisible());
    // With the fault gone, the keys missing from the writes can only be missing because the window
    // left its unread fields empty.
    h.sim->ClearFault("getkey:401");
    h.ClickSet();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"105@1", "104@1", "106@1", "do save_param_zone"}));
}

TEST(ParaSetJf615, AWriteThatDoesNotGoOutIsReportedWithoutSaving) {
    Jf615Window h;
    h.Seed("JX651");
    T_frmParaSet_JF615& w = h.Open();
    // The power-off key does not go out.
    const auto writes = h.ClickSetOnScriptedLibrary({0, 0, 0, prtcode::WriteFailed});
    // The scripted results are used up in write order, 105, 104, 106, 401, so the fourth one makes
    // the power-off key fail.
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_ParaSet_Fail), 0u) << h.BoxTexts()[0];
    EXPECT_NE(h.BoxTexts()[0].find("401"), std::string::npos);
    // The failed write is counted because it was attempted. Nothing may follow it: saving now
    // would keep a half-written set of parameters.
    ASSERT_EQ(writes.size(), 4u);  // no density, no save
    EXPECT_EQ(writes[3].bytes, ProtocolSetKeyFrame(1, 401, {30, 0, 0, 0}));
    EXPECT_TRUE(w.isVisible());
}

TEST(ParaSetJf615, ChecksSendNothingAndThePowerOffIsClampedWhenLeft) {
    Jf615Window h;
    h.Seed("JX651");
    T_frmParaSet_JF615& w = h.Open();
    w.txtBTPWD->setText("12");
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_BTPWD_Len});
    // The PIN is checked before anything is sent, so not even the keys ahead of a bad value reach
    // the printer.
    EXPECT_TRUE(h.Commands().empty());

    const struct {
        const char* typed;
        const char* left;
    } clamps[] = {{"400", "360"}, {"3", "5"}, {"", "5"}, {"120", "120"}};
    // The range is 5 to 360. An empty field counts as below it and becomes 5, while 120 is left
    // alone.
    for (const auto& c : clamps) {
        w.txtPowerDown->setText(c.typed);
        w.CheckValue();
        EXPECT_EQ(w.txtPowerDown->text().toStdString(), c.left) << c.typed;
    }

    // A density without a selection is not written (no value 256).
    w.txtBTPWD->setText("1234");
    w.cmbDensity->setCurrentIndex(-1);
    h.ClickSet();
    // An index of -1 has no density to send, so key 203 is skipped. The power-off key below shows
    // that Set itself went ahead.
    EXPECT_FALSE(h.SetKeyEntry(203));
    EXPECT_TRUE(h.SetKeyEntry(401));
}

TEST(ParaSetJf615, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        Jf615Window h;
        h.Seed("JX651");
        h.ctx.LanguageId = lang;
        // Loads the texts for the changed language and has to come before Open, so that the window
        // is built with them.
        LoadCommonTexts(h.ctx);
        T_frmParaSet_JF615& w = h.Open();
        ExpectShownTextsFit(&w);
        EXPECT_FALSE(w.windowTitle().isEmpty()) << lang;
    }
}

}  // namespace
