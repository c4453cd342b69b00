// The shared conformance suite, run with the cloud backend against the database's own
// emulator: every case. What the backend lacks is the cloud database's own way, which the
// emulator shares: it keeps times in microseconds, and a server timestamp is the time its
// request came, in milliseconds, not the commit's.
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "tests/firestore/conformance_suite.h"
#include "tests/peers/test_peers.h"

namespace veltora::firestore::conformance {
namespace {

ConformanceBackend peerBackend()
{
    return {"Peer",
            [] {
                CloudFirestoreConfig config;
                config.projectId = QStringLiteral("demo-veltora");
                config.endpoint = QStringLiteral("127.0.0.1:%1")
                                      .arg(veltora::testing::TestPeers::firestorePeerPort());
                config.callTimeoutMs = 10000;
                config.reconnectInitialMs = 100;
                return std::unique_ptr<FirestoreBackend>(
                    std::make_unique<CloudFirestoreBackend>(config,
                                                            [](bool) -> QCoro::Task<QString> {
                                                                co_return QString();
                                                            }));
            },
            {Capability::CommitTimeStamps, Capability::NanosecondTimes},
            [] {
                const QString missing = veltora::testing::TestPeers::firestorePeerMissing();
                return missing.isEmpty() ? QString()
                                         : QStringLiteral("firestore_peer is not available: ")
                                               + missing;
            }};
}

VELTORA_FIRESTORE_CONFORMANCE(Peer, peerBackend());

} // namespace
} // namespace veltora::firestore::conformance
