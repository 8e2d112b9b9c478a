/*
 * Builds and runs the program's main window: a printer list with buttons to add, modify, delete
 * and test an entry, above a scrolling area of feature buttons. The constructor makes the
 * controls, connects them and loads the language and command libraries; the rest of the set-up
 * waits for the first show event, which runs FormShow once. FormShow settles file names, edition
 * and language, then the texts, the command library and the printer list, and its order matters
 * because later steps read what earlier ones left in the shared Context. Clicks go to handlers
 * that mostly work on that same Context. Destroying the window also frees the global objects, so
 * nothing may use them after it.
 */
#include "ui/main/frm_main_mobile.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "comm/optional_libs.h"
#include "core/capability.h"
#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/company_list.h"
#include "core/context.h"
#include "core/editions.h"
#include "core/feature_lists.h"
#include "core/ftnvar.h"
#include "core/language.h"
#include "core/logs.h"
#include "core/startup.h"
#include "core/zorvvar.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_translations.h"
#include "ui/common/screen_fit.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_factory.h"
#include "ui/main/feature_buttons.h"
#include "ui/main/printer_list.h"
#include "ui/main/frm_test_main.h"
#include "ui/main/tool_launch.h"

namespace {

// The model lists of section "ParameterSet" that the window keeps for the life of the program.
struct ParameterSetList {
    // The key is what ReadParameterSet looks up; list is a pointer to the Context string that
    // receives the result. The tables therefore stay constant and meet a real Context only when
    // they are read.
    const char* key;
    std::string Context::*list;
};
// In both tables the key has the same spelling as the Context member it fills. A new list needs
// the member in Context and one row here; no other code in the reading loop changes.
constexpr ParameterSetList ButtonLists[] = {
    {"IsbtnTempletManage", &Context::IsbtnTempletManage},
    {"IsbtnHeadFeed", &Context::IsbtnHeadFeed},
    {"NIsbtnSetCodepage", &Context::NIsbtnSetCodepage},
    {"NIsbtnPrintConfigInfo", &Context::NIsbtnPrintConfigInfo},
    {"NIsbtnDownloadFont", &Context::NIsbtnDownloadFont},
    {"IsbtnDownloadImages", &Context::IsbtnDownloadImages},
    {"IsbtnWifiConfig", &Context::IsbtnWifiConfig},
};
constexpr ParameterSetList WindowLists[] = {
    {"G651_ParameterSetting", &Context::G651_ParameterSetting},
    {"G784_ParameterSetting", &Context::G784_ParameterSetting},
    {"DRG7_ParameterSetting", &Context::DRG7_ParameterSetting},
    {"XWB9_ParameterSetting", &Context::XWB9_ParameterSetting},
    {"ZNX56_ParameterSetting", &Context::ZNX56_ParameterSetting},
    {"Para512Length", &Context::Para512Length},
    {"ZNX5BT4_ParameterSetting", &Context::ZNX5BT4_ParameterSetting},
    {"ZNX5LV_ParameterSetting", &Context::ZNX5LV_ParameterSetting},
    {"ZNX4_ParameterSetting", &Context::ZNX4_ParameterSetting},
    {"R846_ParameterSetting", &Context::R846_ParameterSetting},
    {"K715_ParameterSetting", &Context::K715_ParameterSetting},
    {"K715S_ParameterSetting", &Context::K715S_ParameterSetting},
    {"K583_ParameterSetting", &Context::K583_ParameterSetting},
    {"R846PRO_ParameterSetting", &Context::R846PRO_ParameterSetting},
    {"FontPacket1024B", &Context::FontPacket1024B},
    {"ZNXPrintConfigCMD", &Context::ZNXPrintConfigCMD},
    {"OnlyChinese", &Context::OnlyChinese},
};

// Works on the half-open range first to last, so an empty range reads nothing. Each string is
// overwritten, not appended to: the first row of ButtonLists assigns ctx.IsbtnTempletManage.
void ReadParameterSetLists(Context& ctx, const ParameterSetList* first, const ParameterSetList* last) {
    for (const ParameterSetList* p = first; p != last; ++p)
        ctx.*(p->list) = ReadParameterSet(ctx, p->key);
}

// The button is made without a caption; InitLanguage supplies the text later, except where the
// caller sets it. The parent owns the button, and left and top count from the parent's corner.
QPushButton* MakeButton(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(left, top, width, height);
    return b;
}

// The menu owns the action it creates, so the returned pointer is valid as long as the menu and
// must not be deleted separately.
QAction* MakeItem(QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    return a;
}

}  // namespace

// The order is fixed: ConnectControls dereferences the pointers that CreateControls fills. File
// names, language and printer list are not available yet at this point; they come with FormShow.
T_frmMain_Mobile::T_frmMain_Mobile(Context& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName("frmMain_Mobile");
    // CustomizeWindowHint switches off the default title bar set, so every wanted part has to be
    // listed. The maximise button is not in the list, which fits a window of fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(DesignClientWidth, DesignClientHeight);
    CreateControls();
    ConnectControls();
    FormCreate();
}

// The body runs before the QWidget base deletes the child controls, so they still exist while
// FormDestroy works.
T_frmMain_Mobile::~T_frmMain_Mobile() { FormDestroy(); }

void T_frmMain_Mobile::CreateControls() {
    lblPrinterList = new QLabel(this);
    lblPrinterList->setObjectName("lblPrinterList");
    lblPrinterList->setGeometry(8, 8, 185, 13);

    lvPrinterList = new TPrinterListView(this);
    lvPrinterList->setObjectName("lvPrinterList");
    lvPrinterList->setGeometry(7, 25, 355, 145);

    // The four buttons form a column to the right of the list, which ends at 7 + 355 = 362. The
    // last one ends at 140 + 30 = 170, level with the bottom of the list at 25 + 145, and the
    // scroll area starts 6 pixels lower.
    btnAddPrinter = MakeButton(this, "btnAddPrinter", 368, 25, 121, 30);
    btnModifyPrinter = MakeButton(this, "btnModifyPrinter", 368, 61, 121, 30);
    btnDeletePrinter = MakeButton(this, "btnDeletePrinter", 368, 101, 121, 30);
    btnConnectTest = MakeButton(this, "btnConnectTest", 368, 140, 121, 30);

    sBoxA = new QScrollArea(this);
    sBoxA->setObjectName("sBoxA");
    sBoxA->setGeometry(8, 176, 480, 575);
    sBoxA->setFrameShape(QFrame::NoFrame);
    // The content widget follows the size of the visible area and grows past it only when its
    // minimum size demands that, which is when scroll bars appear.
    sBoxA->setWidgetResizable(true);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    sBoxAContent = new QWidget;
    sBoxAContent->setObjectName("sBoxAContent");
    sBoxA->setWidget(sBoxAContent);

    // The design page that holds three feature buttons and the function group until the window
    // is first shown.
    pagecA = new QTabWidget(this);
    pagecA->setObjectName("pagecA");
    pagecA->setGeometry(500, 176, 265, 575);
    tabsA = new QWidget;
    tabsA->setObjectName("tabsA");
    pagecA->addTab(tabsA, "tabsA");
    gpbFunction = new QGroupBox(tabsA);
    gpbFunction->setObjectName("gpbFunction");
    gpbFunction->setGeometry(8, 200, 240, 120);

    // Feature buttons; their places here are the design's, the layout moves them.
    const int w = FeatureButtonWidth, h = FeatureButtonHeight;
    // Places a button in a two-column grid: an even cell goes left at x = 33, an odd one right at
    // x = 66 + w, and cell / 2 is the row. Cell 5 is thus in the right column of row 2, at y = 2 *
    // (h + 19) + 27. The object name matters beyond styling, since ConnectControls passes some of
    // these names on as the tool to open.
    auto feature = [&](QWidget* parent, const char* name, int cell) -> QPushButton* {
        auto* b = new TFeatureButton(parent);
        b->setObjectName(name);
        b->setGeometry(cell % 2 ? 2 * 33 + w : 33, (cell / 2) * (h + 19) + 27, w, h);
        return b;
    };
    // Counts only the buttons placed in the scroll area. Those on tabsA take fixed even cells 0, 2
    // and 4, the left column of that page, and do not advance it.
    int cell = 0;
    btnPrintText = feature(sBoxAContent, "btnPrintText", cell++);
    btnPrinterInformation = feature(sBoxAContent, "btnPrinterInformation", cell++);
    btnSetCodepage = feature(sBoxAContent, "btnSetCodepage", cell++);
    btnPrintConfigInfo = feature(sBoxAContent, "btnPrintConfigInfo", cell++);
    btnDownloadFont = feature(sBoxAContent, "btnDownloadFont", cell++);
    btnTempletManage = feature(sBoxAContent, "btnTempletManage", cell++);
    btnParameterSetting = feature(sBoxAContent, "btnParameterSetting", cell++);
    Button1 = feature(sBoxAContent, "Button1", cell++);
    btnCommandTest = feature(sBoxAContent, "btnCommandTest", cell++);
    btnDownloadImages = feature(sBoxAContent, "btnDownloadImages", cell++);
    btnWifi = feature(sBoxAContent, "btnWifi", cell++);
    Button3 = feature(sBoxAContent, "Button3", cell++);
    btnSetBTFunction2 = feature(tabsA, "btnSetBTFunction2", 0);
    btnDownloadUserFont = feature(sBoxAContent, "btnDownloadUserFont", cell++);
    btnRfidSet = feature(tabsA, "btnRfidSet", 2);
    btnLabelAutoLearn = feature(tabsA, "btnLabelAutoLearn", 4);
    btnAdvancedSettings = feature(sBoxAContent, "btnAdvancedSettings", cell++);
    btnPrinterStatus = feature(sBoxAContent, "btnPrinterStatus", cell++);
    btnReadIp = feature(sBoxAContent, "btnReadIp", cell++);
    btnWifiFireware = feature(sBoxAContent, "btnWifiFireware", cell++);
    btnFactorySetting = feature(sBoxAContent, "btnFactorySetting", cell++);
    btnLabelLearn = feature(sBoxAContent, "btnLabelLearn", cell++);
    btnContinueLearn = feature(sBoxAContent, "btnContinueLearn", cell++);
    btnWifiSecret = feature(sBoxAContent, "btnWifiSecret", cell++);
    // Hidden explicitly, so showing the parent does not show it. FeatureButtons leaves it out too,
    // though its click is connected and its caption is set like the others.
    btnWifiSecret->hide();

    btnDFU = MakeButton(this, "btnDFU", 100, 757, 112, 33);
    btnQuit = MakeButton(this, "btnQuit", 281, 757, 112, 33);
    btnMore = MakeButton(this, "btnMore", 321, 615, 18, 33);
    btnMore->setText("+");
    btnMore->hide();

    PMenuMore = new QMenu(this);
    PMenuMore->setObjectName("PMenuMore");
    // The captions in this menu are fixed English words; InitLanguage does not translate them.
    mitemTest = PMenuMore->addMenu("Test");
    mitemTest->setObjectName("mitemTest");
    mitemFrmTestMain = MakeItem(mitemTest, "mitemFrmTestMain", "TestMain");
    mitemGetPrtBasName = MakeItem(mitemTest, "mitemGetPrtBasName", "GetPrtBasName");
    mitemUltPrtParaDynamicA = MakeItem(mitemTest, "mitemUltPrtParaDynamicA", "UltPrtParaDynamicA");
    mitemTest__Cmds_PrtExecuteCmdByNo =
        MakeItem(mitemTest, "mitemTest__Cmds_PrtExecuteCmdByNo", "Test__Cmds_PrtExecuteCmdByNo");
    mitemTest__Test01 = MakeItem(mitemTest, "mitemTest__Test01", "Test01");
    mitemSysPara = MakeItem(mitemTest, "mitemSysPara", "SysPara");
    mitemGetVidpid = MakeItem(mitemTest, "mitemGetVidpid", "GetVidpid");
}

// Each connection names this window as its context object, so it ends with the window and no
// lambda runs on a destroyed one. The lambdas read ctx_ and the members at the time of the click,
// not at the time of connecting.
void T_frmMain_Mobile::ConnectControls() {
    connect(lvPrinterList, &TPrinterListView::Click, this, [this]() { lvPrinterListClick(); });
    connect(btnAddPrinter, &QPushButton::clicked, this, [this]() { btnAddPrinterClick(); });
    connect(btnModifyPrinter, &QPushButton::clicked, this, [this]() { btnModifyPrinterClick(); });
    connect(btnDeletePrinter, &QPushButton::clicked, this, [this]() { btnDeletePrinterClick(); });
    connect(btnReadIp, &QPushButton::clicked, this, [this]() { btnReadIpClick(); });
    connect(btnQuit, &QPushButton::clicked, this, [this]() { btnQuitClick(); });
    // popup returns at once instead of waiting for a choice; the chosen item reports through its
    // own triggered signal. The menu opens 10 pixels below the mouse pointer.
    connect(btnMore, &QPushButton::clicked, this, [this]() { PMenuMore->popup(QCursor::pos() + QPoint(0, 10)); });

    // The tool buttons, the printer actions and the developer menu.
    auto on = [this](QPushButton* b, std::function<void()> handler) {
        // The handler is moved into the connected lambda, which keeps it alive; the helper itself
        // is gone when ConnectControls returns.
        connect(b, &QPushButton::clicked, this, [handler = std::move(handler)]() { handler(); });
    };
    for (QPushButton* b : {btnAdvancedSettings, btnCommandTest, btnSetBTFunction2, btnSetCodepage, btnTempletManage,
                           Button3, btnDownloadUserFont, btnPrinterInformation, btnPrinterStatus, btnWifiSecret}) {
        // The object name is the key by which ToolButtonClick gets to know the tool, so renaming a
        // control in CreateControls changes what is passed here. It is copied into the lambda
        // once, at connection time.
        const std::string name = b->objectName().toStdString();
        on(b, [this, name]() { ToolButtonClick(ctx_, name, this); });
    }
    // A printer action that opens no window: its exchange runs inside the way out, and a stop
    // ends the exchange only (the window is the program).
    auto exchange = [this, &on](QPushButton* b, std::function<void()> handler) {
        on(b, [this, handler = std::move(handler)]() {
            // A named object, so it lives until the handler has returned; an unnamed temporary
            // would be destroyed at the end of this line, before the exchange begins.
            const ExchangeWayOut wayOut(ctx_, this, WayOutStop::EndsExchange);
            handler();
        });
    };
    on(btnParameterSetting, [this]() { btnParameterSettingClick(ctx_, this); });
    exchange(btnPrintConfigInfo, [this]() { btnPrintConfigInfoClick(ctx_); });
    on(btnPrintText, [this]() { btnPrintTextClick(ctx_, this); });
    on(btnWifi, [this]() { btnWifiClick(ctx_, this); });
    on(btnDownloadFont, [this]() { btnDownloadFontClick(ctx_, this); });
    on(btnDownloadImages, [this]() { btnDownloadImagesClick(ctx_, this); });
    on(btnRfidSet, [this]() { btnRfidSetClick(ctx_); });
    on(btnWifiFireware, [this]() { btnWifiFirewareClick(ctx_); });
    on(btnDFU, [this]() { btnDFUClick(ctx_, this); });
    // The tip and the prompt are read through this when the button is clicked. They are still
    // empty now, since InitLanguage fills them later; capturing copies here would keep the empty
    // texts.
    exchange(btnContinueLearn,
             [this]() { btnLearnClick(ctx_, LearnKind::ContinueLearn, ContinueLearnTip, RestorePrompt); });
    exchange(btnLabelLearn, [this]() { btnLearnClick(ctx_, LearnKind::LabelLearn, ContinueLearnTip, RestorePrompt); });
    exchange(btnFactorySetting,
             [this]() { btnLearnClick(ctx_, LearnKind::FactorySetting, ContinueLearnTip, RestorePrompt); });
    exchange(btnLabelAutoLearn, [this]() { btnLabelAutoLearnClick(ctx_); });
    on(btnConnectTest, [this]() {
        // A negative row means that nothing is selected. The last selected entry is then selected
        // again before the exchange starts.
        if (SelectedRow() < 0) SelectRow(LastSelectedIndex);  // the entry tested stays in sight
        const ExchangeWayOut wayOut(ctx_, this, WayOutStop::EndsExchange);
        btnConnectTestClick(ctx_);
    });
    exchange(Button1, [this]() { Button1Click(ctx_); });
    connect(mitemUltPrtParaDynamicA, &QAction::triggered, this, [this]() { mitemUltPrtParaDynamicAClick(ctx_); });
    connect(mitemTest__Cmds_PrtExecuteCmdByNo, &QAction::triggered, this,
            [this]() { mitemTest__Cmds_PrtExecuteCmdByNoClick(ctx_); });
    connect(mitemTest__Test01, &QAction::triggered, this, [this]() { mitemTest__Test01Click(ctx_, height()); });
    connect(mitemSysPara, &QAction::triggered, this, [this]() { mitemSysParaClick(ctx_); });
    connect(mitemFrmTestMain, &QAction::triggered, this, [this]() { mitemFrmTestMainClick(ctx_, this); });
    // IdentifySelectedModel runs only when DeveloperMode is set; otherwise the click does nothing
    // at all.
    connect(mitemGetPrtBasName, &QAction::triggered, this, [this]() {
        if (ctx_.DeveloperMode) mitemGetPrtBasNameClick(ctx_, IdentifySelectedModel());
    });
    connect(mitemGetVidpid, &QAction::triggered, this, [this]() { mitemGetVidpidClick(ctx_); });
}

// Lists the feature buttons by hand, in the order of their creation. The array size is part of the
// type: a button added here needs a larger number, and one removed without lowering it would leave
// a null pointer at the end.
std::array<QPushButton*, 23> T_frmMain_Mobile::FeatureButtons() const {
    return {btnPrintText,      btnPrinterInformation, btnSetCodepage,      btnPrintConfigInfo, btnDownloadFont,
            btnTempletManage,  btnParameterSetting,   Button1,             btnCommandTest,     btnDownloadImages,
            btnWifi,           Button3,               btnSetBTFunction2,   btnDownloadUserFont, btnRfidSet,
            btnLabelAutoLearn, btnAdvancedSettings,   btnPrinterStatus,    btnReadIp,          btnWifiFireware,
            btnFactorySetting, btnLabelLearn,         btnContinueLearn};
}

// ---------------------------------------------------------------------------------------------
// creation and destruction

void T_frmMain_Mobile::FormCreate() {
    // Each library is loaded before its Init call, and both are ready before the language switch
    // is applied. FormShow relies on this, since it passes the language and the edition on to
    // them.
    LoadLangDll(ctx_);
    LangDllInit(ctx_);
    LoadCmdsDll(ctx_);
    CmdsDllInit(ctx_);
    ApplyLanguageSwitch(ctx_);
    if (ctx_.ConstLangV) ctx_.ConstLangV->ReadLanguageSwitch();
}

void T_frmMain_Mobile::FormDestroy() {
    // The dialog goes first, while the global objects still exist. Deleting a null pointer does
    // nothing, so a dialog that was never made needs no test, and the reset keeps a second call
    // from deleting it twice.
    delete ownPrinterDialog_;
    ownPrinterDialog_ = nullptr;
    FreeGlobalObjects(ctx_);
}

void T_frmMain_Mobile::btnQuitClick() { QCoreApplication::quit(); }

void T_frmMain_Mobile::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not start the set-up. The base class has already handled the event by
    // then.
    if (shown_ || event->spontaneous()) return;
    // Set before FormShow, not after it, so that a show event arriving during the set-up cannot
    // start it a second time.
    shown_ = true;
    FormShow();
    CentreOnScreen(this);  // in the size the first showing gave it
}

void T_frmMain_Mobile::FormShow() {
    Context& ctx = ctx_;
    // The key and the file names come first because the steps below read them from the Context:
    // InitLanguageFile, for one, follows directly after LangIniFile is set, and InitLanguage reads
    // the version from that file.
    ctx.ToolKey = "UTILITY_MOBILE";
    ctx.LangIniFile = MobileLangIniFile;
    if (ctx.ConstLangV) ctx.ConstLangV->InitLanguageFile();
    ctx.PrinterTypeIniFile = "PrinterTypeList_Mobile.ini";
    ctx.PrinterMapIniFile = "PrinterMap.ini";
    ctx.ProtocolTypeIniFile = "ProtocolType.ini";
    ctx.CompanyPrinterListFile = "CompanyPrinterList_Mobile.txt";

    LoadAppConfig(ctx);
    // The left test guards the right one, as FtnVar is reached through ZorvVar. Here and below, a
    // missing object only skips its own step and the set-up goes on.
    if (ctx.ZorvVar && ctx.ZorvVar->FtnVar) ctx.ZorvVar->FtnVar->LoadLists(ctx);
    if (ctx.ConstLangV) {
        ctx.ConstLangV->InitPaths();
        ctx.ConstLangV->InitLanguageId();
    }
    if (ctx.ZorvVar) ctx.ZorvVar->SetupEdition(ctx.ToolType, ctx.OemCo);
    LangDllSetLanguageID(ctx, ctx.LanguageId);
    // The two parts are joined as they are, so FilesDir has to end with its own path separator.
    LangDllSetLanguageFullName(ctx, ctx.FilesDir + ctx.LangIniFile);
    LoadLanguageStrings(ctx);
    InstallQtTranslations(ctx.LanguageId);  // Qt's own buttons and file dialog in the same language
    LoadModelList();
    // The icon is not part of the first paint (decoding it loads an image plugin): it follows
    // once the window is up. A missing icon is ignored.
    QTimer::singleShot(0, this, [this]() { LoadFormIcon(ctx_, this); });
    SkipReselectOnce = false;
    InitFormFrame();
    // These three were created on the design page, which is hidden next and would take them with
    // it. setParent hides a widget that it moves, hence the show call for each.
    for (QPushButton* b : {btnSetBTFunction2, btnRfidSet, btnLabelAutoLearn}) {
        b->setParent(sBoxAContent);
        b->show();
    }
    pagecA->hide();
    LoadCommonTexts(ctx);
    InitLanguage();
    InitCmdsLibrary();
    LoadPrinterList();
    // Keeps at least one printer in the list: with two rows the button is enabled, with one or
    // none it is disabled.
    btnDeletePrinter->setEnabled(RowCount() > 1);
    // Comes after InitLanguage, which calls ReadLangFontKeys; the font values copied to ZorvVar
    // below depend on the same order.
    ApplyLangFont(ctx, this);
    if (ctx.ZorvVar) {
        ctx.ZorvVar->FontName = ctx.Lang_FontName;
        ctx.ZorvVar->FontSize = ctx.Lang_FontSize;
        ctx.ZorvVar->FontCharset = ctx.Lang_FontCharset;
    }
    // The callbacks are registered after InitCmdsLibrary has configured the library and after the
    // printer list is loaded, as the last step of the normal set-up.
    RegisterLibraryCallbacks();
    if (IsDeveloperMode(ctx)) {
        ShowDebugNote(ctx);
        ShowTestWindow(ctx);
    }
}

void T_frmMain_Mobile::LoadModelList() { FillPrinterModelList(ctx_, ctx_.CompanyPrinterList); }

void T_frmMain_Mobile::InitFormFrame() {
    sBoxA->setFrameShape(QFrame::NoFrame);
    gpbFunction->hide();
    // Changes the width alone and keeps the current height, which has its own setter in
    // SetClientHeight. setFixedSize pins the minimum and the maximum size, so it must not be used
    // once the user may resize the window.
    if (sizeable_) resize(ShownClientWidth, height());
    else setFixedSize(ShownClientWidth, height());
}

// The counterpart of InitFormFrame for the height: the width stays, and a window of fixed size is
// pinned again at its new size.
void T_frmMain_Mobile::SetClientHeight(int h) {
    if (sizeable_) resize(width(), h);
    else setFixedSize(width(), h);
}

// Needs LangIniFile and LanguageId in the Context, so FormShow calls it only after both are
// settled. Besides the captions it reads the model lists and the font keys, which makes it a step
// the later set-up depends on.
void T_frmMain_Mobile::InitLanguage() {
    Context& ctx = ctx_;
    if (ctx.ZorvVar) {
        ctx.ZorvVar->LangFile = ctx.LangIniFile;
        ctx.ZorvVar->LangSection = ctx.LanguageId;
    }
    InitRfidModelLists(ctx, "Mobile");

    // The caption.
    const std::string captionText = LangText(ctx, "FormMain_Mobile_Caption");
    // The parts are joined in a fixed order: a text "Tool" and a version "3.1" give "Tool  3.1",
    // and developer mode appends " Area:" with the flag's number. EditionCaption comes last
    // because it is given the finished caption along with the bare text.
    std::string caption = captionText + "  " + ReadIniString(ctx, ctx.LangIniFile, "Global", "_Version");
    if (IsDeveloperMode(ctx))
        caption += " Area:" + std::to_string(ctx.AreaFlag) + "(0_Factory____x,1_Customer____x)";
    if (ctx.ZorvVar && ctx.ZorvVar->Oem) EditionCaption(*ctx.ZorvVar->Oem, captionText, caption);
    setWindowTitle(Q(caption));

    // Kept as members because they are needed at a later click, not now. RestorePrompt takes its
    // text from a key named after another window, so a change to that key's text shows here too.
    ContinueLearnTip = LangText(ctx, "_continueLearnTip");
    DeletePrinterPrompt = LangText(ctx, "FormMain_Mobile_MSGDeletePrinter");
    RestorePrompt = LangText(ctx, "FormWifiSetting_MSGRestore");

    // Control captions.
    const struct {
        // The base type QWidget lets labels, the group box and buttons share one table. A key does
        // not always follow the control's name: btnWifi uses a key ending in btnWifiConfig, and
        // btnDownloadUserFont one ending in btnDLUF.
        QWidget* control;
        const char* key;
    } captions[] = {
        {btnContinueLearn, LangKey("FormContinueLearn")},
        {btnLabelLearn, LangKey("FormLabelLearn")},
        {btnReadIp, LangKey("btnGetIp")},
        {btnWifiSecret, LangKey("btnWiFiSecret")},
        {btnPrinterStatus, LangKey("Lang_PrinterState")},
        {btnPrinterInformation, LangKey("lblPrinterInformation")},
        {lblPrinterList, LangKey("FormMain_Mobile_lblPrinterList")},
        {btnAddPrinter, LangKey("FormMain_Mobile_btnAddPrinter")},
        {btnModifyPrinter, LangKey("FormMain_Mobile_btnModifyPrinter")},
        {btnDeletePrinter, LangKey("FormMain_Mobile_btnDeletePrinter")},
        {btnConnectTest, LangKey("FormMain_Mobile_btnConnectTest")},
        {gpbFunction, LangKey("FormMain_Mobile_gpbFunction")},
        {btnSetCodepage, LangKey("FormMain_Mobile_btnSetCodepage")},
        {btnPrintText, LangKey("FormMain_Mobile_btnPrintText")},
        {btnCommandTest, LangKey("FormMain_Mobile_btnCommandTest")},
        {btnPrintConfigInfo, LangKey("FormMain_Mobile_btnPrintConfigInfo")},
        {btnParameterSetting, LangKey("FormMain_Mobile_btnParameterSetting")},
        {btnTempletManage, LangKey("FormMain_Mobile_btnTempletManage")},
        {btnDownloadFont, LangKey("FormMain_Mobile_btnDownloadFont")},
        {Button1, LangKey("FormMain_Mobile_Button1")},
        {btnWifi, LangKey("FormMain_Mobile_btnWifiConfig")},
        {Button3, LangKey("FormSetArabic_Caption")},
        {btnDFU, LangKey("FormMain_Mobile_btnDFU")},
        {btnQuit, LangKey("FormMain_Mobile_btnQuit")},
        {btnDownloadImages, LangKey("FormMain_Mobile_btnDownloadImages")},
        {btnDownloadUserFont, LangKey("FormMain_Mobile_btnDLUF")},
    };
    for (const auto& c : captions) SetControlCaption(c.control, LangText(ctx, c.key));
    SetControlCaption(btnWifiFireware, KeyedText(ctx, "Lang_All_00210030_12"));
    // These three captions are ready-made words of ConstLangV, not looked up by key; without that
    // object the buttons keep the caption they had.
    if (ctx.ConstLangV) {
        SetControlCaption(btnAdvancedSettings, ctx.ConstLangV->WordAdvancedSettings);
        SetControlCaption(btnSetBTFunction2, ctx.ConstLangV->WordSetBTFunction);
        // The factory-settings button has no caption key of its own: the common word serves it.
        SetControlCaption(btnFactorySetting, ctx.ConstLangV->WordRestoreFactorySet);
    }
    SetControlCaption(btnRfidSet, KeyedText(ctx, "Lang_All_00210153_11"));
    SetControlCaption(btnLabelAutoLearn, KeyedText(ctx, "Lang_All_00210168_11"));

    // The ParameterSet lists, with the language font keys read between the button lists and the
    // window lists.
    ReadParameterSetLists(ctx, std::begin(ButtonLists), std::end(ButtonLists));
    ReadLangFontKeys(ctx);
    ReadParameterSetLists(ctx, std::begin(WindowLists), std::end(WindowLists));

    // The command-family lists, merged with the edition's.
    if (ctx.ZorvVar && ctx.ZorvVar->Oem) LoadProtocolModelLists(ctx, *ctx.ZorvVar->Oem);
    else LoadProtocolModelLists(ctx, TOemClass());

    CopyRfidTexts(ctx);
}

// Passes debug mode, log locations, tool type and edition to the command library first and calls
// CmdsDllTrySetAppToReady after them, so the library has its settings by then. It also turns the
// window into a resizable one in developer mode.
void T_frmMain_Mobile::InitCmdsLibrary() {
    Context& ctx = ctx_;
    const bool developer = IsDeveloperMode(ctx);
    CmdsDllSetIsDebug(ctx, developer ? 1 : 0);
    CmdsDllSetBaseDbgPath(ctx, GetDebugLogDir(ctx));
    CmdsDllSetLogFile(ctx, GetDebugLogFile(ctx));
    CmdsDllSetToolType(ctx, ctx.ToolType);
    CmdsDllSetOemCo(ctx, ctx.OemCo);
    CmdsDllTrySetAppToReady(ctx);
    CmdsDllGetAppIsReady(ctx);
    if (developer) {
        // The flag makes later size changes use resize. The two calls below lift the limits that
        // setFixedSize put on the window; setting the flag alone would leave it locked at its
        // present size.
        sizeable_ = true;
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// Hands the library the program's own functions for testing, opening, closing, writing and reading
// the port, so its port access goes through this program's code. The last one serves its reading
// of language texts.
void T_frmMain_Mobile::RegisterLibraryCallbacks() {
    CmdsDllRegIsPortOpen(ctx_, PortCallback_IsOpen);
    CmdsDllRegOpenPort(ctx_, PortCallback_Open);
    CmdsDllRegClosePort(ctx_, PortCallback_Close);
    CmdsDllRegWriteData(ctx_, PortCallback_Write);
    CmdsDllRegReadData(ctx_, PortCallback_Read);
    CmdsDllRegLangReadIni(ctx_, LangReadIniCallback);
}

// Changes the stacking order only: a hidden window stays hidden and the keyboard focus is not
// requested. A null pointer is accepted and does nothing.
void BringFormToTop(QWidget* form) {
    if (form) form->raise();
}
