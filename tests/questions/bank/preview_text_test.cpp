#include "app/questions/bank/preview_text.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace veltora;
using questions::PreviewText;

namespace {

// The preview cards measure and draw their texts in these lines: each fits its width, no
// word is lost or split unless it is wider than a whole line, line ends start new lines,
// and the height is that of the lines.
TEST(PreviewText, LinesFitTheirWidthAndKeepEveryWord)
{
    QFont font;
    font.setPixelSize(14);
    PreviewText text(font);
    const QFontMetricsF metrics(font);
    const QString sentence = QStringLiteral(
        "Osmanlı Devleti'nin kuruluş döneminde aşağıdakilerden hangisi gerçekleşmiştir? "
        "Beylikten devlete geçiş sürecinde divan, tımar ve kanun düzeni kurulmuştur.");
    const QString longWord(300, QLatin1Char('m'));
    const struct
    {
        const char *name;
        QString input;
        int width;
        int minLines;
        bool wordsKept; ///< the lines joined by spaces give the text back
    } cases[] = {
        {"empty", QString(), 200, 1, true},
        {"short", QStringLiteral("Kısa soru"), 400, 1, true},
        {"wrapped sentence", sentence, 180, 4, true},
        {"line ends", QStringLiteral("birinci satır\nikinci satır\n\nson"), 400, 4, false},
        {"a word wider than a line", QStringLiteral("önce ") + longWord + QStringLiteral(" sonra"),
         100, 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = text.lines(c.input, c.width);
        EXPECT_GE(lines.size(), c.minLines);
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width + 1.0) << line.toStdString();
        if (c.wordsKept)
            EXPECT_EQ(lines.join(QLatin1Char(' ')), c.input);
        EXPECT_EQ(text.height(c.input, c.width), lines.size() * QFontMetrics(font).lineSpacing());
    }

    EXPECT_EQ(text.lines(QStringLiteral("birinci satır\nikinci satır\n\nson"), 400),
              (QStringList{QStringLiteral("birinci satır"), QStringLiteral("ikinci satır"),
                           QString(), QStringLiteral("son")}));
    const QStringList broken = text.lines(QStringLiteral("önce ") + longWord
                                              + QStringLiteral(" sonra"),
                                          100);
    EXPECT_EQ(broken.first(), QStringLiteral("önce"));
    EXPECT_EQ(broken.join(QString()).remove(QLatin1Char(' ')),
              QStringLiteral("önce") + longWord + QStringLiteral("sonra"));
}

} // namespace
