/*
 * Runs the staff store's permission, demotion and query operations against the fixture's embedded
 * store and reads the stored documents back with the fixture's get and set. Each call is awaited
 * with blockingWait, so a test reads the store only after the write has ended.
 */
#include "app/staff/staff_store.h"
#include "tests/peers/blocking_wait.h"
#include "tests/staff/staff_fixture.h"

#include "platform/firestore/firestore_exception.h"

using namespace veltora;
using staff::StaffStore;

namespace {

class StaffStoreTest : public test::StaffFixture
{};

// Answers the refusal reason for a demotion, or nullopt when it went through; viewer is the uid of
// whoever asks.
std::optional<QString> demote(const QString &uid, const QString &viewer)
{
    return veltora::testing::blockingWait(StaffStore::demote(uid, viewer));
}

} // namespace

TEST_F(StaffStoreTest, PermissionsAreReplacedAsAWholeMap)
{
    const QString uid = addStaff("ayse@veltora.test", "admin",
                                 {{"permissions",
                                   firestore::Map{{"Görevlerim", true}, {"Soru Bankası", true}}},
                                  {"fcmToken", "device-1"}});
    // The new map replaces the old one outright: Soru Bankası becomes false and Genel Özet
    // appears, while other profile fields such as fcmToken stay.
    veltora::testing::blockingWait(StaffStore::updatePermissions(uid, {{"Görevlerim", true},
                                                                       {"Soru Bankası", false},
                                                                       {"Genel Özet", true}}));
    const firestore::DocumentSnapshot profile = get("users/" + uid);
    EXPECT_EQ(profile.get("permissions"), firestore::Value(firestore::Map{{"Görevlerim", true},
                                                                          {"Soru Bankası", false},
                                                                          {"Genel Özet", true}}));
    EXPECT_EQ(profile.get("fcmToken").toString(), "device-1");

    // A profile that is gone is not made anew by a permission write.
    try {
        // Expected to throw a store exception with code not-found; reaching the next line means
        // nothing threw.
        veltora::testing::blockingWait(
            StaffStore::updatePermissions("no-such-uid", {{"Genel Özet", true}}));
        ADD_FAILURE() << "no error";
    } catch (const firestore::FirestoreException &e) {
        EXPECT_EQ(e.code(), "not-found");
    }
    EXPECT_FALSE(get("users/no-such-uid").exists());
}

TEST_F(StaffStoreTest, DemotionMakesAnOrdinaryMemberAndKeepsTheRest)
{
    const QString manager = addStaff("mehmet@veltora.test", "yonetici");
    const QString admin = addStaff("ayse@veltora.test", "admin",
                                   {{"permissions", firestore::Map{{"Genel Özet", true}}},
                                    {"xp", 1200}});
    set("public_profiles/" + admin, {{"role", "admin"}, {"displayName", "Ayşe"}, {"xp", 1200}});

    // nullopt means the demotion was accepted.
    EXPECT_EQ(demote(admin, manager), std::nullopt);
    const firestore::DocumentSnapshot profile = get("users/" + admin);
    EXPECT_EQ(profile.get("role").toString(), "user");
    // Demotion removes the permission map entirely rather than leaving it empty, and leaves xp as
    // it was.
    EXPECT_FALSE(profile.contains("permissions"));
    EXPECT_EQ(profile.get("xp").toInt(), 1200);
    // The public profile's role follows the change, and its other fields are kept.
    const firestore::DocumentSnapshot publicProfile = get("public_profiles/" + admin);
    EXPECT_EQ(publicProfile.get("role").toString(), "user");
    EXPECT_EQ(publicProfile.get("displayName").toString(), "Ayşe");

    // The account itself still signs in: only the panel's entry check turns it away.
    EXPECT_TRUE(signsIn("ayse@veltora.test", kPassword));
}

TEST_F(StaffStoreTest, NobodyDemotesHimselfOrTheLastHeadManager)
{
    const QString first = addStaff("mehmet@veltora.test", "yonetici");
    const QString admin = addStaff("ayse@veltora.test", "admin");
    auto role = [&](const QString &uid) {
        return get("users/" + uid).get("role").toString();
    };

    // The last head manager, asked for by an admin's view or by himself.
    EXPECT_EQ(demote(first, admin), StaffStore::kLastHeadManager);
    // Self-demotion is the reason given even though he is also the last head manager; after both
    // refusals the role is unchanged.
    EXPECT_EQ(demote(first, first), StaffStore::kSelfDemotion);
    EXPECT_EQ(role(first), "yonetici");

    const QString second = addStaff("can@veltora.test", "yonetici");
    EXPECT_EQ(demote(second, second), StaffStore::kSelfDemotion);
    EXPECT_EQ(role(second), "yonetici");
    // With two head managers one may demote the other; then the survivor is the last.
    EXPECT_EQ(demote(first, second), std::nullopt);
    EXPECT_EQ(role(first), "user");
    // Once first is demoted, second is the only yonetici left, so an admin's request is refused.
    EXPECT_EQ(demote(second, admin), StaffStore::kLastHeadManager);
    EXPECT_EQ(role(second), "yonetici");
    // A refused demotion writes no public profile for a manager who never had one.
    EXPECT_FALSE(get("public_profiles/" + second).exists());
}

TEST_F(StaffStoreTest, QueriesFindTheStaffAndTheNewestAuditRecords)
{
    const QString admin = addStaff("ayse@veltora.test", "admin");
    const QString manager = addStaff("mehmet@veltora.test", "yonetici");
    set("users/member-1", {{"role", "user"}});
    set("users/teacher-1", {{"role", "ogretmen"}});
    QStringList staffIds;
    // Only the admin and yonetici profiles come back; user and ogretmen are left out. The result
    // is compared unsorted against a sorted list, so the query must return them in ascending id
    // order.
    for (const firestore::DocumentSnapshot &doc :
         veltora::testing::blockingWait(StaffStore::staffQuery().get()).docs())
        staffIds << doc.id();
    QStringList expected{admin, manager};
    expected.sort();
    EXPECT_EQ(staffIds, expected);

    // Writes limit + 5 logs with timestamps one second apart; the zero-padded ids sort the same
    // way as the times. The expected ids log-44 and log-05 imply a limit of 40.
    for (int i = 0; i < StaffStore::kAuditLogLimit + 5; ++i) {
        set(QStringLiteral("admin_audit_logs/log-%1").arg(i, 2, 10, QLatin1Char('0')),
            {{"action", "2fa_login_success"},
             {"timestamp", firestore::Timestamp{1700000000 + i, 0}}});
    }
    const QList<firestore::DocumentSnapshot> logs
        = veltora::testing::blockingWait(StaffStore::auditLogQuery().get()).docs();
    // Only the newest kAuditLogLimit records come back, newest first, so the five oldest, log-00
    // to log-04, are dropped.
    ASSERT_EQ(logs.size(), StaffStore::kAuditLogLimit);
    EXPECT_EQ(logs.first().id(), "log-44");
    EXPECT_EQ(logs.last().id(), "log-05");
}
