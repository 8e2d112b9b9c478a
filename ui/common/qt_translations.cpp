/*
 * Keeps at most one of these translators on the application, found again by its object name among
 * the application's children instead of through a stored pointer. A call removes the old one first
 * and then decides whether the language needs a new one.
 */
#include "ui/common/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/language.h"

namespace {
constexpr char TranslatorName[] = "ZorvQtTranslations";
}  // namespace

std::string QtLocaleForLanguageId(const std::string& languageId) {
    // Only one to six digits reach stoi, so it can neither throw nor overflow: "2052" passes, "-1"
    // and "1234567" give an empty name.
    if (languageId.empty() || languageId.find_first_not_of("0123456789") != std::string::npos || languageId.size() > 6)
        return {};
    return LocaleNameForLangId(std::stoi(languageId));
}

bool InstallQtTranslations(const std::string& languageId, const std::string& folder) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    if (auto* old = app->findChild<QTranslator*>(TranslatorName, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    const std::string locale = QtLocaleForLanguageId(languageId);
    // The old translator has already gone, so a change to English returns false yet brings Qt's
    // built-in texts back.
    if (locale.empty() || locale.rfind("en", 0) == 0) return false;
    auto* translator = new QTranslator(app);
    translator->setObjectName(TranslatorName);
    const QString dir = folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : QString::fromStdString(folder);
    if (!translator->load(QLocale(QString::fromStdString(locale)), "qt", "_", dir) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}
