/*
 * Serves a fixed set of font files over HTTP on the loopback address for UI tests. Every accepted
 * socket sends each chunk of data to answer. answer buffers the request until the header ends,
 * counts it, then either stays silent or writes one 200 or 404 reply and closes. Each disconnect
 * raises the closed count and deletes the socket later. listen must succeed before baseUrl names a
 * usable port.
 */
#include "tests/ui/font_host_stub.h"

#include <QTcpSocket>

namespace veltora::test {

FontHostStub::FontHostStub(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_closed; });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool FontHostStub::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString FontHostStub::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/fonts").arg(m_server.serverPort());
}

QString FontHostStub::closedBaseUrl()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port, and closing the probe leaves that port with no
    // listener.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/fonts").arg(port);
}

void FontHostStub::answer(QTcpSocket *socket)
{
    // A request can arrive in several readyRead chunks, so the bytes so far are kept on the socket
    // itself until the blank line that ends the header shows up.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    ++m_requests;
    if (m_silent)
        return;
    // From "GET /fonts/a.ttf HTTP/1.1", words[1] is "/fonts/a.ttf" and name is "a.ttf". A request
    // line without a space gives an empty path and so a 404.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromUtf8(words.at(1)) : QString();
    const QString name = path.section(QLatin1Char('/'), -1);
    QByteArray response;
    if (path.startsWith(QLatin1String("/fonts/")) && m_files.contains(name)) {
        const QByteArray &body = m_files.value(name);
        response = "HTTP/1.1 200 OK\r\nContent-Type: font/ttf\r\nContent-Length: "
                   + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    } else {
        response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    socket->write(response);
    socket->disconnectFromHost();
}

} // namespace veltora::test
