#pragma once

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <thread>
#include <vector>

namespace veltora::test {

/// An HTTP server on 127.0.0.1 on threads of its own that answers every request with a
/// chunked body that never ends, written as fast as the loopback takes it, each
/// connection on its own thread until the reader closes it. It writes only as fast as it
/// is read, so it holds no more than one chunk per connection.
class FloodServer
{
public:
    FloodServer();
    ~FloodServer();

    /// Listens on a free port; false when no socket could be opened.
    bool listen();
    /// "http://127.0.0.1:<port>".
    QUrl baseUrl() const;
    /// Body bytes written so far, over every connection.
    qint64 bytesSent() const { return m_sent.load(); }
    /// Connections accepted so far.
    int connections() const { return m_connections.load(); }
    /// Connections the reader closed so far.
    int closed() const { return m_closed.load(); }

private:
    void serve();
    void flood(int socket);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_closed{0};
    std::thread m_thread;
    std::vector<std::thread> m_floods;
};

} // namespace veltora::test
