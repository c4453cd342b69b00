/*
 * Tests how the embedded document store treats its file on disk. It refuses foreign, newer,
 * mislabelled, unwritable and damaged files without changing a byte, checks large files whole
 * beside the open store while reads go on and writes wait, migrates older layouts, keeps its
 * write-ahead log bounded and keeps collection counts exact. Helpers at the top build the inputs:
 * they write raw bytes, run SQL through a separate SQLite connection, lay out a version 1 or 2
 * file by hand, fill a store past the size checked at open and overwrite chosen pages with seeded
 * random bytes. Many tests hash the file and look for -wal, -shm or -journal files beside it to
 * prove a refused file stayed untouched. Tests that race the background check or the log copier
 * block them in hooks on semaphores and clear those hooks in scope guards or destructors.
 */
#include "platform/firestore/document_codec.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/query_evaluator.h"
#include "platform/firestore/wal_checkpointer.h"
#include "platform/settings/settings.h"
#include "platform/store_file/store_damage.h"
#include "platform/store_file/store_file_rules.h"
#include "tests/firestore/await_task.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <unistd.h>
#include <vector>

namespace veltora::firestore {
namespace {

using conformance::awaitTask;

/// The error a store operation ends in, if any.
template<typename Task>
std::optional<FirestoreException> errorOf(Task task)
{
    // Only FirestoreException is caught. Any other exception type thrown while awaiting passes
    // through to the test.
    try {
        awaitTask(std::move(task));
    } catch (const FirestoreException &e) {
        // The exception is returned by value, so callers can compare its code and message after
        // the task is gone.
        return e;
    }
    return std::nullopt;
}

// The SHA-256 of the whole file is compared before and after an operation to prove that not one
// byte changed.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened hashes to an empty array, which never equals a real digest, so
    // a vanished file fails the comparison.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE returns from this void helper on failure, so nothing is written to a file that
    // did not open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// Runs SQL on a file through a connection of its own.
void runSql(const QString &path, const char *sql)
{
    // The connection is closed before the helper returns, so the store under test never meets a
    // lock or an open handle left by the setup SQL.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // SQLite's error text is streamed with the failure so a broken setup statement shows why it
    // failed.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns the first column of the first row of the first statement in `sql`, or -1 when that
// statement yields no row.
qint64 sqlNumber(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // sqlite3_prepare_v2 compiles only the first statement, so any text after its semicolon is not
    // run here.
    const qint64 value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

/// The tables of a store file of versions 1 and 2: each field index row keeps its
/// collection, field and document path as text, and every row is kept again by document.
const char oldLayoutSql[] = R"(
CREATE TABLE documents (
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    collection TEXT NOT NULL,
    parent TEXT NOT NULL,
    collection_id TEXT NOT NULL,
    data BLOB NOT NULL,
    create_time INTEGER NOT NULL,
    update_time INTEGER NOT NULL);
CREATE INDEX documents_by_collection ON documents (collection, path);
CREATE INDEX documents_by_group ON documents (collection_id, path);
CREATE TABLE field_index (
    collection TEXT NOT NULL,
    field TEXT NOT NULL,
    kind INTEGER NOT NULL,
    rank INTEGER NOT NULL,
    key BLOB NOT NULL,
    doc TEXT NOT NULL,
    PRIMARY KEY (collection, field, kind, rank, key, doc)) WITHOUT ROWID;
CREATE INDEX field_index_by_doc ON field_index (doc, field, kind);
CREATE TABLE changes (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    collection TEXT NOT NULL,
    collection_id TEXT NOT NULL,
    path TEXT NOT NULL);
CREATE TABLE store_meta (
    key TEXT PRIMARY KEY,
    value INTEGER NOT NULL);
)";

/// The index rows those versions kept for a value at `field` (kind 0) and for each element
/// of an array there (kind 1): the type's rank and the value's sort key.
void appendOldIndexRows(const QString &field, const Value &value,
                        QList<std::tuple<QString, int, int, QByteArray>> &rows)
{
    // Maps a value's type to the rank the old index stored. Integer and Double share rank 3, so
    // numbers of both kinds sort together; any type not listed gets -1.
    const auto rank = [](const Value &v) {
        static const QHash<Value::Type, int> ranks
            = {{Value::Type::Null, 0},   {Value::Type::Boolean, 1},   {Value::Type::Integer, 3},
               {Value::Type::Double, 3}, {Value::Type::Timestamp, 4}, {Value::Type::String, 5},
               {Value::Type::Array, 9},  {Value::Type::Map, 10}};
        return ranks.value(v.type(), -1);
    };
    // Every value gets a kind 0 row under its own field name, including maps and arrays
    // themselves, before any rows for their contents.
    rows.append({field, 0, rank(value), DocumentCodec::sortKey(value)});
    // Maps recurse with dotted names, so {"stats": {"xp": 10}} yields rows for "stats" (rank 10)
    // and "stats.xp" (rank 3).
    if (value.type() == Value::Type::Map) {
        const Map map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            appendOldIndexRows(field + QLatin1Char('.') + it.key(), it.value(), rows);
    } else if (value.type() == Value::Type::Array) {
        // Array elements get one level only: each element becomes a kind 1 row under the array's
        // own field, and no rows are made for maps or arrays nested inside an element.
        for (const Value &element : value.toArray())
            rows.append({field, 1, rank(element), DocumentCodec::sortKey(element)});
    }
}

/// Writes `docs` into a new file laid out as the store of `version` (1 or 2) kept them.
void writeOldStore(const QString &file, int version, const QList<QPair<QString, Map>> &docs)
{
    // The database is opened before the guard exists, so an ASSERT failure on open returns before
    // any close is scheduled.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    auto closeDb = qScopeGuard([db] { sqlite3_close(db); });
    const auto run = [db](const QByteArray &sql) {
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    };
    // Everything from the schema to the last insert runs in one transaction and ends with the
    // COMMIT at the bottom.
    run("PRAGMA journal_mode = WAL; BEGIN;");
    run(oldLayoutSql);
    // Version 2 adds the per-collection count table and the application id. A version 1 file has
    // neither, which is what the counts test relies on.
    if (version >= 2) {
        run("CREATE TABLE collection_counts (collection TEXT PRIMARY KEY, "
            "documents INTEGER NOT NULL) WITHOUT ROWID;");
        run("PRAGMA application_id = " + QByteArray::number(EmbeddedStore::applicationId));
    }
    // user_version carries the layout version that the store reads when it opens the file.
    run("PRAGMA user_version = " + QByteArray::number(version));
    sqlite3_stmt *document = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO documents (path, collection, parent, collection_id, data, "
                       "create_time, update_time) VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &document, nullptr);
    sqlite3_stmt *row = nullptr;
    // OR IGNORE is needed because the primary key spans every column: an array such as [1, 1]
    // gives two identical kind 1 rows, and the second would otherwise fail the insert.
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO field_index VALUES (?, ?, ?, ?, ?, ?)", -1, &row,
                       nullptr);
    // A starting value for the timestamps. Each document gets the next value as both create and
    // update time, so the times are distinct and rise in list order.
    qint64 time = 1700000000000000000LL;
    QHash<QString, int> counts;
    for (const auto &[path, fields] : docs) {
        // The path is split on '/'. For "c/d0/sub/x" the collection is "c/d0/sub", the parent is
        // "c/d0" and the collection id is "sub".
        const QString collection = path.section(QLatin1Char('/'), 0, -2);
        const QByteArray pathText = path.toUtf8();
        const QByteArray collectionText = collection.toUtf8();
        const QByteArray parent = collection.section(QLatin1Char('/'), 0, -2).toUtf8();
        const QByteArray id = collection.section(QLatin1Char('/'), -1).toUtf8();
        const QByteArray data = DocumentCodec::encode(fields);
        // SQLITE_TRANSIENT makes SQLite copy each buffer at bind time, so the local QByteArrays
        // may go away before the step runs.
        sqlite3_bind_text(document, 1, pathText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(document, 2, collectionText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(document, 3, parent.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(document, 4, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(document, 5, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(document, 6, ++time);
        sqlite3_bind_int64(document, 7, time);
        EXPECT_EQ(sqlite3_step(document), SQLITE_DONE);
        // Resetting lets the one prepared insert be reused for the next document. The new binds
        // replace the old ones.
        sqlite3_reset(document);
        // Counts are kept per full collection path, so "c" and "c/d0/sub" are tallied apart for
        // the version 2 count table.
        ++counts[collection];

        QList<std::tuple<QString, int, int, QByteArray>> rows;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            appendOldIndexRows(it.key(), it.value(), rows);
        for (const auto &[field, kind, rank, key] : rows) {
            const QByteArray fieldText = field.toUtf8();
            sqlite3_bind_text(row, 1, collectionText.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 2, fieldText.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(row, 3, kind);
            sqlite3_bind_int(row, 4, rank);
            sqlite3_bind_blob(row, 5, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            // The old layout names the document by its path text in the last column. The migration
            // test later checks that this column holds integers.
            sqlite3_bind_text(row, 6, pathText.constData(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(row), SQLITE_DONE);
            sqlite3_reset(row);
        }
    }
    sqlite3_finalize(document);
    sqlite3_finalize(row);
    if (version >= 2) {
        // A count row is written for each collection that received at least one document.
        // Collections left empty get no row.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            run("INSERT INTO collection_counts VALUES ('" + it.key().toUtf8() + "', "
                + QByteArray::number(it.value()) + ")");
        }
    }
    // The last timestamp handed out is saved as the commit time, so times given by the store after
    // the upgrade can continue above it.
    run("INSERT INTO store_meta VALUES ('commit_time', " + QByteArray::number(time) + ")");
    run("COMMIT");
}

class StoreFileTest : public ::testing::Test
{
protected:
    // Every file a test makes lives in the temporary directory, which is removed with its contents
    // when the fixture is destroyed.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    /// The error that opening raises; fails the test when opening succeeds.
    FirestoreException openError(const QString &file)
    {
        try {
            // The backend is built and destroyed at once. Only the constructor's outcome matters
            // here.
            EmbeddedBackend backend(file);
        } catch (const FirestoreException &e) {
            return e;
        }
        // Reaching this line means the open succeeded. The test is marked failed, and a
        // placeholder exception with code "none" is returned so the caller's checks fail visibly
        // rather than crash.
        ADD_FAILURE() << "opened " << file.toStdString();
        return FirestoreException(QStringLiteral("none"), QString());
    }

    QTemporaryDir m_dir;
};

TEST_F(StoreFileTest, FilesThatAreNotStoresAreRefusedAndLeftAlone)
{
    // The explicit length of 16 keeps the terminating zero byte, giving the full SQLite header
    // string. It is padded with filler to 4096 bytes, one page, so the file looks like a database
    // until its body is read.
    QByteArray headerThenJunk("SQLite format 3\0", 16);
    headerThenJunk += QByteArray(4080, '\x5a');
    const QList<QPair<const char *, QByteArray>> cases = {
        {"text", QByteArray("name,score\nada,10\n").repeated(200)},
        {"short", QByteArray("SQL")},
        {"header then junk", headerThenJunk},
    };
    for (const auto &[name, bytes] : cases) {
        // Spaces in the case name become underscores to form the file name, for example
        // "header_then_junk.db".
        const QString file = path(QString::fromLatin1(name).replace(' ', '_') + ".db");
        writeFile(file, bytes);
        const QByteArray before = fileHash(file);
        const FirestoreException e = openError(file);
        EXPECT_EQ(e.code(), "failed-precondition") << name;
        // The message must name the file in the platform's own separators, as a user would see the
        // path.
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << name;
        EXPECT_EQ(fileHash(file), before) << name;
        // Opening must not create a log or journal beside a refused file, since such a file would
        // itself be a change to the folder.
        EXPECT_FALSE(QFile::exists(file + "-wal")) << name;
        EXPECT_FALSE(QFile::exists(file + "-journal")) << name;
    }
}

TEST_F(StoreFileTest, NewerStoreIsRefusedAndLeftAlone)
{
    const QString file = path("newer.db");
    // A user_version far above the store's own version marks the file as written by a newer
    // program. The documents table makes it look otherwise like a store.
    runSql(file, "CREATE TABLE documents (path TEXT); INSERT INTO documents VALUES ('x/y');"
                 "PRAGMA user_version = 99;");
    const QByteArray before = fileHash(file);
    const FirestoreException e = openError(file);
    EXPECT_EQ(e.code(), "failed-precondition");
    EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(e.message().contains("daha yeni bir sürümüyle yazılmış"));
    EXPECT_EQ(fileHash(file), before);
    // The label is read back to show the refusal did not rewrite the version down.
    EXPECT_EQ(sqlNumber(file, "PRAGMA user_version"), 99);
}

// A file in today's layout whose label says an older format is not brought "up to date"
// over itself: it is refused with the reason, untouched.
TEST_F(StoreFileTest, StoreLabelledWithAnOlderFormatThanItsLayoutIsRefused)
{
    const QString file = path("mislabelled.db");
    {
        Firestore db(std::make_unique<EmbeddedBackend>(file));
        awaitTask(db.doc("c/d").set({{"n", 1}}));
    }
    // Relabelling after the close turns a current-layout file into one that claims to be version
    // 2.
    runSql(file, "PRAGMA user_version = 2;");
    const QByteArray before = fileHash(file);
    const FirestoreException e = openError(file);
    EXPECT_EQ(e.code(), "failed-precondition");
    EXPECT_TRUE(e.message().contains("biçimi 2 olarak işaretli")) << e.message().toStdString();
    // SQLite reports "already exists" when a CREATE meets a table that is already there. Its
    // absence shows the refusal came before any upgrade step ran against the file.
    EXPECT_FALSE(e.message().contains("already exists")) << e.message().toStdString();
    EXPECT_EQ(fileHash(file), before);
}

TEST_F(StoreFileTest, ReopenedStoreKeepsDocumentsAndOtherTables)
{
    const QString file = path("sub/dir/store.db"); // folders are made
    // Another layer keeps its own tables in the same file.
    QDir().mkpath(path("sub/dir"));
    runSql(file, "CREATE TABLE auth_accounts (email TEXT); "
                 "INSERT INTO auth_accounts VALUES ('a@example.org');");
    {
        Firestore db(std::make_unique<EmbeddedBackend>(file));
        awaitTask(db.doc("users/u1").set({{"name", "Ada"}}));
    }
    EXPECT_EQ(sqlNumber(file, "PRAGMA user_version"), EmbeddedStore::schemaVersion);
    // The foreign table's single row survives two sessions, so the store neither drops nor clears
    // tables it does not own.
    EXPECT_EQ(sqlNumber(file, "SELECT COUNT(*) FROM auth_accounts"), 1);
    {
        Firestore db(std::make_unique<EmbeddedBackend>(file));
        const DocumentSnapshot snap = awaitTask(db.doc("users/u1").get());
        EXPECT_EQ(snap.get("name"), Value("Ada"));
        // Server times keep growing across sessions.
        const Timestamp first = snap.updateTime();
        // The update happens in the second session. Its time must be later than the time written
        // in the first session, so the clock does not restart from a lower value when the file is
        // reopened.
        awaitTask(db.doc("users/u1").update({{"name", "Grace"}}));
        EXPECT_GT(awaitTask(db.doc("users/u1").get()).updateTime(), first);
    }
}

// A store file is whole from the moment it has its name: an empty one (truncated by a
// failing disk or a copy that stopped) lost its documents and must not start empty.
TEST_F(StoreFileTest, EmptyFileIsRefusedAsDamagedAndNewFilesAreNeverEmpty)
{
    const QString file = path("empty.db");
    // A zero-length file at the store's name, as the comment above describes.
    writeFile(file, QByteArray());
    const FirestoreException e = openError(file);
    EXPECT_EQ(e.code(), "data-loss");
    EXPECT_EQ(e.message(), storefile::StoreDamage::message(file));
    // The size is still 0 afterwards, so the refusal did not turn the empty file into a new store.
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    EXPECT_FALSE(QFile::exists(file + "-shm"));

    // A new store is made under another name and appears whole, marked and logged.
    const QString made = path("made/new.db");
    {
        EmbeddedBackend backend(made);
        // The file already has content while the backend is still open and before any write, so a
        // store file is never seen empty under its name.
        EXPECT_GT(QFileInfo(made).size(), 0);
    }
    EXPECT_EQ(sqlNumber(made, "PRAGMA application_id"), EmbeddedStore::applicationId);
    // Beside it only the note that it was closed cleanly.
    EXPECT_EQ(QDir(path("made")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"new.db", "new.db-closed"}));
}

TEST_F(StoreFileTest, FolderThatCannotBeWrittenIsRefusedInTurkish)
{
    // A process with effective user id 0 can write into a folder whatever its permissions, so the
    // test would prove nothing and is skipped.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the administrator writes into any folder";
    const QString folder = path("locked");
    const QString existing = folder + "/store.db";
    {
        Firestore db(std::make_unique<EmbeddedBackend>(existing));
        awaitTask(db.doc("c/d").set({{"n", 1}}));
    }
    const QByteArray before = fileHash(existing);
    // Read and execute without write lets the existing file be found and read, but no new file
    // (log, journal or store) can be made in the folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Write permission is restored at scope end so the temporary directory can delete the folder
    // even when an assertion fails first.
    auto unlock = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Both an existing store and a store not yet made must give the same refusal, naming the
    // folder rather than the file.
    for (const QString &file : {existing, folder + "/new.db"}) {
        const FirestoreException e = openError(file);
        EXPECT_EQ(e.code(), "permission-denied") << file.toStdString();
        EXPECT_TRUE(e.message().contains("Veri klasörüne yazılamıyor"))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(folder)));
        // SQLite's own "readonly" wording must not leak into the user's message.
        EXPECT_FALSE(e.message().contains("readonly")) << e.message().toStdString();
    }
    EXPECT_EQ(fileHash(existing), before);
    EXPECT_FALSE(QFile::exists(folder + "/new.db"));
}

TEST_F(StoreFileTest, UnreadableDocumentIsAnErrorForReadersAndListeners)
{
    const QString file = path("damaged.db");
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    awaitTask(db.doc("c/bad").set({{"n", 1}}));
    awaitTask(db.doc("c/good").set({{"n", 2}}));
    // Damaged behind the store's back, e.g. by a broken tool.
    runSql(file, "UPDATE documents SET data = 'not a document' WHERE path = 'c/bad'");

    QString code;
    try {
        awaitTask(db.doc("c/bad").get());
    } catch (const FirestoreException &e) {
        code = e.code();
    }
    EXPECT_EQ(code, "internal");
    // The damage stays with the one document. A neighbour in the same collection still reads.
    EXPECT_TRUE(awaitTask(db.doc("c/good").get()).exists());

    QObject context;
    QStringList errors;
    int snapshots = 0;
    // A collection listener's first run reads c/bad. It must end in the error callback with no
    // snapshot delivered.
    ListenerRegistration listener = db.collection("c").addSnapshotListener(
        &context, [&](const QuerySnapshot &) { ++snapshots; },
        [&](const FirestoreException &e) { errors << e.code(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
    EXPECT_EQ(errors, QStringList{"internal"});
    EXPECT_EQ(snapshots, 0);
    // An error ends the listener: later commits bring nothing.
    const Map change{{"n", 3}};
    code.clear();
    try {
        awaitTask(db.doc("c/bad").update(change)); // needs the old content
    } catch (const FirestoreException &e) {
        code = e.code();
    }
    EXPECT_EQ(code, "internal");
    // Replacing it needs nothing of the old content: that is the way to mend it.
    awaitTask(db.doc("c/bad").set(change));
    EXPECT_EQ(awaitTask(db.doc("c/bad").get()).get("n"), Value(3));
    // A marker's delivery to a listener of its own comes after every earlier commit's.
    bool marked = false;
    // Deliveries arrive in commit order, so once this marker is seen, any delivery caused by the
    // earlier set on c/bad would already have reached the collection listener.
    ListenerRegistration markerListener
        = db.doc("markers/m").addSnapshotListener(&context, [&marked](const DocumentSnapshot &s) {
              marked = marked || s.exists();
          });
    awaitTask(db.doc("markers/m").set({{"n", 1}}));
    ASSERT_TRUE(QTest::qWaitFor([&marked] { return marked; }, 5000));
    // Still one error and no snapshots, so the collection listener stayed ended after its error
    // and the mended document did not revive it.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(snapshots, 0);

    // The document is damaged again to show that removing it, like set, never needs to decode its
    // content.
    runSql(file, "UPDATE documents SET data = 'not a document' WHERE path = 'c/bad'");
    awaitTask(db.doc("c/bad").remove());
    EXPECT_FALSE(awaitTask(db.doc("c/bad").get()).exists());
}

TEST_F(StoreFileTest, LargeDocumentsReadInFullAndDamagedOnesAreErrors)
{
    const QString file = path("large.db");
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    // Large enough to be read field by field; one small document beside them.
    const auto written = [](int rank, const QString &text) {
        Array questions;
        for (int q = 0; q < 40; ++q)
            questions << Map{{"text", text + QString::number(q)}, {"options", Array{1, 2.5}}};
        return Map{{"rank", rank},
                   {"status", "open"},
                   {"title", "Başlık \"" + text + "\""},
                   {"questions", questions},
                   {"nested", Map{{"x", rank}}}};
    };
    // The documents are stored out of rank order (2, 1, 3), so the query's ordering, not insertion
    // order, decides the result.
    const QList<Map> stored{written(2, "ikinci"), written(1, "birinci"), written(3, "üçüncü")};
    for (int i = 0; i < stored.size(); ++i)
        awaitTask(db.doc(QStringLiteral("c/big%1").arg(i)).set(stored.at(i)));
    awaitTask(db.doc("c/small").set({{"rank", 0}, {"status", "open"}}));

    const Query open = db.collection("c").where("status", "==", "open").orderBy("rank");
    const QList<DocumentSnapshot> docs = awaitTask(open.get()).docs();
    ASSERT_EQ(docs.size(), 4);
    // c/small has rank 0, so it comes first. The large ones follow by rank: big1 (rank 1), big0
    // (rank 2), big2 (rank 3), hence the order {1, 0, 2}.
    EXPECT_EQ(docs.at(0).id(), "small");
    const int order[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        const Map &expected = stored.at(order[i]);
        const DocumentSnapshot &doc = docs.at(i + 1);
        // The document is read three ways, by dotted path, by single field and whole, so each read
        // path must return the full content.
        EXPECT_EQ(doc.get("nested.x"), expected.value("nested").toMap().value("x"));
        EXPECT_EQ(doc.field("title"), std::optional<Value>(expected.value("title")));
        EXPECT_EQ(doc.data(), expected) << doc.id().toStdString();
    }

    // A listener follows a large document out of its result and back with new content.
    QObject context;
    QList<QuerySnapshot> deliveries;
    ListenerRegistration listener = open.addSnapshotListener(&context, [&](const QuerySnapshot &s) {
        deliveries << s;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries.size() == 1; }, 5000));
    // Closing big1 takes it out of the status == "open" result, so the next delivery has three
    // documents.
    awaitTask(db.doc("c/big1").update({{"status", "closed"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries.size() == 2; }, 5000));
    EXPECT_EQ(deliveries.last().size(), 3);
    const Map changed = written(1, "yeni");
    // Written back with status "open" and rank 1, big1 re-enters between small (rank 0) and big0,
    // so the new content appears at index 1 of four.
    awaitTask(db.doc("c/big1").set(changed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries.size() == 3; }, 5000));
    ASSERT_EQ(deliveries.last().size(), 4);
    EXPECT_EQ(deliveries.last().docs().at(1).data(), changed);

    // Damaged behind the store's back: cut off in the middle of its questions.
    runSql(file, "UPDATE documents SET data = substr(data, 1, length(data) - 40)"
                 " WHERE path = 'c/big2'");
    QString code;
    try {
        awaitTask(open.get());
    } catch (const FirestoreException &e) {
        code = e.code();
    }
    EXPECT_EQ(code, "internal");
}

TEST_F(StoreFileTest, OtherProgramsDatabasesAndReadOnlyFilesAreRefusedAndLeftAlone)
{
    const QString foreign = path("notes.db");
    runSql(foreign, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('hello');");
    const QString marked = path("marked.db");
    // An application id other than the store's own, together with a documents table and an old
    // user_version, models another program's file that happens to resemble a store.
    runSql(marked, "PRAGMA application_id = 1234; CREATE TABLE documents (path TEXT);"
                   "PRAGMA user_version = 1;");
    const QString readOnly = path("read_only.db");
    {
        Firestore db(std::make_unique<EmbeddedBackend>(readOnly));
        awaitTask(db.doc("c/d").set({{"n", 1}}));
    }
    // The file is made read-only for everyone, while the folder stays writable, so this case
    // yields "permission-denied" instead of the precondition failure the other two give.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    const QList<QPair<QString, const char *>> cases = {
        {foreign, "failed-precondition"},
        {marked, "failed-precondition"},
        {readOnly, "permission-denied"},
    };
    for (const auto &[file, code] : cases) {
        const QByteArray before = fileHash(file);
        const FirestoreException e = openError(file);
        EXPECT_EQ(e.code(), code) << file.toStdString();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << file.toStdString();
        // SQLite's own "attempt to write" wording must not reach the user; each refusal is stated
        // in the store's own terms.
        EXPECT_FALSE(e.message().contains("attempt to write")) << e.message().toStdString();
        EXPECT_EQ(fileHash(file), before) << file.toStdString();
        EXPECT_FALSE(QFile::exists(file + "-wal")) << file.toStdString();
        EXPECT_FALSE(QFile::exists(file + "-shm")) << file.toStdString();
    }
    // The foreign file still has only its notes table in the schema, so no store tables were
    // added.
    EXPECT_EQ(sqlNumber(foreign, "SELECT COUNT(*) FROM sqlite_master"), 1);
    EXPECT_EQ(sqlNumber(foreign, "PRAGMA journal_mode = DELETE; PRAGMA application_id"), 0);
}

TEST_F(StoreFileTest, NewStoreIsMarkedAsOurs)
{
    const QString file = path("new.db");
    {
        Firestore db(std::make_unique<EmbeddedBackend>(file));
        awaitTask(db.doc("c/d").set({{"n", 1}}));
    }
    EXPECT_EQ(sqlNumber(file, "PRAGMA application_id"), EmbeddedStore::applicationId);
    // A store of the version before the mark opens and is marked.
    const QString older = path("older.db");
    {
        EmbeddedBackend backend(older);
    }
    // An application id of 0 stands for a store made before the mark existed. Reopening it must
    // write the store's id.
    runSql(older, "PRAGMA application_id = 0");
    {
        EmbeddedBackend backend(older);
    }
    EXPECT_EQ(sqlNumber(older, "PRAGMA application_id"), EmbeddedStore::applicationId);
}

/// A store of 2,000 documents of about 1 KB each, larger than a file checked whole at
/// open, closed again.
void fillBeyondTheCheckAtOnce(const QString &file)
{
    {
        // 8 batches of 250 give 2,000 documents. The text letter cycles through 'a' + i % 26, so
        // neighbouring documents differ.
        Firestore db(std::make_unique<EmbeddedBackend>(file));
        for (int b = 0; b < 8; ++b) {
            WriteBatch batch = db.batch();
            for (int i = 0; i < 250; ++i) {
                batch.set(db.doc(QStringLiteral("c/d%1_%2").arg(b).arg(i)),
                          {{"text", QString(1000, QLatin1Char('a' + i % 26))}, {"n", i}});
            }
            awaitTask(batch.commit());
        }
    }
    // The assertion makes sure the file is over the size checked whole at open, so opening takes
    // the path that checks it beside the open store.
    ASSERT_GT(QFileInfo(file).size(), EmbeddedStore::checkAtOnceBytes);
    // As a file from elsewhere, or one left after a crash: without the note of a clean
    // close, its next open checks it whole.
    QFile::remove(file + "-closed");
}

/// Overwrites with random bytes a leaf page of `table`: one in the middle of its leaves, or
/// with `last` the one that holds its last rows.
void damagePageOf(const QString &file, const char *table, quint32 seed, bool last = false)
{
    // Read and written: a read-only connection would leave the log files behind.
    sqlite3 *db = nullptr;
    // The file is opened read-write so that closing this connection leaves no -wal or -shm files
    // behind.
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *pages = nullptr;
    // dbstat lists every page of the named b-tree. Ordering by path walks the leaves in tree
    // order, so the middle and the last leaves are found by position.
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                           "ORDER BY path", -1, &pages, nullptr);
    sqlite3_bind_text(pages, 1, table, -1, SQLITE_STATIC);
    QList<qint64> numbers;
    while (sqlite3_step(pages) == SQLITE_ROW)
        numbers << sqlite3_column_int64(pages, 0);
    sqlite3_finalize(pages);
    // The page size is read from the file so the byte offset below matches its real pages.
    const qint64 pageSize = [db] {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
        sqlite3_step(s);
        const qint64 size = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return size;
    }();
    sqlite3_close(db);
    ASSERT_FALSE(numbers.isEmpty()) << table;
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    QByteArray noise(int(pageSize), Qt::Uninitialized);
    QRandomGenerator random(seed);
    // The random generator is seeded, so the same seed overwrites with the same bytes on every
    // run. fillRange writes whole 32-bit words, pageSize / 4 of them.
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    // Page numbers start at 1, so page n begins at (n - 1) * pageSize. With five leaves the middle
    // one is numbers.at(2).
    damaged.seek(((last ? numbers.last() : numbers.at(numbers.size() / 2)) - 1) * pageSize);
    damaged.write(noise);
}

/// Holds each check of a whole file until released (or a minute has passed), counting
/// the checks and noting the thread that ran the last one.
struct HeldChecks
{
    HeldChecks()
    {
        // The hook runs on whatever thread does the check. It records that thread and counts the
        // check, then blocks for up to a minute unless a test releases it.
        EmbeddedStore::setBeforeIntegrityCheck([this] {
            checker = QThread::currentThread();
            ++checks;
            release.tryAcquire(1, 60000);
        });
    }
    ~HeldChecks()
    {
        // The hook is cleared first so that no later check blocks. Releasing 100 permits then
        // wakes any check still held, so a store closing after the test does not wait out the
        // minute.
        EmbeddedStore::setBeforeIntegrityCheck({});
        release.release(100);
    }
    QSemaphore release;
    std::atomic<int> checks{0};
    std::atomic<QThread *> checker{nullptr};
};

TEST_F(StoreFileTest, LargeStoreOpensBeforeItsWholeCheckAndItsFirstWriteWaitsForIt)
{
    const QString file = path("large.db");
    fillBeyondTheCheckAtOnce(file);
    HeldChecks held;
    EmbeddedStore store;
    // open() returns while the whole-file check is still held in its hook, which shows that
    // opening does not wait for it.
    store.open(file); // the check of the whole file is held: opening does not wait for it
    ASSERT_TRUE(QTest::qWaitFor([&held] { return held.checks.load() == 1; }, 60000));
    // The check must run on another thread than the test's, since this thread is the one still
    // doing work.
    EXPECT_NE(held.checker.load(), QThread::currentThread());
    EXPECT_TRUE(store.checkingInBackground());

    // Reads go ahead meanwhile.
    EXPECT_TRUE(store.getDocument("c/d0_0").exists());
    QueryDefinition firstTen;
    firstTen.collectionId = "c";
    firstTen.limit = 10;
    EXPECT_EQ(store.runQuery(firstTen).size(), 10);
    // QueryDefinition{{}, "c"} counts the whole collection, all 2,000 documents, while the check
    // is still held.
    EXPECT_EQ(store.runCount(QueryDefinition{{}, "c"}), 2000);
    EXPECT_TRUE(store.checkingInBackground());

    // A write waits for the check's verdict.
    std::atomic<bool> written{false};
    // Starts true so that a commit which throws leaves it true. The test then fails on the error
    // message rather than on this flag.
    bool checkingWhenWritten = true;
    QString writeError;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        try {
            store.commit({Write{Write::Kind::Set, QStringLiteral("c/new"), Map{{"n", 1}}}});
            checkingWhenWritten = store.checkingInBackground();
        } catch (const FirestoreException &e) {
            writeError = e.message();
        }
        written = true;
    }));
    writer->start();
    // The check is released only once the writer is known to be queued behind it, or has finished
    // without waiting. The finished case is then caught by the assertion on checkingWhenWritten.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return written.load() || storefile::StoreDamage::writersWaiting(file) > 0; },
        60000));
    held.release.release();
    writer->wait();
    EXPECT_EQ(writeError, QString());
    EXPECT_FALSE(checkingWhenWritten) << "the write went ahead of the check";
    EXPECT_TRUE(store.getDocument("c/new").exists());
    // One check in total: the write waited for the running check and did not start a second one.
    EXPECT_EQ(held.checks.load(), 1) << "the file is checked once";
}

TEST_F(StoreFileTest, ALargeStoreClosedCleanlyAndUnchangedSinceIsNotCheckedWholeAgain)
{
    // Closed sound by this program, a large store is opened again without a check of the
    // whole file, and its first write does not wait; whatever happened to the file or its
    // note since, or a close before the check ended, has it checked whole as before.
    const struct
    {
        // Each case names what happens to the file between a clean close and the next open, and
        // whether that open must check the whole file again.
        const char *name;
        std::function<void(const QString &file)> after;
        bool checked;
    } cases[] = {
        {"closed cleanly", [](const QString &) {}, false},
        {"written by another program",
         [](const QString &file) {
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
             // A one-row change made through plain SQLite, as another program might make it. The
             // store's note no longer matches the file.
             ASSERT_EQ(sqlite3_exec(db, "UPDATE documents SET update_time = update_time + 1 "
                                         "WHERE id = 7",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         },
         true},
        {"a byte changed in place",
         [](const QString &file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // The byte in the middle of the file is flipped in place with XOR 1, without SQLite,
             // so the content changes while the file keeps its length.
             f.seek(f.size() / 2);
             const QByteArray byte = f.read(1);
             f.seek(f.size() / 2);
             f.write(QByteArray(1, char(byte.at(0) ^ 0x01)));
         },
         true},
        {"a note of another mark",
         [](const QString &file) {
             QFile note(file + "-closed");
             ASSERT_TRUE(note.open(QIODevice::ReadWrite));
             QByteArray line = note.readAll();
             // Prepending a byte to the note leaves a note present but not matching this file.
             line.prepend('1');
             note.seek(0);
             note.write(line);
         },
         true},
        {"no note", [](const QString &file) { QFile::remove(file + "-closed"); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index in the array (&c - cases) numbers its file, giving clean_0.db,
        // clean_1.db and so on.
        const QString file = path(QStringLiteral("clean_%1.db").arg(&c - cases));
        fillBeyondTheCheckAtOnce(file);
        {
            EmbeddedStore store;
            store.open(file);
            ASSERT_TRUE(store.checkingInBackground());
            // The first open has to check the whole file, since the filler removed its note. The
            // store is closed only after the check ends, so the close writes a note.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !store.checkingInBackground(); }, 60000));
        }
        ASSERT_TRUE(QFile::exists(file + "-closed"));
        // A change comes later than the close: the file's change time moves (it counts in
        // the clock's ticks, a few milliseconds long).
        const QDateTime closed = QFileInfo(file).lastModified();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QDateTime::currentDateTime() > closed.addMSecs(20); }, 60000));
        c.after(file);
        HeldChecks held;
        EmbeddedStore store;
        store.open(file);
        // The note is consumed on every open, checked or not, so a crash during this session
        // leaves none behind.
        EXPECT_FALSE(QFile::exists(file + "-closed")) << "the note is taken when opening";
        EXPECT_EQ(store.checkingInBackground(), c.checked);
        if (c.checked) {
            // `store` was declared after `held`, so it is destroyed first. Without this release
            // its close would wait in the held check for up to a minute.
            held.release.release(); // a write would wait for the check: none is made
            continue;
        }
        store.commit({Write{Write::Kind::Set, QStringLiteral("c/new"), Map{{"n", 1}}, false,
                            Write::Precondition::None, {}}});
        EXPECT_TRUE(store.getDocument("c/new").exists());
        // Zero checks: the write went through with no whole-file check at all.
        EXPECT_EQ(held.checks.load(), 0);
    }

    // Closed while its check still ran, a store leaves no note. The check is held for a
    // few seconds, far longer than closing right away takes, but not so long that closing
    // waits for a minute (the held check ends before the store's close does).
    const QString file = path("unchecked.db");
    fillBeyondTheCheckAtOnce(file);
    std::atomic<bool> entered{false};
    EmbeddedStore::setBeforeIntegrityCheck([&entered] {
        entered = true;
        // A fresh semaphore that nothing releases, so tryAcquire always waits the full three
        // seconds and then gives up.
        QSemaphore().tryAcquire(1, 3000);
    });
    auto unhook = qScopeGuard([] { EmbeddedStore::setBeforeIntegrityCheck({}); });
    {
        EmbeddedStore store;
        store.open(file);
        ASSERT_TRUE(QTest::qWaitFor([&entered] { return entered.load(); }, 60000));
    }
    // The store closed before its check finished, so it must not write the note that would skip
    // the check on the next open.
    EXPECT_FALSE(QFile::exists(file + "-closed"));
}

TEST_F(StoreFileTest, LargeStorePreparedAheadIsStillCheckedWholeBesideTheOpenStore)
{
    // Prepared ahead, a large store of this version needs nothing brought up to date: the
    // open after it takes the verdict on the tables read at once, and the rest is checked
    // once, beside the open store.
    const QString file = path("prepared.db");
    fillBeyondTheCheckAtOnce(file);
    HeldChecks held;
    // prepare() checks only what opening reads at once. The hook counts no whole-file check yet.
    EmbeddedStore::prepare(file);
    EXPECT_EQ(held.checks.load(), 0);
    EmbeddedStore store;
    store.open(file);
    // Opening after prepare() still starts exactly one whole-file check beside the open store.
    ASSERT_TRUE(QTest::qWaitFor([&held] { return held.checks.load() == 1; }, 60000));
    EXPECT_TRUE(store.checkingInBackground());
    EXPECT_TRUE(store.getDocument("c/d0_0").exists());
    held.release.release();
    // The write is made only after the check is over, so the commit does not wait. A single check
    // over the whole test shows that prepare() and open() did not both run one.
    ASSERT_TRUE(QTest::qWaitFor([&store] { return !store.checkingInBackground(); }, 60000));
    store.commit({Write{Write::Kind::Set, QStringLiteral("c/new"), Map{{"n", 1}}, false,
                        Write::Precondition::None, {}}});
    EXPECT_TRUE(store.getDocument("c/new").exists());
    EXPECT_EQ(held.checks.load(), 1);
}

TEST_F(StoreFileTest, FileReplacedAfterItsCheckAheadIsCheckedAgainWhenOpened)
{
    // The open after prepare() takes its verdict only for the file that prepare() checked:
    // here a damaged store has taken that file's name in between.
    const QString file = path("replaced.db");
    const QString other = path("other.db");
    fillBeyondTheCheckAtOnce(file);
    fillBeyondTheCheckAtOnce(other);
    {
        Firestore db(std::make_unique<EmbeddedBackend>(other));
        // One extra document of 20,000 characters makes `other` a different size from `file`. The
        // assertion below relies on that so the two cannot be mistaken for one another by size.
        awaitTask(db.doc("c/more").set({{"text", QString(20000, QLatin1Char('m'))}}));
    }
    // A leaf of index_fields is overwritten. That table is read at open, so the damage is found
    // without the background check.
    damagePageOf(other, "index_fields", 7);
    EmbeddedStore::prepare(file);
    ASSERT_NE(QFileInfo(file).size(), QFileInfo(other).size());
    // The log files go with the old file, so the renamed store is opened on its own contents
    // alone.
    for (const QString &gone : {file, file + "-wal", file + "-shm"})
        QFile::remove(gone);
    ASSERT_TRUE(QFile::rename(other, file));
    const FirestoreException e = openError(file);
    EXPECT_EQ(e.code(), "data-loss");
    EXPECT_EQ(e.message(), storefile::StoreDamage::message(file));
}

TEST_F(StoreFileTest, StoreDamagedDeepInsideIsNeverWritten)
{
    // Damage in what opening reads (the field numbers, the change log's last page) refuses
    // the file at once; damage deep in the documents or the change log is found by the
    // check beside the open store: its first write is refused, and every operation after it.
    const struct
    {
        // For each case: the table whose leaf is overwritten, whether it is the leaf holding the
        // last rows, and whether the damage is found at open rather than by the check beside the
        // open store.
        const char *table;
        bool lastPage;
        bool atOnce;
    } damages[] = {{"index_fields", false, true},
                   {"changes", true, true},
                   {"changes", false, false},
                   {"documents", false, false}};
    for (const auto &[table, lastPage, atOnce] : damages) {
        SCOPED_TRACE(std::string(table) + (lastPage ? " (last page)" : ""));
        // The file name carries the table and the last-page flag, for example deep_changes_1.db,
        // so every case has a file of its own.
        const QString file = path(QStringLiteral("deep_%1_%2.db").arg(table).arg(lastPage));
        fillBeyondTheCheckAtOnce(file);
        // Seed 25 makes the same page noise on every run.
        damagePageOf(file, table, 25, lastPage);
        const QByteArray before = fileHash(file);
        if (atOnce) {
            std::optional<FirestoreException> prepared;
            try {
                EmbeddedStore::prepare(file);
            } catch (const FirestoreException &e) {
                prepared = e;
            }
            ASSERT_TRUE(prepared.has_value());
            EXPECT_EQ(prepared->code(), "data-loss");
            const FirestoreException e = openError(file);
            EXPECT_EQ(e.code(), "data-loss");
            EXPECT_EQ(e.message(), storefile::StoreDamage::message(file));
        } else {
            // The check is held until the listener has had its first answer: a listener
            // that was told nothing before the damage was found hears of it all the same.
            QSemaphore checkMayRun;
            EmbeddedStore::setBeforeIntegrityCheck(
                [&checkMayRun] { checkMayRun.tryAcquire(1, 60000); });
            auto unhook = qScopeGuard([&checkMayRun] {
                checkMayRun.release();
                EmbeddedStore::setBeforeIntegrityCheck({});
            });
            Firestore db(std::make_unique<EmbeddedBackend>(file));
            QObject context;
            bool heard = false;
            std::optional<FirestoreException> listenerError;
            ListenerRegistration listener = db.doc("c/d0_0").addSnapshotListener(
                &context, [&heard](const DocumentSnapshot &) { heard = true; },
                [&](const FirestoreException &e) {
                    heard = true;
                    listenerError = e;
                });
            // Waits for any first answer from the listener, a snapshot or an error, before letting
            // the check run.
            ASSERT_TRUE(QTest::qWaitFor([&heard] { return heard; }, 60000));
            checkMayRun.release();
            // The cases run in order, and the first is a write. Every operation after it,
            // including reads and the already registered listener, must carry the same data-loss
            // message.
            const QList<QPair<const char *, std::function<std::optional<FirestoreException>()>>>
                cases = {
                    {"first write", [&] { return errorOf(db.doc("other/new").set({{"n", 1}})); }},
                    {"read", [&] { return errorOf(db.doc("c/d0_0").get()); }},
                    {"query", [&] { return errorOf(db.collection("c").limit(5).get()); }},
                    {"count", [&] { return errorOf(db.collection("c").count()); }},
                    {"delete", [&] { return errorOf(db.doc("c/d0_1").remove()); }},
                    {"listener",
                     [&]() -> std::optional<FirestoreException> {
                         // The listener case waits for the error from the background check. If the
                         // error never arrives, a null result fails the has_value assertion.
                         if (!QTest::qWaitFor([&] { return listenerError.has_value(); }, 60000))
                             return std::nullopt;
                         return listenerError;
                     }},
                };
            for (const auto &[name, run] : cases) {
                const std::optional<FirestoreException> e = run();
                ASSERT_TRUE(e.has_value()) << name;
                EXPECT_EQ(e->code(), "data-loss") << name;
                EXPECT_EQ(e->message(), storefile::StoreDamage::message(file)) << name;
            }
        }
        // After both branches the file hashes as before and has no log files: neither the refusal
        // nor the failed operations wrote anything.
        EXPECT_EQ(fileHash(file), before);
        EXPECT_FALSE(QFile::exists(file + "-wal"));
        EXPECT_FALSE(QFile::exists(file + "-shm"));
    }
}

// A large file that opening would bring up to date (here: not yet marked as the program's)
// is checked whole before that first write, however large: damage deep in its documents
// refuses it untouched.
TEST_F(StoreFileTest, LargeStoreOfAnOlderLayoutIsCheckedWholeBeforeItIsBroughtUpToDate)
{
    const QString file = path("older_large.db");
    fillBeyondTheCheckAtOnce(file);
    // Clearing the mark means that opening would write to the file to mark it, which is what
    // forces the whole check first.
    runSql(file, "PRAGMA application_id = 0");
    damagePageOf(file, "documents", 25);
    const QByteArray before = fileHash(file);
    const FirestoreException e = openError(file);
    EXPECT_EQ(e.code(), "data-loss");
    EXPECT_EQ(e.message(), storefile::StoreDamage::message(file));
    EXPECT_EQ(fileHash(file), before);
    // The application id is still 0: the mark was never written to the refused file.
    EXPECT_EQ(sqlNumber(file, "PRAGMA application_id"), 0);
}

/// A store of 1,000 documents of about 1 KB each, closed again.
void fillWithThousandDocuments(const QString &file)
{
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    // 4 batches of 250 give 1,000 documents of about 1 KB.
    for (int b = 0; b < 4; ++b) {
        WriteBatch batch = db.batch();
        for (int i = 0; i < 250; ++i) {
            batch.set(db.doc(QStringLiteral("c/d%1_%2").arg(b).arg(i)),
                      {{"text", QString(1000, QLatin1Char('a' + i % 26))}, {"n", i}});
        }
        awaitTask(batch.commit());
    }
}

/// Overwrites the middle half of the file with random bytes, from a page boundary on.
void damageMiddle(const QString &file, quint32 seed)
{
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // The noise is half the file's length, written from a quarter of the way in, which covers
    // roughly the middle half.
    QByteArray noise(int(damaged.size() / 2), Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    // Rounds the start down to a 4096-byte boundary. For a file of 4,000,000 bytes, 4,000,000 / 4
    // = 1,000,000, which rounds to 999,424.
    damaged.seek(damaged.size() / 4 / 4096 * 4096);
    damaged.write(noise);
}

TEST_F(StoreFileTest, DamageFoundWhileRunningStopsEveryWrite)
{
    const QString file = path("running.db");
    fillWithThousandDocuments(file);
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    // Damaged behind the open store's back, e.g. by a failing disk.
    damageMiddle(file, 2);
    const QByteArray before = fileHash(file);

    QString readError;
    try {
        awaitTask(db.collection("c").get());
    } catch (const FirestoreException &e) {
        readError = e.code();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file)));
    }
    EXPECT_EQ(readError, "data-loss");
    const Map data{{"n", 1}};
    // One write goes to the damaged collection and one to an unrelated collection. Both are
    // refused once damage is known.
    for (const char *target : {"c/new", "other/new"}) {
        QString writeError;
        try {
            awaitTask(db.doc(target).set(data));
        } catch (const FirestoreException &e) {
            writeError = e.code();
            EXPECT_EQ(e.message(), storefile::StoreDamage::message(file))
                << e.message().toStdString();
        }
        EXPECT_EQ(writeError, "data-loss") << target;
    }
    // The hash is taken after the damage, so it shows the store wrote nothing once the damage was
    // found.
    EXPECT_EQ(fileHash(file), before);
}

TEST_F(StoreFileTest, DamageFoundWhileRunningIsToldInTheWordsOfTheOpenCheck)
{
    const QString file = path("told.db");
    fillWithThousandDocuments(file);
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    damageMiddle(file, 3);

    QObject context;
    const QList<QPair<const char *, std::function<std::optional<FirestoreException>()>>> cases = {
        {"query",
         [&] {
             return errorOf(db.collection("c").get());
         }},
        {"count",
         [&] {
             return errorOf(db.collection("c").where("n", ">=", 3).count());
         }},
        {"live query",
         [&]() -> std::optional<FirestoreException> {
             std::optional<FirestoreException> error;
             ListenerRegistration listener = db.collection("c").orderBy("n").addSnapshotListener(
                 &context, [](const QuerySnapshot &) {},
                 [&error](const FirestoreException &e) { error = e; });
             if (!QTest::qWaitFor([&error] { return error.has_value(); }, 5000))
                 return std::nullopt;
             return error;
         }},
        {"write",
         [&] {
             return errorOf(db.doc("other/new").set({{"n", 1}}));
         }},
        {"delete",
         [&] {
             return errorOf(db.doc("c/d0_1").remove());
         }},
    };
    for (const auto &[name, run] : cases) {
        const std::optional<FirestoreException> e = run();
        ASSERT_TRUE(e.has_value()) << name;
        EXPECT_EQ(e->code(), "data-loss") << name;
        EXPECT_EQ(e->message(), storefile::StoreDamage::message(file)) << name;
        // "malformed" is SQLite's wording for a damaged file. Every case must use the store's own
        // data-loss message instead.
        EXPECT_FALSE(e->text().contains("malformed")) << name;
    }
}

TEST_F(StoreFileTest, OpeningWaitsForAProgramBringingTheFileUpToDate)
{
    // Another program has just made the file and is laying out its tables: opening has
    // to wait for its write lock, however long it holds it, and does.
    const QString file = path("fresh.db");
    // An empty string means the file was made. The store's application id is passed to
    // createIfMissing, so the file is recognised as a store but has no tables yet.
    ASSERT_EQ(storefile::StoreFileRules::createIfMissing(file, EmbeddedStore::applicationId),
              QString());
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and holds it until the ROLLBACK below, as a
    // program laying out tables would.
    sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    QString error;
    std::unique_ptr<QThread> opening(QThread::create([&] {
        EmbeddedStore store;
        try {
            store.open(file);
            store.commit({Write{Write::Kind::Set, QStringLiteral("c/d"), Map{{"n", 1}}}});
        } catch (const FirestoreException &e) {
            error = e.message();
        }
    }));
    opening->start();
    // Longer than one SQLite call waits for a lock by itself.
    QThread::msleep(EmbeddedStore::busyTimeoutMs + 500);
    // Rolling back leaves the file as createIfMissing made it, so the waiting open lays out the
    // tables itself.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    opening->wait();
    EXPECT_EQ(error, QString());
    // Exactly one document, the one the opening thread committed after the lock was freed.
    EXPECT_EQ(sqlNumber(file, "SELECT COUNT(*) FROM documents"), 1);
}

TEST_F(StoreFileTest, ACommitReadsOnlyTheDocumentsItWrote)
{
    const QString file = path("live.db");
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    WriteBatch batch = db.batch();
    for (int i = 0; i < 5; ++i)
        batch.set(db.doc(QStringLiteral("c/d%1").arg(i)), {{"n", i}});
    awaitTask(batch.commit());

    QObject context;
    struct Seen
    {
        QList<QStringList> snapshots;
        QStringList errors;
    };
    Seen all;
    Seen firstTwo;
    // Each delivery is recorded as "id=n" pairs in result order, and each error as its code, in
    // the Seen record the listener was given.
    const auto follow = [&context](const Query &query, Seen &seen) {
        return query.addSnapshotListener(
            &context,
            [&seen](const QuerySnapshot &s) {
                QStringList docs;
                for (const DocumentSnapshot &d : s.docs())
                    docs << d.id() + QLatin1Char('=') + QString::number(d.get("n").toInt());
                seen.snapshots << docs;
            },
            [&seen](const FirestoreException &e) { seen.errors << e.code(); });
    };
    ListenerRegistration a = follow(db.collection("c"), all);
    // Ordered by n and limited to 2, this listener starts with d0 and d1.
    ListenerRegistration b = follow(db.collection("c").orderBy("n").limit(2), firstTwo);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !all.snapshots.isEmpty() && !firstTwo.snapshots.isEmpty(); },
                        5000));

    // A document the commits do not touch becomes unreadable: running the listeners'
    // queries again would read it, bringing them the error.
    runSql(file, "UPDATE documents SET data = 'not a document' WHERE path = 'c/d4'");
    // d2 is changed while d4 is unreadable. Both listeners get a new snapshot without error, so
    // the commit read only d2 and did not run either query again.
    awaitTask(db.doc("c/d2").update({{"n", -2}}));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return all.snapshots.size() == 2 && firstTwo.snapshots.size() == 2; },
                        5000));
    // d4 still shows its value from the first snapshot, held by the listener and not read again
    // from the file.
    EXPECT_EQ(all.snapshots.last().join(','), "d0=0,d1=1,d2=-2,d3=3,d4=4");
    // n = -2 moves d2 ahead of d0, and d1 drops out of the window of two.
    EXPECT_EQ(firstTwo.snapshots.last().join(','), "d2=-2,d0=0");
    // Leaving the window pulls in the next one (a query bounded by the limit).
    awaitTask(db.doc("c/d2").update({{"n", 2}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstTwo.snapshots.size() == 3; }, 5000));
    // Moving d2 back to 2 leaves a gap in the window. It is filled by d1, read afresh; d1 is
    // readable, so no error results.
    EXPECT_EQ(firstTwo.snapshots.last().join(','), "d0=0,d1=1");
    EXPECT_TRUE(all.errors.isEmpty());
    EXPECT_TRUE(firstTwo.errors.isEmpty());
}

TEST_F(StoreFileTest, ReadingALargeCollectionKeepsFewPagesResident)
{
    EmbeddedStore store;
    store.open(path("resident.db"));
    const QString text(4000, QLatin1Char('x'));
    for (int b = 0; b < 4; ++b) {
        QList<Write> batch;
        // 4 batches of 500 documents of 4,000 characters each give 2,000 documents, about 8 MB in
        // all.
        for (int i = 0; i < 500; ++i) {
            batch << Write{Write::Kind::Set, QStringLiteral("c/d%1_%2").arg(b).arg(i),
                           Map{{"text", text}, {"n", i}}};
        }
        store.commit(batch);
    }
    // About 8 MB of documents, read whole: the pages stay in the file, not in memory.
    QueryDefinition all;
    all.collectionId = "c";
    EXPECT_EQ(store.runQuery(all).size(), 2000);
    // After reading all 2,000 documents, the page cache holds less than 3 MiB, well below the 8 MB
    // read.
    EXPECT_LT(store.pageCacheBytes(), 3 * 1024 * 1024);
}

/// The frames the file's log has room for (its file keeps its longest length).
qint64 logFrames(const QString &file)
{
    const qint64 size = QFileInfo(file + "-wal").size();
    // In the SQLite log format the file starts with a 32-byte header, and each frame is a 24-byte
    // header plus a page, taken as 4096 bytes here. A log of 32 + 2 × 4120 = 8272 bytes thus has
    // room for 2 frames.
    return size <= 32 ? 0 : (size - 32) / (4096 + 24);
}

/// 500 documents of about 8 KB: more than a checkpoint's length of log.
QList<Write> largeBatch(int b)
{
    const QString text(8000, QLatin1Char('a' + b % 26));
    // The 500 Writes start default-constructed. Only their path and data are set below.
    QList<Write> batch(500);
    for (int i = 0; i < 500; ++i) {
        batch[i].path = QStringLiteral("c/d%1_%2").arg(b).arg(i);
        batch[i].data = Map{{"text", text}, {"n", i}};
    }
    return batch;
}

TEST_F(StoreFileTest, LongLogIsCopiedIntoTheFileBesideTheWorker)
{
    // Once the thread beside the worker has copied a commit's log, the next commit starts
    // the log over instead of making it longer.
    const QString file = path("copied.db");
    {
        EmbeddedStore store;
        store.open(file);
        qint64 first = 0;
        for (int b = 0; b < 4; ++b) {
            // The checkpointer's completed count is read before the commit, so the check after
            // waitUntilIdle shows that this commit's log was copied.
            const qint64 copied = WalCheckpointer::completed();
            store.commit(largeBatch(b));
            if (b == 0) {
                first = logFrames(file);
                // The first commit alone fills at least one checkpoint's length of frames, so each
                // batch is long enough to start a copy.
                ASSERT_GE(first, EmbeddedStore::checkpointFrames);
            }
            WalCheckpointer::waitUntilIdle();
            EXPECT_GT(WalCheckpointer::completed(), copied) << b;
        }
        // The log file keeps its longest length. Staying within 1.5 times the first batch after
        // four batches shows the log was started over rather than extended.
        EXPECT_LE(logFrames(file), first * 3 / 2);
    }
    // Closing copies the rest and takes the log away.
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    EXPECT_EQ(sqlNumber(file, "SELECT COUNT(*) FROM documents"), 2000);
}

TEST_F(StoreFileTest, LogStaysBoundedWhenWritesOutrunItsCopy)
{
    // The thread that copies the log is held up: the committing connection copies the log
    // itself when it reaches its bound, and the log starts over.
    const QString file = path("outrun.db");
    EmbeddedStore store;
    QSemaphore held;
    // The checkpointer thread blocks before every copy until released, so only the committing
    // connection can keep the log in check.
    WalCheckpointer::setBeforeCheckpoint([&held] { held.acquire(); });
    const auto letGo = [&held] {
        WalCheckpointer::setBeforeCheckpoint({});
        // 1000 permits free every copy that is held now or that starts later.
        held.release(1000);
    };
    auto atEnd = qScopeGuard(letGo);
    store.open(file);
    qint64 longestBatch = 0;
    for (int b = 0; b < 14; ++b) {
        const qint64 before = logFrames(file);
        store.commit(largeBatch(b));
        longestBatch = std::max(longestBatch, logFrames(file) - before);
    }
    // Enough frames that a log never copied would pass the bound by far.
    ASSERT_GE(14 * longestBatch, EmbeddedStore::catchUpFrames + 3 * longestBatch);
    // The log may overshoot the bound by less than two batches, one in progress and one already
    // past it.
    EXPECT_LT(logFrames(file), EmbeddedStore::catchUpFrames + 2 * longestBatch);
    // Releasing before close() lets the close copy the log without waiting on the held thread.
    letGo();
    store.close();
    EXPECT_EQ(sqlNumber(file, "SELECT COUNT(*) FROM documents"), 14 * 500);
}

TEST_F(StoreFileTest, LogIsNotCopiedIntoAFileFoundDamaged)
{
    // Damage is found while the thread is about to copy a commit's log: it copies nothing.
    const QString file = path("held.db");
    EmbeddedStore store;
    QSemaphore entered;
    QSemaphore held;
    WalCheckpointer::setBeforeCheckpoint([&] {
        // `entered` signals that the checkpointer reached its copy, and `held` keeps it there
        // until the damage has been reported.
        entered.release();
        held.acquire();
    });
    const auto letGo = [&held] {
        WalCheckpointer::setBeforeCheckpoint({});
        held.release(1000);
    };
    auto atEnd = qScopeGuard(letGo);
    store.open(file);
    store.commit(largeBatch(0));
    ASSERT_TRUE(entered.tryAcquire(1, 60000));
    const QByteArray before = fileHash(file);
    // The damage is reported while the copy is still held, as if the damage were found at that
    // very moment.
    storefile::StoreDamage::report(file);
    letGo();
    WalCheckpointer::waitUntilIdle();
    // The file is unchanged after the thread resumes, so the held copy wrote nothing into it.
    EXPECT_EQ(fileHash(file), before);
    store.close();
    // Closing must not copy the log into the damaged file either.
    EXPECT_EQ(fileHash(file), before);
}

TEST_F(StoreFileTest, CollectionCountsStayExactAcrossProgramsAndUpgrades)
{
    const QString file = path("counts.db");
    // The layout of the version before the counts.
    writeOldStore(file, 1,
                  {{"c/d0", {{"n", 0}}},
                   {"c/d1", {{"n", 1}}},
                   {"c/d2", {{"n", 2}}},
                   {"c/d0/sub/x", {{"n", 1}}}});

    Firestore one(std::make_unique<EmbeddedBackend>(file));
    // Two backends on the same file: counts must stay right when another connection changes the
    // collection.
    Firestore other(std::make_unique<EmbeddedBackend>(file));
    // For both backends and both collections, the count must match the number of documents listed,
    // and a count with limit 1 must be 0 or 1.
    const auto check = [&](const char *step) {
        for (Firestore *db : {&one, &other}) {
            for (const QString &c : {QStringLiteral("c"), QStringLiteral("c/d0/sub")}) {
                const qint64 listed = awaitTask(db->collection(c).get()).size();
                EXPECT_EQ(awaitTask(db->collection(c).count()), listed) << step;
                EXPECT_EQ(awaitTask(db->collection(c).limit(1).count()), std::min<qint64>(listed, 1))
                    << step;
            }
        }
    };
    check("upgraded");
    EXPECT_EQ(awaitTask(one.collection("c").count()), 3);
    awaitTask(one.doc("c/d3").set({{"n", 3}}));
    check("added");
    awaitTask(other.doc("c/d1").remove());
    check("removed elsewhere");
    awaitTask(one.doc("c/d0").set({{"n", 9}}));
    // Removing a document that does not exist must not lower the count.
    awaitTask(one.doc("c/missing").remove());
    check("replaced, and a missing one removed");
    WriteBatch batch = other.batch();
    // In one batch: c/new is set and removed (net nothing), c/d1 comes back, and the only
    // subcollection document goes. That leaves c with d0, d1, d2 and d3, and the subcollection
    // empty.
    batch.set(other.doc("c/new"), {{"n", 1}});
    batch.remove(other.doc("c/new"));
    batch.set(other.doc("c/d1"), {{"n", 1}});
    batch.remove(other.doc("c/d0/sub/x"));
    awaitTask(batch.commit());
    check("one batch");
    EXPECT_EQ(awaitTask(other.collection("c").count()), 4);
    EXPECT_EQ(awaitTask(other.collection("c/d0/sub").count()), 0);
}

TEST_F(StoreFileTest, OlderStoreIsMigratedToTheCompactIndex)
{
    const QString file = path("older_layout.db");
    QList<QPair<QString, Map>> docs;
    for (int i = 0; i < 40; ++i) {
        // Ids are zero-padded to two digits, u00 to u39, so path order equals numeric order.
        docs.append({QStringLiteral("users/u%1").arg(i, 2, 10, QLatin1Char('0')),
                     {{"name", QStringLiteral("n%1").arg(i % 7)},
                      {"score", qint64(i % 5)},
                      {"tags", Array{qint64(i % 3), "t"}},
                      {"stats", Map{{"xp", qint64(i * 10)}}},
                      {"active", i % 2 == 0}}});
    }
    docs.append({"users/u00/notes/a", {{"name", "n3"}}});
    // Version 2 has the count table and the mark, so the upgrade under test is the change of index
    // layout alone.
    writeOldStore(file, 2, docs);

    Firestore db(std::make_unique<EmbeddedBackend>(file));
    EXPECT_EQ(sqlNumber(file, "PRAGMA user_version"), EmbeddedStore::schemaVersion);
    EXPECT_EQ(sqlNumber(file, "SELECT COUNT(*) FROM sqlite_master "
                              "WHERE name = 'field_index_by_doc'"),
              0);
    // After the migration every field_index row names its document by integer, not path text.
    EXPECT_EQ(sqlNumber(file, "SELECT COUNT(*) FROM field_index WHERE typeof(doc) != 'integer'"), 0);
    // Each document gives at least one row for each of its five fields, so the index must hold
    // more than 200 rows.
    EXPECT_GT(sqlNumber(file, "SELECT COUNT(*) FROM field_index"), 40 * 5);
    EXPECT_EQ(sqlNumber(file, "PRAGMA freelist_count"), 0) << "the old index's pages stay";

    const CollectionReference users = db.collection("users");
    const auto check = [&](const char *step) {
        const QList<DocumentSnapshot> all = awaitTask(users.get()).docs();
        const QList<QPair<const char *, Query>> cases = {
            {"equality", users.where("name", "==", "n3")},
            {"range, ordered, limit", users.where("score", ">", 2).orderBy("score", true).limit(5)},
            {"array-contains", users.where("tags", "array-contains", 1)},
            {"nested order, limit", users.orderBy("stats.xp", true).limit(3)},
            {"two equalities", users.where("active", "==", true).where("score", "==", 0)},
            {"order with ties", users.orderBy("name").limit(9)},
        };
        for (const auto &[name, query] : cases) {
            // QueryEvaluator::apply gives the expected result by running the query's definition
            // over the listed documents in memory. The indexed results must match it in ids, order
            // and count.
            const QList<DocumentSnapshot> expected = QueryEvaluator::apply(query.definition(), all);
            QStringList want;
            for (const DocumentSnapshot &d : expected)
                want << d.id();
            QStringList got;
            const QuerySnapshot snapshot = awaitTask(query.get());
            for (const DocumentSnapshot &d : snapshot.docs())
                got << d.id();
            EXPECT_EQ(got, want) << step << ": " << name;
            EXPECT_EQ(awaitTask(query.count()), expected.size()) << step << ": " << name;
        }
        return all.size();
    };
    EXPECT_EQ(check("migrated"), 40);
    const Query notes = db.collection("users/u00/notes").where("name", "==", "n3");
    EXPECT_EQ(awaitTask(notes.get()).size(), 1);

    // The index follows writes of the migrated documents: old values are not found again.
    awaitTask(db.doc("users/u03").update({{"name", "zz"}, {"tags", Array{}}}));
    awaitTask(db.doc("users/u10").remove());
    awaitTask(db.doc("users/u40").set({{"name", "n3"}, {"score", qint64(1)}}));
    EXPECT_EQ(check("written"), 40);
    EXPECT_EQ(awaitTask(users.where("name", "==", "zz").get()).size(), 1);
    // n3 is the name of i % 7 == 3, which is u03, u10, u17, u24, u31 and u38. Renaming u03 and
    // removing u10 leaves four, and u40 brings it to five.
    EXPECT_EQ(awaitTask(users.where("name", "==", "n3").count()), 5);
}

TEST_F(StoreFileTest, StoreFileIsAtMostThreeTimesAPlainJsonTable)
{
    // Small member profiles: the store file against the same documents as JSON texts in
    // one plain table, both checkpointed.
    constexpr int profiles = 4000;
    QList<QPair<QString, Map>> docs;
    // The fixed seed makes the profiles, and so the sizes compared, the same on every run.
    QRandomGenerator random(1234);
    for (int i = 0; i < profiles; ++i) {
        docs.append(
            {QStringLiteral("users/u%1").arg(i, 6, 10, QLatin1Char('0')),
             {{"displayName", QStringLiteral("Üye %1 %2")
                                  .arg(random.bounded(100000))
                                  .arg(QChar(QLatin1Char('A' + i % 26)))},
              {"email", QStringLiteral("member%1@example.org").arg(i)},
              {"role", i % 10 == 0 ? "teacher" : "student"},
              {"examType", i % 2 ? "YKS" : "LGS"},
              {"active", i % 5 != 0},
              {"createdAt", Timestamp::fromMillisecondsSinceEpoch(1700000000000LL + i * 1000LL)},
              {"gamificationData", Map{{"xp", qint64(random.bounded(50000))},
                                       {"level", qint64(random.bounded(40))}}}}});
    }
    const QString storeFile = path("profiles.db");
    {
        Firestore db(std::make_unique<EmbeddedBackend>(storeFile));
        for (qsizetype from = 0; from < docs.size(); from += 500) {
            WriteBatch batch = db.batch();
            for (qsizetype i = from; i < std::min<qsizetype>(from + 500, docs.size()); ++i)
                batch.set(db.doc(docs[i].first), docs[i].second);
            awaitTask(batch.commit());
        }
    }
    const QString plainFile = path("plain.db");
    runSql(plainFile, "CREATE TABLE plain (path TEXT PRIMARY KEY, json TEXT)");
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(plainFile.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO plain VALUES (?, ?)", -1, &insert, nullptr);
        for (const auto &[docPath, fields] : docs) {
            QJsonObject object;
            for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
                const Value &v = it.value();
                // The store's values are turned into JSON: the gamification map becomes an object
                // of two integers, timestamps become UTC ISO text with milliseconds, booleans stay
                // booleans, and everything else is written as its string.
                if (v.type() == Value::Type::Map) {
                    const Map stats = v.toMap();
                    object.insert(it.key(), QJsonObject{{"xp", stats.value("xp").toInt()},
                                                        {"level", stats.value("level").toInt()}});
                } else if (v.type() == Value::Type::Timestamp) {
                    object.insert(it.key(),
                                  v.toTimestamp().toDateTime().toUTC().toString(Qt::ISODateWithMs));
                } else if (v.type() == Value::Type::Boolean) {
                    object.insert(it.key(), v.toBool());
                } else {
                    object.insert(it.key(), v.toString());
                }
            }
            const QByteArray pathText = docPath.toUtf8();
            const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
            sqlite3_bind_text(insert, 1, pathText.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, json.constData(), -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const auto checkpointedSize = [](const QString &file) {
        // A TRUNCATE checkpoint moves the log into the file and empties it, so both sizes count
        // settled data only.
        runSql(file, "PRAGMA wal_checkpoint(TRUNCATE)");
        return QFileInfo(file).size() + QFileInfo(file + "-wal").size();
    };
    const qint64 plain = checkpointedSize(plainFile);
    const qint64 store = checkpointedSize(storeFile);
    // The plain table must exceed 100 bytes per profile, so that the ratio measures document data
    // and not fixed overhead.
    ASSERT_GT(plain, profiles * 100);
    EXPECT_LE(double(store) / double(plain), 3.0)
        << "store " << store / profiles << " bytes per profile, plain JSON " << plain / profiles;
}

TEST_F(StoreFileTest, DefaultPathFollowsTheSetting)
{
    // VELTORA_STORE_PATH is cleared so the default falls back to the data folder.
    qputenv("VELTORA_DATA_DIR", path("data").toUtf8());
    qunsetenv("VELTORA_STORE_PATH");
    EXPECT_EQ(EmbeddedBackend::defaultPath(), path("data") + "/veltora_store.db");
    // A store path set explicitly takes precedence over the data folder.
    qputenv("VELTORA_STORE_PATH", path("elsewhere.db").toUtf8());
    EXPECT_EQ(EmbeddedBackend::defaultPath(), path("elsewhere.db"));
    // Both variables are removed so later tests see the defaults again.
    qunsetenv("VELTORA_STORE_PATH");
    qunsetenv("VELTORA_DATA_DIR");
}

} // namespace
} // namespace veltora::firestore
