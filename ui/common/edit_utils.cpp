#include "ui/common/edit_utils.h"

#include <algorithm>
#include <functional>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QValidator>

#include "core/codec.h"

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

// The validator of LimitTypedLength and LimitTypedBytes: what measure makes of the text stays
// within the limit. A line edit validates text the program sets too, and takes what the validator
// makes of it; the two are told apart by the edit's undo history, which a program's setText clears
// and every typed, pasted or inserted change adds to. The measure before a change comes from
// textChanged, which follows every accepted change.
class TypedLimitValidator final : public QValidator {
public:
    using Measure = std::function<int(const QString&)>;
    TypedLimitValidator(QLineEdit* edit, int max, Measure measure, bool characters, const QValidator* inner)
        : QValidator(edit), edit_(edit), max_(max), measure_(std::move(measure)), characters_(characters),
          inner_(inner), before_(measure_(edit->text())) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { before_ = measure_(t); });
    }

    State validate(QString& input, int& pos) const override {
        const bool typed = edit_ && edit_->isUndoAvailable();
        const int limit = std::max(max_, before_);
        if (typed && measure_(input) > limit) {
            // What was typed or pasted ends at the cursor: its last characters go, whole.
            QString kept = input;
            int at = pos;
            while (measure_(kept) > limit) {
                if (at <= 0) return Invalid;
                const int n = at >= 2 && kept[at - 1].isLowSurrogate() && kept[at - 2].isHighSurrogate() ? 2 : 1;
                kept.remove(at - n, n);
                at -= n;
            }
            input = kept;
            pos = at;
        }
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }

    int Max() const { return max_; }
    bool Characters() const { return characters_; }
    const QValidator* Inner() const { return inner_; }

    void fixup(QString& input) const override {
        if (inner_) inner_->fixup(input);
    }

private:
    QPointer<QLineEdit> edit_;
    int max_;
    Measure measure_;
    bool characters_;  // a limit in characters (LimitTypedLength), else in bytes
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
    edit->setValidator(new TypedLimitValidator(
        edit, maxLength, [](const QString& t) { return static_cast<int>(t.size()); }, true, edit->validator()));
}

void LimitTypedBytes(QLineEdit* edit, int maxBytes, std::function<std::string()> codePage) {
    if (!edit || maxBytes <= 0 || !codePage) return;
    edit->setMaxLength(32767);
    auto measure = [codePage = std::move(codePage)](const QString& t) {
        return static_cast<int>(std::min<size_t>(TextByteCount(t.toStdString(), codePage()), 1 << 30));
    };
    edit->setValidator(new TypedLimitValidator(edit, maxBytes, std::move(measure), false, edit->validator()));
}

namespace {

int TypedLimitOf(const QLineEdit* edit, bool characters) {
    const auto* v = edit ? dynamic_cast<const TypedLimitValidator*>(edit->validator()) : nullptr;
    while (v && v->Characters() != characters) v = dynamic_cast<const TypedLimitValidator*>(v->Inner());
    return v ? v->Max() : 0;
}

}  // namespace

int TypedLengthLimit(const QLineEdit* edit) { return TypedLimitOf(edit, true); }
int TypedBytesLimit(const QLineEdit* edit) { return TypedLimitOf(edit, false); }
