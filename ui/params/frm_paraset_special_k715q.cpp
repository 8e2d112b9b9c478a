/*
 * Builds the key parameter window of one printer model, fills it from the printer and writes the
 * user's choices back. The constructor makes the widgets and binds a table that ties each control
 * name to a key number, a wire type and a converter. Showing the window checks the model, fills
 * the texts and lists, prepares the port and starts the timer for the first read. Reading and
 * writing then run the same ordered list of keys through that table. The lists must be filled
 * before a read, because a value shows as a selection among their items.
 */
#include "ui/params/frm_paraset_special_k715q.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "comm/cmd_key.h"
#include "core/catalog.h"
#include "core/codepage_lists.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/option_lists.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"

TfrmParaSet_M_IK__Special_QV_K715Q::TfrmParaSet_M_IK__Special_QV_K715Q(Context& ctx)
    : TSpecialK715ParaFrame(ctx, "TfrmParaSet_M_IK__Special_QV_K715Q") {
    // The order matters: the key table takes the ComboBox3 pointer by value and the wiring takes
    // the button pointers, so the widgets must exist first.
    BuildForm();
    KeyTable();
    WireButtons(btnSet, btnClose, btnGet);
    btnClose->setFocus();
}

void TfrmParaSet_M_IK__Special_QV_K715Q::BuildForm() {
    auto* top = new QVBoxLayout(this);
    pagecA = Make<QTabWidget>(this, "pagecA", {});
    ShowTabsWhole(pagecA);
    top->addWidget(pagecA);

    tabsUserParaA = Make<QWidget>(pagecA, "tabsUserParaA", {});
    auto* g = new QGridLayout(tabsUserParaA);
    auto label = [this](const char* n) { return Make<QLabel>(tabsUserParaA, n, {}); };
    lblBTPWDLen = label("lblBTPWDLen");
    txtBTPWD = MakeRow<QLineEdit>(g, lblBTPWD, "lblBTPWD", "txtBTPWD", lblBTPWDLen);
    chkSimplePairing = Make<QCheckBox>(tabsUserParaA, "chkSimplePairing", {});
    AddRow(g, nullptr, chkSimplePairing);
    cmbDensity = MakeRow<QComboBox>(g, lblDensity, "lblDensity", "cmbDensity");
    cmbPaperType = MakeRow<QComboBox>(g, lblPaperType, "lblPaperType", "cmbPaperType");
    AddStandbyAndFeedRows(g);
    ComboBox1 = MakeRow<QComboBox>(g, Label2, "Label2", "ComboBox1");
    g->setRowStretch(g->rowCount(), 1);
    pagecA->addTab(tabsUserParaA, {});

    tabsUserParaB = Make<QWidget>(pagecA, "tabsUserParaB", {});
    auto* b = new QGridLayout(tabsUserParaB);
    cmbCodepage = MakeRow<QComboBox>(b, edtlbl_Codepage, "edtlbl_Codepage", "cmbCodepage");
    txtSupport_Codepage = Make<QLabel>(tabsUserParaB, "txtSupport_Codepage", {});
    AddRow(b, nullptr, txtSupport_Codepage);
    btnGetCodepage = Make<QPushButton>(tabsUserParaB, "btnGetCodepage", {});
    btnSetCodepage = Make<QPushButton>(tabsUserParaB, "btnSetCodepage", {});
    AddRow(b, btnGetCodepage, btnSetCodepage);
    b->setRowStretch(b->rowCount(), 1);
    pagecA->addTab(tabsUserParaB, {});

    // This page holds no controls but occupies tab index 2. InitLanguage addresses the tabs by
    // number, so removing or moving a page shifts the captions and the developer mode switches.
    tabsFactoryParaA = Make<QWidget>(pagecA, "tabsFactoryParaA", {});
    new QVBoxLayout(tabsFactoryParaA);
    pagecA->addTab(tabsFactoryParaA, {});

    tabpFactoryHideA = Make<QWidget>(pagecA, "tabpFactoryHideA", {});
    auto* hide = new QVBoxLayout(tabpFactoryHideA);
    pnlFactoryHideA = Make<QWidget>(tabpFactoryHideA, "pnlFactoryHideA", {});
    hide->addWidget(pnlFactoryHideA);
    hide->addStretch();
    auto* f = new QGridLayout(pnlFactoryHideA);
    ComboBox2 = MakeRow<QComboBox>(f, Label3, "Label3", "ComboBox2");
    pagecA->addTab(tabpFactoryHideA, {});

    pnlTool = AddToolRow(top, "pnlTool", &btnGet, btnSet, btnClose, true);

    // Runs after all pages are built, since findChildren sees only the combo boxes that exist at
    // this moment.
    for (QComboBox* c : findChildren<QComboBox*>()) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SetUpPinAndFeeds(txtBTPWD, txtFirstPageFeed, txtFeedAfterLocation, 2);
    FillCombo(cmbStandBy, KeyCmdNumberTexts(0, 60, 10));
    FillCombo(ComboBox3, KeyCmdNumberTexts(0, 6, 1));
    Label10->setText("S");
    Label16->setText("H");
    Label1->setText("(0-10)mm");
    Label18->setText("(0-10)mm");
    // Outside developer mode the window shows its first tab only.
    for (int i = 1; i < pagecA->count(); ++i) pagecA->setTabVisible(i, false);
}

void TfrmParaSet_M_IK__Special_QV_K715Q::InitLanguage() {
    setWindowTitle(Q(ctx_.Lang_ParaSet));
    for (int i = 0; i < 3; ++i) pagecA->setTabText(i, Q(ctx_.Lang_ParaSet));
    // The hidden factory page holds the photo-sensor row alone and is named after it.
    pagecA->setTabText(3, Q(LangText(ctx_, "FormParaSet_K715S_lblPhotoelectric")));
    // The first tab is made current before the others are shown or hidden, so the window opens on
    // the user page in either mode.
    pagecA->setCurrentWidget(tabsUserParaA);
    pagecA->setTabVisible(1, ctx_.DeveloperMode);
    pagecA->setTabVisible(2, ctx_.DeveloperMode);
    pagecA->setTabVisible(3, ctx_.DeveloperMode);
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    set(lblBTPWD, LangText(ctx_, "_BTPWD"));
    set(lblBTPWDLen, LangText(ctx_, "FormParaSet_K715S_lblBTPWDLen"));
    set(lblDensity, LangText(ctx_, "FormParaSet_K715S_lblDensity"));
    set(lblPaperType, LangText(ctx_, "Lang_All_00210093_11"));
    set(lblStandBy, LangText(ctx_, "FormParaSet_K715S_lblStandBy"));
    set(lblFeedAfterLocation, LangText(ctx_, "FormParaSet_K715S_lblFeedAfterLocation"));
    set(lblFirstPageFeed, LangText(ctx_, "FormParaSet_K715S_lblFirstPageFeed"));
    set(btnGet, LangText(ctx_, "Lang_All_00210102_11"));
    set(btnSet, LangText(ctx_, "_Set"));
    set(btnClose, LangText(ctx_, "_Close"));
    set(Label3, LangText(ctx_, "FormParaSet_K715S_lblPhotoelectric"));
    set(lblPowerDown, LangText(ctx_, "FormParaSet_ZNX56_lblPowerDown"));
    set(Label2, LangText(ctx_, "FormParaSet_K715_lblFeedType"));
    chkSimplePairing->setText(Q(LangText(ctx_, "Lang_All_00210129_14")));
    set(edtlbl_Codepage, LangText(ctx_, "Lang_All_00210218_11") + LangText(ctx_, "Lang_All_00010002_11"));
    set(btnGetCodepage, LangText(ctx_, "Lang_All_00210102_11"));
    set(btnSetCodepage, LangText(ctx_, "_Set"));

    // These lists are filled here and not in BuildForm because their items are language texts. For
    // the lists with an index converter the item position is the key's value: Disable at 0 and
    // Enable at 1 for ComboBox1, so reordering the items would change what is sent.
    FillCombo(cmbPaperType, KeyCmdPaperItems(ctx_));
    FillCombo(cmbDensity, {ctx_.Lang_DensityA, ctx_.Lang_DensityB, ctx_.Lang_DensityC});
    FillCombo(ComboBox2, KeyCmdSensorItems(ctx_));
    FillCombo(ComboBox1, {ctx_.Lang_Disable, ctx_.Lang_Enable});

    const bool capAll = ctx_.ModelCap_0142020002 == 1;
    SetCodePageRights(capAll, capAll);
    // The converter of key 301 holds the address of codePageList_, so filling the member now,
    // after the table was bound, is enough. The combo box takes its items from the same list, and
    // the two must be refilled together.
    FillCodePageListByModel(ctx_, &codePageList_);
    FillCombo(cmbCodepage, ValuesOfNameValueList(codePageList_));
}

// Runs once, in the constructor, before the language texts and the code page list are loaded.
// Whatever depends on them must therefore be reached through a pointer or looked up at call time,
// not copied here.
void TfrmParaSet_M_IK__Special_QV_K715Q::KeyTable() {
    std::vector<KeyItem> t;
    auto add = [&t](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        return AddKeyCmdItem(t, control, id, wire, std::move(conv));
    };
    // The reference points into t, and later additions may move its items, so finish all changes
    // to the PIN item before adding the next key.
    KeyItem& pin = AddKeyCmdPin(t, 4);
    pin.WholeText = true;
    AskPinAgainWhenEmpty(pin, "Lang_All_00210129_22", 1);
    // Simple pairing: at ParamValueMode 1 the printer's 1 means off.
    KeyConverter pairingPlain = KeyCmdPairingConverter(false), pairingInverted = KeyCmdPairingConverter(true);
    KeyConverter pairing;
    // Both converters are copied into the lambdas, while ParamValueMode is looked up at every
    // call, so a mode set after construction still takes effect. Encode and Decode must test the
    // same condition, or a value read and written back unchanged would flip.
    pairing.Encode = [this, pairingPlain, pairingInverted](const KeyField& f) {
        return (ctx_.ParamValueMode == 1 ? pairingInverted : pairingPlain).Encode(f);
    };
    pairing.Decode = [this, pairingPlain, pairingInverted](const KeyWireValue& v) {
        return (ctx_.ParamValueMode == 1 ? pairingInverted : pairingPlain).Decode(v);
    };
    add("chkSimplePairing", 106, KeyWire::U8, pairing);
    add("cmbPaperType", 206, KeyWire::U8, KeyCmdPaperConverter());
    // A printer value beyond a list's items shows no selection, and a list without a selection is
    // not written.
    add("cmbDensity", 203, KeyWire::U8, IndexConverter(0, 3));
    // Encoding turns the chosen text into a number, so the item "30" is sent as 30, not as its
    // position 3. Decoding gives nothing on purpose, and ReadParameters selects the item itself.
    KeyConverter standby = NumberTextConverter(0, UINT32_MAX, ConversionError("FormParaSet_K715S_lblStandBy"));
    standby.Decode = [](const KeyWireValue&) -> std::optional<KeyField> { return std::nullopt; };  // by the read
    add("cmbStandBy", 400, KeyWire::U32, standby);
    // The list counts hours while the key carries the hour times 60: item 2 goes out as 120.
    add("ComboBox3", 401, KeyWire::U32, KeyCmdScaledIndexConverter(ComboBox3, 60));
    AddFeedKeys(t, 8, 8);
    add("ComboBox2", 405, KeyWire::U8, IndexConverter(0, 7));
    add("ComboBox1", 215, KeyWire::U8, IndexConverter(0, 2));
    add("cmbCodepage", 301, KeyWire::U8, OptionListRefConverter(&codePageList_, KeyMissing::Skip));

    SetCaptionKey("txtBTPWD", "Lang_All_00210129_22");
    SetCaptionKey("chkSimplePairing", "Lang_All_00210129_14");
    SetCaptionKey("cmbPaperType", "Lang_All_00210093_11");
    SetCaptionKey("cmbDensity", "Lang_All_00210095_11");
    SetCaptionKey("cmbStandBy", "Lang_All_00210132_11");
    SetCaptionKey("ComboBox3", "Lang_All_00210119_12");
    SetCaptionKey("txtFeedAfterLocation", "Lang_All_00210185_11");
    SetCaptionKey("txtFirstPageFeed", "Lang_All_00210184_11");
    SetCaptionKey("ComboBox1", "Lang_All_00210137_11");
    SetCaptionKey("cmbCodepage", "Lang_All_00210218_11");
    SetNoStop("txtBTPWD");
    // Must stay last, as t is moved away here.
    BindCmdKeys(std::move(t));
}

void TfrmParaSet_M_IK__Special_QV_K715Q::FormShow() {
    TKeyParaFrame::FormShow();
    // Any other model gets the message and the closing timer, and the return comes before the port
    // setup and the read timer, so this handler starts no read for it.
    if (ctx_.CurPrinterModelCopy != PrtName_QV_K715Q) {
        ShowInfoBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210257_11", "{0}")), "{0}",
                                           PrtName_QV_K715Q));
        tmCloseForm->start();
        return;
    }
    LoadFormIcon(ctx_, this);
    // Texts and lists come before the timer, so the first read finds the items it has to select.
    // The timer starts only if the port setup succeeded.
    InitLanguage();
    ApplyLangFont(ctx_, this);
    if (SetUpTsplPort()) ReadTimer->start();
}

TKeyCmdParaFrame::ReadOutcome TfrmParaSet_M_IK__Special_QV_K715Q::ReadParameters() {
    const uint32_t start = Ticks();
    ShowStatus({});
    CmdKeyWholeTextPort port(ctx_, 1, AreaFlagByte());
    // Each pair must match a control name and key number in KeyTable. btnSetClick holds the same
    // list, so a key added for reading usually has to be added there too.
    const auto items = Ordered({{"txtBTPWD", 105}, {"chkSimplePairing", 106}, {"cmbPaperType", 206},
                                {"cmbDensity", 203}, {"cmbStandBy", 400}, {"ComboBox3", 401},
                                {"txtFeedAfterLocation", 208}, {"txtFirstPageFeed", 207}, {"ComboBox2", 405},
                                {"ComboBox1", 215}, {"cmbCodepage", 301}});
    const KeyReadReport report =
        ReadSequence(port, items, [&](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
            // Unshown counts as received because key 400 has a decoder that never yields a value,
            // yet its number did arrive.
            const bool got = outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Unshown;
            // The PIN field takes what came (of the request once more where the first brought no
            // text), also nothing.
            if (k.Id == 105 && outcome != KeyItemOutcome::Shown) txtBTPWD->setText(QString::fromStdString(r.Value.Text));
            if (k.Id == 400 && got) {
                // The number is matched as whole text: 30 selects "30", while a value that is not
                // in the list gives -1 and clears the selection instead of leaving the old one
                // standing.
                int i = cmbStandBy->findText(QString::number(r.Value.Number), Qt::MatchExactly);
                cmbStandBy->setCurrentIndex(i);
            }
        });
    return FinishRead(report, start, true);
}

void TfrmParaSet_M_IK__Special_QV_K715Q::btnSetClick() {
    if (!PinIsFourChars(txtBTPWD)) return;
    const auto items = Ordered({{"txtBTPWD", 105}, {"chkSimplePairing", 106}, {"cmbPaperType", 206},
                                {"cmbDensity", 203}, {"cmbStandBy", 400}, {"ComboBox3", 401},
                                {"txtFeedAfterLocation", 208}, {"txtFirstPageFeed", 207}, {"ComboBox2", 405},
                                {"ComboBox1", 215}, {"cmbCodepage", 301}});
    std::vector<KeyWriteStep> steps;
    // All fields are checked and turned into steps before the port object is made, so a bad entry
    // stops the write before any key is sent.
    if (!CheckKeys(items, steps)) return;
    CmdKeyPort port(ctx_, 1, AreaFlagByte());
    const KeyWriteResult r = WriteKeys(port, steps, CapabilityWriteRules(), false);
    if (r.What == KeyWriteResult::Kind::NotOpened) return;  // the open error has been shown
    // Tested after the NotOpened case, which also counts as a failure and would otherwise bring a
    // second message. The window stays open with the entries intact.
    if (!r.ok()) {
        ShowInfoBox(ctx_, FailText(r));
        return;
    }
    if (IsCurrentModelIn(ctx_, ctx_.K715QResetAfterWriteModels)) {
        // The restart waits until the printer has had the configured settle time after the last
        // key.
        port.Pause(ctx_.Timing.KeyCmdResetSettleMs);
        // Starts at 0, so a send that never sets it counts as failed.
        int ok = 0;
        KeySendDo(ctx_, KeyProtoDo, ok, true, std::string(PCmdAct_reset_printer));
        if (ok != 1) {  // the restart did not go out (or its port did not open)
            // The parameters are already written at this point and only the restart failed. A
            // hand-made result lets FailText word it like a failed write.
            KeyWriteResult failed;
            failed.What = KeyWriteResult::Kind::ActionFailed;
            failed.FailedAction = std::string(PCmdAct_reset_printer);
            ShowInfoBox(ctx_, FailText(failed));
            return;
        }
    }
    ShowInfoBox(ctx_, ctx_.Lang_ParaSet_OK);
    close();
}
