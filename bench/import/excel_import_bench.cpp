// Spreadsheet import benchmark: a 2,000-row workbook (five options per question, every
// fourth question text in formatted runs, shared strings as spreadsheet programs write
// them) is examined by the question bank's spreadsheet tab: repair, read, row checks and
// the preview list laid out and drawn. Prints the median and the slowest of several runs
// and whether the median stays under 1 s. Then a 90,000-row workbook of the same shape, one
// of 90,000 long rows (about 1,900 characters of sheet each, question, options and solution
// in words drawn at random, so that it compresses as written text does), and hostile files
// (500,000 nested levels, a million rows, one row number repeated through a 190 MB sheet, a
// formatting-only row at 1,048,576, floods of 6,400,000 empty cells and of 3,000,000 empty
// shared strings): the time of each and the peak resident memory above the page's idle
// memory, against their budgets.

#include "app/questions/bank/excel_import_page.h"
#include "app/questions/bank/import_preview_list.h"
#include "tests/xlsx/xlsx_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace veltora;
using test::XlsxFixture;

constexpr int kRows = 2000;
constexpr int kLargeRows = 90000;
constexpr int kRuns = 7;

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

/// Lets the next VmHWM reading start from the present resident memory.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QByteArray workbook(int questions)
{
    QByteArray shared = "<si><t>Sıra No</t></si><si><t>Soru Metni</t></si>";
    QByteArray rows = XlsxFixture::row(1, {XlsxFixture::sharedCell("A1", 0),
                                           XlsxFixture::sharedCell("B1", 1)});
    int next = 2;
    for (int r = 2; r <= questions + 1; ++r) {
        const QString ref = QString::number(r);
        const QString text = QStringLiteral("%1. soru: Osmanlı Devleti'nin kuruluş döneminde "
                                            "aşağıdakilerden hangisi gerçekleşmiştir?")
                                 .arg(r - 1);
        if (r % 4 == 0) {
            shared += "<si><r><rPr><b/></rPr><t>" + XlsxFixture::escaped(text.left(12))
                      + "</t></r><r><t xml:space=\"preserve\">" + XlsxFixture::escaped(text.mid(12))
                      + "</t></r></si>";
        } else {
            shared += "<si><t>" + XlsxFixture::escaped(text) + "</t></si>";
        }
        QList<QByteArray> cells{XlsxFixture::numberCell("A" + ref, QString::number(r - 1)),
                                XlsxFixture::sharedCell("B" + ref, next++)};
        for (int o = 0; o < 5; ++o) {
            const QString option = QStringLiteral("Seçenek %1-%2").arg(r).arg(o);
            shared += "<si><t>" + XlsxFixture::escaped(option) + "</t></si>";
            cells.append(XlsxFixture::sharedCell(QString(QChar(u'D' + o)) + ref, next++));
        }
        cells.append(XlsxFixture::inlineCell("I" + ref, QString(QChar(u'A' + r % 5))));
        cells.append(XlsxFixture::inlineCell("J" + ref, QStringLiteral("Çözüm %1").arg(r)));
        rows += XlsxFixture::row(r, cells);
    }
    return XlsxFixture::workbook({{"Sorular", rows}}, shared);
}

/// Text of about `length` characters in words drawn from a small vocabulary, different for
/// every `seed`.
QString words(quint32 &seed, int length)
{
    static const QStringList vocabulary = QStringLiteral(
        "Osmanlı devleti kuruluş dönemi aşağıdakilerden hangisi gerçekleşmiştir anayasa meclis "
        "ekonomi coğrafya iklim nüfus göç sanayi tarım ticaret hukuk devlet yasama yürütme "
        "yargı seçim cumhuriyet inkılap eğitim kültür sanat edebiyat anlam sayı oran problem "
        "üçgen alan olasılık grafik denklem toplam antlaşma savaş kongre divan vakıf kanun")
                                             .split(QLatin1Char(' '));
    QString text;
    while (text.size() < length) {
        seed = seed * 1664525u + 1013904223u;
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += vocabulary.at(int((seed >> 8) % quint32(vocabulary.size())));
    }
    return text;
}

/// `questions` rows of about 1,900 characters of sheet each, the texts written in the rows
/// (inline): a question of about 700 characters, five options of about 80 and a solution of
/// about 150.
QByteArray longRowsWorkbook(int questions)
{
    QByteArray rows = XlsxFixture::row(1, {XlsxFixture::inlineCell("A1", QStringLiteral("No")),
                                           XlsxFixture::inlineCell("B1", QStringLiteral("Soru"))});
    quint32 seed = 55;
    for (int r = 2; r <= questions + 1; ++r) {
        const QString ref = QString::number(r);
        QList<QByteArray> cells{XlsxFixture::numberCell("A" + ref, QString::number(r - 1)),
                                XlsxFixture::inlineCell("B" + ref, QString::number(r - 1)
                                                                       + QStringLiteral(". ")
                                                                       + words(seed, 700))};
        for (int o = 0; o < 5; ++o) {
            const QString column(QChar(u'D' + o));
            cells.append(XlsxFixture::inlineCell(column + ref, words(seed, 80)));
        }
        cells.append(XlsxFixture::inlineCell("I" + ref, QString(QChar(u'A' + r % 5))));
        cells.append(XlsxFixture::inlineCell("J" + ref, words(seed, 150)));
        rows += XlsxFixture::row(r, cells);
    }
    return XlsxFixture::workbook({{"Sorular", rows}});
}

QByteArray withSheet(const QByteArray &sheetXml, bool stored = false)
{
    QList<XlsxFixture::Member> members = XlsxFixture::package({{"Sayfa1", {}}});
    for (XlsxFixture::Member &member : members) {
        if (member.name == QLatin1String("xl/worksheets/sheet1.xml"))
            member.contents = sheetXml;
    }
    return XlsxFixture::zip(members, stored, 1);
}

struct Outcome
{
    double ms = 0;
    double peakAboveIdleMib = 0;
    qsizetype questions = 0;
    QString warning;
};

Outcome examineOnce(questions::ExcelImportPage &page, const QByteArray &bytes)
{
    QCoreApplication::processEvents();
    const qint64 idleKb = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    page.processExcelBytes(bytes, QStringLiteral("dosya.xlsx"), bytes.size());
    while (page.isProcessing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    page.grab();
    Outcome outcome;
    outcome.ms = timer.nsecsElapsed() / 1e6;
    outcome.peakAboveIdleMib = (statusKb("VmHWM:") - idleKb) / 1024.0;
    outcome.questions = page.parsedQuestions().size();
    outcome.warning = page.warnings().value(0);
    return outcome;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray bytes = workbook(kRows);
    std::printf("workbook: %d rows, %.1f KB\n", kRows, bytes.size() / 1024.0);

    questions::ExcelImportPage page(QStringLiteral("admin"), dashboard::StaffContext{});
    page.resize(1280, 720);
    page.show();
    QList<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        page.processExcelBytes(bytes, QStringLiteral("sorular.xlsx"), bytes.size());
        while (page.isProcessing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        page.grab(); // the preview drawn as shown
        times.append(timer.nsecsElapsed() / 1e6);
        if (page.parsedQuestions().size() != kRows || !page.warnings().isEmpty()) {
            std::fprintf(stderr, "unexpected result: %lld questions, %lld warnings\n",
                         qlonglong(page.parsedQuestions().size()),
                         qlonglong(page.warnings().size()));
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    const double median = times.at(kRuns / 2);
    std::printf("repair + read + preview of %d rows: median %.0f ms, slowest %.0f ms (%d runs)\n",
                kRows, median, times.last(), kRuns);
    std::printf("peak resident memory: %.1f MiB\n", statusKb("VmHWM:") / 1024.0);
    std::printf("median under 1 s: %s\n", median < 1000 ? "yes" : "NO");
    bool withinBudgets = median < 1000;

    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool refused;
        double budgetMs;
        double budgetMib;
    };
    std::vector<Case> cases;
    cases.push_back({"90000 rows", workbook(kLargeRows), false, 10000, 300});
    cases.push_back({"90000 rows of 1900 chars", longRowsWorkbook(kLargeRows), false, 10000, 300});
    cases.push_back({"500000 nested levels", withSheet(XlsxFixture::deepNesting(500000), true), true,
                     2000, 100});
    cases.push_back({"a million rows", withSheet(XlsxFixture::manyRows(1000000, false)), true,
                     2000, 100});
    cases.push_back({"row number 2 repeated", withSheet(XlsxFixture::manyRows(4200000, true)), true,
                     2000, 100});
    cases.push_back({"formatting-only row 1048576", XlsxFixture::formattingRowAtTheEnd(), false,
                     1000, 100});
    cases.push_back({"6400000 empty cells", XlsxFixture::cellFlood(400, 16000), true, 1000, 100});
    cases.push_back({"3000000 shared strings", XlsxFixture::sharedStringFlood(3000000), true,
                     1000, 100});
    std::printf("%-28s %9s %9s %9s  %s\n", "file", "size", "time", "peak+", "outcome");
    for (const Case &c : cases) {
        const Outcome outcome = examineOnce(page, c.bytes);
        const bool refused = !outcome.warning.isEmpty() && outcome.questions == 0;
        const bool ok = refused == c.refused && outcome.ms < c.budgetMs
                        && outcome.peakAboveIdleMib < c.budgetMib;
        withinBudgets = withinBudgets && ok;
        const QString shown = refused ? outcome.warning.section(QStringLiteral(": "), 1)
                                      : QStringLiteral("%1 questions").arg(outcome.questions);
        std::printf("%-28s %6.1f MB %6.0f ms %5.0f MiB  %s (budget %.0f s, %.0f MiB: %s)\n",
                    c.name, c.bytes.size() / 1048576.0, outcome.ms, outcome.peakAboveIdleMib,
                    shown.toUtf8().constData(), c.budgetMs / 1000, c.budgetMib,
                    ok ? "yes" : "NO");
    }
    std::printf("all within budgets: %s\n", withinBudgets ? "yes" : "NO");
    return withinBudgets ? 0 : 1;
}
