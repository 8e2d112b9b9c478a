// TfrmParaSet_K583_2 against the printer simulator: the read fills the option rows from seeded
// keys, values no list holds shown as nothing and left on the printer, the write's exact ordered setkey log with the key area and values, a refused key stops the
// write without saving or resetting (a missing acknowledgement does not), the checks that send
// nothing, the rows of a model outside the Arabic list, the developer window, and no clipped text
// in either language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "core/general.h"
#include "core/value_tables.h"
#include "support/protocol_bytes.h"
#include "support/qt/find_control.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/sim_window_harness.h"
#include "support/sim_command_log.h"
#include "ui/params/frm_paraset_k583_2.h"

namespace ZORV_UNITY_ID {

using printer_sim::AckPolicy;
using printer_sim::Bytes;
using printer_sim::CmdKind;

struct K583Window : SimWindowHarness {
    std::unique_ptr<TfrmParaSet_K583_2> w;

    void StartModel(const std::string& model = "QV-K583") {
        Start(model, "cpcl");
        ctx.ModelCap_0142020002 = 1;
        ctx.ModelCap_0127000051 = 0;
        ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
        ctx.CapRfidFactoryOnly = false;
        sim->SetAckPolicy(AckPolicy::Always);  // each key answered, as the protocol has it
        sim->SetKey(1, 206, {2});  // label
        sim->SetKey(1, 203, {static_cast<uint8_t>(std::stoi(Z().DensityValues.at(1)))});
        sim->SetKey(1, 215, {1});
        const int minutes = std::stoi(Z().SuspendValues.at(1));
        sim->SetKey(1, 400, {static_cast<uint8_t>(minutes * 60), static_cast<uint8_t>((minutes * 60) >> 8), 0, 0});
        sim->SetKey(1, 401, {static_cast<uint8_t>(std::stoi(Z().PowerOffValues.at(0))), 0, 0, 0});
        sim->SetKey(1, 208, {16, 0});  // 2 mm
        sim->SetKey(1, 207, {8, 0});   // 1 mm
        sim->SetKey(1, 312, {1});
        sim->SetKey(1, 301, {3});
        sim->SetKey(1, 304, {2});
    }
    TZorvValueTables& Z() { return *ctx.ZorvVar; }
    TfrmParaSet_K583_2& Open() {
        w = std::make_unique<TfrmParaSet_K583_2>(ctx);
        w->show();
        return *w;
    }
    std::string Str(const char* name) { return ControlText(w.get(), name); }
    std::vector<std::string> Writes() { return KeyWritesOf(Commands()); }
    std::vector<int> Reads() { return KeyReadsOf(Commands()); }
    Bytes Value(int id) { return SetKeyValueOf(Commands(), id); }
    void ClickWrite() {
        ClearLogAndBoxes();
        w->btnWrite->click();
    }
};

TEST(ParaSetK583, TheReadFillsTheRowsFromTheSeededKeys) {
    K583Window h;
    h.StartModel();
    TfrmParaSet_K583_2& w = h.Open();
    EXPECT_EQ(w.objectName(), "TfrmParaSet_K583_2");
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    EXPECT_EQ(h.Reads(), (std::vector<int>{206, 203, 215, 400, 401, 208, 207, 312, 301, 304}));
    for (const auto& e : h.Commands()) {
        if (e.kind == CmdKind::GetKey) {
            EXPECT_EQ(e.area, 1) << e.keyId;
        }
    }
    bool found = false;
    EXPECT_EQ(w.cmbPaperType->currentIndex(), h.Z().IndexOfPaperType(2, found));
    EXPECT_EQ(h.Str("cmbDensity"), h.Z().DensityCaptions.at(1));
    EXPECT_EQ(h.Str("cmbFeed_after_cover_in"), h.ctx.Lang_Enable);
    EXPECT_EQ(h.Str("cmbSuspend_time"), h.Z().SuspendCaptions.at(1));
    EXPECT_EQ(h.Str("cmbPower_off_time"), h.Z().PowerOffCaptions.at(0));
    EXPECT_EQ(h.Str("txtFeedAfterLocation"), "2");
    EXPECT_EQ(h.Str("txtFirstPageFeed"), "1");
    EXPECT_EQ(h.Str("cmbProtocolType"), h.Z().ProtocolCaptionEsc);
    EXPECT_EQ(w.Snapshot().CodePageText, "3");
    std::string caption;
    ASSERT_TRUE(FindValueByName("3", &w.CodePageList(), caption));
    EXPECT_EQ(h.Str("cmbCodepage"), caption);
    EXPECT_EQ(h.Str("cbbArabicDeformation"), h.Z().ArabicCaptions.at(2));
    EXPECT_TRUE(w.cbbArabicDeformation->isVisible());
    EXPECT_FALSE(w.txtPrtMachineCode->isVisible());  // no model has the machine-code row
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

// The printer holds a power-off time of 30 minutes (not in the table's steps of 60), code page 15
// (not in the model's list) and command set 0xC9 (neither CPCL 0 nor ESC 1). Those three lists
// show nothing, and a write without a touch leaves them on the printer; the other keys go back as
// they were read.
TEST(ParaSetK583, ValuesNoListHoldsShowNothingAndAnUntouchedWriteLeavesThemOnThePrinter) {
    K583Window h;
    h.StartModel();
    h.sim->SetKey(1, 401, {0x1E, 0x00, 0x00, 0x00});
    h.sim->SetKey(1, 301, {15});
    h.sim->SetKey(1, 312, {0xC9});
    TfrmParaSet_K583_2& w = h.Open();
    std::string caption;
    ASSERT_FALSE(FindValueByName("15", &w.CodePageList(), caption));
    EXPECT_EQ(w.cmbPower_off_time->currentIndex(), -1);
    EXPECT_EQ(w.cmbCodepage->currentIndex(), -1);
    EXPECT_EQ(w.cmbProtocolType->currentIndex(), -1);
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"206@1", "203@1", "215@1", "400@1", "208@1", "207@1", "304@1",
                                                    "do save_param_zone", "do reset_printer"}));
    const int seconds = std::stoi(h.Z().SuspendValues.at(1)) * 60;
    EXPECT_EQ(h.Value(206), (Bytes{2}));
    EXPECT_EQ(h.Value(203), (Bytes{static_cast<uint8_t>(std::stoi(h.Z().DensityValues.at(1)))}));
    EXPECT_EQ(h.Value(215), (Bytes{1}));
    EXPECT_EQ(h.Value(400), (Bytes{static_cast<uint8_t>(seconds), static_cast<uint8_t>(seconds >> 8), 0, 0}));
    EXPECT_EQ(h.Value(208), (Bytes{16, 0}));
    EXPECT_EQ(h.Value(207), (Bytes{8, 0}));
    EXPECT_EQ(h.Value(304), (Bytes{2}));
    EXPECT_EQ(h.sim->Key(1, 401), (Bytes{0x1E, 0x00, 0x00, 0x00}));
    EXPECT_EQ(h.sim->Key(1, 301), (Bytes{15}));
    EXPECT_EQ(h.sim->Key(1, 312), (Bytes{0xC9}));
}

// A command set outside the pair read again clears what the list showed, and is not written
// either; once the user picks a command set it is written.
TEST(ParaSetK583, ACommandSetOutsideThePairShowsNothingUntilTheUserPicksOne) {
    K583Window h;
    h.StartModel();
    h.sim->SetKey(1, 312, {0});
    TfrmParaSet_K583_2& w = h.Open();
    EXPECT_EQ(h.Str("cmbProtocolType"), h.Z().ProtocolCaptionCpcl);
    h.sim->SetKey(1, 312, {2});
    w.btnRead->click();
    EXPECT_EQ(w.cmbProtocolType->currentIndex(), -1);
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_FALSE(SetKeyEntryOf(h.Commands(), 312));
    EXPECT_EQ(h.sim->Key(1, 312), (Bytes{2}));
    SelectComboTextIfFound(w.cmbProtocolType, h.Z().ProtocolCaptionEsc);
    h.ClickWrite();
    EXPECT_EQ(h.Value(312), (Bytes{1}));
}

TEST(ParaSetK583, TheWriteSendsTheKeysInOrderAndSavesAndResets) {
    K583Window h;
    h.StartModel();
    TfrmParaSet_K583_2& w = h.Open();
    w.txtFeedAfterLocation->setText(" 5 ");
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"206@1", "203@1", "215@1", "400@1", "401@1", "208@1", "207@1",
                                                    "312@1", "301@1", "304@1", "do save_param_zone",
                                                    "do reset_printer"}));
    EXPECT_EQ(TextCommandBytesOf(h.Commands()),
              (std::vector<printer_sim::Bytes>{ProtocolTextCommand("do \"save_param_zone\""),
                                               ProtocolTextCommand("do \"reset_printer\"")}));
    const int seconds = std::stoi(h.Z().SuspendValues.at(1)) * 60;
    EXPECT_EQ(h.Value(206), (Bytes{2}));
    EXPECT_EQ(h.Value(215), (Bytes{1}));
    EXPECT_EQ(h.Value(400), (Bytes{static_cast<uint8_t>(seconds), static_cast<uint8_t>(seconds >> 8), 0, 0}));
    EXPECT_EQ(h.Value(208), (Bytes{40, 0}));
    EXPECT_EQ(h.Value(207), (Bytes{8, 0}));
    EXPECT_EQ(h.Value(312), (Bytes{1}));
    EXPECT_EQ(h.Value(301), (Bytes{3}));
    EXPECT_EQ(h.Value(304), (Bytes{2}));
}

TEST(ParaSetK583, TheStandbyTableValueTravelsUnchangedWithTheCapability) {
    K583Window h;
    h.StartModel();
    h.ctx.ModelCap_0127000051 = 1;
    const int minutes = std::stoi(h.Z().SuspendValues.at(1));
    h.sim->SetKey(1, 400, {static_cast<uint8_t>(minutes), 0, 0, 0});
    h.Open();
    EXPECT_EQ(h.Str("cmbSuspend_time"), h.Z().SuspendCaptions.at(1));
    h.ClickWrite();
    EXPECT_EQ(h.Value(400), (Bytes{static_cast<uint8_t>(minutes), 0, 0, 0}));
}

TEST(ParaSetK583, ARefusedKeyStopsTheWriteWithoutSaveOrReset) {
    struct Case {
        const char* what;
        int selA;
        int refused;
        std::vector<std::string> writes;
    };
    const std::vector<Case> cases = {
        {"the Arabic key is always acknowledged", 0, 304,
         {"206@1", "203@1", "215@1", "400@1", "401@1", "208@1", "207@1", "312@1", "301@1", "304@1"}},
        {"every key acknowledged", 2, 215, {"206@1", "203@1", "215@1"}},
    };
    for (const Case& c : cases) {
        K583Window h;
        h.StartModel();
        h.ctx.RfidModelSelA = c.selA;
        h.Open();
        if (c.selA == 2) h.sim->SetAckPolicy(AckPolicy::Always);
        h.sim->SetAckStatus(c.refused, 1);
        h.ClickWrite();
        EXPECT_EQ(h.Writes(), c.writes) << c.what;
        ASSERT_EQ(h.BoxTexts().size(), 1u) << c.what;
        EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_ParaSet_Fail), 0u) << c.what;
        EXPECT_NE(h.BoxTexts()[0].find(std::to_string(c.refused)), std::string::npos) << c.what;
        EXPECT_EQ(h.sim->OpenConnectionCount(), 0) << c.what;
    }
}

// A printer that answers the keys answers each: one whose answer is missing among the answers of
// the others may not have been taken, and a printer that answers none of them took none. Either
// way the failure message names the key (the first one, when none came), and nothing is saved
// or reset.
TEST(ParaSetK583, AMissingAcknowledgementEndsTheWriteUnsavedNamingTheKey) {
    for (const bool noneCame : {false, true}) {
        SCOPED_TRACE(noneCame ? "none came" : "only the first came");
        K583Window h;
        h.StartModel();
        h.ctx.RfidModelSelA = 2;
        h.Open();
        if (noneCame) h.sim->SetAckPolicy(AckPolicy::Never);
        else h.sim->SetAckPolicy(AckPolicy::PerKey, {206});
        h.ClickWrite();
        const std::vector<std::string> writes = h.Writes();
        ASSERT_GE(writes.size(), 2u);
        EXPECT_EQ(writes.front(), "206@1");
        // The key named: the first when none came, else the first left unanswered (the second).
        const std::string named = noneCame ? "206" : writes[1].substr(0, writes[1].find('@'));
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_Fail + " (" + named + ")"});
        for (const std::string& w : writes) EXPECT_EQ(w.rfind("do ", 0), std::string::npos) << w;
    }
}

TEST(ParaSetK583, ChecksThatFailSendNothing) {
    struct Case {
        const char* what;
        const char* control;
        const char* text;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"feed after location 6", "txtFeedAfterLocation", "6", "Lang_FeedAfterLocation_Range"},
        {"feed after location -1", "txtFeedAfterLocation", "-1", "Lang_FeedAfterLocation_Range"},
        {"first-page feed x", "txtFirstPageFeed", "x", "Lang_FirstPageFeed_Range"},
    };
    for (const Case& c : cases) {
        K583Window h;
        h.StartModel();
        h.Open();
        FindControl<QLineEdit>(h.w.get(), c.control)->setText(c.text);
        h.ClickWrite();
        const std::string expected =
            ReplaceTextFirst(ReplaceTextFirst(LangText(h.ctx, c.key), "{0}", "0"), "{1}", "5");
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{expected}) << c.what;
        EXPECT_TRUE(h.Writes().empty()) << c.what;
    }
    K583Window h;
    h.StartModel();
    h.Open();
    h.w->cmbProtocolType->setCurrentIndex(-1);
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "Lang_PSelect") +
                                                     LangText(h.ctx, "Lang_Word_Space") +
                                                     LangText(h.ctx, "Lang_Word_ProtocolType")});
    EXPECT_TRUE(h.Writes().empty());
}

TEST(ParaSetK583, AModelOutsideTheArabicListNeitherReadsNorWritesItsKey) {
    K583Window h;
    h.StartModel("QV-R671");
    TfrmParaSet_K583_2& w = h.Open();
    EXPECT_FALSE(w.ArabicModel());
    EXPECT_FALSE(w.cbbArabicDeformation->isVisible());
    for (int id : h.Reads()) EXPECT_NE(id, 304);
    h.ClickWrite();
    for (const std::string& s : h.Writes()) EXPECT_NE(s, "304@1");
}

TEST(ParaSetK583, TheFactoryKnowsBothWindowsAndTheDeveloperWindowIsEmpty) {
    K583Window h;
    h.StartModel();
    std::unique_ptr<QWidget> made(h.factory->Create(h.ctx, "TfrmParaSet_K583_2"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objectName(), "TfrmParaSet_K583_2");
    std::unique_ptr<QWidget> dev(h.factory->Create(h.ctx, "TfrmParaSetDynamicA"));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->objectName(), "TfrmParaSetDynamicA");
    auto* tabs = FindControl<QTabWidget>(dev.get(), "pagecA");
    EXPECT_EQ(dev->windowTitle().toStdString(), LangText(h.ctx, "Lang_All_00210091_11"));
    EXPECT_TRUE(tabs->isTabVisible(0));
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_FALSE(tabs->isTabVisible(2));
    dev->show();
    EXPECT_TRUE(h.Commands().empty());  // it speaks to no printer
}

TEST(ParaSetK583, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        K583Window h;
        h.StartModel();
        h.ctx.LanguageId = lang;
        LoadCommonTexts(h.ctx);
        h.ctx.ZorvVar->RebuildValueTables(h.ctx);
        TfrmParaSet_K583_2& w = h.Open();
        SCOPED_TRACE(lang);
        ExpectShownTextsFit(&w);
    }
}

}  // namespace
