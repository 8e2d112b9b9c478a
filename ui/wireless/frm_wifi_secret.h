#pragma once
// TForm20: the certificates of enterprise Wi-Fi (EAP-TLS, EAP-PEAP) and the enterprise user name,
// password and domain. Certificates come as one PKCS#12 bundle, split in-process into the client
// key, the client certificate and the CA certificates (comm/wifi_cert_bundle.h), or as three PEM
// files. Each part goes out as do "wifi_client_key", "wifi_client_cert" or "wifi_root_ca", then
// its PEM text; the printer confirms with "OK", collected over up to three reads.
//
// Contract
// - The window talks through the command-family dispatcher on CurPortString. It may be opened
//   while the printer connection holds the port (the numbered-key Wi-Fi window opens it in the
//   middle of its write): an open that answers 5 counts as open, and the window closes the port
//   when it closes only when it opened it itself.
// - The Set button writes each filled server field as its key through the key engine, which
//   reads the printer's answers after each key (comm/key_engine.h, KeyWriteRules::AnswerEachKey):
//   a field whose key does not go out, or that the printer refuses (also with an answer that
//   comes late, behind a later key), is the failure naming the field, and no key is written
//   after the refusal is seen. A printer that answered none of the keys took none: the first
//   field is named. The Set's end (every end: a check that stops it, a port that does not open,
//   a failure or success) is told by ServerSetDone.
// - Every exchange with the printer runs inside the way out (ui/common/message_step.h): Escape
//   or a close ends it at once, also a close of the window that opened this one; the window then
//   closes.
// - In bundle mode a part is cut out of its text before anything goes out: a part without its PEM
//   block sends no command at all. A file that cannot be read sends nothing either.
// - The bundle password goes to no other program and into no log; the PEM texts stay in memory
//   and are wiped when the download ends. Nothing is logged of a PEM body.
// - The success flag is set true before a bundle download, false by every failure and true by
//   each part the printer confirmed.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "comm/wifi_cert_bundle.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct Context;

class TForm20 : public QDialog {
    Q_OBJECT
public:
    explicit TForm20(Context& ctx);
    ~TForm20() override;

    // 0 none (opened from the main window), 1 EAP-TLS, 2 EAP-PEAP; decides which server fields
    // must be filled.
    void SetSecurityType(int type) { FSecurityType = type; }
    int SecurityType() const { return FSecurityType; }
    bool Succeeded() const { return success_; }
    // The server keys (160, 125, 161) the printer took from the Set button, in order, and whether
    // the last Set failed (a field not written or refused): what the window that opened this one
    // in the middle of its own write goes on with.
    const std::vector<uint16_t>& ServerKeysWritten() const { return serverKeysWritten_; }
    bool ServerSetFailed() const { return serverSetFailed_; }

    QLabel *lblDownloadType, *lblCertificate, *lblcertPassword, *lblClientkey, *lblClientCert, *lblRootCA,
        *lblUsername, *lblPassword, *lblDomain;
    QComboBox* cmbDownloadType;
    QGroupBox *GCertificateDownload, *gDownloadPem, *gDomainSet;
    QLineEdit *txtlblCertificate, *txtcertPassword, *txtClientkey, *txtClientCert, *txtRootCA, *txtUsername,
        *txtPassword, *txtDomain;
    QPushButton *btnSelcetCa, *btnDownload, *btnSelcetPem1, *btnSelcetPem2, *btnSelcetPem3, *btnClientkey,
        *btnClientCert, *btnRootCA, *btnSet, *btnClose;

    // Handlers of the form.
    void FormShow() {}
    void cmbDownloadTypeChange();
    void btnSelect1();
    void btnSelect2(QPushButton* sender);
    void btnDownloadClick();
    void btnDownloadPem(QPushButton* sender);
    void HttpSet();
    void btnCloseClick();

signals:
    // After each Set, however it ended (ServerKeysWritten and ServerSetFailed tell how it went;
    // a Set with nothing to write is no failure).
    void ServerSetDone();

protected:
    void done(int r) override;

private:
    void InitLanguage();
    void InitComponent();
    // Sends one part: the PEM source (bundle mode: cut to the part's block) after its do command,
    // then waits for the "OK". Sets the success flag.
    void SendCertificatePart(const std::string& pemSource, const std::string& doName, bool isKey);
    // Splits the chosen bundle; sets the success flag.
    bool ConvertBundle(CertBundleTexts& texts);
    void SendBundleParts(const CertBundleTexts& texts);
    // The Set's keys (HttpSet).
    void SetServerKeys();
    // Runs an exchange with the printer inside the way out (ui/common/message_step.h).
    void Exchange(const std::function<void()>& exchange);
    // Opens CurPortString through the dispatcher; 0 and 5 count as open (the error box otherwise).
    bool OpenPort();
    void CloseOwnPort();
    void Fail(const std::string& text);

    Context& ctx_;
    int FSecurityType = 0;
    bool success_ = false;
    bool portOpenedHere_ = false;
    std::vector<uint16_t> serverKeysWritten_;
    bool serverSetFailed_ = false;
    std::string tipEmptyPassword_, tipNoKey_, tipUser_, tipPassword_, tipDomain_;
};
