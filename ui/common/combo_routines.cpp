/*
 * Fills combo boxes and selects entries in them by text, and turns code page numbers into list
 * items and back. The number is read back from the text shown, so filling and reading must use the
 * same familyKey. A null combo is left alone, and reading one gives "0" with found false.
 */
#include "ui/common/combo_routines.h"

#include "core/codepage_tables.h"
#include "core/context.h"
#include "core/general.h"
#include "ui/common/form_utils.h"

namespace {

template <typename Equal>
void SelectOrFirst(QComboBox* combo, const std::string& text, Equal equal) {
    if (!combo || combo->count() == 0) return;
    // The first match wins; without one the first entry is selected, so a filled combo never ends
    // up without a selection.
    for (int i = 0; i < combo->count(); ++i)
        if (equal(combo->itemText(i).toStdString(), text)) {
            combo->setCurrentIndex(i);
            return;
        }
    combo->setCurrentIndex(0);
}

}  // namespace

void SelectComboTextNoCase(QComboBox* combo, const std::string& text) { SelectOrFirst(combo, text, SameTextNoCase); }

void SelectComboTextOrFirst(QComboBox* combo, const std::string& text) {
    SelectOrFirst(combo, text, [](const std::string& a, const std::string& b) { return a == b; });
}

void FillCodePageCombo(QComboBox* combo, const std::string& familyKey) {
    if (!combo) return;
    FillCombo(combo, CodePageFamilyList(familyKey), 0);
}

void FillCodePageComboForNumber(QComboBox* combo, const std::string& familyKey, const std::string& number) {
    if (!combo) return;
    FillCodePageCombo(combo, familyKey);
    const CodePageDisplay shown = CodePageDisplayItem(familyKey, number);
    // An Extra item is appended to the family's list and selected as its last entry.
    if (shown.Extra) {
        combo->addItem(QString::fromStdString(shown.Item));
        combo->setCurrentIndex(combo->count() - 1);
        return;
    }
    // findText gives -1 when nothing matches, which clears the selection; CodePageComboNumber then
    // returns "0" with found false.
    combo->setCurrentIndex(combo->findText(QString::fromStdString(shown.Item), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

std::string CodePageComboNumber(const QComboBox* combo, const std::string& familyKey, bool& found) {
    found = false;
    if (!combo || combo->currentIndex() < 0) return "0";
    return CodePageNumberOfItem(familyKey, combo->currentText().toStdString(), found);
}

void FillAlignCombo(Context& ctx, QComboBox* combo) {
    if (!combo) return;
    FillCombo(combo, {ctx.Lang_AlignLeft, ctx.Lang_Center, ctx.Lang_AlignRight}, 0);
}
