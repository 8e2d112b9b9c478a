// Fake language library for the binding tests. LangReadIni answers "lib[<section>]<key>", nothing
// for the key "Empty" and 254 characters for the key "Long".
#include <string>

#include "fake_text.h"

namespace {
fake::Log g_log;
std::string g_logCopy;
}  // namespace

extern "C" {

void LangInit(void) { g_log.Add("LangInit"); }
void LangUnInit(void) { g_log.Add("LangUnInit"); }
void LangSetLanguageID(const char16_t* id) { g_log.Add("LangSetLanguageID(" + fake::ToUtf8(id) + ")"); }
void LangSetLanguageFN_FullName(const char16_t* name) {
    g_log.Add("LangSetLanguageFN_FullName(" + fake::ToUtf8(name) + ")");
}
void LangGet(char16_t* key, char16_t* out, int32_t n) {
    g_log.Add("LangGet(" + fake::ToUtf8(key) + ")");
    fake::Put(out, n, "get");
}
void LangReadIni(const char16_t* file, const char16_t* section, char16_t* key, char16_t* out, int32_t n) {
    std::string k = fake::ToUtf8(key);
    g_log.Add("LangReadIni(" + fake::ToUtf8(file) + "|" + fake::ToUtf8(section) + "|" + k + ")");
    if (k == "Empty") return;
    if (k == "Long") {
        fake::Put(out, n, std::string(400, 'x'));
        return;
    }
    fake::Put(out, n, "lib[" + fake::ToUtf8(section) + "]" + k);
}

const char* FakeLang_Log(void) {
    std::lock_guard<std::mutex> l(g_log.m);
    g_logCopy = g_log.text;
    return g_logCopy.c_str();
}

}  // extern "C"
