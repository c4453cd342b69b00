#pragma once

#include <QString>

namespace veltora::firestore {

/// Which cloud database the cloud backend uses, and where it is reached.
struct CloudFirestoreConfig
{
    /// Settings key `firebase/projectId`.
    QString projectId;
    /// Settings key `firestore/databaseId`; "(default)" unless set.
    QString databaseId = QStringLiteral("(default)");
    /// "host:port" of the RPC service; settings key `firestore/endpoint`. A loopback
    /// host (a local test peer or emulator) is reached without TLS, any other with TLS.
    QString endpoint = QStringLiteral("firestore.googleapis.com:443");
    /// Time limit of one one-time call.
    int callTimeoutMs = 60000;
    /// Reconnection of a broken listen stream: first delay, growing by half each
    /// attempt up to the maximum. The maximum also bounds the connection's own pause
    /// between attempts to reach the server, so that a database that comes back after a
    /// long outage (a restart) is listened to again within a few seconds, not a minute.
    int reconnectInitialMs = 1000;
    int reconnectMaxMs = 4000;

    static CloudFirestoreConfig fromSettings();
    /// Whether `endpoint` names this machine (127.0.0.0/8, ::1, localhost).
    static bool isLoopback(const QString &endpoint);
};

} // namespace veltora::firestore
