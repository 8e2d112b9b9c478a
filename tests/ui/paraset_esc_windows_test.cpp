// The ESC/POS block windows ZNX5LV, ZNX5BT4, DRG7, ZNX56, XWB9 and ZNX4 against the printer
// simulator: each shows its seeded block, writes back only the bytes of the edited control, keeps
// its captions unclipped in both languages; and what each window does on its own (the sum test of
// the ND-KT631, the font query, the auto-connect gate, the hexadecimal filter, staying open after
// a write, the address edits).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <set>

#include "core/general.h"
#include "core/language.h"
#include "support/block_seed.h"
#include "support/window_block_seeds.h"
#include "ui/common/form_utils.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/paraset_harness.h"
#include "ui/params/frm_paraset_drg7.h"
#include "ui/params/frm_paraset_xwb9.h"
#include "ui/params/frm_paraset_znx4.h"
#include "ui/params/frm_paraset_znx56.h"
#include "ui/params/frm_paraset_znx5bt4.h"
#include "ui/params/frm_paraset_znx5lv.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// The result maps each differing offset to its value in b, so the order of arguments matters: pass
// the seed first and the stored block second to get the newly written bytes.
std::map<size_t, uint8_t> Differences(const Bytes& a, const Bytes& b) { return BlockDifferences(a, b, true); }


// The harness supplies the simulator, context and factory, and this struct adds the window under
// test. As a member of the derived struct, w is destroyed before the harness base, so the window
// never outlives the context it was created with. Call Start before Open.
struct BlockWindow : ParaSetHarness {
    std::unique_ptr<TBlockParaFrame> w;
    // The block read has already been tried when this returns, because callers check HasBlock
    // right after it. Whatever should influence the read, such as faults, context flags or the
    // font answer, must therefore be set between Start and Open. The cast is unchecked, so
    // className has to name a TBlockParaFrame window.
    TBlockParaFrame& Open(const std::string& className) {
        w.reset(static_cast<TBlockParaFrame*>(factory->Create(ctx, className)));
        EXPECT_NE(w, nullptr) << className;
        w->show();
        return *w;
    }
    // The lookup matches object name and class together, through nested children too. A control
    // that is renamed or turned into another widget class therefore fails here with its name in
    // the message.
    template <class T>
    T* C(const char* name) {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // A real mouse click takes the same path as a user's. When a write is expected, call WaitWrite
    // before looking at the simulator's block.
    void ClickSet() { QTest::mouseClick(C<QPushButton>("btnSet"), Qt::LeftButton); }
};

struct WindowCase {
    const char* className;
    const char* model;
    Bytes seed;
    std::function<void(BlockWindow&)> edit;
    std::map<size_t, uint8_t> written;  // the bytes the edit must change, with their new values
};

// Each edit must move its control away from the seeded value, since an unchanged byte never
// appears in the difference map. The expected values also fix the encoding: "7" in txtPowerDown is
// stored as the number 7 in byte 28, while "255" in txtIP4 is stored as three digit characters in
// bytes 86 to 88.
std::vector<WindowCase> Cases() {
    return {
        {"T_frmParaSet_ZNX5LV", "ND-KT631", Znx5Seed(),
         [](BlockWindow& h) { h.C<QComboBox>("cmbParity")->setCurrentIndex(2); }, {{67, 9}}},
        {"T_frmParaSet_ZNX5BT4", "uKJAR 3(OLD)", Znx5Seed(),
         [](BlockWindow& h) { h.C<QComboBox>("cmbFlowControl")->setCurrentIndex(1); }, {{5, 2}}},
        {"T_frmParaSet_DRG7", "DRG7-X", Drg7Seed(),
         [](BlockWindow& h) { h.C<QCheckBox>("chkAlwaysVisible")->setChecked(false); }, {{63, 0x55}}},
        {"T_frmParaSet_ZNX56", "RKZ47", Znx56Seed(),
         [](BlockWindow& h) { h.C<QComboBox>("cmbBaudrate")->setCurrentIndex(0); }, {{4, 5}}},
        {"T_frmParaSet_XWB9", "DROVANTEK 07S", Xwb9Seed(),
         [](BlockWindow& h) { h.C<QLineEdit>("txtPowerDown")->setText("7"); }, {{28, 7}}},
        {"T_frmParaSet_ZNX4", "QV-J6", Znx4Seed(),
         [](BlockWindow& h) { h.C<QLineEdit>("txtIP4")->setText("255"); }, {{86, '2'}, {87, '5'}, {88, '5'}}},
    };
}

TEST(ParaSetEscWindows, EachShowsItsBlockAndWritesBackOnlyTheEditedBytes) {
    for (const WindowCase& c : Cases()) {
        SCOPED_TRACE(c.className);
        BlockWindow h;
        h.Start(c.model, c.seed);
        // This window asks for font_language before it reads the block. With the answer "0" its
        // font list offers "8x16", so the seeded font bytes 65 and 82 go back unchanged and {5, 2}
        // remains the only difference.
        if (std::string(c.className) == "T_frmParaSet_ZNX5BT4") h.sim->SetValue("font_language", "0");
        TBlockParaFrame& w = h.Open(c.className);
        EXPECT_EQ(w.objectName(), c.className);
        ASSERT_TRUE(w.HasBlock());
        EXPECT_EQ(w.Block(), h.sim->ParamBlock());
        EXPECT_TRUE(h.BoxTexts().empty());
        EXPECT_EQ(w.windowTitle().toStdString(), h.ctx.Lang_ParaSet);
        EXPECT_EQ(h.C<QPushButton>("btnSet")->text().toStdString(), h.ctx.Lang_Set);
        ExpectNoClippedText(&w);
        c.edit(h);
        h.ClickSet();
        ASSERT_TRUE(h.WaitWrite());
        // Comparing with the whole seed, and not just looking up the edited byte, also catches any
        // untouched control that fails to return its value as read.
        EXPECT_EQ(Differences(c.seed, h.sim->ParamBlock()), c.written);
        EXPECT_EQ(h.sim->ParamBlock()[0], 0x78);
        // Comparing the complete list proves that the success message is the only box shown from
        // opening the window to the end of the write.
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    }
}

TEST(ParaSetEscWindows, CaptionsFitInChineseToo) {
    for (const WindowCase& c : Cases()) {
        SCOPED_TRACE(c.className);
        BlockWindow h;
        // The language is switched before the window exists, so the captions measured below are
        // the Chinese ones from the start.
        h.UseChinese();
        h.Start(c.model, c.seed);
        TBlockParaFrame& w = h.Open(c.className);
        EXPECT_EQ(h.C<QGroupBox>("gpbBT")->title().toStdString(), h.ctx.Lang_BTSet);
        EXPECT_NE(h.C<QLabel>("lblStandBy")->text(), "");
        ExpectNoClippedText(&w);
    }
}

// The same corrupted checksum is served twice, and only ParaFormVariantFlag differs. With the flag
// set the block is accepted; without it the window holds no block, reports the checksum error and
// has Timer1 running.
TEST(ParaSetZnx5LV, TheSumTestIsOffOnlyForTheVariantModel) {
    for (bool variant : {true, false}) {
        SCOPED_TRACE(variant);
        BlockWindow h;
        h.Start("ND-KT631", Znx5Seed());
        h.ctx.ParaFormVariantFlag = variant;
        printer_sim::Fault sum;
        sum.corruptChecksum = true;
        h.sim->SetFault("block_read", sum);
        TBlockParaFrame& w = h.Open("T_frmParaSet_ZNX5LV");
        EXPECT_EQ(w.HasBlock(), variant);
        if (!variant) {
            EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_CheckSum});
            EXPECT_TRUE(w.Timer1->isActive());
        }
    }
    // In developer mode the window tells why after the read.
    BlockWindow h;
    h.Start("ND-KT631", Znx5Seed());
    h.ctx.DeveloperMode = true;
    h.Open("T_frmParaSet_ZNX5LV");
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // rest of the text is left open.
    EXPECT_EQ(h.BoxTexts()[0].rfind("Test:", 0), 0u);
}

// The answer selects how many font items are offered, and only "0" disables ComboBox1. Set is then
// clicked without any edit, so each changed byte comes from how the window writes back a font it
// could or could not select.
TEST(ParaSetZnx5BT4, TheFontAnswerDecidesTheFontItemsAndTheReadStillWorks) {
    struct Case {
        const char* answer;
        int items;
        bool languageEnabled;
    };
    // nullptr: the printer holds no such value and does not answer.
    const Case cases[] = {{"0", 4, false}, {"1", 2, true}, {"3", 2, true},
                          {"4", 1, true},  {"7", 0, true}, {nullptr, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "no answer");
        BlockWindow h;
        const Bytes seed = Znx5Seed();  // font 8 ("8x16") in byte 65, 16 in byte 82
        h.Start("uKJAR 3(OLD)", seed);
        // For the nullptr case the value is left unset, which makes the simulator stay silent
        // instead of sending an empty answer.
        if (c.answer) h.sim->SetValue("font_language", c.answer);
        TBlockParaFrame& w = h.Open("T_frmParaSet_ZNX5BT4");
        ASSERT_TRUE(w.HasBlock());
        EXPECT_TRUE(h.BoxTexts().empty());
        auto* font = h.C<QComboBox>("cmbEnglishFontMode");
        EXPECT_EQ(font->count(), c.items);
        EXPECT_EQ(h.C<QComboBox>("ComboBox1")->isEnabled(), c.languageEnabled);
        // The query came first, the block read after it.
        const auto log = h.sim->Log();
        std::vector<printer_sim::CmdKind> kinds;
        for (const auto& e : log)
            if (e.kind == printer_sim::CmdKind::GetVal || e.kind == printer_sim::CmdKind::BlockRead) kinds.push_back(e.kind);
        // Equality of the filtered list checks the order and also that there was exactly one query
        // and one block read, even when the query got no answer.
        EXPECT_EQ(kinds, (std::vector<printer_sim::CmdKind>{printer_sim::CmdKind::GetVal, printer_sim::CmdKind::BlockRead}));
        h.ClickSet();
        ASSERT_TRUE(h.WaitWrite());
        const auto d = Differences(seed, h.sim->ParamBlock());
        // Both the four-item and the two-item list have "8x16" at index 1, so the seeded font is
        // found and nothing changes.
        if (c.items >= 2) {
            EXPECT_EQ(font->currentIndex(), 1);
            EXPECT_EQ(d, (std::map<size_t, uint8_t>{}));
        } else if (c.items == 1) {
            // "8x16" is not offered: no selection, and the write stores 12 and 24.
            EXPECT_EQ(font->currentIndex(), -1);
            EXPECT_EQ(d, (std::map<size_t, uint8_t>{{65, 12}, {82, 24}}));
        } else {
            // No font items at all: the list shows nothing of the bytes, and both go back as read.
            EXPECT_EQ(font->currentIndex(), -1);
            EXPECT_EQ(d, (std::map<size_t, uint8_t>{}));
            EXPECT_EQ(h.sim->ParamBlock().at(65), 8);
            EXPECT_EQ(h.sim->ParamBlock().at(82), 16);
        }
    }
}

TEST(ParaSetDrg7, TheNumberFilterPassesHexadecimalDigits) {
    BlockWindow h;
    h.Start("DRG7-X", Drg7Seed());
    h.Open("T_frmParaSet_DRG7");
    auto* device = h.C<QLineEdit>("txtDeviceName");
    device->clear();
    // Typed key by key: 1, A, f and 9 are accepted, g, - and Z are dropped as no hexadecimal
    // digits, and the final c is a valid digit that finds the field already full.
    QTest::keyClicks(device, "1g-Af9Zc");
    EXPECT_EQ(device->text(), "1Af9");  // and no more than the field's 4 bytes
    auto* standby = h.C<QLineEdit>("txtStandBy");
    standby->clear();
    QTest::keyClicks(standby, "1F");
    EXPECT_EQ(standby->text(), "1F");
    h.w->CheckValue(standby);  // no decimal number: counts as 0
    EXPECT_EQ(standby->text(), "0");
    // A name longer than its 4 bytes is refused naming the field, nothing written; never cut.
    device->setText("ABCDEF");
    // setText does not pass through the key filter, so all six characters reach the length check
    // made when writing.
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{ReplaceTextFirst(
                                ReplaceTextFirst(LangText(h.ctx, "_Err_TextTooLong"), "{1}", "4"), "{0}",
                                FieldNameOfLabel(h.C<QLabel>("lblDeviceName")))});
    EXPECT_FALSE(h.Wrote());
    // The refusal leaves the window usable: the same window accepts a corrected name of exactly 4
    // bytes and writes it.
    device->setText("ABCD");
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    const Bytes stored = h.sim->ParamBlock();
    EXPECT_EQ(Bytes(stored.begin() + 88, stored.begin() + 92), Bytes({'A', 'B', 'C', 'D'}));
    EXPECT_EQ(stored[34], 0);
    EXPECT_EQ(stored[35], 0);
}

// The two windows with a name behind the auto-connect gate.
struct GatedNameWindow {
    const char* className;
    const char* model;
    Bytes seed;
    // Object names of the name edit and of the label whose text supplies the field name in the
    // refusal messages.
    const char* edit;
    const char* label;
};

TEST(ParaSetGatedNames, AutoConnectOffShowsADisabledEmptyNameAndWritesZeros) {
    // These seed arguments make both windows open with auto-connect off; the value differs between
    // the two blocks.
    const GatedNameWindow cases[] = {
        {"T_frmParaSet_ZNX56", "RKZ47", Znx56Seed(0xAA), "txtDeviceName", "lblDeviceName"},
        {"T_frmParaSet_XWB9", "DROVANTEK 07S", Xwb9Seed(0x00), "txtHostName", "lblHostName"}};
    for (const GatedNameWindow& c : cases) {
        SCOPED_TRACE(c.className);
        BlockWindow h;
        h.Start(c.model, c.seed);
        h.Open(c.className);
        auto* name = h.C<QLineEdit>(c.edit);
        EXPECT_FALSE(name->isEnabled());
        EXPECT_EQ(name->text(), "");
        h.C<QCheckBox>("chkAutoConnect")->setChecked(true);  // changes nothing of the edit
        EXPECT_FALSE(name->isEnabled());
        // Unchecking restores the seeded state, so the auto-connect setting itself adds nothing to
        // the differences below.
        h.C<QCheckBox>("chkAutoConnect")->setChecked(false);
        h.ClickSet();
        ASSERT_TRUE(h.WaitWrite());
        std::map<size_t, uint8_t> zeros;
        // Offsets 39 to 53 are the 15 name bytes. A byte that is already 0 in the seed cannot show
        // up as a difference, so only the nonzero ones are expected.
        for (size_t i = 39; i <= 53; ++i)
            if (c.seed[i] != 0) zeros[i] = 0;
        EXPECT_EQ(Differences(c.seed, h.sim->ParamBlock()), zeros);
    }
}

// A name the code page cannot hold ("Café中" in CP1252: no byte for 中) or longer than its 15
// bytes is refused naming the field, and no block goes out: never "?", never cut. One that fits
// goes out as its bytes (é is E9), zero-padded.
TEST(ParaSetGatedNames, ANameThatDoesNotFitItsBytesIsRefusedNamingTheField) {
    const GatedNameWindow windows[] = {
        {"T_frmParaSet_ZNX56", "RKZ47", Znx56Seed(), "txtDeviceName", "lblDeviceName"},
        {"T_frmParaSet_XWB9", "DROVANTEK 07S", Xwb9Seed(), "txtHostName", "lblHostName"}};
    const std::string cafe = "Caf\xC3\xA9";
    for (const GatedNameWindow& win : windows) {
        SCOPED_TRACE(win.className);
        // Uses a fresh harness from the caller for each name and goes as far as the click; whether
        // a write follows is left for the caller to check.
        auto setName = [&win](BlockWindow& h, const std::string& name) {
            h.Start(win.model, win.seed);
            h.ctx.AnsiCodePage = "CP1252";
            h.Open(win.className);
            h.C<QLineEdit>(win.edit)->setText(QString::fromStdString(name));
            h.ClickSet();
        };
        for (const std::string& refused : {cafe + "\xE4\xB8\xAD", std::string(16, 'N')}) {
            BlockWindow h;
            setName(h, refused);
            const std::string field = FieldNameOfLabel(h.C<QLabel>(win.label));
            // The length tells the two cases apart: "Café中" takes 8 bytes in UTF-8 and must fail
            // on the code page, while sixteen N exceed 15 and must fail on length. {0} is filled
            // last, so the inserted field name is not itself searched for placeholders.
            const std::string message =
                refused.size() > 15 ? ReplaceTextFirst(ReplaceTextFirst(LangText(h.ctx, "_Err_TextTooLong"), "{1}", "15"),
                                                       "{0}", field)
                                    : ReplaceTextFirst(LangText(h.ctx, "_Err_TextOutsideCodePage"), "{0}", field);
            EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{message});
            EXPECT_FALSE(h.Wrote());
        }
        BlockWindow h;
        setName(h, cafe);
        ASSERT_TRUE(h.WaitWrite());
        const Bytes stored = h.sim->ParamBlock();
        Bytes expected = {'C', 'a', 'f', 0xE9};
        // Four name bytes are followed by eleven zeros, which proves that nothing of the longer
        // seeded name survives behind a shorter one.
        expected.resize(15, 0);
        EXPECT_EQ(Bytes(stored.begin() + 39, stored.begin() + 54), expected);
    }
}

TEST(ParaSetXwb9, HasNoLanguageGroupAndNoCodePageList) {
    BlockWindow h;
    h.Start("DROVANTEK 07S", Xwb9Seed());
    TBlockParaFrame& w = h.Open("T_frmParaSet_XWB9");
    // findChild is called directly because the helper C would report the expected null as a
    // failure.
    EXPECT_EQ(w.findChild<QWidget*>("gpbLanguage"), nullptr);
    EXPECT_EQ(w.findChild<QWidget*>("cmbCodepage"), nullptr);
    EXPECT_EQ(h.C<QComboBox>("cmbBaudrate")->currentText(), "19200");
}

TEST(ParaSetZnx4, StaysOpenAfterAWriteAndTheSecondWriteKeepsTheFirst) {
    BlockWindow h;
    const Bytes seed = Znx4Seed();
    h.Start("QV-J6", seed);
    TBlockParaFrame& w = h.Open("T_frmParaSet_ZNX4");
    // The two standby bytes are read low byte first: 0x0A + 0x01 * 256 = 266.
    EXPECT_EQ(h.C<QLineEdit>("txtStandBy")->text(), "266");
    EXPECT_EQ(h.C<QLineEdit>("txtIP3")->text(), "001");
    h.C<QComboBox>("cmbMenuLanguage")->setCurrentIndex(0);
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    // The standby not visited goes out as its low byte: byte 4 stays 0x0A, byte 5 0x01.
    EXPECT_EQ(Differences(seed, h.sim->ParamBlock()), (std::map<size_t, uint8_t>{{12, 0}}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.HasBlock());
    // Emptied so that what is logged from here on belongs to the second write.
    h.sim->ClearLog();
    auto* standby = h.C<QLineEdit>("txtStandBy");
    QFocusEvent out(QEvent::FocusOut);
    // Sending the event directly runs the edit's leave handling without depending on real window
    // focus. The seeded 266 is above the limit and becomes 99.
    QApplication::sendEvent(standby, &out);
    EXPECT_EQ(standby->text(), "99");
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    // The comparison is still with the original seed, so {12, 0} shows that the second write
    // started from the block as first written. Byte 5 keeps its 0x01 and is absent here.
    EXPECT_EQ(Differences(seed, h.sim->ParamBlock()), (std::map<size_t, uint8_t>{{4, 99}, {12, 0}}));
    EXPECT_TRUE(w.isVisible());
    // A failed write closes it.
    h.sim->SetRefuseConnections(true);
    h.ClickSet();
    // Stops the test if there is no box, since back() needs a non-empty list. Boxes accumulate
    // over the test, so the last one belongs to the refused write.
    ASSERT_FALSE(h.BoxTexts().empty());
    EXPECT_EQ(h.BoxTexts().back(), h.ctx.Lang_Err_ParaSet);
    EXPECT_FALSE(w.isVisible());
}

TEST(ParaSetZnx4, ADotMovesToTheNextAddressPart) {
    BlockWindow h;
    h.Start("QV-J6", Znx4Seed());
    h.Open("T_frmParaSet_ZNX4");
    h.w->activateWindow();
    auto* ip1 = h.C<QLineEdit>("txtIP1");
    ip1->setFocus();
    ip1->clear();
    // The letter is dropped, and the dot moves the focus without being entered, which leaves "12".
    QTest::keyClicks(ip1, "1a2.");
    EXPECT_EQ(ip1->text(), "12");
    // The window's own focusWidget is asked, not the application's, so the check holds even if the
    // platform does not make the window active.
    EXPECT_EQ(h.w->focusWidget(), h.C<QLineEdit>("txtIP2"));
    ip1->clear();
    // An address part left empty is filled with "0" when the focus leaves it.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(ip1, &out);
    EXPECT_EQ(ip1->text(), "0");
}

// A window whose layout names a control its form lacks fails when it is built.
class MissingControlWindow : public TBlockParaFrame {
public:
    // The base class needs its spec before the constructor body runs, hence the lambda called in
    // place.
    explicit MissingControlWindow(Context& ctx) : TBlockParaFrame(ctx, [] {
        BlockWindowSpec s;
        s.ClassName = "T_frmMissing";
        return s;
    }()) {
        // txtBTName is created so that cmbNowhere is the only layout field without a control. The
        // Layout override can be reached only after the base constructor has finished, so the form
        // is completed from this body.
        Make<QLineEdit>(this, "txtBTName", {0, 0, 80, 20});
        FinishForm(100, 100);
    }

protected:
    BlockLayout Layout() const override { return {TextField("txtBTName", 10, 4, 4), ListField("cmbNowhere", 20)}; }
};

TEST(ParaSetFrame, ALayoutFieldWithoutItsControlFailsWhenTheWindowIsBuilt) {
    TestContext t;
    EXPECT_THROW(MissingControlWindow w(t.ctx), std::logic_error);
}

// Only creation is covered: no printer is started and no window is shown. The object name must
// equal the class name given to the factory, and the list includes two windows that Cases does not
// exercise.
TEST(ParaSetLaunch, TheFactoryKnowsEveryBlockWindow) {
    BlockWindow h;
    for (const char* name : {"T_frmParaSet_ZNX5LV", "T_frmParaSet_ZNX5BT4", "T_frmParaSet_DRG7", "T_frmParaSet_ZNX56",
                             "T_frmParaSet_XWB9", "T_frmParaSet_ZNX4", "T_frmParaSet_K715", "T_frmParaSet_R846"}) {
        std::unique_ptr<QWidget> w(h.factory->Create(h.ctx, name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
    }
}

}  // namespace
