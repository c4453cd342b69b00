#pragma once

#include "platform/firestore/firestore.h"
#include "tests/stubs/embedded_store_test.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/run_task.h"
#include "tests/stubs/test_key_pair.h"
#include "tests/stubs/test_settings.h"
#include "tests/stubs/wait_for.h"
#include "tests/support/signed_in_staff.h"

#include <QColor>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace veltora::members {
class ReportsManagementView;
class RequestCard;
} // namespace veltora::members

namespace veltora::test {

/// The requests centre in a window on a temporary embedded store, with push going to a
/// local stub that accepts every send.
class RequestsFixture : public EmbeddedStoreTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    members::ReportsManagementView *open();

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = kWaitMs);

    /// Adds a request with a creation time `seconds` after a fixed start (none when < 0).
    QString addRequest(firestore::Map fields, qint64 seconds = 0);
    void setDoc(const QString &path, const firestore::Map &fields);
    firestore::DocumentSnapshot doc(const QString &path);
    /// The member's notifications, oldest first.
    QList<firestore::DocumentSnapshot> notifications(const QString &uid);
    /// The push messages the stub received, in order.
    QList<QJsonObject> pushes() const;
    /// The text of the message bar shown over the view, or empty.
    QString barText() const;
    QColor barColor() const;
    /// Runs a card's operation and waits until it ended.
    void runOperation(const QString &requestId, const std::function<void()> &click);
    /// The card of a request in the shown tab, or null.
    members::RequestCard *card(const QString &requestId);

    TestSettings settings;
    TestKeyPair keys;
    HttpStub pushStub;
    /// The store file the screen works on.
    QString storePath() const { return dir.filePath(QStringLiteral("store.db")); }

    members::ReportsManagementView *view = nullptr;
    /// The moderator at the desk: an admin, signed in.
    std::unique_ptr<SignedInStaff> moderator;
};

} // namespace veltora::test
