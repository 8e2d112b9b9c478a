/*
 * Answers the core's message-box calls with modal Qt dialogs, converting UTF-8 strings to QString
 * on the way in and typed text back on the way out. The message and input boxes take the window
 * active at the call as their parent. Show and OkCancel are widened for their title before they
 * run; the input and the memo use dialogs of their own kind.
 */
#include "ui/common/qt_message_boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>

#include "ui/common/form_msg_box.h"

namespace {

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Warning: return QMessageBox::Warning;
        case MsgIcon::Error: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        default: return QMessageBox::NoIcon;
    }
}

// A window manager's title bar holds the window's icon and buttons beside the title: a box only as
// wide as a short text ("12.7m") shows its title cut down to "...". The box is made wide enough
// for its title in a bold title-bar font beside that room.
constexpr int TitleBarButtonsRoom = 160;

// QMessageBox works out its size from its layout, so a plain resize would not last. A spacer of no
// height in a new row, across all columns, forces the width instead: a title 50 pixels wide gives
// a spacer of 210. If the layout is not a grid, the box keeps its own width.
void KeepTitleVisible(QMessageBox& box) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + TitleBarButtonsRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

}  // namespace

void QtMessageBoxes::Show(MsgIcon icon, const std::string& title, const std::string& text) {
    QMessageBox box(QtIcon(icon), QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    KeepTitleVisible(box);
    box.exec();
}

bool QtMessageBoxes::OkCancel(MsgIcon icon, const std::string& title, const std::string& text, bool cancelIsDefault,
                              bool topmost) {
    QMessageBox box(QtIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    KeepTitleVisible(box);
    box.setDefaultButton(cancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok);
    // Escape and closing the box count as Cancel, whichever button is the default, so only Ok
    // returns true.
    box.setEscapeButton(QMessageBox::Cancel);
    // Set before exec, since changing a window flag hides a window that is already shown.
    if (topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box.exec() == QMessageBox::Ok;
}

std::optional<std::string> QtMessageBoxes::InputText(const std::string& caption, const std::string& prompt,
                                                     const std::string& defaultText) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(caption),
                                         QString::fromStdString(prompt), QLineEdit::Normal,
                                         QString::fromStdString(defaultText), &ok);
    // The flag tells a cancelled input from an empty one: Cancel gives nullopt, Ok on an empty
    // field gives an empty string.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

void QtMessageBoxes::ShowMemo(const std::string& text) {
    TfrmFormMsgBox form(ctx_);
    form.SetText(text);
    form.exec();
}
