#pragma once

#include "platform/firestore/firestore.h"
#include "tests/members/faulty_backend.h"
#include "tests/stubs/embedded_store_test.h"
#include "tests/stubs/wait_for.h"
#include "tests/support/signed_in_staff.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veltora::test {

/// A temporary embedded store installed as the default database, with a head manager
/// (`boss`, signed in) and an admin (`staff`) among the accounts and profiles. Its queries
/// can be made to fail.
class MemberStoreFixture : public EmbeddedStoreTest
{
protected:
    void SetUp() override;
    std::unique_ptr<firestore::FirestoreBackend> makeBackend(const QString &path) override;

    firestore::DocumentSnapshot get(const QString &path) const;
    void set(const QString &path, const firestore::Map &fields) const;
    /// Writes many documents in batches of 500.
    void setMany(const QList<QPair<QString, firestore::Map>> &docs) const;
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = kWaitMs);

    void TearDown() override;

    FaultyBackend *backend = nullptr;
    std::unique_ptr<SignedInStaff> signedIn;
    QString boss;
    QString staff;
};

} // namespace veltora::test
