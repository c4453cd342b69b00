#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace veltora::test {

/// A tiny HTTP font host on 127.0.0.1: answers GET /<name> with the file's bytes,
/// 404 for unknown names, or, when silent, never answers at all.
class FontHostStub : public QObject
{
    Q_OBJECT

public:
    explicit FontHostStub(QObject *parent = nullptr);

    bool listen();
    QString baseUrl() const;
    void serve(const QString &name, const QByteArray &body) { m_files.insert(name, body); }
    void setSilent(bool silent) { m_silent = silent; }
    int requests() const { return m_requests; }
    /// How many connections the clients closed or dropped.
    int closedConnections() const { return m_closed; }

    /// An address on 127.0.0.1 where nothing listens.
    static QString closedBaseUrl();

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_files;
    bool m_silent = false;
    int m_requests = 0;
    int m_closed = 0;
};

} // namespace veltora::test
