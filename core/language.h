#pragma once
// Language selection and the language state (Context: LanguageId, LangIniFile, Lang_FontName,
// Lang_FontSize, Lang_FontCharset).
//
// ===== How every language key the program reads is found =====
// tests/core/lang_keys_test.cpp scans every .h/.hpp/.cpp/.cc file below core/, comm/, platform/,
// ui/ and app/ (comments skipped) and fails when a key it finds is missing or empty in section
// [1033] or [2052] of files/UtilityForMobileLanguage.ini, or when the text lacks a placeholder
// that the code fills. A key is found in one of two forms:
//
//  1. LangKey("Key") or LangKey("Key", "{0}", "{1}", ...), anywhere in an expression or a table.
//     The arguments after the key are the placeholders that the code replaces in the text
//     ("{0}", "[{0}]", "{[0]}", "%s", "%d" ...). Use this form for
//       - every key kept in a table or handed on before it is read,
//       - every key whose text holds a placeholder (even when read directly, see 2),
//       - keys built at run time: write out every key the code can build next to the code that
//         builds it, e.g. a window that reads "<Form>_<control>" for its controls lists them as
//         { "btnQuit", LangKey("FormMain_Mobile_btnQuit") }.
//     LangKey returns its first argument, so it costs nothing.
//  2. A string literal written directly as an argument of a call of one of the readers below,
//     when it is the call's only string-literal argument:
//       LangText(ctx, "Key")                       (core/config_reader.h)
//       ReadIniString(ctx, ctx.LangIniFile, ctx.LanguageId, "Key")
//       ReadLangIni(ctx, ctx.LangIniFile, ctx.LanguageId, "Key")
//       ConstLangV->GetText("Key"), ZorvVar->ReadLangText("Key" ...)
//       KeyedText(ctx, "Lang_All_...")              (core/common_texts.h; must also be a key that
//                                                     LoadLanguageStrings loads)
//     For ReadIniString and ReadLangIni the file argument must name the language file (its text
//     contains "Lang"); a call with a literal section ("Global", "LanguageCollect") is no text
//     key. Keys read from the language file under another section than the language id are
//     checked by the test itself.
// Keys of TConstLangV (TConstLangV::TextKeys) must also be in files/UtilityForLabelLanguage.ini.
// Add texts with scripts/add-lang-keys.py (both files, both sections), never by hand.
#include <string>
#include <vector>

struct Context;

// Marks a language key (and the placeholders its text must hold) for the key-completeness test.
template <class... Placeholders>
constexpr const char* LangKey(const char* key, Placeholders...) {
    return key;
}

// The command-line language switches: "-CN" 2052, "-EN" 1033, "-TW" 1028, "-JP" 1041, "-RU" 1049,
// "-PT" 1046, "-ES" 1034 (exact, case-sensitive). Other parameters give "".
std::string LanguageIdForSwitch(const std::string& param);
// The id of the first command-line parameter (Env.CommandLine[1]) by the switch table, or "".
std::string LanguageSwitchId(const Context& ctx);
// The main window's switch step: sets LanguageId when the first parameter is a switch, else
// leaves it unchanged.
void ApplyLanguageSwitch(Context& ctx);

// The system-language mapping: the Spanish ids give 1034, 2070 gives 1046, 3076 and 5124 give
// 1028, every other id stays.
int MapSystemLanguageId(int id);
// A POSIX locale name ("zh_CN.UTF-8", "pt_BR", "es_MX@euro", "C") as a Windows language id, by one
// table; unknown languages and the C locale give 1033.
int SystemLangIdFromLocale(const std::string& locale);
// The "ANSI" code page (iconv name) that Windows gives a system of that language id: CP936 for
// simplified Chinese, CP950 traditional, CP932 Japanese, CP949 Korean, CP1251 Cyrillic, CP1250
// central European, CP1253 Greek, CP1254 Turkish, CP1255 Hebrew, CP1256 Arabic, CP1257 Baltic,
// CP1258 Vietnamese, CP874 Thai; CP1252 for the Western languages and any other.
std::string AnsiCodePageForLangId(int langId);
// The locale name ("zh_CN", "de_DE") of a Windows language id by the same table; "" when unknown.
std::string LocaleNameForLangId(int langId);
// The locale that decides the system language: LC_ALL, else LC_MESSAGES, else LANG.
std::string SystemLocaleName();

// True when "," + id + "," occurs in "," + list + ",".
bool LanguageListHolds(const std::string& list, const std::string& id);

// Completes LanguageId from the system language and validates it against "List" of
// "LanguageCollect" of LangIniFile, both read with ReadIniString; an id not listed becomes
// "DefaultLanguageID".
void ChooseUiLanguage(Context& ctx);

// The main window's language set-up of the font: Lang_FontName, Lang_FontSize and
// Lang_FontCharset from "_FontName", "_FontSize", "_FontCharset" of LangIniFile, LanguageId.
void ReadLangFontKeys(Context& ctx);
