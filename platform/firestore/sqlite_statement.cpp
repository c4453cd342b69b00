/*
 * Wraps one SQLite prepared statement with typed binding, stepping and column reads, and turns
 * each failed SQLite call it checks into a FirestoreException through raise. A process-wide cache,
 * guarded by one mutex and keyed first by connection and then by SQL text, holds idle prepared
 * statements for connections registered with keepStatements. The constructor takes an idle
 * statement from that cache when one exists and prepares a new one otherwise. The destructor
 * resets, unbinds and returns the statement while the connection's bound allows, and finalizes it
 * otherwise. forgetStatements must run before the connection closes: it finalizes the idle
 * statements and drops the entry, after which statements still alive are finalized by their
 * destructors.
 */
#include "platform/firestore/sqlite_statement.h"

#include "platform/firestore/firestore_exception.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

namespace veltora::firestore {

namespace {

/// Statements kept per connection (SQL text -> idle statements); parsing the SQL again
/// for every document was a good part of a write.
struct KeptStatements
{
    // Several statements with the same SQL text can be idle at once when they were alive at the
    // same time.
    QHash<QString, QList<sqlite3_stmt *>> idle;
    // Idle statements across all SQL texts of the connection, checked against keptPerConnection;
    // statements in use are not counted.
    int count = 0;
};
/// Queries built for one filter are many; a connection keeps at most this many.
constexpr int keptPerConnection = 128;

// s_kept is shared by every connection and every thread that builds statements, so each access
// holds this mutex.
QMutex s_keptMutex;
// A connection has an entry only between keepStatements and forgetStatements; no entry means no
// caching.
QHash<sqlite3 *, KeptStatements> s_kept;

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    {
        QMutexLocker lock(&s_keptMutex);
        const auto kept = s_kept.find(db);
        if (kept != s_kept.end()) {
            // Setting m_sql marks the statement as cacheable even when no idle one exists yet, so
            // the newly prepared one goes to the cache when destroyed.
            m_sql = sql;
            const auto idle = kept->idle.find(sql);
            if (idle != kept->idle.end() && !idle->isEmpty()) {
                // A statement taken here was reset and unbound by the destructor that returned it,
                // so it is ready to bind.
                m_stmt = idle->takeLast();
                --kept->count;
                return;
            }
        }
    }
    const QByteArray text = sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused; statements of
    // connections without a cache are prepared plainly.
    const unsigned flags = m_sql.isNull() ? 0 : SQLITE_PREPARE_PERSISTENT;
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), flags, &m_stmt,
                                      nullptr);
    if (rc != SQLITE_OK)
        raise(db, rc, QStringLiteral("prepare"));
}

SqliteStatement::~SqliteStatement()
{
    // Only statements of a caching connection go back, and they are reset and unbound first so a
    // reused one never carries old rows or bound values.
    if (!m_sql.isNull() && m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        QMutexLocker lock(&s_keptMutex);
        const auto kept = s_kept.find(m_db);
        // The entry is gone after forgetStatements, or the cache is full at 128 idle statements;
        // both cases fall through to finalizing.
        if (kept != s_kept.end() && kept->count < keptPerConnection) {
            kept->idle[m_sql].append(m_stmt);
            ++kept->count;
            return;
        }
    }
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::keepStatements(sqlite3 *db)
{
    QMutexLocker lock(&s_keptMutex);
    s_kept.insert(db, {});
}

void SqliteStatement::forgetStatements(sqlite3 *db)
{
    QMutexLocker lock(&s_keptMutex);
    // Taking the entry out first means statements still in use later find no entry and are
    // finalized by their own destructors.
    const KeptStatements kept = s_kept.take(db);
    for (const QList<sqlite3_stmt *> &statements : kept.idle)
        for (sqlite3_stmt *statement : statements)
            sqlite3_finalize(statement);
}

SqliteStatement &SqliteStatement::bind(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        raise(m_db, rc, QStringLiteral("bind"));
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, const QString &value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because this UTF-8 buffer is
    // destroyed on return.
    const QByteArray text = value.toUtf8();
    const int rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()),
                                     SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        raise(m_db, rc, QStringLiteral("bind"));
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, const QByteArray &value)
{
    return bindBlob(index, value, SQLITE_TRANSIENT);
}

SqliteStatement &SqliteStatement::bindView(int index, const QByteArray &value)
{
    return bindBlob(index, value, SQLITE_STATIC);
}

SqliteStatement &SqliteStatement::bindBlob(int index, const QByteArray &value,
                                           void (*release)(void *))
{
    // An empty blob must stay a blob, not NULL.
    static const char empty = 0;
    // sqlite3_bind_blob with a null pointer binds NULL, and an empty QByteArray can give a null
    // constData; a zero-length blob over a static byte binds an empty blob instead.
    const int rc = sqlite3_bind_blob(m_stmt, index, value.isEmpty() ? &empty : value.constData(),
                                     int(value.size()), release);
    if (rc != SQLITE_OK)
        raise(m_db, rc, QStringLiteral("bind"));
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    raise(m_db, rc, QStringLiteral("step"));
}

void SqliteStatement::exec()
{
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    // Bindings are cleared too, so every parameter must be bound again before the next step.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

qint64 SqliteStatement::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString SqliteStatement::columnText(int column) const
{
    // column_text is called before column_bytes so the count is the UTF-8 byte length; a NULL
    // column gives a null pointer and zero bytes, hence an empty string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    // Copies the bytes, so the result outlives the next step, unlike columnBlobView.
    return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArray SqliteStatement::columnBlobView(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    return QByteArray::fromRawData(data, sqlite3_column_bytes(m_stmt, column));
}

bool SqliteStatement::columnIsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool SqliteStatement::sortedSinceAsked()
{
    // The final argument 1 resets SQLite's counter after reading it, so each call covers only the
    // runs since the previous call.
    return sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_SORT, 1) > 0;
}

qint64 SqliteStatement::stepsSinceAsked()
{
    return sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
}

void SqliteStatement::exec(sqlite3 *db, const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(db, rc, QString::fromUtf8(sql).section(QLatin1Char(' '), 0, 1));
}

void SqliteStatement::raise(sqlite3 *db, int rc, const QString &what)
{
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517,
    // gives 517 & 0xff = 5, which is SQLITE_BUSY.
    const int primary = rc & 0xff;
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db))
                              : QString::fromUtf8(sqlite3_errstr(rc));
    // Busy and locked map to unavailable, read-only to permission-denied and a full disk to
    // resource-exhausted, each with a fixed user-facing message; corruption or a non-database file
    // give data-loss with SQLite's own message, and anything else is internal with the label and
    // detail.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        throw FirestoreException(QStringLiteral("unavailable"),
                                 QStringLiteral("Veritabanı başka bir program tarafından "
                                                "kilitli; biraz sonra yeniden deneyin."));
    }
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        throw FirestoreException(QStringLiteral("data-loss"), detail);
    if (primary == SQLITE_READONLY) {
        throw FirestoreException(QStringLiteral("permission-denied"),
                                 QStringLiteral("Veritabanı dosyasına yazılamıyor; dosyanın yazma "
                                                "iznini denetleyin."));
    }
    if (primary == SQLITE_FULL) {
        throw FirestoreException(QStringLiteral("resource-exhausted"),
                                 QStringLiteral(
                                     "Veritabanının bulunduğu disk dolu; yer açıp yeniden "
                                     "deneyin."));
    }
    throw FirestoreException(QStringLiteral("internal"),
                             QStringLiteral("Veritabanı hatası (%1): %2").arg(what, detail));
}

} // namespace veltora::firestore
