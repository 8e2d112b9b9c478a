// T_frmParaSet_K715S against the printer simulator through the key command module: the rows and
// key sequences of QV-R589 (name row, no sensor or cover row, feeds at 12 dots per millimetre)
// and of another model of its list, the power-off and density lists by capability, the second
// PIN request with area one, failing reads and writes reported, the row layout, the parameters
// button opening the key windows, and no clipped text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "comm/tool_launch_rules.h"
#include "core/common_texts.h"
#include "core/config_reader.h"
#include "support/protocol_bytes.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/key_cmd_window_harness.h"
#include "ui/main/tool_launch.h"
#include "ui/params/frm_paraset_k715s.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;

// Adds the seeded printer and the expected-sequence helpers to the key window harness. Tests call
// Seed, then override single keys or capabilities, then Open; an override made before Seed would
// be lost.
struct K715SRowsWindow : KeyCmdWindowHarness<T_frmParaSet_K715S> {
    // Fills every row's key under one area and sets the capabilities that choose the lists to 0.
    // Numbers are stored low byte first. The feeds are in dots and chosen to tell the models
    // apart: 60 and 24 dots are 5 and 2 mm at 12 dots per millimetre, but 7 and 3 at 8.
    void Seed(const std::string& model, int area = 1) {
        Start(model, "esc");
        ctx.ModelCap_0128000050 = ctx.ModelCap_0122000050 = ctx.ModelCap_0121000002 = 0;
        sim->SetAckPolicy(printer_sim::AckPolicy::Always);  // each key answered, as the protocol has it
        sim->SetKey(area, 104, TextToBytes("R589-NAME"));
        sim->SetKey(area, 105, TextToBytes("1234"));
        sim->SetKey(area, 106, {1});
        sim->SetKey(area, 206, {1});
        sim->SetKey(area, 203, {2});
        sim->SetKey(area, 400, {120, 0, 0, 0});
        sim->SetKey(area, 401, {120, 0, 0, 0});
        sim->SetKey(area, 208, {60, 0});
        sim->SetKey(area, 207, {24, 0});
        sim->SetKey(area, 405, {4});
        sim->SetKey(area, 215, {1});
    }
    // Tests that pass false look only at layout, texts or a failure to open, and need no values
    // from the keys.
    T_frmParaSet_K715S& Open(bool read = true) { return KeyCmdWindowHarness::Open(read); }
    // The getkey requests as "id@area".
    std::vector<std::string> Asked() {
        std::vector<std::string> out;
        for (const auto& e : GetKeys()) out.push_back(std::to_string(e.keyId) + "@" + std::to_string(e.area));
        return out;
    }
    // The save command is expected only with CapRfidExtra, so the write sequences are built from
    // ctx and hold under either setting.
    std::vector<std::string> Saved() {
        if (!ctx.CapRfidExtra) return {};
        return {"do save_param_zone"};
    }
};

// Takes the first list by value, so the caller's list stays as it was and the second list follows
// it in order.
std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// QV-R589 has the name row but neither sensor nor cover row, so the read starts at 104 and leaves
// out 405 and 215. The write repeats the same keys in the same order and closes the window.
TEST(ParaSetK715SRows, R589ShowsTheNameRowAndCountsFeedsAtTwelveDots) {
    K715SRowsWindow h;
    h.Seed("QV-R589");
    T_frmParaSet_K715S& w = h.Open();
    EXPECT_EQ(w.objectName(), "T_frmParaSet_K715S");
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    EXPECT_EQ(h.Asked(), (std::vector<std::string>{"104@1", "105@1", "106@1", "206@1", "203@1", "400@1", "401@1",
                                                   "208@1", "207@1"}));
    EXPECT_TRUE(w.NameRowOn());
    EXPECT_FALSE(w.SensorRowOn());
    EXPECT_FALSE(w.CoverRowOn());
    // isVisibleTo asks whether the control would show if the window did, so the answer depends on
    // the row and not on the window's own state.
    EXPECT_TRUE(w.edtBtName->isVisibleTo(&w));
    EXPECT_FALSE(w.ComboBox2->isVisibleTo(&w));
    EXPECT_FALSE(w.ComboBox1->isVisibleTo(&w));
    EXPECT_EQ(h.Str("edtBtName"), "R589-NAME");
    EXPECT_EQ(h.Str("txtBTPWD"), "1234");
    EXPECT_TRUE(w.chkSimplePairing->isChecked());
    EXPECT_EQ(h.Str("cmbPaperType"), LangText(h.ctx, "Lang_All_00210094_13"));
    EXPECT_EQ(w.cmbPrintDensity->currentIndex(), 1);
    EXPECT_EQ(h.Str("cmbSleepStandBy"), "120");
    EXPECT_EQ(h.Str("cmbShutdownTime"), "2");  // 120 minutes in hours
    EXPECT_EQ(h.Str("txtFeedAfterLocation"), "5");
    EXPECT_EQ(h.Str("txtFirstPageFeed"), "2");
    EXPECT_EQ(w.Label1->text().toStdString(), "(0-5)" + LangText(h.ctx, "Lang_All_00210105_11"));
    EXPECT_EQ(w.Label16->text().toStdString(), LangText(h.ctx, "Lang_All_00210120_13"));
    EXPECT_EQ(w.StatusText(), LangText(h.ctx, "Lang_All_00210099_53"));
    // The connection is closed again once the read is done; the window does not hold the port
    // while the user edits.
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);

    w.edtBtName->setText("NEW NAME");
    w.txtFirstPageFeed->setText("4");
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_EQ(h.Writes(), Plus({"104@1", "105@1", "106@1", "206@1", "203@1", "400@1", "401@1", "208@1", "207@1"},
                               h.Saved()));
    // The name is sent as a fixed 32 bytes filled up with zeros, so the shorter new name leaves
    // nothing of R589-NAME behind.
    EXPECT_EQ(h.SetKeyEntry(104)->raw, ProtocolSetKeyFrame(1, 104, ZeroPaddedText("NEW NAME", 32)));
    EXPECT_EQ(h.SetKeyEntry(208)->raw, ProtocolSetKeyFrame(1, 208, {60, 0}));  // 5 mm
    // The typed 4 mm is multiplied by the model's 12 dots, which gives 48. The untouched 5 mm
    // gives back the 60 dots it was read from.
    EXPECT_EQ(h.SetKeyEntry(207)->raw, ProtocolSetKeyFrame(1, 207, {48, 0}));  // 4 mm
    EXPECT_EQ(h.SetKeyEntry(401)->raw, ProtocolSetKeyFrame(1, 401, {120, 0, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(400)->raw, ProtocolSetKeyFrame(1, 400, {120, 0, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(206)->raw, ProtocolSetKeyFrame(1, 206, {1}));
    EXPECT_EQ(h.SetKeyEntry(106)->raw, ProtocolSetKeyFrame(1, 106, {1}));
    EXPECT_FALSE(w.isVisible());
}

// A model without the name row begins at the PIN and ends with the sensor and cover keys. At 8
// dots per millimetre 60 dots are 7.5 mm and shown as 7, and the allowed range is 0 to 10 instead
// of 0 to 5.
TEST(ParaSetK715SRows, AnotherModelHasSensorAndCoverRowsAndEightDots) {
    K715SRowsWindow h;
    h.Seed("QV-K715S");
    T_frmParaSet_K715S& w = h.Open();
    EXPECT_EQ(h.Asked(), (std::vector<std::string>{"105@1", "106@1", "206@1", "203@1", "400@1", "401@1", "208@1",
                                                   "207@1", "405@1", "215@1"}));
    EXPECT_FALSE(w.NameRowOn());
    EXPECT_FALSE(w.edtBtName->isVisibleTo(&w));
    EXPECT_EQ(h.Str("txtFeedAfterLocation"), "7");  // 60 dots at 8 per millimetre
    EXPECT_EQ(h.Str("txtFirstPageFeed"), "3");
    EXPECT_EQ(w.ComboBox2->currentIndex(), 4);
    EXPECT_EQ(h.Str("ComboBox1"), h.ctx.Lang_Enable);
    EXPECT_EQ(w.Label1->text().toStdString(), "(0-10)" + LangText(h.ctx, "Lang_All_00210105_11"));
    w.txtFirstPageFeed->setText("10");
    h.ClickSet();
    EXPECT_EQ(h.Writes(), Plus({"105@1", "106@1", "206@1", "203@1", "400@1", "401@1", "208@1", "207@1", "405@1",
                                "215@1"},
                               h.Saved()));
    // 10 mm at 8 dots gives 80, the top of this model's range.
    EXPECT_EQ(h.SetKeyEntry(207)->raw, ProtocolSetKeyFrame(1, 207, {80, 0}));
    EXPECT_EQ(h.SetKeyEntry(405)->raw, ProtocolSetKeyFrame(1, 405, {4}));
    // The feeds are clamped to the model's range when left.
    w.txtFeedAfterLocation->setText("12");
    // Called directly instead of moving the focus. The 12 is above the range and becomes 10; it is
    // corrected, not refused with a message.
    w.CheckValue(w.txtFeedAfterLocation);
    EXPECT_EQ(h.Str("txtFeedAfterLocation"), "10");
}

// With the power capability at 2 the list counts in minutes, so 30 shows as "30"; at 0 it counts
// in hours, so 120 minutes show as "2". With the density capability at 2 the value 55 is the
// second item, while at 0 the value 3 is the third. A density of 50 matches no item at capability
// 2.
TEST(ParaSetK715SRows, PowerOffAndDensityRowsFollowTheCapabilities) {
    const struct {
        int powerCap, densityCap;
        Bytes power, density;
        std::string powerRow;
        int densityIndex;
        bool densityWritten;
    } cases[] = {
        {2, 2, {30, 0, 0, 0}, {55}, "30", 1, true},
        {0, 0, {120, 0, 0, 0}, {3}, "2", 2, true},
        {0, 2, {120, 0, 0, 0}, {50}, "2", -1, false},
    };
    for (const auto& c : cases) {
        K715SRowsWindow h;
        h.Seed("QV-K715S");
        // Set after Seed, which clears these capabilities, and before Open, which builds the lists
        // from them.
        h.ctx.ModelCap_0128000050 = c.powerCap;
        h.ctx.ModelCap_0122000050 = c.densityCap;
        h.sim->SetKey(1, 401, c.power);
        h.sim->SetKey(1, 203, c.density);
        T_frmParaSet_K715S& w = h.Open();
        EXPECT_EQ(h.Str("cmbShutdownTime"), c.powerRow) << c.powerCap;
        EXPECT_EQ(w.cmbPrintDensity->currentIndex(), c.densityIndex) << c.densityCap;
        h.ClickSet();
        // An assertion, because the next line dereferences the entry and must not run without one.
        ASSERT_TRUE(h.SetKeyEntry(401));
        EXPECT_EQ(h.SetKeyEntry(401)->value, c.power) << c.powerCap;  // written back as read
        // A density that matched no item must not be sent, so the printer keeps its 50.
        EXPECT_EQ(h.SetKeyEntry(203).has_value(), c.densityWritten) << c.densityCap;
        if (c.densityWritten) {
            EXPECT_EQ(h.SetKeyEntry(203)->value, c.density);
        }
    }
}

// All keys are seeded under area 0 except the PIN, which is empty there and held under area 1. The
// window has to ask for the PIN a second time and then go back to area 0 for the next key. The
// second area serves the read alone: the write sends the PIN under area 0.
TEST(ParaSetK715SRows, FactoryModeReadsWithAreaZeroAndAsksThePinAgainWithAreaOne) {
    K715SRowsWindow h;
    h.Seed("QV-K715S", 0);
    h.sim->SetKey(0, 105, {});  // nothing under area 0
    h.sim->SetKey(1, 105, TextToBytes("9876"));
    h.ctx.AreaFlag = 0;
    // The value tables hold an area flag of their own, so both are set to the same area before the
    // window opens.
    h.ctx.ZorvVar->AreaFlag = 0;
    T_frmParaSet_K715S& w = h.Open();
    const auto asked = h.Asked();
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[0], "105@0");
    EXPECT_EQ(asked[1], "105@1");
    EXPECT_EQ(asked[2], "106@0");
    EXPECT_EQ(h.Str("txtBTPWD"), "9876");
    EXPECT_EQ(h.Str("txtFirstPageFeed"), "3");
    h.ClickSet();
    const auto writes = h.Writes();
    ASSERT_FALSE(writes.empty());
    // When the capability is on, the unlock command has to come ahead of the first key.
    if (h.ctx.CapRfidFactoryOnly) {
        EXPECT_EQ(writes[0], "do unlock_para");
    }
    EXPECT_NE(std::find(writes.begin(), writes.end(), "105@0"), writes.end());
    EXPECT_EQ(std::find(writes.begin(), writes.end(), "105@1"), writes.end());
    EXPECT_FALSE(w.isVisible());
}

// Covers an answer lost in the middle of a read, a port that cannot be opened, and a key that
// fails on write.
TEST(ParaSetK715SRows, FailingReadsAndWritesAreReported) {
    {
        K715SRowsWindow h;
        h.Seed("QV-K715S");
        h.sim->SetFault("getkey:203", Fault::Drop());
        T_frmParaSet_K715S& w = h.Open();
        // The read stops at the key without an answer: nothing after 203 is asked, so the
        // first-page feed, whose key 207 would come later, stays empty.
        EXPECT_EQ(h.Asked(), (std::vector<std::string>{"105@1", "106@1", "206@1", "203@1"}));
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
        EXPECT_EQ(h.Str("txtFirstPageFeed"), "");
        EXPECT_TRUE(w.Stopped());
    }
    {
        K715SRowsWindow h;
        h.Seed("QV-K715S");
        h.sim->SetRefuseConnections(true);
        // No read can follow a refused connection, so Open is told not to expect one.
        T_frmParaSet_K715S& w = h.Open(false);
        ASSERT_EQ(h.BoxTexts().size(), 1u);
        EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_Err_OpenPort + ":"), 0u) << h.BoxTexts()[0];
        EXPECT_FALSE(w.ReadTimer->isActive());
    }
    {
        K715SRowsWindow h;
        h.Seed("QV-R589");
        T_frmParaSet_K715S& w = h.Open();
        // Keeps the unlock command out of the write, so that the scripted answers meet the
        // intended keys: 0 goes to the name, 104, and the failure to the PIN, 105.
        h.ctx.CapRfidFactoryOnly = false;
        // The PIN does not go out.
        const auto writes = h.ClickSetOnScriptedLibrary({0, prtcode::WriteFailed});
        ASSERT_EQ(h.BoxTexts().size(), 1u);
        EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_ParaSet_Fail), 0u) << h.BoxTexts()[0];
        EXPECT_NE(h.BoxTexts()[0].find("105"), std::string::npos);
        // The failed PIN still counts as an attempt, so there are two writes and no third: the
        // remaining keys are not tried after a failure.
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[1].bytes, ProtocolSetKeyFrame(1, 105, TextToBytes("1234")));
        EXPECT_TRUE(w.isVisible());
    }
}

// Walks the rows in order and works out where each visible one must start: the top of the row
// before it plus that row's height and the fixed gap. Hidden rows take up no space, so the stack
// closes over them.
TEST(ParaSetK715SRows, TheVisibleRowsStackFromTheTop) {
    for (const char* model : {"QV-R589", "QV-K715S"}) {
        K715SRowsWindow h;
        h.Seed(model);
        T_frmParaSet_K715S& w = h.Open(false);
        // y is -1 until the first visible row sets it, so that row's own position is not checked.
        // Afterwards it holds the expected top of the next one.
        int y = -1, shown = 0;
        for (const auto& row : w.Rows().Rows) {
            // With more than one control the second is taken as the input, otherwise the only one.
            QWidget* input = row->Controls.value(row->Controls.size() > 1 ? 1 : 0);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->isVisibleTo(&w), row->Visible) << model << " " << row->Name;
            if (!row->Visible) continue;
            ++shown;
            if (y >= 0) {
                EXPECT_EQ(input->y(), y) << model << " " << row->Name;
            }
            y = input->y() + row->TheHeight + TObj_Ult_PrtParaManage::SpaceOfHeight;
        }
        // The counts match the keys each model reads: 9 for QV-R589 and 10 for QV-K715S.
        EXPECT_EQ(shown, std::string(model) == "QV-R589" ? 9 : 10) << model;
        // y now lies one gap below the last row, so the panel has to hold all rows and that gap.
        EXPECT_LE(y, w.pnlUserParaA->height()) << model;
        EXPECT_GE(w.pnlTool->y(), w.pagecA->y() + w.pagecA->height()) << model;
        EXPECT_FALSE(w.pagecA->isTabVisible(1)) << model;
    }
}

// Presses the parameters button for each model and compares the class name the factory was asked
// to create. Exactly one window may be created for each click.
TEST(ParaSetK715SRows, TheParametersButtonOpensTheKeyWindowsOfTheirModels) {
    const struct {
        const char* model;
        const char* window;
    } cases[] = {{"QV-K715Q", "TfrmParaSet_M_IK__Special_QV_K715Q"},
                 {"QV-R589", "T_frmParaSet_K715S"},
                 {"JX651", "T_frmParaSet_JF615"},
                 {"QV-K715S", "TfrmParaSet_M_IK__Special_QV_K715S"}};
    for (const auto& c : cases) {
        K715SRowsWindow h;
        h.Seed(c.model);
        // The setting is read from the printer type file by hand, because the choice of window
        // needs it in ctx before the click.
        h.ctx.K715S_ParameterSetting = ReadIniString(h.ctx, h.ctx.PrinterTypeIniFile, "ParameterSet", "K715S_ParameterSetting");
        // Closes each window as soon as it is shown, so nothing waits for a user.
        h.factory->onShow = [](QWidget* w) { w->close(); };
        btnParameterSettingClick(h.ctx, nullptr);
        EXPECT_EQ(h.factory->Created(), std::vector<std::string>{c.window}) << c.model;
    }
    // Nothing opens the K583 key window: its models get the K583 window of their own.
    for (const char* model : {"QV-K583", "QV-R671"}) {
        K715SRowsWindow h;
        h.Seed(model);
        EXPECT_NE(ChooseParameterWindow(h.ctx).ClassName, "T_frmParaSet_K583") << model;
    }
}

// The language is chosen before Seed, and both models are opened because their rows differ.
TEST(ParaSetK715SRows, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"})
        for (const char* model : {"QV-R589", "QV-K715S"}) {
            K715SRowsWindow h;
            h.UseLanguage(lang);
            h.Seed(model);
            T_frmParaSet_K715S& w = h.Open(false);
            ExpectShownTextsFit(&w);
            EXPECT_FALSE(w.windowTitle().isEmpty()) << lang;
        }
}

// Paper type 2 is label paper, in the list of either length (two rows at capability 3, else
// three) and in either language.
TEST(ParaSetK715SRows, PaperTypeTwoShowsLabelPaper) {
    // The label text is compared and not the row's index, because the two lists differ in length
    // and only the wording has to be the same.
    for (const auto& [lang, label] : {std::pair{"1033", "Label paper"}, std::pair{"2052", "标签纸"}})
        for (int cap : {0, 3}) {
            SCOPED_TRACE(std::string(lang) + " " + std::to_string(cap));
            K715SRowsWindow h;
            h.UseLanguage(lang);
            h.Seed("QV-K715S");
            // Set after Seed, which would put the capability back to 0 and leave the list of two
            // rows untested.
            h.ctx.ModelCap_0121000002 = cap;
            h.sim->SetKey(1, 206, {2});
            T_frmParaSet_K715S& w = h.Open();
            EXPECT_EQ(w.cmbPaperType->count(), cap == 3 ? 2 : 3);
            EXPECT_EQ(w.cmbPaperType->currentText().toStdString(), label);
        }
}

}  // namespace
