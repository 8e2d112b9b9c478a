/*
 * Shows and changes printer settings held as numbered keys, each tied to a control by an entry of
 * KeyTable with its wire type, converter and conditions. The constructor takes the model flags
 * first and binds the table only after InitTexts has filled the records and lists that the
 * converters copy. RunRead asks the keys in an order in which earlier answers decide whether later
 * keys are asked, while btnWriteClick checks the fields before it writes. The change handlers
 * reset or show dependent controls, and two suppress flags keep them quiet while code sets the
 * lists. The code page can also be read and written alone through its own table entry.
 */
#include "ui/params/frm_paraset_r846pro.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "comm/dev_new_prt.h"
#include "comm/key_ports.h"
#include "comm/printer_cmd.h"
#include "core/capability.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/option_lists.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/module_reset.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"

namespace {

// Puts the value first and the caption second, as the converters expect. For PairingNeedRec this
// gives "0" with the "needed" caption and "1" with the "not needed" one.
std::vector<std::pair<std::string, std::string>> ValueCaptionPairs(const ValueCaptionRec& r) {
    return {{r.Value0, r.Caption0}, {r.Value1, r.Caption1}};
}
// The rows have the form "number=caption". The list box shows the caption alone, and the number is
// found again through the same rows when the key is written.
std::vector<std::string> Captions(const std::vector<std::string>& rows) { return ValuesOfNameValueList(rows); }

}  // namespace

TfrmParaSet_R846PRO::TfrmParaSet_R846PRO(Context& ctx) : TKeyParaFrame(ctx, "TfrmParaSet_R846PRO") {
    // The commas on both sides make this a match of the whole name: in a list ",A1,A12," the model
    // A1 is found as ",A1," and not inside A12.
    family_ = std::string(R846ProFamilyModels).find("," + ctx_.CurBaseModel + ",") != std::string::npos;
    paperModel_ = std::string(R846ProPaperModels).find(ctx_.CurPrinterModel + ",") != std::string::npos;
    factory_ = ctx_.FactoryMode;
    // The area flag is fixed here for the life of the window and is passed to each key port opened
    // later. The tool-state object's value goes before that of the context.
    area_ = static_cast<uint8_t>(ctx_.ZorvVar ? ctx_.ZorvVar->AreaFlag : ctx_.AreaFlag);
    // Family models can use the code page even when the capability value is not 1. InitStates
    // turns these two flags into enabled or disabled controls.
    codePageRead_ = codePageWrite_ = ctx_.ModelCap_0142020002 == 1 || family_;
    // These four calls depend on their order: the texts need the controls, the states need filled
    // lists, and KeyTable copies records, codePages_ and subTypes_ as they are at that moment. The
    // signals are connected afterwards, so filling the lists does not set off the change handlers.
    BuildForm();
    InitTexts();
    InitStates();
    BindKeys(KeyTable());
    SetActionButtons({btnRead, btnWrite, btnGetCodepage, btnSetCodepage, btnBTRestoreFactorySetting});
    connect(btnRead, &QPushButton::clicked, this, &TfrmParaSet_R846PRO::btnReadClick);
    connect(btnWrite, &QPushButton::clicked, this, &TfrmParaSet_R846PRO::btnWriteClick);
    connect(btnGetCodepage, &QPushButton::clicked, this, &TfrmParaSet_R846PRO::btnGetCodepageClick);
    connect(btnSetCodepage, &QPushButton::clicked, this, &TfrmParaSet_R846PRO::btnSetCodepageClick);
    connect(btnBTRestoreFactorySetting, &QPushButton::clicked, this,
            &TfrmParaSet_R846PRO::btnBTRestoreFactorySettingClick);
    // The flag is tested when the signal arrives, so code that sets it around an index change can
    // do the handler's work itself at a time of its own choosing.
    connect(cmbBTState, &QComboBox::currentIndexChanged, this, [this] {
        if (!suppressBtState_) cmbBTStateChange();
    });
    connect(cbbSimplePairing, &QComboBox::currentIndexChanged, this, [this] {
        if (!suppressPairing_) cbbSimplePairingChange();
    });
    // This handler needs no suppress flag: it only shows or hides the position row, and running it
    // twice gives the same result.
    connect(cmbPaperType, &QComboBox::currentIndexChanged, this, &TfrmParaSet_R846PRO::cmbPaperTypeChange);
    LoadFormIcon(ctx_, this);
    ApplyLangFont(ctx_, this);
}

std::string TfrmParaSet_R846PRO::Text(const char* key) const { return LangText(ctx_, key); }

// MakeRow creates the label through the reference it is given and returns the field. The object
// names used here are the names by which KeyTable and the read and write orders refer to the
// controls, so they must be kept the same in all of them.
void TfrmParaSet_R846PRO::BuildForm() {
    auto* top = new QVBoxLayout(this);
    pgcUserPara = Make<QTabWidget>(this, "pgcUserPara", {});
    top->addWidget(pgcUserPara);

    tabsUserParaA = Make<QWidget>(pgcUserPara, "tabsUserParaA", {});
    auto* tabA = new QVBoxLayout(tabsUserParaA);
    grpOther = Make<QGroupBox>(tabsUserParaA, "grpOther", {});
    tabA->addWidget(grpOther);
    auto* g = new QGridLayout(grpOther);
    auto label = [](QWidget* p, const char* n) { return Make<QLabel>(p, n, {}); };
    auto edit = [](QWidget* p, const char* n) { return Make<QLineEdit>(p, n, {}); };
    cmbPaperType = MakeRow<QComboBox>(g, lblPaperType, "lblPaperType", "cmbPaperType");
    cmbBlack_Position = MakeRow<QComboBox>(g, lblBlack_Position, "lblBlack_Position", "cmbBlack_Position");
    cmbDensity = MakeRow<QComboBox>(g, lblDensity, "lblDensity", "cmbDensity");
    cmbFeed_after_cover_in = MakeRow<QComboBox>(g, lblFeed_after_cover_in, "lblFeed_after_cover_in", "cmbFeed_after_cover_in");
    cmbFeed_after_power_on = MakeRow<QComboBox>(g, lblFeed_after_power_on, "lblFeed_after_power_on", "cmbFeed_after_power_on");
    txtFeedAfterLocation = MakeRow<QLineEdit>(g, lblFeedAfterLocation, "lblFeedAfterLocation", "txtFeedAfterLocation");
    txtFirstPageFeed = MakeRow<QLineEdit>(g, lblFirstPageFeed, "lblFirstPageFeed", "txtFirstPageFeed");
    txtPrintWidth = MakeRow<QLineEdit>(g, lblPrintWidth, "lblPrintWidth", "txtPrintWidth");
    cbbPrintSpeed = MakeRow<QComboBox>(g, lblPrintSpeed, "lblPrintSpeed", "cbbPrintSpeed");
    // The tip is created before its row because MakeRow takes the finished widget and places it
    // beside the field.
    lblStandByTimeTip = label(grpOther, "lblStandByTimeTip");
    cbbStandByTime = MakeRow<QComboBox>(g, lblStandByTime, "lblStandByTime", "cbbStandByTime", lblStandByTimeTip);
    lblPowerDownTimeTip = label(grpOther, "lblPowerDownTimeTip");
    cbbPowerDownTime = MakeRow<QComboBox>(g, lblPowerDownTime, "lblPowerDownTime", "cbbPowerDownTime", lblPowerDownTimeTip);
    cmbProtocolType = MakeRow<QComboBox>(g, lblProtocolType, "lblProtocolType", "cmbProtocolType");
    cbbArabicDeformation = MakeRow<QComboBox>(g, lblArabicDeformation, "lblArabicDeformation", "cbbArabicDeformation");
    cmbBuzzerVolume = MakeRow<QComboBox>(g, lblBuzzerVolume, "lblBuzzerVolume", "cmbBuzzerVolume");
    txtSupport_Codepage = label(grpOther, "txtSupport_Codepage");
    cmbCodepage = MakeRow<QComboBox>(g, lblCodepage, "lblCodepage", "cmbCodepage", txtSupport_Codepage);
    auto* cpButtons = new QHBoxLayout;
    btnGetCodepage = Make<QPushButton>(grpOther, "btnGetCodepage", {});
    btnSetCodepage = Make<QPushButton>(grpOther, "btnSetCodepage", {});
    cpButtons->addWidget(btnGetCodepage);
    cpButtons->addWidget(btnSetCodepage);
    cpButtons->addStretch();
    // rowCount() is the first row not yet used, so the two buttons land under the code page row,
    // starting below the field column and spanning two columns.
    g->addLayout(cpButtons, g->rowCount(), 1, 1, 2);
    pgcUserPara->addTab(tabsUserParaA, "A");

    tabsUserParaBt = Make<QWidget>(pgcUserPara, "tabsUserParaBt", {});
    auto* tabB = new QVBoxLayout(tabsUserParaBt);
    gpbBT = Make<QGroupBox>(tabsUserParaBt, "gpbBT", {});
    tabB->addWidget(gpbBT);
    tabB->addStretch();
    auto* b = new QGridLayout(gpbBT);
    txtTip_BTState = edit(gpbBT, "txtTip_BTState");
    cmbBTState = MakeRow<QComboBox>(b, lblBTState, "lblBTState", "cmbBTState", txtTip_BTState);
    lblBTNameLen = label(gpbBT, "lblBTNameLen");
    txtBTName = MakeRow<QLineEdit>(b, lblBTName, "lblBTName", "txtBTName", lblBTNameLen);
    cbbSimplePairing = MakeRow<QComboBox>(b, lblSimplePairing, "lblSimplePairing", "cbbSimplePairing");
    lblBTPWDLen = label(gpbBT, "lblBTPWDLen");
    txtBTPWD = MakeRow<QLineEdit>(b, lblBTPWD, "lblBTPWD", "txtBTPWD", lblBTPWDLen);
    txtTip_BTPWD = edit(gpbBT, "txtTip_BTPWD");
    AddRow(b, nullptr, txtTip_BTPWD);
    txtTip_BtMulticonn = edit(gpbBT, "txtTip_BtMulticonn");
    cbbMulticonn = MakeRow<QComboBox>(b, lblMulticonn, "lblMulticonn", "cbbMulticonn", txtTip_BtMulticonn);
    txtTip_BtApplet = edit(gpbBT, "txtTip_BtApplet");
    cbbApplet = MakeRow<QComboBox>(b, lblApplet, "lblApplet", "cbbApplet", txtTip_BtApplet);
    txtTip_BtSvcmask = edit(gpbBT, "txtTip_BtSvcmask");
    edtSvcmask = MakeRow<QLineEdit>(b, lblSvcmask, "lblSvcmask", "edtSvcmask", txtTip_BtSvcmask);
    btnBTRestoreFactorySetting = Make<QPushButton>(gpbBT, "btnBTRestoreFactorySetting", {});
    b->addWidget(btnBTRestoreFactorySetting, b->rowCount(), 1);
    pgcUserPara->addTab(tabsUserParaBt, "Bt");

    auto* buttons = new QHBoxLayout;
    btnRead = Make<QPushButton>(this, "btnRead", {});
    btnWrite = Make<QPushButton>(this, "btnWrite", {});
    buttons->addStretch();
    buttons->addWidget(btnRead);
    buttons->addWidget(btnWrite);
    top->addLayout(buttons);

    // The tips are edits used as labels. They start at 260 wide and grow when a translation needs
    // more room.
    for (QLineEdit* tip : {txtTip_BTState, txtTip_BTPWD, txtTip_BtMulticonn, txtTip_BtApplet, txtTip_BtSvcmask}) {
        tip->setMinimumWidth(260);
        GrowWithCaption(tip);
    }
    // These limits match the converters in KeyTable: 11 characters for the name, 4 for the PIN and
    // 4 hexadecimal digits for the mask. Change both places together.
    LimitTypedLength(txtBTName, 11);
    LimitTypedLength(txtBTPWD, 4);
    LimitTypedLength(edtSvcmask, 4);
    SetKeyFilter(txtBTName, IsAsciiKey);
    SetKeyFilter(txtBTPWD, IsDigitKey);
    SetKeyFilter(edtSvcmask, IsHexKey);
}

// Fills the captions, then the value/caption records, then the lists made from those records. That
// order matters because FillCombo takes the captions as they are when it is called.
void TfrmParaSet_R846PRO::InitTexts() {
    TZorvVar& z = *ctx_.ZorvVar;
    const std::string colon = Text("Lang_All_00010002_11");
    setWindowTitle(Q(ctx_.Lang_ParaSet));
    pgcUserPara->setTabText(0, Q(ctx_.Lang_ParaSet));
    pgcUserPara->setTabText(1, Q(Text("Lang_All_00210129_51")));
    gpbBT->setTitle(Q(Text("Lang_All_00210129_51")));
    // Where a hint states a length, the number is put into the text here: 11 for the name and 4
    // for the PIN. They repeat the typing limits of BuildForm and have to change with them.
    auto set = [](QWidget* w, const std::string& t) { SetControlCaption(w, t); };
    set(lblBTState, Text("Lang_All_00210129_24") + colon);
    set(lblBTName, Text("Lang_All_00210129_12") + colon);
    set(lblBTNameLen, "(" + ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210063_11", "{0}")), "{0}", "11") + ")");
    set(lblSimplePairing, Text("Lang_All_00210129_13") + colon);
    set(lblBTPWD, Text("Lang_All_00210129_22") + colon);
    set(lblBTPWDLen, "(" + ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210063_12", "{0}")), "{0}", "4") + ")");
    set(lblMulticonn, Text("Lang_All_00210129_15") + colon);
    set(lblApplet, Text("Lang_All_00210129_17") + colon);
    set(lblSvcmask, Text("Lang_All_00210129_19") + colon);
    set(btnBTRestoreFactorySetting, Text("Lang_All_00210129_20"));
    set(grpOther, Text("Lang_All_00210091_12"));
    set(lblPaperType, Text("Lang_All_00210093_11") + colon);
    set(btnRead, Text("Lang_Word_Read"));
    set(btnWrite, Text("Lang_Word_Set"));
    set(lblDensity, Text("FormParaSet_K715S_lblDensity") + colon);
    set(lblBlack_Position, Text("FormParaSet_K715S_cmbPaperType_Item3") + "/" +
                               Text("FormParaSet_K715S_cmbPaperType_Item4") + colon);
    set(lblFeed_after_cover_in, Text("FormParaSet_K715_lblFeedType") + colon);
    set(lblFeed_after_power_on, Text("lblFeed_after_power_on") + colon);
    set(lblFeedAfterLocation, Text("Lang_All_00210185_11") + colon);
    set(lblFirstPageFeed, Text("Lang_All_00210184_11") + colon);
    set(lblProtocolType, Text("Lang_Word_ProtocolType") + Text("Lang_Word_Colon"));
    set(lblStandByTime, Text("Lang_All_00210132_12") + colon);
    set(lblPowerDownTime, Text("Lang_All_00210119_11") + colon);
    set(lblPrintSpeed, Text("Lang_All_00210096_11") + colon);
    set(lblStandByTimeTip, Text("Lang_Pos_00010006_11"));
    set(lblPowerDownTimeTip, Text("Lang_Pos_00010006_11"));
    set(lblPrintWidth, Text("FormPrintTextLabel_lblPrintableWidth") + colon);
    set(lblArabicDeformation, Text("Lang_All_00210117_11") + colon);
    set(lblCodepage, Text("Lang_All_00210218_11") + colon);
    set(lblBuzzerVolume, Text("lblBuzzerVolume") + colon);
    set(btnGetCodepage, Text("Lang_Word_Read"));
    set(btnSetCodepage, Text("Lang_Word_Set"));

    // The window's value/caption pairs, kept in the tool-state object's records.
    z.PairingNeedRec = {"0", "1", Text("Lang_NeededY"), Text("Lang_NeededN")};
    // In this record value 0 is "close" and value 1 is "open". The applet record on the next line
    // is a copy, so it has to be set after this one.
    z.MultiConnRec = {"0", "1", Text("Lang_Word_Close"), Text("Lang_Word_Open")};
    z.AppletSwitchRec = z.MultiConnRec;
    z.BlackMarkPosRec = {"0", "1", Text("FormParaSet_K715S_cmbPaperType_Item4"),
                         Text("FormParaSet_K715S_cmbPaperType_Item3")};
    // The values 0, 1 and 2 stand for receipt, black mark and label. The paper converter uses this
    // numbering, which differs from the item order shown to models with paperModel_ set.
    z.PaperTypeRec3 = {"0", "1", "2", ctx_.Lang_PaperType_Receipt, ctx_.Lang_PaperType_BlackMark,
                       ctx_.Lang_PaperType_Label};
    z.FeedAfterCoverRec = {"0", "1", ctx_.Lang_Disable, ctx_.Lang_Enable};
    z.FeedAfterPowerOnRec = z.FeedAfterCoverRec;

    // BtStateRec is read but not filled in this function, so it must hold its captions before the
    // window is created. Its Caption0 is the one BtOn takes as on.
    FillCombo(cmbBTState, {z.BtStateRec.Caption0, z.BtStateRec.Caption1});
    FillCombo(cbbSimplePairing, {z.PairingNeedRec.Caption0, z.PairingNeedRec.Caption1});
    FillCombo(cbbMulticonn, {z.MultiConnRec.Caption0, z.MultiConnRec.Caption1});
    FillCombo(cbbApplet, {z.AppletSwitchRec.Caption0, z.AppletSwitchRec.Caption1});
    // The captions go in with Caption1 first, so the item index is not the key value here: item 0
    // stands for value 1. The converter goes by caption, which makes this order harmless.
    FillCombo(cmbBlack_Position, {z.BlackMarkPosRec.Caption1, z.BlackMarkPosRec.Caption0});
    // Here the index does carry meaning: item 0 is off, and items 1 to 3 are sent as the number of
    // key 404. Reordering the items would change the volume that is set.
    FillCombo(cmbBuzzerVolume, {ctx_.Lang_Close, ctx_.Lang_Density1, ctx_.Lang_Density2, ctx_.Lang_Density3});
    // For these models one list offers receipt, label and three kinds of black mark. The kinds are
    // kept in subTypes_ with the numbers 0, 1 and 5 that key 230 uses, and the table built later
    // relies on them.
    if (paperModel_) {
        subTypes_ = {"0=" + Text("FormParaSet_K715S_cmbPaperType_Item6"),
                     "1=" + Text("FormParaSet_K715S_cmbPaperType_Item4"),
                     "5=" + Text("FormParaSet_K715S_cmbPaperType_Item7")};
        z.ParaList = subTypes_;
        FillCombo(cmbPaperType, {ctx_.Lang_PaperType_Receipt, ctx_.Lang_PaperType_Label,
                            Text("FormParaSet_K715S_cmbPaperType_Item4"), Text("FormParaSet_K715S_cmbPaperType_Item6"),
                            Text("FormParaSet_K715S_cmbPaperType_Item7")});
    } else {
        FillCombo(cmbPaperType, {ctx_.Lang_PaperType_Receipt, ctx_.Lang_PaperType_BlackMark, ctx_.Lang_PaperType_Label});
    }
    FillCombo(cmbDensity, z.DensityCaptions);
    FillCombo(cmbFeed_after_cover_in, {z.FeedAfterCoverRec.Caption0, z.FeedAfterCoverRec.Caption1});
    FillCombo(cmbFeed_after_power_on, {z.FeedAfterPowerOnRec.Caption0, z.FeedAfterPowerOnRec.Caption1});
    FillCombo(cbbArabicDeformation, z.ArabicCaptions);
    FillCombo(cbbPrintSpeed, {"2", "3", "4"});
    // KeyTable builds this list again with the same call. The captions shown here must equal those
    // in its converter, or a chosen protocol would not be found.
    std::vector<std::string> protocol;
    FillProtocolTypeList(ctx_, &protocol);
    FillCombo(cmbProtocolType, Captions(protocol));
    // The list kept here serves the box, the converter of key 301 and the search in
    // btnSetCodepageClick, so the three use the same numbers and captions.
    codePages_.clear();
    if (family_) FillCodePageList16(ctx_, &codePages_);
    else FillCodePageListByModel(ctx_, &codePages_);
    FillCombo(cmbCodepage, Captions(codePages_));
}

// Sets what the model and the factory mode allow. It must follow InitTexts, since it clears a
// selection and reads the current state from lists filled there.
void TfrmParaSet_R846PRO::InitStates() {
    cbbArabicDeformation->setEnabled(!family_);
    cmbCodepage->setEnabled(codePageWrite_);
    btnSetCodepage->setEnabled(codePageWrite_);
    // A model that cannot set the code page starts with nothing selected, so the box does not
    // suggest a value that was not read.
    if (!codePageWrite_) cmbCodepage->setCurrentIndex(-1);
    btnGetCodepage->setEnabled(codePageRead_);
    SetControlCaption(txtSupport_Codepage, ctx_.ModelCap_0142020002 == 1 ? Text("Lang_Pos_00010004_11")
                                                                              : Text("Lang_Pos_00010003_11"));
    // The position row stays hidden until cmbPaperTypeChange finds the black mark paper type
    // selected.
    lblBlack_Position->hide();
    cmbBlack_Position->hide();
    for (QLineEdit* tip : {txtTip_BTPWD, txtTip_BTState, txtTip_BtMulticonn, txtTip_BtApplet, txtTip_BtSvcmask})
        SetEditReadOnly(tip);
    std::vector<std::string> times;
    // The lists run from 0 to 999, which makes 1000 items whose text is the value itself. KeyTable
    // builds its pairs over the same range; a longer list here would offer times the converter
    // does not know.
    for (int i = 0; i <= 999; ++i) times.push_back(std::to_string(i));
    FillCombo(cbbStandByTime, times);
    FillCombo(cbbPowerDownTime, times);
    // These two settings and the mask can be changed in factory mode only. The factory conditions
    // in KeyTable keep them from being written otherwise, so the locked controls and the write
    // agree.
    cbbMulticonn->setEnabled(factory_);
    cbbApplet->setEnabled(factory_);
    if (factory_) SetEditWritable(edtSvcmask);
    else SetEditReadOnly(edtSvcmask);
    const std::string factoryTip = factory_ ? Text("Lang_All_00010024_11") : Text("Lang_All_00010026_32");
    txtTip_BtMulticonn->setText(Q(factoryTip));
    txtTip_BtApplet->setText(Q(factoryTip));
    txtTip_BtSvcmask->setText(
        Q("(" + ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210063_13", "{0}")), "{0}", "4") + ") (" +
          factoryTip + ")"));
    // For family models the code page is part of the full read and write through the condition on
    // key 301, so its separate buttons are not needed and the box takes more width.
    if (family_) {
        btnGetCodepage->hide();
        btnSetCodepage->hide();
        txtSupport_Codepage->hide();
        cmbCodepage->setMinimumWidth(250);
    }
    lblBuzzerVolume->setVisible(family_);
    cmbBuzzerVolume->setVisible(family_);
    // Has to come last: it brings the tab into line with the current state item, and when that is
    // off it disables the two boxes enabled above for factory mode.
    cmbBTStateChange();
}

// Compares captions and not indexes. With nothing selected the text is empty, which differs from a
// filled caption and so counts as off.
bool TfrmParaSet_R846PRO::BtOn() const { return cmbBTState->currentText().toStdString() == ctx_.ZorvVar->BtStateRec.Caption0; }
// Value 0 of key 106 is the "needed" choice. When it is selected the PIN can be edited, and key
// 105 is read and written.
bool TfrmParaSet_R846PRO::PasswordNeeded() const {
    return cbbSimplePairing->currentText().toStdString() == ctx_.ZorvVar->PairingNeedRec.Caption0;
}

// Builds the table once, with converters that hold copies of the lists. The conditions are
// functions instead, run at the time of a read or write, so they see the controls as they are
// then; this lets the answer to one key govern the next.
std::vector<KeyItem> TfrmParaSet_R846PRO::KeyTable() {
    TZorvVar& z = *ctx_.ZorvVar;
    std::vector<KeyItem> t;
    // The reference returned points into the vector and is valid only until the next add, since
    // growing may move the entries. Finish one item before adding the next.
    auto add = [&t](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        KeyItem k;
        k.Control = control;
        k.Id = id;
        k.Wire = wire;
        k.Conv = std::move(conv);
        t.push_back(std::move(k));
        return t.back();
    };
    auto bt = [this] { return BtOn(); };
    auto btFactory = [this] { return BtOn() && factory_; };

    // The switch itself goes out without its acknowledgement being counted and without waiting for
    // a second one, unlike the other keys of this tab.
    KeyItem& state = add("cmbBTState", 138, KeyWire::U8,
                         OnOffConverter(OnOffMode::AnyNonZero, z.BtStateRec.Caption0, z.BtStateRec.Caption1));
    state.Ack = KeyAckMode::Ignored;
    state.SecondAck = false;

    // The key has a length of 31, while the converter and the typing limit stop at 11 characters.
    KeyItem& name = add("txtBTName", 104, KeyWire::Text, TextConverter(11, true, {}));
    name.Length = 31;
    name.ReadWhen = name.WriteWhen = bt;
    // A blank name is an error, which ends the write before anything is sent. Trimming serves this
    // test only: a name with spaces at its ends goes on as typed.
    name.Conv.Encode = [this](const KeyField& f) {
        if (TrimText(f.Text).empty())
            return KeyEncode::Error(Text("Lang_PInput") + "[" + Text("Lang_Word_BtName") + "]");
        return KeyEncode::Text(f.Text);
    };

    // The mask is read whenever the state is on, but is written only in factory mode as well. The
    // multi-connection and applet entries below follow the same split.
    KeyItem& mask = add("edtSvcmask", 119, KeyWire::Text, TextConverter(4, true, {}));
    mask.Length = 8;
    mask.ReadWhen = bt;
    mask.WriteWhen = btFactory;
    mask.Conv.Encode = [this](const KeyField& f) {
        std::string m = f.Text;
        // Short input is filled with zeros on the left: "1F" becomes "001F" and an empty edit
        // becomes "0000". The result goes back into the edit so that the window shows what is
        // sent.
        if (m.size() < 4) m.insert(0, 4 - m.size(), '0');
        edtSvcmask->setText(Q(m));
        return KeyEncode::Text(m);
    };

    KeyItem& pairing =
        add("cbbSimplePairing", 106, KeyWire::U8, ValueCaptionConverter(ValueCaptionPairs(z.PairingNeedRec), KeyMissing::Zero));
    pairing.ReadWhen = pairing.WriteWhen = bt;

    // The condition depends on the pairing box, so key 106 must be dealt with before this one in a
    // read. Secret marks the value as one not to be treated as ordinary text.
    KeyItem& pin = add("txtBTPWD", 105, KeyWire::Text, TextConverter(4, true, {}));
    pin.Length = 31;
    pin.Secret = true;
    pin.ReadWhen = pin.WriteWhen = [this] { return BtOn() && PasswordNeeded(); };
    pin.Conv.Encode = [this](const KeyField& f) {
        // Exactly 4 characters are accepted, so an empty PIN is refused as well when one is
        // needed.
        if (Utf8ToCodePoints(f.Text).size() != 4) return KeyEncode::Error(ctx_.Lang_Err_BTPWD_Len);
        return KeyEncode::Text(f.Text);
    };

    KeyItem& multi =
        add("cbbMulticonn", 118, KeyWire::U8, ValueCaptionConverter(ValueCaptionPairs(z.MultiConnRec), KeyMissing::Zero));
    multi.ReadWhen = bt;
    multi.WriteWhen = btFactory;
    KeyItem& applet =
        add("cbbApplet", 115, KeyWire::U8, ValueCaptionConverter(ValueCaptionPairs(z.AppletSwitchRec), KeyMissing::Zero));
    applet.ReadWhen = bt;
    applet.WriteWhen = btFactory;

    // Buzzer: item 0 is key 403 = 0; items 1 to 3 are key 403 = 1 and key 404 = the item index.
    KeyConverter buzzerOn;
    // No selection sends nothing. Item 3 gives 1 here and 3 through key 404, while item 0 gives 0
    // and key 404 is left out.
    buzzerOn.Encode = [](const KeyField& f) {
        if (f.Index < 0) return KeyEncode::Skip();
        return KeyEncode::Number(f.Index == 0 ? 0 : 1);
    };
    // Zero settles the display as item 0. Another value says only that the buzzer is on, so no
    // item is given and the answer to key 404 chooses it.
    buzzerOn.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        if (v.Number == 0) return KeyField{{}, 0};
        return std::nullopt;
    };
    KeyItem& b403 = add("cmbBuzzerVolume", 403, KeyWire::U8, buzzerOn);
    b403.ReadWhen = b403.WriteWhen = [this] { return family_; };
    b403.Ack = KeyAckMode::Ignored;
    KeyItem& b404 = add("cmbBuzzerVolume", 404, KeyWire::U8, IndexConverter(0, 4));
    // With key 403 answered by 1, key 404 is asked and its answer 2 selects item 2. With an answer
    // of 0 it is not asked, so it cannot overwrite the "off" item.
    b404.ReadWhen = [this] { return family_ && last403_ != 0; };
    b404.WriteWhen = [this] { return family_ && cmbBuzzerVolume->currentIndex() > 0; };
    b404.Ack = KeyAckMode::Ignored;

    // Key 230 has two entries, this one for the separate position box and one for the sub-types in
    // cmbPaperType. Their write conditions exclude each other through paperModel_, so one write
    // sends the key at most once.
    KeyItem& pos =
        add("cmbBlack_Position", 230, KeyWire::U8, ValueCaptionConverter(ValueCaptionPairs(z.BlackMarkPosRec), KeyMissing::Zero));
    pos.WriteWhen = [this] {
        return !paperModel_ && cmbPaperType->currentText().toStdString() == ctx_.Lang_PaperType_BlackMark;
    };

    KeyItem& cp = add("cmbCodepage", 301, KeyWire::U8, OptionListConverter(codePages_, KeyMissing::Skip));
    // In a full read or write this key takes part for family models only. The codePageAlone_ flag
    // opens it to other models while btnGetCodepageClick runs.
    cp.ReadWhen = cp.WriteWhen = [this] { return family_ || codePageAlone_; };
    cp.Ack = KeyAckMode::Ignored;
    cp.SecondAck = false;

    KeyItem& paper = add("cmbPaperType", 206, KeyWire::U8,
                         ValueCaptionConverter({{z.PaperTypeRec3.Value0, z.PaperTypeRec3.Caption0},
                                                {z.PaperTypeRec3.Value1, z.PaperTypeRec3.Caption1},
                                                {z.PaperTypeRec3.Value2, z.PaperTypeRec3.Caption2}},
                                               KeyMissing::Zero));
    if (paperModel_) {
        // Three items share the number 1, so whatever is neither receipt nor label is sent as 1.
        // The empty case must be tested first, or a missing selection would go out as black mark.
        paper.Conv.Encode = [this](const KeyField& f) {
            if (f.Index < 0 && f.Text.empty()) return KeyEncode::Skip();
            if (f.Text == ctx_.Lang_PaperType_Receipt) return KeyEncode::Number(0);
            if (f.Text == ctx_.Lang_PaperType_Label) return KeyEncode::Number(2);
            return KeyEncode::Number(1);
        };
        // The text is given with index -1 because value and position differ in this list: label is
        // value 2 but item 1. Matching by number would select the wrong paper.
        paper.Conv.Decode = [this](const KeyWireValue& v) -> std::optional<KeyField> {
            if (v.Number == 0) return KeyField{ctx_.Lang_PaperType_Receipt, -1};
            if (v.Number == 2) return KeyField{ctx_.Lang_PaperType_Label, -1};
            if (v.Number == 1) return KeyField{{}, -1};  // black mark: the sub-type (key 230) decides
            return std::nullopt;
        };
        paper.StopReadOnUnshown = true;
    }
    // Completes the black mark case: choosing the last item sends 1 for key 206 and then 5 for key
    // 230. In a read it is asked only after key 206 answered 1, so that key has to come earlier.
    KeyItem& sub = add("cmbPaperType", 230, KeyWire::U8, OptionListConverter(subTypes_, KeyMissing::Skip));
    sub.ReadWhen = [this] { return paperModel_ && last206_ == 1; };
    // Receipt and label are settled by key 206 alone, and an empty box has no sub-type to send, so
    // these cases leave the key out.
    sub.WriteWhen = [this] {
        const std::string t = cmbPaperType->currentText().toStdString();
        return paperModel_ && cmbPaperType->currentIndex() >= 0 && t != ctx_.Lang_PaperType_Receipt &&
               t != ctx_.Lang_PaperType_Label;
    };

    add("cmbDensity", 203, KeyWire::U8,
        ValueCaptionConverter(ValueCaptionPairs(z.DensityValues, z.DensityCaptions), KeyMissing::Zero));
    add("cmbFeed_after_cover_in", 215, KeyWire::U8,
        ValueCaptionConverter(ValueCaptionPairs(z.FeedAfterCoverRec), KeyMissing::Zero));
    add("cmbFeed_after_power_on", 234, KeyWire::U8,
        ValueCaptionConverter(ValueCaptionPairs(z.FeedAfterPowerOnRec), KeyMissing::Zero));
    // The entered number is multiplied by 8 for the wire: -5 becomes -40 and 10 becomes 80. The
    // lower bound is why this key is signed while the first-page feed is not.
    add("txtFeedAfterLocation", 208, KeyWire::S16,
        NumberConverter(8, 1, -5, 10,
                        ReplaceTextFirst(ReplaceTextFirst(LangText(ctx_, LangKey("Lang_FeedAfterLocation_Range", "{0}",
                                                                                  "{1}")),
                                                          "{0}", "-5"),
                                         "{1}", "10")));
    // The upper bound comes from the wire type: 65535 / 8 is 8191 in whole numbers, and 8191 times
    // 8 is 65528, which still fits. 8192 would give 65536 and overflow 16 bits.
    add("txtPrintWidth", 204, KeyWire::U16,
        NumberConverter(8, 1, 0, 0xFFFF / 8, ctx_.Lang_Err_ParaSet + " [" + Text("FormPrintTextLabel_lblPrintableWidth") + "]"));
    // The limits 0 and 10 appear twice, as bounds and as texts for the message, and must be
    // changed together. On the wire they are 0 and 80.
    add("txtFirstPageFeed", 207, KeyWire::U16,
        NumberConverter(8, 1, 0, 10,
                        ReplaceTextFirst(
                            ReplaceTextFirst(LangText(ctx_, LangKey("Lang_FirstPageFeed_Range", "{0}", "{1}")), "{0}", "0"),
                            "{1}", "10")));
    add("cbbPrintSpeed", 202, KeyWire::U8,
        ValueCaptionConverter({{"2", "2"}, {"3", "3"}, {"4", "4"}}, KeyMissing::Skip));
    // Value and caption are the same text, so 120 is shown as "120" and sent as 120. Both time
    // keys share these pairs.
    std::vector<std::pair<std::string, std::string>> times;
    for (int i = 0; i <= 999; ++i) times.emplace_back(std::to_string(i), std::to_string(i));
    add("cbbStandByTime", 400, KeyWire::U32, ValueCaptionConverter(times, KeyMissing::Skip));
    add("cbbPowerDownTime", 401, KeyWire::U32, ValueCaptionConverter(times, KeyMissing::Skip));
    std::vector<std::string> protocol;
    FillProtocolTypeList(ctx_, &protocol);
    add("cmbProtocolType", 312, KeyWire::U8, OptionListConverter(protocol, KeyMissing::Skip));
    return t;
}

void TfrmParaSet_R846PRO::FormShow() {
    RunRead();
    TKeyParaFrame::FormShow();
}

void TfrmParaSet_R846PRO::btnReadClick() { RunRead(); }

// Reads the keys in one pass and lets the callback prepare the controls between two keys. Without
// a device it does nothing, and an exception ends in a message instead of leaving the window.
void TfrmParaSet_R846PRO::RunRead() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    try {
        DevNewPrtKeyPort port(ctx_, *dev, area_);
        last403_ = -1;  // not read: only a buzzer the printer reports off leaves the volume unasked
        // Here the missing answer works the other way round from key 403: the sub-type is asked
        // only after a reported 1, so with -1 it is passed over.
        last206_ = -1;
        bool failed = false;
        // Key 138 comes first because its handler clears the name, the mask and the pairing. Key
        // 106 precedes 105, 403 precedes 404, and 206 precedes the sub-type, since the later one
        // of each pair depends on the earlier. Both control and number are named because two boxes
        // have two keys each and key 230 has two boxes.
        const auto items = Order({{"cmbBTState", 138}, {"txtBTName", 104}, {"edtSvcmask", 119},
                                  {"cbbSimplePairing", 106}, {"txtBTPWD", 105}, {"cbbMulticonn", 118},
                                  {"cbbApplet", 115}, {"cmbBuzzerVolume", 403}, {"cmbBuzzerVolume", 404},
                                  {"cmbBlack_Position", 230}, {"cmbCodepage", 301}, {"cmbPaperType", 206},
                                  {"cmbPaperType", 230}, {"cmbDensity", 203}, {"cmbFeed_after_cover_in", 215},
                                  {"cmbFeed_after_power_on", 234}, {"txtFeedAfterLocation", 208},
                                  {"txtPrintWidth", 204}, {"txtFirstPageFeed", 207}, {"cbbPrintSpeed", 202},
                                  {"cbbStandByTime", 400}, {"cbbPowerDownTime", 401}, {"cmbProtocolType", 312}});
        // While the flags are set, a value placed in the state or pairing list does not run its
        // handler. The callback calls the handlers itself, before the dependent keys are read.
        suppressBtState_ = suppressPairing_ = true;
        bool anyAnswer = false;
        // Runs after each key and before the condition of the next is tested; returning false ends
        // the read. An answer that the list cannot show still counts as an answer from the
        // printer.
        auto after = [this, &failed, &anyAnswer](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
            const bool got = outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Unshown;
            anyAnswer = anyAnswer || got;
            switch (k.Id) {
                case 138:
                    // Without a state that can be shown the window assumes off, which also makes
                    // the conditions of the other keys on this tab false. The handler is then
                    // called directly, because the signal does not come when the index stays the
                    // same.
                    if (outcome != KeyItemOutcome::Shown) SelectComboTextIfFound(cmbBTState, ctx_.ZorvVar->BtStateRec.Caption1);
                    suppressBtState_ = false;
                    cmbBTStateChange();
                    break;
                case 106:
                    // Clears the PIN and sets whether it can be edited before key 105 arrives. A
                    // skipped key 106 means the state is off, and cmbBTStateChange has already
                    // done this.
                    if (outcome != KeyItemOutcome::Skipped) cbbSimplePairingChange();
                    break;
                case 403:
                    // The condition of key 404, tested next, looks at this number.
                    if (got) last403_ = r.Value.Number;
                    break;
                case 404:
                    // A printer lacking the key is read past.
                    if (outcome != KeyItemOutcome::Skipped && KeyReadFailed(r)) {
                        // The failure is noted in a flag as well, so the general check after the
                        // read does not show the same message again.
                        ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
                        failed = true;
                        return false;
                    }
                    break;
                case 206:
                    // Stored before the handler runs and before the sub-type's condition asks for
                    // it. A key without an answer leaves -1.
                    if (got) last206_ = r.Value.Number;
                    cmbPaperTypeChange();
                    break;
                case 230:
                    // Key 230 also arrives for the position box, which does not affect the paper
                    // type, so the control's name is tested.
                    if (k.Control == "cmbPaperType") cmbPaperTypeChange();
                    break;
                default: break;
            }
            return true;
        };
        const KeyReadReport report = ReadKeys(port, items, after);
        suppressBtState_ = suppressPairing_ = false;
        // A printer that answered no key at all, or stopped answering, has not been read,
        // whatever the model.
        if (report.Opened && !failed && (!anyAnswer || report.Stopped)) {
            // A port that did not open does not reach this message, and neither does a failure
            // already shown for key 404.
            ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
            failed = true;
        }
        if (failed) ForgetUnshown(items);
    } catch (const std::exception& e) {
        // An exception can leave the read while both flags are set. Left so, later choices by the
        // user would no longer update the dependent controls.
        suppressBtState_ = suppressPairing_ = false;
        ShowInfoBox(ctx_, Text("Lang_Word_BreakDown") + " " + e.what() + " (ERRNO:20190918_130901)");
    }
}

// Works in stages: fill in defaults, check and encode the fields, then get the device and send. A
// fault in a field therefore ends it before the printer is touched.
void TfrmParaSet_R846PRO::btnWriteClick() {
    // Empty selections take the defaults, except where the read brought a value the list cannot
    // show: that key is not written and the printer keeps its value.
    if (BtOn()) {
        if (cbbSimplePairing->currentIndex() < 0 && !LeftEmptyByRead(cbbSimplePairing)) {
            // Item 1 means that no PIN is needed. The flag holds back the handler, which would
            // otherwise clear the PIN edit in the middle of the write.
            suppressPairing_ = true;
            cbbSimplePairing->setCurrentIndex(1);
            suppressPairing_ = false;
        }
        // Item 0 is the "close" choice with value 0, so an empty box is written as switched off.
        if (cbbMulticonn->currentIndex() < 0 && !LeftEmptyByRead(cbbMulticonn)) cbbMulticonn->setCurrentIndex(0);
        if (cbbApplet->currentIndex() < 0 && !LeftEmptyByRead(cbbApplet)) cbbApplet->setCurrentIndex(0);
    }
    // This is not the order of the read: the code page follows the paper keys, and the buzzer pair
    // goes last. Within the pairs the main key still leads, 206 before its sub-type and 403 before
    // 404.
    const auto items =
        Order({{"cmbBTState", 138}, {"txtBTName", 104}, {"edtSvcmask", 119}, {"cbbSimplePairing", 106},
               {"txtBTPWD", 105}, {"cbbMulticonn", 118}, {"cbbApplet", 115}, {"cmbPaperType", 206},
               {"cmbPaperType", 230}, {"cmbCodepage", 301}, {"cmbBlack_Position", 230}, {"cmbDensity", 203},
               {"cmbFeed_after_cover_in", 215}, {"cmbFeed_after_power_on", 234}, {"txtFeedAfterLocation", 208},
               {"txtPrintWidth", 204}, {"txtFirstPageFeed", 207}, {"cbbPrintSpeed", 202}, {"cbbStandByTime", 400},
               {"cbbPowerDownTime", 401}, {"cmbProtocolType", 312}, {"cmbBuzzerVolume", 403},
               {"cmbBuzzerVolume", 404}});
    std::vector<KeyWriteStep> steps;
    // The fields become finished steps here, so a blank name or a PIN of the wrong length returns
    // with nothing sent, not with half of the settings changed.
    if (!CheckKeys(items, steps)) return;
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    DevNewPrtKeyPort port(ctx_, *dev, area_);
    KeyWriteRules rules;
    rules.Unlock = ctx_.CapRfidFactoryOnly && ctx_.ZorvVar->IsFactoryMode();
    // Asks for a second acknowledgement when the model value is 2. The entries for the state and
    // the code page opt out of it for themselves through their own SecondAck.
    rules.SecondAck = ctx_.RfidModelSelA == 2;
    rules.StatusAfterSave = ctx_.RfidModelSelB == 2;
    rules.PauseMs = ctx_.Timing.KeySaveSettleMs;
    WriteKeys(port, steps, rules);
}

void TfrmParaSet_R846PRO::btnGetCodepageClick() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev || !dev->OpenPort()) return;  // the open error has been shown
    // In developer mode the entry numbered 2 is selected before the read. An answer from the
    // printer that the list can show then replaces it.
    if (ctx_.DeveloperMode) {
        std::string caption;
        FindValueByName("2", &codePages_, caption);
        SelectComboTextIfFound(cmbCodepage, caption);
    }
    DevNewPrtKeyPort port(ctx_, *dev, area_);
    // Makes the condition of key 301 true for models outside the family. It is set back at once,
    // so a later full read or write leaves the code page out again for them.
    codePageAlone_ = true;
    ReadKeys(port, {Item("cmbCodepage", 301)}, {}, false);
    codePageAlone_ = false;
}

// Sends the selected code page by itself, without checking or writing the other fields.
void TfrmParaSet_R846PRO::btnSetCodepageClick() {
    std::string number;
    const std::string text = cmbCodepage->currentText().toStdString();
    // The number found here is not used further; the search only makes sure that the caption
    // belongs to a listed code page. An empty or unknown choice ends with a request naming the
    // field.
    if (text.empty() || !FindNameByValue(text, &codePages_, number)) {
        ShowInfoBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010014_11", "{0}")), "{0}",
                                           Text("Lang_All_00210218_11")));
        return;
    }
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    // The code page alone waits for the second acknowledgement as well.
    KeyItem cp = *Item("cmbCodepage", 301);
    // The table's condition would be false here for models outside the family and would leave
    // nothing to send. It is removed from a copy, so the full write keeps its own rule.
    cp.WriteWhen = nullptr;
    cp.SecondAck = true;
    // The selected text is fetched through the table's own entry, while the changed settings of
    // the copy govern the encoding.
    KeyEncodeResult e = EncodeKeyItems({&cp}, [this](const KeyItem&) { return FieldOf(*Item("cmbCodepage", 301)); });
    // A failed encoding or an empty result ends here, before a port is used.
    if (!e.Ok || e.Steps.empty()) return;
    DevNewPrtKeyPort port(ctx_, *dev, area_);
    KeyWriteRules rules;
    rules.Unlock = ctx_.CapRfidFactoryOnly && ctx_.FactoryMode;
    rules.SecondAck = ctx_.RfidModelSelA == 2;
    rules.StatusAfterSave = ctx_.RfidModelSelB == 2;
    rules.PauseMs = 0;
    rules.FinishOnFailure = true;
    // Saved whatever the acknowledgement, and no message follows; a refusal or a printer that did
    // not answer ends it unsaved, and that, or a save or restart that did not go out, is reported.
    const KeyWriteResult r = WriteKeys(port, e.Steps, rules, false);
    if (r.MustReport()) ShowInfoBox(ctx_, FailText(r));
}

// Hands the shared reset routine what it needs: a way to mark the window busy, the command for the
// module, which succeeds when SendDo returns 0, and the settling time from the context.
void TfrmParaSet_R846PRO::btnBTRestoreFactorySettingClick() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    ResetModuleThenPrinter(
        ctx_, *dev, [this](bool busy) { SetBusy(busy); },
        [dev] { return dev->SendDo(std::string(PCmdAct_bt_para_reset)) == 0; }, ctx_.Timing.BtResetSettleMs);
}

// Puts the tab into its starting position for on or off. The name and the mask are cleared in both
// cases, so during a read this must run before their values arrive.
void TfrmParaSet_R846PRO::cmbBTStateChange() {
    const bool on = BtOn();
    txtTip_BTState->setText(Q(ReplaceTextFirst(
        on ? LangText(ctx_, LangKey("Lang_All_00210010_11", "{0}")) : LangText(ctx_, LangKey("Lang_All_00210011_11", "{0}")),
        "{0}", Text("Lang_Word_BtState"))));
    txtBTName->clear();
    edtSvcmask->clear();
    // The flag may already be set by RunRead. Saving and restoring it keeps the rest of that read
    // suppressed, where setting it to false would let the handler run too early.
    const bool suppressed = suppressPairing_;
    suppressPairing_ = true;
    if (on) {
        SetEditWritable(txtBTName);
        cbbSimplePairing->setEnabled(true);
        // Turning the state on starts from "not needed", so the PIN stays locked until the user or
        // the printer says otherwise.
        cbbSimplePairing->setCurrentIndex(1);
        cbbMulticonn->setEnabled(factory_);
        cbbApplet->setEnabled(factory_);
        cbbMulticonn->setCurrentIndex(0);
        cbbApplet->setCurrentIndex(0);
        if (factory_) SetEditWritable(edtSvcmask);
        else SetEditReadOnly(edtSvcmask);
    } else {
        SetEditReadOnly(txtBTName);
        cbbSimplePairing->setEnabled(false);
        // Off leaves the boxes empty as well as locked, so no old value looks as if it were in
        // force. The write conditions skip these keys in that state.
        cbbSimplePairing->setCurrentIndex(-1);
        cbbMulticonn->setEnabled(false);
        cbbApplet->setEnabled(false);
        cbbMulticonn->setCurrentIndex(-1);
        cbbApplet->setCurrentIndex(-1);
        SetEditReadOnly(edtSvcmask);
    }
    suppressPairing_ = suppressed;
    // Called once by hand, since the index changes above were suppressed. It must follow them
    // because it judges by the selected pairing item.
    cbbSimplePairingChange();
}

// The PIN is cleared on every call, even when it stays editable, so a read has to run this before
// key 105 and not after it.
void TfrmParaSet_R846PRO::cbbSimplePairingChange() {
    txtBTPWD->clear();
    if (PasswordNeeded()) {
        txtTip_BTPWD->setText(Q(Text("Lang_All_00210002_11")));
        SetEditWritable(txtBTPWD);
    } else {
        txtTip_BTPWD->setText(Q(Text("Lang_All_00210003_11")));
        SetEditReadOnly(txtBTPWD);
    }
}

// Shows the position row on the same text comparison that lets key 230 be written from it, so in
// models without the combined list the row is visible when its value counts.
void TfrmParaSet_R846PRO::cmbPaperTypeChange() {
    const bool blackMark = cmbPaperType->currentText().toStdString() == ctx_.Lang_PaperType_BlackMark;
    lblBlack_Position->setVisible(blackMark);
    cmbBlack_Position->setVisible(blackMark);
}
