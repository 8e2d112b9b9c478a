#include "comm/wifi_cert_bundle.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>

namespace {

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using BioPtr = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using P12Ptr = std::unique_ptr<PKCS12, Freer<PKCS12, PKCS12_free>>;
using X509Ptr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using P8Ptr = std::unique_ptr<PKCS8_PRIV_KEY_INFO, Freer<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free>>;

void FreeSafes(STACK_OF(PKCS7) * p) { sk_PKCS7_pop_free(p, PKCS7_free); }
void FreeBags(STACK_OF(PKCS12_SAFEBAG) * p) { sk_PKCS12_SAFEBAG_pop_free(p, PKCS12_SAFEBAG_free); }
using SafesPtr = std::unique_ptr<STACK_OF(PKCS7), Freer<STACK_OF(PKCS7), FreeSafes>>;
using BagsPtr = std::unique_ptr<STACK_OF(PKCS12_SAFEBAG), Freer<STACK_OF(PKCS12_SAFEBAG), FreeBags>>;

// OpenSSL 3 keeps the ciphers of older bundles (RC2-40, what "pkcs12 -export -legacy" and older
// OpenSSL versions write) in its legacy provider, which is loaded beside the default one the first
// time such a bundle is read. False when it is not installed.
bool LoadLegacyProvider() {
    static std::mutex mutex;
    static OSSL_PROVIDER* legacy = nullptr;  // stays loaded for the program's life
    std::lock_guard<std::mutex> lock(mutex);
    if (!legacy) legacy = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    return legacy != nullptr;
}

// What a memory BIO holds, appended to the text; the BIO's buffer is wiped with it.
bool AppendBio(BIO* bio, std::string& text) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    if (n < 0) return false;
    text.append(data, static_cast<size_t>(n));
    return true;
}

BioPtr MemoryBio() {
    BioPtr b(BIO_new(BIO_s_secmem()));
    if (!b) b.reset(BIO_new(BIO_s_mem()));
    return b;
}

struct Walker {
    const std::string& password;
    CertBundleTexts& out;
    bool notOpened = false;  // an encrypted part did not decrypt with the password

    bool Key(const PKCS8_PRIV_KEY_INFO* p8) {
        KeyPtr key(EVP_PKCS82PKEY(p8));
        if (!key) return false;
        BioPtr bio = MemoryBio();
        if (!bio || !PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr)) return false;
        return AppendBio(bio.get(), out.ClientKey);
    }

    bool Bag(const PKCS12_SAFEBAG* bag) {
        switch (PKCS12_SAFEBAG_get_nid(bag)) {
            case NID_keyBag: {
                const PKCS8_PRIV_KEY_INFO* p8 = PKCS12_SAFEBAG_get0_p8inf(bag);
                return p8 && Key(p8);
            }
            case NID_pkcs8ShroudedKeyBag: {
                P8Ptr p8(PKCS12_decrypt_skey(bag, password.c_str(), static_cast<int>(password.size())));
                if (!p8) {
                    notOpened = true;
                    return false;
                }
                return Key(p8.get());
            }
            case NID_certBag: {
                if (PKCS12_SAFEBAG_get_bag_nid(bag) != NID_x509Certificate) return true;  // not for us
                X509Ptr cert(PKCS12_SAFEBAG_get1_cert(bag));
                if (!cert) return false;
                BioPtr bio = MemoryBio();
                if (!bio || !PEM_write_bio_X509(bio.get(), cert.get())) return false;
                const bool client = PKCS12_SAFEBAG_get0_attr(bag, NID_localKeyID) != nullptr;
                return AppendBio(bio.get(), client ? out.ClientCert : out.CaCerts);
            }
            case NID_safeContentsBag: return Bags(PKCS12_SAFEBAG_get0_safes(bag));
            default: return true;  // CRL and secret bags carry nothing the printer takes
        }
    }

    bool Bags(const STACK_OF(PKCS12_SAFEBAG) * bags) {
        for (int i = 0; i < sk_PKCS12_SAFEBAG_num(bags); ++i)
            if (!Bag(sk_PKCS12_SAFEBAG_value(bags, i))) return false;
        return true;
    }

    bool Bundle(PKCS12* p12) {
        SafesPtr safes(PKCS12_unpack_authsafes(p12));
        if (!safes) return false;
        for (int i = 0; i < sk_PKCS7_num(safes.get()); ++i) {
            PKCS7* p7 = sk_PKCS7_value(safes.get(), i);
            BagsPtr bags;
            switch (OBJ_obj2nid(p7->type)) {
                case NID_pkcs7_data: bags.reset(PKCS12_unpack_p7data(p7)); break;
                case NID_pkcs7_encrypted:
                    bags.reset(PKCS12_unpack_p7encdata(p7, password.c_str(), static_cast<int>(password.size())));
                    if (!bags) notOpened = true;
                    break;
                default: continue;
            }
            if (!bags || !Bags(bags.get())) return false;
        }
        return true;
    }
};

}  // namespace

void WipeText(std::string& text) {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
    text.clear();
    text.shrink_to_fit();
}

void WipeTexts(CertBundleTexts& texts) {
    WipeText(texts.ClientKey);
    WipeText(texts.ClientCert);
    WipeText(texts.CaCerts);
}

CertBundleResult SplitCertBundle(const std::vector<uint8_t>& bundle, const std::string& password,
                                 CertBundleTexts& out) {
    WipeTexts(out);
    const unsigned char* p = bundle.data();
    P12Ptr p12(d2i_PKCS12(nullptr, &p, static_cast<long>(bundle.size())));
    if (!p12) {
        ERR_clear_error();
        return CertBundleResult::NotABundle;
    }
    const bool macChecked = PKCS12_mac_present(p12.get()) != 0;
    if (macChecked && !PKCS12_verify_mac(p12.get(), password.c_str(), static_cast<int>(password.size()))) {
        ERR_clear_error();
        return CertBundleResult::WrongPassword;
    }
    Walker w{password, out};
    bool ok = w.Bundle(p12.get());
    if (!ok && w.notOpened && LoadLegacyProvider()) {
        WipeTexts(out);
        w.notOpened = false;
        ok = w.Bundle(p12.get());
    }
    ERR_clear_error();
    if (ok) return CertBundleResult::Ok;
    WipeTexts(out);
    // Once the MAC has verified the password, a part that does not open is not the password's fault.
    return w.notOpened && !macChecked ? CertBundleResult::WrongPassword : CertBundleResult::Unreadable;
}

std::optional<std::string> ExtractPemBlock(const std::string& beginMarker, const std::string& endMarker,
                                           const std::string& data) {
    const size_t first = data.find("---");
    if (first == std::string::npos || data.compare(first, beginMarker.size(), beginMarker) != 0) return std::nullopt;
    const size_t next = data.find("---", first + beginMarker.size());
    if (next == std::string::npos || data.compare(next, endMarker.size(), endMarker) != 0) return std::nullopt;
    return data.substr(first, next + endMarker.size() - first);
}
