#include "tests/auth_cloud/recording_http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace veltora::testing {

RecordingHttpServer::RecordingHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port; port() then reports the one chosen.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection, since one newConnection signal can stand for several
        // sockets.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Drops the partial-request buffer so m_buffers keeps no entry for a socket that
                // deleteLater will free.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

RecordingHttpServer::~RecordingHttpServer() = default;

quint16 RecordingHttpServer::port() const
{
    return m_server->serverPort();
}

QString RecordingHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void RecordingHttpServer::answer(const QByteArray &path, int status, const QByteArray &body)
{
    // Answers queue per path in the order given. readFrom consumes them one at a time but keeps
    // the last one, which then repeats for every later request.
    m_answers[path].append({status, body});
}

void RecordingHttpServer::readFrom(QTcpSocket *socket)
{
    // Bytes from earlier readyRead signals wait here until a whole request has arrived.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Loops because one read may hold several requests; each pass handles one and returns when the
    // rest is incomplete.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Splits on '\n' only, so each header line keeps a trailing '\r', which the trimmed()
        // calls below remove.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        // A request line "POST /v1/x?key=k HTTP/1.1" gives method "POST", path "/v1/x" and query
        // "key=k"; a target without '?' gives an empty query.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // colon > 0 skips lines with no header name.
            if (colon > 0) {
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
            }
        }
        // A missing Content-Length counts as 0, so a request with no body completes at the blank
        // line.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // With headerEnd 100 and length 20, 124 bytes must be buffered (the 4 are the CRLFCRLF);
        // with fewer it waits for the next readyRead.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.append(request);
        // In silent mode the request is still recorded, but no reply is ever written.
        if (m_silent)
            continue;

        QList<QPair<int, QByteArray>> &answers = m_answers[request.path];
        QPair<int, QByteArray> reply{404, QByteArrayLiteral("{}")};
        if (!answers.isEmpty())
            reply = answers.size() > 1 ? answers.takeFirst() : answers.first();
        if (reply.first == 204)
            reply.second.clear(); // a 204 answer has no body
        // Content-Length always matches the body actually sent, including 0 after the 204 case
        // clears it.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.first)
                         + " X\r\n"
                           "Content-Type: application/json\r\n"
                           "Content-Length: "
                         + QByteArray::number(reply.second.size())
                         + "\r\n"
                           "\r\n"
                         + reply.second;
        socket->write(out);
    }
}

} // namespace veltora::testing
