#pragma once
// The certificates of enterprise Wi-Fi: a PKCS#12 bundle (.p12 / .pfx) split into the three PEM
// texts the printer takes, and the PEM block of one part cut out of such a text.
//
// Contract
// - SplitCertBundle reads the bundle in-process with OpenSSL's library (opened at the first read;
//   a library that cannot be opened gives Unreadable for every bundle): the password goes to no
//   other program and nothing of the bundle lands on disk. The texts are those the openssl
//   program writes for "pkcs12 -nodes" with -nocerts (the private keys, unencrypted PKCS#8
//   "PRIVATE KEY" blocks), -clcerts (the certificates that carry a local key id) and -cacerts (the
//   other certificates), each in the bundle's order, without the bag attribute lines. A part the
//   bundle lacks is an empty text.
// - Bundles of older OpenSSL versions (certificates encrypted with RC2-40) are read through
//   OpenSSL's legacy provider, loaded when a bundle needs it.
// - A wrong password (the bundle's MAC does not verify, or, in a bundle without MAC, its encrypted
//   parts do not open) gives WrongPassword with every text empty; bytes that are no PKCS#12 bundle
//   give NotABundle; a bundle whose MAC verified but whose parts still cannot be read (a cipher
//   this OpenSSL lacks, damaged contents) gives Unreadable.
// - The texts hold secret material: WipeText overwrites a text before it is dropped.
// - ExtractPemBlock: the first "---" of the data (with at least three bytes from there) must begin
//   the begin marker; the block runs from there through the end marker that begins at the next
//   "---" after the begin marker (no line end after it). Anything else: no block.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CertBundleTexts {
    std::string ClientKey;
    std::string ClientCert;
    std::string CaCerts;
};

enum class CertBundleResult { Ok, WrongPassword, NotABundle, Unreadable };

CertBundleResult SplitCertBundle(const std::vector<uint8_t>& bundle, const std::string& password,
                                 CertBundleTexts& out);

// Overwrites the text's bytes, then empties it.
void WipeText(std::string& text);
void WipeTexts(CertBundleTexts& texts);

inline constexpr char PemCertBegin[] = "-----BEGIN CERTIFICATE-----";
inline constexpr char PemCertEnd[] = "-----END CERTIFICATE-----";
inline constexpr char PemKeyBegin[] = "-----BEGIN PRIVATE KEY-----";
inline constexpr char PemKeyEnd[] = "-----END PRIVATE KEY-----";

std::optional<std::string> ExtractPemBlock(const std::string& beginMarker, const std::string& endMarker,
                                           const std::string& data);
