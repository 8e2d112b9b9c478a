/*
 * Fills a combo box from name=value lines and selects an item by its exact, case-sensitive text; a
 * null box is left alone.
 */
#include "ui/common/combo_utils.h"

#include "core/general.h"
#include "ui/common/form_utils.h"

void FillComboValues(QComboBox* combo, const std::vector<std::string>* list) {
    if (!combo || !list) return;
    FillCombo(combo, ValuesOfNameValueList(*list));
}

bool SelectComboTextFound(QComboBox* combo, const std::string& text) {
    if (!combo) return false;
    const QString t = QString::fromStdString(text);
    // Going upwards from 0 makes the lowest index win among duplicates.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == t) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}
