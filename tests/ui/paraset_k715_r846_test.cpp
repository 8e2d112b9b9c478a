// The K715 window over the TSPL module and the R846 window over the CPCL module against the
// printer simulator's TSPL and CPCL profiles: the seeded block round trip (ZZZCR / ZZZCW for a
// TSPL-family printer), their own printer-object and port steps, the capability-dependent
// controls, the name lock, the model-dependent PIN rule and the Arabic mode.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

#include "support/block_seed.h"
#include "support/window_block_seeds.h"
#include "support/fake_printer_library.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/paraset_harness.h"
#include "ui/common/edit_utils.h"
#include "ui/params/frm_paraset_k715.h"
#include "ui/params/frm_paraset_r846.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// Each entry is a byte offset with the value that b holds there, so {{140, 120}} means byte 140 of
// the second block is now 120. An empty map means that the comparison found nothing changed. Pass
// the seed first and the simulator's block second, or the values reported are the old ones.
std::map<size_t, uint8_t> Differences(const Bytes& a, const Bytes& b) { return BlockDifferences(a, b, true); }

// Gives both parameter windows one set of helpers. A test calls Start, then adjusts ctx, then
// Open, because the window is built from ctx at that point. The window is a member of the derived
// struct, so it is destroyed before the harness base whose context it was given.
template <class W>
struct Window : ParaSetHarness {
    std::unique_ptr<W> w;
    W& Open() {
        w = std::make_unique<W>(ctx);
        w->show();
        return *w;
    }
    template <class T>
    T* C(const char* name) {
        // Looks the control up by its Qt object name and type, so a renamed control is reported by
        // name here.
        T* c = w->template findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Goes through the button with a mouse event, so its enabled state counts. A test that wants
    // the handler itself calls btnSetClick.
    void ClickSet() { QTest::mouseClick(C<QPushButton>("btnSet"), Qt::LeftButton); }
};
using K715 = Window<T_frmParaSet_K715>;
using R846 = Window<T_frmParaSet_R846>;

// Reads a seeded block, checks how its bytes appear in the controls, changes one control and
// writes. The expected difference is a single byte, which also proves that each untouched control
// gives back what it was loaded with.
TEST(ParaSetK715, RoundTripsOverTsplWithZzzcrAndZzzcw) {
    K715 h;
    const Bytes seed = K715Seed();
    h.Start("QV-K715", seed, "tspl", CmdFamilyTspl);
    h.ctx.ParaPaperTypeSel = 2;
    T_frmParaSet_K715& w = h.Open();
    ASSERT_TRUE(w.HasBlock());
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_EQ(w.Block(), h.sim->ParamBlock());
    EXPECT_EQ(h.Logged(printer_sim::CmdKind::BlockRead), std::vector<std::string>{"ZZZCR"});
    EXPECT_EQ(h.C<QLineEdit>("txtBTName")->text(), "K715");
    EXPECT_FALSE(h.C<QLineEdit>("txtBTName")->isReadOnly());
    EXPECT_EQ(h.C<QComboBox>("cmbStandBy")->currentText(), "30");
    EXPECT_EQ(h.C<QComboBox>("ComboBox3")->currentText(), "2");
    EXPECT_EQ(h.C<QComboBox>("cmbDensity")->currentText().toStdString(), h.ctx.Lang_DensityB);
    EXPECT_EQ(h.C<QLineEdit>("txtFeedAfterLocation")->text(), "10");
    EXPECT_EQ(h.C<QLineEdit>("txtFirstPageFeed")->text(), "2");
    EXPECT_TRUE(h.C<QCheckBox>("chkSimplePairing")->isEnabled());
    EXPECT_TRUE(h.C<QCheckBox>("chkSimplePairing")->isChecked());
    EXPECT_EQ(h.C<QComboBox>("ComboBox1")->currentText().toStdString(), h.ctx.Lang_Enable);
    ExpectNoClippedText(&w);

    // The only edit in this test. The 5 typed here is stored as 120 at byte 140, that is 24 for
    // each unit shown.
    h.C<QLineEdit>("txtFirstPageFeed")->setText("5");
    h.ClickSet();
    // The written block and the result box are looked at only after the write has been waited for;
    // checking right after the click could see the old block.
    ASSERT_TRUE(h.WaitWrite());
    EXPECT_EQ(h.Logged(printer_sim::CmdKind::BlockWrite), std::vector<std::string>{"ZZZCW"});
    EXPECT_EQ(Differences(seed, h.sim->ParamBlock()), (std::map<size_t, uint8_t>{{140, 120}}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    // A successful write closes the window, while the failure tests below expect it to stay open.
    EXPECT_FALSE(w.isVisible());
}

// Density byte 1 selects the first list item, and that item is stored as 2, so a write without a
// touch still changes byte 42 from 1 to 2. The simulator runs its TSPL profile here, but the
// command family is ZPL, and it is the family that decides between ZZZCR / ZZZCW and the DC2 pair.
TEST(ParaSetK715, ADensityOf1IsWrittenAs2AndAZplPrinterGetsDc2) {
    K715 h;
    Bytes seed = K715Seed();
    seed[42] = 1;
    // The seed was changed by hand, so its checksum has to be computed again before the simulator
    // serves it.
    printer_sim::FixBlockChecksum(seed);
    h.Start("QV-K715", seed, "tspl", CmdFamilyZpl);
    h.Open();
    EXPECT_EQ(h.C<QComboBox>("cmbDensity")->currentIndex(), 0);
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    // The read when the window opens and the read back after the write.
    EXPECT_EQ(h.Logged(printer_sim::CmdKind::BlockRead), (std::vector<std::string>{"DC2 b", "DC2 b"}));
    EXPECT_EQ(h.Logged(printer_sim::CmdKind::BlockWrite), std::vector<std::string>{"DC2 c"});
    // Simple pairing is off for this model's capabilities: byte 88 goes back as read.
    EXPECT_EQ(Differences(seed, h.sim->ParamBlock()), (std::map<size_t, uint8_t>{{42, 2}}));
}

// Takes the two steps before a read one at a time: creating the printer object, then opening the
// port. Either failure must show one message, leave Timer1 stopped and keep the window visible
// without a block.
TEST(ParaSetK715, ItsOwnCreatorAndPortFailuresLeaveItOpenWithoutABlock) {
    {
        K715 h;
        h.Start("QV-K715", K715Seed(), "tspl", CmdFamilyTspl);
        auto fake = std::make_shared<FakePrinterLibrary>();
        fake->creatorAnswer = 7;
        // The fake library has to be in place before Open, since the printer object is created
        // while the window opens. Its answer 7 comes back as the ":7" at the end of the message,
        // and the port is not tried after it.
        h.ctx.TsplLib = fake;
        T_frmParaSet_K715& w = h.Open();
        EXPECT_FALSE(w.HasBlock());
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_CreatePrinter + ":7"});
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(fake->Count("PortOpen"), 0);
    }
    K715 h;
    h.Start("QV-K715", K715Seed(), "tspl", CmdFamilyTspl);
    h.sim->SetRefuseConnections(true);
    T_frmParaSet_K715& w = h.Open();
    EXPECT_FALSE(w.HasBlock());
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    // rfind with position 0 is a prefix test: the text after the colon is left open, unlike the
    // exact match in the creator case.
    EXPECT_EQ(h.BoxTexts()[0].rfind(h.ctx.Lang_Err_OpenPort + ":", 0), 0u);
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(w.isVisible());
    // The handler is called directly, so the missing block itself has to stop the write and give
    // the error.
    w.btnSetClick();  // nothing to write
    EXPECT_EQ(h.BoxTexts().back(), h.ctx.Lang_Err_ParaSet);
}

// With the capability at 2, developer mode on and this seed, the name is read-only and the PIN box
// disabled. A disabled box can still be filled by setText, which lets the test show that the
// length rule runs first and that a valid new PIN is then left out of the block.
TEST(ParaSetK715, TheNameLockAndTheLockedPin) {
    K715 h;
    const Bytes seed = K715Seed(0);
    h.Start("QV-K715", seed, "tspl", CmdFamilyTspl);
    h.ctx.ModelCap_0102020001 = 2;
    h.ctx.DeveloperMode = true;
    h.Open();
    EXPECT_TRUE(h.C<QLineEdit>("txtBTName")->isReadOnly());
    EXPECT_FALSE(h.C<QLineEdit>("txtBTPWD")->isEnabled());
    EXPECT_NE(h.C<QLabel>("txtSupport_BTPWD")->text().toStdString().find(LangText(h.ctx, "Lang_Pos_00010004_12")),
              std::string::npos);
    ASSERT_FALSE(h.BoxTexts().empty());
    EXPECT_EQ(h.BoxTexts().back(), "Test - Express:0");
    // The 4-character rule still holds for the locked PIN, and the PIN is not written.
    h.C<QLineEdit>("txtBTPWD")->setText("999");
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts().back(), h.ctx.Lang_Err_BTPWD_Len);
    EXPECT_FALSE(h.Wrote());
    h.C<QLineEdit>("txtBTPWD")->setText("9999");
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    // The write did go out, yet the block equals the seed, so the typed 9999 was not stored.
    EXPECT_EQ(Differences(seed, h.sim->ParamBlock()), (std::map<size_t, uint8_t>{}));
}

// The same round trip over CPCL, where the block is read with DC2 b. Two controls are changed and
// exactly two bytes may differ: the pairing box sets byte 88 to 1, and the fourth Arabic item sets
// byte 246 to 3, the item's index being the stored value.
TEST(ParaSetR846, RoundTripsOverCpcl) {
    R846 h;
    const Bytes seed = R846Seed();
    h.Start("QV-R846", seed, "cpcl", CmdFamilyCpcl);
    h.ctx.ParaPaperTypeSel = 2;
    T_frmParaSet_R846& w = h.Open();
    ASSERT_TRUE(w.HasBlock());
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_EQ(h.Logged(printer_sim::CmdKind::BlockRead), std::vector<std::string>{"DC2 b"});
    EXPECT_EQ(h.C<QLineEdit>("txtBTPWD")->text(), "1234");
    EXPECT_EQ(TypedLengthLimit(h.C<QLineEdit>("txtBTPWD")), 4);
    ASSERT_EQ(h.C<QComboBox>("cmbDensity")->count(), 5);  // QV-R846 is in IPS4
    EXPECT_EQ(h.C<QComboBox>("cmbDensity")->itemText(4), "Custom");
    EXPECT_EQ(h.C<QLineEdit>("txtLabelPWM")->text(), "50");
    EXPECT_FALSE(h.C<QLineEdit>("txtLabelPWM")->isEnabled());
    EXPECT_FALSE(h.C<QLineEdit>("txtFeedAfterLocation")->isEnabled());
    EXPECT_EQ(h.C<QComboBox>("cbbArabicDeformation")->currentIndex(), 2);
    // The window also keeps the Arabic mode as text, apart from the list selection; the two part
    // ways for a value the list lacks.
    EXPECT_EQ(w.ArabicModeValueText(), "2");
    EXPECT_EQ(h.C<QComboBox>("cmbInternationalCharacter")->currentText(), "China");
    ExpectNoClippedText(&w);
    h.C<QCheckBox>("chkSimplePairing")->setChecked(true);
    h.C<QComboBox>("cbbArabicDeformation")->setCurrentIndex(3);
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    EXPECT_EQ(Differences(seed, h.sim->ParamBlock()), (std::map<size_t, uint8_t>{{88, 1}, {246, 3}}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
}


// The fifth density item of the IPS4 models has its own text in each language section.
TEST(ParaSetR846, TheFifthDensityItemIsWordedInEachLanguage) {
    for (const auto& [lang, text] : {std::pair{"1033", "Custom"}, std::pair{"2052", "指定"}}) {
        SCOPED_TRACE(lang);
        R846 h;
        h.Start("QV-R846", R846Seed(), "cpcl", CmdFamilyCpcl);
        // The language is switched after Start and before Open, because the window words its list
        // while it is being built.
        h.ctx.LanguageId = lang;
        h.Open();
        ASSERT_EQ(h.C<QComboBox>("cmbDensity")->count(), 5);
        EXPECT_EQ(h.C<QComboBox>("cmbDensity")->itemText(4), QString::fromUtf8(text));
    }
}
// The seed carries mode 7, for which the list has no item. The window still reports "7" as the
// value read, but a write takes the mode from the empty selection, so saving without a touch turns
// byte 246 from 7 into 0.
TEST(ParaSetR846, AnArabicValueBeyondTheTableShowsNoneAndIsWrittenAs0) {
    R846 h;
    const Bytes seed = R846Seed("1234", 7);
    h.Start("QV-R846", seed, "cpcl", CmdFamilyCpcl);
    T_frmParaSet_R846& w = h.Open();
    EXPECT_EQ(h.C<QComboBox>("cbbArabicDeformation")->currentIndex(), -1);
    EXPECT_EQ(w.ArabicModeValueText(), "7");
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    EXPECT_EQ(Differences(seed, h.sim->ParamBlock()), (std::map<size_t, uint8_t>{{246, 0}}));
}

// QV-R5 takes 4 to 6 digits and QV-R846 exactly 4. Each case starts from the stored PIN 987654,
// which QV-R5 shows whole and QV-R846 cuts to 9876, and then either finds the new PIN in the block
// or one message and no write.
TEST(ParaSetR846, ThePinRuleDependsOnTheModel) {
    struct Case {
        const char* model;
        const char* pin;
        bool passes;
    };
    const Case cases[] = {{"QV-R5", "1234", true},   {"QV-R5", "12345", true}, {"QV-R5", "123456", true},
                          {"QV-R5", "123", false},   {"QV-R5", "1234567", false}, {"QV-R846", "1234", true},
                          {"QV-R846", "12345", false}, {"QV-R846", " 123 ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.pin);
        R846 h;
        const Bytes seed = R846Seed("987654");
        h.Start(c.model, seed, "cpcl", CmdFamilyCpcl);
        h.Open();
        const bool wide = std::string(c.model) == "QV-R5";
        auto* pin = h.C<QLineEdit>("txtBTPWD");
        EXPECT_EQ(pin->text(), wide ? "987654" : "9876");
        // setText cuts a text to the maximum length. Without lifting the limit, "12345" would
        // reach QV-R846 as "1234" and pass, and the check made on writing would go untested.
        pin->setMaxLength(32767);
        pin->setText(c.pin);
        h.ClickSet();
        if (c.passes) {
            ASSERT_TRUE(h.WaitWrite());
            const Bytes stored = h.sim->ParamBlock();
            // The PIN takes the six bytes from offset 28, and a shorter one is filled up with
            // zeros. Writing "1234" over "987654" must leave 1234 and two zero bytes; without the
            // filling the old digits 5 and 4 would remain behind it.
            std::string written(stored.begin() + 28, stored.begin() + 34);
            std::string expected(c.pin);
            expected.resize(6, '\0');
            EXPECT_EQ(written, expected);
            continue;
        }
        EXPECT_FALSE(h.Wrote());
        EXPECT_TRUE(h.w->isVisible());
        const std::string what = LangText(h.ctx, "Lang_All_00210129_23");
        const std::string expected =
            wide ? "The " + what + " must have 4 to 6 digits." : "The " + what + " must have 4 digits.";
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{expected});
    }
    R846 h;
    h.Start("QV-R5", R846Seed(), "cpcl", CmdFamilyCpcl);
    h.Open();
    EXPECT_EQ(h.C<QLabel>("lblBTPWDLen")->text(), "4 to 6 digits");
}

// Here the write button itself is disabled when the port cannot be opened, so no write can be
// started from the window.
TEST(ParaSetR846, ItsOwnPortFailureLeavesItOpenWithoutABlock) {
    R846 h;
    h.Start("QV-R846", R846Seed(), "cpcl", CmdFamilyCpcl);
    h.sim->SetRefuseConnections(true);
    T_frmParaSet_R846& w = h.Open();
    EXPECT_FALSE(w.HasBlock());
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0].rfind(h.ctx.Lang_Err_OpenPort + ":", 0), 0u);
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_FALSE(h.C<QPushButton>("btnSet")->isEnabled());
}

}  // namespace

namespace ZORV_UNITY_ID {

// Chinese is chosen before Start and each window opens with settings that change its texts: the
// K715 with the capability value of the name lock test, the R846 as QV-R5, whose PIN hint names a
// range.
TEST(ParaSetK715R846, CaptionsFitInChinese) {
    {
        K715 h;
        h.UseChinese();
        h.Start("QV-K715", K715Seed(), "tspl", CmdFamilyTspl);
        h.ctx.ParaPaperTypeSel = 2;
        h.ctx.ModelCap_0102020001 = 2;
        h.ctx.ModelCap_0102010001 = 1;
        T_frmParaSet_K715& w = h.Open();
        EXPECT_EQ(h.C<QLabel>("lblPowerDown")->text().toStdString(), LangText(h.ctx, "FormParaSet_ZNX56_lblPowerDown"));
        ExpectNoClippedText(&w);
    }
    R846 h;
    h.UseChinese();
    h.Start("QV-R5", R846Seed(), "cpcl", CmdFamilyCpcl);
    T_frmParaSet_R846& w = h.Open();
    EXPECT_EQ(h.C<QLabel>("lblPaperType")->text().toStdString(), LangText(h.ctx, "Lang_All_00210093_11"));
    ExpectNoClippedText(&w);
}

}  // namespace

#include <sys/stat.h>

#include <filesystem>

#include "comm/optional_libs.h"

namespace ZORV_UNITY_ID {

// Outside developer mode the first K715 test finds the pairing box enabled. Here a printer answer
// whose first byte is not 0 must disable it, and the simulator's log must show that the question
// was really asked.
TEST(ParaSetK715, InDeveloperModeThePrinterAnswerSwitchesSimplePairing) {
    K715 h;
    // The command library of the tests knows "KN__manu_id" as getval "manu_id".
    const std::string dir = h.ctx.Env.ProgramDir + "PrtDll";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(FAKE_VELMORAQ_PATH, dir + "/" + VelmoraqFileName,
                               std::filesystem::copy_options::overwrite_existing);
    chmod((dir + "/" + VelmoraqFileName).c_str(), 0755);
    // The library has to be copied before this call. The assertion after it stops the test if the
    // queries are not available, since the window could then not ask the printer.
    LoadCmdsDll(h.ctx);
    ASSERT_TRUE(h.ctx.CmdsQueries);
    h.Start("QV-K715", K715Seed(), "tspl", CmdFamilyTspl);
    h.sim->SetValue("manu_id", "A");  // answers 41 00: a first byte other than 0
    h.ctx.ParaPaperTypeSel = 2;
    h.ctx.DeveloperMode = true;
    T_frmParaSet_K715& w = h.Open();
    ASSERT_TRUE(w.HasBlock());
    EXPECT_FALSE(h.C<QCheckBox>("chkSimplePairing")->isEnabled());
    bool asked = false;
    for (const auto& e : h.sim->Log())
        if (e.kind == printer_sim::CmdKind::GetVal && e.name == "manu_id") asked = true;
    EXPECT_TRUE(asked);
}

}  // namespace
