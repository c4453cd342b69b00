/*
 * Runs a Python SMTP sink script as a child process and reads back what it stores. start()
 * launches it with a temporary folder and the account, then waits for one line "READY <port> <ca
 * file>" on its output; configure() copies that port and CA file into the test's settings. Each
 * accepted mail shows up as a numbered mail-N.json file in the folder: mail() polls for one file,
 * and mailCount() counts the files. The destructor closes the child's input and kills the child if
 * it has not exited within 5 s.
 */
#include "tests/stubs/smtp_sink.h"

#include "tests/stubs/test_settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace veltora::test {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
// The script path is built at compile time from the VELTORA_TEST_PEERS_DIR macro. The same script
// serves mail and parses stored files.
const QString kScript = QStringLiteral(VELTORA_TEST_PEERS_DIR "/smtp_sink.py");

} // namespace

SmtpSink::SmtpSink() = default;

SmtpSink::~SmtpSink()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel(); // the sink stops when its input closes
        // If the sink ignores the closed input for 5 s, it is killed. The further 2 s wait lets
        // the process be reaped before m_process is destroyed.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

bool SmtpSink::start()
{
    // Standard error goes to the test's own stderr. That leaves stdout carrying only the READY
    // line that start() parses.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(kPython, {kScript, QStringLiteral("serve"), m_dir.path(),
                              QString::fromLatin1(kUser), QString::fromLatin1(kPassword)});
    if (!m_process.waitForStarted(5000))
        return false;
    // A single 20 s deadline covers the whole wait, however many partial reads arrive.
    // remainingTime() shrinks on each round.
    QDeadlineTimer deadline(20000);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
    // Any answer other than exactly three words starting with READY counts as a failed start. In
    // that case m_port stays 0.
    if (words.size() != 3 || words[0] != "READY")
        return false;
    // toInt() yields 0 for a word that is not a number.
    m_port = words[1].toInt();
    m_caFile = QString::fromLocal8Bit(words[2]);
    return true;
}

QJsonObject SmtpSink::mail(int n, int timeoutMs) const
{
    const QString path = m_dir.filePath(QStringLiteral("mail-%1.json").arg(n));
    QDeadlineTimer deadline(timeoutMs);
    // Polls every 20 ms without running the event loop. After the deadline the file is still tried
    // once.
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile file(path);
    // A file that never appeared, or one that holds invalid JSON, yields an empty object.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

int SmtpSink::mailCount() const
{
    // Counts only the files present at this moment, with no waiting.
    return int(QDir(m_dir.path()).entryList({QStringLiteral("mail-*.json")}).size());
}

QJsonObject SmtpSink::parse(const QString &emlPath)
{
    QProcess parser;
    parser.start(kPython, {kScript, QStringLiteral("parse"), emlPath});
    // The parse run gets 20 s. On a timeout, or on output that is not JSON, the result is an empty
    // object.
    if (!parser.waitForFinished(20000))
        return {};
    return QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
}

void SmtpSink::configure(TestSettings &settings) const
{
    settings.set(QStringLiteral("mail/smtpHost"), QStringLiteral("127.0.0.1"));
    settings.set(QStringLiteral("mail/smtpPort"), QString::number(m_port));
    settings.set(QStringLiteral("mail/username"), QString::fromLatin1(kUser));
    settings.set(QStringLiteral("mail/password"), QString::fromLatin1(kPassword));
    settings.set(QStringLiteral("mail/caFile"), m_caFile);
}

} // namespace veltora::test
