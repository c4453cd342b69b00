#pragma once

#include "auth.h"
#include "embedded_test_app.h"
#include "firestore.h"
#include "qt_printers.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veltora::test {

/// A fresh embedded store and accounts as the default app, with the privileged account
/// service on the embedded accounts and the blog site's address set.
class BlogFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// An account with a profile of the given role; answers its id.
    QString addAccount(const QString &email, const QString &role, const firestore::Map &extra = {});
    /// Whether the address signs in with the password on the embedded accounts.
    bool signsIn(const QString &email, const QString &password) const;

    firestore::DocumentSnapshot get(const QString &path) const;
    void set(const QString &path, const firestore::Map &data, bool merge = false) const;
    QString add(const QString &collection, const firestore::Map &data) const;
    QList<firestore::DocumentSnapshot> documents(const QString &collection) const;

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

    static inline const QString kPassword = QStringLiteral("Kalici-Sifre-2024!");
    static inline const QString kBlogUrl = QStringLiteral("https://blog.veltora.test");

    firestore::Firestore *db() const { return firestore::Firestore::instance(); }

    std::unique_ptr<EmbeddedTestApp> store;
};

} // namespace veltora::test
