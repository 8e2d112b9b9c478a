#pragma once
// Small form utilities of the tool-state object: filling a combo box from a caption array,
// selecting an item only when it is there, moving a button into the three-column grid, the
// window icon and the application's message box with Windows-style flags.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QRect>
#include <QWidget>
#include <string>

#include "core/value_tables.h"

struct Context;

// Creates a control of type T on parent with its object name and its place in the form; the one
// way the windows build their forms.
template <class T>
T* Make(QWidget* parent, const char* name, QRect rect) {
    auto* w = new T(parent);
    w->setObjectName(name);
    w->setGeometry(rect);
    return w;
}

// Clears the items and adds the texts in order, then selects the item `select` (none when it is
// -1 or no item): the one way a list is filled. A list starts with no selection (Qt would select
// the first item added to an empty box); a window that selects an item at start says which.
void FillCombo(QComboBox* combo, const TextArray& texts, int select = -1);
// Selects the first item exactly equal to text and returns true; false with the selection
// unchanged when none is (SelectComboTextFound of the general combo routines).
bool SelectComboTextIfFound(QComboBox* combo, const std::string& text);

// Moves the button to the grid's next place (its size decides the place) and advances the grid.
void PlaceGridButton(TButtonGrid& grid, QWidget* button);

// Sets the caption of a label, button or action, or the title of a group box; other objects and
// nullptr are left alone.
void SetControlCaption(QObject* control, const std::string& text);

// A label's caption as the name of its field in a message: accelerator marks and a closing colon
// (":" or "：") dropped, blanks around it too.
std::string FieldNameOfLabel(const QLabel* label);
// The name of a control's field in a message: FieldNameOfLabel of the window's label named like the
// control with "lbl" in place of its three-letter prefix (txtHostName: lblHostName, any case);
// the control's name when there is no such label or it is blank.
std::string FieldNameOfControl(const QWidget* window, const std::string& control);

// Loads <program folder>/icons/icon.ico as the window's icon; a missing or unreadable icon is
// ignored and the icon stays as it was.
void LoadFormIcon(const Context& ctx, QWidget* form);

// Windows message-box flags and answers understood by MessageBox.
namespace MsgBoxFlags {
inline constexpr unsigned Ok = 0x0, OkCancel = 0x1, YesNo = 0x4;
inline constexpr unsigned IconError = 0x10, IconQuestion = 0x20, IconWarning = 0x30, IconInformation = 0x40;
inline constexpr unsigned DefButton2 = 0x100, TopMost = 0x40000;
inline constexpr int IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7;
}  // namespace MsgBoxFlags

// The application's modal message box (through the context's message boxes): one OK button, or
// OK/Cancel and Yes/No as two-button boxes; returns the id of the button pressed.
int MessageBox(Context& ctx, const std::string& text, const std::string& caption, unsigned flags);

// The width a control needs to show its whole caption in its present font: labels, push buttons,
// check and radio boxes, line edits (their text) and group boxes (their title); other controls
// answer their present width.
int CaptionWidth(const QWidget* control);
// Widens the control to CaptionWidth when its caption does not fit (the left edge stays); the
// one way a form's control grows to a text of another language or font. A control that a layout
// places gets CaptionWidth as its least width instead, so the layout widens it and its window.
void GrowToCaption(QWidget* control);
// GrowToCaption now and whenever the edit's text changes: a read-only edit that shows a tip of
// the present choice or what the printer answered, or an edit whose entry may outgrow it.
void GrowWithCaption(QLineEdit* edit);
// The tab widget shows each tab's caption whole: it asks its layout for the room of all its
// tabs instead of eliding them or scrolling them out of sight.
void ShowTabsWhole(QTabWidget* tabs);
// Whether a layout of the control's parent (or one nested in it) places the control.
bool InLayout(const QWidget* control);

// Cuts every way by which the window's own controls and helpers still reach it: each signal of
// an object under the window that is connected to the window (its slots and the lambdas the
// window is the context of) and each event filter the window set on one of them. A window freed
// while it is shown is hidden by QDialog's destructor (the edit that has the focus loses it and
// says its editing finished) and its controls are deleted by QWidget's, both after the window's
// own parts are gone: every window whose controls reach it calls this in its destructor (after
// what its own closing needs of them).
void CutControlsFromWindow(QWidget* window);
