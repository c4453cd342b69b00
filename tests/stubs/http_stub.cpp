/*
 * Runs a QTcpServer on the test's event loop. Each accepted socket feeds a buffer of its own, and
 * onReadyRead() cuts complete requests out of it, records them and answers with the first route
 * whose prefix matches. A request is recorded before any answer, so one that is never answered
 * still shows in requests().
 */
#include "tests/stubs/http_stub.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace veltora::test {

HttpStub::HttpStub(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several sockets, so all pending ones are taken.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                // deleteLater() is used because this runs inside the socket's own signal.
                socket->deleteLater();
            });
        }
    });
}

HttpStub::~HttpStub() = default;

bool HttpStub::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl HttpStub::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
}

void HttpStub::route(const QByteArray &pathPrefix, Handler handler)
{
    // Routes are tried in the order they were added, and the first matching prefix wins. A "/"
    // added earlier would therefore shadow every later route.
    m_routes.append({pathPrefix, std::move(handler)});
}

QList<HttpStub::Request> HttpStub::requests(const QByteArray &pathPrefix) const
{
    QList<Request> matching;
    for (const Request &request : m_requests) {
        if (request.target.startsWith(pathPrefix))
            matching.append(request);
    }
    return matching;
}

void HttpStub::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // The loop answers several requests that arrive in one read one after another. It returns to
    // wait for more bytes whenever a head or a body is still incomplete.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.target = start.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const int length = request.headers.value("content-length", "0").toInt();
        // Example: a head ending at 100 with Content-Length 5 needs 100 + 4 + 5 = 109 buffered
        // bytes. The body is bytes 104 to 108, and all 109 bytes are then removed.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.append(request);

        // With no matching route, the answer is a 404 with the body "{}".
        Reply reply{404, "{}"};
        for (const auto &[prefix, handler] : m_routes) {
            if (request.target.startsWith(prefix)) {
                reply = handler(request);
                break;
            }
        }
        if (reply.never)
            continue;
        if (reply.endless) {
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status)
                          + " Stub\r\n"
                            "Content-Type: "
                          + reply.contentType
                          + "\r\n"
                            "Transfer-Encoding: chunked\r\n\r\n");
            // An empty body would make a zero-size chunk, which ends a chunked stream, so "x" is
            // repeated instead. The timer is a child of the socket and goes away with it.
            const QByteArray piece = reply.body.isEmpty() ? QByteArray("x") : reply.body;
            const QByteArray chunk = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket, chunk] { socket->write(chunk); });
            timer->start(20);
            continue;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Stub\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        for (const auto &[name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        out += "Connection: keep-alive\r\n\r\n";
        socket->write(out);
        socket->write(reply.body);
    }
}

} // namespace veltora::test
