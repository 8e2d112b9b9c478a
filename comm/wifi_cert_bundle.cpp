#include "comm/wifi_cert_bundle.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <string.h>

#include <memory>
#include <mutex>

#include "platform/dynlib.h"

namespace {

// OpenSSL's library is opened the first time a bundle is read, not at program start (it is large
// and only the certificate window needs it). Its file is the one the program was built against
// (ZORV_LIBCRYPTO_PATH), opened through DynLib; every function below is bound by name.
#define ZORV_CRYPTO_FUNCTIONS(X)                                                                        \
    X(d2i_PKCS12) X(PKCS12_free) X(PKCS12_mac_present) X(PKCS12_verify_mac) X(PKCS12_unpack_authsafes) \
    X(PKCS12_unpack_p7data) X(PKCS12_unpack_p7encdata) X(PKCS7_free) X(OBJ_obj2nid)                  \
    X(PKCS12_SAFEBAG_free) X(PKCS12_SAFEBAG_get_nid) X(PKCS12_SAFEBAG_get_bag_nid)                   \
    X(PKCS12_SAFEBAG_get0_p8inf) X(PKCS12_SAFEBAG_get0_safes) X(PKCS12_SAFEBAG_get0_attr)           \
    X(PKCS12_SAFEBAG_get1_cert) X(PKCS12_decrypt_skey) X(PKCS8_PRIV_KEY_INFO_free) X(EVP_PKCS82PKEY)  \
    X(EVP_PKEY_free) X(X509_free) X(PEM_write_bio_PrivateKey) X(PEM_write_bio_X509) X(BIO_new)       \
    X(BIO_s_secmem) X(BIO_s_mem) X(BIO_ctrl) X(BIO_free_all) X(OPENSSL_sk_num) X(OPENSSL_sk_value)   \
    X(OPENSSL_sk_pop_free) X(OSSL_PROVIDER_try_load) X(ERR_clear_error)

struct Crypto {
#define ZORV_CRYPTO_FIELD(name) decltype(&::name) name = nullptr;
    ZORV_CRYPTO_FUNCTIONS(ZORV_CRYPTO_FIELD)
#undef ZORV_CRYPTO_FIELD
};

// The bound library, or nullptr when it cannot be opened or lacks a function (then no bundle can
// be read). Opened once; it stays loaded for the program's life.
const Crypto* CryptoLib() {
    static const Crypto* lib = []() -> const Crypto* {
        static std::unique_ptr<DynLib> module = DynLib::Open(ZORV_LIBCRYPTO_PATH);
        if (!module) return nullptr;
        static Crypto fns;
        bool all = true;
#define ZORV_CRYPTO_BIND(name) all = module->Bind(fns.name, #name) && all;
        ZORV_CRYPTO_FUNCTIONS(ZORV_CRYPTO_BIND)
#undef ZORV_CRYPTO_BIND
        return all ? &fns : nullptr;
    }();
    return lib;
}

// The library of the bundle being read (bound before any of its objects exists).
const Crypto& C() { return *CryptoLib(); }

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
void FreeBio(BIO* p) { C().BIO_free_all(p); }
void FreeP12(PKCS12* p) { C().PKCS12_free(p); }
void FreeX509(X509* p) { C().X509_free(p); }
void FreeKey(EVP_PKEY* p) { C().EVP_PKEY_free(p); }
void FreeP8(PKCS8_PRIV_KEY_INFO* p) { C().PKCS8_PRIV_KEY_INFO_free(p); }
void FreePkcs7(void* p) { C().PKCS7_free(static_cast<PKCS7*>(p)); }
void FreeBag(void* p) { C().PKCS12_SAFEBAG_free(static_cast<PKCS12_SAFEBAG*>(p)); }
void FreeSafes(STACK_OF(PKCS7) * p) { C().OPENSSL_sk_pop_free(reinterpret_cast<OPENSSL_STACK*>(p), FreePkcs7); }
void FreeBags(STACK_OF(PKCS12_SAFEBAG) * p) {
    C().OPENSSL_sk_pop_free(reinterpret_cast<OPENSSL_STACK*>(p), FreeBag);
}
using BioPtr = std::unique_ptr<BIO, Freer<BIO, FreeBio>>;
using P12Ptr = std::unique_ptr<PKCS12, Freer<PKCS12, FreeP12>>;
using X509Ptr = std::unique_ptr<X509, Freer<X509, FreeX509>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, FreeKey>>;
using P8Ptr = std::unique_ptr<PKCS8_PRIV_KEY_INFO, Freer<PKCS8_PRIV_KEY_INFO, FreeP8>>;
using SafesPtr = std::unique_ptr<STACK_OF(PKCS7), Freer<STACK_OF(PKCS7), FreeSafes>>;
using BagsPtr = std::unique_ptr<STACK_OF(PKCS12_SAFEBAG), Freer<STACK_OF(PKCS12_SAFEBAG), FreeBags>>;

// The stacks' elements (what the sk_ macros of OpenSSL's headers do, through the bound functions).
template <class Stack>
int StackCount(const Stack* s) {
    return C().OPENSSL_sk_num(reinterpret_cast<const OPENSSL_STACK*>(s));
}
template <class T, class Stack>
T* StackItem(const Stack* s, int i) {
    return static_cast<T*>(C().OPENSSL_sk_value(reinterpret_cast<const OPENSSL_STACK*>(s), i));
}

// OpenSSL 3 keeps the ciphers of older bundles (RC2-40, what "pkcs12 -export -legacy" and older
// OpenSSL versions write) in its legacy provider, which is loaded beside the default one the first
// time such a bundle is read. False when it is not installed.
bool LoadLegacyProvider() {
    static std::mutex mutex;
    static OSSL_PROVIDER* legacy = nullptr;  // stays loaded for the program's life
    std::lock_guard<std::mutex> lock(mutex);
    if (!legacy) legacy = C().OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    return legacy != nullptr;
}

// What a memory BIO holds, appended to the text; the BIO's buffer is wiped with it.
bool AppendBio(BIO* bio, std::string& text) {
    char* data = nullptr;
    const long n = C().BIO_ctrl(bio, BIO_CTRL_INFO, 0, &data);  // BIO_get_mem_data
    if (n < 0) return false;
    text.append(data, static_cast<size_t>(n));
    return true;
}

BioPtr MemoryBio() {
    BioPtr b(C().BIO_new(C().BIO_s_secmem()));
    if (!b) b.reset(C().BIO_new(C().BIO_s_mem()));
    return b;
}

struct Walker {
    const Crypto& c;
    const std::string& password;
    CertBundleTexts& out;
    bool notOpened = false;  // an encrypted part did not decrypt with the password

    bool Key(const PKCS8_PRIV_KEY_INFO* p8) {
        KeyPtr key(c.EVP_PKCS82PKEY(p8));
        if (!key) return false;
        BioPtr bio = MemoryBio();
        if (!bio || !c.PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
            return false;
        return AppendBio(bio.get(), out.ClientKey);
    }

    bool Bag(const PKCS12_SAFEBAG* bag) {
        switch (c.PKCS12_SAFEBAG_get_nid(bag)) {
            case NID_keyBag: {
                const PKCS8_PRIV_KEY_INFO* p8 = c.PKCS12_SAFEBAG_get0_p8inf(bag);
                return p8 && Key(p8);
            }
            case NID_pkcs8ShroudedKeyBag: {
                P8Ptr p8(c.PKCS12_decrypt_skey(bag, password.c_str(), static_cast<int>(password.size())));
                if (!p8) {
                    notOpened = true;
                    return false;
                }
                return Key(p8.get());
            }
            case NID_certBag: {
                if (c.PKCS12_SAFEBAG_get_bag_nid(bag) != NID_x509Certificate) return true;  // not for us
                X509Ptr cert(c.PKCS12_SAFEBAG_get1_cert(bag));
                if (!cert) return false;
                BioPtr bio = MemoryBio();
                if (!bio || !c.PEM_write_bio_X509(bio.get(), cert.get())) return false;
                const bool client = c.PKCS12_SAFEBAG_get0_attr(bag, NID_localKeyID) != nullptr;
                return AppendBio(bio.get(), client ? out.ClientCert : out.CaCerts);
            }
            case NID_safeContentsBag: return Bags(c.PKCS12_SAFEBAG_get0_safes(bag));
            default: return true;  // CRL and secret bags carry nothing the printer takes
        }
    }

    bool Bags(const STACK_OF(PKCS12_SAFEBAG) * bags) {
        for (int i = 0; i < StackCount(bags); ++i)
            if (!Bag(StackItem<PKCS12_SAFEBAG>(bags, i))) return false;
        return true;
    }

    bool Bundle(PKCS12* p12) {
        SafesPtr safes(c.PKCS12_unpack_authsafes(p12));
        if (!safes) return false;
        for (int i = 0; i < StackCount(safes.get()); ++i) {
            PKCS7* p7 = StackItem<PKCS7>(safes.get(), i);
            BagsPtr bags;
            switch (c.OBJ_obj2nid(p7->type)) {
                case NID_pkcs7_data: bags.reset(c.PKCS12_unpack_p7data(p7)); break;
                case NID_pkcs7_encrypted:
                    bags.reset(c.PKCS12_unpack_p7encdata(p7, password.c_str(), static_cast<int>(password.size())));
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
    if (!text.empty()) explicit_bzero(text.data(), text.size());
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
    const Crypto* lib = CryptoLib();
    if (!lib) return CertBundleResult::Unreadable;
    const Crypto& c = *lib;
    const unsigned char* p = bundle.data();
    P12Ptr p12(c.d2i_PKCS12(nullptr, &p, static_cast<long>(bundle.size())));
    if (!p12) {
        c.ERR_clear_error();
        return CertBundleResult::NotABundle;
    }
    const bool macChecked = c.PKCS12_mac_present(p12.get()) != 0;
    if (macChecked && !c.PKCS12_verify_mac(p12.get(), password.c_str(), static_cast<int>(password.size()))) {
        c.ERR_clear_error();
        return CertBundleResult::WrongPassword;
    }
    Walker w{c, password, out};
    bool ok = w.Bundle(p12.get());
    if (!ok && w.notOpened && LoadLegacyProvider()) {
        WipeTexts(out);
        w.notOpened = false;
        ok = w.Bundle(p12.get());
    }
    c.ERR_clear_error();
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
