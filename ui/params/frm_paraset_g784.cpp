/*
 * Builds the controls and lists of a block parameter window and makes the choices that depend on
 * the printer model, while the block transfer itself belongs to TBlockParaFrame. A window
 * description goes to the base constructor first, then the form constructor creates the controls
 * and restricts what can be typed. Before a read, PrepareRead stores the model's language flag
 * offset in env_. InitLanguage fills the lists whose captions follow the chosen language. The
 * concrete window adds its code page family and one language-mode caption.
 */
#include "ui/params/frm_paraset_g784.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/language.h"
#include "ui/common/form_utils.h"
#include "ui/common/edit_utils.h"

BlockWindowSpec G784FamilySpec(const std::string& className) {
    BlockWindowSpec s;
    s.ClassName = className;
    s.Service = BlockService::EscVariable;
    s.OnlyChinese = OnlyChineseMode::A;
    // Each pair joins a control name to its text key, so a renamed control must be renamed here
    // too. Label19 and Label20 are the two whose key does not end in the control's own name: they
    // take the lblSleep and lblPowerOff texts.
    s.Captions = {
        {"lblBTNameLen", LangKey("FormParaSet_G651_lblBTNameLen")},
        {"lblBTPWDLen", LangKey("FormParaSet_G651_lblBTPWDLen")},
        {"chkSimplePairing", LangKey("FormParaSet_G651_chkSimplePairing")},
        {"lblCodepage", LangKey("FormParaSet_G651_lblCodepage")},
        {"lblDensity", LangKey("FormParaSet_G651_lblDensity")},
        {"lblLanguageMode", LangKey("FormParaSet_G651_lblLanguageMode")},
        {"lblPaperType", LangKey("FormParaSet_G651_lblPaperType")},
        {"lblStandBy", LangKey("FormParaSet_G651_lblStandBy")},
        {"lblPowerDown", LangKey("FormParaSet_G651_lblPowerDown")},
        {"Label19", LangKey("FormParaSet_G651_lblSleep")},
        {"Label20", LangKey("FormParaSet_G651_lblPowerOff")},
    };
    return s;
}

TParaSetG784Form::TParaSetG784Form(Context& ctx, BlockWindowSpec def) : TBlockParaFrame(ctx, std::move(def)) {
    gpbBT = Make<QGroupBox>(this, "gpbBT", {8, 8, 354, 110});
    lblBTName = Make<QLabel>(gpbBT, "lblBTName", {12, 24, 90, 17});
    txtBTName = Make<QLineEdit>(gpbBT, "txtBTName", {104, 20, 120, 23});
    lblBTNameLen = Make<QLabel>(gpbBT, "lblBTNameLen", {230, 24, 120, 17});
    lblBTPWD = Make<QLabel>(gpbBT, "lblBTPWD", {12, 52, 90, 17});
    txtBTPWD = Make<QLineEdit>(gpbBT, "txtBTPWD", {104, 48, 120, 23});
    lblBTPWDLen = Make<QLabel>(gpbBT, "lblBTPWDLen", {230, 52, 120, 17});
    chkSimplePairing = Make<QCheckBox>(gpbBT, "chkSimplePairing", {12, 80, 330, 20});

    gpbOther = Make<QGroupBox>(this, "gpbOther", {8, 124, 354, 140});
    lblStandBy = Make<QLabel>(gpbOther, "lblStandBy", {12, 24, 94, 17});
    txtStandBy = Make<QLineEdit>(gpbOther, "txtStandBy", {110, 20, 80, 23});
    Label19 = Make<QLabel>(gpbOther, "Label19", {196, 24, 150, 17});
    lblPowerDown = Make<QLabel>(gpbOther, "lblPowerDown", {12, 52, 94, 17});
    txtPowerDown = Make<QLineEdit>(gpbOther, "txtPowerDown", {110, 48, 80, 23});
    Label20 = Make<QLabel>(gpbOther, "Label20", {196, 52, 150, 17});
    lblDensity = Make<QLabel>(gpbOther, "lblDensity", {12, 80, 94, 17});
    cmbDensity = Make<QComboBox>(gpbOther, "cmbDensity", {110, 76, 150, 23});
    lblPaperType = Make<QLabel>(gpbOther, "lblPaperType", {12, 108, 94, 17});
    cmbPaperType = Make<QComboBox>(gpbOther, "cmbPaperType", {110, 104, 234, 23});

    gpbLanguage = Make<QGroupBox>(this, "gpbLanguage", {8, 270, 354, 84});
    lblCodepage = Make<QLabel>(gpbLanguage, "lblCodepage", {12, 24, 94, 17});
    cmbCodepage = Make<QComboBox>(gpbLanguage, "cmbCodepage", {110, 20, 234, 23});
    lblLanguageMode = Make<QLabel>(gpbLanguage, "lblLanguageMode", {12, 52, 94, 17});
    cmbLanguageMode = Make<QComboBox>(gpbLanguage, "cmbLanguageMode", {110, 48, 234, 23});

    btnSet = Make<QPushButton>(this, "btnSet", {80, 362, 90, 28});
    btnClose = Make<QPushButton>(this, "btnClose", {200, 362, 90, 28});
    btnSet->setText("Set");
    btnClose->setText("Close");

    LimitTypedLength(txtBTName, 10);
    LimitTypedLength(txtBTPWD, 4);
    LimitTypedLength(txtStandBy, 5);
    LimitTypedLength(txtPowerDown, 5);
    SetKeyFilter(txtBTName, KeyFilter::Name);
    SetKeyFilter(txtBTPWD, KeyFilter::Pin);
    SetKeyFilter(txtStandBy, KeyFilter::Number);
    SetKeyFilter(txtPowerDown, KeyFilter::Number);
    // The length limit of 5 would still admit 12345, so the numeric range is set as well. Standby
    // starts at 10, whereas power-down may be 0.
    SetNumberBounds(txtStandBy, 10, 9999);
    SetNumberBounds(txtPowerDown, 0, 9999);
    FinishForm(370, 398);
}

BlockLayout TParaSetG784Form::Layout() const { return G784BlockLayout(); }

// The model decides where the language flag lies: a model in the G784_Sercal list takes the other
// offset. The choice is made anew before each read, so env_ follows the current printer model.
// Returning true lets the read go on.
bool TParaSetG784Form::PrepareRead() {
    std::string sercal = ReadParameterSet(ctx_, "G784_Sercal");
    env_.LangFlagOffset =
        IsModelInTailList(ctx_.CurPrinterModel, sercal) ? G784SercalLangFlagOffset : G784LangFlagOffset;
    return true;
}

// The base class sets its texts first, then the lists are filled. The order of the captions
// matters, because an item's position is what stands for the setting.
void TParaSetG784Form::InitLanguage() {
    TBlockParaFrame::InitLanguage();
    FillCombo(cmbDensity, {ctx_.Lang_Density1, ctx_.Lang_Density2, ctx_.Lang_Density3, ctx_.Lang_Density4});

    std::string sercal = ReadParameterSet(ctx_, "G651_Sercal");
    // The two lists differ in order as well as in length, so one index means different papers.
    // Index 1 is a black mark type in the six-item list and the label type in the seven-item list.
    // Reordering either list changes what a selection means.
    if (IsModelInTailList(ctx_.CurPrinterModel, sercal))
        FillCombo(cmbPaperType, {ctx_.Lang_PaperType_Receipt, ctx_.Lang_PaperType_BlackMark_LB,
                                 ctx_.Lang_PaperType_BlackMark_LF, ctx_.Lang_PaperType_BlackMark_RB,
                                 ctx_.Lang_PaperType_BlackMark_RF, ctx_.Lang_PaperType_Label});
    else
        FillCombo(cmbPaperType, {ctx_.Lang_PaperType_Receipt, ctx_.Lang_PaperType_Label,
                                 ctx_.Lang_PaperType_BlackMark_RB, ctx_.Lang_PaperType_BlackMark_LB,
                                 ctx_.Lang_PaperType_BlackMark_Mid, ctx_.Lang_PaperType_BlackMark_LF,
                                 ctx_.Lang_PaperType_BlackMark_RF});

    // The text keys count from 1 but the items from 0: cmbLanguageMode1 is item 0, the concrete
    // window supplies item 1, and cmbLanguageMode3 is item 2.
    FillCombo(cmbLanguageMode, {LangText(ctx_, "FormParaSet_G651_cmbLanguageMode1"), LanguageModeItem1Caption(),
                                LangText(ctx_, "FormParaSet_G651_cmbLanguageMode3")});
}

T_frmParaSet_G784::T_frmParaSet_G784(Context& ctx)
    : TParaSetG784Form(ctx, [] {
          // The description has to be complete before the base constructor runs, so a lambda
          // called on the spot builds it inside the initializer list.
          BlockWindowSpec s = G784FamilySpec("T_frmParaSet_G784");
          s.CodePageFamily = "ZORV";
          return s;
      }()) {}

// Without a ConstLangV object the caption is empty, yet the list is still given three entries and
// the third keeps its index 2.
std::string T_frmParaSet_G784::LanguageModeItem1Caption() {
    return ctx_.ConstLangV ? ctx_.ConstLangV->GetText("Lang_Word_Jtzw") : std::string();
}
