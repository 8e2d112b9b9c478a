/*
 * Lays out a block-based parameter window as three stacked groups of rows and gives the base frame
 * what is special to this model: the caption table, the block layout, the composed texts, a port
 * check before the read and the PIN rule. The constructor settles the PIN bounds before it builds
 * the rows, because the typing limit, the length hint, the layout and CheckPin all follow from
 * them. Layout and the pairing check box ask the same SimplePairingOn test, so the control and the
 * block description agree. After a decode the Arabic-mode byte is kept as text beside the
 * controls.
 */
#include "ui/params/frm_paraset_r846.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "comm/lib_modules.h"
#include "core/block_layouts.h"
#include "core/catalog.h"
#include "core/codec.h"
#include "core/codepage_tables.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "ui/params/block_form_rows.h"
#include "ui/common/edit_utils.h"

namespace {
// The names on the left are the object names given to the rows in the constructor, so a row
// renamed there must be renamed here too. Captions composed at run time, such as lblBTPWDLen and
// lblArabicDeformation, are absent and are set in InitLanguage.
BlockWindowSpec R846Spec() {
    BlockWindowSpec s;
    s.ClassName = "T_frmParaSet_R846";
    s.CodePageFamily = "QV-R846";
    s.Service = BlockService::Cpcl;
    s.OnlyChinese = OnlyChineseMode::B;
    s.Captions = {
        {"lblBTNameLen", LangKey("FormParaSet_R846_lblBTNameLen")},
        {"chkSimplePairing", LangKey("FormParaSet_XWB9_chkSimplePairing")},
        {"lblInternationalCharacter", LangKey("FormParaSet_R846_lblInternationalCharacter")},
        {"lblCodepage", LangKey("FormParaSet_R846_lblCodepage")},
        {"lblDensity", LangKey("FormParaSet_R846_lblDensity")},
        {"lblStandBy", LangKey("FormParaSet_R846_lblStandBy")},
        {"lblPowerDown", LangKey("FormParaSet_R846_lblPowerDown")},
        {"lblFeedAfterLocation", LangKey("FormParaSet_R846_lblFeedAfterLocation")},
        {"lblLabelPWM", LangKey("FormParaSet_R846_lblLabelPWM")},
        {"lblPaperType", LangKey("Lang_All_00210093_11")},
        {"Label19", LangKey("FormParaSet_G651_lblSleep")},
        {"Label20", LangKey("FormParaSet_G651_lblPowerOff")},
    };
    return s;
}

// The order of these keys is the order of the items in cmbPaperType, so moving one changes which
// index a paper type has.
constexpr const char* R846PaperKeys[] = {
    LangKey("FormParaSet_R846_cmbPaperType_Item1"), LangKey("FormParaSet_R846_cmbPaperType_Item2"),
    LangKey("FormParaSet_R846_cmbPaperType_Item3"), LangKey("FormParaSet_R846_cmbPaperType_Item4"),
    LangKey("FormParaSet_R846_cmbPaperType_Item5"), LangKey("FormParaSet_R846_cmbPaperType_Item6")};

// The models whose PIN has 4 to 6 digits.
bool IsWidePinModel(const std::string& model) { return IsModelInList(model, std::string(",") + PrtName_QV_R5 + ","); }
}  // namespace

T_frmParaSet_R846::T_frmParaSet_R846(Context& ctx) : TBlockParaFrame(ctx, R846Spec()) {
    // Setting PinMaxLength to 6 is also what makes WidePin() true, so this must come before the
    // typing limit below and before InitLanguage or CheckPin run. Other models keep the header's
    // value of 4 for the three fields.
    if (IsWidePinModel(ctx_.CurPrinterModel)) {
        PinMinLength = 4;
        PinMaxLength = 6;
        PinReadLength = 6;
    }
    const int w = 460;
    BlockFormRows bt(this, "gpbBT", 8, 8, w);
    txtBTName = bt.Row<QLineEdit>("lblBTName", "txtBTName", 140, "lblBTNameLen");
    txtBTPWD = bt.Row<QLineEdit>("lblBTPWD", "txtBTPWD", 140, "lblBTPWDLen");
    chkSimplePairing = bt.Whole<QCheckBox>("chkSimplePairing");
    txtSupport_SimplePairing = bt.Note("txtSupport_SimplePairing");
    // End() gives the height at which the next group starts, so the groups have to be closed in
    // the order in which they are stacked.
    int top = bt.End();

    BlockFormRows lang(this, "gpbLanguage", 8, top, w);
    cmbCodepage = lang.Row<QComboBox>("lblCodepage", "cmbCodepage", 240);
    cmbInternationalCharacter = lang.Row<QComboBox>("lblInternationalCharacter", "cmbInternationalCharacter", 240);
    cbbArabicDeformation = lang.Row<QComboBox>("lblArabicDeformation", "cbbArabicDeformation", 240);
    top = lang.End();

    BlockFormRows other(this, "gpbOther", 8, top, w);
    txtStandBy = other.Row<QLineEdit>("lblStandBy", "txtStandBy", 80, "Label19");
    txtPowerDown = other.Row<QLineEdit>("lblPowerDown", "txtPowerDown", 80, "Label20");
    cmbDensity = other.Row<QComboBox>("lblDensity", "cmbDensity", 200);
    cmbPaperType = other.Row<QComboBox>("lblPaperType", "cmbPaperType", 240);
    txtFeedAfterLocation = other.Row<QLineEdit>("lblFeedAfterLocation", "txtFeedAfterLocation", 80);
    txtLabelPWM = other.Row<QLineEdit>("lblLabelPWM", "txtLabelPWM", 80);
    top = other.End();

    // A limit of 4 would cut off a PIN of 5 or 6 digits, so the wide models go without it. Too
    // short a PIN cannot be stopped while typing and is left to CheckPin.
    if (!WidePin()) LimitTypedLength(txtBTPWD, 4);
    LimitTypedLength(txtStandBy, 4);
    LimitTypedLength(txtPowerDown, 4);
    LimitTypedLength(txtFeedAfterLocation, 4);
    LimitTypedLength(txtLabelPWM, 3);
    // The block has no place for the feed after location: the edit is shown but cannot be
    // changed, so nothing the user types is lost on Set. The PWM goes back as read.
    txtFeedAfterLocation->setEnabled(false);
    txtLabelPWM->setEnabled(false);
    SetTextEdit(txtBTName, 16, KeyFilter::Name);
    SetKeyFilter(txtBTPWD, KeyFilter::Pin);
    for (QLineEdit* e : {txtStandBy, txtPowerDown, txtFeedAfterLocation, txtLabelPWM}) SetKeyFilter(e, KeyFilter::Number);
    // The upper bound of 9999 is the largest number that fits the four characters allowed above.
    SetNumberBounds(txtStandBy, 10, 9999);
    SetNumberBounds(txtPowerDown, 0, 9999);
    SetNumberBounds(txtFeedAfterLocation, 0, 8191);
    SetNumberBounds(txtLabelPWM, 0, 100);
    // The groups start at 8 and are 460 wide, so a form width of 476 leaves the same margin of 8
    // on the right.
    FinishFormWithButtons(w + 16, top);
}

bool T_frmParaSet_R846::SimplePairingOn() const { return ctx_.ParaPaperTypeSel == 2; }

// Takes the PIN length as it stands at the call: 6 bytes for a wide model, 4 for the others.
BlockLayout T_frmParaSet_R846::Layout() const { return R846BlockLayout(PinReadLength, SimplePairingOn()); }

// The base class goes first, so the texts composed here are the last ones set. The lists are
// filled here too because their items are language texts.
void T_frmParaSet_R846::InitLanguage() {
    TBlockParaFrame::InitLanguage();
    std::string pinLen;
    // The two texts number their placeholders differently: the range text has {1} and {2}, which
    // become 4 and 6, while the fixed-length text has {0}, which becomes 4.
    if (WidePin())
        pinLen = ReplaceTextFirst(
            ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210063_53", "{1}", "{2}")), "{1}", "4"), "{2}", "6");
    else
        pinLen = ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210063_12", "{0}")), "{0}", "4");
    SetCaption("lblBTPWDLen", pinLen);
    chkSimplePairing->setEnabled(SimplePairingOn());
    txtSupport_SimplePairing->setText(
        QString::fromStdString(LangText(ctx_, SimplePairingOn() ? "Lang_Pos_00010004_11" : "Lang_Pos_00010003_11")));
    SetCaption("lblArabicDeformation", LangText(ctx_, "Lang_All_00210117_11") + LangText(ctx_, "Lang_All_00010002_11"));

    TextArray densities = {ctx_.Lang_Density1, ctx_.Lang_Density2, ctx_.Lang_Density3, ctx_.Lang_Density4};
    // The fifth density exists only for models on the IPS4 list. It is added last so that the
    // first four keep the indexes 0 to 3.
    if (IsModelInTailList(ctx_.CurPrinterModel, ReadParameterSet(ctx_, "IPS4")))
        densities.push_back(LangText(ctx_, "FormParaSet_R846_cmbDensity_Item5"));
    FillCombo(cmbDensity, densities);
    TextArray papers;
    for (const char* key : R846PaperKeys) papers.push_back(LangText(ctx_, key));
    FillCombo(cmbPaperType, papers);
    FillIntlCharsetCombo(cmbInternationalCharacter);
    // Without a tool-state object the Arabic list is left with no items instead of reading through
    // a null pointer.
    FillCombo(cbbArabicDeformation, ctx_.ZorvVar ? ctx_.ZorvVar->ArabicCaptions : TextArray{});
}

// Shows that the printer can be reached before the read begins. Both library calls must return 0;
// any other code is shown with a message of its own, and false is returned to the base frame.
bool T_frmParaSet_R846::PrepareRead() {
    int r = CpclPrinterCreator(ctx_, ctx_.SdkModelName);
    if (r != 0) {
        ShowErrorBox(ctx_, ctx_.Lang_Err_CreatePrinter, r);
        return false;
    }
    r = CpclPortOpen(ctx_, ctx_.CurPortString);
    if (r != 0) {
        ShowOpenPortError(ctx_, r);
        return false;
    }
    // The read service opens the port itself and counts only 0 as open: close this check's
    // connection first.
    CpclPortClose(ctx_);
    return true;
}

// Checks the length only, counted in characters and not in bytes, after trimming: " 1234 " counts
// as 4. Keeping to digits is the task of the key filter set in the constructor.
bool T_frmParaSet_R846::CheckPin(QLineEdit* pin) {
    const std::string trimmed = TrimText(pin->text().toStdString());
    const int n = static_cast<int>(Utf8ToCodePoints(trimmed).size());
    const std::string what = LangText(ctx_, "Lang_All_00210129_23");
    std::string message;
    // With bounds of 4 and 6, lengths 3 and 7 are refused while 4, 5 and 6 pass. The limits in the
    // message come from the same fields as the test, so the two cannot drift apart.
    if (WidePin() && (n < PinMinLength || n > PinMaxLength)) {
        message = LangText(ctx_, LangKey("Lang_All_00210063_52", "{0}", "{1}", "{2}"));
        message = ReplaceTextFirst(message, "{0}", what);
        message = ReplaceTextFirst(message, "{1}", std::to_string(PinMinLength));
        message = ReplaceTextFirst(message, "{2}", std::to_string(PinMaxLength));
    } else if (!WidePin() && n != PinMinLength) {
        message = LangText(ctx_, LangKey("Lang_All_00210063_16", "{0}", "{1}"));
        message = ReplaceTextFirst(message, "{0}", what);
        message = ReplaceTextFirst(message, "{1}", std::to_string(PinMinLength));
    }
    if (!message.empty()) {
        ShowErrorBox(ctx_, message);
        return false;
    }
    // The trimmed text goes back into the edit only when it is accepted; a refused PIN stays as
    // typed so the user can correct it.
    pin->setText(QString::fromStdString(trimmed));
    return true;
}

// Byte 246 exists only in a block of at least 247 bytes. With a shorter one the text from the
// previous decode stays, and a byte of 2 gives the text "2".
void T_frmParaSet_R846::Decoded() {
    if (block_.size() > 246) arabicModeValueText_ = std::to_string(block_[246]);
}
