#include "ui/common/key_filter.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <string>

namespace {

// The widget that holds the text: an editable combo box's line edit, else the widget itself.
QWidget* TextWidget(QWidget* edit) {
    if (auto* combo = qobject_cast<QComboBox*>(edit); combo && combo->lineEdit()) return combo->lineEdit();
    return edit;
}

bool IsControl(char32_t c) { return c < 32 || c == 127; }

// Keys that edit or move rather than type: they reach the edit whatever the filter says.
bool IsEditingKey(const QKeyEvent* ke) {
    static constexpr QKeySequence::StandardKey editing[] = {
        QKeySequence::SelectAll,         QKeySequence::Copy,           QKeySequence::Cut,
        QKeySequence::Undo,              QKeySequence::Redo,           QKeySequence::Delete,
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine, QKeySequence::Backspace,     QKeySequence::Deselect,
    };
    for (QKeySequence::StandardKey k : editing)
        if (ke->matches(k)) return true;
    switch (ke->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Backspace:
        case Qt::Key_Delete: return true;
        default: break;
    }
    const QString text = ke->text();
    if (text.isEmpty()) return true;  // cursor moves, function keys, modifiers
    // A key with Ctrl or Meta held brings a control character, never text: a shortcut.
    return (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && IsControl(text.front().unicode());
}

class TypedKeyFilter final : public QObject {
public:
    TypedKeyFilter(QWidget* edit, CharTest passes, CharTest pasted, CharConvert convert)
        : QObject(edit), edit_(edit), passes_(std::move(passes)), pasted_(std::move(pasted)),
          convert_(std::move(convert)) {
        edit_->installEventFilter(this);
        if (QWidget* viewport = Viewport()) viewport->installEventFilter(this);  // its mouse and drops
    }

    static TypedKeyFilter* Of(const QWidget* edit) {
        for (QObject* child : edit->children())
            if (auto* f = dynamic_cast<TypedKeyFilter*>(child)) return f;
        return nullptr;
    }

    void Replace(CharTest passes, CharTest pasted, CharConvert convert) {
        passes_ = std::move(passes);
        pasted_ = std::move(pasted);
        convert_ = std::move(convert);
    }

    // The characters of a pasted text that go in.
    QString Passing(const QString& text) const {
        const CharTest& test = pasted_ ? pasted_ : passes_;
        const bool lines = MultiLine();
        const std::u32string chars = text.toStdU32String();
        std::u32string keep;
        for (size_t i = 0; i < chars.size(); ++i) {
            const char32_t c = chars[i];
            if (c == U'\r' || c == U'\n') {
                if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;  // CR LF: one line end
                if (lines && test(13)) keep += U'\n';
                continue;
            }
            if (!IsControl(c) && test(c)) keep += Converted(c);
        }
        return QString::fromStdU32String(keep);
    }

    void Paste(QClipboard::Mode mode) {
        if (!Writable()) return;
        const QString text = QGuiApplication::clipboard()->text(mode);
        const QString keep = Passing(text);
        // All of it passes: the line edit's own paste, with its undo steps.
        if (auto* l = qobject_cast<QLineEdit*>(edit_); l && mode == QClipboard::Clipboard && keep == text) l->paste();
        else Insert(keep);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (forwarding_) return false;
        switch (event->type()) {
            case QEvent::KeyPress: return watched == edit_ && KeyPress(static_cast<QKeyEvent*>(event));
            case QEvent::InputMethod: {
                // Text an input method commits is judged as pasted text.
                auto* im = static_cast<QInputMethodEvent*>(event);
                const QString keep = Passing(im->commitString());
                if (keep != im->commitString())
                    im->setCommitString(keep, im->replacementStart(), im->replacementLength());
                return false;
            }
            case QEvent::ContextMenu: return ContextMenu(watched, static_cast<QContextMenuEvent*>(event));
            case QEvent::MouseButtonRelease: return MiddlePaste(watched, static_cast<QMouseEvent*>(event));
            case QEvent::Drop: return Drop(watched, static_cast<QDropEvent*>(event));
            default: return false;
        }
    }

private:
    QWidget* Viewport() const {
        if (auto* t = qobject_cast<QAbstractScrollArea*>(edit_)) return t->viewport();
        return nullptr;
    }
    char32_t Converted(char32_t c) const { return convert_ ? convert_(c) : c; }
    bool MultiLine() const { return qobject_cast<QTextEdit*>(edit_) || qobject_cast<QPlainTextEdit*>(edit_); }

    bool Writable() const {
        if (!edit_->isEnabled()) return false;
        if (auto* l = qobject_cast<QLineEdit*>(edit_)) return !l->isReadOnly();
        if (auto* t = qobject_cast<QTextEdit*>(edit_)) return !t->isReadOnly();
        if (auto* p = qobject_cast<QPlainTextEdit*>(edit_)) return !p->isReadOnly();
        return false;
    }

    // Inserts at the cursor, in place of the selection, as one undo step of its own (as the edit's
    // own paste). Nothing to insert leaves the edit (and its selection) as it is.
    void Insert(const QString& text) {
        if (text.isEmpty()) return;
        if (auto* l = qobject_cast<QLineEdit*>(edit_)) {
            CloseUndoStep(l);
            l->insert(text);
            CloseUndoStep(l);
        } else if (auto* t = qobject_cast<QTextEdit*>(edit_)) {
            InsertInto(t, text);
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(edit_)) {
            InsertInto(p, text);
        }
    }

    template <class TextEdit>
    static void InsertInto(TextEdit* edit, const QString& text) {
        QTextCursor cursor = edit->textCursor();
        cursor.beginEditBlock();  // an edit block is one undo step
        cursor.insertText(text);
        cursor.endEditBlock();
        edit->setTextCursor(cursor);
        edit->ensureCursorVisible();
    }

    // A line edit merges typing into one undo step until its cursor moves; a move there and back
    // (the selection kept) closes the step. An empty edit has nowhere to move: its history starts
    // anew.
    static void CloseUndoStep(QLineEdit* l) {
        if (l->text().isEmpty()) {
            if (l->isUndoAvailable()) l->setText(QString());
            return;
        }
        const int pos = l->cursorPosition();
        const bool selected = l->hasSelectedText();
        const int start = l->selectionStart();
        const int length = static_cast<int>(l->selectedText().size());
        l->setCursorPosition(pos == 0 ? 1 : pos - 1);
        if (!selected) l->setCursorPosition(pos);
        else if (pos == start) l->setSelection(start + length, -length);  // the cursor at its start
        else l->setSelection(start, length);
    }

    bool KeyPress(QKeyEvent* ke) {
        if (ke->matches(QKeySequence::Paste)) {
            Paste(QClipboard::Clipboard);
            return true;
        }
        if (IsEditingKey(ke)) return false;
        const std::u32string chars = ke->text().toStdU32String();
        std::u32string keep;
        for (char32_t c : chars)
            if (passes_(c)) keep += Converted(c);
        if (keep == chars) return false;  // typed as it came
        // Typed as converted (or in part): the edit takes it as typing, in the same undo step.
        if (!keep.empty() && Writable()) {
            const QString text = QString::fromStdU32String(keep);
            if (auto* l = qobject_cast<QLineEdit*>(edit_)) l->insert(text);
            else if (auto* t = qobject_cast<QTextEdit*>(edit_)) t->insertPlainText(text);
            else if (auto* p = qobject_cast<QPlainTextEdit*>(edit_)) p->insertPlainText(text);
        }
        return true;
    }

    // The edit's own context menu, with its Paste going through the filter.
    bool ContextMenu(QObject* watched, QContextMenuEvent* ce) {
        if (edit_->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        if (watched != edit_ && watched != Viewport()) return false;
        QMenu* menu = nullptr;
        QAction* paste = nullptr;
        if (auto* l = qobject_cast<QLineEdit*>(edit_)) {
            menu = l->createStandardContextMenu();
            const QString caption = QLineEdit::tr("&Paste");  // the caption Qt gives it
            for (QAction* a : menu->actions())
                if (!paste && a->text().startsWith(caption)) paste = a;
        } else {
            auto* area = static_cast<QAbstractScrollArea*>(edit_);
            QPoint at = ce->pos();
            if (watched == edit_) at = area->viewport()->mapFrom(area, at);
            at += QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
            if (auto* t = qobject_cast<QTextEdit*>(edit_)) menu = t->createStandardContextMenu(at);
            else if (auto* p = qobject_cast<QPlainTextEdit*>(edit_)) menu = p->createStandardContextMenu(at);
            if (menu) paste = menu->findChild<QAction*>("edit-paste");
        }
        if (!menu) return false;
        if (paste) {
            // In its place, an action of the same look that pastes through the filter.
            auto* filtered = new QAction(paste->icon(), paste->text(), menu);
            filtered->setObjectName(paste->objectName());
            filtered->setEnabled(paste->isEnabled());
            connect(filtered, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
            menu->insertAction(paste, filtered);
            delete paste;
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(ce->globalPos());
        return true;
    }

    // X11's paste of the selection with the middle button.
    bool MiddlePaste(QObject* watched, QMouseEvent* me) {
        if (me->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
        if (auto* l = qobject_cast<QLineEdit*>(edit_); l && watched == l) {
            l->deselect();
        } else if (watched == Viewport()) {
            if (auto* t = qobject_cast<QTextEdit*>(edit_)) t->setTextCursor(t->cursorForPosition(me->pos()));
            else if (auto* p = qobject_cast<QPlainTextEdit*>(edit_)) p->setTextCursor(p->cursorForPosition(me->pos()));
        } else {
            return false;
        }
        Paste(QClipboard::Selection);
        return true;
    }

    // A drop brings its passing characters only: the edit is handed a copy of the drop with them.
    bool Drop(QObject* watched, QDropEvent* de) {
        if (watched != edit_ && watched != Viewport()) return false;
        const QMimeData* data = de->mimeData();
        if (!data || !data->hasText()) return false;
        const QString keep = Passing(data->text());
        if (keep == data->text()) return false;
        if (keep.isEmpty()) {
            de->ignore();
            return true;
        }
        QMimeData passing;
        passing.setText(keep);
        QDropEvent copy(de->position(), de->possibleActions(), &passing, de->buttons(), de->modifiers(), de->type());
        copy.setDropAction(de->dropAction());
        forwarding_ = true;
        QCoreApplication::sendEvent(watched, &copy);
        forwarding_ = false;
        de->setDropAction(copy.dropAction());
        de->setAccepted(copy.isAccepted());
        return true;
    }

    QWidget* edit_;
    CharTest passes_;
    CharTest pasted_;
    CharConvert convert_;
    bool forwarding_ = false;
};

}  // namespace

void SetTypedKeyFilter(QWidget* edit, CharTest passes, CharTest pasted, CharConvert convert) {
    if (!edit || !passes) return;
    QWidget* target = TextWidget(edit);
    if (TypedKeyFilter* f = TypedKeyFilter::Of(target)) f->Replace(std::move(passes), std::move(pasted), std::move(convert));
    else new TypedKeyFilter(target, std::move(passes), std::move(pasted), std::move(convert));
}

void PasteInto(QWidget* edit) {
    if (!edit) return;
    QWidget* target = TextWidget(edit);
    if (TypedKeyFilter* f = TypedKeyFilter::Of(target)) {
        f->Paste(QClipboard::Clipboard);
        return;
    }
    if (!target->isEnabled()) return;
    if (auto* l = qobject_cast<QLineEdit*>(target)) {
        if (!l->isReadOnly()) l->paste();
    } else if (auto* t = qobject_cast<QTextEdit*>(target)) {
        t->paste();  // does nothing when read-only
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(target)) {
        p->paste();
    }
}
