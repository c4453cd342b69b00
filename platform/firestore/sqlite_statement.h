#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace veltora::firestore {

/// One prepared SQLite statement. Errors raise FirestoreException: "unavailable" when
/// the file stays locked by another connection, "internal" otherwise.
/// On a connection that keeps its statements (keepStatements) a statement is prepared on
/// its first use and afterwards taken from the connection's cache, reset and unbound.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();

    /// From now on statements of `db` are kept for reuse, up to a bound.
    static void keepStatements(sqlite3 *db);
    /// Finalizes the kept statements of `db`; call before closing it.
    static void forgetStatements(sqlite3 *db);
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    /// Parameters count from 1.
    SqliteStatement &bind(int index, qint64 value);
    SqliteStatement &bind(int index, const QString &value);
    SqliteStatement &bind(int index, const QByteArray &value);
    /// Binds the bytes without copying them: they must stay as they are until the
    /// statement is reset.
    SqliteStatement &bindView(int index, const QByteArray &value);

    /// Advances to the next row; false when there is none.
    bool step();
    /// Runs a statement that answers no rows.
    void exec();
    void reset();

    qint64 columnInt(int column) const;
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;
    /// The column's bytes without a copy: valid until the next step or reset.
    QByteArray columnBlobView(int column) const;
    bool columnIsNull(int column) const;
    /// Whether SQLite sorted rows for this statement since the last call (an ORDER BY that
    /// no index serves); clears the count.
    bool sortedSinceAsked();
    /// The steps SQLite's virtual machine took for this statement since the last call (its
    /// plan's work: rows walked, looked up, sorted); clears the count.
    qint64 stepsSinceAsked();

    /// Runs one or more statements without parameters.
    static void exec(sqlite3 *db, const char *sql);
    /// Raises the error for a failed SQLite call.
    [[noreturn]] static void raise(sqlite3 *db, int rc, const QString &what);

private:
    /// `release` is SQLite's: SQLITE_TRANSIENT copies the bytes, SQLITE_STATIC does not.
    SqliteStatement &bindBlob(int index, const QByteArray &value, void (*release)(void *));

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql; ///< set when the statement goes back to its connection's cache
};

} // namespace veltora::firestore
