#pragma once

#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/wait_for.h"
#include "tests/support/embedded_accounts_fixture.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <functional>

namespace veltora::test {

/// A fresh embedded store and accounts as the default app, with the privileged account
/// service on the embedded accounts and the blog site's address set.
class BlogFixture : public EmbeddedAccountsFixture
{
protected:
    void SetUp() override;

    /// Whether the address signs in with the password on the embedded accounts.
    bool signsIn(const QString &email, const QString &password) const;

    QString add(const QString &collection, const firestore::Map &data) const;

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = kWaitMs);

    static inline const QString kBlogUrl = QStringLiteral("https://blog.veltora.test");

    QString editor; ///< the signed-in staff member (an admin)
};

} // namespace veltora::test
