/*
 * Builds, captions and wires the controls common to the Wi-Fi windows, and answers questions about
 * what they show. The makers store each control in a member that later steps use without a null
 * test, so the derived window runs all of them before LoadWifiTexts, then empties the lists with
 * UnselectCombos, and calls WireWifiWindow last. From then on the change handlers keep rows and
 * tabs in step with the lists. State is read from the displayed text, compared with the captions
 * in the records of TZorvVar and the language texts, not from list positions.
 */
#include "ui/wireless/wifi_key_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "comm/dev_new_prt.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/globalvar.h"
#include "core/option_lists.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/module_reset.h"
#include "ui/common/qt_text.h"
#include "ui/wireless/wifi_key_rows.h"

// The area is taken once, at construction, from TZorvVar when there is one and from the context
// otherwise; a later change of the flag does not reach the window by itself.
TWifiKeyWindow::TWifiKeyWindow(Context& ctx, const char* className) : TKeyParaFrame(ctx, className) {
    area_ = static_cast<uint8_t>(ctx_.ZorvVar ? ctx_.ZorvVar->AreaFlag : ctx_.AreaFlag);
}

// True means that there was a connection, not that the exchange succeeded: it is also the answer
// after a caught exception. A caller that needs the outcome has to carry it out of the exchange
// itself.
bool TWifiKeyWindow::OnKeyPort(const std::function<void(TDevNewPrt&, DevNewPrtKeyPort&)>& exchange) {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return false;
    try {
        // Both locals live inside the try block, so on an exception they are destroyed, port
        // first, before the handler closes the connection and shows the message.
        const ExchangeWayOut wayOut(ctx_, this);
        DevNewPrtKeyPort port(ctx_, *dev, area_);
        exchange(*dev, port);
    } catch (const std::exception& e) {
        dev->ClosePort();
        ShowExchangeException(ctx_, e);
    }
    return true;
}

KeyWriteRules TWifiKeyWindow::SavingWriteRules(bool save, int pauseMs) const {
    KeyWriteRules rules;
    // The capability is tested first, so factory mode is asked only where the model has it.
    rules.Unlock = ctx_.CapRfidFactoryOnly && ctx_.ZorvVar->IsFactoryMode();
    rules.Save = save;
    rules.StatusAfterSave = ctx_.CapRfidExtra && ctx_.RfidModelSelB == 2;
    rules.PauseMs = pauseMs;
    rules.StopOnWriteFailure = true;
    return rules;
}

QVBoxLayout* TWifiKeyWindow::BuildWifiHead(const std::function<void(QGridLayout*)>& between) {
    // Installs the layout on the window itself. A widget takes one layout only, so this runs once
    // per window.
    auto* top = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    lblWifiState = Make<QLabel>(this, "lblWifiState", {});
    cmbWifiState = Make<QComboBox>(this, "cmbWifiState", {});
    AddRow(head, lblWifiState, cmbWifiState);
    // Calling an empty std::function throws, hence the test. The extra rows are made between the
    // two shared ones because Qt's default tab order follows the order of creation.
    if (between) between(head);
    lblWifiMode = Make<QLabel>(this, "lblWifiMode", {});
    cmbWifiMode = Make<QComboBox>(this, "cmbWifiMode", {});
    AddRow(head, lblWifiMode, cmbWifiMode);
    top->addLayout(head);
    return top;
}

QGridLayout* TWifiKeyWindow::OpenStaPage() {
    // PagecA is only created here, not put in a layout; the window has to place it.
    PagecA = Make<QTabWidget>(this, "PagecA", {});
    return OpenTabPage(TabsSTA, "TabsSTA");
}

// Needs PagecA as the parent of the page, so OpenStaPage has to come first.
QGridLayout* TWifiKeyWindow::OpenApPage() { return OpenTabPage(TabsAP, "TabsAP"); }

QGridLayout* TWifiKeyWindow::OpenTabPage(QWidget*& page, const char* name) {
    // The page is stored through the reference, which is how TabsSTA and TabsAP get their values.
    page = Make<QWidget>(PagecA, name, {});
    return new QGridLayout(page);
}

void TWifiKeyWindow::CloseTabPage(QWidget* page, const char* title) {
    // The cast relies on the grid that OpenTabPage installed; a page with another kind of layout
    // must not be passed.
    auto* grid = static_cast<QGridLayout*>(page->layout());
    // rowCount() is the index just past the last row: with rows 0 to 4 it is 5, and the empty row
    // 5 takes the spare height. All rows therefore have to be added before the page is closed.
    grid->setRowStretch(grid->rowCount(), 1);
    PagecA->addTab(page, title);
}

QLineEdit* TWifiKeyWindow::MakeHint(QWidget* parent, const char* name) { return Make<QLineEdit>(parent, name, {}); }

void TWifiKeyWindow::AddStaDhcpRows(QGridLayout* s, QLineEdit** dhcpHint, QLineEdit** ipHint) {
    // The new hint goes both to the caller's pointer and to the row; a null dhcpHint means a row
    // without one. parentWidget() gives the page only because the grid is already installed on it.
    QLineEdit* hint = dhcpHint ? (*dhcpHint = MakeHint(s->parentWidget(), "txtSpt_WifiStaWifiDhcp")) : nullptr;
    cmbWifiSTA_DHCP = MakeRow<QComboBox>(s, lblWifiSTA_DHCP, "lblWifiSTA_DHCP", "cmbWifiSTA_DHCP", hint);
    hint = ipHint ? (*ipHint = MakeHint(s->parentWidget(), "txtSpt_WifiStaWifiIpAddr")) : nullptr;
    edtWifiSTA_Ip = MakeRow<QLineEdit>(s, lblWifiSTA_Ip, "lblWifiSTA_Ip", "edtWifiSTA_Ip", hint);
}

void TWifiKeyWindow::AddStaPasswordRows(QGridLayout* s) {
    edtWifiSTA_Pwd = MakeRow<QLineEdit>(s, lblWifiSTA_Pwd, "lblWifiSTA_Pwd", "edtWifiSTA_Pwd");
    chkShowPwd = Make<QCheckBox>(s->parentWidget(), "chkShowPwd", {});
    AddRow(s, nullptr, chkShowPwd);
    // The same constant is the upper limit in CheckWifiPassword, so changing it moves both the
    // typing limit and the check.
    LimitTypedLength(edtWifiSTA_Pwd, WifiPwdMaxLength);
    SetKeyFilter(edtWifiSTA_Pwd, IsWifiPwdKey);
}

void TWifiKeyWindow::AddApNameRow(QGridLayout* a) {
    txtWifiAP_WifiName = MakeRow<QLineEdit>(a, lblWifiAP_WifiName, "lblWifiAP_WifiName", "txtWifiAP_WifiName");
    SetKeyFilter(txtWifiAP_WifiName, IsSsidKey);
}

void TWifiKeyWindow::AddApIpRow(QGridLayout* a) {
    edtWifiAP_Ip = MakeRow<QLineEdit>(a, lblWifiAP_Ip, "lblWifiAP_Ip", "edtWifiAP_Ip");
    SetKeyFilter(edtWifiAP_Ip, IsDecimalKey);
}

void TWifiKeyWindow::AddApPwdNeededRow(QGridLayout* a, QLineEdit** hint) {
    QLineEdit* h = hint ? (*hint = MakeHint(a->parentWidget(), "txtSpt_WifiApWifiNeedPwd")) : nullptr;
    cmbWifiAP_PwdNeeded = MakeRow<QComboBox>(a, lblWifiAP_PwdNeeded, "lblWifiAP_PwdNeeded", "cmbWifiAP_PwdNeeded", h);
}

void TWifiKeyWindow::AddApPasswordRows(QGridLayout* a) {
    edtWifiAP_Pwd = MakeRow<QLineEdit>(a, lblWifiAP_Pwd, "lblWifiAP_Pwd", "edtWifiAP_Pwd");
    chkShowPwdAPAbout = Make<QCheckBox>(a->parentWidget(), "chkShowPwdAPAbout", {});
    AddRow(a, nullptr, chkShowPwdAPAbout);
    LimitTypedLength(edtWifiAP_Pwd, WifiPwdMaxLength);
    SetKeyFilter(edtWifiAP_Pwd, IsWifiPwdKey);
}

void TWifiKeyWindow::MakeRestoreButton(QWidget* parent) {
    btnWifiRestoreFactorySetting = Make<QPushButton>(parent, "btnWifiRestoreFactorySetting", {});
}

// The open and close buttons start hidden, and WireWifiWindow neither shows nor connects them; a
// window that uses them does both itself.
void TWifiKeyWindow::MakeActionButtons(QWidget* parent) {
    btnOpenWifi = Make<QPushButton>(parent, "btnOpenWifi", {});
    btnCloseWifi = Make<QPushButton>(parent, "btnCloseWifi", {});
    btnRead = Make<QPushButton>(parent, "btnRead", {});
    btnWrite = Make<QPushButton>(parent, "btnWrite", {});
    btnOpenWifi->hide();
    btnCloseWifi->hide();
}

void TWifiKeyWindow::LoadWifiTexts(int staCode, int apCode) {
    const std::string colon = LangText(ctx_, "Lang_Word_Colon");
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    setWindowTitle(Q(ctx_.Lang_ParaSet));
    set(btnRead, LangText(ctx_, "Lang_Word_Read"));
    set(btnWrite, LangText(ctx_, "Lang_Word_Set"));
    set(lblWifiState, LangText(ctx_, "Lang_WifiState"));
    set(lblWifiMode, LangText(ctx_, "Lang_WifiMode"));
    // The tab is found by its page, so CloseTabPage must have added both pages already. These
    // captions replace the titles given there.
    PagecA->setTabText(PagecA->indexOf(TabsSTA), Q(LangText(ctx_, "Lang_WifiModeCaptionSTA")));
    PagecA->setTabText(PagecA->indexOf(TabsAP), Q(LangText(ctx_, "Lang_WifiModeCaptionAP")));
    set(lblWifiSTA_WifiName, LangText(ctx_, "Lang_WifiName") + colon);
    set(lblWifiAP_WifiName, LangText(ctx_, "Lang_WifiName") + colon);
    set(lblWifiSTA_DHCP, LangText(ctx_, "Lang_WifiDHCP") + colon);
    set(lblWifiSTA_Ip, LangText(ctx_, "FormWifiSetting_lblIP"));
    set(lblWifiAP_Ip, LangText(ctx_, "FormWifiSetting_lblIP"));
    set(lblWifiSTA_Pwd, LangText(ctx_, "FormWifiSetting_lblPWD"));
    set(lblWifiAP_Pwd, LangText(ctx_, "FormWifiSetting_lblPWD"));
    set(chkShowPwdAPAbout, LangText(ctx_, "Lang_ShowPwd"));

    // Filling happens before WireWifiWindow connects the lists, so the change handlers do not run
    // on half-filled ones.
    FillWifiKeyRecords(ctx_, staCode, apCode, cmbWifiState, cmbWifiMode, cmbWifiSTA_DHCP);
    FillCombo(cmbWifiAP_PwdNeeded, {ctx_.ConstLangV->NeededY, ctx_.ConstLangV->NeededN});
}

// The search is recursive, so the lists a window adds on its own pages are covered too. A combo
// box selects its first item when filled; clearing that keeps a default from looking like a value
// read from the printer, and StateOn, StaMode, DhcpOff and ApPwdNeededYes then all answer false.
void TWifiKeyWindow::UnselectCombos() {
    for (QComboBox* c : findChildren<QComboBox*>()) {
        c->setCurrentIndex(-1);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
}

// Must be called from the derived constructor or later, not from this class's constructor: it
// calls handlers that are pure virtual here, and they need the derived overrides in place.
void TWifiKeyWindow::WireWifiWindow(std::vector<QWidget*> moreActions) {
    std::vector<QWidget*> actions{btnRead, btnWrite, btnWifiRestoreFactorySetting};
    actions.insert(actions.end(), moreActions.begin(), moreActions.end());
    SetActionButtons(std::move(actions));
    connect(btnRead, &QPushButton::clicked, this, &TWifiKeyWindow::btnReadClick);
    connect(btnWrite, &QPushButton::clicked, this, &TWifiKeyWindow::btnWriteClick);
    connect(btnWifiRestoreFactorySetting, &QPushButton::clicked, this,
            &TWifiKeyWindow::btnWifiRestoreFactorySettingClick);
    connect(cmbWifiState, &QComboBox::currentIndexChanged, this, &TWifiKeyWindow::cmbWifiStateChange);
    connect(cmbWifiMode, &QComboBox::currentIndexChanged, this, &TWifiKeyWindow::cmbWifiModeChange);
    connect(cmbWifiSTA_DHCP, &QComboBox::currentIndexChanged, this, &TWifiKeyWindow::cmbWifiSTA_DHCPChange);
    connect(cmbWifiAP_PwdNeeded, &QComboBox::currentIndexChanged, this, &TWifiKeyWindow::cmbWifiAP_PwdNeededChange);
    connect(chkShowPwd, &QCheckBox::toggled, this, &TWifiKeyWindow::chkShowPwdClick);
    connect(chkShowPwdAPAbout, &QCheckBox::toggled, this, &TWifiKeyWindow::chkShowPwdAPAboutClick);
    // Connecting does not report the current state, so the handlers are run once by hand. The mode
    // handler is left out because it does nothing while no mode is selected.
    cmbWifiStateChange();
    cmbWifiSTA_DHCPChange();
    cmbWifiAP_PwdNeededChange();
    chkShowPwdClick();
    chkShowPwdAPAboutClick();
    LoadFormIcon(ctx_, this);
    ApplyLangFont(ctx_, this);
}

bool TWifiKeyWindow::StateOn() const { return Str(cmbWifiState) == ctx_.ZorvVar->WifiStateRec.Caption0; }
// False does not mean AP: it is also the answer while no mode is chosen.
bool TWifiKeyWindow::StaMode() const { return Str(cmbWifiMode) == ctx_.ZorvVar->WifiModeRec.Caption0; }
// Lang_Disable is the text FillWifiKeyRecords uses as the off caption of DHCP. An empty selection
// counts as not off.
bool TWifiKeyWindow::DhcpOff() const { return Str(cmbWifiSTA_DHCP) == ctx_.Lang_Disable; }
bool TWifiKeyWindow::ApPwdNeededYes() const { return Str(cmbWifiAP_PwdNeeded) == ctx_.ConstLangV->NeededY; }

bool TWifiKeyWindow::PasswordCalledFor(std::initializer_list<std::pair<const QWidget*, bool>> deciders) const {
    // allLacked starts true and would stay so with no control at all; any tells that case apart,
    // so without deciders the answer is true. One lacked control beside one that is present and
    // does not say none still calls for a password. A control that says none ends it even if its
    // key was lacked.
    bool any = false, allLacked = true, noneNeeded = false;
    for (const auto& [control, saysNone] : deciders) {
        if (!control) continue;
        any = true;
        allLacked = allLacked && LacksValue(control);
        noneNeeded = noneNeeded || saysNone;
    }
    return !(any && allLacked) && !noneNeeded;
}

bool TWifiKeyWindow::ApPasswordCalledFor(bool neededSettable, const QComboBox* apAuth) const {
    // With neededSettable false only the list's answer is dropped; the list itself stays among the
    // deciders, so whether it lacks its value still counts.
    const bool neededNo = neededSettable && Str(cmbWifiAP_PwdNeeded) == ctx_.ConstLangV->NeededN;
    const bool mode0 = apAuth && Str(apAuth) == GetApAuthMode0Caption(ctx_);
    return PasswordCalledFor({{cmbWifiAP_PwdNeeded, neededNo}, {apAuth, mode0}});
}

bool TWifiKeyWindow::StaPasswordCalledFor(const QCheckBox* noPassword, const QComboBox* staAuth) const {
    // The null tests guard the reads; a null control is then skipped by PasswordCalledFor. An
    // unticked box with the authentication list on mode 0 gives false, since one control saying
    // none is enough.
    const bool ticked = noPassword && noPassword->isChecked();
    const bool mode0 = staAuth && Str(staAuth) == GetStaAuthMode0Caption(ctx_);
    return PasswordCalledFor({{noPassword, ticked}, {staAuth, mode0}});
}

void TWifiKeyWindow::FormShow() {
    // Runs the window's own read, before the frame's show step.
    btnReadClick();
    TKeyParaFrame::FormShow();
}

void TWifiKeyWindow::cmbWifiStateChange() { ShowWifiStateRows(lblWifiMode, cmbWifiMode, PagecA, StateOn()); }

void TWifiKeyWindow::cmbWifiModeChange() {
    // Without a selection StaMode() is false, and going on would bring up the AP tab although
    // nobody chose it.
    if (cmbWifiMode->currentIndex() < 0) return;
    // The state is passed along so that a mode selected while Wi-Fi is off, by a read for
    // instance, does not make the page appear.
    ShowWifiModeTab(PagecA, TabsSTA, TabsAP, StaMode(), StateOn());
}

// The password rows appear only for the "needed" caption, so an empty selection hides them. The
// field keeps its text while hidden.
void TWifiKeyWindow::cmbWifiAP_PwdNeededChange() {
    const bool yes = ApPwdNeededYes();
    lblWifiAP_Pwd->setVisible(yes);
    edtWifiAP_Pwd->setVisible(yes);
    chkShowPwdAPAbout->setVisible(yes);
}

void TWifiKeyWindow::chkShowPwdClick() {
    // Changes only how the text is drawn. Run from WireWifiWindow with the box unticked, it starts
    // the field masked.
    edtWifiSTA_Pwd->setEchoMode(chkShowPwd->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TWifiKeyWindow::chkShowPwdAPAboutClick() {
    edtWifiAP_Pwd->setEchoMode(chkShowPwdAPAbout->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}
