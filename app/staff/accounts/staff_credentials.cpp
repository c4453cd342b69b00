/*
 * Makes the two secrets handed to new staff and formats the hand-over message and a mailto link
 * carrying it. Both generators draw from QRandomGenerator::system(). invitationText() joins fixed
 * lines with the member's fields. mailtoUrl() percent-encodes the subject and that text into the
 * query.
 */
#include "app/staff/accounts/staff_credentials.h"

#include <QRandomGenerator>
#include <QStringList>

namespace veltora::staff {

QString StaffCredentials::makeTemporaryPassword()
{
    QRandomGenerator *random = QRandomGenerator::system();
    // bounded() excludes its upper limit, so the number is 1000 to 9999 and always has four
    // digits, giving a password of ten characters.
    const int number = int(random->bounded(1000, 10000));
    // bounded(26) yields 0 to 25, so the letter is one of A to Z; the next line does the same for
    // a to z.
    const QChar upper = QChar(u'A' + random->bounded(26));
    const QChar lower = QChar(u'a' + random->bounded(26));
    return QStringLiteral("Vt!") + QString::number(number) + QLatin1Char('#') + upper + lower;
}

QString StaffCredentials::makeDownloadCode()
{
    // 100000 to 999999: always six digits, never a leading zero.
    return QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
}

QString StaffCredentials::roleLabel(const QString &role)
{
    // Only the exact string "yonetici" gets the head manager label; an empty or unknown role gets
    // the admin label.
    return role == QLatin1String("yonetici") ? QStringLiteral("👑 Yönetici")
                                             : QStringLiteral("🛡️ Admin");
}

QString StaffCredentials::invitationText(const QString &downloadPageUrl) const
{
    // A rule of 36 hyphens frames the credential lines above and below.
    const QString rule(36, QLatin1Char('-'));
    const QStringList lines{
        QStringLiteral("Merhaba ") + name + QLatin1Char(','),
        QString(),
        QStringLiteral("Veltora Yönetici Ekibine (") + role
            + QStringLiteral(") olarak davet edildiniz! 🎉"),
        QString(),
        QStringLiteral("Masaüstü Yönetici Panelini indirip giriş yapmak için bilgileriniz "
                       "aşağıdadır:"),
        rule,
        QStringLiteral("🔑 Giriş E-Postası: ") + email,
        QStringLiteral("🔒 Tek Kullanımlık Geçici Şifreniz: ") + password,
        QStringLiteral("🛡️ Yetki Seviyeniz: ") + role,
        QStringLiteral("🎟️ Siteden Güvenli İndirme Yetki Kodunuz: ") + downloadCode,
        QStringLiteral("💻 İndirme Sayfası: ") + downloadPageUrl,
        rule,
        QStringLiteral(
            "⚠️ Not: Web sitemizdeki indirme butonuna bastığınızda bu 6 haneli yetki "
            "kodunu (")
            + downloadCode
            + QStringLiteral(") ve e-posta adresinizi girerek kurulumu güvenle indirebilirsiniz. "
                             "İlk girişinizde ise güvenliğiniz için yeni kalıcı şifrenizi "
                             "belirlemeniz istenecektir."),
        QString(),
        QStringLiteral("Başarılar dileriz,"),
        QStringLiteral("ARVEN STUDIO • Veltora Yönetimi"),
    };
    // Joined with line feeds only, so no line feed follows the last line.
    return lines.join(QLatin1Char('\n'));
}

QUrl StaffCredentials::mailtoUrl(const QString &downloadPageUrl) const
{
    const auto component = [](const QString &text) {
        // Every byte except the unreserved characters is escaped, so spaces, "&", "?", line feeds
        // and non-ASCII letters in the subject or body cannot break the query. The result is pure
        // ASCII, so reading it as Latin-1 loses nothing.
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    // The address is placed as it is, without encoding.
    return QUrl(QStringLiteral("mailto:") + email + QStringLiteral("?subject=")
                + component(QStringLiteral("Veltora Yönetici Paneli Giriş Bilgileriniz"))
                + QStringLiteral("&body=") + component(invitationText(downloadPageUrl)));
}

} // namespace veltora::staff
