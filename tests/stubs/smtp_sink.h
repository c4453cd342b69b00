#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace veltora::test {

class TestSettings;

/// The SMTP sink of tests/peers (STARTTLS and AUTH required) on 127.0.0.1, started as
/// a child process and stopped with it.
class SmtpSink
{
public:
    static constexpr const char *kUser = "panel@veltora.test";
    static constexpr const char *kPassword = "abcdefghijklmnop";

    SmtpSink();
    ~SmtpSink();

    bool start();
    int port() const { return m_port; }
    /// The PEM file of the throw-away CA that signed the sink's certificate.
    QString caFile() const { return m_caFile; }
    /// Points the panel's mail settings at this sink (host, port, account, trusted CA).
    void configure(TestSettings &settings) const;

    /// The record of the n-th accepted mail (1-based); waits up to `timeoutMs` for it, by
    /// default as long as a test waits for anything (kWaitMs of wait_for.h).
    QJsonObject mail(int n, int timeoutMs = 30000) const;
    int mailCount() const;
    /// The MIME tree of any stored mail file, in the form of the records.
    static QJsonObject parse(const QString &emlPath);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_caFile;
};

} // namespace veltora::test
