// Member management's queries and writes on the embedded store.
#include "app/members/members/member_store.h"
#include "app/members/ranking/ranking_store.h"
#include "app/services/account_guard.h"
#include "tests/members/member_store_fixture.h"

#include <QCoroTask>

using namespace veltora;
using namespace veltora::members;
using firestore::Array;
using firestore::Map;
using firestore::Timestamp;
using firestore::Value;

namespace {

// Adds query, error and seeding helpers on top of the fixture for the member and ranking store
// tests.
class MemberStoreTest : public test::MemberStoreFixture
{
protected:
    // Ids come back in the query's order, so tests compare ordering as well as membership.
    QStringList idsOf(const firestore::Query &query)
    {
        QStringList out;
        const firestore::QuerySnapshot snapshot = QCoro::waitFor(query.get());
        for (const firestore::DocumentSnapshot &d : snapshot.docs())
            out << d.id();
        return out;
    }

    /// The error code the task raises, or "none". (waitFor never returns from a task
    /// that raises, so the error is caught inside.)
    static QString errorOf(QCoro::Task<void> task)
    {
        // Stays "none" when the task finishes. A FirestoreException yields its code and an
        // AccountGuard refusal its text, while any other exception still escapes.
        QString code = QStringLiteral("none");
        // The coroutine takes the task by value and writes into `code` by reference, which stays
        // valid because waitFor blocks until the coroutine ends.
        QCoro::waitFor([](QCoro::Task<void> t, QString &out) -> QCoro::Task<void> {
            try {
                co_await std::move(t);
            } catch (const firestore::FirestoreException &e) {
                out = e.code();
            } catch (const services::AccountGuard::Refusal &refusal) {
                out = refusal.text();
            }
        }(std::move(task), code));
        return code;
    }

    void seedMembers()
    {
        // Every member but m7 gets a lastUpdated in seconds. m7 has only a name, so it shows up in
        // name searches but not in the newest-first list.
        const auto member = [](const char *name, const char *email, qint64 updated) {
            return Map{{QStringLiteral("displayName"), QString::fromUtf8(name)},
                       {QStringLiteral("email"), QString::fromUtf8(email)},
                       {QStringLiteral("role"), QStringLiteral("user")},
                       {QStringLiteral("lastUpdated"), Timestamp{updated, 0}}};
        };
        setMany({{QStringLiteral("users/m1"), member("Şule Çelik", "sule@x.test", 100)},
                 {QStringLiteral("users/m2"), member("Şükrü Öz", "sukru@x.test", 300)},
                 {QStringLiteral("users/m3"), member("Sude Kaya", "sude@x.test", 200)},
                 {QStringLiteral("users/m4"), member("şule küçük", "kucuk@x.test", 400)},
                 {QStringLiteral("users/m5"), member("İlker Işık", "ilker@x.test", 50)},
                 {QStringLiteral("users/m6"), member("Ş", "s@x.test", 10)},
                 {QStringLiteral("users/m7"),
                  {{QStringLiteral("displayName"), QStringLiteral("Şeyma Yeni")}}}});
    }
};

TEST_F(MemberStoreTest, SearchTextChoosesTheQuery)
{
    seedMembers();
    // With empty text the list runs by lastUpdated, newest first: m4 (400), m2 (300), m3 (200), m1
    // (100), m5 (50), m6 (10). Name prefixes compare by code point, so "Ş" gives m6 (the bare
    // letter) first, then m7, m1 and m2, because 'e' < 'u' < 'ü'. Dotted "İl" finds m5, but "Il"
    // does not.
    const struct
    {
        const char *search;
        const char *expected;
    } cases[] = {
        {"", "m4,m2,m3,m1,m5,m6"}, // newest first; no lastUpdated, not listed
        {"Şu", "m1"},              // "Şü" is not "Şu": a prefix by code, case-sensitive
        {"şu", "m4"},
        {"Ş", "m6,m7,m1,m2"},
        {"İl", "m5"},
        {"Il", ""},
        {"sude@x.test", "m3"},
        {"sude@x", ""}, // an address must be complete
        {"@", ""},
        {"Şule Çelik", "m1"},
        {"\xEF\xA3\xBF", ""}, // U+F8FF alone
        {"😀", ""},
    };
    for (const auto &c : cases) {
        // Ids are joined with commas, so each case checks both which members match and their
        // order.
        EXPECT_EQ(idsOf(MemberStore::searchQuery(QString::fromUtf8(c.search)))
                      .join(QLatin1Char(','))
                      .toStdString(),
                  c.expected)
            << c.search;
    }
    // A very long text is just a prefix that matches nothing.
    EXPECT_TRUE(idsOf(MemberStore::searchQuery(QString(1000, QLatin1Char('a')))).isEmpty());
}

TEST_F(MemberStoreTest, SearchesStopAtFifty)
{
    QList<QPair<QString, Map>> docs;
    // 120 profiles, p000 to p119, each newer than the last. The id is zero-padded to three digits,
    // so i = 7 gives "p007".
    for (int i = 0; i < 120; ++i) {
        docs.append({QStringLiteral("users/p%1").arg(i, 3, 10, QLatin1Char('0')),
                     {{QStringLiteral("displayName"), QStringLiteral("Ali %1").arg(i)},
                      {QStringLiteral("lastUpdated"), Timestamp{1000 + i, 0}}}});
    }
    setMany(docs);
    // Both the newest-first list and a name search return at most 50, and the first one listed is
    // p119, the newest.
    EXPECT_EQ(idsOf(MemberStore::searchQuery({})).size(), 50);
    EXPECT_EQ(idsOf(MemberStore::searchQuery({})).first().toStdString(), "p119");
    EXPECT_EQ(idsOf(MemberStore::searchQuery(QStringLiteral("Ali"))).size(), 50);
}

TEST_F(MemberStoreTest, LoadReadsTheProfileAndEveryPomodoro)
{
    set(QStringLiteral("users/m1"), {{QStringLiteral("displayName"), QStringLiteral("Ada")},
                                     {QStringLiteral("veltoraPoints"), 120}});
    // Thirty sessions, every one of which load must return.
    for (int i = 0; i < 30; ++i)
        set(QStringLiteral("users/m1/pomodoroSessions/s%1").arg(i),
            {{QStringLiteral("minutes"), 25 + i}});
    const MemberSnapshot m = QCoro::waitFor(MemberStore::load(QStringLiteral("m1")));
    EXPECT_EQ(m.displayName.toStdString(), "Ada");
    EXPECT_EQ(m.veltoraPoints, 120);
    EXPECT_EQ(m.pomodoros.size(), 30);

    // A missing profile loads as a default, with a placeholder name and no pomodoros, rather than
    // failing.
    const MemberSnapshot missing = QCoro::waitFor(MemberStore::load(QStringLiteral("nobody")));
    EXPECT_EQ(missing.displayName.toStdString(), "İsimsiz");
    EXPECT_TRUE(missing.pomodoros.isEmpty());
}

TEST_F(MemberStoreTest, WritesChangeOnlyTheirFields)
{
    const Map before{{QStringLiteral("displayName"), QStringLiteral("Ada")},
                     {QStringLiteral("veltoraPoints"), 30},
                     {QStringLiteral("gamificationData"),
                      Map{{QStringLiteral("xp"), 5}, {QStringLiteral("badges"), Array{1}}}},
                     {QStringLiteral("inventory"), Array{QStringLiteral("frame_gold")}},
                     {QStringLiteral("premiumUntil"), Timestamp{1, 0}}};
    set(QStringLiteral("users/m1"), before);
    const QString m1 = QStringLiteral("m1");
    // Five writes run in a row on one profile, and afterwards only their own fields may differ
    // from `before`.
    QCoro::waitFor(MemberStore::setBanned(m1, true));
    QCoro::waitFor(MemberStore::addPoints(m1, -50));
    QCoro::waitFor(MemberStore::setGamification(m1, QStringLiteral("900"), QStringLiteral("x")));
    QCoro::waitFor(
        MemberStore::setCosmetics(m1, QStringLiteral("Tarih Kurdu"), QStringLiteral("frame_gold")));
    QCoro::waitFor(MemberStore::setPremium(m1, 2, 0));

    // Traced: points go from 30 by -50 to -20, so the total may go negative. xp becomes 900, the
    // level "x" is stored as 1, and badges stay. Tier 2 sets isPremium, while with a 0 last
    // argument premiumUntil keeps its old value. The inventory is untouched.
    Map expected = before;
    expected[QStringLiteral("isBanned")] = true;
    expected[QStringLiteral("veltoraPoints")] = -20;
    expected[QStringLiteral("gamificationData")] = Map{{QStringLiteral("xp"), 900},
                                                       {QStringLiteral("level"), 1},
                                                       {QStringLiteral("badges"), Array{1}}};
    expected[QStringLiteral("currentTitle")] = QStringLiteral("Tarih Kurdu");
    expected[QStringLiteral("currentFrame")] = QStringLiteral("frame_gold");
    expected[QStringLiteral("premiumTier")] = 2;
    expected[QStringLiteral("isPremium")] = true;
    EXPECT_EQ(get(QStringLiteral("users/m1")).data(), expected);

    // Writes to a member that is gone fail instead of creating a profile.
    EXPECT_EQ(errorOf(MemberStore::setBanned(QStringLiteral("gone"), true)),
              services::AccountGuard::kNoProfile);
    EXPECT_FALSE(get(QStringLiteral("users/gone")).exists());
}

TEST_F(MemberStoreTest, StaffRolesOnlyFromAHeadManagerAndNeverOnAStaffAccount)
{
    using services::AccountGuard;
    set(QStringLiteral("users/m1"), {{QStringLiteral("role"), QStringLiteral("user")}});
    const QString m1 = QStringLiteral("m1");
    signedIn->addAccount(QStringLiteral("uye@veltora.test"), QStringLiteral("user"));
    const struct
    {
        const char *viewer; ///< the signed-in account's address
        QString target;
        const char *role;
        QString error;
        const char *stored;
    } cases[] = {
        {"selin@veltora.test", m1, "ogretmen", "none", "ogretmen"},
        {"selin@veltora.test", m1, "admin", AccountGuard::kStaffRoleByHeadManager, "ogretmen"},
        {"selin@veltora.test", m1, "yonetici", AccountGuard::kStaffRoleByHeadManager, "ogretmen"},
        {"busra@veltora.test", m1, "admin", "none", "admin"},
        // Now a staff account: no role of it changes here, not even by a head manager.
        {"busra@veltora.test", m1, "user", AccountGuard::kStaffRole, "admin"},
        {"uye@veltora.test", m1, "user", AccountGuard::kNoRight, "admin"},
        {"busra@veltora.test", staff, "user", AccountGuard::kStaffRole, "admin"},
        {"selin@veltora.test", boss, "user", AccountGuard::kStaffRole, "yonetici"},
    };
    // The cases run in order on one profile, so each starts from the role the previous one left.
    // The admin sets "ogretmen" but cannot grant "admin" or "yonetici". The head manager grants
    // "admin", which makes m1 a staff account that nobody can change back. A plain member lacks
    // the right, and the two staff accounts themselves are refused.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.viewer) + " -> " + c.role);
        signedIn->signInAs(QString::fromLatin1(c.viewer));
        EXPECT_EQ(errorOf(MemberStore::changeRole(c.target, QString::fromLatin1(c.role))), c.error);
        // The stored role is checked after every case, so a refusal must leave the document as it
        // was.
        EXPECT_EQ(get(QStringLiteral("users/") + c.target)
                      .get(QStringLiteral("role"))
                      .toString()
                      .toStdString(),
                  c.stored);
    }
}

// Points, levels, cosmetics and premium are a member's: a staff account's profile takes none
// of them, whoever asks, and a missing profile is not made by them.
TEST_F(MemberStoreTest, RewardsNeverReachAStaffAccount)
{
    using services::AccountGuard;
    set(QStringLiteral("users/m1"), {{QStringLiteral("role"), QStringLiteral("user")}});
    const struct
    {
        const char *name;
        std::function<QCoro::Task<void>(QString)> write;
    } writes[] = {
        {"points", [](QString uid) { return MemberStore::addPoints(uid, 50); }},
        {"level",
         [](QString uid) {
             return MemberStore::setGamification(uid, QStringLiteral("900"), QStringLiteral("4"));
         }},
        {"cosmetics",
         [](QString uid) {
             return MemberStore::setCosmetics(uid, QStringLiteral("efsane"),
                                              QStringLiteral("altin"));
         }},
        {"premium", [](QString uid) { return MemberStore::setPremium(uid, 2, 3); }},
    };
    // Signed in as the head manager, so the refusals below depend on the target, not on who asks.
    signedIn->signInAs(QStringLiteral("busra@veltora.test"));
    for (const auto &w : writes) {
        SCOPED_TRACE(w.name);
        // The admin's profile and the signed-in head manager's own profile are both refused.
        for (const QString &uid : {staff, boss}) {
            const Map before = get(QStringLiteral("users/") + uid).data();
            EXPECT_EQ(errorOf(w.write(uid)), AccountGuard::kStaffData);
            EXPECT_EQ(get(QStringLiteral("users/") + uid).data(), before);
        }
        // A missing member is refused as such and not created, while a plain member's write goes
        // through and changes the profile.
        EXPECT_EQ(errorOf(w.write(QStringLiteral("no-such-member"))), AccountGuard::kNoProfile);
        EXPECT_FALSE(get(QStringLiteral("users/no-such-member")).exists());
        const Map before = get(QStringLiteral("users/m1")).data();
        EXPECT_EQ(errorOf(w.write(QStringLiteral("m1"))), "none");
        EXPECT_NE(get(QStringLiteral("users/m1")).data(), before);
    }
}

TEST_F(MemberStoreTest, RankingFiltersAndOrder)
{
    const auto profile = [](const char *exam, qint64 tier, const char *role, Value xp) {
        Map g;
        // A null xp leaves gamificationData empty, which gives a profile with no xp at all.
        if (!xp.isNull())
            g.insert(QStringLiteral("xp"), xp);
        return Map{{QStringLiteral("examType"), QString::fromLatin1(exam)},
                   {QStringLiteral("premiumTier"), tier},
                   {QStringLiteral("role"), QString::fromLatin1(role)},
                   {QStringLiteral("gamificationData"), g}};
    };
    setMany({{QStringLiteral("public_profiles/a"), profile("kpss_lisans", 0, "user", 10)},
             {QStringLiteral("public_profiles/b"), profile("yks_tyt", 1, "user", 500)},
             {QStringLiteral("public_profiles/c"), profile("kpss_lisans", 1, "admin", 9000)},
             {QStringLiteral("public_profiles/d"), profile("kpss_lisans", 1, "user", 300)},
             {QStringLiteral("public_profiles/e"), profile("kpss_lisans", 0, "user", Value())},
             {QStringLiteral("public_profiles/f"), profile("yks_tyt", 3, "user", 300)}});
    // g has no premiumTier at all: not a "Normal Üye".
    set(QStringLiteral("public_profiles/g"),
        {{QStringLiteral("role"), QStringLiteral("user")},
         {QStringLiteral("gamificationData"), Map{{QStringLiteral("xp"), 40}}}});
    // For all/all, xp runs highest first: b 500, f and d at 300, g 40, a 10. c is left out as an
    // admin and e for lacking xp. Package "0" takes only a, not g, which has no premiumTier.
    // Package "1" takes b and d but not the admin c.
    const struct
    {
        const char *exam;
        const char *package;
        const char *expected;
    } cases[] = {
        {"all", "all", "b,f,d,g,a"}, {"kpss_lisans", "all", "d,a"}, {"all", "0", "a"},
        {"all", "1", "b,d"},         {"yks_tyt", "3", "f"},         {"kpss_onlisans", "all", ""},
    };
    for (const auto &c : cases) {
        // The ids are joined with commas, so each case checks the order too.
        EXPECT_EQ(idsOf(RankingStore::rankingQuery(QString::fromLatin1(c.exam),
                                                   QString::fromLatin1(c.package)))
                      .join(QLatin1Char(','))
                      .toStdString(),
                  c.expected)
            << c.exam << "/" << c.package;
    }
}

} // namespace
