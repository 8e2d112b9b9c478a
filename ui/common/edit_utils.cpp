#include "ui/common/edit_utils.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

void SetEditState(QWidget* edit, bool readOnly, const QColor& background) {
    if (!edit) return;
    if (auto* e = qobject_cast<QLineEdit*>(edit)) e->setReadOnly(readOnly);
    else if (auto* t = qobject_cast<QTextEdit*>(edit)) t->setReadOnly(readOnly);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(edit)) p->setReadOnly(readOnly);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, background);
    edit->setPalette(pal);
}

}  // namespace

QColor ColorEditEnabled() { return QApplication::palette().color(QPalette::Base); }
QColor ColorEditReadOnly() { return QApplication::palette().color(QPalette::Button); }
QColor ColorTextEnabled() { return QApplication::palette().color(QPalette::WindowText); }
QColor ColorTextDisabled() { return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }

void SetBusyCursor(QWidget* control) {
    if (control) control->setCursor(Qt::WaitCursor);
}

void SetNormalCursor(QWidget* control) {
    if (control) control->unsetCursor();
}

void SetEditReadOnly(QWidget* edit) { SetEditState(edit, true, ColorEditReadOnly()); }
void SetEditLocked(QWidget* edit) { SetEditReadOnly(edit); }
void SetEditWritable(QWidget* edit) { SetEditState(edit, false, ColorEditEnabled()); }
