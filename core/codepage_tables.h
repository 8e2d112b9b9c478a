#pragma once
// Code-page names and the printer's numbers for them, as the block parameter windows and the code
// page window show them. Two numberings exist: the first (CodePageTableEsc) serves most printer
// families, the second (CodePageTableAlt) the T_frmParaSet_R846 window. Each family key names the
// list of names a window offers. Also the international character sets (ESC R n) by name.
//
// The key-based parameter windows use a separate list (core/codepage_lists.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct CodePageRow {
    const char* Name;
    const char* Number;  // decimal text
};

// The first numbering: 50 rows, searched from the first. 0, 33 and 67 occur twice.
std::span<const CodePageRow> CodePageTableEsc();
// The second numbering: 45 rows (there is no number 19).
std::span<const CodePageRow> CodePageTableAlt();

// Family keys of FillCodePageCombo.
inline constexpr const char* CodePageFamilyDefault = "";
inline constexpr const char* CodePageFamilyZorv = "ZORV";
inline constexpr const char* CodePageFamilyZorvZnx = "ZORV_ZNX";
inline constexpr const char* CodePageFamilyK715R846 = "QV-K_R846";
inline constexpr const char* CodePageFamilyR846 = "QV-R846";

// The names a family's combo box offers, in order; no names for an unknown key.
std::vector<std::string> CodePageFamilyList(const std::string& familyKey);
// Whether the family numbers its names with CodePageTableAlt (else CodePageTableEsc).
bool CodePageFamilyUsesAlt(const std::string& familyKey);

// With a name: the number of the first row with exactly that name. With an empty name: the name
// of the first row whose number text equals number. "0" when no row matches, in both directions.
std::string ConvertCodePageEsc(const std::string& name, const std::string& number);
std::string ConvertCodePageAlt(const std::string& name, const std::string& number);

// Showing a code page read from the printer. The reverse lookup above answers the first row of
// the whole table, which the family's list may not hold (67 gives "CP790" where the list holds
// "ABICOMP"), and "0" for an unknown number; a window that showed that and wrote the block back
// would change the printer's code page. This lookup answers the first item of the family's own
// list numbered `number`; when the list has none, the raw number itself, as an extra item that
// CodePageNumberOfItem turns back into the same number.
struct CodePageDisplay {
    std::string Item;    // the text to select in the family's combo box
    bool Extra = false;  // true: Item is the raw number, not in the family's list
};
CodePageDisplay CodePageDisplayItem(const std::string& familyKey, const std::string& number);

// The number to write for an item of a family's combo box: the family numbering's number of a
// listed name; an extra item (a decimal number not in the list) is written back unchanged. found
// is false (and the result "0") for any other text.
std::string CodePageNumberOfItem(const std::string& familyKey, const std::string& item, bool& found);

// The international character sets (ESC R n), numbers 0 to 15.
std::span<const char* const> IntlCharsetNames();
// The number of the exactly matching name; 0 for any other name.
uint8_t GetIntlCharsetNo(const std::string& name);
