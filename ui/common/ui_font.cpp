/*
 * Passes the three font fields of the tool state to ApplyFontTriple for the form.
 */
#include "ui/common/ui_font.h"

#include "core/zorvvar.h"
#include "ui/common/lang_font.h"

void ApplyUiFont(const TZorvVar& zorvVar, QWidget* form) {
    ApplyFontTriple(form, zorvVar.FontName, zorvVar.FontSize, zorvVar.FontCharset);
}
