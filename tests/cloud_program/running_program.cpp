#include "running_program.h"

#include <QDeadlineTimer>

namespace veltora::testing {

RunningProgram::~RunningProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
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

bool RunningProgram::command(const QStringList &fields, int timeoutMs)
{
    if (m_process.state() != QProcess::Running)
        return false;
    m_process.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
    const QByteArray expected = "hand\t" + fields.value(0).toUtf8() + '\t'
                                + fields.value(1).toUtf8() + '\n';
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_output += m_process.readAllStandardOutput();
        m_errors += m_process.readAllStandardError();
        const qsizetype at = m_output.indexOf(expected);
        if (at >= 0) {
            m_output.remove(0, at + expected.size());
            return true;
        }
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return false;
        m_process.waitForReadyRead(int(qMin<qint64>(200, deadline.remainingTime())));
    }
}

QString RunningProgram::errorOutput()
{
    m_errors += m_process.readAllStandardError();
    return QString::fromUtf8(m_errors);
}

} // namespace veltora::testing
