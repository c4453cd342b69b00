/*
 * Swaps the Qt message handler for one that appends every message, unforwarded, to a list shared
 * under a mutex, since messages may come from any thread. Each new capture starts from an empty
 * list with debug output enabled.
 */
#include "tests/stubs/log_capture.h"

#include <QLoggingCategory>
#include <QMutex>

namespace veltora::test {

namespace {

QMutex mutex;
QStringList captured;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&mutex);
    captured.append(message);
}

} // namespace

LogCapture::LogCapture()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    {
        QMutexLocker lock(&mutex);
        captured.clear();
    }
    m_previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString()); // back to the environment's rules
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

} // namespace veltora::test
