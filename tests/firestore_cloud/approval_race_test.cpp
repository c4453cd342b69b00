// Two programs approving the same waiting tests on one cloud project, on the database's
// emulator: for each test one program decides it and writes the author's notification,
// the other finds it decided. The decision's precondition is what keeps it to one.
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "platform/firestore/firestore.h"
#include "tests/peers/blocking_wait.h"
#include "tests/peers/test_peers.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/wait_for.h"

#include <QHash>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace veltora::firestore;
using veltora::test::waitFor;
using veltora::testing::blockingWait;
using veltora::testing::TestPeers;

namespace {

// Each round seeds one pending test, and the final checks expect exactly this many "approved"
// outcomes and this many notified test ids, so all three move together when it changes.
constexpr int kRounds = 100;

/// One approval_racer program on the emulator.
class Racer
{
public:
    // Starts the racer with the endpoint and project as its two arguments. Its stderr goes
    // straight to this test's stderr, so the racer's own failures show in the log. Its stdout
    // stays buffered here for line(). The program path is fixed at build time by
    // APPROVAL_RACER_PROGRAM.
    Racer(const QString &endpoint, const QString &project)
    {
        m_process.setProgram(QStringLiteral(APPROVAL_RACER_PROGRAM));
        m_process.setArguments({endpoint, project});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    // Closing stdin gives the racer end of input. It gets ten seconds to exit before it is killed,
    // and the second wait makes sure the QProcess is not destroyed while its child still runs.
    ~Racer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }

    // Each command goes out as one newline-terminated line.
    void send(const QString &line) { m_process.write((line + QLatin1Char('\n')).toUtf8()); }
    // True only once a whole line has been buffered. It is polled inside waitFor, so the caller
    // must not read a line before this turns true.
    bool hasLine() const { return m_process.canReadLine(); }
    QString line() { return QString::fromUtf8(m_process.readLine()).trimmed(); }

private:
    QProcess m_process;
};

TEST(CloudApprovalRace, EachTestHasOneWinnerAndOneNotification)
{
    VELTORA_REQUIRE_FIRESTORE_PEER();
    const QString endpoint = QStringLiteral("127.0.0.1:%1").arg(TestPeers::firestorePeerPort());
    // A project of its own: the other cloud tests write tests and notifications too.
    const QString project = QStringLiteral("demo-race-")
                            + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // Points this test's own client at the emulator under the fresh project, with a 20 s limit per
    // call, for seeding the tests and reading back the results.
    CloudFirestoreConfig config;
    config.endpoint = endpoint;
    config.projectId = project;
    config.callTimeoutMs = 20000;
    Firestore db(std::make_unique<CloudFirestoreBackend>(
        config, [](bool) -> QCoro::Task<QString> { co_return QString(); }));

    Racer first(endpoint, project);
    Racer second(endpoint, project);
    // Both racers print "ready" before any round. Waiting for a line from each keeps the first
    // test from being seeded before both can take commands.
    ASSERT_TRUE(waitFor([&] { return first.hasLine() && second.hasLine(); }));
    ASSERT_EQ(first.line(), QStringLiteral("ready"));
    ASSERT_EQ(second.line(), QStringLiteral("ready"));

    QHash<QString, int> wins; // outcome -> how often
    for (int round = 0; round < kRounds; ++round) {
        const QString id = QStringLiteral("test-%1").arg(round);
        // The pending test is written and acknowledged before either racer is told, so both start
        // from "pending_approval".
        blockingWait(db.collection(QStringLiteral("practice_tests"))
                         .doc(id)
                         .set({{QStringLiteral("title"), QStringLiteral("Yarış %1").arg(round)},
                               {QStringLiteral("status"), QStringLiteral("pending_approval")},
                               {QStringLiteral("isApproved"), false},
                               {QStringLiteral("authorUid"), QStringLiteral("author")}}));
        // Both commands go out back to back, so the two racers decide the same test at nearly the
        // same time.
        first.send(QStringLiteral("go ") + id);
        second.send(QStringLiteral("go ") + id);
        ASSERT_TRUE(waitFor([&] { return first.hasLine() && second.hasLine(); }))
            << "round " << round;
        // Sorting hides which racer won. The pair must be exactly one "approved" and one
        // "decided": a single winner per test.
        QStringList outcomes{first.line(), second.line()};
        outcomes.sort();
        ASSERT_EQ(outcomes, QStringList({QStringLiteral("approved"), QStringLiteral("decided")}))
            << "round " << round;
        // After the sort the first entry is always "approved", because it sorts before "decided".
        // So a passing run counts kRounds approvals and nothing else.
        ++wins[outcomes.first()];
    }
    EXPECT_EQ(wins.value(QStringLiteral("approved")), kRounds);

    // Each racer wrote its notification before it answered "approved".
    const QuerySnapshot notes = blockingWait(
        db.collection(QStringLiteral("admin_notifications"))
            .where(QStringLiteral("type"), QStringLiteral("=="), QStringLiteral("test_approved"))
            .get());
    // Counts notifications per testId. One key for every round shows each test was notified, and a
    // count of 1 per key shows none was notified twice.
    QHash<QString, int> perTest;
    for (const DocumentSnapshot &note : notes.docs())
        ++perTest[note.data().value(QStringLiteral("testId")).toString()];
    EXPECT_EQ(perTest.size(), kRounds);
    for (auto it = perTest.cbegin(); it != perTest.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();

    // Spot-checks the last round's test document, which the winning racer must have left as
    // "approved".
    const Map last = blockingWait(db.collection(QStringLiteral("practice_tests"))
                                      .doc(QStringLiteral("test-%1").arg(kRounds - 1))
                                      .get())
                         .data();
    EXPECT_EQ(last.value(QStringLiteral("status")).toString(), QStringLiteral("approved"));
}

} // namespace
