#pragma once
// The language font of the windows: the face, size and character set of the language file
// ("_FontName", "_FontSize", "_FontCharset"), given to a window and to its controls of the kinds
// below; every other control keeps the font it had.
//
// Controls that get the font: labels (which are first sized to their text), buttons of every
// kind (push, tool, radio, check), list views (tree and table views), group boxes, line edits,
// tab widgets, combo boxes, rich edits (QTextEdit) and panels (QFrame). Kept: memos
// (QPlainTextEdit), list boxes (QListView/QListWidget), spin boxes, scroll areas and all others.
// Qt hands a window's font to every child without its own font, so the kept controls are given
// their present font explicitly first.
//
// A size or character set that is empty or not an integer number (and a size below 1) leaves the
// default in place; the rest of the work goes on. The character set has no Qt counterpart: it is
// kept as the window's property "fontCharset" and not applied.
#include <string>

class QWidget;
struct Context;

// ApplyLangFont with Lang_FontName, Lang_FontSize and Lang_FontCharset.
void ApplyLangFont(Context& ctx, QWidget* form);
// The same rule for any font triple (the tool-state object's UI font uses it too).
void ApplyFontTriple(QWidget* form, const std::string& name, const std::string& size, const std::string& charset);
