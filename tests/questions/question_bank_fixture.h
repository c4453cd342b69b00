#pragma once

#include "app/dashboard/staff_context.h"
#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/test_key_pair.h"
#include "tests/stubs/test_settings.h"
#include "tests/stubs/wait_for.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veltora::test {

/// A temporary embedded store with two staff accounts (an admin and a head manager)
/// and push set up against a local stub that accepts every send.
class QuestionBankFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Signs the given account in (after signing out whoever was signed in).
    void signIn(const auth::AuthUser &account);
    /// The signed-in account as the dashboard hands it to the question bank, with a profile
    /// name that differs from the account's own.
    dashboard::StaffContext signedInStaff(const QString &role) const;

    firestore::DocumentSnapshot get(const QString &path) const;
    QList<firestore::DocumentSnapshot> all(const QString &collection) const;
    void set(const QString &path, const firestore::Map &fields) const;
    /// Adds a test with a server time stamp and answers its id.
    QString addTest(firestore::Map fields) const;

    /// Spoils a stored document through a connection of its own, as another program's
    /// faulty write would leave it: every query that reads it fails.
    void damage(const QString &path) const;

    /// The topics and device tokens the push stub was asked to send to.
    QStringList pushTargets() const;
    /// Waits for `condition` while events run; false after `timeoutMs` (the tests' common
    /// wait: a loaded machine takes its time, the condition decides).
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = kWaitMs);

    static inline const QString kPassword = QStringLiteral("Sinav-Hazirlik-2024!");

    QTemporaryDir dir;
    TestSettings settings;
    TestKeyPair keys;
    HttpStub pushStub;
    std::unique_ptr<firestore::Firestore> db;
    std::unique_ptr<auth::Auth> authClient;
    auth::AuthUser admin;
    auth::AuthUser manager;
};

} // namespace veltora::test
