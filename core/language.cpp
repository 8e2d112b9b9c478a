/*
 * Converts between command-line switches, POSIX locale names, Windows language ids and code pages
 * by fixed tables, and settles the interface language in the context. ApplyLanguageSwitch has to
 * run before ChooseUiLanguage, which takes the system language only while LanguageId is still
 * empty and then checks the id against the list in the language file. The font keys depend on the
 * language chosen, so ReadLangFontKeys belongs after both.
 */
#include "core/language.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "core/config_reader.h"
#include "core/context.h"

namespace {

struct SwitchRow {
    std::string_view param;
    std::string_view id;
};
constexpr std::array<SwitchRow, 7> LanguageSwitches = {{
    {"-CN", "2052"}, {"-EN", "1033"}, {"-TW", "1028"}, {"-JP", "1041"},
    {"-RU", "1049"}, {"-PT", "1046"}, {"-ES", "1034"},
}};

// Each id has 0x0A, the Spanish primary language, in its low ten bits: 3082 is 0x0C0A.
constexpr std::array<int, 20> SpanishIds = {1034,  2058,  3082,  4106,  5130,  6154,  7178,
                                            8202,  9226,  10250, 11274, 12298, 13322, 14346,
                                            15370, 16394, 17418, 18442, 19466, 20490};

// POSIX locale (language or language_TERRITORY) -> Windows language id. A language without its
// territory gives the language's primary id.
struct LocaleRow {
    std::string_view locale;
    int id;
};
// Names must be spelled with a lower-case language and an upper-case territory, the form
// SystemLangIdFromLocale builds before it searches. Row order matters for the reverse search:
// where several names share an id, the first one with a territory wins, so 1044 gives "nb_NO".
constexpr LocaleRow LocaleIds[] = {
    // Chinese
    {"zh", 2052}, {"zh_CN", 2052}, {"zh_SG", 4100}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124},
    // English
    {"en", 1033}, {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
    {"en_IE", 6153}, {"en_ZA", 7177}, {"en_IN", 16393}, {"en_SG", 18441}, {"en_PH", 13321},
    // Japanese, Korean, Russian
    {"ja", 1041}, {"ja_JP", 1041}, {"ko", 1042}, {"ko_KR", 1042}, {"ru", 1049}, {"ru_RU", 1049},
    // Portuguese
    {"pt", 1046}, {"pt_BR", 1046}, {"pt_PT", 2070},
    // Spanish
    {"es", 1034}, {"es_ES", 3082}, {"es_MX", 2058}, {"es_GT", 4106}, {"es_CR", 5130}, {"es_PA", 6154},
    {"es_DO", 7178}, {"es_VE", 8202}, {"es_CO", 9226}, {"es_PE", 10250}, {"es_AR", 11274},
    {"es_EC", 12298}, {"es_CL", 13322}, {"es_UY", 14346}, {"es_PY", 15370}, {"es_BO", 16394},
    {"es_SV", 17418}, {"es_HN", 18442}, {"es_NI", 19466}, {"es_PR", 20490}, {"es_US", 21514},
    // German, French, Italian
    {"de", 1031}, {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de_LU", 4103}, {"de_LI", 5127},
    {"fr", 1036}, {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr_LU", 5132},
    {"it", 1040}, {"it_IT", 1040}, {"it_CH", 2064},
    // further languages
    {"ar", 1025}, {"ar_SA", 1025}, {"ar_EG", 3073}, {"ar_AE", 14337}, {"bg", 1026}, {"bg_BG", 1026},
    {"cs", 1029}, {"cs_CZ", 1029}, {"da", 1030}, {"da_DK", 1030}, {"el", 1032}, {"el_GR", 1032},
    {"fi", 1035}, {"fi_FI", 1035}, {"he", 1037}, {"he_IL", 1037}, {"hu", 1038}, {"hu_HU", 1038},
    {"nl", 1043}, {"nl_NL", 1043}, {"nl_BE", 2067}, {"nb", 1044}, {"nb_NO", 1044}, {"no", 1044},
    {"pl", 1045}, {"pl_PL", 1045}, {"ro", 1048}, {"ro_RO", 1048}, {"hr", 1050}, {"hr_HR", 1050},
    {"sk", 1051}, {"sk_SK", 1051}, {"sv", 1053}, {"sv_SE", 1053}, {"th", 1054}, {"th_TH", 1054},
    {"tr", 1055}, {"tr_TR", 1055}, {"id", 1057}, {"id_ID", 1057}, {"uk", 1058}, {"uk_UA", 1058},
    {"sl", 1060}, {"sl_SI", 1060}, {"vi", 1066}, {"vi_VN", 1066}, {"ms", 1086}, {"ms_MY", 1086},
    {"fa", 1065}, {"fa_IR", 1065}, {"hi", 1081}, {"hi_IN", 1081},
};

constexpr int DefaultSystemLangId = 1033;

// 0 means "not found", which lets callers test the result directly in an if; no row may therefore
// use 0 as its id.
int LookupLocale(std::string_view name) {
    for (const auto& row : LocaleIds)
        if (row.locale == name) return row.id;
    return 0;
}

}  // namespace

std::string LanguageIdForSwitch(const std::string& param) {
    for (const auto& row : LanguageSwitches)
        if (param == row.param) return std::string(row.id);
    return {};
}

std::string LanguageSwitchId(const Context& ctx) {
    // Element 0 is not looked at, so a switch needs at least two entries.
    if (ctx.Env.CommandLine.size() < 2) return {};
    return LanguageIdForSwitch(ctx.Env.CommandLine[1]);
}

void ApplyLanguageSwitch(Context& ctx) {
    std::string id = LanguageSwitchId(ctx);
    if (!id.empty()) ctx.LanguageId = id;
}

// Folds regional variants onto one id per language before the id is compared with the offered
// languages: 2070 (Portugal) becomes 1046 (Brazil), and Hong Kong and Macao join Taiwan.
// Singapore's 4100 passes through unchanged.
int MapSystemLanguageId(int id) {
    for (int s : SpanishIds)
        if (id == s) return 1034;
    if (id == 2070) return 1046;
    if (id == 3076 || id == 5124) return 1028;
    return id;
}

int SystemLangIdFromLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    // Accepts the hyphen form too: "pt-br.UTF-8" is cut to "pt-br", becomes "pt_br", is looked up
    // as "pt_BR" and gives 1046.
    for (char& c : name)
        if (c == '-') c = '_';
    if (name.empty() || name == "C" || name == "POSIX") return DefaultSystemLangId;
    std::string lang = name.substr(0, name.find('_'));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string full = lang;
    if (auto us = name.find('_'); us != std::string::npos) {
        std::string territory = name.substr(us + 1);
        for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        full += "_" + territory;
    }
    // The full name goes first so that a territory can decide the id: "de_CH" gives 2055, while
    // "de_BE", which has no row, falls back to "de" and 1031.
    if (int id = LookupLocale(full)) return id;
    if (int id = LookupLocale(lang)) return id;
    return DefaultSystemLangId;
}

// Prefers a name with a territory and keeps the first bare one as a fallback. For 2052 the row
// "zh" is passed over for "zh_CN"; 1034 has no territory row, since "es_ES" is 3082, and so gives
// "es".
std::string LocaleNameForLangId(int langId) {
    std::string bare;
    for (const auto& row : LocaleIds) {
        if (row.id != langId) continue;
        if (row.locale.find('_') != std::string_view::npos) return std::string(row.locale);
        if (bare.empty()) bare = row.locale;
    }
    return bare;
}

// Some languages use two scripts under one primary id, so full ids are tested before the table of
// primary ids. Without the first cases 1028 would be reduced to 0x04 and get CP936 instead of
// CP950.
std::string AnsiCodePageForLangId(int langId) {
    switch (langId) {  // the Chinese sub-languages first: the primary language does not decide
        case 2052: case 4100: return "CP936";             // PRC, Singapore
        case 1028: case 3076: case 5124: return "CP950";  // Taiwan, Hong Kong, Macao
        case 2074: case 6170: case 9242: case 11290: case 4122: case 5146: return "CP1250";  // Latin Serbian, Bosnian, Croatian
        case 3098: case 7194: case 10266: case 12314: case 8218: return "CP1251";  // Cyrillic Serbian, Bosnian
        case 1068: case 1091: return "CP1254";  // Latin Azeri, Latin Uzbek
        case 2092: case 2115: return "CP1251";  // Cyrillic Azeri, Cyrillic Uzbek
        default: break;
    }
    struct Row {
        int primary;
        const char* codePage;
    };
    static constexpr Row Rows[] = {
        {0x04, "CP936"},  {0x11, "CP932"},  {0x12, "CP949"},  {0x1E, "CP874"},  {0x08, "CP1253"},
        {0x1F, "CP1254"}, {0x0D, "CP1255"}, {0x01, "CP1256"}, {0x29, "CP1256"}, {0x20, "CP1256"},
        {0x25, "CP1257"}, {0x26, "CP1257"}, {0x27, "CP1257"}, {0x2A, "CP1258"},
        {0x19, "CP1251"}, {0x22, "CP1251"}, {0x23, "CP1251"}, {0x02, "CP1251"}, {0x2F, "CP1251"},
        {0x3F, "CP1251"}, {0x40, "CP1251"}, {0x44, "CP1251"}, {0x50, "CP1251"},
        {0x05, "CP1250"}, {0x15, "CP1250"}, {0x0E, "CP1250"}, {0x1B, "CP1250"}, {0x24, "CP1250"},
        {0x1A, "CP1250"}, {0x18, "CP1250"}, {0x1C, "CP1250"},
    };
    // The low ten bits of a language id are the primary language, the rest the sub-language: 1049
    // is 0x419, which leaves 0x19 and gives CP1251.
    const int primary = langId & 0x3FF;
    for (const Row& r : Rows)
        if (r.primary == primary) return r.codePage;
    return "CP1252";
}

// A variable that is set but empty counts as unset, so an empty LC_ALL does not hide LANG.
std::string SystemLocaleName() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return {};
}

// The added commas make the search match whole items only: "103" is not found in "1033,2052", and
// the first and last items need no special case. Blanks count, so "1033, 2052" does not hold
// "2052". An empty id is found in an empty list.
bool LanguageListHolds(const std::string& list, const std::string& id) {
    return ("," + list + ",").find("," + id + ",") != std::string::npos;
}

void ChooseUiLanguage(Context& ctx) {
    if (ctx.LanguageId.empty()) ctx.LanguageId = std::to_string(MapSystemLanguageId(ctx.Env.SystemLangId));
    std::string list = ReadIniString(ctx, ctx.LangIniFile, "LanguageCollect", "List");
    // The replacement id is taken as read, without a second look at the list.
    if (!LanguageListHolds(list, ctx.LanguageId))
        ctx.LanguageId = ReadIniString(ctx, ctx.LangIniFile, "LanguageCollect", "DefaultLanguageID");
}

void ReadLangFontKeys(Context& ctx) {
    ctx.Lang_FontName = LangText(ctx, "_FontName");
    ctx.Lang_FontSize = LangText(ctx, "_FontSize");
    ctx.Lang_FontCharset = LangText(ctx, "_FontCharset");
}
