// The member dialog's reading of a profile and the reward dialogs' updates.
#include "app/members/members/cosmetics_catalogue.h"
#include "app/members/members/member_rewards.h"
#include "app/members/members/member_snapshot.h"
#include "app/members/members/premium_tier.h"

#include <gtest/gtest.h>

using namespace veltora::members;
using veltora::firestore::Array;
using veltora::firestore::FieldValue;
using veltora::firestore::Map;
using veltora::firestore::Timestamp;
using veltora::firestore::Value;

namespace {

// Converts to std::string so a failed expectation prints the text as UTF-8 and the comparison
// works against plain UTF-8 literals.
std::string s(const QString &text)
{
    return text.toStdString();
}

// With an empty map every field takes its default, and the derived texts are built from those
// defaults: level 1 with 0 XP gives "1 LVL / 0 XP", and 0 points give "0 VP".
TEST(MemberSnapshotTest, AnEmptyProfileReadsAsEveryDefault)
{
    // Called with two arguments, so the pomodoro list parameter has a default and leaves the
    // records empty.
    const MemberSnapshot m = MemberSnapshot::fromData(QStringLiteral("u1"), {});
    EXPECT_EQ(s(m.displayName), "İsimsiz");
    EXPECT_TRUE(m.email.isEmpty());
    EXPECT_TRUE(m.photoUrl.isEmpty());
    EXPECT_FALSE(m.isBanned);
    EXPECT_EQ(s(m.role), "user");
    EXPECT_EQ(m.veltoraPoints, 0);
    EXPECT_EQ(m.premiumTier, 0);
    EXPECT_FALSE(m.premiumUntil.has_value());
    EXPECT_EQ(s(m.levelText()), "1 LVL / 0 XP");
    EXPECT_EQ(s(m.lessonsText()), "0 Tamamlandı");
    EXPECT_EQ(s(m.pomodoroText()), "0 Oturum");
    EXPECT_EQ(s(m.pointsText()), "0 VP");
    EXPECT_EQ(s(m.currentTitle), "Unvan Yok");
    EXPECT_EQ(s(m.currentFrame), "Çerçeve Yok");
    // Tier 0 gives the standard-member text, and with no premiumUntil the end text is empty rather
    // than a dated line.
    EXPECT_EQ(s(m.premiumText()), "STANDART ÜYE");
    EXPECT_TRUE(m.premiumEndText().isEmpty());
}

// Values of the wrong type are not converted: the text "100" does not become 100 and "true" does
// not become true. Each such field takes the same default as a missing one.
TEST(MemberSnapshotTest, FieldsOfTheWrongTypeFallBackInsteadOfFailing)
{
    const Map bad{{QStringLiteral("displayName"), Value(42)},
                  {QStringLiteral("isBanned"), Value(QStringLiteral("true"))},
                  {QStringLiteral("role"), Value(Array{})},
                  {QStringLiteral("veltoraPoints"), Value(QStringLiteral("100"))},
                  {QStringLiteral("premiumTier"), Value(QStringLiteral("2"))},
                  {QStringLiteral("premiumUntil"), Value(QStringLiteral("2030-01-01"))},
                  {QStringLiteral("gamificationData"), Value(QStringLiteral("xp"))},
                  {QStringLiteral("completedLessons"), Value(Array{QStringLiteral("a")})},
                  {QStringLiteral("currentTitle"), Value()}};
    // Pomodoro minutes are read only from numbers. The text "50" falls back to 25 and the double
    // 40.9 is cut to 40, not rounded to 41. A text timestamp gives "-" as the time text.
    const QList<Map> pomodoros = {{{QStringLiteral("minutes"), Value(QStringLiteral("50"))}},
                                  {{QStringLiteral("minutes"), Value(40.9)},
                                   {QStringLiteral("timestamp"), Value(QStringLiteral("dün"))}}};
    const MemberSnapshot m = MemberSnapshot::fromData(QStringLiteral("u1"), bad, pomodoros);
    EXPECT_EQ(s(m.displayName), "İsimsiz");
    EXPECT_FALSE(m.isBanned);
    EXPECT_EQ(s(m.role), "user");
    EXPECT_EQ(m.veltoraPoints, 0);
    EXPECT_EQ(m.premiumTier, 0);
    EXPECT_FALSE(m.premiumUntil.has_value());
    EXPECT_EQ(s(m.levelText()), "1 LVL / 0 XP");
    // An array of lessons is not read; only a map is, as the next test shows, so this comes out
    // empty.
    EXPECT_TRUE(m.completedLessons.isEmpty());
    EXPECT_EQ(s(m.currentTitle), "Unvan Yok");
    // Bad record data still yields one record per map, so neither entry is dropped.
    ASSERT_EQ(m.pomodoros.size(), 2);
    EXPECT_EQ(s(m.pomodoros[0].title()), "25 Dakikalık Odaklanma");
    EXPECT_EQ(s(m.pomodoros[1].title()), "40 Dakikalık Odaklanma");
    EXPECT_EQ(s(m.pomodoros[1].timeText()), "-");
}

// Negative points and XP pass through unclamped, and the lesson count is the number of keys in the
// map.
TEST(MemberSnapshotTest, FiguresPremiumAndLessons)
{
    // premiumEndText shows only the date, so 23:30 local time on 9 March is shown as "2031-03-09".
    const QDateTime end(QDate(2031, 3, 9), QTime(23, 30), Qt::LocalTime);
    const Map data{{QStringLiteral("veltoraPoints"), Value(-40)},
                   {QStringLiteral("gamificationData"),
                    Value(Map{{QStringLiteral("xp"), Value(-15)},
                              {QStringLiteral("level"), Value(7)}})},
                   {QStringLiteral("completedLessons"),
                    Value(Map{{QStringLiteral("kpss-tarih-osmanli"), Value(true)},
                              {QStringLiteral("cografya"), Value(true)}})},
                   {QStringLiteral("premiumTier"), Value(2)},
                   {QStringLiteral("premiumUntil"), Value(Timestamp::fromDateTime(end))}};
    const MemberSnapshot m = MemberSnapshot::fromData(QStringLiteral("u1"), data);
    EXPECT_EQ(s(m.pointsText()), "-40 VP");
    EXPECT_EQ(s(m.levelText()), "7 LVL / -15 XP");
    EXPECT_EQ(s(m.lessonsText()), "2 Tamamlandı");
    EXPECT_EQ(s(m.premiumText()), "PREMIUM ÜYE: GÜMÜŞ (TIER 2)");
    EXPECT_EQ(s(m.premiumEndText()), "Bitiş: 2031-03-09");
    // lessonLine splits the id at each '-' and joins the pieces with an arrow, so three pieces
    // give two arrows.
    EXPECT_EQ(s(MemberSnapshot::lessonLine(QStringLiteral("kpss-tarih-osmanli"))),
              "kpss ➔ tarih ➔ osmanli");

    // Tiers 0 and below read as standard, 4 has a named label, and 9 has no label, so the text
    // loses the tier number.
    const struct
    {
        int tier;
        const char *text;
    } tiers[] = {{0, "STANDART ÜYE"},
                 {-1, "STANDART ÜYE"},
                 {4, "PREMIUM ÜYE: EFSANEVİ (TIER 4)"},
                 {9, "PREMIUM ÜYE: Bilinmiyor"}};
    for (const auto &t : tiers) {
        // Only the tier changes on the copy, so the unchanged end text for every tier, even 0 and
        // -1, shows that premiumEndText depends on premiumUntil alone.
        MemberSnapshot tiered = m;
        tiered.premiumTier = t.tier;
        EXPECT_EQ(s(tiered.premiumText()), t.text) << t.tier;
        EXPECT_EQ(s(tiered.premiumEndText()), "Bitiş: 2031-03-09") << t.tier;
    }
}

TEST(MemberSnapshotTest, PomodorosNewestFirstWithUndatedAsNow)
{
    // A fixed now keeps the order independent of the clock and fixes the expected time texts.
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0), Qt::LocalTime);
    const auto at = [](const QDateTime &t) {
        return Map{{QStringLiteral("timestamp"), Value(Timestamp::fromDateTime(t))}};
    };
    // Four records: two days back, one undated with 50 minutes, one day ahead, and one second
    // back.
    const QList<Map> data = {at(now.addDays(-2)),
                             {{QStringLiteral("minutes"), Value(50)}},
                             at(now.addDays(1)),
                             at(now.addSecs(-1))};
    QList<PomodoroRecord> records;
    for (const Map &d : data)
        records.append(PomodoroRecord::fromData(d));
    // newestFirst uses now as the time of an undated record. That puts it after the record a day
    // ahead and before the one a second back, while its text stays "-".
    const QList<PomodoroRecord> sorted = PomodoroRecord::newestFirst(records, now);
    QStringList order;
    for (const PomodoroRecord &r : sorted)
        order << r.timeText();
    EXPECT_EQ(s(order.join(QLatin1Char('|'))),
              "2026-05-02 12:00:00|-|2026-05-01 11:59:59|2026-04-29 12:00:00");
    // Index 1 is the undated record, and its own minutes are kept.
    EXPECT_EQ(s(sorted[1].title()), "50 Dakikalık Odaklanma");
}

// Only a nonzero whole number is accepted. Spaces around it are trimmed and a sign is allowed, but
// zero, empty, non-numeric, decimal and trailing-letter texts give nullopt.
TEST(MemberRewardsTest, ManualPointsNeedANonZeroInteger)
{
    const struct
    {
        const char *text;
        std::optional<qint64> amount;
    } cases[] = {{"100", 100},          {" 25 ", 25},         {"-30", -30},
                 {"0", std::nullopt},   {"", std::nullopt},   {"abc", std::nullopt},
                 {"1.5", std::nullopt}, {"12x", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(MemberRewards::manualAmount(QString::fromUtf8(c.text)), c.amount) << c.text;
    // The update is an increment, not a set, so -250 lowers the stored balance by 250 whatever it
    // holds.
    EXPECT_EQ(MemberRewards::pointsUpdate(-250),
              (Map{{QStringLiteral("veltoraPoints"), FieldValue::increment(qint64(-250))}}));
}

// Unparsable XP falls back to 0 and an unparsable level to 1. Parsed values are kept even when
// negative or zero, so "-50"/"0" gives -50 and 0.
TEST(MemberRewardsTest, ExperienceAndLevelFallBackToZeroAndOne)
{
    const struct
    {
        const char *xp;
        const char *level;
        qint64 wantXp;
        qint64 wantLevel;
    } cases[] = {{"1200", "5", 1200, 5}, {"", "", 0, 1}, {"x", "lvl", 0, 1}, {"-50", "0", -50, 0}};
    for (const auto &c : cases) {
        const Map update = MemberRewards::gamificationUpdate(QString::fromUtf8(c.xp),
                                                             QString::fromUtf8(c.level));
        // The dotted paths name the two nested fields, so only they change and the other keys of
        // gamificationData are left as they are.
        EXPECT_EQ(update, (Map{{QStringLiteral("gamificationData.xp"), Value(c.wantXp)},
                               {QStringLiteral("gamificationData.level"), Value(c.wantLevel)}}))
            << c.xp << "/" << c.level;
    }
}

// Both current fields are always written. A real frame is also unioned into the inventory, while
// the none frame adds nothing.
TEST(MemberRewardsTest, CosmeticsWriteBothAndAddOnlyAFrameToTheInventory)
{
    EXPECT_EQ(MemberRewards::cosmeticsUpdate(QStringLiteral("Unvan Yok"),
                                             QStringLiteral("Çerçeve Yok")),
              (Map{{QStringLiteral("currentTitle"), Value(QStringLiteral("Unvan Yok"))},
                   {QStringLiteral("currentFrame"), Value(QStringLiteral("Çerçeve Yok"))}}));
    EXPECT_EQ(MemberRewards::cosmeticsUpdate(QStringLiteral("Tarih Kurdu"),
                                             QStringLiteral("frame_neon")),
              (Map{{QStringLiteral("currentTitle"), Value(QStringLiteral("Tarih Kurdu"))},
                   {QStringLiteral("currentFrame"), Value(QStringLiteral("frame_neon"))},
                   {QStringLiteral("inventory"),
                    FieldValue::arrayUnion(Array{Value(QStringLiteral("frame_neon"))})}}));
    // The catalogue holds 6 frames and 8 titles, and the list order is fixed, so the last title is
    // always the same.
    EXPECT_EQ(CosmeticsCatalogue::ofType(QStringLiteral("frame")).size(), 6);
    EXPECT_EQ(CosmeticsCatalogue::ofType(QStringLiteral("title")).size(), 8);
    EXPECT_EQ(s(CosmeticsCatalogue::ofType(QStringLiteral("title")).last().name),
              "Kütüphane Hayaleti");
}

// premiumEnd counts 30 days per month. 0 months gives no end, and -1 gives a fixed local date
// rather than an offset from now.
TEST(MemberRewardsTest, PremiumEndsAndUpdates)
{
    // The seconds in now show that the end keeps the time of day, because addDays moves only the
    // date.
    const QDateTime now(QDate(2026, 1, 15), QTime(10, 20, 30), Qt::LocalTime);
    const struct
    {
        int months;
        std::optional<QDateTime> end;
    } cases[] = {
        {0, std::nullopt},
        {1, now.addDays(30)},
        {3, now.addDays(90)},
        {6, now.addDays(180)},
        {12, now.addDays(360)}, // a year is 360 days
        {-1, QDateTime(QDate(2099, 12, 31), QTime(0, 0), Qt::LocalTime)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MemberRewards::premiumEnd(c.months, now), c.end) << c.months;

    // Tier 0 with the start duration still sets an end 30 days ahead.
    EXPECT_EQ(MemberRewards::premiumUpdate(0, MemberRewards::kDefaultDuration, now),
              (Map{{QStringLiteral("premiumTier"), Value(0)},
                   {QStringLiteral("isPremium"), Value(false)},
                   {QStringLiteral("premiumUntil"),
                    Value(Timestamp::fromDateTime(now.addDays(30)))}}));
    // "Tier only" leaves the end out of the update.
    EXPECT_EQ(MemberRewards::premiumUpdate(3, 0, now),
              (Map{{QStringLiteral("premiumTier"), Value(3)},
                   {QStringLiteral("isPremium"), Value(true)}}));
    // The label after "PREMIUM ÜYE: " in premiumText is this same label, as in the GÜMÜŞ case
    // above.
    EXPECT_EQ(s(PremiumTier::labelOf(2)), "GÜMÜŞ (TIER 2)");
}

} // namespace
