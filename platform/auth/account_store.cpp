/*
 * Keeps email and password accounts in tables of the SQLite file that the document database also
 * uses. openFailure opens the connection lazily under m_mutex, refuses damaged or foreign files
 * and files the document database's rules reject, and adds the account tables. Each store
 * operation returns a Result; run carries one out on a worker thread and turns a failure into
 * AuthException. Multi-step writes run in transactions opened by beginWrite, and errors go through
 * storeError so that corruption is reported once. Password hashing and checking run outside the
 * mutex, which splits sign-in and reset-code redemption into separate locked phases.
 */
#include "platform/auth/account_store.h"

#include "platform/settings/settings.h"
#include "platform/store_file/store_damage.h"
#include "platform/store_file/store_file_rules.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <sodium.h>
#include <sqlite3.h>

namespace veltora::auth {

namespace {

// Runs on every open. IF NOT EXISTS makes it a no-op for a file that already has the tables, and
// BEGIN IMMEDIATE makes creation all or nothing. Failed sign-ins are rows with a millisecond time,
// indexed by uid and time for the prune and count queries; reset codes are stored only as their
// hash.
const char kSchema[] = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS auth_accounts (
    uid TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    display_name TEXT NOT NULL DEFAULT '',
    disabled INTEGER NOT NULL DEFAULT 0,
    locked_until INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS auth_sign_in_failures (
    uid TEXT NOT NULL,
    failed_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS auth_sign_in_failures_by_uid
    ON auth_sign_in_failures (uid, failed_at);
CREATE TABLE IF NOT EXISTS auth_password_resets (
    code_hash TEXT PRIMARY KEY,
    uid TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
COMMIT;
)sql";

/// Whether the file has every table and index of kSchema.
bool hasAccountTables(sqlite3 *db)
{
    // Exactly four matching names means every object exists; a failed prepare leaves stmt null,
    // which sqlite3_finalize accepts.
    sqlite3_stmt *stmt = nullptr;
    bool all = false;
    if (sqlite3_prepare_v2(db,
                           "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('auth_accounts', "
                           "'auth_sign_in_failures', 'auth_sign_in_failures_by_uid', "
                           "'auth_password_resets')",
                           -1, &stmt, nullptr)
            == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        all = sqlite3_column_int(stmt, 0) == 4;
    sqlite3_finalize(stmt);
    return all;
}

/// PRAGMA application_id of the store's file (the document database sets it too).
constexpr qint64 kStoreApplicationId = 0x56656c74;

/// Why the file must not get the account tables: it holds another program's data.
/// Empty when it is a store of this program or a new file.
QString foreignFileProblem(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    qint64 id = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        id = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    if (id < 0) {
        qWarning("auth: the store file could not be read: %s", sqlite3_errmsg(db));
        return QStringLiteral("okunabilir bir veritabanı değil");
    }
    if (id == kStoreApplicationId)
        return {};
    // A non-zero id other than the store's marks another program's file; zero means the file is
    // unmarked, so its table names decide.
    if (id != 0)
        return QStringLiteral("başka bir programa ait");
    static const QStringList storeTables = {QStringLiteral("documents"),
                                            QStringLiteral("field_index"),
                                            QStringLiteral("changes"), QStringLiteral("store_meta"),
                                            QStringLiteral("sqlite_sequence")};
    bool foreign = false;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt,
                           nullptr)
        == SQLITE_OK) {
        // Any table that is neither an auth_ table nor one of the document store's makes the file
        // foreign. A file with documents and auth_accounts passes; one with a customers table does
        // not.
        while (!foreign && sqlite3_step(stmt) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            foreign = !name.startsWith(QLatin1String("auth_")) && !storeTables.contains(name);
        }
    }
    sqlite3_finalize(stmt);
    return foreign ? QStringLiteral("bu programın veritabanı değil") : QString();
}

const char kIdAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QString randomText(int length)
{
    QString text;
    text.reserve(length);
    auto *random = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(kIdAlphabet[random->bounded(int(sizeof(kIdAlphabet) - 1))]));
    return text;
}

/// One prepared statement, finalized on scope exit.
class Statement
{
public:
    // A failed prepare leaves m_stmt null; step then answers SQLITE_ERROR, so a chain of binds
    // ending in run reports failure.
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool valid() const { return m_stmt != nullptr; }
    Statement &bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // when bind returns.
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int index, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    /// SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    bool run() { return step() == SQLITE_DONE; }
    QString text(int column) const
    {
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        // sqlite3_column_bytes is read after sqlite3_column_text, so it gives the length of the
        // UTF-8 text just fetched; bytes relies on the same order.
        return QString::fromUtf8(utf8, sqlite3_column_bytes(m_stmt, column));
    }
    QByteArray bytes(int column) const
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

AccountStore::Result invalidEmail()
{
    return AccountStore::Result::failure(QStringLiteral("invalid-email"),
                                         QStringLiteral(
                                             "E-posta adresi geçerli bir biçimde değil."));
}

AccountStore::Result userNotFound()
{
    return AccountStore::Result::failure(QStringLiteral("user-not-found"),
                                         QStringLiteral(
                                             "Bu bilgilere ait bir kullanıcı kaydı yok."));
}

/// What staff read of a failed call on the store file: a Turkish sentence for what they
/// can do about it. SQLite's own English text goes to the debug log only.
QString storeFailureText(sqlite3 *db, int code)
{
    qWarning().noquote() << "auth: store file error" << code << ":"
                         << (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    // Masking keeps the primary code, e.g. SQLITE_BUSY_SNAPSHOT (517) becomes 5, SQLITE_BUSY, so
    // extended codes share one sentence.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Hesap kayıtları başka bir program tarafından kilitli; biraz "
                              "sonra yeniden deneyin.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("Hesap kayıtlarının dosyasına yazılamıyor; dosyanın ve klasörünün "
                              "izinlerini denetleyin.");
    case SQLITE_FULL:
        return QStringLiteral("Hesap kayıtlarının bulunduğu disk dolu; yer açıp yeniden "
                              "deneyin.");
    default:
        return QStringLiteral("Hesap kayıtlarına ulaşılamadı (veritabanı hata kodu %1).").arg(code);
    }
}

AccountStore::Result hashingFailed()
{
    return AccountStore::Result::failure(QStringLiteral("internal-error"),
                                         QStringLiteral("Şifre güvenli biçime dönüştürülemedi."));
}

} // namespace

// An account as read, with what sign-in needs beyond AuthUser: the stored hash text and the lock's
// end in milliseconds since the epoch.
struct AccountStore::Row
{
    AuthUser user;
    QByteArray passwordHash;
    qint64 lockedUntil = 0;
};

AccountStore::Result AccountStore::Result::success(const AuthUser &user)
{
    Result result;
    result.user = user;
    return result;
}

AccountStore::Result AccountStore::Result::failure(const QString &code, const QString &message)
{
    Result result;
    result.error = code;
    result.message = message;
    return result;
}

// Only remembers the path; the file is opened by openFailure on the first operation.
AccountStore::AccountStore(const QString &path)
    : m_path(path)
{
    // Idempotent and thread-safe; a failure shows up as a failing hash later.
    if (sodium_init() < 0)
        qWarning("auth: the password hashing library could not start");
}

AccountStore::~AccountStore()
{
    // A damaged file keeps what it has: not even the log is copied into it.
    if (m_db && storefile::StoreDamage::isReported(m_path))
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (m_db)
        sqlite3_close_v2(m_db);
}

QString AccountStore::defaultPath()
{
    // The store/path setting wins; otherwise veltora_store.db in the data folder is used.
    return settings::Settings::value(QStringLiteral("store/path"),
                                     settings::Settings::dataPath(
                                         QStringLiteral("veltora_store.db")));
}

bool AccountStore::isValidEmail(const QString &email)
{
    // Local part without blanks or "@"; a domain of at least two dot-separated labels.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[^\s@]+@)")
        + QStringLiteral(R"([A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)")
        + QStringLiteral(R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$)"));
    return pattern.match(email).hasMatch();
}

QString AccountStore::newUid()
{
    // 28 characters from 62 give about 166 bits of randomness.
    return randomText(28);
}

QCoro::Task<AuthUser> AccountStore::run(std::shared_ptr<AccountStore> store,
                                        std::function<Result(AccountStore &)> work)
{
    // The future is a named local: GCC 12 mishandles temporaries inside co_await.
    QFuture<Result> future = QtConcurrent::run([store, work] { return work(*store); });
    const Result result = co_await future;
    // A failed Result becomes an AuthException with its code and message; a success yields its
    // user.
    if (!result.ok())
        throw AuthException(result.error, result.message);
    co_return result.user;
}

std::optional<AccountStore::Result> AccountStore::openFailure()
{
    // Once a connection is held nothing is checked again; until then, every call retries the whole
    // sequence.
    if (m_db)
        return std::nullopt;
    // Opening may write the account tables: not into a file found damaged.
    if (storefile::StoreDamage::isReported(m_path))
        return storeError();
    // The document database's rules for the file: an empty file is damaged, a folder
    // that cannot be written is refused, and a new file is made whole before use.
    if (const QString refusal = storefile::StoreFileRules::refusal(m_path); !refusal.isEmpty())
        return Result::failure(QStringLiteral("internal-error"), refusal);
    if (const QString error = storefile::StoreFileRules::createIfMissing(m_path,
                                                                         kStoreApplicationId);
        !error.isEmpty())
        return Result::failure(QStringLiteral("internal-error"), error);
    // A refused file is left as it was found: the log files this connection makes go again.
    QStringList madeHere;
    // Side files that already exist belong to another connection and are kept; only the ones
    // missing now would be made by this connection.
    for (const QString &side : {m_path + QLatin1String("-wal"), m_path + QLatin1String("-shm")}) {
        if (!QFileInfo::exists(side))
            madeHere.append(side);
    }
    sqlite3 *db = nullptr;
    // There is no SQLITE_OPEN_CREATE because createIfMissing has made the file; FULLMUTEX
    // serialises use of the connection across threads.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &db, flags, nullptr);
        rc != SQLITE_OK) {
        // sqlite3_open_v2 usually hands back a handle even on failure; that handle carries the
        // extended code and must be closed.
        const QString error = storeFailureText(db, db ? sqlite3_extended_errcode(db) : rc);
        sqlite3_close_v2(db);
        return Result::failure(QStringLiteral("internal-error"), error);
    }
    // The document database shares the file through its own connection.
    sqlite3_busy_timeout(db, 5000);
    // The foreign-file check runs first, then the document database's format rules; either reason
    // closes the connection and removes the side files it made.
    QString why = foreignFileProblem(db);
    if (why.isEmpty())
        why = storefile::StoreFileRules::formatRefusal(db);
    if (!why.isEmpty()) {
        sqlite3_close_v2(db);
        for (const QString &side : std::as_const(madeHere))
            QFile::remove(side);
        return Result::failure(QStringLiteral("internal-error"),
                               QStringLiteral("%1 dosyası %2; dosyaya dokunulmadı.")
                                   .arg(QDir::toNativeSeparators(m_path), why));
    }
    // In WAL mode the document database's connection can read while this one writes; a failure to
    // switch is only logged.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        qWarning("auth: the store could not switch to WAL: %s", sqlite3_errmsg(db));
    // Making the tables is a write: it waits for a check of the whole file that runs.
    // A file that has them is read at once.
    if (!hasAccountTables(db) && storefile::StoreDamage::isReportedAfterCheck(m_path)) {
        sqlite3_close_v2(db);
        return storeError();
    }
    // The ROLLBACK ends the BEGIN IMMEDIATE that kSchema opens, in case a later statement in it
    // failed.
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString error = storeFailureText(db, sqlite3_extended_errcode(db));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        return Result::failure(QStringLiteral("internal-error"), error);
    }
    // Only a connection that passed every check and has the tables is kept.
    m_db = db;
    return std::nullopt;
}

AccountStore::Result AccountStore::storeError() const
{
    // Built from the connection's last error, so it must be called before any other statement runs
    // on the connection.
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    const int code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_OK;
    const int primary = code & 0xff;
    // CORRUPT or NOTADB reports the file damaged once; from then on every failure, of any kind,
    // answers with the damage message.
    if ((primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        && !storefile::StoreDamage::isReported(m_path)) {
        // From now on neither the accounts nor the documents write to the file.
        qWarning().noquote() << "Store file" << QDir::toNativeSeparators(m_path)
                             << "is damaged:" << detail;
        storefile::StoreDamage::report(m_path);
    }
    if (storefile::StoreDamage::isReported(m_path))
        return Result::failure(QStringLiteral("internal-error"),
                               storefile::StoreDamage::message(m_path));
    // Without a connection the code is SQLITE_OK, which gives the generic sentence with code 0.
    return Result::failure(QStringLiteral("internal-error"), storeFailureText(m_db, code));
}

AccountStore::Result AccountStore::rolledBackStoreError()
{
    // The error is taken before ROLLBACK, which would replace the connection's last error.
    const Result failure = storeError();
    exec("ROLLBACK");
    return failure;
}

bool AccountStore::beginWrite()
{
    // BEGIN IMMEDIATE takes the write lock at once, so reads inside see data that no other writer
    // can change before COMMIT; a lock held elsewhere is waited for up to the busy timeout.
    return !storefile::StoreDamage::isReportedAfterCheck(m_path) && exec("BEGIN IMMEDIATE");
}

bool AccountStore::exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<AccountStore::Row> AccountStore::readAccount(const char *whereColumn,
                                                           const QString &key, bool *failed)
{
    *failed = false;
    // whereColumn is pasted into the SQL, so callers pass only the literal column names uid or
    // email; the key itself is bound.
    const QByteArray sql = QByteArray("SELECT uid, email, display_name, disabled, password_hash, "
                                      "locked_until FROM auth_accounts WHERE ")
                           + whereColumn + " = ?1";
    Statement select(m_db, sql.constData());
    if (!select.valid()) {
        *failed = true;
        return std::nullopt;
    }
    select.bind(1, key);
    const int rc = select.step();
    // SQLITE_DONE means there is no such account and leaves failed false; any other code is a
    // store failure.
    if (rc != SQLITE_ROW) {
        *failed = rc != SQLITE_DONE;
        return std::nullopt;
    }
    Row row;
    row.user.uid = select.text(0);
    row.user.email = select.text(1);
    row.user.displayName = select.text(2);
    row.user.disabled = select.integer(3) != 0;
    row.passwordHash = select.bytes(4);
    row.lockedUntil = select.integer(5);
    return row;
}

AccountStore::Result AccountStore::accountBy(const char *whereColumn, const QString &key)
{
    bool failed = false;
    const std::optional<Row> row = readAccount(whereColumn, key, &failed);
    // Three outcomes: the account, a store error, or user-not-found when the read succeeded
    // without a row.
    return row ? Result::success(row->user) : (failed ? storeError() : userNotFound());
}

AccountStore::Result AccountStore::updateAccount(const char *sql, const QString &uid,
                                                 const QString &value)
{
    // The update runs as one statement in autocommit; sql must use ?1 for the uid and ?2 for the
    // value.
    if (storefile::StoreDamage::isReportedAfterCheck(m_path))
        return storeError();
    Statement update(m_db, sql);
    if (!update.bind(1, uid).bind(2, value).run())
        return storeError();
    // No changed row means that no account has that uid.
    if (sqlite3_changes(m_db) == 0)
        return userNotFound();
    // The account is read again so that the answer shows the stored values.
    return accountBy("uid", uid);
}

AccountStore::Result AccountStore::weakPassword()
{
    return Result::failure(QStringLiteral("weak-password"),
                           QStringLiteral("Şifre en az %1 karakter olmalı.").arg(kMinPasswordLength));
}

QString AccountStore::normalizedEmail(const QString &email)
{
    return email.toLower();
}

std::optional<AccountStore::Result> AccountStore::hashNewPassword(const QString &password,
                                                                  QByteArray *hash)
{
    // The length counts the QString's UTF-16 units, and the check comes before any hashing.
    if (password.size() < kMinPasswordLength)
        return weakPassword();
    *hash = hashPassword(password);
    if (hash->isEmpty())
        return hashingFailed();
    return std::nullopt;
}

QByteArray AccountStore::hashPassword(const QString &password)
{
    QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The output is a null-terminated text that records the algorithm, its parameters and the
    // salt, so verifying needs nothing besides it.
    const int rc = crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // The UTF-8 copy of the password is wiped before returning; an empty answer means hashing
    // failed, e.g. for lack of memory.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return rc == 0 ? QByteArray(hash) : QByteArray();
}

bool AccountStore::verifyPassword(const QByteArray &hash, const QString &password)
{
    QByteArray utf8 = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                             quint64(utf8.size()))
                    == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return ok;
}

QString AccountStore::hashResetCode(const QString &code)
{
    // The code is stored and looked up as its SHA-256 in 64 hexadecimal characters, so the table
    // holds no code that could be redeemed as it stands.
    return QString::fromLatin1(
        QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex());
}

qint64 AccountStore::now()
{
    // Milliseconds since the epoch, the unit of every time column.
    return QDateTime::currentMSecsSinceEpoch();
}

AccountStore::Result AccountStore::signIn(const QString &email, const QString &password)
{
    if (!isValidEmail(email))
        return invalidEmail();
    if (password.isEmpty()) {
        return Result::failure(QStringLiteral("invalid-credential"),
                               QStringLiteral("Girilen giriş bilgileri hatalı, bozuk ya da "
                                              "süresi dolmuş."));
    }
    const Result tooMany
        = Result::failure(QStringLiteral("too-many-requests"),
                          QStringLiteral(
                              "Çok sayıda başarısız giriş denemesi nedeniyle bu hesaba erişim "
                              "geçici olarak durduruldu."));
    // row is filled in the first locked phase and used after the lock is released.
    std::optional<Row> row;
    {
        QMutexLocker lock(&m_mutex);
        if (const std::optional<Result> failure = openFailure())
            return *failure;
        // The attempt is counted before the slow check, in one write transaction of
        // the file: guesses in flight, from any program, count against the limit.
        if (!beginWrite())
            return storeError();
        bool failed = false;
        row = readAccount("email", normalizedEmail(email), &failed);
        if (failed)
            return rolledBackStoreError();
        if (row) {
            const qint64 at = now();
            // A lock that is still running refuses the attempt before anything is counted.
            if (row->lockedUntil > at) {
                exec("ROLLBACK");
                return tooMany;
            }
            Statement prune(m_db, "DELETE FROM auth_sign_in_failures "
                                  "WHERE uid = ?1 AND failed_at <= ?2");
            Statement count(m_db, "SELECT COUNT(*) FROM auth_sign_in_failures WHERE uid = ?1");
            // Failures at or before at minus kFailureWindowMs are deleted, so the count covers
            // only the window.
            if (!prune.bind(1, row->user.uid).bind(2, at - kFailureWindowMs).run()
                || count.bind(1, row->user.uid).step() != SQLITE_ROW)
                return rolledBackStoreError();
            // A full window refuses without checking the password and without adding a row.
            if (count.integer(0) >= kMaxFailedAttempts) {
                exec("ROLLBACK");
                return tooMany;
            }
            // This row stays unless the password turns out right, in which case all rows are
            // cleared.
            Statement insert(m_db, "INSERT INTO auth_sign_in_failures (uid, failed_at) "
                                   "VALUES (?1, ?2)");
            if (!insert.bind(1, row->user.uid).bind(2, at).run())
                return rolledBackStoreError();
        }
        // For an unknown address this commits an empty transaction.
        if (!exec("COMMIT"))
            return rolledBackStoreError();
    }

    // The slow part runs without the lock. An unknown address costs the same check,
    // so that the time of the answer does not tell which addresses have accounts.
    const bool matches = verifyPassword(row ? row->passwordHash : dummyHash(), password);
    if (!row)
        return userNotFound();

    // This phase needs no openFailure: a row was read, so the connection exists.
    QMutexLocker lock(&m_mutex);
    if (matches) {
        // Being disabled is told only after a correct password, and the failure rows are then left
        // in place.
        if (row->user.disabled) {
            return Result::failure(QStringLiteral("user-disabled"),
                                   QStringLiteral("Bu kullanıcı hesabı bir yönetici tarafından "
                                                  "devre dışı bırakıldı."));
        }
        if (storefile::StoreDamage::isReportedAfterCheck(m_path))
            return storeError();
        // A single statement in autocommit; a right password clears every counted failure of the
        // account.
        Statement clear(m_db, "DELETE FROM auth_sign_in_failures WHERE uid = ?1");
        if (!clear.bind(1, row->user.uid).run())
            return storeError();
        return Result::success(row->user);
    }

    // The attempt stays counted as a failure; the one that reaches the limit locks.
    const qint64 at = now();
    if (!beginWrite())
        return storeError();
    // The row added in the first phase lies within the window, so the count includes this attempt;
    // the wrong password that brings the count to kMaxFailedAttempts sets the lock.
    Statement count(m_db, "SELECT COUNT(*) FROM auth_sign_in_failures "
                          "WHERE uid = ?1 AND failed_at > ?2");
    bool ok = count.bind(1, row->user.uid).bind(2, at - kFailureWindowMs).step() == SQLITE_ROW;
    if (ok && count.integer(0) >= kMaxFailedAttempts) {
        Statement lockAccount(m_db, "UPDATE auth_accounts SET locked_until = ?2 WHERE uid = ?1");
        // locked_until becomes at plus kLockoutMs, and the first phase refuses attempts until
        // then.
        ok = lockAccount.bind(1, row->user.uid).bind(2, at + kLockoutMs).run();
    }
    if (!ok || !exec("COMMIT"))
        return rolledBackStoreError();
    return Result::failure(QStringLiteral("wrong-password"),
                           QStringLiteral("Şifre hatalı ya da kullanıcının bir şifresi "
                                          "yok."));
}

QByteArray AccountStore::dummyHash()
{
    // Made once, from random text that no password can be expected to match, and used for every
    // unknown address.
    static const QByteArray hash = hashPassword(newUid());
    return hash;
}

AccountStore::Result AccountStore::findByEmail(const QString &email)
{
    if (!isValidEmail(email))
        return invalidEmail();
    QMutexLocker lock(&m_mutex);
    if (const std::optional<Result> failure = openFailure())
        return *failure;
    return accountBy("email", normalizedEmail(email));
}

AccountStore::Result AccountStore::findByUid(const QString &uid)
{
    QMutexLocker lock(&m_mutex);
    if (const std::optional<Result> failure = openFailure())
        return *failure;
    return accountBy("uid", uid);
}

AccountStore::Result AccountStore::create(const QString &email, const QString &password,
                                          const QString &displayName)
{
    if (!isValidEmail(email))
        return invalidEmail();
    QByteArray hash;
    // Hashing runs before the mutex is taken, so it does not hold up other calls.
    if (const std::optional<Result> refused = hashNewPassword(password, &hash))
        return *refused;

    QMutexLocker lock(&m_mutex);
    if (const std::optional<Result> failure = openFailure())
        return *failure;
    AuthUser user;
    user.uid = newUid();
    user.email = normalizedEmail(email);
    user.displayName = displayName;
    if (!beginWrite())
        return storeError();
    bool failed = false;
    // The address is checked inside the write transaction, so two creates for one address cannot
    // both pass; the UNIQUE column backs this.
    const bool taken = readAccount("email", user.email, &failed).has_value();
    if (failed || taken) {
        const Result failure = failed ? storeError()
                                      : Result::failure(QStringLiteral("email-already-in-use"),
                                                        QStringLiteral("Bu e-posta adresi "
                                                                       "başka bir hesap tarafından "
                                                                       "kullanılıyor."));
        exec("ROLLBACK");
        return failure;
    }
    Statement insert(m_db, "INSERT INTO auth_accounts (uid, email, password_hash, display_name, "
                           "created_at) VALUES (?1, ?2, ?3, ?4, ?5)");
    const bool ok = insert.bind(1, user.uid)
                        .bind(2, user.email)
                        .bind(3, QString::fromLatin1(hash))
                        .bind(4, user.displayName)
                        .bind(5, now())
                        .run();
    if (!ok || !exec("COMMIT"))
        return rolledBackStoreError();
    return Result::success(user);
}

AccountStore::Result AccountStore::setPassword(const QString &uid, const QString &password)
{
    QByteArray hash;
    if (const std::optional<Result> refused = hashNewPassword(password, &hash))
        return *refused;

    QMutexLocker lock(&m_mutex);
    if (const std::optional<Result> failure = openFailure())
        return *failure;
    // The hash was made before the mutex was taken; the answer is the account as read back after
    // the update.
    return updateAccount("UPDATE auth_accounts SET password_hash = ?2 WHERE uid = ?1", uid,
                         QString::fromLatin1(hash));
}

AccountStore::Result AccountStore::setDisplayName(const QString &uid, const QString &displayName)
{
    QMutexLocker lock(&m_mutex);
    if (const std::optional<Result> failure = openFailure())
        return *failure;
    // The name is not checked; an empty one is stored as given.
    return updateAccount("UPDATE auth_accounts SET display_name = ?2 WHERE uid = ?1", uid,
                         displayName);
}

AccountStore::Result AccountStore::issueResetCode(const QString &email, QString *code)
{
    if (!isValidEmail(email))
        return invalidEmail();
    QMutexLocker lock(&m_mutex);
    if (const std::optional<Result> failure = openFailure())
        return *failure;
    bool failed = false;
    // An unknown address is answered before any write, and no code is made.
    const std::optional<Row> row = readAccount("email", normalizedEmail(email), &failed);
    if (failed)
        return storeError();
    if (!row)
        return userNotFound();

    // 24 characters from the same 62-character alphabet as uids.
    const QString newCode = randomText(24);
    if (!beginWrite())
        return storeError();
    // Deletes this account's earlier codes and every expired code, so each account holds at most
    // one live code.
    Statement drop(m_db, "DELETE FROM auth_password_resets WHERE uid = ?1 OR expires_at <= ?2");
    Statement insert(m_db, "INSERT INTO auth_password_resets (code_hash, uid, expires_at) "
                           "VALUES (?1, ?2, ?3)");
    const qint64 at = now();
    const bool ok = drop.bind(1, row->user.uid).bind(2, at).run()
                    && insert.bind(1, hashResetCode(newCode))
                           .bind(2, row->user.uid)
                           .bind(3, at + kResetCodeLifetimeMs)
                           .run();
    // code is written only after COMMIT, so on failure the caller's text stays unchanged.
    if (!ok || !exec("COMMIT"))
        return rolledBackStoreError();
    *code = newCode;
    return Result::success(row->user);
}

AccountStore::Result AccountStore::redeemResetCode(const QString &code, const QString &newPassword)
{
    const QString codeHash = hashResetCode(code);
    const Result invalidCode
        = Result::failure(QStringLiteral("invalid-action-code"),
                          QStringLiteral(
                              "İşlem kodu geçersiz: kod bozuk, süresi dolmuş ya da daha önce "
                              "kullanılmış olabilir."));
    QString uid;
    {
        QMutexLocker lock(&m_mutex);
        if (const std::optional<Result> failure = openFailure())
            return *failure;
        Statement select(m_db, "SELECT uid, expires_at FROM auth_password_resets "
                               "WHERE code_hash = ?1");
        const int rc = select.bind(1, codeHash).step();
        // An unknown code and an expired one get different answers; an expired row is left in
        // place for issueResetCode to delete.
        if (rc == SQLITE_DONE)
            return invalidCode;
        if (rc != SQLITE_ROW)
            return storeError();
        if (select.integer(1) <= now()) {
            return Result::failure(QStringLiteral("expired-action-code"),
                                   QStringLiteral("İşlem kodunun süresi doldu."));
        }
        // Only the uid passes to the later phases; the lock is released before hashing.
        uid = select.text(0);
    }
    // A weak password leaves the code usable for another try.
    QByteArray hash;
    if (const std::optional<Result> refused = hashNewPassword(newPassword, &hash))
        return *refused;

    QMutexLocker lock(&m_mutex);
    // No openFailure is needed here: the first phase opened the connection.
    if (!beginWrite())
        return storeError();
    // Deleting the code decides who used it when two redeem it at once.
    Statement consume(m_db, "DELETE FROM auth_password_resets WHERE code_hash = ?1");
    if (!consume.bind(1, codeHash).run())
        return rolledBackStoreError();
    // No deleted row means the code went away between the phases, redeemed by another call or
    // replaced by a newly issued code, so the password is not changed.
    if (sqlite3_changes(m_db) == 0) {
        exec("ROLLBACK");
        return invalidCode;
    }
    Statement update(m_db, "UPDATE auth_accounts SET password_hash = ?2 WHERE uid = ?1");
    if (!update.bind(1, uid).bind(2, QString::fromLatin1(hash)).run())
        return rolledBackStoreError();
    // When the account no longer exists, the transaction is rolled back, so the code is kept.
    if (sqlite3_changes(m_db) == 0) {
        exec("ROLLBACK");
        return userNotFound();
    }
    if (!exec("COMMIT"))
        return rolledBackStoreError();
    // The account is read after COMMIT to give the answer.
    return accountBy("uid", uid);
}

} // namespace veltora::auth
