#pragma once
// The open-file dialog of the windows. It goes through Context::OpenFileChooser when that is set
// (tests answer from a script), otherwise Qt's own dialog is shown.
#include <string>

class QWidget;
struct Context;

// The path the user chose, or "" when the dialog was cancelled. filter is a Qt name filter
// ("Text files (*.txt);;All files (*)"); empty means every file.
std::string ChooseOpenFile(Context& ctx, QWidget* parent, const std::string& title, const std::string& filter);
