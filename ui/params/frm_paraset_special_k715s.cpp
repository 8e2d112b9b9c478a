/*
 * Ties each printer setting of a two-tab window to a numbered key and moves the values both ways.
 * The constructor settles the model tests, creates the controls, fills the first lists and binds a
 * key table that gives each item its control, key number, converter and conditions. FormShow sets
 * the captions and starts the first read; ReadParameters walks the keys in a fixed order, and
 * btnSetClick converts the values and writes them. The option lists and sensorRowOn_ are shared
 * with the key items, which consult them at the time of use, so a refill needs no new table.
 */
#include "ui/params/frm_paraset_special_k715s.h"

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
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/codepage_lists.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/option_lists.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/common/edit_utils.h"

namespace {

// Model lists of this window.
constexpr char FullPaperModels[] = ",QV-K715E,QV-K715ES,ZOKI7,ZOKI,HXB-27M,QV-K759E,QV-K741E,,G5PLUS,";
// A model listed here loses the Arabic row as well, because the constructor derives noArabic_ from
// this list together with MinuteModels.
constexpr char NoCodePageModels[] = ",UX-X47-L6,QV-K715E-F6,QV-K715ES,";
constexpr char MinuteModels[] = ",QV-K715U,QV-K861U,Y6,";  // also: no Arabic row
// The literal is written in two pieces that the compiler joins, so the comma that ends the first
// piece is what separates Y6 from UX-X47-L6.
constexpr char CodePageModels[] =
    ",QV-K715S,QV-K715E-F6,G5PLUS,QV-K715E,QV-K715ES,ZOKI7,ZOKI,HXB-27M,QV-K759E,QV-K741E,QV-K715U,QV-K861U,Y6,"
    "UX-X47-L6,";
constexpr char SpeedModels[] = ",,";
constexpr char ResetModels[] =
    ",QV-K715,QV-K715S,QV-K715E-F6,QV-K715Q,G5PLUS,QV-K715E,ZOKI7,ZOKI,HXB-27M,QV-K759E,QV-K741E,QV-K715U,QV-K861U,"
    "Y6,UX-X47-L6,";
constexpr char CmdSetModels[] =
    ",QV-K715,QV-K715S,QV-K715E-F6,QV-K715Q,G5PLUS,QV-K715E,ZOKI7,ZOKI,HXB-27M,QV-K759E,QV-K741E,,UX-X47-L6,";
constexpr char NoSensorModels[] = ",QV-K715U,QV-K861U,Y6,QV-K715ES,";
constexpr char K861UModels[] = ",QV-K861U,";
constexpr char K715ESModels[] = ",QV-K715ES,";


}  // namespace

// Puts one empty name straight after ZOKI in the family's names. FormShow uses the result both to
// admit the current model and as the text of its notice, so the position shows. Without ZOKI the
// names stay as they are.
std::string SpecialK715SModels() {
    ModelNames names = K715FamilyNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == "ZOKI") {
            // Inserting shifts the later names and may move the storage; the loop ends here, which
            // also limits the list to one added name.
            names.insert(names.begin() + static_cast<long>(i) + 1, std::string());
            break;
        }
    return MakeFeatureModelList(names);
}

TfrmParaSet_M_IK__Special_QV_K715S::TfrmParaSet_M_IK__Special_QV_K715S(Context& ctx)
    : TSpecialK715ParaFrame(ctx, "TfrmParaSet_M_IK__Special_QV_K715S") {
    // The tests draw on three different names: the copy, the current model and the base model.
    // Take care to keep each test on its own source.
    const std::string& copy = ctx_.CurPrinterModelCopy;
    const std::string& model = ctx_.CurPrinterModel;
    fullPaper_ = FramedIn(copy, FullPaperModels);
    noCodePage_ = FramedIn(copy, NoCodePageModels);
    noArabic_ = noCodePage_ || FramedIn(copy, MinuteModels);
    speedRow_ = FramedIn(copy, SpeedModels);
    resetAfter_ = FramedIn(copy, ResetModels);
    cmdSetModel_ = SuffixIn(model, CmdSetModels);
    noSensor_ = SuffixIn(model, NoSensorModels);
    minuteModel_ = SuffixIn(model, MinuteModels);
    noName_ = SuffixIn(model, K861UModels);
    k861uBase_ = FramedIn(ctx_.CurBaseModel, K861UModels);
    k715es_ = FramedIn(ctx_.CurBaseModel, K715ESModels);
    // The order matters: BuildForm makes the controls that CreateLists fills, and CreateLists
    // settles the feed bounds before KeyTable hands them to the number converters.
    BuildForm();
    CreateLists();
    KeyTable();
    WireButtons(btnSet, btnClose, btnGet);
    // Qt emits activated only when the user picks an item, not when code changes the selection. A
    // read therefore does not come through here and rebuilds the density list by itself.
    connect(ComboBox2, &QComboBox::activated, this, &TfrmParaSet_M_IK__Special_QV_K715S::ComboBox2Change);
}

// Positions come from the grid layouts of the two tabs; the captions follow later, in CreateLists
// and InitLanguage.
void TfrmParaSet_M_IK__Special_QV_K715S::BuildForm() {
    auto* top = new QVBoxLayout(this);
    pagecA = Make<QTabWidget>(this, "pagecA", {});
    top->addWidget(pagecA);
    tabsUserParaA = Make<QWidget>(pagecA, "tabsUserParaA", {});
    auto* g = new QGridLayout(tabsUserParaA);
    auto label = [this](const char* n) { return Make<QLabel>(tabsUserParaA, n, {}); };
    lblBTNameLen = label("lblBTNameLen");
    txtBTName = MakeRow<QLineEdit>(g, lblBTName, "lblBTName", "txtBTName", lblBTNameLen);
    lblBTPWDLen = label("lblBTPWDLen");
    txtBTPWD = MakeRow<QLineEdit>(g, lblBTPWD, "lblBTPWD", "txtBTPWD", lblBTPWDLen);
    chkSimplePairing = MakeRow<QCheckBox>(g, lblSimplePairing, "lblSimplePairing", "chkSimplePairing");
    cmbDensity = MakeRow<QComboBox>(g, lblDensity, "lblDensity", "cmbDensity");
    cmbPaperType = MakeRow<QComboBox>(g, lblPaperType, "lblPaperType", "cmbPaperType");
    ComboBox2 = MakeRow<QComboBox>(g, Label3, "Label3", "ComboBox2");
    ComboBox1 = MakeRow<QComboBox>(g, Label2, "Label2", "ComboBox1");
    AddStandbyAndFeedRows(g);
    cbbArabicDeformation = MakeRow<QComboBox>(g, lblArabicDeformation, "lblArabicDeformation", "cbbArabicDeformation");
    cmbCodepage = MakeRow<QComboBox>(g, edtlbl_Codepage, "edtlbl_Codepage", "cmbCodepage");
    cmdSpeed = MakeRow<QComboBox>(g, lblSpeed, "lblSpeed", "cmdSpeed");
    cmbMenuLanague = MakeRow<QComboBox>(g, lblScreenLanguage, "lblScreenLanguage", "cmbMenuLanague");
    cmbLanague = MakeRow<QComboBox>(g, lblLanguage, "lblLanguage", "cmbLanague");
    // rowCount() is the index just past the last row, so the stretch goes to an empty row that
    // takes the spare height and keeps the real rows together at the top.
    g->setRowStretch(g->rowCount(), 1);
    pagecA->addTab(tabsUserParaA, {});

    tabsUserParaB = Make<QWidget>(pagecA, "tabsUserParaB", {});
    auto* b = new QGridLayout(tabsUserParaB);
    edtlbl_Codepage1 = Make<QLabel>(tabsUserParaB, "edtlbl_Codepage1", {});
    cmbCodepage1 = Make<QComboBox>(tabsUserParaB, "cmbCodepage1", {});
    AddRow(b, edtlbl_Codepage1, cmbCodepage1);
    txtSupport_Codepage = Make<QLabel>(tabsUserParaB, "txtSupport_Codepage", {});
    AddRow(b, nullptr, txtSupport_Codepage);
    btnGetCodepage = Make<QPushButton>(tabsUserParaB, "btnGetCodepage", {});
    btnSetCodepage = Make<QPushButton>(tabsUserParaB, "btnSetCodepage", {});
    AddRow(b, btnGetCodepage, btnSetCodepage);
    b->setRowStretch(b->rowCount(), 1);
    pagecA->addTab(tabsUserParaB, {});

    pnlTool = AddToolRow(top, "pnlTool", &btnGet, btnSet, btnClose, true);

    // Runs after both tabs are built, since findChildren searches the whole tree below the window.
    // The lists are filled and refilled later, and this policy lets each box follow its contents.
    for (QComboBox* c : findChildren<QComboBox*>()) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    LimitTypedLength(txtBTName, 16);
    SetUpPinAndFeeds(txtBTPWD, txtFirstPageFeed, txtFeedAfterLocation, 0);
}

// Lists, bounds, sensor and cover rows and the timers of the window's creation.
void TfrmParaSet_M_IK__Special_QV_K715S::CreateLists() {
    const std::string colon = Text("Lang_All_00010002_11");
    SetControlCaption(lblArabicDeformation, Text("Lang_All_00210117_11") + colon);
    FillCombo(cbbArabicDeformation, ctx_.ZorvVar->ArabicCaptions);
    // Both ranges start as -10 to 10, and a QV-K861U base narrows them. They must be final before
    // the labels below are set, so that Label1 reads (0 - 5)mm on such a base and (-10 - 10)mm on
    // others.
    if (k861uBase_) {
        firstMin_ = 0;
        firstMax_ = 5;
        locMin_ = 0;
        locMax_ = 10;
    }
    auto range = [](int lo, int hi) { return "(" + std::to_string(lo) + " - " + std::to_string(hi) + ")mm"; };
    SetControlCaption(Label1, range(firstMin_, firstMax_));
    SetControlCaption(Label18, range(locMin_, locMax_));
    FillCoverFeedList(ctx_, &coverFeedList_);
    FillSensorTypeList(ctx_, &sensorList_);
    FillCombo(ComboBox1, ValuesOfNameValueList(coverFeedList_));
    FillCombo(ComboBox2, ValuesOfNameValueList(sensorList_));
    // On other base models both language lists stay empty. The same flag hides their rows and
    // keeps keys 402 and 300 out of reads and writes, so the three places have to stay in step.
    if (k861uBase_) {
        FillMenuLanguageList(ctx_, &menuLanguageList_);
        FillMenuLanguageList(ctx_, &languageList_);
        FillCombo(cmbMenuLanague, ValuesOfNameValueList(menuLanguageList_));
        FillCombo(cmbLanague, ValuesOfNameValueList(languageList_));
    }
    for (QWidget* w : {static_cast<QWidget*>(lblScreenLanguage), static_cast<QWidget*>(cmbMenuLanague),
                       static_cast<QWidget*>(lblLanguage), static_cast<QWidget*>(cmbLanague)})
        w->setVisible(k861uBase_);
    // These items are seconds, from 0 to 60 in steps of 5. ReadParameters replaces them with
    // minutes on minute models.
    FillCombo(cmbStandBy, KeyCmdNumberTexts(0, 60, 5));
    FillCombo(ComboBox3, KeyCmdNumberTexts(0, 6, 1));
    // Outside developer mode the window shows its first tab only.
    pagecA->setTabVisible(1, ctx_.DeveloperMode);
    // The sensor captions are not loaded yet, so customerSensorText_ is still empty and this first
    // fill takes the list chosen by model.
    RebuildDensityList();
}

void TfrmParaSet_M_IK__Special_QV_K715S::InitLanguage() {
    const std::string colon = Text("Lang_All_00010002_11");
    setWindowTitle(Q(ctx_.Lang_ParaSet));
    pagecA->setTabText(0, Q(ctx_.Lang_ParaSet));
    pagecA->setTabText(1, Q(ctx_.Lang_ParaSet));
    pagecA->setCurrentWidget(tabsUserParaA);
    pagecA->setTabVisible(1, ctx_.DeveloperMode);
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    set(lblSpeed, Text("FormPrintSpeed"));
    set(lblFirstPageFeed, Text("lblPrintStartingPosition"));
    set(lblScreenLanguage, Text("lblScreenlanguage"));
    set(lblLanguage, Text("lbllanguage"));
    set(lblFeedAfterLocation, Text("lblPrintStopPosition"));
    set(lblBTNameLen, Text("FormParaSet_U935_lblBTNameLen"));
    set(lblBTName, Text("_BTName"));
    set(lblBTPWD, Text("_BTPWD"));
    set(lblBTPWDLen, Text("FormParaSet_K715S_lblBTPWDLen"));
    set(lblDensity, Text("FormParaSet_K715S_lblDensity"));
    set(lblPaperType, Text("Lang_All_00210093_11"));
    set(lblStandBy, Text("FormParaSet_K715S_lblStandBy"));
    set(btnGet, Text("Lang_All_00210102_11"));
    set(btnSet, Text("_Set"));
    set(btnClose, Text("_Close"));
    set(Label3, Text("FormParaSet_K715S_lblPhotoelectric"));
    set(lblPowerDown, Text("FormParaSet_ZNX56_lblPowerDown"));
    set(Label2, Text("FormParaSet_K715_lblFeedType"));
    set(lblSimplePairing, Text("Lang_All_00210129_14"));
    set(edtlbl_Codepage, Text("Lang_All_00210218_11") + colon);
    set(edtlbl_Codepage1, Text("Lang_All_00210218_11") + colon);
    set(btnGetCodepage, Text("Lang_All_00210102_11"));
    set(btnSetCodepage, Text("_Set"));
    // Both texts are compared with what ComboBox2 shows: the first in RebuildDensityList, the
    // second after key 405 is read. They match only if the sensor list carries exactly the same
    // captions.
    customerSensorText_ = Text("csutomerItem");
    sensorItem8Text_ = Text("FormParaSet_K715S_cmbPhotoelectric_Item8");

    // The item for key 206 was given the address of paperList_ in KeyTable, before the list had
    // entries, so filling it this late is enough. Refill the combo box whenever the list changes.
    if (fullPaper_) FillPaperTypeListFull(ctx_, &paperList_);
    else FillPaperTypeList2(ctx_, &paperList_);
    FillCombo(cmbPaperType, ValuesOfNameValueList(paperList_));

    lblArabicDeformation->setVisible(!noArabic_);
    cbbArabicDeformation->setVisible(!noArabic_);
    edtlbl_Codepage->setVisible(!noCodePage_);
    cmbCodepage->setVisible(!noCodePage_);
    FillCombo(cmdSpeed, KeyCmdNumberTexts(50, 100, 1));
    lblSpeed->setVisible(speedRow_);
    cmdSpeed->setVisible(speedRow_);

    // The capability raises both rights. A model that is merely listed in CodePageModels gets the
    // first argument true and the second false.
    const bool capAll = ctx_.ModelCap_0142020002 == 1;
    SetCodePageRights(capAll || FramedIn(ctx_.CurPrinterModelCopy, CodePageModels), capAll);
    // Minute models get their unit in these labels during the read; clearing them first keeps them
    // blank for the others.
    Label10->clear();
    Label16->clear();
}

// Describes the keys but not their order: ReadParameters and btnSetClick each name their own
// sequence by control and key number. The conditions capture this and the converters take
// addresses of member lists, so the items must not outlive the window.
void TfrmParaSet_M_IK__Special_QV_K715S::KeyTable() {
    std::vector<KeyItem> t;
    // Finish setting up the returned item before the next add: t is a vector, and growing it can
    // invalidate references to its elements.
    auto add = [&t](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        return AddKeyCmdItem(t, control, id, wire, std::move(conv));
    };

    // The PIN: read with the length byte 32, written with 4.
    AddKeyCmdPin(t, 32).Written = false;
    AddKeyCmdPin(t, 4).Read = false;

    // The command set decides the sensor row (read only; its value is handled after the read).
    KeyItem& cmdSet = add("ComboBox2", 312, KeyWire::U8, {});
    cmdSet.Written = false;
    // This test also acts. A model without a sensor gets its row hidden and sensorRowOn_ cleared
    // here, since no value of key 312 will arrive to do it.
    cmdSet.ReadWhen = [this] {
        if (cmdSetModel_) return true;
        if (noSensor_) {
            sensorRowOn_ = false;
            Label3->setVisible(false);
            ComboBox2->setVisible(false);
        }
        return false;
    };

    // Simple pairing: 1 clears the box, any other value ticks it; written inverted.
    add("chkSimplePairing", 106, KeyWire::U8, KeyCmdPairingConverter(true));

    KeyItem& name = add("txtBTName", 104, KeyWire::Text, KeyCmdTextConverter());
    name.Length = 32;
    name.Area = 1;
    name.ReadWhen = name.WriteWhen = [this] { return !noName_; };

    add("cmbPaperType", 206, KeyWire::U8, OptionListRefConverter(&paperList_, KeyMissing::Skip));
    KeyItem& menu = add("cmbMenuLanague", 402, KeyWire::U8, OptionListRefConverter(&menuLanguageList_, KeyMissing::Skip));
    menu.ReadWhen = menu.WriteWhen = [this] { return k861uBase_; };
    KeyItem& lang = add("cmbLanague", 300, KeyWire::U8, OptionListRefConverter(&languageList_, KeyMissing::Skip));
    lang.ReadWhen = lang.WriteWhen = [this] { return k861uBase_; };
    std::vector<std::pair<std::string, std::string>> speeds;
    for (const std::string& s : KeyCmdNumberTexts(50, 100, 1)) speeds.emplace_back(s, s);
    KeyItem& speed = add("cmdSpeed", 202, KeyWire::U8, ValueCaptionConverter(speeds, KeyMissing::Skip));
    speed.ReadWhen = speed.WriteWhen = [this] { return speedRow_; };

    // Standby: seconds shown as the item's text (minute models: the item of the minutes); an
    // empty box cannot be written.
    KeyConverter standby;
    const std::string standbyErr = ConversionError("FormParaSet_K715S_lblStandBy");
    // On a minute model the list position is the value, so index 5 gives 5 * 60 = 300 seconds.
    // This holds only with the 0 to 90 list in steps of 1 that ReadParameters installs. Other
    // models convert the item's text, with the upper limit of the 32-bit wire type.
    standby.Encode = [this, standbyErr](const KeyField& f) {
        if (minuteModel_) {
            if (f.Index < 0) return KeyEncode::Error(standbyErr);
            return KeyEncode::Number(static_cast<int64_t>(f.Index) * 60);
        }
        return NumberTextConverter(0, UINT32_MAX, standbyErr).Encode(f);
    };
    // The lookup happens during the read, after the items have been replaced for minute models.
    standby.Decode = [this](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{{}, StandbyIndex(v.Number)};
    };
    add("cmbStandBy", 400, KeyWire::U32, standby);

    // Power-off: item index = minutes div 60 (minute models: div 10).
    add("ComboBox3", 401, KeyWire::U32, KeyCmdScaledIndexConverter(ComboBox3, minuteModel_ ? 10 : 60));

    // The wire type is signed because the lower bound can be -10. The bounds are passed as they
    // stand when the table is built.
    add("txtFeedAfterLocation", 208, KeyWire::S16,
        NumberConverter(8, 1, locMin_, locMax_, ConversionError("lblPrintStopPosition")));
    add("txtFirstPageFeed", 207, KeyWire::S16,
        NumberConverter(8, 1, firstMin_, firstMax_, ConversionError("lblPrintStartingPosition")));

    // This is the second item on ComboBox2: key 312 decides whether the row exists, key 405
    // carries the selection. sensorRowOn_ starts false and turns true only during a read, so a
    // write before that leaves 405 out.
    KeyItem& sensor = add("ComboBox2", 405, KeyWire::U8, OptionListRefConverter(&sensorList_, KeyMissing::Skip));
    sensor.ReadWhen = sensor.WriteWhen = [this] { return sensorRowOn_; };

    KeyItem& density = add("cmbDensity", 203, KeyWire::U8, OptionListRefConverter(&densityList_, KeyMissing::Skip));
    // The test always passes and is here for its side effect: the density list has to fit the
    // sensor just read before the value of key 203 is looked up in it.
    density.ReadWhen = [this] {
        RebuildDensityList();
        return true;
    };

    // The cover key: 241 for the base model QV-K715ES, else 215; decided at each read and write.
    KeyItem& cover215 = add("ComboBox1", 215, KeyWire::U8, OptionListRefConverter(&coverFeedList_, KeyMissing::Skip));
    // The two tests are exact opposites, so one key at a time serves ComboBox1 and both items can
    // stand in each sequence.
    cover215.ReadWhen = cover215.WriteWhen = [this] { return !FramedIn(ctx_.CurBaseModel, K715ESModels); };
    KeyItem& cover241 = add("ComboBox1", 241, KeyWire::U8, OptionListRefConverter(&coverFeedList_, KeyMissing::Skip));
    cover241.ReadWhen = cover241.WriteWhen = [this] { return FramedIn(ctx_.CurBaseModel, K715ESModels); };

    TZorvVar& z = *ctx_.ZorvVar;
    std::vector<std::pair<std::string, std::string>> arabic;
    // Value and caption are paired by position; stopping at the shorter list avoids reading past
    // the end of the other.
    for (size_t i = 0; i < z.ArabicValues.size() && i < z.ArabicCaptions.size(); ++i)
        arabic.emplace_back(z.ArabicValues[i], z.ArabicCaptions[i]);
    KeyItem& shaping = add("cbbArabicDeformation", 304, KeyWire::U8, ValueCaptionConverter(arabic, KeyMissing::Zero));
    shaping.ReadWhen = shaping.WriteWhen = [this] { return !noArabic_; };

    KeyItem& cp = add("cmbCodepage", 301, KeyWire::U8, OptionListRefConverter(&codePageList_, KeyMissing::Skip));
    cp.ReadWhen = [this] { return !noCodePage_; };

    SetCaptionKey("txtBTPWD", "Lang_All_00210129_22");
    SetCaptionKey("chkSimplePairing", "Lang_All_00210129_14");
    SetCaptionKey("txtBTName", "Lang_All_00210129_12");
    SetCaptionKey("cmbPaperType", "Lang_All_00210093_11");
    SetCaptionKey("cmbMenuLanague", "lblScreenlanguage");
    SetCaptionKey("cmbLanague", "lbllanguage");
    SetCaptionKey("cmbStandBy", "Lang_All_00210132_11");
    SetCaptionKey("ComboBox3", "Lang_All_00210119_12");
    SetCaptionKey("txtFeedAfterLocation", "Lang_All_00210185_11");
    SetCaptionKey("txtFirstPageFeed", "Lang_All_00210184_11");
    SetCaptionKey("ComboBox2", "Lang_All_00210088_12");  // the command set shows no status text
    SetCaptionKey("cmbDensity", "Lang_All_00210095_11");
    SetCaptionKey("ComboBox1", "Lang_All_00210137_11");
    SetCaptionKey("cbbArabicDeformation", "Lang_All_00210117_11");
    SetCaptionKey("cmbCodepage", "Lang_All_00210218_11");
    SetNoStop("txtBTPWD");
    BindCmdKeys(std::move(t));
}

// Finds the standby item by its text, not by arithmetic. On a minute model 300 seconds becomes 5
// and selects the item "5"; elsewhere 30 selects "30". A number in neither form, such as 33 in the
// list with steps of 5, gives -1, which means no selection.
int TfrmParaSet_M_IK__Special_QV_K715S::StandbyIndex(int64_t seconds) const {
    const int64_t shown = minuteModel_ ? seconds / 60 : seconds;
    int i = cmbStandBy->findText(Q(std::to_string(shown)), Qt::MatchExactly);
    if (i < 0) i = cmbStandBy->findText(Q(std::to_string(seconds)), Qt::MatchExactly);
    return i;
}

bool TfrmParaSet_M_IK__Special_QV_K715S::MinuteModel() const { return minuteModel_; }

// Chooses between two density lists by the sensor now shown. The test for an empty text is needed
// because a box without a selection also returns an empty text, which would otherwise count as a
// match before the captions are loaded.
void TfrmParaSet_M_IK__Special_QV_K715S::RebuildDensityList() {
    if (ComboBox2->currentText().toStdString() == customerSensorText_ && !customerSensorText_.empty())
        FillDensityList(ctx_, &densityList_);
    else
        FillDensityListByModel(ctx_, &densityList_);
    // The selection is carried over by caption, since the same position may mean something else in
    // the new list. It becomes -1 if the caption is gone or nothing was selected before, so a
    // refill never picks a density by itself.
    const QString kept = cmbDensity->currentText();
    const bool had = cmbDensity->currentIndex() >= 0;
    FillCombo(cmbDensity, ValuesOfNameValueList(densityList_));
    cmbDensity->setCurrentIndex(had ? cmbDensity->findText(kept, Qt::MatchExactly) : -1);
}

void TfrmParaSet_M_IK__Special_QV_K715S::ComboBox2Change() { RebuildDensityList(); }

// Any edit other than txtFirstPageFeed is held to the bounds of the stop position, so a further
// number field would need its own case.
void TfrmParaSet_M_IK__Special_QV_K715S::CheckValue(QLineEdit* edit) {
    const bool first = edit == txtFirstPageFeed;
    ClampKeyCmdEdit(edit, first ? firstMin_ : locMin_, first ? firstMax_ : locMax_);
}

// Turns away a model outside the list with a notice and a timed close, before any caption is set
// or key read. Otherwise InitLanguage must come before the read, which needs the sensor texts, the
// paper list and the code page rights.
void TfrmParaSet_M_IK__Special_QV_K715S::FormShow() {
    if (!IsCurrentModelIn(ctx_, SpecialK715SModels())) {
        ShowInfoBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210257_11", "{0}")), "{0}",
                                           SpecialK715SModels()));
        tmCloseForm->start();
        return;
    }
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
    // Only a USB port needs the printer object created first. If that fails, the error is shown
    // and no first read is started, but the window stays open.
    if (ctx_.CurPortString.find("USB") == std::string::npos) {
        ReadTimer->start();
    } else {
        const int code = PrtPrinterCreator(ctx_, ctx_.SdkModelName);
        ctx_.LastResult = code;
        if (code != 0) ShowErrorBox(ctx_, ctx_.Lang_Err_CreatePrinter, code);
        else ReadTimer->start();
    }
    TKeyParaFrame::FormShow();
}

// Prepares rows and lists that depend on the model, then reads the keys in sequence. The callback
// handles what a converter cannot do alone, such as showing the sensor row or keeping the raw
// Arabic mode number.
TKeyCmdParaFrame::ReadOutcome TfrmParaSet_M_IK__Special_QV_K715S::ReadParameters() {
    ReadOutcome out;
    const uint32_t start = Ticks();
    ShowStatus({});
    // What the model alone decides, before the first key.
    if (noName_)
        for (QWidget* w : {static_cast<QWidget*>(lblBTName), static_cast<QWidget*>(txtBTName),
                           static_cast<QWidget*>(lblBTNameLen)})
            w->setVisible(false);
    FillCodePageListByModel(ctx_, &codePageList_);
    {
        // The old choice survives the refill only while the code page can be written. Otherwise
        // the box stays empty until key 301 supplies a value.
        const QString kept = cmbCodepage->currentText();
        FillCombo(cmbCodepage, ValuesOfNameValueList(codePageList_));
        cmbCodepage->setCurrentIndex(codePageWritable_ ? cmbCodepage->findText(kept, Qt::MatchExactly) : -1);
    }
    // Must precede the reads of keys 400 and 401. With steps of 1 from 0 the standby index equals
    // the minutes, which the standby converter relies on.
    if (minuteModel_) {
        FillCombo(cmbStandBy, KeyCmdNumberTexts(0, 90, 1));
        SetControlCaption(Label10, "M");
        FillCombo(ComboBox3, KeyCmdNumberTexts(0, 360, 10));
        SetControlCaption(Label16, "M");
    }
    CmdKeyPort port(ctx_, 1, AreaFlagByte());
    bool densityRebuilt = false;
    // Key 312 comes before 405 because it switches the sensor row on or off, and 405 before 203
    // because the density list depends on the sensor shown. Control and key are named together
    // since ComboBox1 and ComboBox2 each serve two keys.
    const auto items =
        Ordered({{"txtBTPWD", 105}, {"ComboBox2", 312}, {"chkSimplePairing", 106}, {"txtBTName", 104},
               {"cmbPaperType", 206}, {"cmbMenuLanague", 402}, {"cmbLanague", 300}, {"cmdSpeed", 202},
               {"cmbStandBy", 400}, {"ComboBox3", 401}, {"txtFeedAfterLocation", 208}, {"txtFirstPageFeed", 207},
               {"ComboBox2", 405}, {"cmbDensity", 203}, {"ComboBox1", 215}, {"ComboBox1", 241},
               {"cbbArabicDeformation", 304}, {"cmbCodepage", 301}});
    const KeyReadReport report =
        ReadSequence(port, items, [&](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
            // Unshown counts too: key 312 has no converter, yet its value is needed below.
            const bool got = outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Unshown;
            if (k.Id == 312 && got) {
                // Command set 0 turns the sensor row on, and any other number turns it off; the
                // item for key 405 checks this flag next.
                sensorRowOn_ = r.Value.Number == 0;
                Label3->setVisible(sensorRowOn_);
                ComboBox2->setVisible(sensorRowOn_);
            }
            // Sets the index directly, so a standby time that is not in the list clears the box.
            if (k.Id == 400 && got) cmbStandBy->setCurrentIndex(StandbyIndex(r.Value.Number));
            if (k.Id == 405 && got) ComboBox2->setEnabled(ComboBox2->currentText().toStdString() != sensorItem8Text_);
            if (k.Id == 203) densityRebuilt = true;
            if (k.Id == 304 && got) arabicModeValueText_ = std::to_string(r.Value.Number);
        });
    // Covers a sequence that ended before key 203, so that the density list still fits the sensor
    // shown.
    if (report.Opened && !densityRebuilt) RebuildDensityList();
    return FinishRead(report, start, false);  // a port that did not open has shown its error
}

// Checks the PIN first, then converts the values and only then sets up the port, so an entry that
// cannot be converted stops the job before anything is sent. Key 312 is absent because it is read
// only.
void TfrmParaSet_M_IK__Special_QV_K715S::btnSetClick() {
    if (!PinIsFourChars(txtBTPWD)) return;
    const auto items =
        Ordered({{"txtBTName", 104}, {"txtBTPWD", 105}, {"chkSimplePairing", 106}, {"cmbPaperType", 206},
               {"cmbMenuLanague", 402}, {"cmbLanague", 300}, {"cmdSpeed", 202}, {"ComboBox2", 405},
               {"cmbDensity", 203}, {"cmbStandBy", 400}, {"ComboBox3", 401}, {"txtFeedAfterLocation", 208},
               {"txtFirstPageFeed", 207}, {"ComboBox1", 215}, {"ComboBox1", 241}, {"cbbArabicDeformation", 304},
               {"cmbCodepage", 301}});
    std::vector<KeyWriteStep> steps;
    if (!CheckKeys(WrittenOnly(items), steps)) return;
    CmdKeyPort port(ctx_, 1, AreaFlagByte());
    KeyWriteRules rules = CapabilityWriteRules();
    rules.PauseMs = ctx_.Timing.KeyCmdWriteSettleMs;
    rules.Reset = resetAfter_;
    const KeyWriteResult r = WriteKeys(port, steps, rules);
    // After a failed write the window stays open with the entries in place.
    if (r.ok()) close();
}
