#pragma once
// The key filter of an edit: which characters the user may type or paste into it. One mechanism
// for every filtered edit (line edits, the pages of a text edit, the edit of an editable combo
// box), so that the editing keys work alike in all of them and no way in takes other text:
// - A typed character goes in only when `passes` takes it; a refused one is dropped. Enter comes
//   as the character 13, as the windows' rules name it. `convert` (when given) turns each passing
//   character into the one that goes in (upper case), typed or pasted.
// - Editing keys are no typed characters and always work: select all, copy, cut, undo, redo,
//   Backspace, Delete and the other deletions, the cursor moves, Tab, Backtab and Escape, and
//   every other key with Ctrl or Meta held that brings no printable text (a shortcut).
// - A paste is filtered like typing: the pasted characters that `pasted` takes (`passes` when it
//   is not given) go in, the others are dropped; line ends go in only on a page that takes Enter,
//   other control characters never. This holds for every way of pasting: the paste keys, the
//   edit's context menu, the X11 middle-button paste, a drop and PasteInto; text an input method
//   commits is filtered the same way. A paste is one undo step, as the edit's own paste is (a
//   line edit that a filtered paste finds empty starts its undo history anew with it); a paste of
//   which nothing passes changes nothing.
// - A length limit on the edit (LimitTypedLength) applies to what passes, as to typing.
// - Text the program sets (setText) is never filtered.
// Setting a filter again replaces the edit's filter.
#include <functional>

class QWidget;

using CharTest = std::function<bool(char32_t)>;
using CharConvert = std::function<char32_t(char32_t)>;

// `passes` judges a typed character and may act on it (a "." that moves the focus on); `pasted`
// judges a pasted one where that differs.
void SetTypedKeyFilter(QWidget* edit, CharTest passes, CharTest pasted = {}, CharConvert convert = {});
// Pastes the clipboard into the edit (a line edit, a text edit or an editable combo box) as the
// edit's paste key does, through its filter. Nothing happens on a read-only or disabled edit.
void PasteInto(QWidget* edit);
