#pragma once
// The tool-state object's UI font (TZorvVar's FontName, FontSize and FontCharset, copied by the
// main window from the language font): the Wi-Fi windows give it to themselves and their controls
// when they are created, by the same rule as ApplyLangFont.
class QWidget;
class TZorvVar;

void ApplyUiFont(const TZorvVar& zorvVar, QWidget* form);
