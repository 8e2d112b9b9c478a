#pragma once
// The form of the two Wi-Fi windows that set up the printer's Wi-Fi module through named values
// (getval, setval and do text commands): T_frmWifiSetting_Mobile (frm_wifi_setting_mobile.h) and
// its twin TfrmWifiSetting_Mobile_QV_G784 (frm_wifi_setting_mobile_qv_g784.h). The printer keeps
// one SSID, one password and one IP address whatever the mode; the STA panel (gpbBT) and the AP
// panel (GroupBox1) show them, and only the panel of the selected mode is in front.
//
// The window reads nothing when it opens. An exchange opens the port with PrtSessionOpen and
// closes it with PrtSessionClose when it ends, whatever happened; while it runs the busy display
// disables the controls that could start a second one.
//
//  - Read: do "wifi_read_params", the module's "OK" / "NG" (PollWifiAnswer), then the getvals
//    "wifi_version", "wifi_mac", "wifi_mode", "wifi_name", "wifi_password", "wifi_dhcp",
//    "wifi_ip" into the STA panel, copied into the AP panel, and "wifi_ap_channel". A "wifi_mode"
//    or "wifi_dhcp" reply that names no item of its list leaves the list as it was. Every value is
//    read, each with its whole wait (comm/named_value_series.h): a module that lacks some reads
//    all the others without a message, the missing ones showing nothing; a module that stopped
//    answering ends the read with the read error (told by the values' own requests only: a read
//    request left unanswered is none of them). The read's one message comes once nothing more is
//    asked.
//  - A value the read did not get is not written back: left empty (or unchosen), it is neither
//    checked nor sent by a write; typed in (or chosen), it goes as usual. The mode is the
//    exception: the values sent depend on it, so a write asks for it (FormWifiSetting_ModeEmpty).
//  - Write: CheckV, then setval "wifi_mode" and the values of the selected mode ("wifi_name" and
//    "wifi_password" as typed, the others lower-cased; "wifi_ip" in the decimal form of the
//    address read, "192.168.1.10" for "192.168.1.010"), do "wifi_update_params" and its answer:
//    "OK" the success text, "NG" the refusal, none what the variant says of it.
//  - Button1: do "wifi_default" after a question, then the module's answer: "OK" the success
//    text, "NG" the refusal, none that the restore was sent (not that it was done).
//  - btnOpenWifi, btnCloseWifi: setval "wifi_port" (an "NG" reply is the refusal), do
//    "wifi_update_params" and its answer, as after a write.
//
// A Wi-Fi name or password that the user typed is refused before anything is sent when it holds a
// double quote, a control character or DEL (the command has no escaping and the key filter lets
// the double quote and DEL through), or a character that the ANSI code page cannot carry (it is never sent with
// stand-ins). A name or password that still shows what the read brought goes back as the bytes
// the printer gave, even those the code page cannot show; one edited from it keeps the bytes of the
// characters the user left (SetValValueBytesKeeping). Passwords are never logged or shown in a
// box.
#include <QDialog>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "comm/wifi_answer_poll.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTimer;
struct Context;

class TWifiValuesForm : public QDialog {
    Q_OBJECT

public:
    // What tells the twins apart.
    struct Variant {
        const char* FormName;         // the window's objectName
        const char* ReadButton;       // objectName of the read button
        const char* WriteButton;      // objectName of the write button
        int AnswerAttempts;           // collects of the module's answer
        WifiAnswerRead AnswerRead;    // how a collect reads
        bool VersionReadToEnd;        // "wifi_version" with GetValEOF instead of GetVal
        bool NoAnswerTolerated;       // no answer: the read goes on without a message, the write
                                      // shows "sent, not confirmed" (else: the read error text)
        bool ModuleButtons;           // btnOpenWifi and btnCloseWifi
    };

    TWifiValuesForm(Context& ctx, const Variant& variant, QWidget* parent = nullptr);

    // ---- events ----
    // Icon, texts, language font; the AP panel at the STA panel's place.
    void FormShow();
    void InitLanguage();
    // The message of the first input that fails for the selected mode; empty when all pass.
    void CheckV(std::string& message);
    void ReadClick();
    void WriteClick();
    void Button1Click();
    void cmbInternationalCharacterChange();
    void ComboBox1Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void Timer1Timer();

    // ---- controls ----
    QLabel* lblModel;
    QComboBox* cmbInternationalCharacter;  // "STA", "AP"
    QLabel* Label2;
    QLineEdit* Edit1;  // module version
    QLabel* Label1;
    QLineEdit* Edit2;  // module MAC
    QGroupBox* gpbBT;  // STA panel
    QLabel* lblStaSSID;
    QLineEdit* Edit7;
    QLabel* lblStaPWD;
    QLineEdit* txtBTPWD;
    QCheckBox* CheckBox1;
    QLabel* Label3;
    QComboBox* ComboBox1;  // DHCP: item 0 on, item 1 off
    QLabel* lblStaIP;
    QLineEdit* Edit3;
    QGroupBox* GroupBox1;  // AP panel
    QLabel* lblApSSID;
    QLineEdit* Edit4;
    QLabel* lblApPWD;
    QLineEdit* Edit5;
    QCheckBox* CheckBox2;
    QLabel* lblApIP;
    QLineEdit* Edit6;
    QLabel* Label10;
    QComboBox* ComboBox4;  // channel "1" to "11"
    QPushButton* ReadButton;
    QPushButton* WriteButton;
    QPushButton* Button1;
    QPushButton* btnOpenWifi = nullptr;   // the G784 twin only
    QPushButton* btnCloseWifi = nullptr;  // the G784 twin only
    QTimer* Timer1;

    bool FReady = true;  // false while an exchange with the printer runs

protected:
    // The Wi-Fi module on or off (the G784 twin's buttons).
    void SwitchModule(bool on);
    void showEvent(QShowEvent* event) override;

private:
    void SetReady(bool ready);
    void ApplyReady();
    // Every value in its order, each with its whole wait (ReadNamedValueSeries). A value the
    // module did not answer at all shows nothing and is marked unread; false when the module
    // stopped answering (the values it did not get to are unread as well).
    bool ReadValues();
    // A value the last read did not get, still left empty (an edit) or unchosen (a list): it is
    // neither checked nor sent.
    bool LeftUnread(const QLineEdit* edit) const;
    bool LeftUnread(const QComboBox* combo) const;
    bool SendValues();
    std::string SuccessText();
    void ShowText(const std::string& text);
    // The sending problem of a Wi-Fi name or password in the edit, or "" when it can be sent.
    std::string UnsendableText(const QLineEdit* edit, const char* key) const;
    // A name or password read: shown decoded, its bytes kept beside the edit.
    void ShowReadValue(QLineEdit* edit, const std::string& bytes);
    // The bytes the edit's value was read as, while the edit still shows what the read left there.
    std::optional<std::string> ReadBytes(const QLineEdit* edit) const;
    // The bytes the edit's value goes out as: ReadBytes, else the text, whose characters left of
    // the text read keep their bytes; nullopt when the code page does not hold a character of it.
    std::optional<std::string> ValueBytes(const QLineEdit* edit) const;
    // Polls the module's answer and shows the text of the answer (none: unansweredText).
    void ShowModuleAnswer(const std::string& okText, const std::string& refusedText, const std::string& unansweredText);
    // The answer to do "wifi_update_params": okText, the refusal, or for none the variant's text.
    void ShowUpdateAnswer(const std::string& okText);

    Context& ctx_;
    Variant variant_;
    struct ReadValue {
        QString Shown;
        std::string Bytes;
    };
    std::map<const QLineEdit*, ReadValue> readValues_;
    std::set<const QWidget*> unread_;  // the controls of the values the last read did not get
};
