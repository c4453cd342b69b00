#pragma once

#include "platform/firestore/firestore.h"
#include "tests/stubs/embedded_test_app.h"
#include "tests/support/signed_in_staff.h"

#include <gtest/gtest.h>

#include <memory>

namespace veltora::test {

/// A fresh embedded store and accounts as the default app, with the privileged account
/// service on the embedded accounts; staff accounts with profiles are added on request.
class EmbeddedAccountsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// An account with the password kPassword and a profile of the given role (its e-mail
    /// and, from the address, its name, then `extra`); answers its id.
    QString addAccount(const QString &email, const QString &role, const firestore::Map &extra = {});

    /// Signs the account in through the program's accounts client (signing out whoever
    /// was); answers its id.
    QString signIn(const QString &email, const QString &password = kPassword);

    firestore::DocumentSnapshot get(const QString &path) const;
    void set(const QString &path, const firestore::Map &data, bool merge = false) const;
    QList<firestore::DocumentSnapshot> documents(const QString &collection) const;

    static inline const QString kPassword = SignedInStaff::kPassword;

    firestore::Firestore *db() const { return firestore::Firestore::instance(); }

    std::unique_ptr<EmbeddedTestApp> store;
};

} // namespace veltora::test
