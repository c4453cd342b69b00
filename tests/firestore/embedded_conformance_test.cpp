/*
 * Runs the shared conformance suite on the embedded backend, where each backend the factory makes
 * opens its own new database file.
 */
#include "platform/firestore/embedded_backend.h"
#include "tests/firestore/conformance_suite.h"

#include <QTemporaryDir>

namespace veltora::firestore::conformance {
namespace {

ConformanceBackend embeddedBackend()
{
    return {"Embedded",
            [] {
                static QTemporaryDir dir;
                static int count = 0;
                // The rising count names the files store1.db, then store2.db, so no two backends
                // share a file, and the static directory holds them all.
                const QString file = dir.filePath(QStringLiteral("store%1.db").arg(++count));
                return std::unique_ptr<FirestoreBackend>(std::make_unique<EmbeddedBackend>(file));
            },
            {}};
}

VELTORA_FIRESTORE_CONFORMANCE(Store, embeddedBackend());

} // namespace
} // namespace veltora::firestore::conformance
