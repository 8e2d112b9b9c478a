// TfrmParaSet_M_IK__Special_QV_K715Q against the printer simulator through the key command
// module: the automatic read and Get in the key order with area one, the exact write sequence
// with its frames and the reset on a connection of its own, the pairing sense of ParamValueMode,
// the second PIN request, a failing read and a failing write reported as failed, the checks that
// send nothing, values no list holds (shown as nothing, not written), another model, and no
// clipped text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/language.h"
#include "support/protocol_bytes.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/key_cmd_window_harness.h"
#include "ui/params/frm_paraset_special_k715q.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;

using Window = TfrmParaSet_M_IK__Special_QV_K715Q;

struct K715QWindow : KeyCmdWindowHarness<Window> {
    void Seed(const std::string& model = "QV-K715Q") {
        LoadLanguageStrings(ctx);
        Start(model, "esc");
        sim->SetAckPolicy(printer_sim::AckPolicy::Always);  // each key answered, as the protocol has it
        sim->SetKey(1, 105, TextToBytes("1234"));
        sim->SetKey(1, 106, {1});
        sim->SetKey(1, 206, {2});
        sim->SetKey(1, 203, {1});
        sim->SetKey(1, 400, {30, 0, 0, 0});
        sim->SetKey(1, 401, {120, 0, 0, 0});
        sim->SetKey(1, 208, {0x18, 0x00});  // 24 dots: 3 mm
        sim->SetKey(1, 207, {0x10, 0x00});  // 16 dots: 2 mm
        sim->SetKey(1, 405, {3});
        sim->SetKey(1, 215, {1});
        sim->SetKey(1, 301, {0});
        sim->SetDoReply("save_param_zone", {0});  // the status byte read after saving
    }
    Window& Open(bool read = true) { return KeyCmdWindowHarness::Open(read); }
    std::vector<int> Asked() { return AskedWithAreaOne(); }
};

const std::vector<int> ReadOrder = {105, 106, 206, 203, 400, 401, 208, 207, 405, 215, 301};

TEST(ParaSetSpecialK715Q, ReadsOnceAfterShowingAndAgainOnGet) {
    K715QWindow h;
    h.Seed();
    Window& w = h.Open();
    EXPECT_EQ(w.objectName(), "TfrmParaSet_M_IK__Special_QV_K715Q");
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    EXPECT_EQ(h.Asked(), ReadOrder);
    EXPECT_EQ(h.Str("txtBTPWD"), "1234");
    EXPECT_FALSE(w.chkSimplePairing->isChecked());  // ParamValueMode 1: the printer's 1 is off
    EXPECT_EQ(w.cmbPaperType->currentIndex(), 1);
    EXPECT_EQ(w.cmbDensity->currentIndex(), 1);
    EXPECT_EQ(h.Str("cmbStandBy"), "30");
    EXPECT_EQ(h.Str("ComboBox3"), "2");
    EXPECT_EQ(h.Str("txtFeedAfterLocation"), "3");
    EXPECT_EQ(h.Str("txtFirstPageFeed"), "2");
    EXPECT_EQ(w.ComboBox2->currentIndex(), 3);
    EXPECT_EQ(h.Str("ComboBox1"), h.ctx.Lang_Enable);
    EXPECT_GE(w.cmbCodepage->currentIndex(), 0);
    EXPECT_EQ(w.StatusText(), h.T("Lang_All_00210099_53"));
    EXPECT_TRUE(w.StatusClearTimer->isActive());
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);  // the TSPL port of the show is released too

    h.ClearLog();
    h.sim->SetKey(1, 203, {2});
    w.btnGet->click();
    EXPECT_EQ(h.Asked(), ReadOrder);
    EXPECT_EQ(w.cmbDensity->currentIndex(), 2);
}

TEST(ParaSetSpecialK715Q, WritesTheKeysInOrderSavesAndResetsOnItsOwnConnection) {
    K715QWindow h;
    h.Seed();
    Window& w = h.Open();
    w.txtBTPWD->setText("4321");
    w.txtFeedAfterLocation->setText("10");
    w.cmbPaperType->setCurrentIndex(0);
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    // CapRfidFactoryOnly is set for the model but factory mode is off: no unlock.
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"105@1", "106@1", "206@1", "203@1", "400@1", "401@1", "208@1",
                                                    "207@1", "405@1", "215@1", "301@1", "do save_param_zone",
                                                    "do reset_printer"}));
    const auto commands = h.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_NE(commands.back().connection, commands[commands.size() - 2].connection);  // opened again for it
    EXPECT_EQ(h.SetKeyEntry(105)->raw, ProtocolSetKeyFrame(1, 105, TextToBytes("4321")));
    EXPECT_EQ(h.SetKeyEntry(106)->raw, ProtocolSetKeyFrame(1, 106, {1}));  // unticked at ParamValueMode 1
    EXPECT_EQ(h.SetKeyEntry(206)->raw, ProtocolSetKeyFrame(1, 206, {0}));
    EXPECT_EQ(h.SetKeyEntry(203)->raw, ProtocolSetKeyFrame(1, 203, {1}));
    EXPECT_EQ(h.SetKeyEntry(400)->raw, ProtocolSetKeyFrame(1, 400, {30, 0, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(401)->raw, ProtocolSetKeyFrame(1, 401, {120, 0, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(208)->raw, ProtocolSetKeyFrame(1, 208, {80, 0}));
    EXPECT_EQ(h.SetKeyEntry(207)->raw, ProtocolSetKeyFrame(1, 207, {16, 0}));
    EXPECT_EQ(h.SetKeyEntry(405)->raw, ProtocolSetKeyFrame(1, 405, {3}));
    EXPECT_EQ(h.SetKeyEntry(215)->raw, ProtocolSetKeyFrame(1, 215, {1}));
    EXPECT_FALSE(w.isVisible());
}

TEST(ParaSetSpecialK715Q, FactoryModeUnlocksAndWritesWithAreaZero) {
    K715QWindow h;
    h.Seed();
    h.Open();
    h.ctx.AreaFlag = 0;
    h.ctx.ZorvVar->AreaFlag = 0;
    h.ClickSet();
    const auto writes = h.Writes();
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(writes[0], "do unlock_para");
    EXPECT_EQ(writes[1], "105@0");
    EXPECT_EQ(writes.back(), "do reset_printer");
    const std::vector<printer_sim::Bytes> texts = TextCommandBytesOf(h.Commands());
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front(), ProtocolTextCommand("do \"unlock_para\""));
    EXPECT_EQ(texts.back(), ProtocolTextCommand("do \"reset_printer\""));  // the window's own reset after the write
}

TEST(ParaSetSpecialK715Q, ThePairingSenseFollowsParamValueMode) {
    const struct {
        int mode;
        bool ticked;
    } cases[] = {{1, false}, {0, true}, {2, true}};
    for (const auto& c : cases) {
        K715QWindow h;
        h.Seed();
        h.ctx.ParamValueMode = c.mode;
        Window& w = h.Open();
        EXPECT_EQ(w.chkSimplePairing->isChecked(), c.ticked) << c.mode;
        h.ClickSet();
        ASSERT_TRUE(h.SetKeyEntry(106)) << c.mode;
        EXPECT_EQ(h.SetKeyEntry(106)->value, (Bytes{1})) << c.mode;  // written back unchanged
    }
}

TEST(ParaSetSpecialK715Q, AnEmptyPinAnswerAsksOnceMore) {
    const struct {
        const char* what;
        int silentTimes;
        std::string pin;
    } cases[] = {{"the second answer fills the field", 1, "1234"}, {"both empty", 2, ""}};
    for (const auto& c : cases) {
        K715QWindow h;
        h.Seed();
        Fault f = Fault::NoReply();
        f.times = c.silentTimes;
        h.sim->SetFault("getkey:105", f);
        Window& w = h.Open();
        EXPECT_EQ(h.Str("txtBTPWD"), c.pin) << c.what;
        std::vector<int> order = ReadOrder;
        order.insert(order.begin(), 105);
        EXPECT_EQ(h.Asked(), order) << c.what;  // and the read goes on
        EXPECT_EQ(w.RequestCount(), 12) << c.what;
    }
    // On a read again an empty answer empties the field the first read filled, and so asks again.
    K715QWindow h;
    h.Seed();
    Window& w = h.Open();
    EXPECT_EQ(h.Str("txtBTPWD"), "1234");
    h.ClearLog();
    h.sim->SetKey(1, 105, Bytes(4, 0));
    w.btnGet->click();
    std::vector<int> order = ReadOrder;
    order.insert(order.begin(), 105);
    EXPECT_EQ(h.Asked(), order);
    EXPECT_EQ(h.Str("txtBTPWD"), "");
}

TEST(ParaSetSpecialK715Q, AFailedKeyEndsTheReadAndIsReported) {
    K715QWindow h;
    h.Seed();
    h.sim->SetFault("getkey:203", Fault::Drop());
    Window& w = h.Open();
    EXPECT_EQ(h.Asked(), (std::vector<int>{105, 106, 206, 203}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    EXPECT_EQ(h.Str("txtFirstPageFeed"), "");
    EXPECT_TRUE(w.Stopped());
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST(ParaSetSpecialK715Q, APortThatDoesNotOpenIsReportedAtShowAndOnGet) {
    K715QWindow h;
    h.Seed();
    h.sim->SetRefuseConnections(true);
    Window& w = h.Open(false);
    ASSERT_EQ(h.BoxTexts().size(), 1u);  // the TSPL port of the show
    EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_Err_OpenPort + ":"), 0u) << h.BoxTexts()[0];
    EXPECT_FALSE(w.ReadTimer->isActive());
    h.t.boxes->boxes.clear();
    w.btnGetClick();
    ASSERT_EQ(h.BoxTexts().size(), 2u);  // the open error, then the read error
    EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_Err_OpenPort + ":"), 0u) << h.BoxTexts()[0];
    EXPECT_EQ(h.BoxTexts()[1], h.ctx.Lang_Err_ReadData);
}

TEST(ParaSetSpecialK715Q, AWriteThatDoesNotGoOutIsReportedWithoutReset) {
    K715QWindow h;
    h.Seed();
    Window& w = h.Open();
    // The second key does not go out.
    const auto writes = h.ClickSetOnScriptedLibrary({0, prtcode::WriteFailed});
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_ParaSet_Fail), 0u) << h.BoxTexts()[0];
    EXPECT_NE(h.BoxTexts()[0].find("106"), std::string::npos);
    ASSERT_EQ(writes.size(), 2u);  // no later key, no save, no reset
    EXPECT_EQ(writes[0].bytes, ProtocolSetKeyFrame(1, 105, TextToBytes("1234")));
    EXPECT_EQ(writes[1].bytes, ProtocolSetKeyFrame(1, 106, {1}));
    EXPECT_TRUE(w.isVisible());
}

TEST(ParaSetSpecialK715Q, ChecksRunBeforeThePortOpensAndSendNothing) {
    K715QWindow h;
    h.Seed();
    Window& w = h.Open();
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string box;
    };
    const std::vector<Case> cases = {
        {"three-digit PIN", [&] { w.txtBTPWD->setText("123"); }, h.ctx.Lang_Err_BTPWD_Len},
        {"a lone minus", [&] { w.txtFirstPageFeed->setText("-"); },
         h.ctx.Lang_Err_ParaSet + " [" + h.T("FormParaSet_K715S_lblFirstPageFeed") + "]"},
        {"an empty standby", [&] { w.cmbStandBy->setCurrentIndex(-1); },
         h.ctx.Lang_Err_ParaSet + " [" + h.T("FormParaSet_K715S_lblStandBy") + "]"},
    };
    for (const Case& tc : cases) {
        w.txtBTPWD->setText("1234");
        w.txtFirstPageFeed->setText("2");
        w.cmbStandBy->setCurrentIndex(1);
        tc.set();
        h.ClickSet();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{tc.box}) << tc.what;
        EXPECT_TRUE(h.Commands().empty()) << tc.what;
        EXPECT_TRUE(w.isVisible()) << tc.what;
    }
    // A typed feed above the range becomes its maximum when the edit is left.
    w.txtFirstPageFeed->setText("12");
    w.CheckValue(w.txtFirstPageFeed);
    EXPECT_EQ(h.Str("txtFirstPageFeed"), "10");
}

// Values the lists do not hold: density 3 (items 0 to 2), sensor 9 (items 0 to 6), cover feed 7
// (items 0 and 1) and paper type 5 (codes 0 and 2). The lists show nothing; an untouched Set
// leaves those four keys on the printer and writes the others as they came.
TEST(ParaSetSpecialK715Q, AValueNoListHoldsShowsNothingAndStaysOnThePrinter) {
    K715QWindow h;
    h.Seed();
    h.sim->SetKey(1, 203, {3});
    h.sim->SetKey(1, 405, {9});
    h.sim->SetKey(1, 215, {7});
    h.sim->SetKey(1, 206, {5});
    Window& w = h.Open();
    for (QComboBox* list : {w.cmbDensity, w.ComboBox2, w.ComboBox1, w.cmbPaperType})
        EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"105@1", "106@1", "400@1", "401@1", "208@1", "207@1", "301@1",
                                                    "do save_param_zone", "do reset_printer"}));
    EXPECT_EQ(h.SetKeyEntry(105)->raw, ProtocolSetKeyFrame(1, 105, TextToBytes("1234")));
    EXPECT_EQ(h.SetKeyEntry(106)->raw, ProtocolSetKeyFrame(1, 106, {1}));
    EXPECT_EQ(h.SetKeyEntry(400)->raw, ProtocolSetKeyFrame(1, 400, {30, 0, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(401)->raw, ProtocolSetKeyFrame(1, 401, {120, 0, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(208)->raw, ProtocolSetKeyFrame(1, 208, {0x18, 0x00}));
    EXPECT_EQ(h.SetKeyEntry(207)->raw, ProtocolSetKeyFrame(1, 207, {0x10, 0x00}));
    EXPECT_EQ(h.sim->Key(1, 203), (Bytes{3}));
    EXPECT_EQ(h.sim->Key(1, 405), (Bytes{9}));
    EXPECT_EQ(h.sim->Key(1, 215), (Bytes{7}));
    EXPECT_EQ(h.sim->Key(1, 206), (Bytes{5}));
}

// A list the user picks an item in is written again; the one left alone still is not.
TEST(ParaSetSpecialK715Q, AListThatShowedNothingIsWrittenOnceTheUserPicksAnItem) {
    K715QWindow h;
    h.Seed();
    h.sim->SetKey(1, 203, {3});
    h.sim->SetKey(1, 206, {5});
    Window& w = h.Open();
    w.cmbDensity->setCurrentIndex(2);
    h.ClickSet();
    ASSERT_TRUE(h.SetKeyEntry(203));
    EXPECT_EQ(h.SetKeyEntry(203)->raw, ProtocolSetKeyFrame(1, 203, {2}));
    EXPECT_FALSE(h.SetKeyEntry(206));
    EXPECT_EQ(h.sim->Key(1, 206), (Bytes{5}));
}

// A read again after the printer's values went beyond the lists: no selection stays behind, and
// the keys are not written.
TEST(ParaSetSpecialK715Q, AReadAgainWithValuesBeyondTheListsClearsTheirSelection) {
    K715QWindow h;
    h.Seed();
    Window& w = h.Open();
    EXPECT_EQ(w.cmbDensity->currentIndex(), 1);
    EXPECT_EQ(w.ComboBox2->currentIndex(), 3);
    h.sim->SetKey(1, 203, {3});
    h.sim->SetKey(1, 405, {9});
    w.btnGet->click();
    EXPECT_EQ(w.cmbDensity->currentIndex(), -1);
    EXPECT_EQ(w.ComboBox2->currentIndex(), -1);
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_FALSE(h.SetKeyEntry(203));
    EXPECT_FALSE(h.SetKeyEntry(405));
    ASSERT_TRUE(h.SetKeyEntry(206));
    EXPECT_EQ(h.SetKeyEntry(206)->raw, ProtocolSetKeyFrame(1, 206, {2}));
}

TEST(ParaSetSpecialK715Q, AnotherModelGetsTheNoticeAndTheWindowClosesBySelf) {
    for (const char* model : {"QV-K715", "QV-K715Q "}) {
        K715QWindow h;
        h.Seed(model);
        Window& w = h.Open(false);
        ASSERT_EQ(h.BoxTexts().size(), 1u) << model;
        EXPECT_NE(h.BoxTexts()[0].find("QV-K715Q"), std::string::npos) << model;
        EXPECT_TRUE(w.tmCloseForm->isActive()) << model;
        EXPECT_FALSE(w.ReadTimer->isActive()) << model;
        w.tmCloseFormTimer();
        EXPECT_FALSE(w.isVisible()) << model;
        EXPECT_TRUE(h.Commands().empty()) << model;
        EXPECT_EQ(h.sim->ConnectionCount(), 0) << model;
    }
}

TEST(ParaSetSpecialK715Q, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        K715QWindow h;
        h.Seed();
        h.ctx.LanguageId = lang;
        h.ctx.DeveloperMode = true;  // every tab shown
        LoadCommonTexts(h.ctx);
        h.ctx.ZorvVar->RebuildValueTables(h.ctx);
        Window& w = h.Open();
        ExpectShownTextsFit(&w);
        EXPECT_FALSE(w.windowTitle().isEmpty()) << lang;
    }
}

}  // namespace
