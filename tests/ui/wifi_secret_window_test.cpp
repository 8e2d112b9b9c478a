// TForm20 against the printer simulator, with certificate bundles made at test time by the
// openssl program: the three PEM blocks the printer receives are those that "openssl pkcs12"
// writes for the same bundle (the first CA certificate of two), a wrong or empty password sends
// nothing, a bundle without a CA certificate stops before "wifi_root_ca", the printer's "OK" in
// one or two pieces (and the answers that are no "OK"), the enterprise server keys, the port left
// open when the printer connection held it, and the main window's certificate button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include "comm/dev_new_prt.h"
#include "core/config_reader.h"
#include "core/general.h"
#include "core/language.h"
#include "support/protocol_bytes.h"
#include "support/qt/caption_fit.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/type_text.h"
#include "ui/common/form_utils.h"
#include "ui/main/tool_launch.h"
#include "ui/wireless/frm_wifi_secret.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;

constexpr char Password[] = "bundle-Pass1";

// The openssl program with the arguments; the text on its standard input. Its standard output.
std::string Openssl(const QStringList& args, const std::string& input = {}) {
    QProcess p;
    p.start("/usr/bin/openssl", args);
    EXPECT_TRUE(p.waitForStarted(10000)) << args.join(' ').toStdString();
    p.write(input.data(), static_cast<qint64>(input.size()));
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(20000)) << args.join(' ').toStdString();
    EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

// The first PEM block of the label in the text: its BEGIN line through the end of its END line.
std::string FirstBlock(const std::string& text, const std::string& label) {
    const std::string begin = "-----BEGIN " + label + "-----", end = "-----END " + label + "-----";
    const size_t b = text.find(begin);
    const size_t e = text.find(end, b);
    if (b == std::string::npos || e == std::string::npos) return {};
    return text.substr(b, e + end.size() - b);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A client key and certificate, two CA certificates, and the bundles made of them.
struct Certificates {
    TempDir dir;
    std::string clientKey, clientCert, twoCaBundle, noCaBundle;

    Certificates() {
        auto make = [&](const std::string& name, const std::string& cn) {
            Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                     Q(dir.str() + name + ".key"), "-out", Q(dir.str() + name + ".pem"), "-subj",
                     Q("/CN=" + cn), "-days", "2"});
        };
        make("client", "printer-client");
        make("ca1", "First Test CA");
        make("ca2", "Second Test CA");
        clientKey = dir.str() + "client.key";
        clientCert = dir.str() + "client.pem";
        dir.Write("cas.pem", ReadFile(dir.str() + "ca1.pem") + ReadFile(dir.str() + "ca2.pem"));
        twoCaBundle = dir.str() + "two.p12";
        noCaBundle = dir.str() + "none.p12";
        const std::string pass = std::string(Password) + "\n";
        Openssl({"pkcs12", "-export", "-inkey", Q(clientKey), "-in", Q(clientCert), "-certfile", Q(dir.str() + "cas.pem"),
                 "-out", Q(twoCaBundle), "-passout", "stdin"},
                pass);
        Openssl({"pkcs12", "-export", "-inkey", Q(clientKey), "-in", Q(clientCert), "-out", Q(noCaBundle), "-passout",
                 "stdin"},
                pass);
    }
    static QString Q(const std::string& s) { return QString::fromStdString(s); }
    // What the openssl program writes for the bundle with the option (-nocerts, -clcerts, -cacerts).
    static std::string Part(const std::string& bundle, const char* option) {
        return Openssl({"pkcs12", "-in", Q(bundle), option, "-nodes", "-passin", "stdin"}, std::string(Password) + "\n");
    }
};

const Certificates& Certs() {
    static const Certificates c;  // made once for the whole program
    return c;
}

struct SecretWindow : SimWindowHarness {
    std::unique_ptr<TForm20> w;

    SecretWindow() {
        Start("QV-R846PRO", "cpcl");
        sim->WaitUntilQuiet(10, 3000);
    }
    TForm20& Open(int type = 0) {
        w = std::make_unique<TForm20>(ctx);
        w->SetSecurityType(type);
        w->show();
        return *w;
    }
    void Bundle(const std::string& path, const std::string& password) {
        w->cmbDownloadType->setCurrentIndex(0);
        w->txtlblCertificate->setText(QString::fromStdString(path));
        w->txtcertPassword->setText(QString::fromStdString(password));
    }
    std::string Stored(const char* part) {
        auto b = sim->Object(printer_sim::kWifiCertKind, part);
        return b ? std::string(b->begin(), b->end()) : std::string();
    }
    // The do actions and PEM texts the printer took, in order, once the window has closed (and with
    // it the port it opened).
    std::vector<std::string> Sent() {
        w.reset();
        std::vector<std::string> out;
        for (const auto& e : Commands()) {
            // Each action as the protocol writes it.
            if (e.kind == CmdKind::Do) {
                EXPECT_EQ(e.raw, ProtocolTextCommand("do \"" + e.name + "\""));
            }
            if (e.kind == CmdKind::Refused) out.push_back("refused " + e.note);
            if (e.kind == CmdKind::Do) out.push_back("do " + e.name);
            if (e.kind == CmdKind::WifiCert) out.push_back("pem " + e.name);
        }
        return out;
    }
    std::string T(const char* key) { return LangText(ctx, key); }
    // As the Wi-Fi window leaves the printer when it opens this one in the middle of its write:
    // the printer connection holds the port and its key 159 has gone out (its answer, if any,
    // waiting). True when so.
    bool Key159WrittenBefore(TDevNewPrt& dev) {
        return dev.OpenPort() && dev.SetKeyU8(1, 159, 2) == 0 &&
               sim->WaitForEntry([](const printer_sim::LogEntry& e) { return e.keyId == 159; }, 2000);
    }
};

TEST(WifiSecretWindow, ABundleSendsTheThreeBlocksOpensslGivesWithTheFirstOfTwoCaCertificates) {
    const Certificates& c = Certs();
    SecretWindow h;
    h.Open();
    h.Bundle(c.twoCaBundle, std::string("  ") + Password + " ");  // the password is trimmed
    h.w->btnDownload->click();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_DownloadSuccess});
    EXPECT_TRUE(h.w->Succeeded());
    EXPECT_EQ(h.sim->OpenConnectionCount(), 1);
    EXPECT_EQ(h.Sent(), (std::vector<std::string>{"do wifi_client_cert", "pem wifi_client_cert", "do wifi_client_key",
                                                  "pem wifi_client_key", "do wifi_root_ca", "pem wifi_root_ca"}));
    const std::string cas = Certificates::Part(c.twoCaBundle, "-cacerts");
    EXPECT_EQ(h.Stored("wifi_client_cert"), FirstBlock(Certificates::Part(c.twoCaBundle, "-clcerts"), "CERTIFICATE"));
    EXPECT_EQ(h.Stored("wifi_client_key"), FirstBlock(Certificates::Part(c.twoCaBundle, "-nocerts"), "PRIVATE KEY"));
    EXPECT_EQ(h.Stored("wifi_root_ca"), FirstBlock(cas, "CERTIFICATE"));
    // The first of the two is the one the bundle holds first, the first CA made.
    EXPECT_EQ(h.Stored("wifi_root_ca"), FirstBlock(ReadFile(c.dir.str() + "cas.pem"), "CERTIFICATE"));
    EXPECT_FALSE(h.Stored("wifi_client_cert").empty());
    // The window opened the port, so it closed it.
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST(WifiSecretWindow, AWrongOrEmptyPasswordSendsNothing) {
    const Certificates& c = Certs();
    for (const auto& [password, tip] : std::vector<std::pair<std::string, const char*>>{
             {"wrong-pass", "certificateTip3"}, {"   ", "certificateTip1"}}) {
        SCOPED_TRACE(password);
        SecretWindow h;
        h.Open();
        h.Bundle(c.twoCaBundle, password);
        h.w->btnDownload->click();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.T(tip)});
        EXPECT_FALSE(h.w->Succeeded());
        EXPECT_TRUE(h.w->btnDownload->isEnabled());
        EXPECT_EQ(h.Sent(), std::vector<std::string>{});
    }
}

TEST(WifiSecretWindow, ABundleWithoutCaCertificateStopsBeforeTheRootCommand) {
    const Certificates& c = Certs();
    SecretWindow h;
    h.Open();
    h.Bundle(c.noCaBundle, Password);
    h.w->btnDownload->click();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_WriteData + "[0]"});
    EXPECT_FALSE(h.w->Succeeded());
    // No "wifi_root_ca" without its text: the printer would wait for it.
    EXPECT_EQ(h.Sent(), (std::vector<std::string>{"do wifi_client_cert", "pem wifi_client_cert", "do wifi_client_key",
                                                  "pem wifi_client_key"}));
}

TEST(WifiSecretWindow, ThePrintersAnswerMustBeOkInOneOrTwoPieces) {
    const Certificates& c = Certs();
    struct Case {
        const char* what;
        std::optional<Fault> fault;
        bool ok;
    };
    Fault crlf;
    crlf.appendBytes = {0x0D, 0x0A};
    const Case cases[] = {
        {"OK", std::nullopt, true},
        {"O then K", Fault::Split({1}, 40), true},
        {"OK CR LF", crlf, false},
        {"nothing", Fault::NoReply(), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SecretWindow h;
        if (k.fault) h.sim->SetFault("wifi_cert:wifi_client_key", *k.fault);
        h.Open();
        h.w->cmbDownloadType->setCurrentIndex(1);
        EXPECT_FALSE(h.w->GCertificateDownload->isVisible());
        h.w->txtClientkey->setText(QString::fromStdString(c.clientKey));
        h.w->btnClientkey->click();
        EXPECT_EQ(h.w->Succeeded(), k.ok);
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{k.ok ? h.ctx.Lang_DownloadSuccess : h.ctx.Lang_Err_ReadData});
        // In PEM mode the file goes out whole.
        EXPECT_EQ(h.Stored("wifi_client_key"), ReadFile(c.clientKey));
    }
}

// The printer takes the text and says nothing: the window goes on handling its messages while it
// waits for the "OK" (a blocking read in a row would freeze it for all three read deadlines).
TEST(WifiSecretWindow, WhileThePrinterSaysNothingTheWindowStaysAlive) {
    SecretWindow h;
    h.sim->SetFault("wifi_cert:wifi_root_ca", Fault::NoReply());
    h.t.root.Write("ca.pem", "-----BEGIN CERTIFICATE-----\nQ0EgdGVzdA==\n-----END CERTIFICATE-----\n");
    h.Open();
    h.w->cmbDownloadType->setCurrentIndex(1);
    h.w->txtRootCA->setText(QString::fromStdString(h.t.root.str() + "ca.pem"));
    int pumpedAfterText = 0;
    h.ctx.ProcessMessages = [&] {
        for (const auto& e : h.sim->Log())
            if (e.kind == CmdKind::WifiCert) {
                ++pumpedAfterText;
                break;
            }
    };
    h.w->btnRootCA->click();
    h.ctx.ProcessMessages = nullptr;
    EXPECT_FALSE(h.w->Succeeded());
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    // At least once in each of the three reads' waits.
    EXPECT_GE(pumpedAfterText, 3);
}

TEST(WifiSecretWindow, APemFileThatCannotBeReadSendsNothing) {
    SecretWindow h;
    h.Open();
    h.w->cmbDownloadType->setCurrentIndex(1);
    h.w->txtRootCA->setText(QString::fromStdString(h.t.root.str() + "missing.pem"));
    h.w->btnRootCA->click();
    EXPECT_FALSE(h.w->Succeeded());
    EXPECT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.Sent(), std::vector<std::string>{});
}

TEST(WifiSecretWindow, ServerFieldsAreCheckedByTypeAndWrittenAsKeys160_125_161) {
    {
        SecretWindow h;
        h.Open(2);
        h.w->txtPassword->setText("pw");
        h.w->btnSet->click();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.T("usernameEmptyTip")});
        h.t.boxes->boxes.clear();
        h.Open(1);
        h.w->btnSet->click();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.T("domianEmptyTip")});
        h.w.reset();
        for (const auto& e : h.Commands()) EXPECT_NE(e.kind, CmdKind::SetKey) << e.keyId;
    }
    // Opened from the main window (type 0): what is filled is written, the empty field is not.
    SecretWindow h;
    h.Open(0);
    h.w->txtUsername->setText("alice");
    h.w->txtPassword->setText("peap-pw");
    h.w->btnSet->click();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    h.w.reset();
    std::vector<Bytes> frames;
    for (const auto& e : h.Commands())
        if (e.kind == CmdKind::SetKey) frames.push_back(e.raw);
    auto frame = [](uint8_t id, const std::string& text) {
        Bytes f = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 's', 'e', 't', 'k', 'e', 'y', 0x0D, 0x0A, 1, id, 0, 32};
        Bytes v(text.begin(), text.end());
        v.resize(32, 0);
        f.insert(f.end(), v.begin(), v.end());
        return f;
    };
    EXPECT_EQ(frames, (std::vector<Bytes>{frame(160, "alice"), frame(125, "peap-pw")}));
}

// Each server key's write is examined: a key the printer refuses is the failure naming its field,
// and no field after it goes out; a printer that answers the keys takes them; one that answers
// none of them took none (the printer answers each key): the first field is named.
TEST(WifiSecretWindow, ARefusedServerKeyIsTheFailureNamingItsFieldAndNothingAfterItIsWritten) {
    struct Case {
        const char* what;
        std::function<void(printer_sim::PrinterSim&)> printer;
        std::vector<int> sent;
        const char* failedField;  // nullptr: saved
        bool noneTaken = false;   // failed with every key sent: none confirmed
    };
    const Case cases[] = {
        {"answers nothing", [](printer_sim::PrinterSim& p) { p.SetAckPolicy(printer_sim::AckPolicy::Never); },
         {160, 125, 161}, "User name", true},
        {"answers each key", [](printer_sim::PrinterSim& p) { p.SetAckPolicy(printer_sim::AckPolicy::Always); },
         {160, 125, 161}, nullptr},
        {"refuses every key", [](printer_sim::PrinterSim& p) { p.SetSetKeyRefusal(5); }, {160}, "User name"},
        {"refuses 160", [](printer_sim::PrinterSim& p) { p.RefuseKeyWrite(160); }, {160}, "User name"},
        {"refuses 125", [](printer_sim::PrinterSim& p) { p.RefuseKeyWrite(125); }, {160, 125}, "Password"},
        {"refuses 161", [](printer_sim::PrinterSim& p) { p.RefuseKeyWrite(161, 7); }, {160, 125, 161}, "Domain"},
        // Opened in the middle of the Wi-Fi window's write: that window's key 159 was answered
        // and the answer still waits in front of the refusal.
        {"refuses 160 behind the answer of 159",
         [](printer_sim::PrinterSim& p) {
             p.RefuseKeyWrite(160);
             p.SetAckPolicy(printer_sim::AckPolicy::PerKey, {159});
         },
         {159, 160}, "User name"},
        // ... and the refusal comes well after that answer (a busy printer): this key's own answer
        // is the one waited for.
        {"refuses 160 late behind the answer of 159",
         [](printer_sim::PrinterSim& p) {
             p.RefuseKeyWrite(160);
             p.SetAckPolicy(printer_sim::AckPolicy::PerKey, {159});
             p.SetFault("setkey:160", printer_sim::Fault::Delay(300));
         },
         {159, 160}, "User name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SecretWindow h;
        c.printer(*h.sim);
        TDevNewPrt* dev = DevPrtOf(h.ctx);
        ASSERT_NE(dev, nullptr);
        const bool midWrite = c.sent.front() == 159;
        if (midWrite) {
            ASSERT_TRUE(h.Key159WrittenBefore(*dev));
        }
        h.Open(2);
        h.w->txtUsername->setText("alice");
        h.w->txtPassword->setText("pass1234");
        h.w->txtDomain->setText("corp");
        int reported = 0;
        QObject::connect(h.w.get(), &TForm20::ServerSetDone, [&] { ++reported; });
        h.w->btnSet->click();
        EXPECT_EQ(reported, 1);
        const std::string failure = c.failedField ? h.ctx.Lang_ParaSet_Fail + " (" + c.failedField + ")" : "";
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{c.failedField ? failure : h.ctx.Lang_ParaSet_OK});
        EXPECT_EQ(h.w->ServerSetFailed(), c.failedField != nullptr);
        std::vector<uint16_t> taken(c.sent.begin() + (midWrite ? 1 : 0), c.sent.end());
        if (c.noneTaken) taken.clear();
        else if (c.failedField) taken.pop_back();
        EXPECT_EQ(h.w->ServerKeysWritten(), taken);
        h.w.reset();
        if (midWrite) dev->ClosePort();
        std::vector<int> sent;
        for (const auto& e : h.Commands())
            if (e.kind == CmdKind::SetKey) sent.push_back(e.keyId);
        EXPECT_EQ(sent, c.sent);
    }
}

// A refusal that comes later than a read's first-byte deadline (a busy printer; the deadline cut
// to 500 ms here, the refusal 700 ms late) still fails the Set and names its field: the answers
// are looked at after each key, for every key sent so far, and those still owed once more after
// the last key. A printer that answers nothing of the Set's keys took none of them, also when the
// answer of another window's key still waits in front of them. None of these ends in the
// success text.
TEST(WifiSecretWindow, ALateRefusalOrSilenceIsNeverTakenForSuccess) {
    struct Case {
        const char* what;
        std::function<void(printer_sim::PrinterSim&)> printer;
        bool password2only;  // only the user name and the password filled
        const char* failedField;
        bool midWrite = false;  // the Wi-Fi window's answered key 159 waits in front
    };
    // The printer refuses the key, its answer 700 ms late.
    auto refusesLate = [](int id) {
        return [id](printer_sim::PrinterSim& p) {
            p.RefuseKeyWrite(id);
            p.SetFault("setkey:" + std::to_string(id), printer_sim::Fault::Delay(700));
        };
    };
    const Case cases[] = {
        {"refuses 160 late", refusesLate(160), false, "User name"},
        {"refuses 125 late", refusesLate(125), false, "Password"},
        {"refuses 125 late, the last field", refusesLate(125), true, "Password"},
        {"answers none of the Set's keys behind another key's answer",
         [](printer_sim::PrinterSim& p) { p.SetAckPolicy(printer_sim::AckPolicy::PerKey, {159}); }, false,
         "User name", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SecretWindow h;
        h.ctx.Timing.ReadFirstByteMs = 500;
        c.printer(*h.sim);
        TDevNewPrt* dev = DevPrtOf(h.ctx);
        ASSERT_NE(dev, nullptr);
        if (c.midWrite) {
            ASSERT_TRUE(h.Key159WrittenBefore(*dev));
        }
        h.Open(2);
        h.w->txtUsername->setText("alice");
        h.w->txtPassword->setText("pass1234");
        if (!c.password2only) h.w->txtDomain->setText("corp");
        h.w->btnSet->click();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_Fail + " (" + c.failedField + ")"});
        EXPECT_TRUE(h.w->ServerSetFailed());
        const std::vector<uint16_t> before =
            std::string(c.failedField) == "Password" ? std::vector<uint16_t>{160} : std::vector<uint16_t>{};
        EXPECT_EQ(h.w->ServerKeysWritten(), before);
        h.w.reset();
        if (c.midWrite) dev->ClosePort();
    }
}

// Seeded printers and fields: each field filled or not (blanks around it now and then), the
// printer answering every key, none, or refusing one key or all. The keys the printer holds are
// the fields typed up to the first refusal, each as its bytes zero-padded to 32; none after it;
// the success text only when none was refused and the printer answered; a silent printer's Set
// names the first field; with no field filled nothing is sent and the window says so.
TEST(WifiSecretWindow, SeededServerSetsKeepWhatWasTypedUpToTheFirstRefusal) {
    std::mt19937 rng(20261217u);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    const int ids[] = {160, 125, 161};
    const char* names[] = {"User name", "Password", "Domain"};
    for (int seed = 0; seed < 12; ++seed) {
        SecretWindow h;
        const int manner = seed % 4;  // 0 silent, 1 answers each key, 2 refuses one key, 3 refuses all
        const int refusedKey = ids[pick(3)];
        h.sim->SetAckPolicy(manner == 0 ? printer_sim::AckPolicy::Never : printer_sim::AckPolicy::Always);
        if (manner == 2) h.sim->RefuseKeyWrite(refusedKey, static_cast<uint8_t>(1 + pick(3)));
        if (manner == 3) h.sim->SetSetKeyRefusal(5);
        std::string typed[3];
        for (std::string& t : typed) {
            if (pick(4) == 0) continue;  // left empty
            const int n = 1 + pick(20);
            for (int i = 0; i < n; ++i) t.push_back(static_cast<char>('!' + pick(94)));
            if (pick(3) == 0) t = " " + t + " ";
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + " manner " + std::to_string(manner) + " refused " +
                     std::to_string(refusedKey) + " [" + typed[0] + "|" + typed[1] + "|" + typed[2] + "]");
        for (int k = 0; k < 3; ++k) h.sim->SetKey(1, ids[k], Bytes(32, 0x55));
        h.Open(0);
        h.w->txtUsername->setText(QString::fromStdString(typed[0]));
        h.w->txtPassword->setText(QString::fromStdString(typed[1]));
        h.w->txtDomain->setText(QString::fromStdString(typed[2]));
        h.w->btnSet->click();
        h.w.reset();
        h.Commands();  // every command handled
        std::string failure;
        bool stopped = false;
        for (int k = 0; k < 3; ++k) {
            Bytes expected(32, 0x55);  // the printer keeps what it had
            const bool filled = typed[k].find_first_not_of(' ') != std::string::npos;
            const bool refused = filled && (manner == 3 || (manner == 2 && refusedKey == ids[k]));
            if (filled && !stopped && !refused) {
                expected.assign(typed[k].begin(), typed[k].end());  // as typed, blanks and all
                expected.resize(32, 0);
            }
            if (refused && !stopped) failure = h.ctx.Lang_ParaSet_Fail + " (" + names[k] + ")";
            stopped = stopped || refused;
            EXPECT_EQ(h.sim->Key(1, ids[k]), expected) << ids[k];
        }
        int firstFilled = -1;
        for (int k = 2; k >= 0; --k)
            if (typed[k].find_first_not_of(' ') != std::string::npos) firstFilled = k;
        if (firstFilled < 0) {
            failure = LangText(h.ctx, "_ParaSet_NothingToWrite");
        } else if (manner == 0) {
            failure = h.ctx.Lang_ParaSet_Fail + " (" + names[firstFilled] + ")";
        }
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{failure.empty() ? h.ctx.Lang_ParaSet_OK : failure});
    }
}

// The user name, password and domain keys hold 32 bytes: a longer value is refused naming its
// field, with no key written (never cut); typing stops at 32 bytes of the code page.
TEST(WifiSecretWindow, AServerFieldLongerThanItsKeyIsRefusedNeverCut) {
    struct Case {
        const char* what;
        QLineEdit* TForm20::*edit;
        QLabel* TForm20::*label;
    };
    const Case cases[] = {{"user name", &TForm20::txtUsername, &TForm20::lblUsername},
                          {"password", &TForm20::txtPassword, &TForm20::lblPassword},
                          {"domain", &TForm20::txtDomain, &TForm20::lblDomain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SecretWindow h;
        h.Open(0);
        QLineEdit* edit = (*h.w).*c.edit;
        edit->setText(QString(49, QChar('u')));
        h.w->btnSet->click();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{ReplaceTextFirst(
                                    ReplaceTextFirst(LangText(h.ctx, "_Err_TextTooLong"), "{1}", "32"), "{0}",
                                    FieldNameOfLabel((*h.w).*c.label))});
        edit->clear();
        edit->setFocus();
        TypeText(edit, QString(40, QChar('t')));
        EXPECT_EQ(edit->text(), QString(32, QChar('t')));
        h.w.reset();
        for (const auto& e : h.Commands()) EXPECT_NE(e.kind, CmdKind::SetKey) << e.keyId;
    }
}

TEST(WifiSecretWindow, WhileTheConnectionHoldsThePortTheWindowLeavesItOpen) {
    SecretWindow h;
    TDevNewPrt* dev = DevPrtOf(h.ctx);
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->OpenPort());
    h.Open(1);
    h.w->txtDomain->setText("corp");
    h.w->btnSet->click();  // the open answers 5: open all the same
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    h.w.reset();
    ASSERT_TRUE(h.sim->WaitForEntry([](const printer_sim::LogEntry& e) { return e.kind == CmdKind::SetKey; }, 2000));
    EXPECT_EQ(h.sim->OpenConnectionCount(), 1);
    // The connection goes on writing on the same port.
    EXPECT_EQ(dev->SetKeyU8(1, 130, 1), 0);
    dev->ClosePort();
    EXPECT_TRUE(h.sim->WaitUntilQuiet(10, 3000));
    EXPECT_EQ(h.sim->Key(1, 130), Bytes{1});
}

TEST(WifiSecretWindow, TheMainWindowsCertificateButtonOpensTheWindowWithoutSecurityType) {
    SecretWindow h;
    int type = -1;
    h.factory->onShow = [&](QWidget* win) {
        if (auto* f = qobject_cast<TForm20*>(win)) type = f->SecurityType();
    };
    EXPECT_TRUE(ToolButtonClick(h.ctx, "btnWifiSecret"));
    ASSERT_FALSE(h.factory->Created().empty());
    EXPECT_EQ(h.factory->Created().back(), "TForm20");
    EXPECT_EQ(type, 0);
}

TEST(WifiSecretWindow, NoCaptionIsClippedInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        SCOPED_TRACE(lang);
        SecretWindow h;
        h.ctx.LanguageId = lang;
        LoadCommonTexts(h.ctx);
        for (int type : {0, 1}) {
            h.Open();
            h.w->cmbDownloadType->setCurrentIndex(type);
            QApplication::processEvents();
            EXPECT_EQ(ClippedCaptions(h.w.get()), std::vector<std::string>{});
            // The user name is no SSID, and the button closes the window.
            EXPECT_EQ(h.w->lblUsername->text().toStdString(), h.T("lblUsername"));
            EXPECT_NE(h.w->lblUsername->text().toStdString(), h.T("FormWifiSetting_lblSSID"));
            EXPECT_EQ(h.w->btnClose->text().toStdString(), h.T("_Close"));
        }
    }
}

}  // namespace
