#pragma once

#include "platform/firestore/firestore.h"
#include "tests/stubs/wait_for.h"

#include <QCoroTask>
#include <QObject>
#include <QTest>
#include <QUuid>

namespace veltora::test {

/// The sentinel of a test that asserts that something did not happen: writes a marker
/// document after the action and waits until a listener has it. Listeners deliver in
/// commit order, so every write made before the marker has been committed and delivered
/// by then. Answers false when the marker did not arrive in time.
inline bool markerDelivered(firestore::Firestore *db, int timeoutMs = kWaitMs)
{
    if (!db)
        return false;
    const firestore::DocumentReference marker = db->collection(QStringLiteral("test_markers"))
                                                    .doc(QUuid::createUuid().toString(
                                                        QUuid::WithoutBraces));
    QObject context;
    bool delivered = false;
    firestore::ListenerRegistration listener
        = marker.addSnapshotListener(&context,
                                     [&delivered](const firestore::DocumentSnapshot &snapshot) {
                                         delivered = delivered || snapshot.exists();
                                     });
    QCoro::waitFor(marker.set({{QStringLiteral("at"), firestore::Timestamp::now()}}));
    return QTest::qWaitFor([&delivered] { return delivered; }, timeoutMs);
}

} // namespace veltora::test
