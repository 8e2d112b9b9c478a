#pragma once
// Combo-box routines of the code-page lists and of many windows: select an item by text with or
// without regard to case (falling back to the first item), fill the code-page list of a printer
// family, and fill the alignment list.
#include <QComboBox>
#include <string>

struct Context;

// Selects the first item equal to text when the letters A to Z are compared without regard to
// case (other characters exactly); item 0 when none matches; no selection in an empty box.
void SelectComboTextNoCase(QComboBox* combo, const std::string& text);
// The same with an exact comparison. (Unlike SelectComboTextIfFound of ui/common/form_utils.h,
// which leaves the selection unchanged when nothing matches.)
void SelectComboTextOrFirst(QComboBox* combo, const std::string& text);

// Clears the items, adds the names of the family key (core/codepage_tables.h) and selects item 0
// (no selection when the family has no names).
void FillCodePageCombo(QComboBox* combo, const std::string& familyKey);

// For showing a code page read from the printer: fills the family's names, adds the raw number
// as a last extra item when none of the names carries it, and selects the first item numbered
// `number` (or that extra item). CodePageComboNumber turns the selection back into the number to
// write: a name's number, or the extra number unchanged.
void FillCodePageComboForNumber(QComboBox* combo, const std::string& familyKey, const std::string& number);
// found false (and "0") when nothing is selected or the text is neither a name nor a number.
std::string CodePageComboNumber(const QComboBox* combo, const std::string& familyKey, bool& found);

// Clears the items, adds Lang_AlignLeft, Lang_Center and Lang_AlignRight and selects the first.
void FillAlignCombo(Context& ctx, QComboBox* combo);
