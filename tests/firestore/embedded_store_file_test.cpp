#include "await_task.h"
#include "embedded_backend.h"
#include "firestore.h"
#include "settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace veltora::firestore {
namespace {

using conformance::awaitTask;

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// Runs SQL on a file through a connection of its own.
void runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

qint64 sqlNumber(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    const qint64 value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

class StoreFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    /// The error that opening raises; fails the test when opening succeeds.
    FirestoreException openError(const QString &file)
    {
        try {
            EmbeddedBackend backend(file);
        } catch (const FirestoreException &e) {
            return e;
        }
        ADD_FAILURE() << "opened " << file.toStdString();
        return FirestoreException(QStringLiteral("none"), QString());
    }

    QTemporaryDir m_dir;
};

TEST_F(StoreFileTest, FilesThatAreNotStoresAreRefusedAndLeftAlone)
{
    QByteArray headerThenJunk("SQLite format 3\0", 16);
    headerThenJunk += QByteArray(4080, '\x5a');
    const QList<QPair<const char *, QByteArray>> cases = {
            {"text", QByteArray("name,score\nada,10\n").repeated(200)},
            {"short", QByteArray("SQL")},
            {"header then junk", headerThenJunk},
    };
    for (const auto &[name, bytes] : cases) {
        const QString file = path(QString::fromLatin1(name).replace(' ', '_') + ".db");
        writeFile(file, bytes);
        const QByteArray before = fileHash(file);
        const FirestoreException e = openError(file);
        EXPECT_EQ(e.code(), "failed-precondition") << name;
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << name;
        EXPECT_EQ(fileHash(file), before) << name;
        EXPECT_FALSE(QFile::exists(file + "-wal")) << name;
        EXPECT_FALSE(QFile::exists(file + "-journal")) << name;
    }
}

TEST_F(StoreFileTest, NewerStoreIsRefusedAndLeftAlone)
{
    const QString file = path("newer.db");
    runSql(file, "CREATE TABLE documents (path TEXT); INSERT INTO documents VALUES ('x/y');"
                 "PRAGMA user_version = 99;");
    const QByteArray before = fileHash(file);
    const FirestoreException e = openError(file);
    EXPECT_EQ(e.code(), "failed-precondition");
    EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(e.message().contains("newer"));
    EXPECT_EQ(fileHash(file), before);
    EXPECT_EQ(sqlNumber(file, "PRAGMA user_version"), 99);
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
    EXPECT_EQ(sqlNumber(file, "SELECT COUNT(*) FROM auth_accounts"), 1);
    {
        Firestore db(std::make_unique<EmbeddedBackend>(file));
        const DocumentSnapshot snap = awaitTask(db.doc("users/u1").get());
        EXPECT_EQ(snap.get("name"), Value("Ada"));
        // Server times keep growing across sessions.
        const Timestamp first = snap.updateTime();
        awaitTask(db.doc("users/u1").update({{"name", "Grace"}}));
        EXPECT_GT(awaitTask(db.doc("users/u1").get()).updateTime(), first);
    }
}

TEST_F(StoreFileTest, EmptyFileBecomesAStore)
{
    const QString file = path("empty.db");
    writeFile(file, QByteArray());
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    awaitTask(db.doc("c/d").set({{"n", 1}}));
    EXPECT_TRUE(awaitTask(db.doc("c/d").get()).exists());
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
    EXPECT_TRUE(awaitTask(db.doc("c/good").get()).exists());

    QObject context;
    QStringList errors;
    int snapshots = 0;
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
    QTest::qWait(150);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(snapshots, 0);

    runSql(file, "UPDATE documents SET data = 'not a document' WHERE path = 'c/bad'");
    awaitTask(db.doc("c/bad").remove());
    EXPECT_FALSE(awaitTask(db.doc("c/bad").get()).exists());
}

TEST_F(StoreFileTest, DefaultPathFollowsTheSetting)
{
    qputenv("VELTORA_DATA_DIR", path("data").toUtf8());
    qunsetenv("VELTORA_STORE_PATH");
    EXPECT_EQ(EmbeddedBackend::defaultPath(), path("data") + "/veltora_store.db");
    qputenv("VELTORA_STORE_PATH", path("elsewhere.db").toUtf8());
    EXPECT_EQ(EmbeddedBackend::defaultPath(), path("elsewhere.db"));
    qunsetenv("VELTORA_STORE_PATH");
    qunsetenv("VELTORA_DATA_DIR");
}

} // namespace
} // namespace veltora::firestore
