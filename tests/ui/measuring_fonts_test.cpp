// The window tests measure with the fonts a user's desktop draws with, whatever else the machine
// has: the language files' DejaVu Sans for Latin text, Noto Sans CJK SC for Chinese.
#include <gtest/gtest.h>

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <string>
#include <QTextLayout>

namespace ZORV_UNITY_ID {

// The font families a text is drawn with in the font, in name order.
std::string FamiliesDrawing(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList out;
    for (const QGlyphRun& run : layout.glyphRuns())
        if (!out.contains(run.rawFont().familyName())) out << run.rawFont().familyName();
    out.sort();
    return out.join(", ").toStdString();
}

TEST(MeasuringFonts, LatinInDejaVuSansAndChineseInNotoSansCjk) {
    const QFont font("DejaVu Sans", 9);
    EXPECT_EQ(FamiliesDrawing("Bluetooth settings", font), "DejaVu Sans");
    EXPECT_EQ(FamiliesDrawing(QString::fromUtf8("蓝牙设置"), font), "Noto Sans CJK SC");
    EXPECT_EQ(FamiliesDrawing(QString::fromUtf8("蓝牙设置"), QFont()), "Noto Sans CJK SC");
}

}  // namespace
