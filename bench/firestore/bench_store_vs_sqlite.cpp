// The embedded store against plain SQLite doing the same work in the same run: member
// profiles in `users`, and the same profiles as JSON texts in one plain table
// (path TEXT PRIMARY KEY, json TEXT) with expression indexes on the fields the work
// reads, under the same PRAGMAs. Medians of the rounds' medians, and the ratio round by
// round; opening to the first screen and on to the first write; the time from one
// program's write to another program's listener.
//
//   bench_store_vs_sqlite [--sizes 10000,100000] [--rounds 3] [--deliveries 150]
//   bench_store_vs_sqlite --writer FILE   (the other program of the delivery measure)
#include "bench/common/bench_child.h"
#include "bench/firestore/member_profile.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/wal_checkpointer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

using namespace veltora::firestore;
using veltora::bench::median;

namespace {

// Both sides are filled from generators with this seed. runWriter uses it too, for its pauses.
constexpr quint32 seed = 20261215;
// Documents per batch, both when filling and in the batch measure. The plain side also commits
// every batchSize rows while it is filled.
constexpr int batchSize = 500;

/// Nanoseconds of the system-wide monotonic clock: the same in both programs.
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Example: 12 s and 500 ns give 12,000,000,500.
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Seven digits leave room for the new documents of the batch measure beyond 100,000. For example,
// 100,000 becomes "u0100000".
QString usersId(int i)
{
    return QStringLiteral("u%1").arg(i, 7, 10, QLatin1Char('0'));
}

template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

/// One plain SQLite file: the documents as JSON texts, indexed by expression.
class PlainStore
{
public:
    // The file is opened, configured and prepared at construction and closed at destruction. The
    // opening measure times exactly this.
    explicit PlainStore(const QString &file) { open(file); }
    ~PlainStore() { close(); }

    void open(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &m_db);
        // Waits up to 5 s on a locked file instead of failing at once.
        sqlite3_busy_timeout(m_db, 5000);
        run("PRAGMA journal_mode = WAL");
        run("PRAGMA synchronous = NORMAL");
        // A negative cache_size is in KiB: -2048 means 2 MiB, the same page cache the store is
        // described as using.
        run("PRAGMA cache_size = -2048");
        // IF NOT EXISTS lets a reopen of the same file keep its rows and indexes.
        run("CREATE TABLE IF NOT EXISTS docs (path TEXT PRIMARY KEY, json TEXT NOT NULL)");
        // The indexes use the same json_extract expressions as the queries below, which is what
        // lets SQLite use them for the WHERE and ORDER BY.
        run("CREATE INDEX IF NOT EXISTS docs_by_name ON docs (json_extract(json, "
            "'$.displayName'))");
        run("CREATE INDEX IF NOT EXISTS docs_by_email ON docs (json_extract(json, '$.email'))");
        // INSERT OR REPLACE writes a path that already exists over its old row, like the store's
        // set().
        m_insert = prepare("INSERT OR REPLACE INTO docs (path, json) VALUES (?, ?)");
        // Parameter 1 is the new name and parameter 2 is the path. updateName binds them in that
        // order.
        m_update = prepare("UPDATE docs SET json = json_set(json, '$.displayName', ?) "
                           "WHERE path = ?");
        m_byEmail = prepare("SELECT path, json FROM docs WHERE json_extract(json, '$.email') = ?");
        m_prefix = prepare("SELECT path, json FROM docs WHERE json_extract(json, "
                           "'$.displayName') >= ? AND json_extract(json, '$.displayName') < ? "
                           "ORDER BY json_extract(json, '$.displayName') LIMIT 50");
        m_first = prepare("SELECT path, json FROM docs ORDER BY json_extract(json, "
                          "'$.displayName') LIMIT 50");
    }

    void close()
    {
        // sqlite3_finalize does nothing for a null statement, so this also works when open()
        // stopped early.
        for (sqlite3_stmt *s : {m_insert, m_update, m_byEmail, m_prefix, m_first})
            sqlite3_finalize(s);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    void run(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "bench_store_vs_sqlite: %s: %s\n", sql, error ? error : "?");
            std::exit(2);
        }
    }

    // Starts no transaction of its own. Callers wrap runs of inserts in BEGIN and COMMIT;
    // otherwise each row would be its own commit.
    void insert(const QString &path, const Map &fields)
    {
        const QByteArray p = path.toUtf8();
        const QByteArray json = QJsonDocument(veltora::bench::plainJson(fields).toObject())
                                    .toJson(QJsonDocument::Compact);
        sqlite3_bind_text(m_insert, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 2, json.constData(), int(json.size()), SQLITE_TRANSIENT);
        step(m_insert);
    }

    // A transaction of its own. BEGIN IMMEDIATE takes the write lock at the start, like a single
    // store update.
    void updateName(const QString &path, const QString &name)
    {
        run("BEGIN IMMEDIATE");
        const QByteArray p = path.toUtf8();
        const QByteArray n = name.toUtf8();
        sqlite3_bind_text(m_update, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_update, 2, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        step(m_update);
        run("COMMIT");
    }

    int byEmail(const QString &email)
    {
        const QByteArray e = email.toUtf8();
        sqlite3_bind_text(m_byEmail, 1, e.constData(), int(e.size()), SQLITE_TRANSIENT);
        return rows(m_byEmail);
    }

    int prefix(const QString &prefix)
    {
        const QByteArray low = prefix.toUtf8();
        const QByteArray high = (prefix + QChar(0xf8ff)).toUtf8();
        sqlite3_bind_text(m_prefix, 1, low.constData(), int(low.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_prefix, 2, high.constData(), int(high.size()), SQLITE_TRANSIENT);
        return rows(m_prefix);
    }

    /// The first screen: the first 50 members by name.
    int firstPage() { return rows(m_first); }

private:
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        // The persistent flag tells SQLite that these statements are kept and reused for the whole
        // session.
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr)
            != SQLITE_OK) {
            std::fprintf(stderr, "bench_store_vs_sqlite: %s: %s\n", sql, sqlite3_errmsg(m_db));
            std::exit(2);
        }
        return s;
    }
    // Resets after one step so the statement can run again. The bound values stay until they are
    // bound again.
    static void step(sqlite3_stmt *s)
    {
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    /// Reads every row's path and JSON text.
    static int rows(sqlite3_stmt *s)
    {
        // Copies each row's path and JSON text so the plain side pays for reading the rows, as the
        // store does. Only rows with both texts non-empty are counted.
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QByteArray path(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)),
                                  sqlite3_column_bytes(s, 0));
            const QByteArray json(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)),
                                  sqlite3_column_bytes(s, 1));
            n += path.isEmpty() || json.isEmpty() ? 0 : 1;
        }
        // Reset after the last row so the next call starts the query over.
        sqlite3_reset(s);
        return n;
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_byEmail = nullptr;
    sqlite3_stmt *m_prefix = nullptr;
    sqlite3_stmt *m_first = nullptr;
};

double elapsedMs(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

/// One measure at one size: the rounds' medians of each side.
struct Measure
{
    // The measure's label in the table and in the budget line.
    const char *name;
    // store and plain hold one median per round, at the same index.
    QList<double> store;
    QList<double> plain;

    // Divides round by round, then takes the median. Store [2, 3, 4] against plain [1, 1, 2] gives
    // ratios [2, 3, 2], and the median is 2. The 1e-6 floor keeps a zero time from dividing by
    // zero.
    double ratio() const
    {
        QList<double> ratios;
        for (qsizetype i = 0; i < std::min(store.size(), plain.size()); ++i)
            ratios << store.at(i) / std::max(plain.at(i), 1e-6);
        return median(ratios);
    }
};

/// The other program of the delivery measure: writes the document the listener watches
/// whenever a line comes on its input, after a pause of up to one poll interval (so that
/// the writes fall on every phase of the listener's polling), the write's time in it.
int runWriter(const QString &file)
{
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    QRandomGenerator random(seed);
    std::string line;
    for (int n = 0; std::getline(std::cin, line) && line == "write"; ++n) {
        // Sleeps for a random time from 0 up to, but not including, pollIntervalMs.
        QThread::msleep(random.bounded(EmbeddedBackend::pollIntervalMs));
        // The stamp is taken before the write is awaited, so a delay includes the writer's commit.
        await(db.doc(QStringLiteral("bench/ping")).set({{"n", n}, {"sent", monotonicNs()}}));
    }
    return 0;
}

/// The time from another program's write to this program's listener, for `count` writes.
QList<double> crossProcessDeliveries(Firestore &db, const QString &file, int count)
{
    // Starts this same program as the writer, on the same store file. ForwardedErrorChannel passes
    // the writer's standard error through to this program's.
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QCoreApplication::applicationFilePath(), {"--writer", file});
    // When the writer cannot start, the answer is empty; percentile() then gives -1 and the p99
    // budget reads NOT met.
    if (!writer.waitForStarted())
        return {};
    QObject context;
    QList<double> delays;
    int expected = 0;
    QEventLoop waiting;
    ListenerRegistration listener = db.doc(QStringLiteral("bench/ping"))
                                        .addSnapshotListener(&context, [&](const DocumentSnapshot &s) {
                                            // Ignores snapshots that do not carry the awaited n,
                                            // such as the first snapshot or a late earlier write.
                                            if (!s.exists() || s.get("n").toInt() != expected)
                                                return;
                                            delays << (monotonicNs() - s.get("sent").toInt()) / 1e6;
                                            waiting.quit();
                                        });
    // One timer, started again for each write: a timer of an earlier write would end a
    // later wait before its time.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &waiting, &QEventLoop::quit);
    const int warmUp = 5;
    // count + 5 writes. The first five warm things up and are dropped at the end.
    for (expected = 0; expected < count + warmUp; ++expected) {
        writer.write("write\n");
        // Sends the line now rather than when the event loop next runs.
        writer.waitForBytesWritten();
        timeout.start(10000);
        const qsizetype before = delays.size();
        waiting.exec();
        // No delay was added, so the timeout ended the wait. The measure stops early with what it
        // has.
        if (delays.size() == before) {
            std::fprintf(stderr, "bench_store_vs_sqlite: write %d was not delivered in 10 s\n",
                         expected);
            break;
        }
    }
    // Any line other than "write" ends the writer's loop, and closing the channel ends its input
    // as well.
    writer.write("quit\n");
    writer.closeWriteChannel();
    writer.waitForFinished();
    // Drops the five warm-up delays. If fewer than five arrived, the answer is empty.
    return delays.mid(warmUp);
}

// Sorts a copy and takes index floor(share × n), clamped to n - 1. For 150 values, 0.5 gives index
// 75, 0.99 gives 148 and 1.0 gives 149, the longest. An empty list gives -1.
double percentile(QList<double> values, double share)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min(values.size() - 1, qsizetype(share * values.size()));
    return values.at(at);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"sizes", "Member profiles in users, one run each.", "list", "10000,100000"});
    parser.addOption({"rounds", "Rounds of each measure.", "count", "3"});
    parser.addOption({"deliveries", "Writes of the other program.", "count", "150"});
    parser.addOption({"writer", "Be the writing program of the delivery measure.", "file"});
    parser.process(app);
    // Writer mode is checked before anything else is set up, so the child does none of the
    // benchmark's work.
    if (parser.isSet("writer"))
        return runWriter(parser.value("writer"));
    // At least one round, even when the option is 0 or not a number.
    const int rounds = std::max(1, parser.value("rounds").toInt());
    QList<int> sizes;
    for (const QString &size : parser.value("sizes").split(QLatin1Char(',')))
        sizes << size.toInt();

    std::printf(
        "member profiles in users: the embedded store against one plain SQLite table "
        "(path TEXT PRIMARY KEY, json TEXT; expression indexes on displayName and email; "
        "rows read as JSON texts), both in WAL with synchronous NORMAL and a page cache of 2 MiB, "
        "16 MiB for a batch; "
        "medians of %d rounds, the ratio round by round\n",
        rounds);
    std::printf("| measure | documents | store | plain SQLite | store / plain |\n");
    std::printf("|---|---|---|---|---|\n");
    std::fflush(stdout);

    // The ratios' budget holds at 100,000 documents (else at the largest size run); the
    // opening's and the delivery's at the largest.
    const int ratioSize = sizes.contains(100000) ? 100000 : sizes.last();
    QList<Measure> atRatioSize;
    double lastOpeningMs = -1;
    double lastFirstWriteMs = -1;
    QList<double> delays;
    // Drives the updates, names, queries and new documents of every size and round. The filling
    // uses its own generators.
    QRandomGenerator random(seed);
    // Each size gets its own temporary folder, so both files start empty.
    for (const int docs : std::as_const(sizes)) {
        QTemporaryDir dir;
        const QString storeFile = dir.filePath(QStringLiteral("store.db"));
        const QString plainFile = dir.filePath(QStringLiteral("plain.db"));
        // Kept in unique_ptrs so the opening measure can destroy both stores and open them again.
        auto db = std::make_unique<Firestore>(std::make_unique<EmbeddedBackend>(storeFile));
        auto plain = std::make_unique<PlainStore>(plainFile);
        {
            const CollectionReference users = db->collection(QStringLiteral("users"));
            // A fresh generator with the shared seed, so the store and the plain table receive
            // identical profiles.
            QRandomGenerator profiles(seed);
            for (int i = 0; i < docs;) {
                WriteBatch batch = db->batch();
                for (int n = 0; n < batchSize && i < docs; ++n, ++i)
                    batch.set(users.doc(usersId(i)), veltora::bench::memberProfile(profiles, i));
                await(batch.commit());
            }
        }
        {
            QRandomGenerator profiles(seed);
            plain->run("BEGIN");
            for (int i = 0; i < docs; ++i) {
                plain->insert(QStringLiteral("users/") + usersId(i),
                              veltora::bench::memberProfile(profiles, i));
                // Commits every 500 rows, matching the store's batches. At i = 499 the first 500
                // rows are committed and a new transaction begins.
                if (i % batchSize == batchSize - 1) {
                    plain->run("COMMIT");
                    plain->run("BEGIN");
                }
            }
            plain->run("COMMIT");
        }

        // The indices 0 to 6 below refer to this order.
        QList<Measure> measures = {{"update commit", {}, {}},
                                   {"write -> live snapshot", {}, {}},
                                   {"equality get (email ==)", {}, {}},
                                   {"prefix query, limit 50", {}, {}},
                                   {"batch of 500 new documents", {}, {}},
                                   {"opening to the first screen", {}, {}},
                                   {"opening to the first write", {}, {}}};
        QElapsedTimer clock;
        int newDocs = 0;
        for (int round = 0; round < rounds; ++round) {
            // Of the store as each round finds it: the last one reopened it.
            const CollectionReference users = db->collection(QStringLiteral("users"));
            QList<double> store;
            QList<double> other;
            // Update commit.
            for (int i = 0; i < 40; ++i) {
                // Both sides get the same document and the same name. Each side is timed on its
                // own.
                const QString id = usersId(random.bounded(docs));
                const QString name = veltora::bench::randomMemberName(random);
                clock.start();
                await(users.doc(id).update({{"displayName", name}}));
                store << elapsedMs(clock);
                clock.start();
                plain->updateName(QStringLiteral("users/") + id, name);
                other << elapsedMs(clock);
            }
            // One median per round. The table later shows the median of these medians.
            measures[0].store << median(store);
            measures[0].plain << median(other);

            // A write to a live query's first page; plain SQLite runs the query again.
            store.clear();
            other.clear();
            {
                QObject context;
                QString expectedFirst;
                qint64 deliveredNs = -1;
                QEventLoop waiting;
                ListenerRegistration live
                    = users.orderBy("displayName")
                          .limit(50)
                          .addSnapshotListener(&context, [&](const QuerySnapshot &s) {
                              if (!s.empty()
                                  && s.docs().first().get("displayName").toString()
                                         == expectedFirst) {
                                  deliveredNs = clock.nsecsElapsed();
                                  waiting.quit();
                              }
                          });
                for (int i = 0; i < 30; ++i) {
                    // Sorts before every generated name, and before the earlier ones.
                    expectedFirst = QStringLiteral("!%1").arg(99999 - round * 100 - i, 5, 10,
                                                              QLatin1Char('0'));
                    const QString id = usersId(random.bounded(docs));
                    deliveredNs = -1;
                    clock.start();
                    await(users.doc(id).update({{"displayName", expectedFirst}}));
                    // When the snapshot already arrived during the await, there is no wait.
                    if (deliveredNs < 0) {
                        QTimer::singleShot(5000, &waiting, &QEventLoop::quit);
                        waiting.exec();
                    }
                    // The first five writes of each round are dropped. A snapshot missing after 5
                    // s adds no store value.
                    if (deliveredNs >= 0 && i >= 5)
                        store << deliveredNs / 1e6;
                    clock.start();
                    plain->updateName(QStringLiteral("users/") + id, expectedFirst);
                    // The plain side has no listener, so its counterpart of a delivery is the
                    // update followed by a new read of the first page.
                    plain->firstPage();
                    if (i >= 5)
                        other << elapsedMs(clock);
                }
            }
            measures[1].store << median(store);
            measures[1].plain << median(other);

            // Equality and prefix queries.
            store.clear();
            other.clear();
            QList<double> storePrefix;
            QList<double> otherPrefix;
            int found = 0;
            for (int i = 0; i < 40; ++i) {
                const QString email = QStringLiteral("member%1@example.org")
                                          .arg(random.bounded(docs));
                clock.start();
                found += await(users.where("email", "==", email).get()).size();
                store << elapsedMs(clock);
                clock.start();
                found += plain->byEmail(email);
                other << elapsedMs(clock);

                const QString prefix = veltora::bench::randomMemberName(random).left(1 + i % 3);
                clock.start();
                found += await(users.where("displayName", ">=", prefix)
                                   .where("displayName", "<", prefix + QChar(0xf8ff))
                                   .orderBy("displayName")
                                   .limit(50)
                                   .get())
                             .size();
                storePrefix << elapsedMs(clock);
                clock.start();
                found += plain->prefix(prefix);
                otherPrefix << elapsedMs(clock);
            }
            // With nothing found, the query times would say nothing useful, so this is reported.
            if (found == 0)
                std::fprintf(stderr, "bench_store_vs_sqlite: the queries found nothing\n");
            measures[2].store << median(store);
            measures[2].plain << median(other);
            measures[3].store << median(storePrefix);
            measures[3].plain << median(otherPrefix);

            // Batches of new documents.
            store.clear();
            other.clear();
            // Three batches of 500 new documents per round. newDocs keeps growing, so round 0
            // writes ids docs to docs + 1499 and later rounds continue after those without
            // collisions.
            for (int b = 0; b < 3; ++b) {
                // The profiles are built before the clock starts, so only the writing is timed.
                QList<QPair<QString, Map>> batchDocs;
                for (int n = 0; n < batchSize; ++n, ++newDocs)
                    batchDocs.append({usersId(docs + newDocs),
                                      veltora::bench::memberProfile(random, docs + newDocs)});
                clock.start();
                WriteBatch batch = db->batch();
                for (const auto &[id, fields] : std::as_const(batchDocs))
                    batch.set(users.doc(id), fields);
                await(batch.commit());
                // The store copies its log into the file beside its worker; the plain
                // batch copies its own at the end of the commit that fills it. Each side's
                // time holds its copy, and the plain batch does not share the disk with
                // the store's.
                WalCheckpointer::waitUntilIdle();
                store << elapsedMs(clock);
                clock.start();
                // A 16 MiB cache during the batch, then 2 MiB again, as the printed header states.
                plain->run("PRAGMA cache_size = -16384");
                plain->run("BEGIN");
                for (const auto &[id, fields] : std::as_const(batchDocs))
                    plain->insert(QStringLiteral("users/") + id, fields);
                plain->run("COMMIT");
                plain->run("PRAGMA cache_size = -2048");
                other << elapsedMs(clock);
            }
            measures[4].store << median(store);
            measures[4].plain << median(other);

            // Opening to the first screen (the first 50 members by name) and on to the
            // first write (a member renamed from that screen), both from the opening's start.
            db.reset();
            plain.reset();
            // Drawn before the clock starts so the random draws are not timed.
            const QString renamed = usersId(random.bounded(docs));
            const QString name = veltora::bench::randomMemberName(random);
            clock.start();
            // Counted as part of the opening time, since it runs after clock.start().
            EmbeddedBackend::prepare(storeFile);
            db = std::make_unique<Firestore>(std::make_unique<EmbeddedBackend>(storeFile));
            const int firstPage = await(db->collection(QStringLiteral("users"))
                                            .orderBy("displayName")
                                            .limit(50)
                                            .get())
                                      .size();
            measures[5].store << elapsedMs(clock);
            // Timed from the same start as the first screen, so the first-write time includes the
            // opening.
            await(db->collection(QStringLiteral("users")).doc(renamed).update(
                {{"displayName", name}}));
            measures[6].store << elapsedMs(clock);
            clock.start();
            plain = std::make_unique<PlainStore>(plainFile);
            const int plainFirstPage = plain->firstPage();
            measures[5].plain << elapsedMs(clock);
            plain->updateName(QStringLiteral("users/") + renamed, name);
            measures[6].plain << elapsedMs(clock);
            if (firstPage != 50 || plainFirstPage != 50)
                std::fprintf(stderr, "bench_store_vs_sqlite: a first page was short\n");
        }
        for (const Measure &m : std::as_const(measures)) {
            std::printf("| %s | %d | %.2f ms | %.2f ms | %.1fx |\n", m.name, docs, median(m.store),
                        median(m.plain), m.ratio());
        }
        std::fflush(stdout);
        // Keeps the measures of the size the ratio budget applies to.
        if (docs == ratioSize)
            atRatioSize = measures;
        // Overwritten at each size, so after the loop these hold the last size in the list.
        lastOpeningMs = median(measures[5].store);
        lastFirstWriteMs = median(measures[6].store);
        // The delivery measure runs once, on the last size's reopened store.
        if (docs == sizes.last())
            delays = crossProcessDeliveries(*db, storeFile, parser.value("deliveries").toInt());
    }

    QStringList over;
    for (const Measure &m : std::as_const(atRatioSize)) {
        // A measure goes on the list when its median round ratio exceeds 3.0, for example "prefix
        // query, limit 50 (3.4x)".
        if (m.ratio() > 3.0)
            over << QStringLiteral("%1 (%2x)").arg(QLatin1String(m.name)).arg(m.ratio(), 0, 'f', 1);
    }
    // Both are -1 when no delay was collected.
    const double p50 = percentile(delays, 0.5);
    const double p99 = percentile(delays, 0.99);
    std::printf("cross-process delivery (another program writes, this one's listener receives; "
                "%lld writes at %d documents): median %.1f ms, p99 %.1f ms, longest %.1f ms\n",
                static_cast<long long>(delays.size()), sizes.last(), p50, p99,
                percentile(delays, 1.0));
    // Requiring p99 >= 0 keeps a run with no deliveries from passing the delivery budget.
    std::printf("budgets: every ratio at most 3x at %d documents: %s; opening to the first "
                "screen under 200 ms at %d (%.1f ms): %s; opening to the first write under "
                "100 ms at %d (%.1f ms): %s; delivery p99 under 100 ms: %s\n",
                ratioSize,
                over.isEmpty() ? "met" : qPrintable(QStringLiteral("NOT met: ") + over.join(", ")),
                sizes.last(), lastOpeningMs, lastOpeningMs < 200 ? "met" : "NOT met",
                sizes.last(), lastFirstWriteMs, lastFirstWriteMs < 100 ? "met" : "NOT met",
                p99 >= 0 && p99 < 100 ? "met" : "NOT met");
    return 0;
}
