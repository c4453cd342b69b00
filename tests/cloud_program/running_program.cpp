/*
 * Starts the program under test with the hand library preloaded and talks to that hand over the
 * child's standard input and output. Commands go out as tab-joined lines. answer() then gathers
 * output into m_output until the matching "hand" line is complete, while standard error collects
 * in m_errors for failure messages.
 */
#include "tests/cloud_program/running_program.h"

#include <QDeadlineTimer>

namespace veltora::testing {

RunningProgram::~RunningProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing input first lets the hand see end of input before the terminate request; kill
    // follows only after ten seconds without exit.
    m_process.closeWriteChannel();
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool RunningProgram::start(const QString &program, const QString &handLibrary,
                           const QProcessEnvironment &environment)
{
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("LD_PRELOAD"), handLibrary);
    m_process.setProcessEnvironment(env);
    m_process.start(program, {});
    return m_process.waitForStarted(10000);
}

std::optional<QByteArray> RunningProgram::answer(const QStringList &fields, int timeoutMs)
{
    if (m_process.state() != QProcess::Running)
        return std::nullopt;
    m_process.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
    const QByteArray expected = "hand\t" + fields.value(0).toUtf8() + '\t'
                                + fields.value(1).toUtf8();
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_output += m_process.readAllStandardOutput();
        m_errors += m_process.readAllStandardError();
        for (qsizetype at = m_output.indexOf(expected); at >= 0;
             at = m_output.indexOf(expected, at + 1)) {
            const qsizetype rest = at + expected.size();
            const qsizetype end = m_output.indexOf('\n', rest);
            if (end < 0)
                break; // the rest of the line is still on its way
            // For "hand\twait\tLogin" the line "hand\twait\tLoginScreen" has "S" at rest, so it is
            // skipped.
            if (rest != end && m_output.at(rest) != '\t')
                continue; // another widget whose name begins with this one's
            const qsizetype from = rest == end ? end : rest + 1;
            const QByteArray extra = m_output.mid(from, end - from);
            // Everything up to this answer's newline is dropped, so no later call can match it
            // again.
            m_output.remove(0, end + 1);
            return extra;
        }
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return std::nullopt;
        // Waits in slices of at most 200 ms, so the deadline and process state are checked again.
        m_process.waitForReadyRead(int(qMin<qint64>(200, deadline.remainingTime())));
    }
}

std::optional<QString> RunningProgram::text(const QString &name, int timeoutMs)
{
    const std::optional<QByteArray> encoded = answer({QStringLiteral("text"), name}, timeoutMs);
    if (!encoded)
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(*encoded));
}

QString RunningProgram::errorOutput()
{
    m_errors += m_process.readAllStandardError();
    return QString::fromUtf8(m_errors);
}

} // namespace veltora::testing
