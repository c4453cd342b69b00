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
    /// The database's own emulator.
    static int firestorePeerPort() { return port(QStringLiteral("firestore-peer")); }
    /// A relay to the emulator whose connections breakFirestoreConnections() cuts.
    static int firestoreRelayPort() { return port(QStringLiteral("firestore-relay")); }

    /// Why the database emulator was not started (it is not installed), or empty.
    static QString firestorePeerMissing()
    {
        QFile file(QStringLiteral(VELTORA_PEERS_DIR "/firestore-peer.missing"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll().trimmed());
    }

    /// Cuts every connection open through the relay (its clients see the streams break).
    static bool breakFirestoreConnections()
    {
        const qint64 relay = pid(QStringLiteral("firestore-relay"));
        return relay > 0 && ::kill(pid_t(relay), SIGUSR1) == 0;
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

/// Skips the current test when the database emulator is not installed, with a line that
/// the test's SKIP_REGULAR_EXPRESSION names; fails it when the emulator should run but
/// does not.
#define VELTORA_REQUIRE_FIRESTORE_PEER() \
    if (const QString missing = ::veltora::testing::TestPeers::firestorePeerMissing(); \
        !missing.isEmpty()) \
        GTEST_SKIP() << "firestore_peer is not available: " << missing.toStdString(); \
    ASSERT_GT(::veltora::testing::TestPeers::firestorePeerPort(), 0) \
        << "the database emulator is not running"
