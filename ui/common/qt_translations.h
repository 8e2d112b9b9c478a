#pragma once
// Qt's own texts (the standard buttons of message boxes, the file dialog) in the program's
// language: Qt's translation catalogue "qt_<locale>" from Qt's translation folder (Debian:
// qt6-translations-l10n), installed on the application. One translator at a time: a new call
// replaces the one before. English (and a language Qt has no catalogue for) leaves Qt's own
// English texts.
#include <string>

// The Qt locale name of a Windows language id ("2052" -> "zh_CN", "1028" -> "zh_TW"); "" for an
// id that is not a number or not known.
std::string QtLocaleForLanguageId(const std::string& languageId);
// Installs the catalogue for the language id; true when one was found and installed. folder: where
// the catalogues are ("" for Qt's translation folder).
bool InstallQtTranslations(const std::string& languageId, const std::string& folder = "");
