/*
 * Shows a window of printer test commands and keeps its one instance in the context. Each menu
 * item goes through RunItem, which locks the menu, runs one exchange and turns an exception into a
 * message. KeyRead works on the device object, while WifiRead and WifiWrite work inside a session,
 * where they send an action command and poll for its answer before they go on. All three close
 * what they opened through a scope guard, so their early returns need no closing code. The free
 * functions at the end create, show and release the window.
 */
#include "ui/main/frm_test_main.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>
#include <memory>

#include "comm/dev_new_prt.h"
#include "comm/lib_modules.h"
#include "comm/named_value_series.h"
#include "comm/printer_cmd.h"
#include "comm/wifi_answer_poll.h"
#include "core/at_scope_end.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/logs.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "ui/common/form_utils.h"
#include "ui/common/message_step.h"
#include "ui/common/window_factory.h"

namespace {

// RunItem appends a tag to the text of a caught exception; the tag tells the key read apart from
// the two items that work with named values.
constexpr char KeyReadTag[] = " (ERRNO:20191209_100901)";
constexpr char WifiItemTag[] = " (ERRNO:20191209_154301)";
constexpr char SettingsSection[] = "Developer";
constexpr int PageLeft = 8;

// How many times the read and the write item collect the printer's answer.
constexpr int WifiReadAttempts = 1;
constexpr int WifiUpdateAttempts = 6;

}  // namespace

// The default is used whenever the text is still empty after the read, so an entry left blank in
// the ini file does not select an empty password.
std::string ReadTestWifiPassword(Context& ctx) {
    std::string text;
    ReadIniStringAt(ctx, GetOptionIniPath(ctx), SettingsSection, "TestWifiPassword", text);
    return text.empty() ? std::string(DefaultTestWifiPassword) : text;
}

// WifiWrite sends these pairs in the order given here. The password is asked for again on each
// call and not kept between calls.
std::vector<std::pair<std::string, std::string>> TestWifiValues(Context& ctx) {
    return {
        {std::string(PCmdVal_wifi_mode), "2"},
        {std::string(PCmdVal_wifi_name), "rvetfi908"},
        {std::string(PCmdVal_wifi_password), ReadTestWifiPassword(ctx)},
        {std::string(PCmdVal_wifi_ip), "192.168.1.15"},
        {std::string(PCmdVal_wifi_mac), "15:83:5D:E4:DF:F4"},
    };
}

// ---------------------------------------------------------------------------------------------

TfrmTestMain::TfrmTestMain(Context& ctx, QWidget* parent) : QWidget(parent, Qt::Window), ctx_(ctx) {
    setObjectName("frmTestMain");
    setWindowTitle("Test");
    resize(480, 320);

    btnSetFmW = new QPushButton("set width", this);
    btnSetFmW->setObjectName("btnSetFmW");
    btnSetFmW->setGeometry(PageLeft, 8, 75, 25);
    btnMore = new QPushButton("+", this);
    btnMore->setObjectName("btnMore");
    btnMore->setGeometry(PageLeft + 83, 8, 25, 25);
    // Both buttons as wide as their captions need in this machine's style.
    GrowToCaption(btnSetFmW);
    // QRect::right() is left + width - 1, so adding 9 leaves a gap of 8 pixels. If the caption did
    // not widen the button, right() is 8 + 75 - 1 = 82 and btnMore lands on 91, the same place as
    // PageLeft + 83 above.
    btnMore->move(btnSetFmW->geometry().right() + 9, 8);
    GrowToCaption(btnMore);

    pagecA = new QTabWidget(this);
    pagecA->setObjectName("pagecA");
    // At the starting size of 480 x 320 this gives a page 464 wide and 271 high. It ends at y = 41
    // + 271 = 312, which leaves the same margin of 8 below as at the sides.
    pagecA->setGeometry(PageLeft, 41, width() - 2 * PageLeft, height() - 49);
    tabsA = new QWidget;
    tabsA->setObjectName("tabsA");
    mmoA = new QPlainTextEdit(tabsA);
    mmoA->setObjectName("mmoA");
    auto* aLayout = new QVBoxLayout(tabsA);
    aLayout->addWidget(mmoA);
    pagecA->addTab(tabsA, "Test");

    tabsB = new QWidget;
    tabsB->setObjectName("tabsB");
    Panel1 = new QFrame(tabsB);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    sbtnA = new QToolButton(Panel1);
    sbtnA->setObjectName("sbtnA");
    sbtnA->setText("sbtnA");
    Button1 = new QPushButton("Button1", Panel1);
    Button1->setObjectName("Button1");
    BitBtn1 = new QPushButton("BitBtn1", Panel1);
    BitBtn1->setObjectName("BitBtn1");
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->addWidget(sbtnA);
    panelLayout->addWidget(Button1);
    panelLayout->addWidget(BitBtn1);
    panelLayout->addStretch(1);
    auto* bLayout = new QVBoxLayout(tabsB);
    bLayout->addWidget(Panel1);
    bLayout->addStretch(1);
    pagecA->addTab(tabsB, "tabsB");

    PMenuMore = new QMenu(this);
    PMenuMore->setObjectName("PMenuMore");
    auto item = [this](const char* name, const char* caption) {
        QAction* a = PMenuMore->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        return a;
    };
    mitemPara_Wifi_Name_Get01 =
        item("mitemPara_Wifi_Name_Get01", "蓝牙 - 蓝牙名称 - 获取方式01(KEY值 比如 120 表示 WIFI模式)");
    mitemPara_Wifi_Name_Get02 =
        item("mitemPara_Wifi_Name_Get02", "蓝牙 - 蓝牙名称 - 获取方式02(KEY值 比如 wifi_mode 表示 WIFI模式 )");
    mitemPara_Wifi_Name_Set02 =
        item("mitemPara_Wifi_Name_Set02", "蓝牙 - 蓝牙名称 - 设置方式02(KEY值 比如 wifi_mode 表示 WIFI模式 )");

    connect(btnSetFmW, &QPushButton::clicked, this, [this]() { btnSetFmWClick(); });
    connect(btnMore, &QPushButton::clicked, this, [this]() { btnMoreClick(); });
    connect(mitemPara_Wifi_Name_Get01, &QAction::triggered, this, [this]() { mitemPara_Wifi_Name_Get01Click(); });
    connect(mitemPara_Wifi_Name_Get02, &QAction::triggered, this, [this]() { mitemPara_Wifi_Name_Get02Click(); });
    connect(mitemPara_Wifi_Name_Set02, &QAction::triggered, this, [this]() { mitemPara_Wifi_Name_Set02Click(); });

    // Comes last because it writes into mmoA, which has to exist by then.
    FormCreate();
}

void TfrmTestMain::FormCreate() {
    if (!ctx_.DeveloperMode) return;
    mmoA->appendPlainText(QString::fromStdString("IsFactory:" + BoolToText(ctx_.FactoryMode)));
    mmoA->appendPlainText(QString::fromStdString("Area:" + std::to_string(ctx_.AreaFlag)));
}

void TfrmTestMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the width follows the window; the height stays as the constructor set it. A window 600
    // wide gives 600 - 2 * 8 = 584. The resize in the constructor runs before pagecA exists, but
    // Qt holds back the resize event of a hidden widget until it is shown, so the pointer is set
    // when this runs.
    pagecA->resize(width() - 2 * pagecA->x(), pagecA->height());
}

void TfrmTestMain::btnSetFmWClick() { resize(600, height()); }

void TfrmTestMain::btnMoreClick() { PMenuMore->popup(QCursor::pos() + QPoint(0, 10)); }

void TfrmTestMain::mitemPara_Wifi_Name_Get01Click() { RunItem(KeyReadTag, [this]() { KeyRead(); }); }

void TfrmTestMain::mitemPara_Wifi_Name_Get02Click() { RunItem(WifiItemTag, [this]() { WifiRead(); }); }

void TfrmTestMain::mitemPara_Wifi_Name_Set02Click() { RunItem(WifiItemTag, [this]() { WifiWrite(); }); }

// Runs the body of one menu item with the menu locked. The body reports the printer's failures
// itself; only exceptions are reported here, and since they are caught, the actions and the button
// are enabled again on that path too.
template <class Body>
void TfrmTestMain::RunItem(const char* tag, Body body) {
    // The Wi-Fi items handle window messages while they wait: no second exchange meanwhile.
    QList<QAction*> actions = PMenuMore->actions();
    btnMore->setEnabled(false);
    for (QAction* a : actions) a->setEnabled(false);
    try {
        const ExchangeWayOut wayOut(ctx_, this);
        body();
    } catch (const std::exception& e) {
        // ConstLangV and GlobalVar may both be null. Without the first, the message has no leading
        // word; without the second, it goes to a plain info box.
        const std::string word = ctx_.ConstLangV ? ctx_.ConstLangV->WordBreakDown : std::string();
        const std::string text = word + " " + e.what() + tag;
        if (ctx_.GlobalVar) ctx_.GlobalVar->ShowInfo(text);
        else ShowInfoBox(ctx_, text);
    }
    for (QAction* a : actions) a->setEnabled(true);
    btnMore->setEnabled(true);
}

void TfrmTestMain::ShowReadFailed() {
    MessageBox(ctx_, ctx_.Lang_Err_ReadData, ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconInformation);
}

void TfrmTestMain::KeyRead() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev || !dev->OpenPort()) return;  // the connection showed its box
    // Set up only after the open succeeded, so a port that did not open is not closed here. The
    // session methods below place their guard before the open instead.
    AtScopeEnd close([dev]() { dev->ClosePort(); });
    uint8_t value = 0;
    const uint8_t area = static_cast<uint8_t>(ctx_.ZorvVar->AreaFlag);
    // A result of 0 or less counts as a failed read; a successful one shows nothing.
    if (dev->GetKeyU8(area, dev->Port->IKey_WifiState, value, ctx_.Timing.KeyReadWaitMs) <= 0)
        ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
}

void TfrmTestMain::WifiRead() {
    // A failed open has started the bracket too: it is ended in every case.
    AtScopeEnd close([this]() { PrtSessionClose(ctx_); });
    if (!PrtSessionOpen(ctx_)) return;
    SendDoCmdEx(ctx_, std::string(PCmdAct_wifi_read_params), 0, 0);
    // Only a refusal ends the item here. After any other outcome the values are still asked for,
    // and a printer that has gone silent is reported from the result of that series. WifiWrite is
    // stricter and goes on only after Ok.
    if (PollWifiAnswer(ctx_, WifiReadAttempts, WifiAnswerRead::GetVal) == WifiAnswer::Ng) {
        ShowReadFailed();
        return;
    }
    struct LoggedValue {
        std::string_view name;
        const char* label;
        // Marks a value that passes through MaskSecret before it is written to the log.
        bool secret;
    };
    const LoggedValue values[] = {
        {PCmdVal_wifi_mode, "工作模式:[", false},    {PCmdVal_wifi_name, "wifi名称:[", false},
        {PCmdVal_wifi_password, "wifi密码:[", true}, {PCmdVal_wifi_ip, "ip地址:[", false},
        {PCmdVal_wifi_mac, "wifi mac地址:[", false}, {PCmdVal_wifi_dhcp, "DHCP:[", false},
    };
    // Filled in the order of the table above, so index i pairs an answer with its label and its
    // secret flag. Keep the two in step when adding a value.
    std::vector<NamedValueAsk> asks;
    for (const LoggedValue& v : values) asks.push_back({v.name});
    // Every value is read; the log gets only what the printer said. A value it lacks is left out;
    // a printer that stopped answering is said so.
    const NamedValueSeries read = ReadNamedValueSeries(ctx_, asks);
    for (size_t i = 0; i < asks.size(); ++i) {
        if (!read.Values[i]) continue;
        const std::string text = DecodeText(std::string_view(*read.Values[i]), ctx_.AnsiCodePage);
        WriteDebugLog(ctx_, values[i].label + (values[i].secret ? MaskSecret(text) : text) + "]");
    }
    if (read.Stopped) ShowErrorBox(ctx_, LangText(ctx_, "Lang_PrinterNoAnswer"));
}

void TfrmTestMain::WifiWrite() {
    // A failed open has started the bracket too: it is ended in every case.
    AtScopeEnd close([this]() {
        PrtSessionClose(ctx_);
        if (TDevNewPrt* dev = DevPrtOf(ctx_)) dev->ClosePort();
    });
    if (!PrtSessionOpen(ctx_)) return;
    // The values go out before the update command, and the item's success is judged by the polled
    // answer to that command.
    for (const auto& [name, value] : TestWifiValues(ctx_)) SendSetValLower(ctx_, name, value);
    SendDoCmdEx(ctx_, std::string(PCmdAct_wifi_update_params), 0, 0);
    if (PollWifiAnswer(ctx_, WifiUpdateAttempts, WifiAnswerRead::GetVal) != WifiAnswer::Ok) {
        ShowReadFailed();  // "NG", or six collects without an answer
        return;
    }
    const std::string autoRestart =
        ReadParameterSet(ctx_, "WifiConfig_AutoRestar");
    // The success box ends with a different restart text for models in the WifiConfig_AutoRestar
    // list than for the rest.
    const std::string restart = IsModelInTailList(ctx_.CurPrinterModel, autoRestart)
                                    ? LangText(ctx_, "_Msg_WaittingRestar")
                                    : LangText(ctx_, "_Msg_RestarPrinter");
    MessageBox(ctx_, ctx_.Lang_ParaSet_OK + ctx_.CRLF + restart, ctx_.Lang_MSG_Title_Warn,
               MsgBoxFlags::IconInformation);
}

// ---------------------------------------------------------------------------------------------

TfrmTestMain* TestWindowOf(Context& ctx) { return static_cast<TfrmTestMain*>(ctx.TestWindow.get()); }

void CreateTestWindow(Context& ctx) {
    if (ctx.TestWindow) return;
    QWidget* created = ctx.Windows ? ctx.Windows->Create(ctx, "TfrmTestMain") : nullptr;
    auto* window = qobject_cast<TfrmTestMain*>(created);
    // The factory may be absent, return null or return a widget of another type. In each case the
    // window is built directly, and deleting a null pointer does nothing. TestWindowOf casts
    // without a check, so it relies on nothing but a TfrmTestMain being stored here.
    if (!window) {
        delete created;
        window = new TfrmTestMain(ctx);
    }
    // Made from the concrete type, so the deleter destroys a TfrmTestMain whatever pointer type
    // the context keeps it under.
    ctx.TestWindow = std::shared_ptr<TfrmTestMain>(window);
    // Lets code that holds only the context free the window without knowing its class. The
    // callback captures ctx by reference, so it must not be copied to a place that outlives the
    // context.
    ctx.FreeTestWindow = [&ctx]() { FreeTestWindow(ctx); };
}

// Calling this with the window already open creates nothing new and brings the existing one to the
// front.
void ShowTestWindow(Context& ctx) {
    CreateTestWindow(ctx);
    TfrmTestMain* window = TestWindowOf(ctx);
    window->show();
    window->raise();
    window->activateWindow();
}

// Drops the context's ownership, and does nothing when there is no window. The next ShowTestWindow
// then builds a new one, so pointers taken from TestWindowOf must not be kept across this call.
void FreeTestWindow(Context& ctx) { ctx.TestWindow.reset(); }
