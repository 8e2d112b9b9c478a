#include "ui/wireless/wifi_values_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <charconv>
#include <functional>

#include "comm/ip_checks.h"
#include "comm/lib_modules.h"
#include "comm/named_value_series.h"
#include "comm/printer_cmd.h"
#include "comm/safe_command_name.h"
#include "core/at_scope_end.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/ipv4_text.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "ui/common/combo_routines.h"
#include "ui/common/edit_utils.h"
#include "ui/common/key_filter.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"

namespace {

constexpr int kSsidMaxLength = 31;
constexpr int kPwdMaxLength = 31;
constexpr int kIpMaxLength = 15;
constexpr int kPwdMinLength = 8;
constexpr int kChannels = 11;

// The mode list's items: item 0 station, item 1 access point.
constexpr int kModeSta = 0;
// The DHCP list's items: item 0 on, item 1 off.
constexpr int kDhcpOn = 0;
constexpr int kDhcpOff = 1;

// The four SSID and password edits let through backspace, Enter and the characters 33 to 127.
bool IsWifiTextKey(char32_t key) { return key == 8 || key == 13 || (key >= 33 && key <= 127); }

// A whole decimal number (blanks around it allowed); false for anything else.
bool ParseNumber(const std::string& text, int& value) {
    const std::string t = TrimText(text);
    if (t.empty()) return false;
    const char* end = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Selects the item of the number when the list has it; otherwise the list stays as it was.
void SelectNumberedItem(QComboBox* combo, const std::string& reply, int offset) {
    int n = 0;
    if (!ParseNumber(reply, n)) return;
    const int index = n + offset;
    if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
}

int CharCount(const std::string& utf8) { return static_cast<int>(Utf8ToCodePoints(utf8).size()); }

std::string Text(const QLineEdit* edit) { return S(edit->text()); }

// An address edit's text as it goes out: the decimal form of the address read (CheckV has taken
// it), never a leading zero that the module may read as octal.
std::string AddressText(const QLineEdit* edit) {
    const std::string typed = TrimText(Text(edit));
    return PlainIpv4Text(typed).value_or(typed);
}

QString PasswordStyle() { return QStringLiteral("QLineEdit { lineedit-password-character: 42; }"); }

}  // namespace

TWifiValuesForm::TWifiValuesForm(Context& ctx, const Variant& variant, QWidget* parent)
    : QDialog(parent), ctx_(ctx), variant_(variant) {
    setObjectName(variant.FormName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    lblModel = Make<QLabel>(this, "lblModel", {});
    cmbInternationalCharacter = Make<QComboBox>(this, "cmbInternationalCharacter", {});
    FillCombo(cmbInternationalCharacter, {"STA", "AP"});
    Label2 = Make<QLabel>(this, "Label2", {});
    Edit1 = Make<QLineEdit>(this, "Edit1", {});
    Label1 = Make<QLabel>(this, "Label1", {});
    Edit2 = Make<QLineEdit>(this, "Edit2", {});
    for (QLineEdit* e : {Edit1, Edit2}) e->setEnabled(false);

    gpbBT = Make<QGroupBox>(this, "gpbBT", {});
    gpbBT->setTitle("STA");
    lblStaSSID = Make<QLabel>(gpbBT, "lblStaSSID", {});
    Edit7 = Make<QLineEdit>(gpbBT, "Edit7", {});
    lblStaPWD = Make<QLabel>(gpbBT, "lblStaPWD", {});
    txtBTPWD = Make<QLineEdit>(gpbBT, "txtBTPWD", {});
    CheckBox1 = Make<QCheckBox>(gpbBT, "CheckBox1", {});
    Label3 = Make<QLabel>(gpbBT, "Label3", {});
    ComboBox1 = Make<QComboBox>(gpbBT, "ComboBox1", {});
    FillCombo(ComboBox1, {std::string(), std::string()});  // captions from the language file
    lblStaIP = Make<QLabel>(gpbBT, "lblStaIP", {});
    Edit3 = Make<QLineEdit>(gpbBT, "Edit3", {});

    GroupBox1 = Make<QGroupBox>(this, "GroupBox1", {});
    GroupBox1->setTitle("AP");
    lblApSSID = Make<QLabel>(GroupBox1, "lblApSSID", {});
    Edit4 = Make<QLineEdit>(GroupBox1, "Edit4", {});
    lblApPWD = Make<QLabel>(GroupBox1, "lblApPWD", {});
    Edit5 = Make<QLineEdit>(GroupBox1, "Edit5", {});
    CheckBox2 = Make<QCheckBox>(GroupBox1, "CheckBox2", {});
    lblApIP = Make<QLabel>(GroupBox1, "lblApIP", {});
    Edit6 = Make<QLineEdit>(GroupBox1, "Edit6", {});
    Label10 = Make<QLabel>(GroupBox1, "Label10", {});
    ComboBox4 = Make<QComboBox>(GroupBox1, "ComboBox4", {});
    TextArray channels;
    for (int c = 1; c <= kChannels; ++c) channels.push_back(std::to_string(c));
    FillCombo(ComboBox4, channels);  // the three lists start without a selection
    for (QLineEdit* e : {Edit7, Edit4}) LimitTypedLength(e, kSsidMaxLength);
    for (QLineEdit* e : {txtBTPWD, Edit5}) {
        LimitTypedLength(e, kPwdMaxLength);
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(PasswordStyle());
    }
    for (QLineEdit* e : {Edit3, Edit6}) LimitTypedLength(e, kIpMaxLength);
    for (QLineEdit* e : {Edit7, txtBTPWD, Edit4, Edit5}) SetTypedKeyFilter(e, IsWifiTextKey);
    Edit3->setEnabled(false);

    ReadButton = Make<QPushButton>(this, variant.ReadButton, {});
    WriteButton = Make<QPushButton>(this, variant.WriteButton, {});
    Button1 = Make<QPushButton>(this, "Button1", {});
    if (variant.ModuleButtons) {
        btnOpenWifi = Make<QPushButton>(this, "btnOpenWifi", {});
        btnCloseWifi = Make<QPushButton>(this, "btnCloseWifi", {});
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(10);

    // Layout: the mode and the module's facts, the two panels in one place, the buttons.
    auto* top = new QGridLayout;
    top->addWidget(lblModel, 0, 0);
    top->addWidget(cmbInternationalCharacter, 0, 1);
    top->addWidget(Label2, 1, 0);
    top->addWidget(Edit1, 1, 1);
    top->addWidget(Label1, 2, 0);
    top->addWidget(Edit2, 2, 1);
    top->setColumnStretch(1, 1);

    auto* sta = new QGridLayout(gpbBT);
    sta->addWidget(lblStaSSID, 0, 0);
    sta->addWidget(Edit7, 0, 1);
    sta->addWidget(lblStaPWD, 1, 0);
    sta->addWidget(txtBTPWD, 1, 1);
    sta->addWidget(CheckBox1, 2, 1);
    sta->addWidget(Label3, 3, 0);
    sta->addWidget(ComboBox1, 3, 1);
    sta->addWidget(lblStaIP, 4, 0);
    sta->addWidget(Edit3, 4, 1);
    sta->setColumnStretch(1, 1);

    auto* ap = new QGridLayout(GroupBox1);
    ap->addWidget(lblApSSID, 0, 0);
    ap->addWidget(Edit4, 0, 1);
    ap->addWidget(lblApPWD, 1, 0);
    ap->addWidget(Edit5, 1, 1);
    ap->addWidget(CheckBox2, 2, 1);
    ap->addWidget(lblApIP, 3, 0);
    ap->addWidget(Edit6, 3, 1);
    ap->addWidget(Label10, 4, 0);
    ap->addWidget(ComboBox4, 4, 1);
    ap->setColumnStretch(1, 1);

    // The panel in the back keeps its room, so the window fits whichever panel is in front.
    auto* panels = new QGridLayout;
    for (QGroupBox* panel : {gpbBT, GroupBox1}) {
        QSizePolicy policy = panel->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(policy);
        panels->addWidget(panel, 0, 0);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {ReadButton, WriteButton, Button1, btnOpenWifi, btnCloseWifi}) {
        if (!b) continue;
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(panels);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    cmbInternationalCharacterChange();

    connect(cmbInternationalCharacter, &QComboBox::currentIndexChanged, this,
            [this]() { cmbInternationalCharacterChange(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this]() { ComboBox1Change(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this]() { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::toggled, this, [this]() { CheckBox2Click(); });
    connect(ReadButton, &QPushButton::clicked, this, [this]() { ReadClick(); });
    connect(WriteButton, &QPushButton::clicked, this, [this]() { WriteClick(); });
    connect(Button1, &QPushButton::clicked, this, [this]() { Button1Click(); });
    if (btnOpenWifi) connect(btnOpenWifi, &QPushButton::clicked, this, [this]() { SwitchModule(true); });
    if (btnCloseWifi) connect(btnCloseWifi, &QPushButton::clicked, this, [this]() { SwitchModule(false); });
    connect(Timer1, &QTimer::timeout, this, [this]() { Timer1Timer(); });
}

void TWifiValuesForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// ---------------------------------------------------------------------------------------------

void TWifiValuesForm::FormShow() {
    LoadFormIcon(ctx_, this);
    InitLanguage();
    ApplyLangFont(ctx_, this);
    // Both panels share one place of the layout: the AP panel lies where the STA panel is.
    adjustSize();
    GroupBox1->move(gpbBT->pos());
}

void TWifiValuesForm::InitLanguage() {
    setWindowTitle(Q(LangText(ctx_, "FormWifiSetting_Caption")));
    Label1->setText(Q(LangText(ctx_, "FormWifiSetting_lblMAC")));
    Label2->setText(Q(LangText(ctx_, "FormWifiSetting_lblVersion")));
    lblModel->setText(Q(LangText(ctx_, "FormWifiSetting_lblModel")));
    const QString ssid = Q(LangText(ctx_, "FormWifiSetting_lblSSID"));
    const QString pwd = Q(LangText(ctx_, "FormWifiSetting_lblPWD"));
    const QString ip = Q(LangText(ctx_, "FormWifiSetting_lblIP"));
    const QString showPwd = Q(LangText(ctx_, "FormWifiSetting_chkShowPWD"));
    lblStaSSID->setText(ssid);
    lblApSSID->setText(ssid);
    lblStaPWD->setText(pwd);
    lblApPWD->setText(pwd);
    lblStaIP->setText(ip);
    lblApIP->setText(ip);
    CheckBox1->setText(showPwd);
    CheckBox2->setText(showPwd);
    Label3->setText(Q(LangText(ctx_, "FormWifiSetting_lblDHCP")));
    Label10->setText(Q(LangText(ctx_, "FormWifiSetting_lblChannel")));
    ComboBox1->setItemText(kDhcpOn, Q(ctx_.Lang_Enable));
    ComboBox1->setItemText(kDhcpOff, Q(ctx_.Lang_Disable));
    ReadButton->setText(Q(ctx_.Lang_Read));
    WriteButton->setText(Q(ctx_.Lang_Set));
    Button1->setText(Q(LangText(ctx_, "FormWifiSetting_lblRestore")));
    if (btnOpenWifi && ctx_.ZorvVar) {
        std::string text;
        ctx_.ZorvVar->ReadLangText("Lang_OpenWifi", text);
        btnOpenWifi->setText(Q(text));
        ctx_.ZorvVar->ReadLangText("Lang_CloseWifi1", text);
        btnCloseWifi->setText(Q(text));
    }
}

void TWifiValuesForm::cmbInternationalCharacterChange() {
    const bool sta = cmbInternationalCharacter->currentIndex() == kModeSta;
    QGroupBox* front = sta ? gpbBT : GroupBox1;
    QGroupBox* back = sta ? GroupBox1 : gpbBT;
    back->hide();
    front->show();
    front->raise();
}

void TWifiValuesForm::ComboBox1Change() { Edit3->setEnabled(FReady && ComboBox1->currentIndex() == kDhcpOff); }

void TWifiValuesForm::CheckBox1Click() {
    txtBTPWD->setEchoMode(CheckBox1->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TWifiValuesForm::CheckBox2Click() {
    Edit5->setEchoMode(CheckBox2->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

// ---------------------------------------------------------------------------------------------
// Busy display

void TWifiValuesForm::SetReady(bool ready) {
    FReady = ready;
    // At once, so that no click slips in before the timer fires; the timer shows it again after
    // the next messages are handled.
    ApplyReady();
    Timer1->start();
}

void TWifiValuesForm::Timer1Timer() {
    Timer1->stop();
    ApplyReady();
}

void TWifiValuesForm::ApplyReady() {
    if (FReady)
        SetNormalCursor(this);
    else
        SetBusyCursor(this);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbInternationalCharacter, Edit4, txtBTPWD, ComboBox1,
                                                      ReadButton, WriteButton, Button1, btnOpenWifi, btnCloseWifi})
        if (w) w->setEnabled(FReady);
    ComboBox1Change();
}

// ---------------------------------------------------------------------------------------------
// Checks

std::string TWifiValuesForm::UnsendableText(const QLineEdit* edit, const char* key) const {
    // A value that is still as the read left it goes back as its bytes; only what would end the
    // command's quoted field refuses it.
    if (const std::optional<std::string> kept = ReadBytes(edit))
        return IsSafeSetValText(*kept) ? std::string() : LangText(ctx_, key);
    // A typed value is sent as typed (untrimmed), so the bytes it goes out as are judged.
    const std::optional<std::string> bytes = ValueBytes(edit);
    return bytes && IsSafeCommandValue(*bytes) ? std::string() : LangText(ctx_, key);
}

std::optional<std::string> TWifiValuesForm::ValueBytes(const QLineEdit* edit) const {
    if (std::optional<std::string> kept = ReadBytes(edit)) return kept;
    const auto read = readValues_.find(edit);
    if (read == readValues_.end()) return SetValValueBytes(ctx_, Text(edit), false);
    return SetValValueBytesKeeping(ctx_, Text(edit), read->second.Bytes);
}

std::optional<std::string> TWifiValuesForm::ReadBytes(const QLineEdit* edit) const {
    const auto read = readValues_.find(edit);
    if (read == readValues_.end() || edit->text() != read->second.Shown) return std::nullopt;
    return read->second.Bytes;
}

void TWifiValuesForm::ShowReadValue(QLineEdit* edit, const std::string& bytes) {
    edit->setText(Q(DecodeText(bytes, ctx_.AnsiCodePage)));
    readValues_[edit] = {edit->text(), bytes};
}

void TWifiValuesForm::CheckV(std::string& message) {
    message.clear();
    const int mode = cmbInternationalCharacter->currentIndex();
    const std::string pwdLenErr =
        ReplaceTextFirst(LangText(ctx_, LangKey("FormWifiSetting_PWDLenErr", "{0}")), "{0}", std::to_string(kPwdMinLength));
    if (mode < 0) {
        message = LangText(ctx_, "FormWifiSetting_ModeEmpty");
        return;
    }
    const bool sta = mode == kModeSta;
    QLineEdit* ssidEdit = sta ? Edit7 : Edit4;
    QLineEdit* pwdEdit = sta ? txtBTPWD : Edit5;
    // A value the read did not get and the user left empty is not sent (SendValues): nothing of it
    // is checked either.
    auto ssidText = [&]() -> std::string {
        if (LeftUnread(ssidEdit)) return {};
        if (TrimText(Text(ssidEdit)).empty()) return LangText(ctx_, "FormWifiSetting_WIFINameEmpty");
        return UnsendableText(ssidEdit, LangKey("FormWifiSetting_SSIDUnsafe"));
    };
    auto pwdText = [&]() -> std::string {
        if (LeftUnread(pwdEdit)) return {};
        if (CharCount(TrimText(Text(pwdEdit))) < kPwdMinLength) return pwdLenErr;
        return UnsendableText(pwdEdit, LangKey("FormWifiSetting_PWDUnsafe"));
    };
    auto ipText = [&](const QLineEdit* edit) -> std::string {
        if (LeftUnread(edit) || IsValidIp(TrimText(Text(edit)))) return {};
        return LangText(ctx_, "FormWifiSetting_InvalidIP");
    };
    auto chosen = [&](const QComboBox* combo, const char* key) -> std::string {
        if (LeftUnread(combo) || combo->currentIndex() >= 0) return {};
        return LangText(ctx_, key);
    };
    std::vector<std::function<std::string()>> checks;
    if (!sta) {
        checks = {ssidText, pwdText, [&] { return ipText(Edit6); },
                  [&] { return chosen(ComboBox4, "FormWifiSetting_ChannelEmpty"); }};
    } else {
        checks = {ssidText, [&] { return chosen(ComboBox1, "FormWifiSetting_DHCPEmpty"); },
                  [&] { return ComboBox1->currentIndex() == kDhcpOff ? ipText(Edit3) : std::string(); }, pwdText};
    }
    for (const auto& check : checks)
        if (!(message = check()).empty()) return;
}

// ---------------------------------------------------------------------------------------------
// Exchanges

void TWifiValuesForm::ShowText(const std::string& text) {
    MessageBox(ctx_, text, ctx_.Lang_MSG_Title_Warn, MsgBoxFlags::IconInformation);
}

std::string TWifiValuesForm::SuccessText() {
    const bool restartsItself = IsModelInTailList(ctx_.CurPrinterModel, ReadParameterSet(ctx_, "WifiConfig_AutoRestar"));
    return ctx_.Lang_ParaSet_OK + ctx_.CRLF +
           LangText(ctx_, restartsItself ? LangKey("_Msg_WaittingRestar") : LangKey("_Msg_RestarPrinter"));
}

void TWifiValuesForm::ReadClick() {
    if (!FReady) return;
    // A failed open has started the session bracket too: it is ended in every case.
    AtScopeEnd end([this]() {
        PrtSessionClose(ctx_);
        SetReady(true);
    });
    const ExchangeWayOut wayOut(ctx_, this);
    if (!PrtSessionOpen(ctx_)) return;
    SetReady(false);
    if (SendDoCmdEx(ctx_, std::string(PCmdAct_wifi_read_params), 0, 0) != 0) {
        ShowText(TextWithCode(ctx_.Lang_Err_WriteData, ctx_.LastResult));
        return;
    }
    const WifiAnswer answer = PollWifiAnswer(ctx_, variant_.AnswerAttempts, variant_.AnswerRead);
    if (answer == WifiAnswer::Ng) {
        ShowText(ctx_.Lang_Err_ReadData);
        return;
    }
    // A read request whose answer never came still reads the values. A module may leave that
    // request unconfirmed and still give its values, so its silence is none of the silence that
    // tells a stopped module: only the values' own requests tell it. The window's one message
    // comes once nothing more is asked.
    const bool told = answer == WifiAnswer::None && !variant_.NoAnswerTolerated;
    const bool read = ReadValues();
    if (told || !read) ShowText(ctx_.Lang_Err_ReadData);
}

bool TWifiValuesForm::ReadValues() {
    enum { Version, Mac, Mode, Name, Password, Dhcp, Ip, Channel };
    const NamedValueAsk asks[] = {
        {PCmdVal_wifi_version, variant_.VersionReadToEnd ? NamedValueRead::GetValEof : NamedValueRead::GetVal},
        {PCmdVal_wifi_mac},
        {PCmdVal_wifi_mode},
        {PCmdVal_wifi_name},
        {PCmdVal_wifi_password},
        {PCmdVal_wifi_dhcp},
        {PCmdVal_wifi_ip},
        {PCmdVal_wifi_ap_channel},
    };
    const NamedValueSeries read = ReadNamedValueSeries(ctx_, asks);
    const auto& values = read.Values;
    auto text = [&](int i) {
        return values[i] ? DecodeText(std::string_view(*values[i]), ctx_.AnsiCodePage) : std::string();
    };
    // A value with no answer shows nothing and is marked unread, so that a Set leaves it alone.
    unread_.clear();
    auto unread = [this](std::initializer_list<const QWidget*> controls) {
        for (const QWidget* c : controls) unread_.insert(c);
    };
    Edit1->setText(Q(text(Version)));
    if (!values[Version]) unread({Edit1});
    Edit2->setText(Q(text(Mac)));
    if (!values[Mac]) unread({Edit2});
    if (values[Mode]) {
        SelectNumberedItem(cmbInternationalCharacter, text(Mode), -1);
    } else {
        cmbInternationalCharacter->setCurrentIndex(-1);
        unread({cmbInternationalCharacter});
    }
    cmbInternationalCharacterChange();
    // The name and the password are sent back as typed: they keep the bytes they came as.
    auto showBytes = [this, &values, &unread](int i, QLineEdit* edit) {
        if (values[i]) {
            ShowReadValue(edit, *values[i]);
            return;
        }
        edit->clear();
        readValues_.erase(edit);
        unread({edit});
    };
    showBytes(Name, Edit7);
    showBytes(Password, txtBTPWD);
    if (values[Dhcp]) {
        SelectNumberedItem(ComboBox1, text(Dhcp), 0);
    } else {
        ComboBox1->setCurrentIndex(-1);
        unread({ComboBox1});
    }
    ComboBox1Change();
    Edit3->setText(Q(text(Ip)));
    // The printer keeps one name, password and address whatever the mode.
    showBytes(Name, Edit4);
    showBytes(Password, Edit5);
    Edit6->setText(Edit3->text());
    if (!values[Ip]) unread({Edit3, Edit6});
    if (values[Channel]) {
        SelectComboTextNoCase(ComboBox4, text(Channel));
    } else {
        ComboBox4->setCurrentIndex(-1);
        unread({ComboBox4});
    }
    return !read.Stopped;
}

bool TWifiValuesForm::LeftUnread(const QLineEdit* edit) const { return unread_.count(edit) && edit->text().isEmpty(); }

bool TWifiValuesForm::LeftUnread(const QComboBox* combo) const {
    return unread_.count(combo) && combo->currentIndex() < 0;
}

bool TWifiValuesForm::SendValues() {
    struct Value {
        std::string_view name;
        std::string text;
        bool asTyped;  // sent unchanged; every other value is lower-cased
        const QLabel* field;  // what a refusal names
        const QLineEdit* edit = nullptr;  // of a value sent as typed: the edit (ValueBytes)
    };
    std::vector<Value> values;
    // A value the read did not get and the user left empty goes out not at all, never as a blank:
    // the module keeps what it has.
    auto add = [&values](bool leftUnread, Value value) {
        if (!leftUnread) values.push_back(std::move(value));
    };
    const int mode = cmbInternationalCharacter->currentIndex();
    values.push_back({PCmdVal_wifi_mode, std::to_string(mode + 1), false, lblModel});
    if (mode != kModeSta) {
        add(LeftUnread(Edit5), {PCmdVal_wifi_password, Text(Edit5), true, lblApPWD, Edit5});
        add(LeftUnread(Edit4), {PCmdVal_wifi_name, Text(Edit4), true, lblApSSID, Edit4});
        add(LeftUnread(ComboBox4), {PCmdVal_wifi_ap_channel, S(ComboBox4->currentText()), false, Label10});
        add(LeftUnread(Edit6), {PCmdVal_wifi_ip, AddressText(Edit6), false, lblApIP});
    } else {
        const bool dhcpOff = ComboBox1->currentIndex() == kDhcpOff;
        add(LeftUnread(txtBTPWD), {PCmdVal_wifi_password, Text(txtBTPWD), true, lblStaPWD, txtBTPWD});
        add(LeftUnread(Edit7), {PCmdVal_wifi_name, Text(Edit7), true, lblStaSSID, Edit7});
        // A DHCP setting the read did not get, left unchosen, is not sent; nor is the address,
        // which goes only with DHCP off.
        add(LeftUnread(ComboBox1), {PCmdVal_wifi_dhcp, dhcpOff ? "disable" : "enable", false, Label3});
        if (dhcpOff) add(LeftUnread(Edit3), {PCmdVal_wifi_ip, AddressText(Edit3), false, lblStaIP});
    }
    for (const Value& v : values) {
        const std::string name(v.name);
        // CheckV has taken the bytes of each edit.
        const std::optional<std::string> bytes = v.edit ? ValueBytes(v.edit) : std::nullopt;
        std::string reply;
        const int written = v.edit      ? (bytes ? SendSetValBytesThenRead(ctx_, name, *bytes, &reply) : -1)
                            : v.asTyped ? SendSetValThenRead(ctx_, name, v.text, &reply)
                                        : SendSetValLowerThenRead(ctx_, name, v.text, &reply);
        if (written != 0) {
            // No code: the read after the write has replaced the write's code in LastResult.
            ShowText(ctx_.Lang_Err_WriteData);
            return false;
        }
        // The module refused the value: nothing after it is sent, nothing applied.
        if (reply == "NG") {
            ShowText(ctx_.Lang_ParaSet_Fail + " (" + FieldNameOfLabel(v.field) + ")");
            return false;
        }
    }
    return true;
}

void TWifiValuesForm::WriteClick() {
    if (!FReady) return;
    std::string message;
    CheckV(message);
    if (!message.empty()) {
        ShowErrorBox(ctx_, message);
        return;
    }
    AtScopeEnd end([this]() {
        PrtSessionClose(ctx_);
        SetReady(true);
    });
    const ExchangeWayOut wayOut(ctx_, this);
    if (!PrtSessionOpen(ctx_)) return;
    SetReady(false);
    if (!SendValues()) return;
    if (SendDoCmdEx(ctx_, std::string(PCmdAct_wifi_update_params), 0, 0) != 0) {
        ShowText(TextWithCode(ctx_.Lang_Err_WriteData, ctx_.LastResult));
        return;
    }
    ShowUpdateAnswer(SuccessText());
}

void TWifiValuesForm::ShowModuleAnswer(const std::string& okText, const std::string& refusedText,
                                       const std::string& unansweredText) {
    switch (PollWifiAnswer(ctx_, variant_.AnswerAttempts, variant_.AnswerRead)) {
        case WifiAnswer::Ok: ShowText(okText); break;
        case WifiAnswer::Ng: ShowText(refusedText); break;
        case WifiAnswer::None: ShowText(unansweredText); break;
    }
}

void TWifiValuesForm::ShowUpdateAnswer(const std::string& okText) {
    // No answer: the values went out, but the module did not say whether it took them; no read
    // failed, the write is what is in doubt.
    ShowModuleAnswer(okText, LangText(ctx_, "FormWifiSetting_UpdateRefused"),
                     LangText(ctx_, variant_.NoAnswerTolerated ? "FormWifiSetting_NotConfirmed"
                                                               : "FormWifiSetting_WriteUnanswered"));
}

void TWifiValuesForm::Button1Click() {
    if (!FReady) return;
    if (!ConfirmOkCancel(ctx_, LangText(ctx_, "FormWifiSetting_MSGRestore"))) return;
    AtScopeEnd end([this]() { PrtSessionClose(ctx_); });
    const ExchangeWayOut wayOut(ctx_, this);
    if (!PrtSessionOpen(ctx_)) return;
    if (SendDoCmdEx(ctx_, std::string(PCmdAct_wifi_default), 0, 0) != 0) {
        ShowText(TextWithCode(ctx_.Lang_Err_WriteData, ctx_.LastResult));
        return;
    }
    // A module that answers the restore says whether it took it; without an answer, only the
    // command is known to have gone out.
    ShowModuleAnswer(SuccessText(), LangText(ctx_, "FormWifiSetting_RestoreRefused"),
                     LangText(ctx_, "FormWifiSetting_RestoreSent"));
}

void TWifiValuesForm::SwitchModule(bool on) {
    if (!FReady) return;
    AtScopeEnd end([this]() { PrtSessionClose(ctx_); });
    const ExchangeWayOut wayOut(ctx_, this);
    if (!PrtSessionOpen(ctx_)) return;
    std::string reply;
    const int written =
        SendSetValLowerThenRead(ctx_, std::string(PCmdVal_wifi_port), on ? "enable" : "disable", &reply);
    if (written == 0 && reply == "NG") {
        ShowText(LangText(ctx_, "FormWifiSetting_UpdateRefused"));
        return;
    }
    if (written != 0 || SendDoCmdEx(ctx_, std::string(PCmdAct_wifi_update_params), 0, 0) != 0) {
        ShowText(ctx_.Lang_Err_WriteData);
        return;
    }
    // Switched only where the module says so, as after a write.
    ShowUpdateAnswer(ctx_.Lang_ParaSet_OK + ctx_.CRLF + LangText(ctx_, "_Msg_RestarPrinter"));
}
