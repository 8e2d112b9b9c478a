#include "ui/common/edit_utils.h"

#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QValidator>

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

// The validator of LimitTypedLength. A line edit validates text the program sets too, and takes
// what the validator makes of it; the two are told apart by the edit's undo history, which a
// program's setText clears and every typed, pasted or inserted change adds to. The length before
// a change comes from textChanged, which follows every accepted change.
class TypedLengthValidator final : public QValidator {
public:
    TypedLengthValidator(QLineEdit* edit, int maxLength, const QValidator* inner)
        : QValidator(edit), edit_(edit), max_(maxLength), inner_(inner),
          before_(static_cast<int>(edit->text().size())) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { before_ = static_cast<int>(t.size()); });
    }

    State validate(QString& input, int& pos) const override {
        const bool typed = edit_ && edit_->isUndoAvailable();
        const int limit = std::max(max_, before_);
        const int excess = static_cast<int>(input.size()) - limit;
        if (typed && excess > 0) {
            // What was typed or pasted ends at the cursor: its last characters go.
            if (pos < excess) return Invalid;
            input.remove(pos - excess, excess);
            pos -= excess;
        }
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }

    int Max() const { return max_; }

    void fixup(QString& input) const override {
        if (inner_) inner_->fixup(input);
    }

private:
    QPointer<QLineEdit> edit_;
    int max_;
    QPointer<const QValidator> inner_;
    int before_;
};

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

void LimitTypedLength(QLineEdit* edit, int maxLength) {
    if (!edit || maxLength <= 0) return;
    edit->setMaxLength(32767);  // Qt's default: no cut of its own
    edit->setValidator(new TypedLengthValidator(edit, maxLength, edit->validator()));
}

int TypedLengthLimit(const QLineEdit* edit) {
    const auto* v = edit ? dynamic_cast<const TypedLengthValidator*>(edit->validator()) : nullptr;
    return v ? v->Max() : 0;
}
