// The embedded store's file against the same small member profiles kept as JSON texts in
// one plain SQLite table (path TEXT PRIMARY KEY, json TEXT): bytes per document, the
// ratio (budget: at most 3x) and how the store's file divides between its tables.
//
//   bench_store_size [--docs N]
#include "bench/firestore/member_profile.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using namespace veltora::firestore;

namespace {

// Both files are filled from generators with this same seed, so they hold the same profiles in the
// same order.
constexpr quint32 seed = 20261214;

// The document id is zero-padded to six digits: member 42 becomes "u000042".
QString usersId(int i)
{
    return QStringLiteral("u%1").arg(i, 6, 10, QLatin1Char('0'));
}

/// Runs SQL on `db`, quitting the program when it fails.
void run(sqlite3 *db, const char *sql)
{
    // Runs the SQL text. On failure it prints the SQL and SQLite's message, then exits with code
    // 2.
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench_store_size: %s: %s\n", sql, error ? error : "?");
        std::exit(2);
    }
}

/// The file with its write-ahead log folded in.
qint64 checkpointedSize(const QString &file)
{
    // The checkpoint copies the write-ahead log into the main file and truncates the log. Adding
    // the -wal size still covers a log that could not be folded in; QFileInfo gives 0 for a file
    // that does not exist.
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    run(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    return QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();
}

/// The share of each table (with its indexes) in the file, largest first, for tables of
/// one percent or more.
QString tableShares(const QString &file, qint64 total)
{
    // Opened read-only so the sizes are not changed. When the dbstat query cannot be prepared, the
    // answer is an empty text.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Sums the page sizes of each object by its table name, so a table's indexes are counted with
    // it.
    sqlite3_stmt *stmt = nullptr;
    QStringList shares;
    if (sqlite3_prepare_v2(db,
                           "SELECT m.tbl_name, SUM(s.pgsize) AS size FROM dbstat s "
                           "JOIN sqlite_master m ON m.name = s.name "
                           "GROUP BY m.tbl_name ORDER BY size DESC",
                           -1, &stmt, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Example: 30 MiB of a 60 MiB file gives a share of 50. Tables under 1 are left out.
            const double share = 100.0 * double(sqlite3_column_int64(stmt, 1)) / double(total);
            if (share >= 1.0) {
                shares << QStringLiteral("%1 %2 %")
                              .arg(QString::fromUtf8(
                                  reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))))
                              .arg(share, 0, 'f', 0);
            }
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return shares.join(QStringLiteral(", "));
}

// Example: 52,428,800 bytes over 100,000 documents prints 50.0 MiB and 524 bytes per document.
void reportFile(const char *what, qint64 bytes, int docs)
{
    std::printf("%s: %.1f MiB, %.0f bytes per document\n", what, bytes / 1048576.0,
                double(bytes) / docs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"docs", "Member profiles in users.", "count", "100000"});
    parser.process(app);
    const int docs = parser.value("docs").toInt();
    QTemporaryDir dir;
    const QString storeFile = dir.filePath(QStringLiteral("store.db"));
    const QString plainFile = dir.filePath(QStringLiteral("plain.db"));

    {
        // Scoped so the store is destroyed, and its file closed, before checkpointedSize measures
        // it.
        Firestore db(std::make_unique<EmbeddedBackend>(storeFile));
        QRandomGenerator random(seed);
        const CollectionReference users = db.collection(QStringLiteral("users"));
        // Batches of 500 documents, the same size the other benchmarks use.
        for (int i = 0; i < docs;) {
            WriteBatch batch = db.batch();
            for (int n = 0; n < 500 && i < docs; ++n, ++i)
                batch.set(users.doc(usersId(i)), veltora::bench::memberProfile(random, i));
            QCoro::waitFor(batch.commit());
        }
    }

    {
        sqlite3 *db = nullptr;
        if (sqlite3_open(plainFile.toUtf8().constData(), &db) != SQLITE_OK)
            return 2;
        // A fresh table in a temporary file, so there is no IF NOT EXISTS. All inserts run in one
        // transaction.
        run(db, "CREATE TABLE plain (path TEXT PRIMARY KEY, json TEXT)");
        run(db, "BEGIN");
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO plain (path, json) VALUES (?, ?)", -1, &insert, nullptr);
        // A second generator with the same seed reproduces exactly the profiles the store
        // received.
        QRandomGenerator random(seed);
        for (int i = 0; i < docs; ++i) {
            const QByteArray path = (QStringLiteral("users/") + usersId(i)).toUtf8();
            // The same profile as compact JSON text, so the table holds the same fields as the
            // store.
            const QByteArray json
                = QJsonDocument(veltora::bench::plainJson(veltora::bench::memberProfile(random, i)).toObject())
                      .toJson(QJsonDocument::Compact);
            sqlite3_bind_text(insert, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, json.constData(), int(json.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        run(db, "COMMIT");
        sqlite3_close(db);
    }

    const qint64 plain = checkpointedSize(plainFile);
    const qint64 store = checkpointedSize(storeFile);
    // Example: 60 MiB against 25 MiB gives 2.40, which passes the "at most 3x" test.
    const double ratio = double(store) / double(plain);
    std::printf("member profiles in users: %d\n", docs);
    reportFile("plain JSON table (path TEXT PRIMARY KEY, json TEXT)", plain, docs);
    reportFile("store file", store, docs);
    std::printf("store file by table: %s\n", qPrintable(tableShares(storeFile, store)));
    std::printf("store file / plain JSON table: %.2fx\n", ratio);
    std::printf("at most 3x: %s\n", ratio <= 3.0 ? "yes" : "no");
    return 0;
}
