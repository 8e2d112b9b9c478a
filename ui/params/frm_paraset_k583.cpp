/*
 * Shows the settings of a printer as lists and edits, reads them when the window opens and writes
 * them all back on the set button. BuildForm creates the controls, KeyTable describes how each one
 * travels, and InitLanguage fills the lists that depend on the language. FormShow starts the read
 * only after the texts are in place and the port set-up has succeeded. One key table serves both
 * directions, so AllKeys is used for reading and for writing.
 */
#include "ui/params/frm_paraset_k583.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "comm/cmd_key.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"

T_frmParaSet_K583::T_frmParaSet_K583(Context& ctx) : TKeyCmdParaFrame(ctx, "T_frmParaSet_K583") {
    // The controls come first: KeyTable hands ComboBox3 to a converter and WireButtons needs both
    // buttons, and these pointers are set in BuildForm.
    BuildForm();
    KeyTable();
    WireButtons(btnSet, btnClose);
}

void T_frmParaSet_K583::BuildForm() {
    auto* top = new QVBoxLayout(this);
    auto* body = new QWidget(this);
    top->addWidget(body);
    auto* g = new QGridLayout(body);
    lblBTPWDLen = Make<QLabel>(body, "lblBTPWDLen", {});
    txtBTPWD = MakeRow<QLineEdit>(g, lblBTPWD, "lblBTPWD", "txtBTPWD", lblBTPWDLen);
    chkSimplePairing = Make<QCheckBox>(body, "chkSimplePairing", {});
    AddRow(g, nullptr, chkSimplePairing);
    cmbDensity = MakeRow<QComboBox>(g, lblDensity, "lblDensity", "cmbDensity");
    cmbPaperType = MakeRow<QComboBox>(g, lblPaperType, "lblPaperType", "cmbPaperType");
    ComboBox2 = MakeRow<QComboBox>(g, Label3, "Label3", "ComboBox2");
    cmbStandBy = MakeRow<QComboBox>(g, lblStandBy, "lblStandBy", "cmbStandBy");
    ComboBox3 = MakeRow<QComboBox>(g, lblPowerDown, "lblPowerDown", "ComboBox3");
    txtFirstPageFeed = MakeRow<QLineEdit>(g, lblFirstPageFeed, "lblFirstPageFeed", "txtFirstPageFeed");
    txtFeedAfterLocation = MakeRow<QLineEdit>(g, lblFeedAfterLocation, "lblFeedAfterLocation", "txtFeedAfterLocation");
    ComboBox1 = MakeRow<QComboBox>(g, Label2, "Label2", "ComboBox1");
    g->setRowStretch(g->rowCount(), 1);

    AddToolRow(top, nullptr, nullptr, btnSet, btnClose, false);

    // Some lists are still empty here and get their captions in InitLanguage, so the width is left
    // to follow the contents instead of being fixed now.
    for (QComboBox* c : findChildren<QComboBox*>()) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SetUpPinAndFeeds(txtBTPWD, txtFirstPageFeed, txtFeedAfterLocation, 2);
    FillCombo(ComboBox2, {"CPCL", "ESC"});
    // Standby offers tens from 0 to 60. Its items are found by their text on reading, so the texts
    // must stay plain numbers.
    FillCombo(cmbStandBy, KeyCmdNumberTexts(0, 60, 10));
    FillCombo(ComboBox3, KeyCmdNumberTexts(0, 6, 1));
    resize(405, 310);
}

void T_frmParaSet_K583::InitLanguage() {
    setWindowTitle(Q(ctx_.Lang_ParaSet));
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    set(lblBTPWD, LangText(ctx_, "_BTPWD"));
    set(lblBTPWDLen, LangText(ctx_, "FormParaSet_K715S_lblBTPWDLen"));
    set(lblDensity, LangText(ctx_, "FormParaSet_K715S_lblDensity"));
    set(lblPaperType, LangText(ctx_, "Lang_All_00210093_11"));
    // The language-dependent lists are filled before FormShow starts the read, so a value that
    // arrives finds an item to select.
    FillCombo(cmbPaperType, KeyCmdPaperItems(ctx_));
    FillCombo(cmbDensity, {ctx_.Lang_DensityA, ctx_.Lang_DensityB, ctx_.Lang_DensityC});
    set(lblStandBy, LangText(ctx_, "FormParaSet_K715S_lblStandBy"));
    set(lblFeedAfterLocation, LangText(ctx_, "FormParaSet_K715S_lblFeedAfterLocation"));
    set(lblFirstPageFeed, LangText(ctx_, "FormParaSet_K715S_lblFirstPageFeed"));
    set(btnSet, LangText(ctx_, "_Set"));
    set(btnClose, LangText(ctx_, "_Close"));
    set(Label3, LangText(ctx_, "FormParaSet_K715S_lblPhotoelectric"));
    set(lblPowerDown, LangText(ctx_, "FormParaSet_ZNX56_lblPowerDown"));
    set(Label2, LangText(ctx_, "FormParaSet_K715_lblFeedType"));
    chkSimplePairing->setText(Q(LangText(ctx_, "Lang_All_00210129_14")));
    FillCombo(ComboBox1, {ctx_.Lang_Disable, ctx_.Lang_Enable});
}

void T_frmParaSet_K583::KeyTable() {
    std::vector<KeyItem> t;
    auto add = [&t](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        return AddKeyCmdItem(t, control, id, wire, std::move(conv));
    };
    AddKeyCmdPin(t, 4);
    add("chkSimplePairing", 106, KeyWire::U8, KeyCmdPairingConverter(false));
    add("cmbPaperType", 206, KeyWire::U8, KeyCmdPaperConverter());
    add("cmbDensity", 203, KeyWire::U8, IndexConverter(0, 3));
    KeyConverter standby = NumberTextConverter(0, UINT32_MAX, ConversionError("FormParaSet_K715S_lblStandBy"));
    // Only the decoding is replaced; encoding still takes the number from the text. Index -1 means
    // that the item is looked up by its text: 30 selects the item "30", while 45 is not among the
    // items.
    standby.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{std::to_string(v.Number), -1};  // the item equal to the number
    };
    add("cmbStandBy", 400, KeyWire::U32, standby);
    // The position in the list is scaled by 60, so item 2 stands for 120 on the wire. The texts 0
    // to 6 equal their own positions, and a list with another start or step would break that.
    add("ComboBox3", 401, KeyWire::U32, KeyCmdScaledIndexConverter(ComboBox3, 60));
    AddFeedKeys(t, 8, 8);
    add("ComboBox2", 312, KeyWire::U8, IndexConverter(0, 2));
    add("ComboBox1", 215, KeyWire::U8, IndexConverter(0, 2));
    SetNoStop("txtBTPWD");
    BindCmdKeys(std::move(t));
}

void T_frmParaSet_K583::FormShow() {
    TKeyParaFrame::FormShow();
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
    // If the port set-up fails no read is started, and the window stays open with the contents it
    // was built with.
    if (SetUpTsplPort()) kivhe8v();
}

TKeyCmdParaFrame::ReadOutcome T_frmParaSet_K583::ReadParameters() {
    ReadOutcome out;
    CmdKeyPort port(ctx_, 1, 1);
    ReadSequence(port, AllKeys());
    // ReadSequence returns no verdict that is used here. Whether the read broke off is asked
    // afterwards through Stopped, and the outcome then carries either an error text or Done.
    if (Stopped()) out.Error = ctx_.Lang_Err_ReadData;
    else out.Done = true;
    return out;
}

void T_frmParaSet_K583::btnSetClick() {
    // The PIN length is tested before the general check. Nothing is sent until both have passed.
    if (!PinIsFourChars(txtBTPWD)) return;
    std::vector<KeyWriteStep> steps;
    if (!CheckKeys(AllKeys(), steps)) return;
    CmdKeyPort port(ctx_, 1, 1);
    KeyWriteRules rules;
    // This window neither saves the parameter zone nor resets the printer after the keys are
    // written.
    rules.Save = false;
    rules.PauseMs = 0;
    rules.Reset = false;
    // The window closes only after a complete write. On any failure it stays open and keeps the
    // entries.
    if (WriteKeys(port, steps, rules).ok()) close();
}
