/*
 * Tests sign-in at the level of the account store: error codes and their Turkish messages, lockout
 * after repeated failures, guesses racing from several connections, the timing of unknown
 * addresses, refusal of a database that is not an account store, hash-only storage and coexistence
 * with document tables in the same file. Accounts are made with EmbeddedAccountAdmin, and sign-ins
 * go either through EmbeddedAuthBackend or straight to AccountStore. Passing time is simulated by
 * letTimePass, which rewrites failure and lock timestamps through the fixture's SQL connection, so
 * expiry rules can be checked without waiting.
 */
#include "tests/auth/auth_test_fixture.h"

#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"

#include "platform/auth/account_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace veltora::auth::test {
namespace {

const QString kSignInPassword = QStringLiteral("Dogru-Parola-7");

class EmbeddedSignInTest : public AuthTestFixture
{
protected:
    // Uses EXPECT instead of ASSERT because the helper returns a value; on failure it hands back a
    // default AuthUser. Every account gets the same display name, which OutcomesOfSignIn checks.
    AuthUser createAccount(const QString &email, const QString &password = kSignInPassword)
    {
        EmbeddedAccountAdmin admin(storePath());
        const auto created = settle(admin.createUser(email, password, QStringLiteral("Ayşe")));
        EXPECT_EQ(created.error, QString());
        return created.value;
    }

    // Only the error code is returned; an empty string means the backend signed in.
    QString signInError(EmbeddedAuthBackend &backend, const QString &email, const QString &password)
    {
        return settle(backend.signInWithEmailAndPassword(email, password)).error;
    }

    /// Moves every recorded failure and lock of the store back in time.
    void letTimePass(qint64 minutes)
    {
        // Minutes become milliseconds, for example 16 minutes gives 960000; locks are clamped at
        // zero so they never go negative.
        const QByteArray ms = QByteArray::number(minutes * 60 * 1000);
        sql("UPDATE auth_sign_in_failures SET failed_at = failed_at - " + ms
            + "; UPDATE auth_accounts SET locked_until = MAX(0, locked_until - " + ms + ");");
    }
};

// One sign-in attempt and its expected code; the email is converted with fromUtf8 before use.
struct SignInCase
{
    const char *name;
    const char *email;
    QString password;
    const char *expectedError; ///< empty: signed in
};

TEST_F(EmbeddedSignInTest, RefusalsAreWrittenInTurkish)
{
    createAccount(QStringLiteral("aktif@veltora.test"));
    EmbeddedAuthBackend backend(storePath());
    EmbeddedAccountAdmin admin(storePath());
    // Each case is a lambda so the call runs inside its own SCOPED_TRACE; comparing std::string
    // values makes a failure print both texts.
    const struct
    {
        const char *name;
        std::function<QString()> message;
        QString expected;
    } cases[] = {
        {"wrong password",
         [&] {
             return settle(backend.signInWithEmailAndPassword(QStringLiteral("aktif@veltora.test"),
                                                              QStringLiteral("yanlis")))
                 .message;
         },
         QStringLiteral("Şifre hatalı ya da kullanıcının bir şifresi yok.")},
        {"unknown account",
         [&] {
             return settle(backend.signInWithEmailAndPassword(QStringLiteral("yok@veltora.test"),
                                                              kSignInPassword))
                 .message;
         },
         QStringLiteral("Bu bilgilere ait bir kullanıcı kaydı yok.")},
        {"malformed address",
         [&] {
             return settle(backend.signInWithEmailAndPassword(QStringLiteral("adres"), kSignInPassword))
                 .message;
         },
         QStringLiteral("E-posta adresi geçerli bir biçimde değil.")},
        {"address in use",
         [&] {
             // The in-use message comes from the admin's createUser, not from sign-in.
             return settle(admin.createUser(QStringLiteral("aktif@veltora.test"), kSignInPassword,
                                            QStringLiteral("İkinci")))
                 .message;
         },
         QStringLiteral("Bu e-posta adresi başka bir hesap tarafından kullanılıyor.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message().toStdString(), c.expected.toStdString());
    }
}

TEST_F(EmbeddedSignInTest, OutcomesOfSignIn)
{
    createAccount(QStringLiteral("aktif@veltora.test"));
    createAccount(QStringLiteral("kapali@veltora.test"));
    // Disabling is set directly in the table because the shown code has no call for it.
    sql("UPDATE auth_accounts SET disabled = 1 WHERE email = 'kapali@veltora.test'");
    createAccount(QStringLiteral("kilitli@veltora.test"));
    {
        // Five wrong passwords in a backend of its own lock the account before the cases run; each
        // is still reported as wrong-password.
        EmbeddedAuthBackend backend(storePath());
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(signInError(backend, QStringLiteral("kilitli@veltora.test"),
                                  QStringLiteral("yanlis-parola")),
                      QStringLiteral("wrong-password"));
        }
    }

    // Address matching ignores letter case, but neither the password nor the address is trimmed: a
    // trailing blank makes the password wrong and a leading blank makes the address malformed. The
    // locked account refuses even its right password.
    const SignInCase cases[] = {
        {"right password", "aktif@veltora.test", kSignInPassword, ""},
        {"address in other case", "AKTIF@Veltora.Test", kSignInPassword, ""},
        {"wrong password", "aktif@veltora.test", QStringLiteral("Dogru-Parola-8"), "wrong-password"},
        {"password with blank", "aktif@veltora.test", kSignInPassword + QLatin1Char(' '),
         "wrong-password"},
        {"unknown account", "yok@veltora.test", kSignInPassword, "user-not-found"},
        {"malformed address", "aktif.veltora.test", kSignInPassword, "invalid-email"},
        {"address with blank", " aktif@veltora.test", kSignInPassword, "invalid-email"},
        {"empty address", "", kSignInPassword, "invalid-email"},
        {"empty password", "aktif@veltora.test", QString(), "invalid-credential"},
        {"disabled account", "kapali@veltora.test", kSignInPassword, "user-disabled"},
        {"too many attempts, right password", "kilitli@veltora.test", kSignInPassword,
         "too-many-requests"},
    };
    for (const SignInCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh backend per case keeps a session from one case out of the next.
        EmbeddedAuthBackend backend(storePath());
        const auto outcome = settle(
            backend.signInWithEmailAndPassword(QString::fromUtf8(c.email), c.password));
        EXPECT_EQ(outcome.error, QString::fromUtf8(c.expectedError));
        if (outcome.error.isEmpty()) {
            ASSERT_TRUE(backend.currentUser().has_value());
            EXPECT_EQ(backend.currentUser()->email, QStringLiteral("aktif@veltora.test"));
            EXPECT_EQ(backend.currentUser()->displayName, QStringLiteral("Ayşe"));
            // The user returned by the call equals the one the backend now holds; every refusal
            // leaves no current user.
            EXPECT_EQ(*backend.currentUser(), outcome.value);
        } else {
            EXPECT_FALSE(backend.currentUser().has_value());
        }
    }
}

TEST_F(EmbeddedSignInTest, LockoutCountsFailuresWithinTheWindowOnly)
{
    const QString email = QStringLiteral("deneme@veltora.test");
    createAccount(email);
    EmbeddedAuthBackend backend(storePath());

    // A successful sign-in forgets earlier failures.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(signInError(backend, email, QStringLiteral("yanlis")), "wrong-password");
    // Four failures followed by a success and then four more failures end without a lock, so the
    // success reset the count.
    EXPECT_EQ(signInError(backend, email, kSignInPassword), QString());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(signInError(backend, email, QStringLiteral("yanlis")), "wrong-password");

    // Failures older than the window do not count.
    letTimePass(16);
    // After 16 simulated minutes the earlier four no longer count, so this fifth failure does not
    // lock.
    EXPECT_EQ(signInError(backend, email, QStringLiteral("yanlis")), "wrong-password");
    EXPECT_EQ(signInError(backend, email, kSignInPassword), QString());

    // The fifth failure in a row locks the account, even for the right password ...
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(signInError(backend, email, QStringLiteral("yanlis")), "wrong-password");
    // Five straight failures lock the account; ten minutes later it is still locked, and only
    // after six more does the right password work.
    EXPECT_EQ(signInError(backend, email, kSignInPassword), "too-many-requests");
    letTimePass(10);
    EXPECT_EQ(signInError(backend, email, kSignInPassword), "too-many-requests");
    // ... until the lock has run out.
    letTimePass(6);
    EXPECT_EQ(signInError(backend, email, kSignInPassword), QString());
}

TEST_F(EmbeddedSignInTest, GuessesAtOnceFromSeveralProgramsCountAgainstTheLimit)
{
    const QString email = QStringLiteral("hedef@veltora.test");
    createAccount(email);
    // Four programs (a connection each) guess wrong five times at once. (A right
    // password among them would clear the count whenever it happened to run early.)
    constexpr int programs = 4;
    constexpr int guesses = 5;
    // One AccountStore per program stands for a separate connection to the same file.
    std::vector<std::unique_ptr<AccountStore>> stores;
    for (int p = 0; p < programs; ++p)
        stores.push_back(std::make_unique<AccountStore>(storePath()));
    QThreadPool pool;
    // Every task needs its own thread, or tasks spinning below would hold every thread while the
    // rest never start and the barrier never opens.
    pool.setMaxThreadCount(programs * guesses);
    std::atomic<int> ready = 0;
    QList<QFuture<QString>> outcomes;
    for (int p = 0; p < programs; ++p) {
        for (int g = 0; g < guesses; ++g) {
            const QString password = QStringLiteral("tahmin-%1-%2").arg(p).arg(g);
            AccountStore *store = stores[p].get();
            // Each task counts itself in, then spins until all 20 have arrived, so the guesses
            // reach the store as close to the same moment as possible.
            outcomes << QtConcurrent::run(&pool, [&ready, store, email, password] {
                ++ready;
                while (ready < programs * guesses)
                    QThread::yieldCurrentThread();
                return store->signIn(email, password).error;
            });
        }
    }
    int checked = 0;
    int refused = 0;
    for (QFuture<QString> &outcome : outcomes) {
        const QString error = outcome.result();
        if (error == QLatin1String("wrong-password"))
            ++checked;
        else if (error == QLatin1String("too-many-requests"))
            ++refused;
        else
            ADD_FAILURE() << error.toStdString();
    }
    // Exactly kMaxFailedAttempts guesses may be checked and the rest refused, which holds only if
    // counting a failure and testing the limit cannot interleave between connections.
    EXPECT_EQ(checked, AccountStore::kMaxFailedAttempts);
    EXPECT_EQ(checked + refused, programs * guesses);
}

TEST_F(EmbeddedSignInTest, UnknownAddressTakesAsLongAsAWrongPassword)
{
    createAccount(QStringLiteral("var@veltora.test"));
    AccountStore store(storePath());
    // Times three wrong sign-ins and keeps the middle one, so a single slow or fast run does not
    // decide the result.
    const auto timeOf = [&store](const QString &email) {
        QList<qint64> times;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer clock;
            clock.start();
            store.signIn(email, QStringLiteral("yanlis-parola"));
            times << clock.nsecsElapsed();
        }
        std::sort(times.begin(), times.end());
        return times[1];
    };
    // The first timing is thrown away so start-up costs do not land on either measured address.
    timeOf(QStringLiteral("yok@veltora.test")); // warms up
    const qint64 wrong = timeOf(QStringLiteral("var@veltora.test"));
    const qint64 unknown = timeOf(QStringLiteral("yok@veltora.test"));
    // The same hash; a wrong password also records its failure.
    EXPECT_GT(unknown, wrong / 4) << unknown << " ns against " << wrong << " ns";
    // Despite the equal timing, the unknown address is still reported as user-not-found.
    EXPECT_EQ(store.signIn(QStringLiteral("yok@veltora.test"), kSignInPassword).error, "user-not-found");
}

TEST_F(EmbeddedSignInTest, AccountsStayOutOfAnotherProgramsDatabase)
{
    // Gives the file a table of another program, so it is not an empty or account store file.
    sql("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('hello');");
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    AccountStore store(storePath());
    const AccountStore::Result result = store.signIn(QStringLiteral("a@veltora.test"), kSignInPassword);
    // The store refuses with internal-error, and its message names the file in native separators.
    EXPECT_EQ(result.error, "internal-error");
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(storePath())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is byte for byte unchanged and no write-ahead log was created, so the store wrote
    // nothing before refusing.
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(QFile::exists(storePath() + "-wal"));
}

TEST_F(EmbeddedSignInTest, PasswordsAreStoredOnlyAsHashes)
{
    const QString password = QStringLiteral("Gizli-Parola-Çok-Özel-42");
    createAccount(QStringLiteral("hash@veltora.test"), password);
    EmbeddedAuthBackend backend(storePath());
    ASSERT_EQ(signInError(backend, QStringLiteral("hash@veltora.test"), password), QString());
    // Changing the password leaves both the first and the second password to look for in the file.
    ASSERT_EQ(settle(backend.updatePassword(password + QStringLiteral("-yeni"))).error, QString());

    // Only one account exists, so the first row is its hash; it must be in argon2id encoded form
    // and must not contain the password.
    const QString hash = sqlValue("SELECT password_hash FROM auth_accounts");
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
    EXPECT_FALSE(hash.contains(password));

    // Nowhere in the file or its write-ahead log, in any state of the store.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(storePath() + suffix);
        // A missing write-ahead log is skipped rather than failed.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(password.toUtf8())) << suffix.toStdString();
        EXPECT_FALSE(bytes.contains((password + QStringLiteral("-yeni")).toUtf8()));
    }
}

TEST_F(EmbeddedSignInTest, LeavesTheDocumentDatabasePartOfTheFileAlone)
{
    // A format the documents read (a newer one is refused by both, before either writes).
    sql("PRAGMA user_version = 3;"
        "CREATE TABLE documents (path TEXT PRIMARY KEY, data BLOB);"
        "INSERT INTO documents VALUES ('users/a', x'00');");
    createAccount(QStringLiteral("birlikte@veltora.test"));
    EmbeddedAuthBackend backend(storePath());
    EXPECT_EQ(signInError(backend, QStringLiteral("birlikte@veltora.test"), kSignInPassword), QString());

    EXPECT_EQ(sqlValue("PRAGMA user_version"), QStringLiteral("3"));
    EXPECT_EQ(sqlValue("SELECT path FROM documents"), QStringLiteral("users/a"));
    // Opening the store switches the shared file to write-ahead logging, while the version number
    // and document row are kept.
    EXPECT_EQ(sqlValue("PRAGMA journal_mode"), QStringLiteral("wal"));
    // Escaping the underscore makes it literal rather than a wildcard, so the count covers every
    // table not named auth_ and must find only documents.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'auth\\_%' ESCAPE '\\'"),
              QStringLiteral("1"));
}

} // namespace
} // namespace veltora::auth::test
