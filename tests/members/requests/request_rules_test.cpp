// The texts a request card derives from stored values.
#include "app/members/requests/exam_label.h"
#include "app/members/requests/history_row.h"
#include "app/members/requests/manual_mute_dialog.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace veltora::test {
namespace {

using firestore::Value;

// ExamLabel::of maps known keys after trimming, regardless of case. Any other string is
// upper-cased as it stands. An empty or blank string, a null value or a number all read as
// unspecified.
TEST(RequestRules, ExamLabels)
{
    const struct
    {
        Value key;
        QString label;
    } cases[] = {
        {Value("yks_say"), "YKS (Sayısal)"},
        {Value("YKS_EA"), "YKS (Eşit Ağırlık)"},
        {Value("  yks  "), "YKS (Genel)"},
        {Value("yks_soz"), "YKS (Sözel)"},
        {Value("genel"), "Genel"},
        {Value("kpss_lisans"), "KPSS_LISANS"},
        // Unknown keys keep their blanks; the dotted i becomes a plain I.
        {Value(" dikkat "), " DIKKAT "},
        {Value(""), "Belirtilmemiş"},
        {Value("   "), "Belirtilmemiş"},
        {Value(), "Belirtilmemiş"},
        {Value(12), "Belirtilmemiş"},
    };
    // The key's debug string is printed on failure so the failing case can be identified.
    for (const auto &c : cases)
        EXPECT_EQ(members::ExamLabel::of(c.key), c.label) << c.key.debugString().toStdString();
}

// Timestamps format as day/month then hour:minute, each without zero padding, so a morning time
// reads 9:7 rather than 09:07.
TEST(RequestRules, HistoryTimesHaveNoLeadingZeros)
{
    const QDateTime local(QDate(2025, 3, 5), QTime(9, 7));
    EXPECT_EQ(members::HistoryRow::formatTimestamp(firestore::Timestamp::fromDateTime(local)),
              QStringLiteral("5/3 9:7"));
    const QDateTime late(QDate(2025, 12, 31), QTime(23, 59));
    EXPECT_EQ(members::HistoryRow::formatTimestamp(firestore::Timestamp::fromDateTime(late)),
              QStringLiteral("31/12 23:59"));
    // A value that is not a timestamp, a string or a null, formats as a single dash.
    EXPECT_EQ(members::HistoryRow::formatTimestamp(Value("dün")), QStringLiteral("-"));
    EXPECT_EQ(members::HistoryRow::formatTimestamp(Value()), QStringLiteral("-"));
}

// endOf adds the minutes to now. The result is valid only when it falls within the database's time
// range, and negative minutes give an end in the past.
TEST(RequestRules, ManualMuteEndsStayWithinTheDatabasesTimes)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const struct
    {
        qint64 minutes;
        bool valid;
    } cases[] = {
        {0, true},
        {-5, true},
        {1'000'000'000, true},              // about the year 3927
        {4'000'000'000, true},              // about the year 9631
        {5'000'000'000, false},             // past the year 9999
        {-1'100'000'000, false},            // before the year 1
        {9'000'000'000'000'000'000, false}, // minutes * 60 would overflow
    };
    for (const auto &c : cases) {
        const QDateTime end = members::ManualMuteDialog::endOf(c.minutes, now);
        EXPECT_EQ(end.isValid(), c.valid) << c.minutes;
        // Only valid ends are checked for their distance, which must be exactly minutes * 60
        // seconds, for example 0 for 0 and -300 for -5.
        if (c.valid)
            EXPECT_EQ(now.secsTo(end), c.minutes * 60) << c.minutes;
    }
}

} // namespace
} // namespace veltora::test
