/*
 * Sends client certificates, keys and root certificates to the printer and writes three server
 * settings to its text keys. Certificates come from one password-protected bundle, split into PEM
 * texts, or from single PEM files; both routes end in SendCertificatePart, which sends a command,
 * then the text, and waits for "OK". The settings go through the key engine on a port that this
 * window keeps open. success_ carries the outcome of a transfer between methods, and Exchange
 * wraps each conversation with the printer. A port opened here is closed with the window.
 */
#include "ui/wireless/frm_wifi_secret.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

#include "comm/key_engine.h"
#include "comm/key_frame.h"
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "comm/safe_command_name.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/general.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/zorvvar.h"
#include "ui/common/file_chooser.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"

namespace {

constexpr int ServerKeyLength = 32;  // keys 160, 125, 161: text in the code page, zero-padded
constexpr uint16_t KeyEnterpriseUser = 160, KeyEnterprisePassword = 125, KeyEnterpriseDomain = 161;
// The answer may come in pieces, so it is collected over this many waits at the most.
constexpr int AnswerReads = 3;
constexpr int AnswerBufferSize = 24;

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& data) {
    // Binary mode keeps the bytes as they are in the file; text mode on Windows would turn CR LF
    // into LF and change what is sent.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Only a hard stream error counts as failure. An empty file that opens is a success and leaves
    // data empty.
    return !in.bad();
}

// The key command module's port on the port this window holds: the open is the window's own
// (an open that answers 5, the printer connection holding the port, counts as open), and the
// port stays open after the keys (the window closes it when it closes, when it opened it).
class HeldKeyPort final : public IKeyPort {
public:
    // Keeps only a reference to the inner port, which must therefore outlive this object;
    // SetServerKeys declares it just before.
    HeldKeyPort(IKeyPort& inner, std::function<bool()> open) : inner_(inner), open_(std::move(open)) {}
    bool Open() override { return open_(); }
    // Deliberately empty: a close asked for at the end of a key write leaves the port open, and
    // CloseOwnPort does the real closing.
    void Close() override {}
    void Drain() override { inner_.Drain(); }
    std::vector<uint8_t> DrainKept(size_t owedBytes) override { return inner_.DrainKept(owedBytes); }
    KeyReadResult Read(const KeyItem& item) override { return inner_.Read(item); }
    bool Write(const KeyItem& item, const KeyWireValue& value, bool ack) override {
        return inner_.Write(item, value, ack);
    }
    KeyAckAnswer WriteAcked(const KeyItem& item, const KeyWireValue& value) override {
        return inner_.WriteAcked(item, value);
    }
    bool ReadAck(uint16_t keyId) override { return inner_.ReadAck(keyId); }
    KeyAckAnswer ReadAckAnswer(uint16_t keyId) override { return inner_.ReadAckAnswer(keyId); }
    KeyAckAnswer WriteAnswer(const KeyItem& item, const KeyWireValue& value) override {
        return inner_.WriteAnswer(item, value);
    }
    bool ReadStatusByte() override { return inner_.ReadStatusByte(); }
    bool Do(const std::string& action) override { return inner_.Do(action); }
    void Pause(int ms) override { inner_.Pause(ms); }

private:
    IKeyPort& inner_;
    std::function<bool()> open_;
};

}  // namespace

// Creates all the groups at once and leaves it to cmbDownloadTypeChange to show one of the two
// certificate groups. The signals are connected before InitLanguage fills the type combo, so that
// slot can run during the filling; it needs only the two groups, which exist by then.
TForm20::TForm20(Context& ctx) : ctx_(ctx) {
    setObjectName("TForm20");
    // CustomizeWindowHint switches off the default title bar hints, so the title and the close
    // button are asked for again by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* top = new QVBoxLayout(this);
    auto* typeRow = new QHBoxLayout;
    lblDownloadType = Make<QLabel>(this, "lblDownloadType", {});
    cmbDownloadType = Make<QComboBox>(this, "cmbDownloadType", {});
    cmbDownloadType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    typeRow->addWidget(lblDownloadType);
    typeRow->addWidget(cmbDownloadType);
    typeRow->addStretch();
    top->addLayout(typeRow);

    GCertificateDownload = Make<QGroupBox>(this, "GCertificateDownload", {});
    auto* g = new QGridLayout(GCertificateDownload);
    lblCertificate = Make<QLabel>(GCertificateDownload, "lblCertificate", {});
    txtlblCertificate = Make<QLineEdit>(GCertificateDownload, "txtlblCertificate", {});
    btnSelcetCa = Make<QPushButton>(GCertificateDownload, "btnSelcetCa", {});
    lblcertPassword = Make<QLabel>(GCertificateDownload, "lblcertPassword", {});
    txtcertPassword = Make<QLineEdit>(GCertificateDownload, "txtcertPassword", {});
    btnDownload = Make<QPushButton>(GCertificateDownload, "btnDownload", {});
    g->addWidget(lblCertificate, 0, 0);
    g->addWidget(txtlblCertificate, 0, 1);
    g->addWidget(btnSelcetCa, 0, 2);
    g->addWidget(lblcertPassword, 1, 0);
    g->addWidget(txtcertPassword, 1, 1);
    g->addWidget(btnDownload, 1, 2);
    top->addWidget(GCertificateDownload);

    gDownloadPem = Make<QGroupBox>(this, "gDownloadPem", {});
    auto* p = new QGridLayout(gDownloadPem);
    // The member pointers are passed by reference, so that one lambda both creates the four
    // controls of a row and stores them in the window.
    auto pemRow = [&](int row, QLabel*& label, const char* labelName, QLineEdit*& path, const char* pathName,
                      QPushButton*& select, const char* selectName, QPushButton*& send, const char* sendName) {
        label = Make<QLabel>(gDownloadPem, labelName, {});
        path = Make<QLineEdit>(gDownloadPem, pathName, {});
        select = Make<QPushButton>(gDownloadPem, selectName, {});
        send = Make<QPushButton>(gDownloadPem, sendName, {});
        path->setReadOnly(true);
        path->setMinimumWidth(220);
        p->addWidget(label, row, 0);
        p->addWidget(path, row, 1);
        p->addWidget(select, row, 2);
        p->addWidget(send, row, 3);
    };
    pemRow(0, lblClientkey, "lblClientkey", txtClientkey, "txtClientkey", btnSelcetPem1, "btnSelcetPem1", btnClientkey,
           "btnClientkey");
    pemRow(1, lblClientCert, "lblClientCert", txtClientCert, "txtClientCert", btnSelcetPem2, "btnSelcetPem2",
           btnClientCert, "btnClientCert");
    pemRow(2, lblRootCA, "lblRootCA", txtRootCA, "txtRootCA", btnSelcetPem3, "btnSelcetPem3", btnRootCA, "btnRootCA");
    top->addWidget(gDownloadPem);

    gDomainSet = Make<QGroupBox>(this, "gDomainSet", {});
    auto* d = new QGridLayout(gDomainSet);
    lblUsername = Make<QLabel>(gDomainSet, "lblUsername", {});
    txtUsername = Make<QLineEdit>(gDomainSet, "txtUsername", {});
    lblPassword = Make<QLabel>(gDomainSet, "lblPassword", {});
    txtPassword = Make<QLineEdit>(gDomainSet, "txtPassword", {});
    lblDomain = Make<QLabel>(gDomainSet, "lblDomain", {});
    txtDomain = Make<QLineEdit>(gDomainSet, "txtDomain", {});
    btnSet = Make<QPushButton>(gDomainSet, "btnSet", {});
    d->addWidget(lblUsername, 0, 0);
    d->addWidget(txtUsername, 0, 1);
    d->addWidget(lblPassword, 1, 0);
    d->addWidget(txtPassword, 1, 1);
    d->addWidget(lblDomain, 2, 0);
    d->addWidget(txtDomain, 2, 1);
    d->addWidget(btnSet, 3, 1, Qt::AlignRight);
    top->addWidget(gDomainSet);
    top->addStretch();

    auto* bottom = new QHBoxLayout;
    btnClose = Make<QPushButton>(this, "btnClose", {});
    bottom->addStretch();
    bottom->addWidget(btnClose);
    top->addLayout(bottom);

    // Read-only, so a path gets into the field through btnSelect1, which checks the file name
    // first. The path edits of the PEM rows are treated the same way.
    txtlblCertificate->setReadOnly(true);
    txtlblCertificate->setMinimumWidth(220);
    txtcertPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setEchoMode(QLineEdit::Password);
    // The code page from the context: the edits measure while the window is taken down too.
    for (QLineEdit* e : {txtUsername, txtPassword, txtDomain})
        LimitTypedBytes(e, ServerKeyLength, [&ctx = ctx_] { return ctx.AnsiCodePage; });

    connect(cmbDownloadType, &QComboBox::currentIndexChanged, this, &TForm20::cmbDownloadTypeChange);
    connect(btnSelcetCa, &QPushButton::clicked, this, &TForm20::btnSelect1);
    // The button is captured by value: the loop variable is gone by the time of the click, while
    // the button lives as long as the window.
    for (QPushButton* b : {btnSelcetPem1, btnSelcetPem2, btnSelcetPem3})
        connect(b, &QPushButton::clicked, this, [this, b] { btnSelect2(b); });
    connect(btnDownload, &QPushButton::clicked, this, &TForm20::btnDownloadClick);
    for (QPushButton* b : {btnClientkey, btnClientCert, btnRootCA})
        connect(b, &QPushButton::clicked, this, [this, b] { btnDownloadPem(b); });
    connect(btnSet, &QPushButton::clicked, this, &TForm20::HttpSet);
    connect(btnClose, &QPushButton::clicked, this, &TForm20::btnCloseClick);

    // FormCreate
    InitLanguage();
    InitComponent();
    LoadFormIcon(ctx_, this);
    ApplyLangFont(ctx_, this);
    setMinimumHeight(470);
}

// Covers a window destroyed without passing through done(). After done() the ownership flag is
// already clear and this call does nothing.
TForm20::~TForm20() { CloseOwnPort(); }

void TForm20::InitLanguage() {
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    setWindowTitle(Q(LangText(ctx_, "lblCertificateDownload")));
    set(lblDownloadType, LangText(ctx_, "lblDownloadType"));
    const std::string bundle = LangText(ctx_, "GCertificateDownload") + "(.p12 or .pfx)";
    const std::string pem = LangText(ctx_, "gDownloadPem") + "(.pem)";
    // The order of the entries is relied on: cmbDownloadTypeChange and SendCertificatePart take
    // index 0 for the bundle and any other index for PEM files.
    FillCombo(cmbDownloadType, {bundle, pem});
    set(GCertificateDownload, bundle);
    set(gDownloadPem, pem);
    set(lblCertificate, LangText(ctx_, "certificate"));
    set(lblcertPassword, LangText(ctx_, "lblCertPassword"));
    set(lblClientkey, LangText(ctx_, "lblClientkey"));
    set(lblClientCert, LangText(ctx_, "lblClientCert"));
    set(lblRootCA, LangText(ctx_, "lblRootCA"));
    const std::string download = LangText(ctx_, "FormDownloadFont_btnDownload");
    for (QPushButton* b : {btnDownload, btnClientkey, btnClientCert, btnRootCA}) set(b, download);
    for (QPushButton* b : {btnSelcetCa, btnSelcetPem1, btnSelcetPem2, btnSelcetPem3}) set(b, "...");
    set(gDomainSet, LangText(ctx_, "gServerSet"));
    set(lblUsername, LangText(ctx_, "lblUsername"));
    set(lblPassword, LangText(ctx_, "FormWifiSetting_lblPWD"));
    set(lblDomain, LangText(ctx_, "lblDomain"));
    set(btnSet, LangText(ctx_, "Lang_Word_Set"));
    set(btnClose, LangText(ctx_, "_Close"));
    tipEmptyPassword_ = LangText(ctx_, "certificateTip1");
    tipNoKey_ = LangText(ctx_, "certificateTip3");
    tipUser_ = LangText(ctx_, "usernameEmptyTip");
    tipPassword_ = LangText(ctx_, "passwordEmptyTip");
    tipDomain_ = LangText(ctx_, "domianEmptyTip");
}

void TForm20::InitComponent() {
    // Selecting the index that is already current emits no signal, so the slot is called directly
    // afterwards to make sure that just one group is visible.
    cmbDownloadType->setCurrentIndex(0);
    cmbDownloadTypeChange();
}

void TForm20::cmbDownloadTypeChange() {
    const bool bundle = cmbDownloadType->currentIndex() == 0;
    GCertificateDownload->setVisible(bundle);
    gDownloadPem->setVisible(!bundle);
}

// Marks the transfer as failed before showing the box. It does not end the caller, which has to
// return by itself.
void TForm20::Fail(const std::string& text) {
    success_ = false;
    ShowErrorBox(ctx_, text);
}

void TForm20::btnSelect1() {
    const std::string path = ChooseOpenFile(ctx_, this, {}, "*.p12;*.pfx|*.p12;*.pfx");
    // An empty path means that no file was chosen, and the earlier choice stays in the field.
    if (path.empty()) return;
    // Only the file name is checked, not the folders before it. A refused name leaves the field as
    // it was.
    const std::string problem = CheckFileNameAscii(ctx_, QFileInfo(Q(path)).fileName().toStdString());
    if (!problem.empty()) {
        ShowErrorBox(ctx_, problem);
        return;
    }
    txtlblCertificate->setText(Q(path));
}

void TForm20::btnSelect2(QPushButton* sender) {
    // The button decides which field receives the path; a sender that is neither of the first two
    // is taken for the root certificate.
    QLineEdit* field = sender == btnSelcetPem1 ? txtClientkey : sender == btnSelcetPem2 ? txtClientCert : txtRootCA;
    const std::string path = ChooseOpenFile(ctx_, this, {}, "*.pem|*.pem");
    if (path.empty()) return;
    const std::string problem = CheckFileNameAscii(ctx_, QFileInfo(Q(path)).fileName().toStdString());
    if (!problem.empty()) {
        ShowErrorBox(ctx_, problem);
        return;
    }
    field->setText(Q(path));
}

// Results 0 and 5 both count as open, but only 0 makes this window the owner. The flag is not
// cleared on 5, so a repeated call while the window's own port is open does not lose the
// ownership.
bool TForm20::OpenPort() {
    const int r = PrtPortOpen(ctx_, ctx_.CurPortString);
    ctx_.LastResult = r;
    if (r == 0) portOpenedHere_ = true;
    if (r == 0 || r == 5) return true;
    Fail(TextWithCode(ctx_.Lang_Err_OpenPort, r));
    return false;
}

void TForm20::CloseOwnPort() {
    if (!portOpenedHere_) return;
    // Cleared before the close, so the second call, from the destructor after done(), does not
    // close a port that someone else may have opened since.
    portOpenedHere_ = false;
    PrtPortClose(ctx_);
}

// In bundle mode pemSource is the PEM text itself, in PEM mode it is the path of a file that is
// sent whole, and isKey then plays no part. Each way out sets success_: true after "OK", false
// through Fail, also for an exception. Callers can therefore test it straight after the call.
void TForm20::SendCertificatePart(const std::string& pemSource, const std::string& doName, bool isKey) {
    try {
        std::string data;
        if (cmbDownloadType->currentIndex() == 0) {
            // Takes just the block between the matching markers, so other text around it in the
            // converted PEM does not go to the printer.
            std::optional<std::string> block = isKey ? ExtractPemBlock(PemKeyBegin, PemKeyEnd, pemSource)
                                                     : ExtractPemBlock(PemCertBegin, PemCertEnd, pemSource);
            // Checked before the do command: the printer would wait for a text that never comes.
            if (!block) {
                Fail(ctx_.Lang_Err_WriteData + "[0]");
                return;
            }
            data = std::move(*block);
        } else if (!ReadWholeFile(pemSource, data)) {
            Fail(ctx_.Lang_Err_FileNotExist.empty() ? pemSource : ctx_.Lang_Err_FileNotExist + " " + pemSource);
            return;
        }
        // Declared after data and so destroyed before it: the text is overwritten on each way out
        // from here on, including a failed open, a refused write and an exception.
        struct Wipe {
            std::string& s;
            ~Wipe() { WipeText(s); }
        } wipe{data};
        if (!OpenPort()) return;
        // Bytes left over from an earlier exchange would end up in front of the answer, which has
        // to be exactly "OK".
        DrainPrinterInput(ctx_);
        // The command names the part that follows, so it has to go out before the text; if it
        // fails, the text is not sent.
        if (SendDoCmd(ctx_, doName) != 0) {
            Fail(ctx_.Lang_Err_WriteData);
            return;
        }
        if (PrtWriteData(ctx_, reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size())) != 0) {
            Fail(ctx_.Lang_Err_WriteData + "[1]");
            return;
        }
        std::string answer;
        // Pieces add up: "O" in the first pass and "K" in the second make "OK" and end the loop. A
        // pass in which nothing arrives uses up one of the three. Zero bytes are dropped, but
        // another extra character makes the comparison fail and the part is reported as a read
        // error.
        for (int i = 0; i < AnswerReads && answer != "OK"; ++i) {
            // Each read waits for its first byte with the window alive: three blocking reads in a
            // row would freeze it for three read deadlines while the printer says nothing.
            if (!WaitDispatcherReply(ctx_, ctx_.Timing.ReadFirstByteMs)) continue;
            uint8_t buf[AnswerBufferSize] = {};
            int got = 0;
            PrtReadData(ctx_, buf, AnswerBufferSize, got);
            for (int k = 0; k < got && k < AnswerBufferSize; ++k)
                if (buf[k] != 0) answer += static_cast<char>(buf[k]);
        }
        if (answer == "OK") {
            success_ = true;
        } else {
            Fail(ctx_.Lang_Err_ReadData);
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

// Fills texts from the chosen bundle, or shows the reason and returns false. The password is
// trimmed, so one made of blanks counts as missing, and it is checked before the file is read.
bool TForm20::ConvertBundle(CertBundleTexts& texts) {
    const std::string password = TrimText(txtcertPassword->text().toStdString());
    if (password.empty()) {
        Fail(tipEmptyPassword_);
        return false;
    }
    std::string file;
    const std::string path = txtlblCertificate->text().toStdString();
    if (!ReadWholeFile(path, file)) {
        Fail(ctx_.Lang_Err_FileNotExist.empty() ? path : ctx_.Lang_Err_FileNotExist + " " + path);
        return false;
    }
    const std::vector<uint8_t> bundle(file.begin(), file.end());
    // The bytes have been copied into the vector that SplitCertBundle takes, so the string is
    // wiped at once instead of at the end of the method.
    WipeText(file);
    const CertBundleResult r = SplitCertBundle(bundle, password, texts);
    // A bundle that splits correctly but holds no client key is refused too, since the key is one
    // of the three parts to be sent. What was already extracted is wiped before the message is
    // shown.
    if (r != CertBundleResult::Ok || texts.ClientKey.empty()) {
        WipeTexts(texts);
        Fail(tipNoKey_);
        return false;
    }
    return true;
}

// Sends certificate, key and root certificates in this order. Each later part goes out only if the
// one before was answered with "OK", so a failure shows one error box and the success box appears
// only after all three.
void TForm20::SendBundleParts(const CertBundleTexts& texts) {
    if (!OpenPort()) return;
    SendCertificatePart(texts.ClientCert, std::string(PCmdAct_wifi_client_cert), false);
    if (success_) SendCertificatePart(texts.ClientKey, std::string(PCmdAct_wifi_client_key), true);
    if (success_) SendCertificatePart(texts.CaCerts, std::string(PCmdAct_wifi_root_ca), false);
    if (success_) ShowInfoBox(ctx_, ctx_.Lang_DownloadSuccess);
}

void TForm20::btnDownloadClick() {
    if (txtlblCertificate->text().isEmpty()) return;
    // The waits for the printer keep the window alive, so the button is disabled to keep a second
    // click from starting another download inside the first.
    btnDownload->setEnabled(false);
    success_ = true;
    // Declared outside the exchange so that the texts, the private key among them, can be wiped
    // after it, however it ended.
    CertBundleTexts texts;
    Exchange([&] {
        // Caught inside the exchange, so that an exception cannot skip the wiping and the enabling
        // of the button below.
        try {
            if (ConvertBundle(texts)) SendBundleParts(texts);
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    });
    WipeTexts(texts);
    btnDownload->setEnabled(true);
}

// Sends one PEM file under the command that belongs to the clicked button. The same button picks
// field and command, so the two choices must stay in step: btnClientkey goes with txtClientkey and
// the client key command.
void TForm20::btnDownloadPem(QPushButton* sender) {
    QLineEdit* field = sender == btnClientkey ? txtClientkey : sender == btnClientCert ? txtClientCert : txtRootCA;
    const std::string_view action = sender == btnClientkey    ? PCmdAct_wifi_client_key
                                    : sender == btnClientCert ? PCmdAct_wifi_client_cert
                                                              : PCmdAct_wifi_root_ca;
    if (field->text().isEmpty()) return;
    sender->setEnabled(false);
    Exchange([&] {
        SendCertificatePart(field->text().toStdString(), std::string(action), sender == btnClientkey);
        // No reset of success_ is needed before the call, because SendCertificatePart sets it on
        // each of its ways out.
        if (success_) ShowInfoBox(ctx_, ctx_.Lang_DownloadSuccess);
    });
    sender->setEnabled(true);
}

void TForm20::Exchange(const std::function<void()>& exchange) {
    {
        // The inner block ends the guard before the stop is looked at, so the window is not closed
        // while its own exchange is still registered.
        const ExchangeWayOut wayOut(ctx_, this);
        exchange();
    }
    // Stopped from the window that opened this one (its wait ends with this one's): this window
    // goes too, so that the opener's exchange ends and it closes. This window's own stop has
    // closed it already.
    if (ctx_.ExchangeStopped && ctx_.ExchangeStopped()) close();
}

void TForm20::HttpSet() {
    Exchange([this] { SetServerKeys(); });
}

// Checks the three fields, builds one key row for each filled one and writes them in a single run.
// The result is left in serverSetFailed_ and serverKeysWritten_ for the window that opened this
// one. The failure flag starts as true, so an early return counts as a failed Set unless a path
// clears it.
void TForm20::SetServerKeys() {
    // Every way a Set ends is told to the window that opened this one (ServerSetDone).
    serverSetFailed_ = true;
    struct Told {
        TForm20* w;
        // The destructor runs after the box of the return statement has been closed, so a listener
        // finds the final flags and the user has already seen the message.
        ~Told() { emit w->ServerSetDone(); }
    } told{this};
    if (!OpenPort()) return;
    const std::string user = TrimText(txtUsername->text().toStdString());
    const std::string password = TrimText(txtPassword->text().toStdString());
    const std::string domain = TrimText(txtDomain->text().toStdString());
    // Type 2 requires user name and password, type 1 the domain; with other types any of the
    // fields may stay empty.
    if (FSecurityType == 2 && user.empty()) return ShowErrorBox(ctx_, tipUser_);
    if (FSecurityType == 2 && password.empty()) return ShowErrorBox(ctx_, tipPassword_);
    if (FSecurityType == 1 && domain.empty()) return ShowErrorBox(ctx_, tipDomain_);
    // Each field goes out whole and exactly in the code page; one that does not fit its key sends
    // nothing at all.
    for (const auto& [edit, label] : {std::pair{txtUsername, lblUsername}, std::pair{txtPassword, lblPassword},
                                      std::pair{txtDomain, lblDomain}}) {
        const std::string typed = edit->text().toStdString();
        std::vector<uint8_t> bytes;
        std::string bad;
        // Blank fields are passed over here, just as they are when the rows are built. The typed
        // text is tested, blanks included, because that is what will be sent.
        if (!TrimText(typed).empty() && !AnsiKeyTextBytes(ctx_.AnsiCodePage, typed, false, ServerKeyLength, bytes, bad))
            return ShowErrorBox(ctx_, UnsendableTextText(ctx_, FieldNameOfLabel(label), bad, ServerKeyLength));
    }
    if (user.empty() && password.empty() && domain.empty()) {
        serverSetFailed_ = false;  // nothing written, nothing lost
        return ShowInfoBox(ctx_, LangText(ctx_, "_ParaSet_NothingToWrite"));
    }
    // The filled fields, as they were typed (the checks trim; the values go out untrimmed), each
    // a text key the printer answers, looked at before the next goes out.
    std::vector<KeyItem> items;
    // labels and typed run parallel to items: a blank field is skipped in all three, so index n
    // means the same field in each. With only password and domain filled, index 0 is the password.
    std::vector<const QLabel*> labels;
    std::vector<std::string> typed;
    for (const auto& [edit, label, id] : {std::tuple{txtUsername, lblUsername, KeyEnterpriseUser},
                                          std::tuple{txtPassword, lblPassword, KeyEnterprisePassword},
                                          std::tuple{txtDomain, lblDomain, KeyEnterpriseDomain}}) {
        const std::string text = edit->text().toStdString();
        if (TrimText(text).empty()) continue;
        // The reference is used only until the next row is added, which may move the earlier rows.
        KeyItem& k = AddKeyItem(items, edit->objectName().toStdString(), id, KeyWire::Text, {}, KeyAckMode::None);
        k.Length = ServerKeyLength;
        labels.push_back(label);
        typed.push_back(text);
    }
    std::vector<KeyWriteStep> steps;
    // The steps hold pointers into items, so they are built in a loop of their own, after items
    // has stopped growing.
    for (size_t n = 0; n < items.size(); ++n) steps.push_back({&items[n], KeyWireValue{0, typed[n], {}}});
    const uint8_t area = static_cast<uint8_t>(ctx_.ZorvVar ? ctx_.ZorvVar->AreaFlag : ctx_.AreaFlag);
    CmdKeyPort keys(ctx_, area, area);
    // The open goes through OpenPort, so a port opened for the keys is entered as this window's
    // own and its failure shows the usual box.
    HeldKeyPort port(keys, [this] { return OpenPort(); });
    KeyWriteRules rules;
    // This write neither saves nor restarts the printer. Stopping at the first failed write is
    // what lets the code below take the keys before the failed one as written.
    rules.Save = rules.Reset = false;
    rules.PauseMs = 0;
    rules.StopOnWriteFailure = true;
    rules.AnswerEachKey = true;
    const KeyWriteResult r = RunKeyWrite(port, steps, rules);
    // OpenPort has shown its box already, and serverSetFailed_ is still true.
    if (r.What == KeyWriteResult::Kind::NotOpened) return;
    // The keys the printer took: every one, or those before the failed one (none when the
    // printer answered none of them).
    if (r.Unanswered) serverKeysWritten_.clear();
    // Walks the rows in the order they were sent. With all three filled and key 125 failing, 160
    // is entered and the loop ends at 125, so 161 is not entered either.
    for (const KeyItem& k : items) {
        if (r.Unanswered || (!r.ok() && k.Id == r.FailedKey)) break;
        // The list is kept over several Sets, so a key written again is not entered twice.
        if (std::find(serverKeysWritten_.begin(), serverKeysWritten_.end(), k.Id) == serverKeysWritten_.end())
            serverKeysWritten_.push_back(k.Id);
    }
    serverSetFailed_ = !r.ok();
    if (r.ok()) return ShowInfoBox(ctx_, ctx_.Lang_ParaSet_OK);
    // Starts with the first field in case the failed key matches no row. There is at least one
    // label, because the case of three blank fields has returned above.
    const QLabel* failed = labels.front();
    for (size_t n = 0; n < items.size(); ++n)
        if (items[n].Id == r.FailedKey) failed = labels[n];
    Fail(ctx_.Lang_ParaSet_Fail + " (" + FieldNameOfLabel(failed) + ")");
}

void TForm20::btnCloseClick() { close(); }

// Closing the window by its button or its title bar ends up here through QDialog, which makes it
// the one place for giving the port back before the dialog finishes.
void TForm20::done(int r) {
    CloseOwnPort();
    QDialog::done(r);
}
