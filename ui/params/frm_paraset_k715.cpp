/*
 * Runs a parameter window whose settings travel together as one byte block, with the shared base
 * class doing most of the work. K715Spec hands that class the service, code page family and
 * captions, the constructor stacks three groups of rows, and Layout supplies the byte map. Two
 * capability values in the context, read through SimplePairingOn and PinLocked, steer both the map
 * and the state of the controls. PrepareRead must succeed before a block is fetched, and Decoded
 * looks at the block held in block_ afterwards.
 */
#include "ui/params/frm_paraset_k715.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "comm/lib_modules.h"
#include "comm/optional_libs.h"
#include "core/block_layouts.h"
#include "core/codepage_tables.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/params/block_form_rows.h"

namespace {
// The left side of a caption pair must equal a control name given in the constructor, or the text
// finds no control. The numbered labels show why: "Label3" captions ComboBox2 (the sensor) and
// "Label2" captions ComboBox1 (the feed type).
BlockWindowSpec K715Spec() {
    BlockWindowSpec s;
    s.ClassName = "T_frmParaSet_K715";
    s.CodePageFamily = "QV-A_R846";
    s.Service = BlockService::Tspl;
    s.OnlyChinese = OnlyChineseMode::None;
    s.NumberKeyExtra = "-";
    s.Captions = {
        {"chkSimplePairing", LangKey("FormParaSet_XWB9_chkSimplePairing")},
        {"lblDensity", LangKey("FormParaSet_K715_lblDensity")},
        {"lblPaperType", LangKey("FormParaSet_K715_lblPaperType")},
        {"lblStandBy", LangKey("FormParaSet_K715_lblStandBy")},
        {"lblFeedAfterLocation", LangKey("FormParaSet_K715_lblFeedAfterLocation")},
        {"lblFirstPageFeed", LangKey("FormParaSet_K715_lblFirstPageFeed")},
        {"Label3", LangKey("FormParaSet_K715_lblPhotoelectric")},
        {"Label2", LangKey("FormParaSet_K715_lblFeedType")},
        {"lblPowerDown", LangKey("FormParaSet_ZNX56_lblPowerDown")},
        {"lblCodepage", LangKey("FormParaSet_R846_lblCodepage")},
        {"lblInternationalCharacter", LangKey("FormParaSet_R846_lblInternationalCharacter")},
    };
    return s;
}

// InitLanguage walks this array from front to back, so its order is the item order of
// cmbPaperType; moving an entry moves the option under another index.
constexpr const char* PaperKeys[] = {
    LangKey("FormParaSet_K715_cmbPaperType_Item1"), LangKey("FormParaSet_K715_cmbPaperType_Item2"),
    LangKey("FormParaSet_K715_cmbPaperType_Item3"), LangKey("FormParaSet_K715_cmbPaperType_Item4"),
    LangKey("FormParaSet_K715_cmbPaperType_Item5"), LangKey("FormParaSet_K715_cmbPaperType_Item6")};
constexpr const char* SensorKeys[] = {
    LangKey("FormParaSet_K715_cmbPhotoelectric_Item1"), LangKey("FormParaSet_K715_cmbPhotoelectric_Item2"),
    LangKey("FormParaSet_K715_cmbPhotoelectric_Item3"), LangKey("FormParaSet_K715_cmbPhotoelectric_Item4"),
    LangKey("FormParaSet_K715_cmbPhotoelectric_Item5"), LangKey("FormParaSet_K715_cmbPhotoelectric_Item6")};
}  // namespace

// The groups chain downwards: End() of one group returns the y at which the next begins, so a row
// added to an upper group pushes the lower ones down without further edits.
T_frmParaSet_K715::T_frmParaSet_K715(Context& ctx) : TBlockParaFrame(ctx, K715Spec()) {
    const int w = 440;
    BlockFormRows bt(this, "gpbBT", 8, 8, w);
    txtBTName = bt.Row<QLineEdit>("lblBTName", "txtBTName", 140);
    txtSupport_BTName = bt.Note("txtSupport_BTName");
    txtBTPWD = bt.Row<QLineEdit>("lblBTPWD", "txtBTPWD", 140);
    txtSupport_BTPWD = bt.Note("txtSupport_BTPWD");
    chkSimplePairing = bt.Whole<QCheckBox>("chkSimplePairing");
    txtSupport_SimplePairing = bt.Note("txtSupport_SimplePairing");
    int top = bt.End();

    BlockFormRows other(this, "gpbOther", 8, top, w);
    cmbStandBy = other.Row<QComboBox>("lblStandBy", "cmbStandBy", 100, "lblStandByUnit", "S");
    ComboBox3 = other.Row<QComboBox>("lblPowerDown", "ComboBox3", 100, "lblPowerDownUnit", "H");
    cmbDensity = other.Row<QComboBox>("lblDensity", "cmbDensity", 200);
    cmbPaperType = other.Row<QComboBox>("lblPaperType", "cmbPaperType", 260);
    txtFeedAfterLocation =
        other.Row<QLineEdit>("lblFeedAfterLocation", "txtFeedAfterLocation", 60, "lblFeedAfterLocationUnit", "(0-10)mm");
    txtFirstPageFeed = other.Row<QLineEdit>("lblFirstPageFeed", "txtFirstPageFeed", 60, "lblFirstPageFeedUnit", "(0-10)mm");
    ComboBox2 = other.Row<QComboBox>("Label3", "ComboBox2", 260);
    ComboBox1 = other.Row<QComboBox>("Label2", "ComboBox1", 200);
    top = other.End();

    BlockFormRows lang(this, "gpbLanguage", 8, top, w);
    cmbCodepage = lang.Row<QComboBox>("lblCodepage", "cmbCodepage", 260);
    cmbInternationalCharacter = lang.Row<QComboBox>("lblInternationalCharacter", "cmbInternationalCharacter", 260);
    top = lang.End();

    SetTextEdit(txtBTName, 12, KeyFilter::Name);
    SetTextEdit(txtBTPWD, 4, KeyFilter::Pin);
    // The limits 0 and 10 repeat the fixed "(0-10)mm" unit texts of the two feed rows above;
    // change them together.
    SetNumberEdit(txtFeedAfterLocation, 3, 0, 10);
    SetNumberEdit(txtFirstPageFeed, 3, 0, 10);
    // 440 for a group plus 8 on either side gives a form width of 456. The call needs the final
    // top, so it comes after the last group.
    FinishFormWithButtons(w + 16, top);
}

bool T_frmParaSet_K715::SimplePairingOn() const { return ctx_.ParaPaperTypeSel == 2; }
bool T_frmParaSet_K715::PinLocked() const { return ctx_.ModelCap_0102020001 == 2; }

// The flags are read at the moment of the call, and the second is inverted: with both capability
// values at 2 the call is K715BlockLayout(true, false).
BlockLayout T_frmParaSet_K715::Layout() const { return K715BlockLayout(SimplePairingOn(), !PinLocked()); }

// The base class runs first, so the notes, enabled states and list items set below are the ones
// that remain.
void T_frmParaSet_K715::InitLanguage() {
    TBlockParaFrame::InitLanguage();
    const std::string factoryOnly = LangText(ctx_, "Lang_All_00010026_32");
    txtSupport_BTName->setText(
        QString::fromStdString(LangText(ctx_, "FormParaSet_K715_lblBTNameLen") + " (" + factoryOnly + ")"));
    std::string pinNote = LangText(ctx_, "FormParaSet_K715_lblBTPWDLen");
    // A locked PIN gets a longer note and a disabled edit, in step with Layout(), which drops the
    // PIN through the same test.
    if (PinLocked()) {
        pinNote += " (" + LangText(ctx_, "Lang_Pos_00010004_12") + ")";
        txtBTPWD->setEnabled(false);
    }
    txtSupport_BTPWD->setText(QString::fromStdString(pinNote));
    std::string pairingNote =
        LangText(ctx_, SimplePairingOn() ? "Lang_Pos_00010004_11" : "Lang_Pos_00010003_11");
    // This is the state given by the capability; in developer mode CheckPairingSupport may change
    // it again before the read.
    chkSimplePairing->setEnabled(SimplePairingOn());
    if (ctx_.ModelCap_0102010001 == 1) pairingNote += " (" + factoryOnly + ")";
    txtSupport_SimplePairing->setText(QString::fromStdString(pairingNote));

    FillCombo(cmbStandBy, {"0", "10", "20", "30", "40", "50", "60"});
    FillNumberItems(ComboBox3, 0, 6);
    FillCombo(cmbDensity, {ctx_.Lang_DensityA, ctx_.Lang_DensityB, ctx_.Lang_DensityC});
    TextArray papers, sensors;
    for (const char* key : PaperKeys) papers.push_back(LangText(ctx_, key));
    for (const char* key : SensorKeys) sensors.push_back(LangText(ctx_, key));
    FillCombo(cmbPaperType, papers);
    FillCombo(ComboBox2, sensors);
    FillCombo(ComboBox1, {ctx_.Lang_Disable, ctx_.Lang_Enable});
    FillIntlCharsetCombo(cmbInternationalCharacter);
}

// The printer object comes first, then the port, and a failure of either shows its own message and
// returns false.
bool T_frmParaSet_K715::PrepareRead() {
    int r = TsplPrinterCreator(ctx_, ctx_.SdkModelName);
    if (r != 0) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_CreatePrinter, r);
        return false;
    }
    // Has to stand before the open below: the check closes the port when it ends, which would
    // leave the drain without a connection.
    if (ctx_.DeveloperMode) CheckPairingSupport();
    r = TsplPortOpen(ctx_, ctx_.CurPortString);
    if (r != 0) {
        ShowOpenPortError(ctx_, r);
        return false;
    }
    // Drop whatever the printer still has pending; the read service opens the port again.
    std::vector<uint8_t> drain(256);
    int count = 0;
    // One read of at most 256 bytes. Its result and count are ignored, because having nothing
    // pending is no reason to refuse the read.
    TsplReadData(ctx_, drain.data(), static_cast<int>(drain.size()), count);
    return true;
}

// The box changes only if the whole exchange succeeds: command found, bytes written, two bytes
// received and the second of them 0. Then the first decides: {0, 0} enables the box, {1, 0}
// disables it, and {0, 1} leaves it as InitLanguage set it.
void T_frmParaSet_K715::CheckPairingSupport() {
    if (!ctx_.DeveloperMode) return;
    TsplPortOpen(ctx_, ctx_.CurPortString);
    std::string hex;
    int32_t value = 0;
    // Success is 1 here, whereas the Tspl calls report success as 0.
    if (CmdsDllGetCommandHexStr(ctx_, 2, "KN__manu_id", hex, value) == 1) {
        const int n = GetHexadecimalStrNum(hex);
        // A negative count becomes 0, which gives an empty vector, and the test below then sends
        // nothing.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(n, 0)));
        HexadecimalStrToBytes(hex, n, bytes, 0);
        if (!bytes.empty() && TsplWriteData(ctx_, bytes) == 0) {
            SleepMs(ctx_, ctx_.Timing.PairingSupportReplyWaitMs);
            uint8_t answer[2] = {0, 0};
            int count = 0;
            if (TsplReadData(ctx_, answer, 2, count) == 0 && count == 2 && answer[1] == 0)
                chkSimplePairing->setEnabled(answer[0] == 0);
        }
    }
    TsplPortClose(ctx_);
}

void T_frmParaSet_K715::Decoded() {
    // Byte 147 exists only from a block size of 148 upwards, so a shorter or empty block ends
    // here. With the value 1 the box reads "Test - Express:1(Default)".
    if (!ctx_.DeveloperMode || block_.size() <= 147) return;
    std::string text = "Test - Express:" + std::to_string(block_[147]);
    if (block_[147] == 1) text += "(Default)";
    ShowInfoBox(ctx_, text);
}
