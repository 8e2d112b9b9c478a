/*
 * Translates between code-page names and printer numbers in two separate numberings, and does the
 * same for the international character sets. A family key selects both the names a window offers
 * and the numbering they belong to. CodePageDisplayItem turns a number read from the printer into
 * an item of that family, and CodePageNumberOfItem turns the item back into the number to write,
 * so the two have to agree on the list and the table. The tables are constant and the functions
 * keep no state.
 */
#include "core/codepage_tables.h"

#include <algorithm>
#include <array>

namespace {

// Row order carries meaning. Lookups by number take the first match, so 0 gives "Default" rather
// than PC437, and the first 45 rows, up to PC856, are the part the family lists share. The array
// size must equal the number of rows: too small does not compile, and too large leaves null names
// that the string comparisons cannot take.
constexpr std::array<CodePageRow, 50> kEsc{{
    {"Default", "0"},
    {"PC437(USA:Standard Europe)", "0"},
    {"Katakana", "1"},
    {"PC850(Multilingual)", "2"},
    {"PC860(Portuguese)", "3"},
    {"PC863(Canadian-French)", "4"},
    {"PC865(Nordic)", "5"},
    {"PC857(Turkish)", "13"},
    {"PC737(Greek)", "14"},
    {"ISO8859-7(Greek)", "15"},
    {"WPC1252", "16"},
    {"PC866(Cyrillic #2)", "17"},
    {"PC852(Latin 2)", "18"},
    {"PC858(Euro)", "19"},
    {"KU42", "20"},
    {"TIS11(Thai)", "21"},
    {"TIS18(Thai)", "26"},
    {"PC720", "32"},
    {"WPC775", "33"},
    {"PC855(Cyrillic)", "34"},
    {"PC862(Hebrew)", "36"},
    {"PC864(Arabic)", "37"},
    {"ISO8859-2(Latin2)", "39"},
    {"ISO8859-15(Latin9)", "40"},
    {"WPC1250", "45"},
    {"WPC1251(Cyrillic)", "46"},
    {"WPC1253", "47"},
    {"WPC1254", "48"},
    {"WPC1255", "49"},
    {"WPC1256", "50"},
    {"WPC1257", "51"},
    {"WPC1258", "52"},
    {"MIK(Cyrillic/Bulgarian)", "54"},
    {"CP755(East Europe,Latvian 2)", "55"},
    {"Iran", "56"},
    {"Iran II", "57"},
    {"Latvian", "58"},
    {"ISO-8859-1(West Europe)", "59"},
    {"ISO-8859-3(Latin 3)", "60"},
    {"ISO-8859-4(Baltic)", "61"},
    {"ISO-8859-5(Cyrillic)", "62"},
    {"ISO-8859-6(Arabic)", "63"},
    {"ISO-8859-8(Hebrew)", "64"},
    {"ISO-8859-9(Turkish)", "65"},
    {"PC856", "66"},
    {"CP790", "67"},
    {"ABICOMP", "67"},
    {"MONGOLIAN", "68"},
    {"VISCII", "69"},
    {"PC775", "33"},
}};

// The numbers do not carry over from the first table: "WPC1252" is 16 there and 29 here. Many
// names are spelled differently too, so a name should be looked up in the table it came from.
constexpr std::array<CodePageRow, 45> kAlt{{
    {"Using CodePage PC437", "0"},
    {"PC850 [Multilingual]", "16"},
    {"PAGE_LATIN9", "17"},
    {"PAGE_CP874", "18"},
    {"Katakana", "20"},
    {"PC860 [Portuguese]", "21"},
    {"PC863[Canadian-French]", "22"},
    {"PC865 [Nordic]", "23"},
    {"PC866 (Cyrillic #2)", "24"},
    {"PC852 (Latin 2)", "25"},
    {"PC858 (Euro)", "26"},
    {"PC857 (Turkish)", "27"},
    {"PC737 (Greek)", "28"},
    {"WPC1252", "29"},
    {"PC720", "30"},
    {"WPC775", "31"},
    {"PC855 (Cyrillic)", "32"},
    {"PC862 (Hebrew)", "33"},
    {"PC864 (Arabic)", "34"},
    {"WPC1250", "35"},
    {"WPC1251(Cyrillic)", "36"},
    {"WPC1253", "37"},
    {"WPC1254", "38"},
    {"WPC1255", "39"},
    {"WPC1256", "40"},
    {"WPC1257", "41"},
    {"WPC1258", "42"},
    {"CP755", "43"},
    {"PC856", "44"},
    {"ISO-8859-1", "45"},
    {"ISO8859-2 (Latin2)", "46"},
    {"ISO-8859-3[Latin 3]", "47"},
    {"ISO-8859-4[Baltic]", "48"},
    {"ISO-8859-5[Cyrillic]", "49"},
    {"ISO-8859-6[Arabic]", "50"},
    {"ISO-8859-8[Hebrew]", "51"},
    {"ISO-8859-9[Turkish]", "52"},
    {"ISO8859-15 (Latin9)", "53"},
    {"Korea", "54"},
    {"Traditional Chinese", "55"},
    {"Japanese", "56"},
    {"GBK", "57"},
    {"TIS18 (Thai)", "58"},
    {"TIS11 (Thai)", "59"},
    {"KU42", "60"},
}};

// ESC R n; 4, 7, 10 and 11 end in the Roman numerals U+2160 and U+2161.
constexpr std::array<const char*, 16> kIntl{{
    "U.S.A.",
    "France",
    "Germany",
    "U.K.",
    "Denmark \u2160",
    "Sweden",
    "Italy",
    "Spain \u2160",
    "Japan",
    "Norway",
    "Denmark \u2161",
    "Spain \u2161",
    "Latin",
    "Korea",
    "Slovenia/Croatia",
    "China",
}};

// Rows 0 to 44 of the first numbering: the start of every list of that numbering.
constexpr std::size_t kEscCommonRows = 45;

// A non-empty name wins and number is then ignored. Numbers are compared as text, so "05" does not
// match "5". The "0" for no match is also the real number of a row, so callers cannot tell the two
// apart.
std::string Convert(std::span<const CodePageRow> table, const std::string& name, const std::string& number) {
    if (!name.empty()) {
        for (const auto& row : table)
            if (name == row.Name) return row.Number;
    } else {
        for (const auto& row : table)
            if (number == row.Number) return row.Name;
    }
    return "0";
}

// Accepts 1 to 10 ASCII digits with no sign or space. It checks the form only: "9999999999"
// passes.
bool IsDecimalNumber(const std::string& text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::span<const CodePageRow> CodePageTableEsc() { return kEsc; }
std::span<const CodePageRow> CodePageTableAlt() { return kAlt; }

std::vector<std::string> CodePageFamilyList(const std::string& familyKey) {
    std::vector<std::string> items;
    if (familyKey == CodePageFamilyR846) {
        for (const auto& row : kAlt) items.emplace_back(row.Name);
        return items;
    }
    // Holds the names a family adds after the 45 shared ones, which gives 46 items for the default
    // key, 48 for "ZORV" and 46 for "ZORV_ZNX". The key "QV-K_R846" matches no branch and keeps an
    // empty tail, so it gets just the 45.
    std::vector<std::string> tail;
    if (familyKey == CodePageFamilyDefault)
        tail = {"ABICOMP"};
    else if (familyKey == CodePageFamilyZorv)
        tail = {"ABICOMP", "MONGOLIAN", "VISCII"};
    else if (familyKey == CodePageFamilyZorvZnx)
        tail = {"CP790"};
    else if (familyKey != CodePageFamilyK715R846)
        return items;  // unknown key: no items
    for (std::size_t i = 0; i < kEscCommonRows; ++i) items.emplace_back(kEsc[i].Name);
    items.insert(items.end(), tail.begin(), tail.end());
    return items;
}

bool CodePageFamilyUsesAlt(const std::string& familyKey) { return familyKey == CodePageFamilyR846; }

std::string ConvertCodePageEsc(const std::string& name, const std::string& number) {
    return Convert(kEsc, name, number);
}

std::string ConvertCodePageAlt(const std::string& name, const std::string& number) {
    return Convert(kAlt, name, number);
}

// Walks the family's list and not the table, so that number 67 gives "ABICOMP" for "ZORV" but
// "CP790" for "ZORV_ZNX". Number 69 under the default key has no listed name and comes back as the
// extra item "69".
CodePageDisplay CodePageDisplayItem(const std::string& familyKey, const std::string& number) {
    const auto table = CodePageFamilyUsesAlt(familyKey) ? CodePageTableAlt() : CodePageTableEsc();
    for (const auto& item : CodePageFamilyList(familyKey)) {
        // Names are unique within a table, so the item's number is that of its (only) row.
        for (const auto& row : table)
            if (item == row.Name && number == row.Number) return {item, false};
    }
    return {number, true};
}

std::string CodePageNumberOfItem(const std::string& familyKey, const std::string& item, bool& found) {
    found = false;
    const auto table = CodePageFamilyUsesAlt(familyKey) ? CodePageTableAlt() : CodePageTableEsc();
    const auto list = CodePageFamilyList(familyKey);
    // The list is checked first because the table holds names of other families: "MONGOLIAN" under
    // the default key is refused, although the table has a row for it.
    if (std::find(list.begin(), list.end(), item) != list.end()) {
        for (const auto& row : table)
            if (item == row.Name) {
                found = true;
                return row.Number;
            }
    }
    if (IsDecimalNumber(item)) {
        found = true;
        return item;
    }
    // This "0" is also a valid number, so the caller has to test found before writing it.
    return "0";
}

std::span<const char* const> IntlCharsetNames() { return kIntl; }

// The position in the array is the character set's number, so the order of the names must not
// change. The names with Roman numerals match only with the characters U+2160 and U+2161; "Denmark
// I" typed with a plain letter gives 0, the same as "U.S.A.".
uint8_t GetIntlCharsetNo(const std::string& name) {
    for (std::size_t i = 0; i < kIntl.size(); ++i)
        if (name == kIntl[i]) return static_cast<uint8_t>(i);
    return 0;
}
