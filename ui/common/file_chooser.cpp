#include "ui/common/file_chooser.h"

#include <QFileDialog>

#include "core/context.h"

std::string ChooseOpenFile(Context& ctx, QWidget* parent, const std::string& title, const std::string& filter) {
    if (ctx.OpenFileChooser) return ctx.OpenFileChooser(title, filter);
    return QFileDialog::getOpenFileName(parent, QString::fromStdString(title), QString(),
                                        QString::fromStdString(filter))
        .toStdString();
}
