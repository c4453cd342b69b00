/*
 * Takes a read-only snapshot of an embedded store file: every document row and every account's
 * password hash. Each row is flattened into one byte string, and the rows are sorted by key so
 * that two snapshots compare row for row. A file that cannot be opened, or a query that fails,
 * yields a marker row instead of throwing.
 */
#include "tests/support/store_image.h"

#include <sqlite3.h>

namespace veltora::test {

namespace {

/// Each row of `sql` as one byte string, its columns joined by a separator.
QList<QByteArray> rows(sqlite3 *db, const char *sql)
{
    QList<QByteArray> out;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return {QByteArray("(unreadable: ") + sqlite3_errmsg(db) + ')'};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QByteArray row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, i));
            // Every column is read as a blob and followed by the 0x1f separator. A NULL column and
            // an empty column therefore both add only the separator.
            row += QByteArray(bytes, sqlite3_column_bytes(statement, i)) + '\x1f';
        }
        out.append(row);
    }
    sqlite3_finalize(statement);
    return out;
}

} // namespace

StoreImage StoreImage::of(const QString &storePath)
{
    StoreImage image;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(storePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        image.documents = {QByteArray("(no store)")};
    } else {
        image.documents = rows(db, "SELECT path, data, update_time FROM documents ORDER BY path");
        image.passwordHashes = rows(db,
                                    "SELECT uid, password_hash FROM auth_accounts ORDER BY uid");
    }
    // The handle is closed on both paths, including after a failed open.
    sqlite3_close(db);
    return image;
}

} // namespace veltora::test
