/*
 * Supplies the language list, the typed text and the busy state for the print-text windows. The
 * code pages returned by FillPrintTextLanguages run parallel to the combo's items, and
 * CodePageOfItem looks them up by the current index, so the items must not be reordered or removed
 * afterwards.
 */
#include "ui/transfer/print_text_common.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTextEdit>
#include <charconv>

#include "core/config_reader.h"
#include "core/general.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/qt_text.h"

std::vector<int> FillPrintTextLanguages(Context& ctx, QComboBox* combo) {
    const std::vector<std::string> items = SplitText(LangText(ctx, "FormPrintText_cmbLanguage_Item"), ",");
    const std::vector<std::string> codes = SplitText(LangText(ctx, "FormPrintText_cmbLanguage_ItemCode"), ",");
    FillCombo(combo, items);  // no language chosen until the box is ticked
    std::vector<int> numbers;
    for (size_t i = 0; i < items.size(); ++i) {
        int n = 0;
        if (i < codes.size()) {
            const std::string t = TrimText(codes[i]);
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
            // The whole trimmed field must be a non-negative number; "12x" stops before its end
            // and becomes 0.
            if (ec != std::errc() || p != t.data() + t.size() || n < 0) n = 0;
        }
        numbers.push_back(n);
    }
    return numbers;
}

int CodePageOfItem(const std::vector<int>& codePages, const QComboBox* combo) {
    const int i = combo->currentIndex();
    return i >= 0 && static_cast<size_t>(i) < codePages.size() ? codePages[static_cast<size_t>(i)] : 0;
}

void SyncLanguageChoice(QCheckBox* box, QComboBox* combo) {
    combo->setEnabled(box->isChecked());
    // An earlier choice is kept, since unticking only disables the list.
    if (box->isChecked() && combo->currentIndex() < 0 && combo->count() > 0) combo->setCurrentIndex(0);
}

std::string PrintTextOf(const QTextEdit* edit) {
    return ReplaceTextEx(S(edit->toPlainText()), "\n", "\r\n", ReplaceAll);
}

// wayOut_ is the first member, so it is set up before the controls change and released only after
// the destructor has restored them.
BusyScope::BusyScope(Context& ctx, QWidget* window, QPushButton* button, QPushButton* closeButton)
    : wayOut_(ctx, window, closeButton), window_(window), button_(button) {
    button_->setEnabled(false);
    SetBusyCursor(window_);
    SetBusyCursor(button_);
}

BusyScope::~BusyScope() {
    SetNormalCursor(button_);
    SetNormalCursor(window_);
    button_->setEnabled(true);
}
