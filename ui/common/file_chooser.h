#pragma once
// The open-file dialog of the windows. It goes through Context::OpenFileChooser when that is set
// (tests answer from a script), otherwise Qt's own dialog is shown.
#include <string>

class QWidget;
struct Context;

// The path the user chose, or "" when the dialog was cancelled. filter is either a Qt name filter
// ("Text files (*.txt);;All files (*)") or pairs of a description and its masks separated by "|"
// ("Fonts|*.bin;*.prtf|All files|*.*"), as the windows' filters are written; empty means every
// file. The chooser of the tests gets the filter as the window wrote it.
std::string ChooseOpenFile(Context& ctx, QWidget* parent, const std::string& title, const std::string& filter);

// A filter of description and mask pairs as a Qt name filter ("Fonts (*.bin *.prtf)"); a filter
// without "|" is one already.
std::string QtNameFilter(const std::string& filter);
