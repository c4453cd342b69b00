/*
 * Tests AuditLogRow, the row that shows one admin_audit_logs record. Binding a snapshot sets the
 * colour from the record's action and the texts from its fields, with defaults for any field that
 * is missing. entry() wraps the fields in an existing snapshot, so each case differs only in its
 * fields.
 */
#include "app/staff/accounts/audit_log_row.h"
#include "app/ui/theme.h"
#include "tests/staff/screen_helpers.h"

#include <gtest/gtest.h>

using namespace veltora;
using staff::AuditLogRow;

namespace {

// The path is the same for every record; only the fields vary.
firestore::DocumentSnapshot entry(const firestore::Map &fields)
{
    return firestore::DocumentSnapshot(QStringLiteral("admin_audit_logs/log-1"), true, fields);
}

} // namespace

TEST(AuditLogRow, ColoursEachSignInByItsAction)
{
    const QColor red = ui::Theme::red();
    const QColor cyan = ui::Theme::cyan();
    const QColor purple = ui::Theme::purple();
    const QColor green = ui::Theme::green();
    struct Case
    {
        firestore::Value action;
        QColor colour;
    };
    // Failures are red, the QR sign-in cyan and the legacy PIN purple. The other successes and a
    // missing action are green.
    const QList<Case> cases{
        {"login_failed", red},
        // A refused reuse of a recovery code is a failure, not a success.
        {"recovery_code_reuse_rejected", red},
        {"qr_login_success", cyan},
        {"legacy_pin_login", purple},
        {"password_credentials_verified", green},
        {"2fa_login_success", green},
        {"recovery_code_login_success", green},
        {firestore::Value(), green},
    };
    const QList<QColor> all{red, cyan, purple, green};
    // One row is bound again for each case. Checking that the other colours are absent shows that
    // no colour from the previous bind lingers.
    AuditLogRow row;
    row.resize(640, 74);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action.debugString().toStdString());
        firestore::Map fields{{"timestamp", firestore::Timestamp::now()}};
        if (!c.action.isNull())
            fields.insert("action", c.action);
        row.bind(entry(fields));
        EXPECT_TRUE(test::drawsColour(&row, c.colour, 6));
        for (const QColor &other : all) {
            if (other != c.colour)
                EXPECT_FALSE(test::drawsColour(&row, other, 6)) << other.name().toStdString();
        }
    }
}

TEST(AuditLogRow, ShowsTheRecordOrItsDefaults)
{
    AuditLogRow row;
    row.bind(entry({{"action", "2fa_login_success"},
                    {"adminName", "Ayşe Kaya"},
                    {"email", "ayse@veltora.test"},
                    {"device", "Windows Desktop"},
                    {"description", "E-posta kodu ile giriş yapıldı."},
                    {"timestamp", firestore::Timestamp::fromDateTime(
                                      QDateTime(QDate(2026, 3, 7), QTime(9, 5)))}}));
    EXPECT_EQ(row.nameText(), "Ayşe Kaya");
    EXPECT_EQ(row.deviceText(), "Windows Desktop");
    // The email is appended to the description in parentheses.
    EXPECT_EQ(row.descriptionText(), "E-posta kodu ile giriş yapıldı. (ayse@veltora.test)");
    // The time is zero-padded as day/month/year hours:minutes.
    EXPECT_EQ(row.timeText(), "07/03/2026 09:05");

    // A record whose server time is still pending, and one with nothing but its action.
    row.bind(entry({{"action", "login_failed"}}));
    // Defaults: "Yetkili Yönetici" for the name, "Windows Desktop" for the device, "Giriş
    // yapıldı." with empty parentheses for the description, and "Az önce" for a missing timestamp.
    EXPECT_EQ(row.nameText(), "Yetkili Yönetici");
    EXPECT_EQ(row.deviceText(), "Windows Desktop");
    EXPECT_EQ(row.descriptionText(), "Giriş yapıldı. ()");
    EXPECT_EQ(row.timeText(), "Az önce");
}
