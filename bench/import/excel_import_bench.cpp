// Spreadsheet import benchmark: a 2,000-row workbook (five options per question, every
// fourth question text in formatted runs, shared strings as spreadsheet programs write
// them) is examined by the question bank's spreadsheet tab: repair, read, row checks and
// the preview list laid out and drawn. Prints the median and the slowest of several runs
// and the process's peak resident memory, and whether the median stays under 1 s.

#include "app/questions/excel_import_page.h"
#include "app/questions/import_preview_list.h"
#include "tests/xlsx/xlsx_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>

#include <algorithm>
#include <cstdio>

namespace {

using namespace veltora;
using test::XlsxFixture;

constexpr int kRows = 2000;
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

QByteArray workbook()
{
    QByteArray shared = "<si><t>Sıra No</t></si><si><t>Soru Metni</t></si>";
    QByteArray rows = XlsxFixture::row(1, {XlsxFixture::sharedCell("A1", 0),
                                           XlsxFixture::sharedCell("B1", 1)});
    int next = 2;
    for (int r = 2; r <= kRows + 1; ++r) {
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray bytes = workbook();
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
    return median < 1000 ? 0 : 1;
}
