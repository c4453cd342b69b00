/*
 * Checks StaffCredentials on its own, with no store or accounts: the shape and spread of its
 * random temporary passwords and download codes, the exact hand-over text, the mailto link built
 * from that text, and the role labels.
 */
#include "app/staff/accounts/staff_credentials.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

#include <gtest/gtest.h>

using veltora::staff::StaffCredentials;

TEST(StaffCredentials, TemporaryPasswordsAndDownloadCodesHaveTheirShape)
{
    // The capture group holds the four-digit number so its range can be checked apart from the
    // fixed characters around it.
    const QRegularExpression password(QStringLiteral("^Vt!([0-9]{4})#[A-Z][a-z]$"));
    QSet<QString> passwords;
    QSet<QString> codes;
    for (int i = 0; i < 500; ++i) {
        const QString p = StaffCredentials::makeTemporaryPassword();
        const QRegularExpressionMatch match = password.match(p);
        ASSERT_TRUE(match.hasMatch()) << p.toStdString();
        const int number = match.captured(1).toInt();
        EXPECT_GE(number, 1000);
        EXPECT_LE(number, 9999);
        passwords.insert(p);

        const QString code = StaffCredentials::makeDownloadCode();
        ASSERT_EQ(code.size(), 6) << code.toStdString();
        // toInt gives 0 for non-digits, so this also demands six digits with no leading zero, from
        // 100000 to 999999.
        EXPECT_GE(code.toInt(), 100000);
        codes.insert(code);
    }
    // Drawn at random, not a fixed or slowly changing value.
    EXPECT_GT(passwords.size(), 450);
    // Out of 500 draws at most 50 may repeat; a constant or slowly changing generator would give
    // far fewer distinct values.
    EXPECT_GT(codes.size(), 450);
}

TEST(StaffCredentials, InvitationTextIsTheHandOverMessage)
{
    const StaffCredentials c{QStringLiteral("Zeynep Ak"), QStringLiteral("zeynep@veltora.test"),
                             QStringLiteral("Vt!4821#Qm"), QStringLiteral("admin"),
                             QStringLiteral("604219")};
    const QString dashes(36, QLatin1Char('-'));
    const QString expected = QStringList{
        "Merhaba Zeynep Ak,",
        "",
        "Veltora Yönetici Ekibine (admin) olarak davet edildiniz! 🎉",
        "",
        "Masaüstü Yönetici Panelini indirip giriş yapmak için bilgileriniz aşağıdadır:",
        dashes,
        "🔑 Giriş E-Postası: zeynep@veltora.test",
        "🔒 Tek Kullanımlık Geçici Şifreniz: Vt!4821#Qm",
        "🛡️ Yetki Seviyeniz: admin",
        "🎟️ Siteden Güvenli İndirme Yetki Kodunuz: 604219",
        "💻 İndirme Sayfası: https://veltora.test/admin-indir",
        dashes,
        "⚠️ Not: Web sitemizdeki indirme butonuna bastığınızda bu 6 haneli yetki kodunu "
        "(604219) ve e-posta adresinizi girerek kurulumu güvenle indirebilirsiniz. İlk "
        "girişinizde ise güvenliğiniz için yeni kalıcı şifrenizi belirlemeniz istenecektir.",
        "",
        "Başarılar dileriz,",
        "ARVEN STUDIO • Veltora Yönetimi",
    }.join('\n');
    // The text is compared whole, so any change to wording, order, separators or emoji must be
    // made here too.
    EXPECT_EQ(c.invitationText(QStringLiteral("https://veltora.test/admin-indir")), expected);

    // The mail program gets the same text back, whatever the characters.
    const QUrl mail = c.mailtoUrl(QStringLiteral("https://veltora.test/admin-indir"));
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("zeynep@veltora.test"));
    // Reading the query fully encoded and then decoding each item checks that newlines, emoji and
    // Turkish letters survive the link's encoding.
    const QUrlQuery query(mail.query(QUrl::FullyEncoded));
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded),
              QStringLiteral("Veltora Yönetici Paneli Giriş Bilgileriniz"));
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), expected);

    EXPECT_EQ(StaffCredentials::roleLabel("yonetici"), QStringLiteral("👑 Yönetici"));
    EXPECT_EQ(StaffCredentials::roleLabel("admin"), QStringLiteral("🛡️ Admin"));
    // Only yonetici gets its own label; any other role, user included, falls back to the admin
    // label.
    EXPECT_EQ(StaffCredentials::roleLabel("user"), QStringLiteral("🛡️ Admin"));
}
