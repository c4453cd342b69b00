/*
 * Builds a complete mail message as bytes. The header block has an encoded subject, a C-locale
 * date and a random Message-ID. It is followed by a plain-text UTF-8 body naming the recipient,
 * the code and the time the code runs out.
 */
#include "platform/auth/password_reset_mail.h"

#include <QLocale>
#include <QUuid>

namespace veltora::auth {

namespace {

// An RFC 2047 encoded word in base64, so the non-ASCII subject stays 7-bit inside the header.
QByteArray encodedHeader(const QString &text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

} // namespace

QByteArray PasswordResetMail::compose(const QString &to, const QString &code,
                                      const QDateTime &validUntil)
{
    // The C locale keeps the day and month names in English, as the Date header format needs,
    // whatever the user's locale is.
    const QLocale c = QLocale::c();
    const QString date = c.toString(QDateTime::currentDateTimeUtc(),
                                    QStringLiteral("ddd, dd MMM yyyy HH:mm:ss +0000"));
    // The end time is shown to the reader in the machine's local time, without a zone.
    const QString until = validUntil.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    const QString body = QStringLiteral("Merhaba,\r\n\r\n"
                                        "Veltora Yönetici Paneli hesabınız (%1) için bir şifre "
                                        "sıfırlama isteği alındı.\r\n\r\n"
                                        "Tek kullanımlık şifre sıfırlama kodunuz: %2\r\n\r\n"
                                        "Kod %3 saatine kadar geçerlidir ve yalnızca bir kez "
                                        "kullanılabilir.\r\n"
                                        "Bu isteği siz yapmadıysanız bu e-postayı dikkate "
                                        "almayınız.\r\n")
                             .arg(to, code, until);

    QByteArray message;
    message += "From: Veltora <noreply@veltora.local>\r\n";
    message += "To: <" + to.toUtf8() + ">\r\n";
    message += "Subject: " + encodedHeader(QStringLiteral("Veltora • Şifre Sıfırlama")) + "\r\n";
    message += "Date: " + date.toLatin1() + "\r\n";
    message += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1()
               + "@veltora.local>\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    // 8bit because the body is raw UTF-8 with CRLF line ends and is not transfer-encoded.
    message += "Content-Transfer-Encoding: 8bit\r\n";
    message += "\r\n";
    message += body.toUtf8();
    return message;
}

} // namespace veltora::auth
