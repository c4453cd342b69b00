#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace veltora::bench {

/// The resident memory of this process in kB, or -1.
qint64 residentKb();
/// Points this process's settings, data folder and embedded store into `dir`.
void useStore(const QString &dir);
/// The middle value (the upper one of an even count); -1 for none.
double median(QList<double> values);

/// Runs the event loop until `done` holds or `timeoutMs` passed; answers `done()`. A 1 ms
/// timer checks it: a test wait sleeps between its rounds, which a block meter would count
/// as blocks of the measured screen and which would delay the paints waited for.
bool runEventsUntil(const std::function<bool()> &done, int timeoutMs);
/// Runs the event loop for `milliseconds`.
void runEvents(int milliseconds);

/// One step of a child process: the store's folder and the benchmark's count.
using Step = std::function<int(const QString &dir, int count)>;
/// In a child started by seedThenMeasure(), runs its step and answers its exit code;
/// nothing in the parent program.
std::optional<int> runChildStep(const QStringList &args, const Step &seed, const Step &measure);
/// Fills a temporary store by one child process of `program` and measures it by
/// another; answers the words the measuring child printed, none when either failed
/// (the reason goes to standard error, naming `count` and `what`). With several `rounds`
/// each round measures a copy of the filled store, and every word is the median of the
/// rounds' words.
QList<QByteArray> seedThenMeasure(const QString &program, int count, const char *what,
                                  int rounds = 1);

} // namespace veltora::bench
