/*
 * Sets up and tears down a fresh question-bank environment for each test. SetUp opens an embedded
 * store file in a temporary directory, registers it as the Firestore instance, creates two
 * accounts and an Auth client on the same file, and writes their user profiles with a role and a
 * device token before starting the push stub. The other helpers wrap the store's asynchronous
 * calls in QCoro::waitFor, so tests read and write in straight-line code. damage corrupts a
 * document behind the store's back through its own SQLite connection, and pushTargets reads back
 * what the push stub received. TearDown clears the global instances before destroying the objects
 * they point to.
 */
#include "tests/questions/question_bank_fixture.h"

#include "app/services/fcm_service.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"
#include "platform/firestore/embedded_backend.h"
#include "tests/stubs/push_stub_setup.h"
#include "tests/stubs/wait_for.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sqlite3.h>

namespace veltora::test {

using firestore::Map;

void QuestionBankFixture::SetUp()
{
    // Without a created temporary directory the store path below would point nowhere.
    ASSERT_TRUE(dir.isValid());
    const QString storePath = dir.filePath(QStringLiteral("store.db"));
    // The store, the account admin and the Auth backend all open this same file, so accounts and
    // documents created by either are seen by the other.
    db = std::make_unique<firestore::Firestore>(
        std::make_unique<firestore::EmbeddedBackend>(storePath));
    firestore::Firestore::setInstance(db.get());

    // Accounts are created before the Auth client exists; `accounts` is local and goes away when
    // SetUp returns.
    auth::EmbeddedAccountAdmin accounts(storePath);
    admin = QCoro::waitFor(accounts.createUser(QStringLiteral("ayse@veltora.test"), kPassword,
                                               QStringLiteral("Ayşe Yılmaz")));
    manager = QCoro::waitFor(accounts.createUser(QStringLiteral("mehmet@veltora.test"), kPassword,
                                                 QStringLiteral("Mehmet Demir")));
    authClient = std::make_unique<auth::Auth>(
        std::make_unique<auth::EmbeddedAuthBackend>(storePath));
    // The profile roles matter: "admin" needs approval, and "yonetici" is the exact head-manager
    // role that PracticeTest::isHeadManager accepts.
    auth::Auth::setInstance(authClient.get());
    set(QStringLiteral("users/") + admin.uid,
        {{QStringLiteral("role"), QStringLiteral("admin")},
         {QStringLiteral("fcmToken"), QStringLiteral("device-ayse")}});
    set(QStringLiteral("users/") + manager.uid,
        {{QStringLiteral("role"), QStringLiteral("yonetici")},
         {QStringLiteral("fcmToken"), QStringLiteral("device-mehmet")}});

    // ASSERT in a void SetUp ends the setup at once, so a test never runs without its push stub.
    ASSERT_TRUE(startPushStub(pushStub, keys, settings));
    // Also called in TearDown, so whatever this static cache holds starts and ends each test
    // empty.
    services::FcmService::resetTokenCache();
}

void QuestionBankFixture::TearDown()
{
    services::FcmService::resetTokenCache();
    // The global pointers are cleared before the objects are destroyed, so nothing can reach a
    // freed store or client between the two steps.
    auth::Auth::setInstance(nullptr);
    firestore::Firestore::setInstance(nullptr);
    authClient.reset();
    db.reset();
}

void QuestionBankFixture::signIn(const auth::AuthUser &account)
{
    // Signs out first when someone is signed in, so the fixture can switch accounts between staff
    // roles.
    if (authClient->currentUser())
        QCoro::waitFor(authClient->signOut());
    // Every fixture account shares kPassword, so signing in needs only the account.
    QCoro::waitFor(authClient->signInWithEmailAndPassword(account.email, kPassword));
}

dashboard::StaffContext QuestionBankFixture::signedInStaff(const QString &role) const
{
    // With nobody signed in this yields an empty AuthUser, so uid, email and name are all empty.
    const auth::AuthUser user = authClient->currentUser().value_or(auth::AuthUser());
    // The profile's name differs from the account's: stored authors must name the account.
    return dashboard::StaffContext{user.uid, user.email,
                                   user.displayName + QStringLiteral(" (profil)"), role,
                                   user.displayName};
}

firestore::DocumentSnapshot QuestionBankFixture::get(const QString &path) const
{
    return QCoro::waitFor(db->doc(path).get());
}

QList<firestore::DocumentSnapshot> QuestionBankFixture::all(const QString &collection) const
{
    return QCoro::waitFor(db->collection(collection).get()).docs();
}

void QuestionBankFixture::set(const QString &path, const Map &fields) const
{
    QCoro::waitFor(db->doc(path).set(fields));
}

QString QuestionBankFixture::addTest(Map fields) const
{
    // Every test added here carries a server-time createdAt.
    fields.insert(QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp());
    return QCoro::waitFor(db->collection(QStringLiteral("practice_tests")).add(fields)).id();
}

void QuestionBankFixture::damage(const QString &path) const
{
    // This is a separate connection from the store's own, so the change bypasses the store's
    // writing and validation.
    sqlite3 *handle = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("store.db")).toUtf8().constData(), &handle),
              SQLITE_OK);
    // Waits up to 5000 ms for locks held by the store's connection instead of failing with
    // SQLITE_BUSY at once.
    sqlite3_busy_timeout(handle, 5000);
    // The data and a change-log entry, so that listeners read the document again.
    sqlite3_stmt *update = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle,
                                 "UPDATE documents SET data = 'not a document' WHERE path = ?", -1,
                                 &update, nullptr),
              SQLITE_OK);
    const QByteArray key = path.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding does not depend on `key`
    // staying alive.
    sqlite3_bind_text(update, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    // Exactly one changed row proves the path named an existing document.
    EXPECT_EQ(sqlite3_changes(handle), 1);
    sqlite3_finalize(update);
    sqlite3_stmt *change = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle,
                                 "INSERT INTO changes (collection, collection_id, path)"
                                 " VALUES (?, ?, ?)",
                                 -1, &change, nullptr),
              SQLITE_OK);
    // Drops the last path segment: "admin_requests/abc" gives "admin_requests", bound both as
    // collection and collection_id, which for a top-level path are the same.
    const QByteArray collection = path.section(QLatin1Char('/'), 0, -2).toUtf8();
    sqlite3_bind_text(change, 1, collection.constData(), int(collection.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(change, 2, collection.constData(), int(collection.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(change, 3, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(change), SQLITE_DONE);
    sqlite3_finalize(change);
    sqlite3_close(handle);
}

QStringList QuestionBankFixture::pushTargets() const
{
    QStringList targets;
    // Only requests whose path matches "/v1/" are read; each body's "message" object names either
    // a topic or a device token.
    for (const HttpStub::Request &request : pushStub.requests("/v1/")) {
        const QJsonObject message
            = QJsonDocument::fromJson(request.body).object().value("message").toObject();
        // Prefixes keep the two kinds apart, e.g. a topic send gives "topic:<name>" and a device
        // send "token:<token>".
        if (message.contains("topic"))
            targets.append("topic:" + message.value("topic").toString());
        else
            targets.append("token:" + message.value("token").toString());
    }
    return targets;
}

bool QuestionBankFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Forwards to the shared helper, so fixture tests and free helpers wait the same way.
    return veltora::test::waitFor(condition, timeoutMs);
}

} // namespace veltora::test
