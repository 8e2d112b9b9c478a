// SplitCertBundle on bundles the openssl program makes at test time: an old-style bundle
// ("-legacy": certificates under RC2-40) reads as the same texts as a current one, a wrong
// password is told apart from a bundle that cannot be read.
#include <gtest/gtest.h>
#include <openssl/provider.h>

#include <cstdlib>

#include "comm/wifi_cert_bundle.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

constexpr char Password[] = "bundle-Pass1";

// A client key and certificate, and the bundles openssl makes of them with and without -legacy.
struct Bundles {
    TempDir dir;
    std::vector<uint8_t> current, legacy;

    Bundles() {
        const std::string d = dir.str();
        Run("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout '" + d + "k.pem' -out '" + d +
            "c.pem' -subj /CN=printer-client -days 2");
        const std::string from = " -inkey '" + d + "k.pem' -in '" + d + "c.pem' -passout pass:" + Password;
        Run("pkcs12 -export" + from + " -out '" + d + "current.p12'");
        Run("pkcs12 -export -legacy" + from + " -out '" + d + "legacy.p12'");
        current = Bytes(d + "current.p12");
        legacy = Bytes(d + "legacy.p12");
    }
    static void Run(const std::string& args) {
        const std::string command = "/usr/bin/openssl " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static std::vector<uint8_t> Bytes(const std::string& path) {
        const std::string text = ReadFileText(path);
        return {text.begin(), text.end()};
    }
};

TEST(CertBundle, ALegacyBundleReadsAsTheCurrentOne) {
    Bundles b;
    ASSERT_FALSE(b.legacy.empty());
    CertBundleTexts current, legacy;
    ASSERT_EQ(SplitCertBundle(b.current, Password, current), CertBundleResult::Ok);
    ASSERT_EQ(SplitCertBundle(b.legacy, Password, legacy), CertBundleResult::Ok);
    EXPECT_NE(legacy.ClientKey.find(PemKeyBegin), std::string::npos);
    EXPECT_NE(legacy.ClientCert.find(PemCertBegin), std::string::npos);
    EXPECT_EQ(legacy.ClientKey, current.ClientKey);
    EXPECT_EQ(legacy.ClientCert, current.ClientCert);
    EXPECT_EQ(legacy.CaCerts, current.CaCerts);

    for (const auto* bundle : {&b.current, &b.legacy}) {
        CertBundleTexts texts;
        EXPECT_EQ(SplitCertBundle(*bundle, "wrong-pass", texts), CertBundleResult::WrongPassword);
        EXPECT_TRUE(texts.ClientKey.empty() && texts.ClientCert.empty());
    }
    CertBundleTexts texts;
    EXPECT_EQ(SplitCertBundle({0x30, 0x03, 0x02, 0x01, 0x03}, Password, texts), CertBundleResult::NotABundle);
}

// Where the legacy provider cannot be loaded (not installed), the right password still verifies the
// bundle's MAC: the bundle is unreadable, the password is not wrong. Each test case runs in a
// process of its own, so the provider is not loaded yet unless the whole program runs at once.
TEST(CertBundle, ALegacyBundleWithoutTheLegacyProviderIsUnreadable) {
    Bundles b;
    if (OSSL_PROVIDER_available(nullptr, "legacy")) GTEST_SKIP() << "the legacy provider is loaded already";
    TempDir noModules;
    ASSERT_EQ(::setenv("OPENSSL_MODULES", noModules.str().c_str(), 1), 0);
    CertBundleTexts texts;
    EXPECT_EQ(SplitCertBundle(b.legacy, Password, texts), CertBundleResult::Unreadable);
    EXPECT_TRUE(texts.ClientKey.empty() && texts.ClientCert.empty() && texts.CaCerts.empty());
    EXPECT_EQ(SplitCertBundle(b.legacy, "wrong-pass", texts), CertBundleResult::WrongPassword);
    ::unsetenv("OPENSSL_MODULES");
}

}  // namespace
