/*
 * Helpers for benchmarks that run their work in child processes. A parent starts the same program
 * with `--seed` to fill a store in a temporary folder and with `--measure` to print numbers from
 * it, and `runChildStep` dispatches those arguments inside the child. `useStore` points the data,
 * settings and store paths at one folder through environment variables. `runEventsUntil` runs an
 * event loop until a condition holds or a time limit passes. With several rounds, each measurement
 * runs on a fresh copy of the seeded store, and the per-position medians of the printed words are
 * returned.
 */
#include "bench/common/bench_child.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace veltora::bench {

// This reads /proc, so it works only on Linux and returns -1 elsewhere. Example: "VmRSS:   12345
// kB" gives 12345.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void useStore(const QString &dir)
{
    qputenv("VELTORA_DATA_DIR", dir.toUtf8());
    qputenv("VELTORA_SETTINGS_FILE", (dir + QStringLiteral("/settings.ini")).toUtf8());
    qputenv("VELTORA_STORE_PATH", (dir + QStringLiteral("/veltora_store.db")).toUtf8());
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    // For an even count this is the upper middle: [1, 2, 3, 4] gives index 2, the value 3.
    return values.at(values.size() / 2);
}

bool runEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    // A precise 1 ms timer polls `done`, so the loop quits within about a millisecond of the
    // condition becoming true.
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    // The condition is checked once more, so a condition met just as the time ran out still counts
    // as success.
    return done();
}

void runEvents(int milliseconds)
{
    // The condition never holds, so events run for the full time.
    runEventsUntil([] { return false; }, milliseconds);
}

std::optional<int> runChildStep(const QStringList &args, const Step &seed, const Step &measure)
{
    // The expected arguments are the program, the mode, the store folder and the count.
    if (args.size() != 4)
        return std::nullopt;
    if (args.at(1) == QLatin1String("--seed"))
        return seed(args.at(2), args.at(3).toInt());
    if (args.at(1) == QLatin1String("--measure"))
        return measure(args.at(2), args.at(3).toInt());
    return std::nullopt;
}

namespace {

/// The words one measuring child printed for the store in `dir`; none when it failed.
QList<QByteArray> measureOnce(const QString &program, const QString &dir, int count,
                              const char *what)
{
    QProcess measurer;
    measurer.start(program, {QStringLiteral("--measure"), dir, QString::number(count)});
    // The wait has no time limit: a child that hangs stalls the parent.
    measurer.waitForFinished(-1);
    const QList<QByteArray> words = measurer.readAllStandardOutput().trimmed().split(' ');
    // A measure must exit with 0 and print at least two space-separated words.
    if (measurer.exitCode() != 0 || words.size() < 2) {
        std::fprintf(stderr, "measuring %d %s failed:\n%s\n", count, what,
                     measurer.readAllStandardError().constData());
        return {};
    }
    return words;
}

/// Copies the files of the folder `from` into the folder `to`.
bool copyFiles(const QString &from, const QString &to)
{
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), to + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

} // namespace

QList<QByteArray> seedThenMeasure(const QString &program, int count, const char *what,
                                  int rounds)
{
    QTemporaryDir dir;
    QProcess seeder;
    seeder.start(program, {QStringLiteral("--seed"), dir.path(), QString::number(count)});
    seeder.waitForFinished(-1);
    if (seeder.exitCode() != 0) {
        std::fprintf(stderr, "filling %d %s failed:\n%s\n", count, what,
                     seeder.readAllStandardError().constData());
        return {};
    }
    // A single round measures the seeded store in place, without a copy.
    if (rounds <= 1)
        return measureOnce(program, dir.path(), count, what);

    // Every round measures a copy of the filled store, as the first found it: a measuring
    // child may write.
    QList<QList<QByteArray>> all;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir copy;
        if (!copyFiles(dir.path(), copy.path())) {
            std::fprintf(stderr, "copying the store of %d %s failed\n", count, what);
            return {};
        }
        QList<QByteArray> words = measureOnce(program, copy.path(), count, what);
        // If any child fails, or the rounds print different numbers of words, the whole result is
        // empty.
        if (words.isEmpty() || (!all.isEmpty() && words.size() != all.first().size()))
            return {};
        all << words;
    }
    QList<QByteArray> middle = all.first();
    for (qsizetype i = 0; i < middle.size(); ++i) {
        QList<double> values;
        for (const QList<QByteArray> &words : std::as_const(all))
            values << words.at(i).toDouble();
        // Each position is the median of its round values, written with 15 significant digits.
        middle[i] = QByteArray::number(median(values), 'g', 15);
    }
    return middle;
}

} // namespace veltora::bench
