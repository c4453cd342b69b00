/*
 * Starts copies of a separate peer program (STORE_PEER_PROGRAM) on one store file and checks what
 * this process then sees through its own EmbeddedBackend: a new store created by many programs at
 * once, a write in another process reaching this process's listeners, two concurrent writers, and
 * a writer killed at random moments. Peers get a mode word first, then the file and the mode's
 * arguments. startPeer launches one; some modes print a line when ready, which the tests wait for
 * with canReadLine; finishedWell then polls until the peer has exited. Only after that does the
 * test open the file or run queries to judge the result.
 */
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "tests/firestore/await_task.h"
#include "tests/stubs/wait_for.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <vector>

namespace veltora::firestore {
namespace {

using conformance::awaitTask;
using test::kWaitMs;
using test::waitFor;

/// Several programs on one store file.
class StoreProcessesTest : public ::testing::Test
{
protected:
    // Peer stderr is forwarded to this process, so a peer's own errors show in the test log. A
    // failed start is recorded as a test failure, but the process is still returned.
    std::unique_ptr<QProcess> startPeer(const QStringList &args)
    {
        auto peer = std::make_unique<QProcess>();
        peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer->start(QStringLiteral(STORE_PEER_PROGRAM), args);
        EXPECT_TRUE(peer->waitForStarted(kWaitMs));
        return peer;
    }
    // True only when the peer stops within the timeout and also exited normally with code 0; a
    // crash, a kill or a nonzero exit code all give false. The default waits twice kWaitMs.
    static bool finishedWell(QProcess &peer, int timeoutMs = 2 * kWaitMs)
    {
        return waitFor([&] { return peer.state() == QProcess::NotRunning; }, timeoutMs)
               && peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0;
    }

    // A fresh directory per test; every peer and this process share the one file inside it.
    QTemporaryDir m_dir;
    // Declared after m_dir, so m_dir is already built when this initializer runs.
    const QString m_file = m_dir.filePath(QStringLiteral("shared.db"));
};

TEST_F(StoreProcessesTest, ProgramsMakingOneNewStoreAtOnceAllSucceed)
{
    constexpr int programs = 100;
    // Each peer gets this path. The test creates the file only once every peer has printed its
    // ready line, so all of them are released at nearly the same moment.
    const QString go = m_dir.filePath(QStringLiteral("go"));
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int i = 0; i < programs; ++i) {
        // Each peer writes a different document, c/d0 to c/d99, so a clean run leaves exactly 100
        // documents.
        peers.push_back(startPeer({"create", m_file, QStringLiteral("c/d%1").arg(i), go}));
    }
    for (auto &peer : peers)
        ASSERT_TRUE(waitFor([&] { return peer->canReadLine(); }));
    // Opening for writing creates the empty file; the temporary QFile closes it at once.
    QFile(go).open(QIODevice::WriteOnly);
    int failed = 0;
    for (auto &peer : peers)
        failed += finishedWell(*peer) ? 0 : 1;
    EXPECT_EQ(failed, 0);
    Firestore db(std::make_unique<EmbeddedBackend>(m_file));
    EXPECT_EQ(awaitTask(db.collection("c").get()).size(), programs);
}

TEST_F(StoreProcessesTest, WriteInOneReachesListenersInTheOther)
{
    Firestore db(std::make_unique<EmbeddedBackend>(m_file));
    QObject context;
    QList<qint64> values;
    QStringList queryIds;
    ListenerRegistration doc = db.doc("c/d")
                                   .addSnapshotListener(&context, [&](const DocumentSnapshot &s) {
                                       // A missing document is recorded as -1, so the first
                                       // snapshot, taken before the peer writes, sorts below every
                                       // written value.
                                       values.append(s.exists() ? s.get("n").toInt() : -1);
                                   });
    ListenerRegistration query = db.collection("c")
                                     .where("n", ">=", 3)
                                     .addSnapshotListener(&context, [&](const QuerySnapshot &s) {
                                         queryIds.clear();
                                         for (const DocumentSnapshot &d : s.docs())
                                             queryIds << d.id();
                                     });
    // The initial snapshot has to arrive before the peer starts, so all of the peer's commits come
    // after the listeners are live.
    ASSERT_TRUE(waitFor([&] { return !values.isEmpty(); }));

    auto peer = startPeer({"write", m_file, "c/d", "1", "6"});
    ASSERT_TRUE(finishedWell(*peer));
    ASSERT_TRUE(waitFor([&] { return values.last() == 6; }));
    // Polling may merge commits, never reorder them.
    for (int i = 1; i < values.size(); ++i)
        EXPECT_GT(values[i], values[i - 1]);
    // Only d can meet n >= 3; the clear() in the callback means queryIds holds the latest snapshot
    // alone.
    ASSERT_TRUE(waitFor([&] { return queryIds == QStringList{"d"}; }));
}

TEST_F(StoreProcessesTest, ConcurrentWritersLoseNothing)
{
    {
        EmbeddedBackend create(m_file);
    } // both peers find the tables there
    // Two peers in "add" mode run at once, with the labels a and b and 150 as the count.
    auto first = startPeer({"add", m_file, "items", "a", "150"});
    auto second = startPeer({"add", m_file, "items", "b", "150"});
    ASSERT_TRUE(finishedWell(*first));
    ASSERT_TRUE(finishedWell(*second));

    Firestore db(std::make_unique<EmbeddedBackend>(m_file));
    // 300 documents and a counter of 300 show that neither peer's commits overwrote or dropped the
    // other's.
    EXPECT_EQ(awaitTask(db.collection("items").count()), 300);
    EXPECT_EQ(awaitTask(db.doc("counters/total").get()).get("n"), Value(qint64(300)));
}

TEST_F(StoreProcessesTest, KilledWriterLeavesWholeCommits)
{
    // The same file is reused over four rounds, so each round also reopens what the previous kill
    // left behind.
    const int docs = 400;
    for (int round = 0; round < 4; ++round) {
        auto peer = startPeer({"churn", m_file, "big", QString::number(docs)});
        ASSERT_TRUE(waitFor([&] { return peer->canReadLine(); }));
        EXPECT_EQ(peer->readLine().trimmed(), "started");
        // bounded(200) yields 0 to 199, so the kill lands between 20 and 219 ms after "started".
        QTest::qWait(20 + QRandomGenerator::global()->bounded(200));
        peer->kill(); // SIGKILL, most likely inside a commit
        ASSERT_TRUE(peer->waitForFinished(kWaitMs));

        // Opening the file in this process after the kill must find only whole commits.
        Firestore db(std::make_unique<EmbeddedBackend>(m_file));
        const QuerySnapshot all = awaitTask(db.collection("big").get());
        EXPECT_EQ(all.size(), docs) << "round " << round;
        QSet<qint64> generations;
        for (const DocumentSnapshot &d : all.docs())
            generations.insert(d.get("generation").toInt());
        EXPECT_EQ(generations.size(), 1) << "round " << round << ": a commit was torn";
        // Counting by generation goes through the query path, so the index rows must agree with
        // the documents that were read.
        EXPECT_EQ(awaitTask(
                      db.collection("big").where("generation", "==", *generations.begin()).count()),
                  docs);
    }
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt *check = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(raw);
}

} // namespace
} // namespace veltora::firestore
