#pragma once

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/types.h>

namespace veltora::testing {

/// The local peers that the CTest fixtures of tests/peers started: their ports and PIDs.
/// A test that needs a peer requires its fixture; without it these answer 0.
class TestPeers
{
public:
    static int port(const QString &peer) { return readNumber(peer + QStringLiteral(".port")); }
    static qint64 pid(const QString &peer) { return readNumber(peer + QStringLiteral(".pid")); }

    static int authEmulatorPort() { return port(QStringLiteral("auth-emulator")); }
    static int firestorePeerPort() { return port(QStringLiteral("firestore-peer")); }

    /// Asks the document database peer to break every open Listen stream.
    static bool breakFirestoreListenStreams()
    {
        const qint64 peer = pid(QStringLiteral("firestore-peer"));
        return peer > 0 && ::kill(pid_t(peer), SIGUSR1) == 0;
    }

private:
    static qint64 readNumber(const QString &name)
    {
        QFile file(QStringLiteral(VELTORA_PEERS_DIR "/") + name);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readAll().trimmed().toLongLong();
    }
};

} // namespace veltora::testing
