/*
 * Builds the downloadable import template in memory: a header row naming the import's columns,
 * then three sample rows, two multiple-choice and one numeric. workbook returns whatever bytes the
 * writer produces. savePath only adjusts the file name and writes nothing.
 */
#include "app/questions/bank/question_template.h"

#include "platform/xlsx/xlsx_writer.h"

namespace veltora::questions {

std::optional<QByteArray> QuestionTemplate::workbook()
{
    xlsx::XlsxWriter writer;
    writer.addSheet(sheetName);
    // Eleven columns. Each sample row below fills all eleven in this order, with empty strings for
    // blank cells.
    writer.appendRow(
        {QStringLiteral("Sıra No"), QStringLiteral("Soru Metni"),
         QStringLiteral("Soru Tipi (coktan_secmeli / sayisal)"), QStringLiteral("A Şıkkı"),
         QStringLiteral("B Şıkkı"), QStringLiteral("C Şıkkı"), QStringLiteral("D Şıkkı"),
         QStringLiteral("E Şıkkı"), QStringLiteral("Doğru Cevap (A/B/C/D/E veya Sayı)"),
         QStringLiteral("Çözüm Açıklaması (Opsiyonel)"), QStringLiteral("Görsel URL (Opsiyonel)")});
    // The answer column holds an option letter for multiple choice; here "D" points at the fourth
    // option cell.
    writer.appendRow({1, QStringLiteral("Türkiye Cumhuriyeti hangi yılda ilan edilmiştir?"),
                      QStringLiteral("coktan_secmeli"), QStringLiteral("1920"),
                      QStringLiteral("1921"), QStringLiteral("1922"), QStringLiteral("1923"),
                      QStringLiteral("1924"), QStringLiteral("D"),
                      QStringLiteral("Cumhuriyet, 29 Ekim 1923 tarihinde TBMM tarafından ilan "
                                     "edilmiştir."),
                      QString()});
    writer.appendRow({2, QStringLiteral("Aşağıdakilerden hangisi bir asal sayı değildir?"),
                      QStringLiteral("coktan_secmeli"), QStringLiteral("2"), QStringLiteral("3"),
                      QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("11"),
                      QStringLiteral("D"),
                      QStringLiteral("9 sayısı 3x3=9 olduğu için asal sayı değildir."), QString()});
    // A numeric row leaves all five option cells empty and puts the number itself in the answer
    // column.
    writer.appendRow({3, QStringLiteral("25 + 17 işleminin sonucu kaçtır?"),
                      QStringLiteral("sayisal"), QString(), QString(), QString(), QString(),
                      QString(), QStringLiteral("42"), QStringLiteral("25 + 17 = 42 eder."),
                      QString()});
    return writer.toBytes();
}

QString QuestionTemplate::savePath(const QString &chosen)
{
    // Case-insensitive check: "test.XLSX" is kept as it is, "test" becomes "test.xlsx", and
    // "test.xls" becomes "test.xls.xlsx".
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".xlsx");
}

} // namespace veltora::questions
