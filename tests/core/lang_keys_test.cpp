// Every language key that the program reads is in both shipped sections, with a text and with the
// placeholders its code fills. The keys are found in the sources by the convention written at the
// top of core/language.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/ini.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace ZORV_UNITY_ID {

// ---------------------------------------------------------------- the source scan

struct Found {
    // The value of the literal, with its escapes resolved and adjacent literals joined. In
    // builtPrefixes it holds only the fixed beginning of a key.
    std::string key;
    // Taken from the further literal arguments of LangKey. A placeholder listed twice must occur
    // at least twice in the text.
    std::vector<std::string> placeholders;
    std::string where;  // file:line
    bool keyedText = false;  // read through KeyedText
};

// Findings of one or more scanned texts, with one entry per call, so a key read in several places
// appears several times.
struct ScanResult {
    std::vector<Found> keys;
    std::vector<Found> builtPrefixes;  // keys built at run time from a literal prefix
};

// The cast is needed because isalnum is undefined for negative values, and the bytes of non-ASCII
// characters are negative where char is signed.
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Replaces comments by blanks (line ends kept), leaves literals as they are.
std::string StripComments(const std::string& s) {
    // Works on a copy of the same length, so positions and line numbers found later are still
    // those of the source.
    std::string out = s;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !IsIdent(s[i - 1]))) {
            size_t open = s.find('(', i + 2);
            if (open == std::string::npos) break;
            // Backslashes and quotes are plain text inside a raw literal, so only its own closing
            // sequence ends it: R"src( runs up to )src". If that is not found, the rest of the
            // text counts as literal.
            std::string delim = ")" + s.substr(i + 2, open - i - 2) + "\"";
            size_t end = s.find(delim, open);
            i = end == std::string::npos ? s.size() : end + delim.size();
        } else if (c == '"' || c == '\'') {
            // A backslash takes the next character along, so an escaped quote does not end the
            // literal, and // inside a text begins no comment. An unpaired quote, such as the
            // digit separator in 1'000, is given up at the line end.
            size_t j = i + 1;
            while (j < s.size() && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            i = j + 1;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') out[i++] = ' ';
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            // A block comment that is never closed runs to the end of the text.
            size_t end = s.find("*/", i + 2);
            end = end == std::string::npos ? s.size() : end + 2;
            for (; i < end; ++i)
                if (out[i] != '\n') out[i] = ' ';
        } else {
            ++i;
        }
    }
    return out;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // Without this return, a text of blanks only would call substr with npos, which throws.
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Reads one string literal (with an optional u8/L/u/U prefix) at pos; its value, or false.
bool ReadLiteral(const std::string& s, size_t& pos, std::string& value) {
    // A local position, so pos moves only when a whole literal was read. The value is appended to
    // and may hold a part of the text after a failure, which is why ClassifyArg passes a fresh
    // string each time.
    size_t p = pos;
    for (const char* prefix : {"u8", "L", "u", "U"}) {
        size_t n = std::char_traits<char>::length(prefix);
        // A prefix counts only with the quote right behind it, so a name such as LangIniFile is
        // not taken for a wide literal.
        if (s.compare(p, n, prefix) == 0 && p + n < s.size() && s[p + n] == '"') {
            p += n;
            break;
        }
    }
    if (p >= s.size() || s[p] != '"') return false;
    ++p;
    while (p < s.size() && s[p] != '"') {
        if (s[p] == '\n') return false;
        if (s[p] == '\\' && p + 1 < s.size()) {
            char e = s[p + 1];
            value += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
            p += 2;
        } else {
            value += s[p++];
        }
    }
    if (p >= s.size()) return false;
    pos = p + 1;
    return true;
}

// Only Literal gives a complete key. LiteralPrefix gives the fixed start of a key finished at run
// time, and Other covers variables and all remaining expressions.
enum class ArgKind { Literal, LiteralPrefix, Other };

// An argument made only of (adjacent) string literals, one that begins with a literal followed
// by "+", or anything else.
ArgKind ClassifyArg(const std::string& arg, std::string& value) {
    std::string a = Trim(arg);
    size_t pos = 0;
    value.clear();
    bool any = false;
    // Joins adjacent literals as the compiler does: "Split" "Literal" becomes SplitLiteral.
    while (true) {
        while (pos < a.size() && std::isspace(static_cast<unsigned char>(a[pos]))) ++pos;
        std::string part;
        size_t before = pos;
        if (!ReadLiteral(a, pos, part)) {
            pos = before;
            break;
        }
        value += part;
        any = true;
    }
    // Reached when the argument begins with something other than a literal, such as
    // std::string("x"), even though a literal stands further inside.
    if (!any) return ArgKind::Other;
    while (pos < a.size() && std::isspace(static_cast<unsigned char>(a[pos]))) ++pos;
    if (pos == a.size()) return ArgKind::Literal;
    return a[pos] == '+' ? ArgKind::LiteralPrefix : ArgKind::Other;
}

// The top-level arguments of the call whose "(" is at open; false when it is not closed.
bool SplitArgs(const std::string& s, size_t open, std::vector<std::string>& args) {
    int depth = 0;
    std::string cur;
    for (size_t i = open + 1; i < s.size(); ++i) {
        char c = s[i];
        // Literals are copied whole, so commas and brackets inside a text neither split arguments
        // nor change the depth.
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
            cur += s.substr(i, j - i + 1);
            i = j;
            continue;
        }
        // Commas split only at depth 0: the call f(a, g(b, c)) has two arguments, the second being
        // g(b, c).
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') {
            if (depth == 0) {
                // A call with empty brackets has no arguments, but an empty argument after a comma
                // is kept, so positions stay right.
                if (!Trim(cur).empty() || !args.empty()) args.push_back(cur);
                // Only a round bracket closes the call. A ] or } at depth 0 means that the
                // brackets do not match, and the caller skips the call.
                return c == ')';
            }
            --depth;
        }
        if (c == ',' && depth == 0) {
            args.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    return false;
}

// LangKey is left out because ScanText treats it separately: its first argument is the key and the
// others are placeholders, while in a reader the key is found by being the only literal.
const std::set<std::string> kReaders = {"LangText", "ReadIniString", "ReadLangIni", "GetText", "ReadLangText",
                                        "KeyedText"};

// Walks the text name by name and adds what it finds to out, so one result can collect many files.
// After a call the walk goes on right behind its name, not behind its closing bracket, so calls
// nested in the arguments are found as well: in LangText(ctx, LangKey("A")) the outer call yields
// nothing and the inner one yields A.
void ScanText(const std::string& raw, const std::string& name, ScanResult& out) {
    const std::string s = StripComments(raw);
    // Counts the line ends before the position and adds one. This gives the source's line because
    // StripComments keeps length and line ends.
    auto lineOf = [&s](size_t pos) { return std::to_string(std::count(s.begin(), s.begin() + pos, '\n') + 1); };
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '"' || s[i] == '\'') {  // skip literals: a reader's name inside a text is no call
            const char q = s[i];
            size_t j = i + 1;
            while (j < s.size() && s[j] != q && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
            i = j + 1;
            continue;
        }
        // Names are taken whole, from their first character, so MyLangText is not mistaken for
        // LangText.
        if (!IsIdent(s[i]) || (i > 0 && IsIdent(s[i - 1]))) {
            ++i;
            continue;
        }
        size_t e = i;
        while (e < s.size() && IsIdent(s[e])) ++e;
        std::string ident = s.substr(i, e - i);
        size_t open = e;
        while (open < s.size() && std::isspace(static_cast<unsigned char>(s[open]))) ++open;
        const bool isCall = open < s.size() && s[open] == '(';
        // Declarations of the readers pass this test too, but their parameters are not literals,
        // so they add nothing.
        if (!isCall || (ident != "LangKey" && !kReaders.count(ident))) {
            i = e;
            continue;
        }
        std::vector<std::string> args;
        if (!SplitArgs(s, open, args)) {
            i = e;
            continue;
        }
        const std::string where = name + ":" + lineOf(i);
        std::vector<ArgKind> kinds;
        std::vector<std::string> values;
        for (const auto& a : args) {
            // The stored value has a meaning only if the kind beside it is Literal or
            // LiteralPrefix.
            std::string v;
            kinds.push_back(ClassifyArg(a, v));
            values.push_back(v);
        }
        if (ident == "LangKey") {
            // A LangKey whose first argument is a variable names no key that could be looked up,
            // so it is passed over.
            if (!kinds.empty() && kinds[0] == ArgKind::Literal) {
                Found f{values[0], {}, where};
                for (size_t k = 1; k < args.size(); ++k)
                    if (kinds[k] == ArgKind::Literal) f.placeholders.push_back(values[k]);
                out.keys.push_back(f);
            }
        } else {
            // ReadIniString and ReadLangIni read text keys only from the language file, under the
            // language id (a variable): file argument names "Lang", section argument no literal.
            bool fileReader = ident == "ReadIniString" || ident == "ReadLangIni";
            if (fileReader) {
                // The arguments are context, file, section and key. Reading "ToolType" from
                // "Option.ini" fails the name test, and reading "_Version" fails because its
                // section "Global" is a literal, so neither becomes a language key.
                if (args.size() < 4 || args[1].find("Lang") == std::string::npos || kinds[2] != ArgKind::Other) {
                    i = e;
                    continue;
                }
            }
            int literals = static_cast<int>(std::count(kinds.begin(), kinds.end(), ArgKind::Literal));
            int prefixes = static_cast<int>(std::count(kinds.begin(), kinds.end(), ArgKind::LiteralPrefix));
            for (size_t k = 0; k < args.size(); ++k) {
                // The only literal is taken as the key wherever it stands among the arguments.
                // With two or more it would be unclear which one is the key, and the call adds
                // nothing.
                if (kinds[k] == ArgKind::Literal && literals == 1) {
                    Found f{values[k], {}, where};
                    f.keyedText = ident == "KeyedText";
                    out.keys.push_back(f);
                }
                // A prefix counts only if no complete literal is present, since that one has
                // already been taken as the key.
                if (kinds[k] == ArgKind::LiteralPrefix && prefixes == 1 && literals == 0)
                    out.builtPrefixes.push_back(Found{values[k], {}, where});
            }
        }
        i = e;
    }
}

ScanResult ScanSources() {
    ScanResult out;
    const fs::path root = ZORV_SOURCE_DIR;
    // The tests are not among these folders, so the made-up keys in the sample below do not count
    // as keys of the program.
    for (const char* dir : {"core", "comm", "platform", "ui", "app"}) {
        // A folder may be missing; without this check the directory iterator would throw.
        if (!fs::exists(root / dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc") continue;
            ScanText(ReadFileText(entry.path().string()), fs::relative(entry.path(), root).string(), out);
        }
    }
    return out;
}

// ---------------------------------------------------------------- the scan itself

TEST(LangKeyScan, FindsKeysByTheConvention) {
    const std::string sample = R"src(
        // LangText(ctx, "InLineComment");
        /* LangKey("InBlockComment") */
        const Row rows[] = {{"btnQuit", LangKey("Form_btnQuit")}, {"x", LangKey("Form_lbl", "{0}", "%s")}};
        a = LangText(ctx, "Direct");
        b = LangText(ctx,
                     "Split" "Literal");
        c = ReadIniString(ctx, ctx.LangIniFile, ctx.LanguageId, "ViaReader");
        d = ReadIniString(ctx, "Option.ini", "Option", "ToolType");
        e = ReadIniString(ctx, ctx.PrinterTypeIniFile, "ParameterSet", "IsbtnHeadFeed");
        f = ReadIniString(ctx, ctx.LangIniFile, "Global", "_Version");
        g = ctx.ConstLangV->GetText("ViaConstLangV");
        ZorvVar->ReadLangText("ViaZorvVar", text);
        h = KeyedText(ctx, "Lang_All_00210218_11");
        i = LangText(ctx, "FormSetArabic_rdoTrans" + std::to_string(n));
        j = LangText(ctx, key);
        k = LangText(ctx, std::string("Escaped\"Quote"));
        s = "LangText(ctx, \"InString\")";
    )src";
    ScanResult r;
    ScanText(sample, "sample.cpp", r);
    std::map<std::string, Found> byKey;
    for (const auto& f : r.keys) byKey[f.key] = f;
    std::set<std::string> keys;
    for (const auto& [k, f] : byKey) keys.insert(k);
    // What is absent matters as much: the keys in comments, in a text and under a literal section
    // or another file, and the one wrapped in std::string, which is no plain literal. btnQuit and
    // x stand outside any reader call.
    const std::set<std::string> expected = {"Form_btnQuit", "Form_lbl",       "Direct",        "SplitLiteral",
                                            "ViaReader",    "ViaConstLangV",  "ViaZorvVar",    "Lang_All_00210218_11"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(byKey["Form_lbl"].placeholders, (std::vector<std::string>{"{0}", "%s"}));
    EXPECT_TRUE(byKey["Lang_All_00210218_11"].keyedText);
    EXPECT_EQ(byKey["Direct"].where, "sample.cpp:5");
    // Only the call that adds a number to a literal counts as built; LangText(ctx, key) has no
    // literal part and leaves no trace.
    ASSERT_EQ(r.builtPrefixes.size(), 1u);
    EXPECT_EQ(r.builtPrefixes[0].key, "FormSetArabic_rdoTrans");
}

// ---------------------------------------------------------------- the shipped files

struct ShippedFiles : ::testing::Test {
    IniStore ini;
    std::string mobile = SourcePath("files/UtilityForMobileLanguage.ini");
    std::string label = SourcePath("files/UtilityForLabelLanguage.ini");

    // The text, or a failure message.
    ::testing::AssertionResult HasText(const std::string& file, const std::string& section, const Found& f) {
        // Read gives an empty text for a missing file, section or key and for an empty value
        // alike, so all of these end in the same failure.
        std::string text = ini.Read(file, section, f.key);
        if (text.empty())
            return ::testing::AssertionFailure() << "[" << section << "] " << f.key << " is missing or empty in "
                                                 << fs::path(file).filename().string() << " (read at " << f.where
                                                 << ")";
        // Counts how often each placeholder is needed, so "%s" listed twice asks for two of them
        // in the text.
        std::map<std::string, int> need;
        for (const auto& p : f.placeholders) ++need[p];
        for (const auto& [p, n] : need) {
            int have = 0;
            // Each search starts behind the previous match, so matches do not overlap. More
            // occurrences than needed are accepted; only too few fail.
            for (size_t pos = text.find(p); pos != std::string::npos; pos = text.find(p, pos + p.size())) ++have;
            if (have < n)
                return ::testing::AssertionFailure() << "[" << section << "] " << f.key << " lacks " << n << " x \"" << p
                                                     << "\" (filled at " << f.where << "): " << text;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ShippedFiles, EveryKeyTheCodeReadsIsThere) {
    const ScanResult scan = ScanSources();
    // A scan that finds nothing would pass everything: the core's own tables must be in it.
    std::set<std::string> found;
    for (const auto& f : scan.keys) found.insert(f.key);
    // These lists come from the running program, the found set from its source text. A table entry
    // written in a form the scan does not recognise is therefore reported here instead of going
    // unchecked.
    for (const auto& k : LanguageStringKeys()) EXPECT_TRUE(found.count(k)) << "scan missed " << k;
    for (const auto& k : TConstLangV::TextKeys()) EXPECT_TRUE(found.count(k)) << "scan missed " << k;
    for (const auto& k : CommonTextKeys()) EXPECT_TRUE(found.count(k)) << "scan missed " << k;
    for (const char* k : {"_FontName", "_FontSize", "_FontCharset"}) EXPECT_TRUE(found.count(k)) << k;

    // Only the mobile file has to hold every scanned key. The label file is checked for the
    // TConstLangV keys in a later test.
    for (const char* section : {"1033", "2052"})
        for (const auto& f : scan.keys) EXPECT_TRUE(HasText(mobile, section, f));
}

// Being in the language file is not enough for a key passed to KeyedText: it must also be in the
// list from LanguageStringKeys. Add a new key there when KeyedText starts to use it.
TEST_F(ShippedFiles, KeyedTextReadsOnlyLoadedKeys) {
    const std::vector<std::string> loaded = LanguageStringKeys();
    for (const auto& f : ScanSources().keys) {
        if (!f.keyedText) continue;
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), f.key), loaded.end())
            << f.key << " (" << f.where << ") is not loaded by LoadLanguageStrings";
    }
}

TEST_F(ShippedFiles, KeysBuiltAtRunTimeAreListed) {
    const ScanResult scan = ScanSources();
    for (const auto& prefix : scan.builtPrefixes) {
        // The complete key is not in the source, so the files cannot be checked for it directly.
        // Instead at least one found key must begin with the prefix: FormSetArabic_rdoTrans would
        // be satisfied by FormSetArabic_rdoTrans1. This shows that some keys are listed, not that
        // the list is complete, so each new number needs its own LangKey.
        bool listed = std::any_of(scan.keys.begin(), scan.keys.end(),
                                  [&](const Found& f) { return f.key.rfind(prefix.key, 0) == 0; });
        EXPECT_TRUE(listed) << "the keys built from \"" << prefix.key << "\" at " << prefix.where
                            << " are not listed with LangKey (see core/language.h)";
    }
}

TEST_F(ShippedFiles, ConstLangVKeysAreInTheLabelFileToo) {
    // The entries are made by hand without placeholders, so only a non-empty text is required. The
    // class name stands where messages otherwise show file and line.
    for (const char* section : {"1033", "2052"})
        for (const auto& k : TConstLangV::TextKeys()) EXPECT_TRUE(HasText(label, section, Found{k, {}, "TConstLangV"}));
}

TEST_F(ShippedFiles, Structure) {
    for (const std::string& file : {mobile, label}) {
        SCOPED_TRACE(file);
        const std::string list = ini.Read(file, "LanguageCollect", "List");
        // Commas added at both ends let the first and last id match like the others, while 1033
        // cannot match inside a longer number such as 11033.
        EXPECT_NE(("," + list + ",").find(",1033,"), std::string::npos) << list;
        EXPECT_NE(("," + list + ",").find(",2052,"), std::string::npos) << list;
        EXPECT_EQ(list.find(' '), std::string::npos);
        EXPECT_EQ(ini.Read(file, "LanguageCollect", "DefaultLanguageID"), "1033");
        EXPECT_FALSE(ini.Read(file, "Global", "_Version").empty());
        for (const char* section : {"1033", "2052"}) {
            EXPECT_FALSE(ini.Read(file, section, "_FontName").empty()) << section;
            for (const char* key : {"_FontSize", "_FontCharset"}) {
                const std::string v = ini.Read(file, section, key);
                // The test for empty is needed because all_of is true for an empty range.
                EXPECT_TRUE(!v.empty() && std::all_of(v.begin(), v.end(), ::isdigit)) << section << " " << key << "=" << v;
            }
            // The checks above do not stop the test, so a size that is not a number makes stoi
            // throw here.
            EXPECT_GT(std::stoi(ini.Read(file, section, "_FontSize")), 0);
        }
    }
    const std::string option = SourcePath("files/Option.ini");
    EXPECT_EQ(ini.Read(option, "Option", "ToolType"), "Mobile");
    // A read does not report a missing key, so the presence of the key is checked on its own.
    EXPECT_TRUE(ini.KeyExists(option, "Option", "OemCo"));
    EXPECT_EQ(ini.Read(option, "Option", "OemCo"), "");
}

// List items that name the same choice in two windows read the same: item 1 of the language-mode
// list is simplified Chinese, whichever key the window takes it from.
TEST_F(ShippedFiles, SameChoiceSameText) {
    const struct {
        const char* key;
        const char* sameAs;
    } pairs[] = {{"Lang_Word_Jtzw", "FormParaSet_G651_cmbLanguageMode2"}};
    for (const std::string& file : {mobile, label})
        for (const char* section : {"1033", "2052"})
            for (const auto& p : pairs) {
                const std::string a = ini.Read(file, section, p.key), b = ini.Read(file, section, p.sameAs);
                // Only a missing second key skips the comparison. If the first key is missing
                // while the second has a text, the comparison below fails.
                if (b.empty()) continue;  // a file without that window
                EXPECT_EQ(a, b) << fs::path(file).filename().string() << " [" << section << "] " << p.key;
            }
    // Pins the words themselves, as two keys with the same wrong text would pass the comparison
    // above.
    EXPECT_EQ(ini.Read(mobile, "1033", "Lang_Word_Jtzw"), "Simplified Chinese");
    EXPECT_EQ(ini.Read(mobile, "2052", "Lang_Word_Jtzw"), "简体中文");
}

// The command-set rows name the set their value selects (key 312: 0 CPCL, 1 ESC/POS); the fixed
// CPCL row reads exactly as the CPCL caption. The Bluetooth on/off pair, which the access-point
// authentication list shares, says on and off.
TEST_F(ShippedFiles, CommandSetAndOnOffCaptions) {
    for (const std::string& file : {mobile, label})
        for (const char* section : {"1033", "2052"}) {
            SCOPED_TRACE(fs::path(file).filename().string() + " [" + section + "]");
            auto text = [&](const char* key) { return ini.Read(file, section, key); };
            const std::string cpcl = text("Lang_Word_ProtocolT_CPCL"), esc = text("Lang_Word_ProtocolT_ESC");
            // Asserted, because the searches below use this text: an empty one is found in every
            // string, and the checks would then pass for any caption.
            ASSERT_EQ(cpcl, "CPCL");
            ASSERT_EQ(esc, "ESC/POS");
            EXPECT_EQ(text("Lang_All_00010006_15"), cpcl);
            EXPECT_EQ(text("Lang_All_00010006_14"), esc);
            // The numbers at the ends of the keys do not follow the values: 12 and 15 belong to
            // value 0 and must name CPCL only, 14 and 16 belong to value 1 and must name ESC/POS
            // only.
            for (const char* key0 : {"Lang_All_00010006_12", "Lang_All_00010006_15"}) {
                EXPECT_NE(text(key0).find(cpcl), std::string::npos) << key0;
                EXPECT_EQ(text(key0).find("ESC"), std::string::npos) << key0;
            }
            for (const char* key1 : {"Lang_All_00010006_14", "Lang_All_00010006_16"}) {
                EXPECT_NE(text(key1).find(esc), std::string::npos) << key1;
                EXPECT_EQ(text(key1).find("CPCL"), std::string::npos) << key1;
            }
        }
    // The expected words depend on the language here, so the sections are written out instead of
    // looped over as above.
    for (const std::string& file : {mobile, label}) {
        EXPECT_EQ(ini.Read(file, "1033", "Lang_All_00010004_11"), "On");
        EXPECT_EQ(ini.Read(file, "1033", "Lang_All_00010005_11"), "Off");
        EXPECT_EQ(ini.Read(file, "2052", "Lang_All_00010004_11"), "开启");
        EXPECT_EQ(ini.Read(file, "2052", "Lang_All_00010005_11"), "关闭");
    }
}

}  // namespace
