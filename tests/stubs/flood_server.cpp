/*
 * A loopback HTTP server for tests that reads each request in full, then streams a never-ending
 * chunked body of spaces until the peer goes away or the server stops. listen() binds a free port
 * and starts serve() on a thread of its own, which hands each accepted socket to its own flood()
 * thread. The destructor sets m_stop, which every poll loop sees within 50 ms, then joins the
 * threads. The atomic counters are written by those threads and read from the test's thread.
 */
#include "tests/stubs/flood_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace veltora::test {

FloodServer::FloodServer() = default;

FloodServer::~FloodServer()
{
    // Each loop below polls with a 50 ms timeout and then checks this flag, so every thread ends
    // within about that long.
    m_stop = true;
    if (m_listener >= 0)
        ::shutdown(m_listener, SHUT_RDWR);
    // The accepting thread is joined first because serve() appends to m_floods. Iterating the
    // vector while it could still grow would race.
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread &flood : m_floods)
        flood.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

bool FloodServer::listen()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        return false;
    // Port zero in the zeroed address lets the kernel pick a free port, which getsockname() then
    // reads back into m_port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
    return true;
}

QUrl FloodServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void FloodServer::serve()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        ++m_connections;
        m_floods.emplace_back([this, socket] {
            flood(socket);
            ::close(socket);
            // Counted once flood() returns: when the peer closed, when a read or write failed, or
            // when the server is stopping.
            ++m_closed;
        });
    }
}

void FloodServer::flood(int socket)
{
    // The request is read up to the end of its head; its body, if any, is ignored.
    QByteArray head;
    char buffer[4096];
    while (!head.contains("\r\n\r\n") && !m_stop) {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return;
        head.append(buffer, got);
    }
    // The request's body is read too, as servers do before they answer.
    const int headEnd = int(head.indexOf("\r\n\r\n")) + 4;
    qint64 length = 0;
    // The header is matched case-insensitively. Each line still ends in \r, which trimmed() drops:
    // "Content-Length: 42\r" gives mid(15) " 42\r" and a length of 42. Without the header the
    // length stays 0.
    for (const QByteArray &line : head.left(headEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    qint64 body = head.size() - headEnd;
    while (body < length && !m_stop) {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return;
        body += got;
    }
    const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n";
    if (::send(socket, start.constData(), size_t(start.size()), MSG_NOSIGNAL) < 0)
        return;
    const QByteArray piece(64 * 1024, ' ');
    // 64 KiB is 0x10000, so each chunk is "10000\r\n", then 65536 spaces, then "\r\n": 65545
    // bytes, all counted in m_sent.
    const QByteArray chunk = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    while (!m_stop) {
        pollfd writable{socket, POLLOUT, 0};
        if (::poll(&writable, 1, 50) <= 0)
            continue;
        // MSG_NOSIGNAL makes a write to a closed peer return an error here instead of raising
        // SIGPIPE, which would end the test process.
        const ssize_t sent = ::send(socket, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
        if (sent < 0)
            return; // the reader went away
        m_sent += sent;
        if (sent < chunk.size()) {
            // The rest of a partly taken chunk, so that the stream stays well formed.
            qsizetype at = sent;
            while (at < chunk.size() && !m_stop) {
                pollfd rest{socket, POLLOUT, 0};
                if (::poll(&rest, 1, 50) <= 0)
                    continue;
                const ssize_t more = ::send(socket, chunk.constData() + at,
                                            size_t(chunk.size() - at), MSG_NOSIGNAL);
                if (more < 0)
                    return;
                at += more;
                m_sent += more;
            }
        }
    }
}

} // namespace veltora::test
