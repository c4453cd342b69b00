/*
 * Tests StaffStore against the store that StaffFixture sets up. The tests cover permission writes,
 * demotion and its refusals, a demotion race between two separate processes, and the staff and
 * audit-log queries. Each test seeds profiles with addStaff or set and chooses the acting account
 * with signIn. It then runs a StaffStore call to completion through blockingWait and reads
 * documents back with get, to check both what changed and what stayed. Refusals arrive two ways:
 * updatePermissions throws AccountGuard::Refusal, while demote returns the refusal text in an
 * optional that is empty on success.
 */
#include "app/services/account_guard.h"
#include "app/staff/accounts/staff_store.h"
#include "tests/peers/blocking_wait.h"
#include "tests/staff/staff_fixture.h"

#include "platform/firestore/firestore_exception.h"

#include <QProcess>
#include <QTest>

using namespace veltora;
using staff::StaffStore;

namespace {

// An empty subclass, so these tests get their own fixture name while keeping StaffFixture's store,
// sign-in and document helpers.
class StaffStoreTest : public test::StaffFixture
{};

// Runs a demotion of uid, as the signed-in account, to its end. An empty result means it went
// through; otherwise it holds the refusal text that the tests compare with the AccountGuard and
// StaffStore constants.
std::optional<QString> demote(const QString &uid)
{
    return veltora::testing::blockingWait(StaffStore::demote(uid));
}

} // namespace

TEST_F(StaffStoreTest, PermissionsAreReplacedAsAWholeMap)
{
    addStaff("mehmet@veltora.test", "yonetici");
    signIn("mehmet@veltora.test", kPassword);
    const QString uid = addStaff("ayse@veltora.test", "admin",
                                 {{"permissions",
                                   firestore::Map{{"Görevlerim", true}, {"Soru Bankası", true}}},
                                  {"fcmToken", "device-1"}});
    // The stored map is replaced, not merged: "Soru Bankası" turns from true to false and "Genel
    // Özet" is added, and the check below expects exactly these three keys.
    veltora::testing::blockingWait(StaffStore::updatePermissions(uid, {{"Görevlerim", true},
                                                                       {"Soru Bankası", false},
                                                                       {"Genel Özet", true}}));
    const firestore::DocumentSnapshot profile = get("users/" + uid);
    EXPECT_EQ(profile.get("permissions"), firestore::Value(firestore::Map{{"Görevlerim", true},
                                                                          {"Soru Bankası", false},
                                                                          {"Genel Özet", true}}));
    // Only the permissions field is replaced; other profile fields such as fcmToken keep their
    // values.
    EXPECT_EQ(profile.get("fcmToken").toString(), "device-1");

    // A profile that is gone is not made anew by a permission write, and an admin
    // changes nobody's permissions.
    const struct
    {
        const char *viewer;
        const char *uid;
        QString refusal;
    } refused[] = {
        {"mehmet@veltora.test", "no-such-uid", services::AccountGuard::kNoProfile},
        {"ayse@veltora.test", "", services::AccountGuard::kHeadManagersOnly},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.viewer);
        signIn(c.viewer, kPassword);
        // An empty uid in a case means the admin's own profile, which exists, so that refusal
        // comes from the role check and not from a missing document.
        const QString target = *c.uid ? QString::fromLatin1(c.uid) : uid;
        // Read before the attempt; comparing afterwards shows that the refused write created or
        // changed nothing, including for the uid that has no document.
        const firestore::Map before = get("users/" + target).data();
        try {
            veltora::testing::blockingWait(
                StaffStore::updatePermissions(target, {{"Genel Özet", false}}));
            ADD_FAILURE() << "no error";
        } catch (const services::AccountGuard::Refusal &refusal) {
            EXPECT_EQ(refusal.text(), c.refusal);
        }
        EXPECT_EQ(get("users/" + target).data(), before);
    }
}

TEST_F(StaffStoreTest, DemotionMakesAnOrdinaryMemberAndKeepsTheRest)
{
    const QString manager = addStaff("mehmet@veltora.test", "yonetici");
    const QString admin = addStaff("ayse@veltora.test", "admin",
                                   {{"permissions", firestore::Map{{"Genel Özet", true}}},
                                    {"xp", 1200}});
    set("public_profiles/" + admin, {{"role", "admin"}, {"displayName", "Ayşe"}, {"xp", 1200}});

    signIn("mehmet@veltora.test", kPassword);
    // The "yonetici" account signed in above demotes the admin.
    EXPECT_EQ(demote(admin), std::nullopt);
    const firestore::DocumentSnapshot profile = get("users/" + admin);
    EXPECT_EQ(profile.get("role").toString(), "user");
    // Demotion removes the permissions map outright, while an unrelated field such as xp keeps its
    // value.
    EXPECT_FALSE(profile.contains("permissions"));
    EXPECT_EQ(profile.get("xp").toInt(), 1200);
    const firestore::DocumentSnapshot publicProfile = get("public_profiles/" + admin);
    // The public profile gets the same role change; its other fields stay.
    EXPECT_EQ(publicProfile.get("role").toString(), "user");
    EXPECT_EQ(publicProfile.get("displayName").toString(), "Ayşe");

    // The account itself still signs in: only the panel's entry check turns it away.
    EXPECT_TRUE(signsIn("ayse@veltora.test", kPassword));
}

TEST_F(StaffStoreTest, OnlyAHeadManagerDemotesAndNeverHimself)
{
    const QString first = addStaff("mehmet@veltora.test", "yonetici");
    const QString admin = addStaff("ayse@veltora.test", "admin");
    auto role = [&](const QString &uid) {
        return get("users/" + uid).get("role").toString();
    };

    // The last head manager, asked for by an admin or by himself.
    signIn("ayse@veltora.test", kPassword);
    // An admin is refused by the guard first. The "yonetici" asking for his own demotion gets
    // kSelfDemotion, and his role stays either way.
    EXPECT_EQ(demote(first), services::AccountGuard::kHeadManagersOnly);
    signIn("mehmet@veltora.test", kPassword);
    EXPECT_EQ(demote(first), StaffStore::kSelfDemotion);
    EXPECT_EQ(role(first), "yonetici");

    const QString second = addStaff("can@veltora.test", "yonetici");
    signIn("can@veltora.test", kPassword);
    EXPECT_EQ(demote(second), StaffStore::kSelfDemotion);
    EXPECT_EQ(role(second), "yonetici");
    // With two head managers one may demote the other; the one who demoted stays.
    EXPECT_EQ(demote(first), std::nullopt);
    EXPECT_EQ(role(first), "user");
    // The demoted one is no staff member any more: the last head manager stays.
    signIn("mehmet@veltora.test", kPassword);
    // first now has role "user", so the guard refuses him with kNoRight and second keeps his role.
    EXPECT_EQ(demote(second), services::AccountGuard::kNoRight);
    EXPECT_EQ(role(second), "yonetici");
    // This test never wrote a public profile for second, and the refused demotion did not create
    // one.
    EXPECT_FALSE(get("public_profiles/" + second).exists());
}

// Two programs on one store, each signed in as one of two head managers, demote each other
// at the same moment, 100 times: the one whose demotion commits first stays a head manager,
// and the other's demotion, which read him as one, is checked again and refused.
TEST_F(StaffStoreTest, TwoProgramsDemotingEachOtherNeverLeaveNoHeadManager)
{
    const QString a = addStaff("a@veltora.test", "yonetici");
    const QString b = addStaff("b@veltora.test", "yonetici");
    auto start = [this](const QString &email) {
        auto racer = std::make_unique<QProcess>();
        // A racer's stderr goes straight to the test's stderr, so its stdout carries only the line
        // protocol that nextLine reads.
        racer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        racer->start(QStringLiteral(ACCOUNT_RACER_PROGRAM),
                     {store->storePath(), email, kPassword});
        return racer;
    };
    std::unique_ptr<QProcess> racers[] = {start("a@veltora.test"), start("b@veltora.test")};
    // Each racer is told to demote the other: a's racer demotes b, and b's racer demotes a.
    const QByteArray commands[] = {"demote " + b.toUtf8() + '\n', "demote " + a.toUtf8() + '\n'};
    auto nextLine = [](QProcess &racer) {
        // Waits up to 30 seconds for a whole line. A silent racer yields "(no answer)", which then
        // shows up in the assertion messages instead of the test hanging.
        if (!QTest::qWaitFor([&racer] { return racer.canReadLine(); }, 30000))
            return QStringLiteral("(no answer)");
        return QString::fromUtf8(racer.readLine()).trimmed();
    };
    for (auto &racer : racers)
        ASSERT_EQ(nextLine(*racer), "ready");

    const firestore::Map headManager{{"role", "yonetici"}};
    int bothStayed = 0;
    for (int round = 0; round < 100; ++round) {
        set("users/" + a, headManager, true);
        set("users/" + b, headManager, true);
        for (int i = 0; i < 2; ++i)
            racers[i]->write(commands[i]);
        const QStringList outcomes{nextLine(*racers[0]), nextLine(*racers[1])};
        // Each comparison adds 0 or 1, so left is 0, 1 or 2: the number of accounts still holding
        // "yonetici".
        const int left = (get("users/" + a).get("role").toString() == "yonetici")
                         + (get("users/" + b).get("role").toString() == "yonetici");
        ASSERT_GE(left, 1) << "round " << round << ": " << outcomes.join(", ").toStdString();
        // Each "demoted" answer must match a role actually lost. Left 1 means exactly one racer
        // succeeded; left 2 means both were refused.
        ASSERT_EQ(outcomes.count("demoted"), 2 - left)
            << "round " << round << ": " << outcomes.join(", ").toStdString();
        bothStayed += left == 2;
    }
    for (auto &racer : racers) {
        // Closing stdin ends the command stream; each racer is then expected to exit within ten
        // seconds.
        racer->closeWriteChannel();
        EXPECT_TRUE(racer->waitForFinished(10000));
    }
    // Refusing both demotions in every round would also keep a "yonetici", so this requires at
    // least one round to let a demotion through.
    EXPECT_LT(bothStayed, 100) << "every round ended with a demotion refused by both";
}

TEST_F(StaffStoreTest, QueriesFindTheStaffAndTheNewestAuditRecords)
{
    const QString admin = addStaff("ayse@veltora.test", "admin");
    const QString manager = addStaff("mehmet@veltora.test", "yonetici");
    set("users/member-1", {{"role", "user"}});
    set("users/teacher-1", {{"role", "ogretmen"}});
    QStringList staffIds;
    for (const firestore::DocumentSnapshot &doc :
         veltora::testing::blockingWait(StaffStore::staffQuery().get()).docs())
        staffIds << doc.id();
    QStringList expected{admin, manager};
    // Comparing with the sorted list requires staffQuery to return only the admin and the
    // "yonetici", in ascending id order, and to leave out the "user" and "ogretmen" profiles.
    expected.sort();
    EXPECT_EQ(staffIds, expected);

    // Writes five more records than the query limit, each one second newer than the last. Ids are
    // zero-padded to two digits, for example log-05.
    for (int i = 0; i < StaffStore::kAuditLogLimit + 5; ++i) {
        set(QStringLiteral("admin_audit_logs/log-%1").arg(i, 2, 10, QLatin1Char('0')),
            {{"action", "2fa_login_success"},
             {"timestamp", firestore::Timestamp{1700000000 + i, 0}}});
    }
    const QList<firestore::DocumentSnapshot> logs
        = veltora::testing::blockingWait(StaffStore::auditLogQuery().get()).docs();
    ASSERT_EQ(logs.size(), StaffStore::kAuditLogLimit);
    // The expected ids imply a limit of 40: of the 45 records log-00 to log-44, newest first, the
    // query returns log-44 down to log-05.
    EXPECT_EQ(logs.first().id(), "log-44");
    EXPECT_EQ(logs.last().id(), "log-05");
}
