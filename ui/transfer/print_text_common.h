#pragma once
// What the three print-text windows share: the language list with its code-page numbers, the
// language check box, the typed text and the busy state of a print.
#include <string>
#include <vector>

#include "ui/transfer/transfer_window.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTextEdit;
class QWidget;
struct Context;

// Fills the combo with the items of "FormPrintText_cmbLanguage_Item" (split at ","); returns the
// code-page numbers of "FormPrintText_cmbLanguage_ItemCode" in the same order (0 for an item
// without a number).
std::vector<int> FillPrintTextLanguages(Context& ctx, QComboBox* combo);
// The number of the chosen item; 0 when none is chosen.
int CodePageOfItem(const std::vector<int>& codePages, const QComboBox* combo);
// The list follows the box; ticking it with nothing chosen chooses the first item.
void SyncLanguageChoice(QCheckBox* box, QComboBox* combo);
// The typed text as UTF-8 with CR LF line ends.
std::string PrintTextOf(const QTextEdit* edit);

// While it lives (around a print, which runs on the GUI thread): the hourglass on the window and
// the button, the button disabled (a second click cannot start a second print on the same port),
// and the print inside the window's way out, where a close, Escape or a click on the window's own
// Close button (closeButton) ends its waits and closes the window (WayOutWithCloseButton).
class BusyScope {
public:
    BusyScope(Context& ctx, QWidget* window, QPushButton* button, QPushButton* closeButton);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    WayOutWithCloseButton wayOut_;
    QWidget* window_;
    QPushButton* button_;
};
