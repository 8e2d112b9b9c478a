// Qt's own texts follow the program's language: Chinese gives Qt's Chinese button texts, English
// takes the translator away again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/common/qt_translations.h"

namespace ZORV_UNITY_ID {

QString CancelText() {
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

TEST(QtTranslations, ChineseModeGivesQtsChineseTexts) {
    EXPECT_EQ(QtLocaleForLanguageId("2052"), "zh_CN");
    EXPECT_EQ(QtLocaleForLanguageId("1028"), "zh_TW");
    EXPECT_EQ(QtLocaleForLanguageId("x"), "");
    ASSERT_TRUE(InstallQtTranslations("2052")) << "Qt's translations (qt6-translations-l10n) are missing";
    EXPECT_EQ(CancelText().toStdString(), "取消");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:").toStdString().find("File"), std::string::npos);
    // Back to English: Qt's own texts.
    EXPECT_FALSE(InstallQtTranslations("1033"));
    EXPECT_EQ(CancelText(), "Cancel");
    // A language without a catalogue leaves English too.
    EXPECT_FALSE(InstallQtTranslations("2052", "/nonexistent"));
    EXPECT_EQ(CancelText(), "Cancel");
}

}  // namespace
