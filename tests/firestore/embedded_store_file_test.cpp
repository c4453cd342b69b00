#include "await_task.h"
#include "embedded_backend.h"
#include "firestore.h"
#include "settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <vector>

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
    // A marker's delivery to a listener of its own comes after every earlier commit's.
    bool marked = false;
    ListenerRegistration markerListener = db.doc("markers/m").addSnapshotListener(
            &context, [&marked](const DocumentSnapshot &s) { marked = marked || s.exists(); });
    awaitTask(db.doc("markers/m").set({{"n", 1}}));
    ASSERT_TRUE(QTest::qWaitFor([&marked] { return marked; }, 5000));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(snapshots, 0);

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
        return Map{{"rank", rank}, {"status", "open"}, {"title", "Başlık \"" + text + "\""},
                   {"questions", questions}, {"nested", Map{{"x", rank}}}};
    };
    const QList<Map> stored{written(2, "ikinci"), written(1, "birinci"), written(3, "üçüncü")};
    for (int i = 0; i < stored.size(); ++i)
        awaitTask(db.doc(QStringLiteral("c/big%1").arg(i)).set(stored.at(i)));
    awaitTask(db.doc("c/small").set({{"rank", 0}, {"status", "open"}}));

    const Query open = db.collection("c").where("status", "==", "open").orderBy("rank");
    const QList<DocumentSnapshot> docs = awaitTask(open.get()).docs();
    ASSERT_EQ(docs.size(), 4);
    EXPECT_EQ(docs.at(0).id(), "small");
    const int order[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        const Map &expected = stored.at(order[i]);
        const DocumentSnapshot &doc = docs.at(i + 1);
        EXPECT_EQ(doc.get("nested.x"), expected.value("nested").toMap().value("x"));
        EXPECT_EQ(doc.field("title"), std::optional<Value>(expected.value("title")));
        EXPECT_EQ(doc.data(), expected) << doc.id().toStdString();
    }

    // A listener follows a large document out of its result and back with new content.
    QObject context;
    QList<QuerySnapshot> deliveries;
    ListenerRegistration listener = open.addSnapshotListener(
            &context, [&](const QuerySnapshot &s) { deliveries << s; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries.size() == 1; }, 5000));
    awaitTask(db.doc("c/big1").update({{"status", "closed"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries.size() == 2; }, 5000));
    EXPECT_EQ(deliveries.last().size(), 3);
    const Map changed = written(1, "yeni");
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
    runSql(marked, "PRAGMA application_id = 1234; CREATE TABLE documents (path TEXT);"
                   "PRAGMA user_version = 1;");
    const QString readOnly = path("read_only.db");
    {
        Firestore db(std::make_unique<EmbeddedBackend>(readOnly));
        awaitTask(db.doc("c/d").set({{"n", 1}}));
    }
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
        EXPECT_FALSE(e.message().contains("attempt to write")) << e.message().toStdString();
        EXPECT_EQ(fileHash(file), before) << file.toStdString();
        EXPECT_FALSE(QFile::exists(file + "-wal")) << file.toStdString();
        EXPECT_FALSE(QFile::exists(file + "-shm")) << file.toStdString();
    }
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
    runSql(older, "PRAGMA application_id = 0");
    {
        EmbeddedBackend backend(older);
    }
    EXPECT_EQ(sqlNumber(older, "PRAGMA application_id"), EmbeddedStore::applicationId);
}

TEST_F(StoreFileTest, StoreDamagedInTheMiddleIsRefusedAndNeverWritten)
{
    const QString file = path("middle.db");
    {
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
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    ASSERT_GT(damaged.size(), 1 << 20);
    QByteArray noise(16 * 1024, Qt::Uninitialized);
    QRandomGenerator random(25);
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    damaged.seek(damaged.size() / 2 / 4096 * 4096);
    damaged.write(noise);
    damaged.close();

    const QByteArray before = fileHash(file);
    const FirestoreException e = openError(file);
    EXPECT_EQ(e.code(), "data-loss");
    EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(e.message().contains("backup"));
    EXPECT_EQ(fileHash(file), before);
}

TEST_F(StoreFileTest, DamageFoundWhileRunningStopsEveryWrite)
{
    const QString file = path("running.db");
    {
        Firestore db(std::make_unique<EmbeddedBackend>(file));
        for (int b = 0; b < 4; ++b) {
            WriteBatch batch = db.batch();
            for (int i = 0; i < 250; ++i) {
                batch.set(db.doc(QStringLiteral("c/d%1_%2").arg(b).arg(i)),
                          {{"text", QString(1000, QLatin1Char('a' + i % 26))}, {"n", i}});
            }
            awaitTask(batch.commit());
        }
    }
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    // Damaged behind the open store's back, e.g. by a failing disk.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    QByteArray noise(int(damaged.size() / 2), Qt::Uninitialized);
    QRandomGenerator random(2);
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    damaged.seek(damaged.size() / 4 / 4096 * 4096);
    damaged.write(noise);
    damaged.close();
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
    for (const char *target : {"c/new", "other/new"}) {
        QString writeError;
        try {
            awaitTask(db.doc(target).set(data));
        } catch (const FirestoreException &e) {
            writeError = e.code();
            EXPECT_TRUE(e.message().contains("backup")) << e.message().toStdString();
        }
        EXPECT_EQ(writeError, "data-loss") << target;
    }
    EXPECT_EQ(fileHash(file), before);
}

TEST_F(StoreFileTest, NewStoreWaitsForAProgramWritingTheFreshFile)
{
    // Another program has just made the file and is about to write to it: switching
    // the file to the write-ahead log has to wait for it, and does.
    const QString file = path("fresh.db");
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &writer), SQLITE_OK);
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
    QThread::msleep(300);
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    opening->wait();
    EXPECT_EQ(error, QString());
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
    ListenerRegistration b = follow(db.collection("c").orderBy("n").limit(2), firstTwo);
    ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !all.snapshots.isEmpty() && !firstTwo.snapshots.isEmpty(); }, 5000));

    // A document the commits do not touch becomes unreadable: running the listeners'
    // queries again would read it, bringing them the error.
    runSql(file, "UPDATE documents SET data = 'not a document' WHERE path = 'c/d4'");
    awaitTask(db.doc("c/d2").update({{"n", -2}}));
    ASSERT_TRUE(QTest::qWaitFor(
            [&] { return all.snapshots.size() == 2 && firstTwo.snapshots.size() == 2; }, 5000));
    EXPECT_EQ(all.snapshots.last().join(','), "d0=0,d1=1,d2=-2,d3=3,d4=4");
    EXPECT_EQ(firstTwo.snapshots.last().join(','), "d2=-2,d0=0");
    // Leaving the window pulls in the next one (a query bounded by the limit).
    awaitTask(db.doc("c/d2").update({{"n", 2}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstTwo.snapshots.size() == 3; }, 5000));
    EXPECT_EQ(firstTwo.snapshots.last().join(','), "d0=0,d1=1");
    EXPECT_TRUE(all.errors.isEmpty());
    EXPECT_TRUE(firstTwo.errors.isEmpty());
}

TEST_F(StoreFileTest, CollectionCountsStayExactAcrossProgramsAndUpgrades)
{
    const QString file = path("counts.db");
    {
        Firestore db(std::make_unique<EmbeddedBackend>(file));
        WriteBatch batch = db.batch();
        for (int i = 0; i < 3; ++i)
            batch.set(db.doc(QStringLiteral("c/d%1").arg(i)), {{"n", i}});
        batch.set(db.doc("c/d0/sub/x"), {{"n", 1}});
        awaitTask(batch.commit());
    }
    // The layout of the version before the counts.
    runSql(file, "DROP TABLE collection_counts; PRAGMA user_version = 1;");

    Firestore one(std::make_unique<EmbeddedBackend>(file));
    Firestore other(std::make_unique<EmbeddedBackend>(file));
    const auto check = [&](const char *step) {
        for (Firestore *db : {&one, &other}) {
            for (const QString &c : {QStringLiteral("c"), QStringLiteral("c/d0/sub")}) {
                const qint64 listed = awaitTask(db->collection(c).get()).size();
                EXPECT_EQ(awaitTask(db->collection(c).count()), listed) << step;
                EXPECT_EQ(awaitTask(db->collection(c).limit(1).count()),
                          std::min<qint64>(listed, 1))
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
    awaitTask(one.doc("c/missing").remove());
    check("replaced, and a missing one removed");
    WriteBatch batch = other.batch();
    batch.set(other.doc("c/new"), {{"n", 1}});
    batch.remove(other.doc("c/new"));
    batch.set(other.doc("c/d1"), {{"n", 1}});
    batch.remove(other.doc("c/d0/sub/x"));
    awaitTask(batch.commit());
    check("one batch");
    EXPECT_EQ(awaitTask(other.collection("c").count()), 4);
    EXPECT_EQ(awaitTask(other.collection("c/d0/sub").count()), 0);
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
