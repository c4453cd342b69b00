#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace veltora::testing {

/// A small HTTP/1.1 server on 127.0.0.1 that records each request and answers it
/// from a table of canned answers by path (the last one for a path repeats).
/// A path with no answer gets 404; `setSilent` makes it accept and never answer.
class RecordingHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path; ///< without the query
        QByteArray query;
        QHash<QByteArray, QByteArray> headers; ///< names in lower case
        QByteArray body;
    };

    explicit RecordingHttpServer(QObject *parent = nullptr);
    ~RecordingHttpServer() override;

    quint16 port() const;
    QString baseUrl() const;
    void answer(const QByteArray &path, int status, const QByteArray &body);
    void setSilent(bool silent) { m_silent = silent; }
    const QList<Request> &requests() const { return m_requests; }

private:
    void readFrom(QTcpSocket *socket);

    QTcpServer *m_server;
    QHash<QByteArray, QList<QPair<int, QByteArray>>> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    bool m_silent = false;
};

} // namespace veltora::testing
