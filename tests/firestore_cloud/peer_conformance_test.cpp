// The shared conformance suite, run with the cloud backend against the local gRPC peer.
// The peer lacks field deletes, collection groups and several transforms in one write;
// the cases it answers wrongly are left out in CMakeLists.txt (with the reason) and
// covered by the message-level tests.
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
            {Capability::FieldDelete, Capability::CollectionGroups, Capability::SeveralTransforms}};
}

VELTORA_FIRESTORE_CONFORMANCE(Peer, peerBackend());

} // namespace
} // namespace veltora::firestore::conformance
