/*
 * Asks for a file to open, through the context's chooser if one is set, else through Qt's dialog,
 * for which the window's filter is first rewritten.
 */
#include "ui/common/file_chooser.h"

#include <QFileDialog>

#include <algorithm>

#include "core/context.h"
#include "core/general.h"

std::string ChooseOpenFile(Context& ctx, QWidget* parent, const std::string& title, const std::string& filter) {
    if (ctx.OpenFileChooser) return ctx.OpenFileChooser(title, filter);
    return QFileDialog::getOpenFileName(parent, QString::fromStdString(title), QString(),
                                        QString::fromStdString(QtNameFilter(filter)))
        .toStdString();
}

std::string QtNameFilter(const std::string& filter) {
    if (filter.find('|') == std::string::npos) return filter;
    const std::vector<std::string> parts = SplitText(filter, "|");
    std::string out;
    // Parts go in pairs, so a last description without masks is dropped. "Fonts|*.bin;*.prtf|All
    // files|*.*" becomes "Fonts (*.bin *.prtf);;All files (*.*)".
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string masks = parts[i + 1];
        std::replace(masks.begin(), masks.end(), ';', ' ');
        if (!out.empty()) out += ";;";
        out += parts[i] + " (" + masks + ")";
    }
    return out;
}
