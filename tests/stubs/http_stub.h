#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace veltora::test {

/// A small HTTP/1.1 server on 127.0.0.1 for tests: records every request and answers
/// it with the reply of the first route whose path prefix matches.
class HttpStub : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;                     ///< path and query
        QHash<QByteArray, QByteArray> headers; ///< names in lower case
        QByteArray body;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        bool never = false; ///< keep the connection open without answering
        /// Send the status and headers, then `body` again and again without ever ending.
        bool endless = false;
        QList<QPair<QByteArray, QByteArray>> headers; ///< further header lines
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit HttpStub(QObject *parent = nullptr);
    ~HttpStub() override;

    /// Listens on 127.0.0.1 on a free port.
    bool listen();
    /// "http://127.0.0.1:<port>".
    QUrl baseUrl() const;
    void route(const QByteArray &pathPrefix, Handler handler);

    QList<Request> requests() const { return m_requests; }
    /// Requests whose path starts with the prefix.
    QList<Request> requests(const QByteArray &pathPrefix) const;

private:
    void onReadyRead(QTcpSocket *socket);

    QTcpServer *m_server;
    QList<QPair<QByteArray, Handler>> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};

} // namespace veltora::test
