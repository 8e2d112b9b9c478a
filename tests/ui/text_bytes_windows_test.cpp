// Texts the windows read from the printer go back as the bytes they came as while the user leaves
// them alone, in every code page, also bytes the code page cannot show (a lone lead byte at the
// end, a pair a double-byte code page does not map, a user-defined character of CP950 or CP949);
// a changed field goes out as its new text; and a typed character the code page does not hold is
// refused with a message naming the field, with nothing sent; an edited field keeps the bytes of
// the characters the user left. Over both key ports (the printer
// connection: the Bluetooth and the Wi-Fi key windows; the key command module: the JF615 window),
// the named values of the two Wi-Fi windows over named values and the key texts of the enterprise
// window.
// Expected bytes are the protocol's: a text key is its bytes zero-padded to the key's length, a
// setval is ESC FS "& V1 setval" with the quoted name and value and CR LF.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/general.h"
#include "support/protocol_bytes.h"
#include "support/qt/find_control.h"
#include "support/qt/sim_window_harness.h"
#include "support/sim_command_log.h"
#include "ui/params/frm_paraset_jf615.h"
#include "ui/wireless/frm_set_bt_1.h"
#include "ui/wireless/frm_wifi_secret.h"
#include "ui/wireless/frm_wifi_setting_mobile_3.h"
#include "ui/wireless/frm_wifi_setting_mobile_4_qv_r671.h"
#include "ui/wireless/wifi_values_form.h"

namespace ZORV_UNITY_ID {

using printer_sim::AckPolicy;
using printer_sim::Bytes;
using printer_sim::CmdKind;

Bytes Cat(std::string ascii, const Bytes& tail) {
    Bytes b(ascii.begin(), ascii.end());
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}
Bytes Padded(Bytes b, size_t n = 32) {
    b.resize(n, 0);
    return b;
}
std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The whole setkey frame of the key as the printer received it (a key never written fails).
Bytes SetKeyFrame(const std::vector<printer_sim::LogEntry>& commands, int id) {
    if (auto e = SetKeyEntryOf(commands, id)) return e->raw;
    ADD_FAILURE() << "key " << id << " not written";
    return {};
}

// The refusal of a typed text, naming the field by its caption.
std::string OutsideCodePage(Context& ctx, const std::string& field) {
    return ReplaceTextFirst(LangText(ctx, "_Err_TextOutsideCodePage"), "{0}", field);
}

const std::string kThai = "\xE0\xB8\x81";  // U+0E01, in no CP936 table

// Texts the code pages cannot show (or show only as stand-ins), as a printer may hold them.
struct ReadCase {
    const char* what;
    const char* codePage;
    Bytes bytes;
};
const ReadCase kUnshowable[] = {
    {"CP936, a lone lead byte at the end", "CP936", Cat("PRN-AB", {0xB4})},
    {"CP936, a pair the code page does not map", "CP936", Cat("Net", {0xA2, 0xA0})},
    {"CP950, a user-defined character", "CP950", Cat("BT", {0xFA, 0x40, 'x'})},
    {"CP950, a lead byte iconv leaves out", "CP950", Cat("BT", {0x81, 0x40})},
    {"CP949, a user-defined character", "CP949", Cat("BT", {0xC9, 0xA1, 'x'})},
    {"CP949, a user-defined lead byte iconv leaves out", "CP949", Cat("BT", {0xFE, 0xA1, 'A'})},
};

// A key window of class W on the simulator, shown once its keys are seeded; btnSet writes.
template <class W>
struct KeyWindowWorld : SimWindowHarness {
    std::unique_ptr<W> w;

    W& Show() {
        w = std::make_unique<W>(ctx);
        w->show();
        return *w;
    }
    void ClickSet() {
        ClearLogAndBoxesWhenQuiet();
        w->btnSet->click();
    }
};

// ---- the Bluetooth window (the printer connection's key port) ----

struct BtWorld : KeyWindowWorld<TfrmSet_Bt_1> {
    TfrmSet_Bt_1& Open(const char* codePage, const Bytes& name) {
        Start("QV-K583", "cpcl");
        ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
        ctx.CapRfidFactoryOnly = false;
        ctx.AnsiCodePage = codePage;
        sim->SetKey(1, 138, {1});
        sim->SetKey(1, 116, name);
        sim->SetKey(1, 105, TextToBytes("4321"));
        sim->SetKey(1, 106, {0});
        sim->SetKey(1, 115, {1});
        sim->SetKey(1, 118, {0});
        return Show();
    }
};

TEST(TextBytes, TheBluetoothNameGoesBackByteForByteWhenLeftAlone) {
    for (const ReadCase& c : kUnshowable) {
        SCOPED_TRACE(c.what);
        BtWorld h;
        h.Open(c.codePage, c.bytes);
        ASSERT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        h.ClickSet();
        EXPECT_TRUE(h.BoxTexts().empty());
        EXPECT_EQ(SetKeyFrame(h.Commands(), 116), ProtocolSetKeyFrame(1, 116, Padded(c.bytes)));
        EXPECT_EQ(h.Key(105), TextToBytes("4321"));  // the PIN with its own length
    }
}

TEST(TextBytes, AChangedBluetoothNameGoesOutAsItsNewText) {
    BtWorld h;
    TfrmSet_Bt_1& w = h.Open("CP936", Cat("PRN-AB", {0xB4}));
    w.edtBtName->setText(QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"));  // 中文: D6 D0 CE C4 in CP936
    h.ClickSet();
    EXPECT_EQ(SetKeyFrame(h.Commands(), 116), ProtocolSetKeyFrame(1, 116, Padded({0xD6, 0xD0, 0xCE, 0xC4})));
    // Changed and changed back to what the read showed, the field is the printer's again.
    h.sim->SetKey(1, 116, Cat("PRN-AB", {0xB4}));
    w.btnGet->click();
    const QString shown = w.edtBtName->text();
    w.edtBtName->setText("other");
    w.edtBtName->setText(shown);
    h.ClickSet();
    EXPECT_EQ(SetKeyFrame(h.Commands(), 116), ProtocolSetKeyFrame(1, 116, Padded(Cat("PRN-AB", {0xB4}))));
}

// CP932 reads 87 90 (the NEC row) and 81 E0 as the same character: a name read as 87 90 "AB" with
// a "C" typed goes out as 87 90 "ABC", the bytes of what the user left as read.
TEST(TextBytes, AnEditedBluetoothNameKeepsTheBytesOfWhatWasLeft) {
    BtWorld h;
    TfrmSet_Bt_1& w = h.Open("CP932", Cat("", {0x87, 0x90, 'A', 'B'}));
    w.edtBtName->setText(w.edtBtName->text() + "C");
    h.ClickSet();
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_EQ(SetKeyFrame(h.Commands(), 116), ProtocolSetKeyFrame(1, 116, Padded({0x87, 0x90, 'A', 'B', 'C'})));
}

TEST(TextBytes, ATypedBluetoothNameTheCodePageCannotHoldIsRefused) {
    BtWorld h;
    TfrmSet_Bt_1& w = h.Open("CP936", TextToBytes("PRN"));
    w.edtBtName->setText(QString::fromStdString("PRN-" + kThai));
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{OutsideCodePage(h.ctx, LangText(h.ctx, "Lang_Word_BtName"))});
    EXPECT_TRUE(KeyWritesOf(h.Commands()).empty());  // not even the state key
    EXPECT_EQ(h.Key(116), TextToBytes("PRN"));
}

// Names of every length up to the key's, of any bytes but NUL (which ends a text), in the code
// pages a Windows system may use: read, Set untouched, and the printer holds what it held.
TEST(TextBytes, SeededNamesOfAnyBytesGoBackAsTheyWere) {
    std::mt19937 random(20240611);
    const char* codePages[] = {"CP936", "CP950", "CP949", "CP932", "CP1252", "CP1251"};
    BtWorld h;
    TfrmSet_Bt_1& w = h.Open("CP936", TextToBytes("first"));
    for (int round = 0; round < 24; ++round) {
        const char* cp = codePages[random() % std::size(codePages)];
        Bytes name(1 + random() % 32);
        for (uint8_t& b : name) b = static_cast<uint8_t>(1 + random() % 255);
        name[0] = static_cast<uint8_t>('A' + random() % 26);  // never a name of blanks only
        SCOPED_TRACE(std::string(cp) + " round " + std::to_string(round));
        h.ctx.AnsiCodePage = cp;
        h.sim->SetKey(1, 116, name);
        w.btnGet->click();
        h.ClickSet();
        ASSERT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        EXPECT_EQ(h.Key(116), Padded(name));
    }
}

// ---- a Wi-Fi window over keys (the printer connection) ----

struct WifiKeysWorld : SimWindowHarness {
    std::unique_ptr<TfrmWifiSetting_Mobile_3> w;

    TfrmWifiSetting_Mobile_3& Open(const char* codePage, const Bytes& ssid, const Bytes& password) {
        Start("QV-R846PRO", "cpcl");
        ctx.AnsiCodePage = codePage;
        sim->SetWifiKeys(1);
        sim->SetAckPolicy(AckPolicy::Always);
        sim->SetKey(1, 120, {1});  // on, station mode
        sim->SetKey(1, 124, Padded(ssid));
        sim->SetKey(1, 125, Padded(password));
        w = std::make_unique<TfrmWifiSetting_Mobile_3>(ctx);
        w->show();
        return *w;
    }
    void ClickWrite() {
        ClearLogAndBoxesWhenQuiet();
        w->btnWrite->click();
    }
};

TEST(TextBytes, TheStationNameAndPasswordGoBackAsReadAndATypedThaiPasswordIsRefused) {
    {
        WifiKeysWorld h;
        const Bytes ssid = Cat("Lab", {0xFA, 0x40});  // a CP950 user-defined character
        const Bytes password = Cat("pass-", {0xA4, 0x40, 0x81, 0x40, '9'});
        h.Open("CP950", ssid, password);
        ASSERT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        h.ClickWrite();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
        EXPECT_EQ(SetKeyFrame(h.Commands(), 124), ProtocolSetKeyFrame(1, 124, Padded(ssid)));
        EXPECT_EQ(SetKeyFrame(h.Commands(), 125), ProtocolSetKeyFrame(1, 125, Padded(password)));
    }
    WifiKeysWorld h;
    TfrmWifiSetting_Mobile_3& w = h.Open("CP936", TextToBytes("office-net"), TextToBytes("s3cret-pass"));
    w.edtWifiSTA_Pwd->setText(QString::fromStdString(kThai + "1234567"));  // 8 characters
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{OutsideCodePage(h.ctx, "Password")});
    for (const auto& e : h.Commands()) {
        EXPECT_NE(e.kind, CmdKind::SetKey) << e.keyId;
        EXPECT_NE(e.kind, CmdKind::Do) << e.name;
    }
    EXPECT_EQ(h.Key(125), Padded(TextToBytes("s3cret-pass")));
    // Typed again in the code page, it goes out as its bytes there.
    w.edtWifiSTA_Pwd->setText(QString::fromUtf8("\xE5\xAF\x86\xE7\xA0\x81-12345"));  // 密码: C3 DC C2 EB in CP936
    h.ClickWrite();
    EXPECT_EQ(SetKeyFrame(h.Commands(), 125),
              ProtocolSetKeyFrame(1, 125, Padded(Cat("", {0xC3, 0xDC, 0xC2, 0xEB, '-', '1', '2', '3', '4', '5'}))));
}

// The station name of the scan window is a UTF-8 key in an editable list: bytes that are no UTF-8
// go back as they came too.
TEST(TextBytes, TheScanWindowsStationNameGoesBackAsReadFromItsEditableList) {
    SimWindowHarness h;
    h.Start("QV-R671", "cpcl");
    h.sim->SetWifiKeys(1);
    h.sim->SetAckPolicy(AckPolicy::Always);
    h.sim->SetDoReply("save_param_zone", {0});  // the status byte after the save
    h.sim->SetValue("wifi_version", "V3.0");
    const Bytes ssid = Cat("Caf", {0xE9, '-', '5', 'G', 0xFF});
    h.sim->SetKey(1, 120, {2});  // on, station mode in this model's coding
    h.sim->SetKey(1, 124, Padded(ssid));
    h.sim->SetKey(1, 125, Padded(TextToBytes("s3cret-pass")));
    auto w = std::make_unique<TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671>(h.ctx);
    w->show();
    ASSERT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    h.ClearLogAndBoxesWhenQuiet();
    w->btnWrite->click();
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_EQ(SetKeyFrame(h.Commands(), 124), ProtocolSetKeyFrame(1, 124, Padded(ssid)));
}

// ---- the JF615 window (the key command module's port) ----

struct Jf615World : KeyWindowWorld<T_frmParaSet_JF615> {
    T_frmParaSet_JF615& Open(const char* codePage, const Bytes& name) {
        LoadLanguageStrings(ctx);
        Start("JF615", "esc");
        ctx.AnsiCodePage = codePage;
        sim->SetAckPolicy(AckPolicy::Always);  // each key answered, as the protocol has it
        sim->SetKey(1, 104, name);
        sim->SetKey(1, 105, TextToBytes("0000"));
        sim->SetKey(1, 106, {1});
        sim->SetKey(1, 401, {30, 0, 0, 0});
        sim->SetKey(1, 203, {2});
        return Show();
    }
};

TEST(TextBytes, TheKeyCommandModulesNameGoesBackAsReadAndATypedOneMustFitTheCodePage) {
    for (const ReadCase& c : kUnshowable) {
        SCOPED_TRACE(c.what);
        Jf615World h;
        h.Open(c.codePage, c.bytes);
        ASSERT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        h.ClickSet();
        EXPECT_EQ(SetKeyFrame(h.Commands(), 104), ProtocolSetKeyFrame(1, 104, Padded(c.bytes)));
        EXPECT_EQ(SetKeyFrame(h.Commands(), 105), ProtocolSetKeyFrame(1, 105, TextToBytes("0000")));
    }
    Jf615World h;
    T_frmParaSet_JF615& w = h.Open("CP936", TextToBytes("JF-PRINTER"));
    w.txtBTName->setText(QString::fromStdString("JF-" + kThai));
    h.ClickSet();
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    const std::string caption = LangText(h.ctx, "_BTName");
    const std::string field = caption.substr(0, caption.find_last_not_of(": ") + 1);
    EXPECT_EQ(h.BoxTexts()[0], OutsideCodePage(h.ctx, field));
    EXPECT_TRUE(KeyWritesOf(h.Commands()).empty());
}

// ---- the Wi-Fi window over named values ----

struct WifiValuesWorld : SimWindowHarness {
    std::unique_ptr<TWifiValuesForm> w;

    TWifiValuesForm& Open(const char* codePage, const char* className = "T_frmWifiSetting_Mobile") {
        Start("QV-G651");
        ctx.AnsiCodePage = codePage;
        sim->SetWifiModule(true);
        w.reset(qobject_cast<TWifiValuesForm*>(ctx.Windows->Create(ctx, className)));
        w->show();
        return *w;
    }
    void Read(const Bytes& name, const Bytes& password) {
        sim->SetValue("wifi_mode", "1");
        sim->SetValue("wifi_dhcp", "0");
        sim->SetValue("wifi_name", AsString(name));
        sim->SetValue("wifi_password", AsString(password));
        w->ReadButton->click();
    }
    void ClickWrite() {
        ClearLogAndBoxesWhenQuiet();
        w->WriteButton->click();
    }
    // The setval commands as the printer received them.
    std::vector<Bytes> SetVals() {
        std::vector<Bytes> out;
        for (const auto& e : Commands())
            if (e.kind == CmdKind::SetVal || e.kind == CmdKind::Refused) out.push_back(e.raw);
        return out;
    }
};

Bytes SetValCommand(const std::string& name, const Bytes& value) {
    return ProtocolTextCommand("setval \"" + name + "\" \"" + AsString(value) + "\"");
}

TEST(TextBytes, NamedValuesGoBackAsTheBytesTheyWereReadAs) {
    struct Case {
        ReadCase read;
        const char* window;  // the twins share the form
    };
    const Case cases[] = {
        {{"CP950, a user-defined character", "CP950", Cat("Lab-", {0xFA, 0x40})}, "T_frmWifiSetting_Mobile"},
        {{"CP949, a user-defined character", "CP949", Cat("Lab-", {0xC9, 0xA1, 'x'})}, "TfrmWifiSetting_Mobile_QV_G784"},
        {{"CP936, a lone lead byte at the end", "CP936", Cat("Lab-Net", {0xB4})}, "T_frmWifiSetting_Mobile"},
    };
    for (const auto& [c, window] : cases) {
        SCOPED_TRACE(std::string(c.what) + " in " + window);
        WifiValuesWorld h;
        h.Open(c.codePage, window);
        const Bytes password = Cat("Secret-", {0x81, 0x40, '9'});
        h.Read(c.bytes, password);
        ASSERT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        h.ClickWrite();
        EXPECT_EQ(h.SetVals(), (std::vector<Bytes>{SetValCommand("wifi_mode", TextToBytes("1")),
                                                   SetValCommand("wifi_password", password),
                                                   SetValCommand("wifi_name", c.bytes),
                                                   SetValCommand("wifi_dhcp", TextToBytes("enable"))}));
        // The access-point panel holds the same values, and so the same bytes.
        h.w->cmbInternationalCharacter->setCurrentIndex(1);
        h.w->Edit6->setText("192.168.4.1");
        h.w->ComboBox4->setCurrentIndex(0);
        h.ClickWrite();
        ASSERT_GE(h.SetVals().size(), 3u);
        EXPECT_EQ(h.SetVals()[1], SetValCommand("wifi_password", password));
        EXPECT_EQ(h.SetVals()[2], SetValCommand("wifi_name", c.bytes));
    }
}

TEST(TextBytes, ATypedNamedValueGoesOutExactlyOrIsRefusedWithNothingSent) {
    WifiValuesWorld h;
    TWifiValuesForm& w = h.Open("CP936");
    h.Read(Cat("Lab-Net", {0xB4}), TextToBytes("Secret-99"));
    w.txtBTPWD->setText(QString::fromStdString(kThai + "1234567"));
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "FormWifiSetting_PWDUnsafe")});
    EXPECT_TRUE(h.Commands().empty());
    EXPECT_EQ(h.sim->Value("wifi_password"), "Secret-99");

    w.txtBTPWD->setText(QString::fromUtf8("\xE5\xAF\x86\xE7\xA0\x81-12345"));  // 密码: C3 DC C2 EB in CP936
    w.Edit7->setText("Lab-Net2");
    h.ClickWrite();
    const std::vector<Bytes> sent = h.SetVals();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1], SetValCommand("wifi_password", Cat("", {0xC3, 0xDC, 0xC2, 0xEB, '-', '1', '2', '3', '4', '5'})));
    EXPECT_EQ(sent[2], SetValCommand("wifi_name", TextToBytes("Lab-Net2")));
}

// A name edited from the one read keeps the bytes of what the user left where the whole still
// reads as the edited text: CP932 87 90 "AB" with a "C" typed goes out as 87 90 "ABC" (81 E0 is the
// code page's own form of the same character, which the network's name does not hold). Where the
// bytes kept would read as another text (a lone lead byte 82 read before a blank, the blank
// removed: 82 41 is no character), the text is what the code page must hold, and it cannot.
TEST(TextBytes, AnEditedNamedValueKeepsTheBytesOfWhatWasLeft) {
    for (const char* window : {"T_frmWifiSetting_Mobile", "TfrmWifiSetting_Mobile_QV_G784"}) {
        SCOPED_TRACE(window);
        WifiValuesWorld h;
        TWifiValuesForm& w = h.Open("CP932", window);
        h.Read(Cat("", {0x87, 0x90, 'A', 'B'}), TextToBytes("Secret-99"));
        ASSERT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        w.Edit7->setText(w.Edit7->text() + "C");
        h.ClickWrite();
        const std::vector<Bytes> sent = h.SetVals();
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(sent[1], SetValCommand("wifi_password", TextToBytes("Secret-99")));
        EXPECT_EQ(sent[2], SetValCommand("wifi_name", Cat("", {0x87, 0x90, 'A', 'B', 'C'})));
        EXPECT_EQ(h.sim->Value("wifi_name"), AsString(Cat("", {0x87, 0x90, 'A', 'B', 'C'})));

        h.Read(Cat("", {0x82, ' ', 'A'}), TextToBytes("Secret-99"));
        QString name = w.Edit7->text();
        name.remove(QChar(' '));
        w.Edit7->setText(name);
        h.ClickWrite();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "FormWifiSetting_SSIDUnsafe")});
        EXPECT_TRUE(h.Commands().empty());
    }
}

// ---- the enterprise window's key texts ----

TEST(TextBytes, AnEnterpriseFieldTheCodePageCannotHoldSendsNothing) {
    SimWindowHarness h;
    h.Start("QV-R846PRO", "cpcl");
    h.ctx.AnsiCodePage = "CP936";
    h.sim->WaitUntilQuiet(10, 3000);
    auto w = std::make_unique<TForm20>(h.ctx);
    w->SetSecurityType(2);
    w->show();
    w->txtUsername->setText("alice");
    w->txtPassword->setText(QString::fromStdString("peap-" + kThai));
    w->btnSet->click();
    const std::string caption = LangText(h.ctx, "FormWifiSetting_lblPWD");
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{OutsideCodePage(h.ctx, caption.substr(0, caption.size() - 1))});
    w.reset();
    for (const auto& e : h.Commands()) EXPECT_NE(e.kind, CmdKind::SetKey) << e.keyId;
}

}  // namespace
