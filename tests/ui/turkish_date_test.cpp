/*
 * Tests TurkishDate's formatting of moments: relative ages ("az önce", minutes, hours, "dün", then
 * a dd.MM.yyyy date), fixed date and date-time patterns, and a fallback for an invalid QDateTime.
 * The fixture sets TZ for each test so that local time and UTC differ, then puts the caller's
 * value back. Moments given in UTC must be counted and shown in local time.
 */
#include "app/ui/turkish_date.h"

#include <gtest/gtest.h>

using veltora::ui::TurkishDate;

namespace {

/// Local time three hours ahead of UTC, so that a moment given in UTC and its local
/// time differ.
class TurkishDateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A null QByteArray means TZ was not set at all, so TearDown unsets it rather than setting
        // it empty.
        m_zone = qgetenv("TZ");
        // In a POSIX TZ string the offset's sign is inverted: "TRT-3" is three hours ahead of UTC.
        qputenv("TZ", "TRT-3");
    }
    void TearDown() override
    {
        if (m_zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_zone);
    }

private:
    // The caller's TZ, kept between SetUp and TearDown.
    QByteArray m_zone;
};

// A fixed "now" in local time, mid-afternoon so that "yesterday" and "hours ago" differ.
const QDateTime kNow(QDate(2024, 3, 14), QTime(15, 30, 0));

} // namespace

TEST_F(TurkishDateTest, RelativeTimeByAge)
{
    struct Row
    {
        QDateTime time;
        QString expected;
    };
    // Under 60 seconds, and any future time, is "az önce"; then whole minutes, then whole hours
    // below 24; the previous calendar day is "dün" even beyond 24 hours (13 March 00:00 is 39.5
    // hours back); older gives the date. For example, 15 h 29 m back is 00:01 today and is floored
    // to "15 sa önce".
    const Row rows[] = {
        {kNow, "az önce"},
        {kNow.addSecs(-59), "az önce"},
        {kNow.addSecs(120), "az önce"}, // a clock ahead of ours
        {kNow.addSecs(-60), "1 dk önce"},
        {kNow.addSecs(-59 * 60 - 59), "59 dk önce"},
        {kNow.addSecs(-60 * 60), "1 sa önce"},
        {kNow.addSecs(-15 * 3600 - 29 * 60), "15 sa önce"}, // 00:01 today
        {kNow.addSecs(-23 * 3600 - 59 * 60), "23 sa önce"}, // 15:31 yesterday
        {kNow.addSecs(-24 * 3600), "dün"},                  // 15:30 yesterday
        {QDateTime(QDate(2024, 3, 13), QTime(0, 0)), "dün"},
        {QDateTime(QDate(2024, 3, 12), QTime(23, 59)), "12.03.2024"},
        {QDateTime(QDate(2023, 12, 31), QTime(8, 0)), "31.12.2023"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(veltora::ui::TurkishDate::relative(row.time, kNow), row.expected)
            << row.time.toString().toStdString();
}

TEST_F(TurkishDateTest, RelativeTimeCountsInLocalTimeWhateverTheZoneOfTheMoment)
{
    // Two hours before kNow is 13:30 local, which is 10:30 in UTC; the age must still come out as
    // two hours.
    const QDateTime twoHoursAgoUtc = kNow.addSecs(-2 * 3600).toUTC();
    EXPECT_EQ(veltora::ui::TurkishDate::relative(twoHoursAgoUtc, kNow), "2 sa önce");
    // 13 March 12:00 local is 09:00 UTC; counted in local calendar days it is still yesterday.
    const QDateTime yesterdayUtc = QDateTime(QDate(2024, 3, 13), QTime(12, 0)).toUTC();
    EXPECT_EQ(veltora::ui::TurkishDate::relative(yesterdayUtc, kNow), "dün");
}

TEST_F(TurkishDateTest, DateAndDateTimePatterns)
{
    struct Row
    {
        QDateTime time;
        QString date;
        QString dateTime;
    };
    const Row rows[] = {
        {QDateTime(QDate(2024, 1, 5), QTime(9, 7)), "05.01.2024", "05.01.2024 09:07"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "31.12.2024", "31.12.2024 23:59"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "29.02.2024", "29.02.2024 00:00"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(veltora::ui::TurkishDate::date(row.time), row.date);
        EXPECT_EQ(veltora::ui::TurkishDate::dateTime(row.time), row.dateTime);
        // The same moment given in UTC is shown in local time.
        ASSERT_NE(row.time.toUTC().time(), row.time.time());
        // At UTC+3, 09:07 local is 06:07 UTC, and 29 February 00:00 is 28 February 21:00 UTC, so
        // only a conversion back to local time gives the expected text.
        EXPECT_EQ(veltora::ui::TurkishDate::dateTime(row.time.toUTC()), row.dateTime);
    }
}

TEST_F(TurkishDateTest, AMissingMomentShowsTheFallback)
{
    // Without a fallback argument an invalid moment gives "-".
    EXPECT_EQ(veltora::ui::TurkishDate::date(QDateTime()), "-");
    EXPECT_EQ(veltora::ui::TurkishDate::dateTime(QDateTime(), "Belirsiz"), "Belirsiz");
    EXPECT_EQ(veltora::ui::TurkishDate::relative(QDateTime(), kNow), "-");
    // An explicit fallback is returned as given, even when it is empty.
    EXPECT_EQ(veltora::ui::TurkishDate::relative(QDateTime(), kNow, QString()), QString());
}
