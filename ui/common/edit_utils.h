#pragma once
// Edit and cursor routines of the general routines, and the colours of writable and read-only
// edits and of enabled and disabled texts (the system's window, button-face, window-text and
// grey-text colours of the current palette).
#include <QColor>
#include <functional>
#include <string>

class QLineEdit;
class QWidget;

QColor ColorEditEnabled();   // background of a writable edit (window colour)
QColor ColorEditReadOnly();  // background of a read-only edit (button-face colour)
QColor ColorTextEnabled();   // text of an enabled control
QColor ColorTextDisabled();  // text of a disabled control

// The busy (hourglass) cursor on the control, or its default cursor back.
void SetBusyCursor(QWidget* control);
void SetNormalCursor(QWidget* control);
// Read-only with the background ColorEditReadOnly; SetEditLocked is the same operation.
// Works on line edits, text edits and plain-text edits (other widgets: background only).
void SetEditReadOnly(QWidget* edit);
void SetEditLocked(QWidget* edit);
// Writable with the background ColorEditEnabled.
void SetEditWritable(QWidget* edit);

// A length limit on what the user types or pastes into the edit, in place of
// QLineEdit::setMaxLength (which also cuts text the program sets, such as a value read from a
// printer). Text set by the program is kept whole; an edit may shorten such a text, never make it
// longer; typed or pasted characters beyond the limit are dropped as setMaxLength drops them.
// A validator the edit already has keeps judging the result. maxLength <= 0: no limit.
void LimitTypedLength(QLineEdit* edit, int maxLength);
// The same limit in the bytes the text takes in a code page (TextByteCount; codePage is asked at
// each change, so a later change of the code page counts), for an edit whose value has a fixed
// number of bytes on the wire: a typed or pasted character that would not fit is dropped whole.
// It may be put on an edit that has a length limit too; both hold.
void LimitTypedBytes(QLineEdit* edit, int maxBytes, std::function<std::string()> codePage);
// The limits LimitTypedLength and LimitTypedBytes put on the edit; 0 when it has none.
int TypedLengthLimit(const QLineEdit* edit);
int TypedBytesLimit(const QLineEdit* edit);
