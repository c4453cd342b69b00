/*
 * A gtest fixture that gives each test its own embedded store and signs accounts in through the
 * process-wide Auth and Firestore instances. SetUp builds the store and resets the shared session
 * values. The helpers then block on the asynchronous auth and database calls with QCoro::waitFor,
 * so tests read as sequential code. Profiles live at users/<uid>, and every account shares one
 * password.
 */
#pragma once

#include "app/session/session_state.h"
#include "platform/core/default_app.h"
#include "tests/stubs/embedded_test_app.h"

#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/firestore/firestore.h"

#include <QCoroTask>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace veltora::app::test {

/// A fresh embedded store (database and accounts) in a temporary folder, installed as
/// the default app, and the process-wide sign-in values back at their start.
class AppTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_store = std::make_unique<veltora::test::EmbeddedTestApp>();
        // A fatal assertion in SetUp makes gtest skip the test body, so an invalid store never
        // reaches a test.
        ASSERT_TRUE(m_store->isValid());
        m_app = m_store->app();
        // The session values are process-wide and outlive each test, so they are reset here: the
        // flag to not verified and the countdown to its full idle limit.
        veltora::session::SessionState::isSession2faVerified().setValue(false);
        veltora::session::SessionState::sessionTimeNotifier().setValue(
            veltora::session::SessionState::kIdleLimitSeconds);
    }

    void TearDown() override
    {
        // The store goes first, and then the flag is cleared again so a test that set it does not
        // leak it into the next one.
        m_store.reset();
        veltora::session::SessionState::isSession2faVerified().setValue(false);
    }

    QString storePath() const { return m_store->storePath(); }
    // These answer whatever instance is installed now, so a test that calls Auth::setInstance
    // changes what every helper uses.
    firestore::Firestore *db() const { return firestore::Firestore::instance(); }
    auth::Auth *auth() const { return auth::Auth::instance(); }

    /// Makes an account and answers its id.
    QString createAccount(const QString &email)
    {
        auth::EmbeddedAccountAdmin admin(storePath());
        // Blocks until the account exists; only its uid is kept.
        return QCoro::waitFor(admin.createUser(email, password(), QStringLiteral("Hesap"))).uid;
    }

    void signIn(const QString &email)
    {
        QCoro::waitFor(auth()->signInWithEmailAndPassword(email, password()));
    }

    /// A staff account with its profile, signed in; answers its id.
    QString signedInStaff(const firestore::Map &profile)
    {
        // The counter starts at 0 in each fixture, so the first account of a test is staff1, the
        // next staff2, and so on.
        const QString email = QStringLiteral("staff%1@veltora.test").arg(++m_accounts);
        const QString uid = createAccount(email);
        // The profile is written before sign-in, so it is already stored when the sign-in
        // completes.
        setProfile(uid, profile);
        signIn(email);
        return uid;
    }

    void setProfile(const QString &uid, const firestore::Map &data)
    {
        QCoro::waitFor(db()->doc(QStringLiteral("users/") + uid).set(data));
    }

    void updateProfile(const QString &uid, const firestore::Map &fields)
    {
        // Changes only the given fields; the sign-out test relies on this failing when the
        // document is missing.
        QCoro::waitFor(db()->doc(QStringLiteral("users/") + uid).update(fields));
    }

    void deleteProfile(const QString &uid)
    {
        QCoro::waitFor(db()->doc(QStringLiteral("users/") + uid).remove());
    }

    firestore::DocumentSnapshot profile(const QString &uid)
    {
        return QCoro::waitFor(db()->doc(QStringLiteral("users/") + uid).get());
    }

    static QString password() { return QStringLiteral("Dogru-Sifre-2024!"); }

    std::unique_ptr<veltora::test::EmbeddedTestApp> m_store;
    core::DefaultApp *m_app = nullptr;
    int m_accounts = 0;
};

} // namespace veltora::app::test
