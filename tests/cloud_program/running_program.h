#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::testing {

/// The real program started for one test, with a ProgramHand loaded into it: the test
/// sends the hand commands and waits for its answers.
class RunningProgram
{
public:
    RunningProgram() = default;
    ~RunningProgram();
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    /// Starts `program` with `environment` and the hand library preloaded.
    bool start(const QString &program, const QString &handLibrary,
               const QProcessEnvironment &environment);

    /// Sends one command to the hand and waits up to `timeoutMs` for its answer; false
    /// when it did not come (the program still running or not).
    bool command(const QStringList &fields, int timeoutMs)
    {
        return answer(fields, timeoutMs).has_value();
    }
    /// Like command(); answers what the hand put after the command's name (empty for most).
    std::optional<QByteArray> answer(const QStringList &fields, int timeoutMs);
    bool waitShown(const QString &name, int timeoutMs)
    {
        return command({"wait", name}, timeoutMs);
    }
    bool waitGone(const QString &name, int timeoutMs) { return command({"gone", name}, timeoutMs); }
    bool type(const QString &name, const QString &text, int timeoutMs)
    {
        return command({"type", name, text}, timeoutMs);
    }
    bool click(const QString &name, int timeoutMs) { return command({"click", name}, timeoutMs); }
    /// The text of a shown widget (a label, a field, a button), once it is shown.
    std::optional<QString> text(const QString &name, int timeoutMs);
    qint64 processId() const { return m_process.processId(); }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    /// What the program wrote to its error output so far, for failure messages.
    QString errorOutput();

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace veltora::testing
