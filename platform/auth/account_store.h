#pragma once

#include "platform/auth/auth_types.h"

#include <QCoroTask>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;

namespace veltora::auth {

/// The embedded accounts in the store's SQLite file (tables `auth_*`; the rest of the
/// file belongs to the document database). Passwords are kept only as Argon2id hashes.
/// The operations block (SQLite and hashing): run them with `run`, which moves them
/// off the calling thread. One connection per object, guarded by a mutex.
class AccountStore
{
public:
    /// What an operation answers: an account, or an error code of AuthException.
    struct Result
    {
        AuthUser user;
        QString error;
        QString message;

        bool ok() const { return error.isEmpty(); }
        static Result success(const AuthUser &user);
        static Result failure(const QString &code, const QString &message);
    };

    static constexpr int kMinPasswordLength = 6;
    /// The refusal of a password shorter than kMinPasswordLength.
    static Result weakPassword();
    static constexpr int kMaxFailedAttempts = 5;
    static constexpr qint64 kFailureWindowMs = 15 * 60 * 1000;
    static constexpr qint64 kLockoutMs = 15 * 60 * 1000;
    static constexpr qint64 kResetCodeLifetimeMs = 60 * 60 * 1000;

    explicit AccountStore(const QString &path);
    ~AccountStore();
    AccountStore(const AccountStore &) = delete;
    AccountStore &operator=(const AccountStore &) = delete;

    /// The embedded store's file: setting `store/path`, default `<data folder>/veltora_store.db`.
    static QString defaultPath();
    QString path() const { return m_path; }

    static bool isValidEmail(const QString &email);
    /// A new account id: 28 characters of [A-Za-z0-9] from the system's secure source.
    static QString newUid();

    /// Runs `work` on a worker thread and answers its account, or raises its error.
    static QCoro::Task<AuthUser> run(std::shared_ptr<AccountStore> store,
                                     std::function<Result(AccountStore &)> work);

    /// Checks e-mail address and password, counting failures per account: after
    /// kMaxFailedAttempts wrong passwords within kFailureWindowMs the account refuses
    /// every attempt for kLockoutMs. An attempt counts before its password is checked,
    /// so that no more than kMaxFailedAttempts are ever checked, even at once.
    Result signIn(const QString &email, const QString &password);
    /// Errors "invalid-email" and "user-not-found".
    Result findByEmail(const QString &email);
    Result findByUid(const QString &uid);
    Result create(const QString &email, const QString &password, const QString &displayName);
    Result setPassword(const QString &uid, const QString &password);
    Result setDisplayName(const QString &uid, const QString &displayName);
    /// Makes a one-time password-reset code for the account with this address and
    /// answers it in `code`; only its hash is stored, an earlier code of the account
    /// is dropped.
    Result issueResetCode(const QString &email, QString *code);
    /// Sets the password with a code of issueResetCode and consumes the code. Errors
    /// "invalid-action-code", "expired-action-code", "weak-password".
    Result redeemResetCode(const QString &code, const QString &newPassword);

private:
    struct Row;

    /// Opens the store on first use; answers an internal-error when it cannot.
    std::optional<Result> openFailure();
    /// The error of the last SQLite call; for a damaged file (found now or earlier, by
    /// this connection or the document database's) the message that says what to do.
    Result storeError() const;
    /// storeError(), after rolling back the open transaction.
    Result rolledBackStoreError();
    /// Opens a write transaction; never once the file is known to be damaged.
    bool beginWrite();
    bool exec(const char *sql);
    std::optional<Row> readAccount(const char *whereColumn, const QString &key, bool *failed);
    /// The account whose `whereColumn` is `key`, user-not-found or a store error.
    Result accountBy(const char *whereColumn, const QString &key);
    /// Runs `sql`, an UPDATE of one account with ?1 its uid and ?2 `value`, and answers
    /// the account as it is then.
    Result updateAccount(const char *sql, const QString &uid, const QString &value);
    static QString normalizedEmail(const QString &email);
    static QByteArray hashPassword(const QString &password);
    /// Hashes a new password into `hash`; weak-password when it is too short, an internal
    /// error when it cannot be hashed.
    static std::optional<Result> hashNewPassword(const QString &password, QByteArray *hash);
    static bool verifyPassword(const QByteArray &hash, const QString &password);
    /// A hash of a random password, checked for unknown addresses.
    static QByteArray dummyHash();
    static QString hashResetCode(const QString &code);
    static qint64 now();

    const QString m_path;
    QMutex m_mutex;
    sqlite3 *m_db = nullptr;
};

} // namespace veltora::auth
