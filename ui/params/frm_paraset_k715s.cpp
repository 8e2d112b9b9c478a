/*
 * Shows printer settings as rows and moves them as separate numbered keys instead of one block.
 * The constructor picks the rows for the current model, builds the controls and binds the key
 * table; FormShow later fills the option lists, sets the texts, lays out the rows and starts the
 * read timer. The option lists are shared: combo boxes show their values while the key converters
 * hold their addresses, so they must be filled before InitLanguage and before a read. The row
 * flags are shared too, deciding both what is visible and which keys are transferred.
 */
#include "ui/params/frm_paraset_k715s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "comm/cmd_key.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/option_lists.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/common/edit_utils.h"

namespace {

constexpr int kMargin = 8, kGap = 6, kRowHeight = 23;
constexpr int PageControlTabHeight = 25;  // the height a page control adds for its tab row


}  // namespace

T_frmParaSet_K715S::T_frmParaSet_K715S(Context& ctx) : TKeyCmdParaFrame(ctx, "T_frmParaSet_K715S"), rows_(&ctx) {
    // The three model lists work in opposite directions: being in the first turns the name row on,
    // while being in the second or third turns the sensor or cover row off.
    nameRowOn_ = IsCurrentModelIn(ctx_, ctx_.K715SBlockRowModels);
    sensorRowOn_ = !IsCurrentModelIn(ctx_, ctx_.K715SBlockRowModels2);
    coverRowOn_ = !IsCurrentModelIn(ctx_, ctx_.K715SBlockRowModels3);
    BuildForm();
    // Runs before the option lists have content, which works because the converters take pointers
    // to the lists and not copies. The controls, however, must already have been built.
    KeyTable();
    WireButtons(btnSet, btnClose);
}

// This limit is used twice, for the range text beside the edit and for the clamp in CheckValue, so
// the two cannot drift apart. LocFeedMax works the same way from its own model list, and a model
// may therefore allow 5 in one feed and 10 in the other.
int T_frmParaSet_K715S::FirstFeedMax() const { return IsCurrentModelIn(ctx_, ctx_.K715SFirstFeedMmModels) ? 5 : 10; }
int T_frmParaSet_K715S::LocFeedMax() const { return IsCurrentModelIn(ctx_, ctx_.K715SLocateFeedMmModels) ? 5 : 10; }
// The power-off rows count minutes when the capability says so, else hours.
int T_frmParaSet_K715S::PowerOffScale() const { return ctx_.ModelCap_0128000050 == 2 ? 1 : 60; }

// Positions and most sizes given here are provisional, since LayoutRows sets them again once texts
// and font are known. The name strings matter more: KeyTable refers to the inputs by the same
// strings, so renaming a control means changing both places.
void T_frmParaSet_K715S::BuildForm() {
    pagecA = Make<QTabWidget>(this, "pagecA", {kMargin, kMargin, 400, 300});
    tabsUserParaA = Make<QWidget>(pagecA, "tabsUserParaA", {});
    pnlUserParaA = Make<QWidget>(tabsUserParaA, "pnlUserParaA", {0, 0, 400, 280});
    pagecA->addTab(tabsUserParaA, {});
    tabsUserParaB = Make<QWidget>(pagecA, "tabsUserParaB", {});
    txtSupport_BtName = Make<QLabel>(tabsUserParaB, "txtSupport_BtName", {kMargin, kMargin, 300, kRowHeight});
    pagecA->addTab(tabsUserParaB, {});

    QWidget* p = pnlUserParaA;
    auto label = [p](const char* n) { return Make<QLabel>(p, n, {0, 0, 120, kRowHeight}); };
    auto edit = [p](const char* n) { return Make<QLineEdit>(p, n, {0, 0, 150, kRowHeight}); };
    auto combo = [p](const char* n) {
        auto* c = Make<QComboBox>(p, n, {0, 0, 150, kRowHeight});
        // Makes the size hint follow the current items, which LayoutRows reads after InitLanguage
        // has filled the boxes.
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return c;
    };
    lblBtName = label("lblBtName");
    edtBtName = edit("edtBtName");
    lblBTPWD = label("lblBTPWD");
    txtBTPWD = edit("txtBTPWD");
    lblBTPWDLen = label("lblBTPWDLen");
    chkSimplePairing = Make<QCheckBox>(p, "chkSimplePairing", {0, 0, 150, kRowHeight});
    lblDensity = label("lblDensity");
    cmbPrintDensity = combo("cmbPrintDensity");
    lblPaperType = label("lblPaperType");
    cmbPaperType = combo("cmbPaperType");
    Label3 = label("Label3");
    ComboBox2 = combo("ComboBox2");
    Label2 = label("Label2");
    ComboBox1 = combo("ComboBox1");
    lblSleepStandBy = label("lblSleepStandBy");
    cmbSleepStandBy = combo("cmbSleepStandBy");
    Label10 = label("Label10");
    lblShutdownTime = label("lblShutdownTime");
    cmbShutdownTime = combo("cmbShutdownTime");
    Label16 = label("Label16");
    lblFirstPageFeed = label("lblFirstPageFeed");
    txtFirstPageFeed = edit("txtFirstPageFeed");
    Label1 = label("Label1");
    lblFeedAfterLocation = label("lblFeedAfterLocation");
    txtFeedAfterLocation = edit("txtFeedAfterLocation");
    Label18 = label("Label18");

    pnlTool = Make<QWidget>(this, "pnlTool", {kMargin, 0, 400, 36});
    btnSet = Make<QPushButton>(pnlTool, "btnSet", {0, 4, 90, 28});
    btnClose = Make<QPushButton>(pnlTool, "btnClose", {0, 4, 90, 28});
    StatusBarA = Make<QStatusBar>(this, "StatusBarA", {});
    StatusBarA->setSizeGripEnabled(false);

    // Typing stops at 31, one below the Length of 32 that KeyTable gives the name key.
    LimitTypedLength(edtBtName, 31);
    SetUpPinAndFeeds(txtBTPWD, txtFirstPageFeed, txtFeedAfterLocation, 2);
}

// The converters in KeyTable point at these same four members, so they must be filled in place; a
// list kept elsewhere would leave the combo box and the wire value out of step.
void T_frmParaSet_K715S::CreateLists() {
    FillPrintDensityList(ctx_, &densityList_);
    // A capability value of 3 selects the short paper list; any other value goes through the
    // flag-dependent one.
    if (ctx_.ModelCap_0121000002 == 3) FillPaperTypeListShort(ctx_, &paperList_);
    else FillPaperTypeListByFlag(ctx_, &paperList_);
    FillSleepTimeList(ctx_, &standbyList_);
    FillShutdownTimeList(ctx_, &powerOffList_);
}

void T_frmParaSet_K715S::InitLanguage() {
    setWindowTitle(Q(ctx_.Lang_ParaSet));
    pagecA->setTabText(0, Q(ctx_.Lang_ParaSet));
    pagecA->setTabText(1, Q(ctx_.Lang_ParaSet));
    // The second page stays in the tab widget but out of sight. Its note still takes part in the
    // width computed by LayoutRows.
    pagecA->setTabVisible(1, false);

    // The row list is rebuilt from nothing, so calling this method again, for example at another
    // show, does not double the rows.
    rows_.Clear();
    // LayoutRows depends on the order of the controls: caption, input, then an optional unit or
    // range label. A row with a single control, such as the pairing box, is placed in the input
    // column. The row's height is taken from its input.
    auto row = [this](std::initializer_list<QWidget*> controls, QWidget* input, const char* name, bool visible) {
        TObj_Ult_PrtPara* r = rows_.AddNew();
        for (QWidget* c : controls) r->AddControl(c);
        r->Name = LangText(ctx_, name);
        r->Visible = visible;
        r->TheHeight = input->height();
    };
    row({lblBtName, edtBtName}, edtBtName, "Lang_All_00210129_12", nameRowOn_);
    row({lblBTPWD, txtBTPWD, lblBTPWDLen}, txtBTPWD, "_BTPWD", true);
    row({chkSimplePairing}, chkSimplePairing, "Lang_All_00210129_14", true);
    row({lblDensity, cmbPrintDensity}, cmbPrintDensity, "FormParaSet_K715S_lblDensity", true);
    row({lblPaperType, cmbPaperType}, cmbPaperType, "Lang_All_00210093_11", true);
    row({Label3, ComboBox2}, ComboBox2, "FormParaSet_K715S_lblPhotoelectric", sensorRowOn_);
    row({Label2, ComboBox1}, ComboBox1, "FormParaSet_K715_lblFeedType", coverRowOn_);
    row({lblSleepStandBy, cmbSleepStandBy, Label10}, cmbSleepStandBy, "FormParaSet_K715S_lblStandBy", true);
    row({lblShutdownTime, cmbShutdownTime, Label16}, cmbShutdownTime, "FormParaSet_ZNX56_lblPowerDown", true);
    row({lblFirstPageFeed, txtFirstPageFeed, Label1}, txtFirstPageFeed, "FormParaSet_K715S_lblFirstPageFeed", true);
    row({lblFeedAfterLocation, txtFeedAfterLocation, Label18}, txtFeedAfterLocation,
        "FormParaSet_K715S_lblFeedAfterLocation", true);

    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    set(lblBtName, LangText(ctx_, "Lang_All_00210129_12") + LangText(ctx_, "Lang_All_00010002_11"));
    std::string support = LangText(ctx_, NameRowOn() ? "Lang_All_00010024_11" : "Lang_All_00010023_11");
    // Developer mode puts the caption of the name row and a colon in front of the note.
    if (ctx_.DeveloperMode) support = LangText(ctx_, "Lang_All_00210129_12") + ":" + support;
    set(txtSupport_BtName, support);
    set(lblBTPWD, LangText(ctx_, "_BTPWD"));
    set(lblBTPWDLen, LangText(ctx_, "FormParaSet_K715S_lblBTPWDLen"));
    set(lblPaperType, LangText(ctx_, "Lang_All_00210093_11"));
    set(lblDensity, LangText(ctx_, "FormParaSet_K715S_lblDensity"));
    set(lblSleepStandBy, LangText(ctx_, "FormParaSet_K715S_lblStandBy"));
    set(lblFeedAfterLocation, LangText(ctx_, "FormParaSet_K715S_lblFeedAfterLocation"));
    set(lblFirstPageFeed, LangText(ctx_, "FormParaSet_K715S_lblFirstPageFeed"));
    set(btnSet, LangText(ctx_, "_Set"));
    set(btnClose, LangText(ctx_, "_Close"));
    set(Label3, LangText(ctx_, "FormParaSet_K715S_lblPhotoelectric"));
    set(lblShutdownTime, LangText(ctx_, "FormParaSet_ZNX56_lblPowerDown"));
    set(Label2, LangText(ctx_, "FormParaSet_K715_lblFeedType"));
    chkSimplePairing->setText(Q(LangText(ctx_, "Lang_All_00210129_14")));

    FillCombo(cmbPaperType, ValuesOfNameValueList(paperList_));
    FillCombo(cmbPrintDensity, ValuesOfNameValueList(densityList_));
    FillCombo(ComboBox2, KeyCmdSensorItems(ctx_));
    // This box has no option list behind it. KeyTable ties it to an index converter, so the order
    // Disable, Enable carries the meaning and must not be swapped.
    FillCombo(ComboBox1, {ctx_.Lang_Disable, ctx_.Lang_Enable});
    FillCombo(cmbSleepStandBy, ValuesOfNameValueList(standbyList_));
    FillCombo(cmbShutdownTime, ValuesOfNameValueList(powerOffList_));

    set(Label10, LangText(ctx_, "Lang_All_00210120_13"));
    set(Label16, LangText(ctx_, IsCurrentModelIn(ctx_, ctx_.K715SBlockLabelModels) ? "Lang_All_00210120_13"
                                                                                     : "Lang_All_00210120_14"));
    // The range texts come from the same functions as the clamp limits: a maximum of 5 shows
    // "(0-5)", otherwise "(0-10)", each followed by this unit.
    const std::string mm = LangText(ctx_, "Lang_All_00210105_11");
    set(Label1, (FirstFeedMax() == 5 ? "(0-5)" : "(0-10)") + mm);
    set(Label18, (LocFeedMax() == 5 ? "(0-5)" : "(0-10)") + mm);
}

// The rows from the top down, each control grown to its text: captions in one column, inputs
// in the next, unit and range labels after them; then the page, the tool panel and the status
// bar under each other.
void T_frmParaSet_K715S::LayoutRows() {
    // First pass: find the widest caption and the widest input, with at least 150 for inputs. A
    // single-control row widens the input column alone. Visible is not tested, so hidden rows
    // count as well and the columns do not depend on which rows a model shows.
    int captionWidth = 0, inputWidth = 150;
    for (const auto& r : rows_.Rows) {
        const auto& c = r->Controls;
        if (c.size() == 1) {
            inputWidth = std::max(inputWidth, CaptionWidth(c[0]));
            continue;
        }
        captionWidth = std::max(captionWidth, CaptionWidth(c[0]));
        inputWidth = std::max(inputWidth, c[1]->sizeHint().width());
    }
    // With a widest caption of 100 the inputs start at 8 + 100 + 6 = 114, and with inputs of 150
    // the right edge is 264 before any unit label.
    const int inputX = kMargin + captionWidth + kGap;
    int right = inputX + inputWidth;
    // Second pass: set x and width. The y of 0 is a placeholder, as the vertical places come from
    // rows_.Layout below.
    for (const auto& r : rows_.Rows) {
        const auto& c = r->Controls;
        if (c.size() == 1) {
            c[0]->setGeometry(inputX, 0, inputWidth, kRowHeight);
            continue;
        }
        c[0]->setGeometry(kMargin, 0, captionWidth, kRowHeight);
        c[1]->setGeometry(inputX, 0, inputWidth, kRowHeight);
        if (c.size() > 2) {
            c[2]->setGeometry(inputX + inputWidth + kGap, 0, CaptionWidth(c[2]), kRowHeight);
            right = std::max(right, c[2]->x() + c[2]->width());
        }
    }
    // The panel has to hold the longer of the widest row and the note on the hidden second page,
    // with margins.
    const int panelWidth = std::max(right + kMargin, CaptionWidth(txtSupport_BtName) + 2 * kMargin);
    const int panelHeight = rows_.Layout(kMargin) + kMargin;
    pnlUserParaA->setGeometry(0, 0, panelWidth, panelHeight);
    // Takes the larger of 25 and the tab bar's hint plus 6: a hint of 17 gives 25, a hint of 22
    // gives 28. A large font can therefore not cut into the panel.
    const int tabHeight = std::max(PageControlTabHeight, pagecA->tabBar()->sizeHint().height() + 6);
    pagecA->setGeometry(kMargin, kMargin, panelWidth + 6, panelHeight + tabHeight);
    txtSupport_BtName->resize(CaptionWidth(txtSupport_BtName), kRowHeight);

    // The buttons grow first because the tool width and both button positions below are computed
    // from their final widths.
    for (QPushButton* b : {btnSet, btnClose}) GrowToCaption(b);
    const int toolWidth = std::max(pagecA->width(), btnSet->width() + btnClose->width() + 3 * kGap);
    pnlTool->setGeometry(kMargin, pagecA->y() + pagecA->height() + kGap, toolWidth, 36);
    // The buttons are placed from the right edge inwards. With a tool width of 400 and two buttons
    // of 90, Close lands at 310 and Set at 310 - 6 - 90 = 214.
    btnClose->move(toolWidth - btnClose->width(), 4);
    btnSet->move(btnClose->x() - kGap - btnSet->width(), 4);
    const int clientWidth = toolWidth + 2 * kMargin;
    const int statusHeight = StatusBarA->sizeHint().height();
    StatusBarA->setGeometry(0, pnlTool->y() + pnlTool->height(), clientWidth, statusHeight);
    // The size is fixed to the computed content, so the user cannot resize the window; this is
    // also why the status bar has no size grip. A later change of text or font needs LayoutRows
    // again.
    setFixedSize(clientWidth, StatusBarA->y() + statusHeight);
}

void T_frmParaSet_K715S::KeyTable() {
    std::vector<KeyItem> t;
    // The returned reference is to an item in the growing vector t. Finish with it before the next
    // add, because growth may move the items and leave the reference dangling; the code below sets
    // up name, pin, sensor and cover in that way.
    auto add = [&t](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        return AddKeyCmdItem(t, control, id, wire, std::move(conv));
    };
    KeyItem& name = add("edtBtName", 104, KeyWire::Text, KeyCmdTextConverter());
    name.Length = 32;
    // One condition serves both directions, so a model without the name row neither reads nor
    // writes key 104. It is evaluated when called, through this, not when the table is built.
    name.ReadWhen = name.WriteWhen = [this] { return nameRowOn_; };
    KeyItem& pin = AddKeyCmdPin(t, 4);
    pin.WholeText = true;
    AskPinAgainWhenEmpty(pin, "Lang_All_00210129_22", 1);
    add("chkSimplePairing", 106, KeyWire::U8, KeyCmdPairingConverter(false));
    // Passes the address of a list that is still empty at this point; CreateLists fills it when
    // the window is shown.
    add("cmbPaperType", 206, KeyWire::U8, OptionListRefConverter(&paperList_, KeyMissing::Skip));
    add("cmbPrintDensity", 203, KeyWire::U8, OptionListRefConverter(&densityList_, KeyMissing::Skip));
    add("cmbSleepStandBy", 400, KeyWire::U32, OptionListRefConverter(&standbyList_, KeyMissing::Skip));
    // Power-off: the row's value in minutes or hours (PowerOffScale), the wire in minutes.
    const KeyConverter rows = OptionListRefConverter(&powerOffList_, KeyMissing::Skip);
    KeyConverter powerOff;
    // Captures rows by value since the local converter ends with this method while the table lives
    // on. Only a real value is scaled; other outcomes, such as a skipped field, pass through
    // unchanged. A row value of 2 is sent as 120 when rows count hours and as 2 when they count
    // minutes.
    powerOff.Encode = [this, rows](const KeyField& f) {
        KeyEncode e = rows.Encode(f);
        if (e.What == KeyEncode::Kind::Value) e.Value.Number *= PowerOffScale();
        return e;
    };
    // The inverse of Encode: 120 from the printer becomes row value 2 at a scale of 60, and the
    // list converter then looks for that row. Both directions must use the same scale, or a read
    // followed by a write would change the setting.
    powerOff.Decode = [this, rows](const KeyWireValue& v) {
        KeyWireValue row = v;
        row.Number = v.Number / PowerOffScale();
        return rows.Decode(row);
    };
    add("cmbShutdownTime", 401, KeyWire::U32, powerOff);
    // The two factors are chosen from separate model lists, so one feed may use 12 while the other
    // uses 8. AddFeedKeys takes the locate factor first and the first-page factor second; swapping
    // them would still compile.
    const int locDots = IsCurrentModelIn(ctx_, ctx_.K715SLocateFeedDotModels) ? 12 : 8;
    const int firstDots = IsCurrentModelIn(ctx_, ctx_.K715SFirstFeedDotModels) ? 12 : 8;
    AddFeedKeys(t, locDots, firstDots);
    KeyItem& sensor = add("ComboBox2", 405, KeyWire::U8, IndexConverter(0, 7));
    // The flag that hides the row also keeps key 405 out of reads and writes, so a setting the
    // user cannot see is not sent. The cover key below follows the same pattern.
    sensor.ReadWhen = sensor.WriteWhen = [this] { return sensorRowOn_; };
    KeyItem& cover = add("ComboBox1", 215, KeyWire::U8, IndexConverter(0, 2));
    cover.ReadWhen = cover.WriteWhen = [this] { return coverRowOn_; };

    // These keys are separate from the row captions and may differ from them: density uses
    // "Lang_All_00210095_11" here but "FormParaSet_K715S_lblDensity" on the form. Rewording a
    // setting means looking at both.
    SetCaptionKey("txtBTPWD", "Lang_All_00210129_22");
    SetCaptionKey("chkSimplePairing", "Lang_All_00210129_14");
    SetCaptionKey("cmbPaperType", "Lang_All_00210093_11");
    SetCaptionKey("cmbPrintDensity", "Lang_All_00210095_11");
    SetCaptionKey("cmbSleepStandBy", "Lang_All_00210132_11");
    SetCaptionKey("cmbShutdownTime", "Lang_All_00210119_12");
    SetCaptionKey("txtFeedAfterLocation", "Lang_All_00210185_11");
    SetCaptionKey("txtFirstPageFeed", "Lang_All_00210184_11");
    SetCaptionKey("ComboBox2", "Lang_All_00210088_12");
    SetCaptionKey("ComboBox1", "Lang_All_00210137_11");
    SetNoStop("edtBtName");
    SetNoStop("txtBTPWD");
    // The table is moved away here, so add further keys above this line.
    BindCmdKeys(std::move(t));
}

// Any edit other than txtFirstPageFeed is treated as the locate feed, so a third number field
// would need its own limit here.
void T_frmParaSet_K715S::CheckValue(QLineEdit* edit) {
    ClampKeyCmdEdit(edit, 0, edit == txtFirstPageFeed ? FirstFeedMax() : LocFeedMax());
}

// The order matters: the lists feed the combo boxes filled by InitLanguage, and the layout
// measures the finished texts.
void T_frmParaSet_K715S::FormShow() {
    TKeyParaFrame::FormShow();
    LoadFormIcon(ctx_, this);
    CreateLists();
    InitLanguage();
    ApplyLangFont(ctx_, this);
    LayoutRows();  // after the font, so that every caption is measured in it
    // Without a usable port the timer is not started, so no read is attempted from here.
    if (SetUpTsplPort()) ReadTimer->start();
}

// The tick count is taken before anything else, so that FinishRead can measure from the start of
// the whole read. Keys of switched-off rows are still in AllKeys(); their ReadWhen conditions
// leave them out.
TKeyCmdParaFrame::ReadOutcome T_frmParaSet_K715S::ReadParameters() {
    const uint32_t start = Ticks();
    ShowStatus({});
    const uint8_t area = AreaFlagByte();
    CmdKeyWholeTextPort port(ctx_, area, area);
    return FinishRead(ReadSequence(port, AllKeys(), {}), start, true);
}

// Input is checked before the port object is created: first the PIN, then the whole key table,
// which fills steps. A rejected value therefore returns with nothing written and the entries still
// on screen.
void T_frmParaSet_K715S::btnSetClick() {
    if (!PinIsFourChars(txtBTPWD)) return;
    std::vector<KeyWriteStep> steps;
    if (!CheckKeys(AllKeys(), steps)) return;
    const uint8_t area = AreaFlagByte();
    CmdKeyPort port(ctx_, area, area);
    // The window closes only after a successful write; otherwise it stays open with the user's
    // entries for another try.
    if (WriteKeys(port, steps, CapabilityWriteRules()).ok()) close();
}
