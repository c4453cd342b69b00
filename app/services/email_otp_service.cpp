/*
 * Sends mail for staff sign-in codes and invitations, and records each mail in the `mail`
 * collection. For a sign-in, the request written through SignInRequestStore holds an Argon2id hash
 * that verifyLoginCode checks later; the real code goes out by mail, and the record keeps a masked
 * copy. An invitation first writes a download token keyed by the address, then mails the real code
 * and temporary password while recording masked copies. sendAndRecord ties delivery to the record:
 * the record is written whether or not delivery worked, and its status says which.
 */
#include "app/services/email_otp_service.h"

#include "app/services/panel_assets.h"

#include "app/services/backends.h"
#include "app/services/sign_in_request_store.h"

#include "app/services/error_text.h"
#include "app/services/mail_templates.h"
#include "platform/firestore/firestore.h"
#include "platform/mail/mail_exception.h"
#include "platform/mail/mail_sender.h"
#include "platform/settings/settings.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <sodium.h>

#include <stdexcept>

namespace veltora::services {

namespace {

// The expiry is computed from the local clock, in UTC, when the token is written; it is not a
// server timestamp.
constexpr qint64 kDownloadTokenLifetimeSeconds = 604800; // 7 days

} // namespace

QString EmailOtpService::hashLoginCode(const QString &code)
{
    // Calling sodium_init on every hash is harmless, since repeated calls do not fail; only a
    // negative result means the library cannot be used.
    if (sodium_init() < 0)
        throw std::runtime_error("the hashing library could not start");
    QByteArray utf8 = code.toUtf8();
    // crypto_pwhash_STRBYTES holds the encoded hash string with its terminating zero; that string
    // is ASCII, which is why fromLatin1 suffices.
    char hash[crypto_pwhash_STRBYTES];
    // The algorithm is fixed to Argon2id so that the prefix test in verifyLoginCode matches, and
    // the interactive limits keep hashing quick enough for a sign-in.
    const int rc = crypto_pwhash_str_alg(hash, utf8.constData(), quint64(utf8.size()),
                                         crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                         crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                         crypto_pwhash_ALG_ARGON2ID13);
    // The UTF-8 copy of the code is wiped before the failure check, so a failed hash also leaves
    // no plain code in this buffer.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        throw std::runtime_error("the sign-in code could not be hashed");
    return QString::fromLatin1(hash);
}

bool EmailOtpService::verifyLoginCode(const firestore::Map &request, const QString &typed)
{
    const QByteArray stored = request.value(QStringLiteral("codeHash")).toString().toLatin1();
    // A missing, empty or non-Argon2id field fails without calling the verifier, so a request
    // stored without a hash never matches any typed code.
    if (!stored.startsWith("$argon2id$") || sodium_init() < 0)
        return false;
    QByteArray utf8 = typed.toUtf8();
    // The verifier reads the salt and limits from the stored string itself, so a hash made with
    // other limits still verifies.
    const bool matches = crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                                  quint64(utf8.size()))
                         == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return matches;
}

QCoro::Task<bool> EmailOtpService::sendDirectEmail(QString to, QString subject, QString text,
                                                   QString html)
{
    try {
        mail::MailMessage message;
        message.fromName = QStringLiteral("Veltora");
        message.fromAddress = mail::MailSender::fromAddress();
        message.to = {to};
        message.subject = subject;
        message.text = text;
        message.html = html;
        // The logo the sidebar shows, from the engine's asset folder.
        const QString logoFile = PanelAssets::logoFile();
        // Without a logo path the mail goes out with no inline image, but a path that cannot be
        // opened fails the whole send.
        if (!logoFile.isEmpty()) {
            QFile logo(logoFile);
            if (!logo.open(QIODevice::ReadOnly))
                throw mail::MailException(
                    QStringLiteral("cannot read %1: %2").arg(logoFile, logo.errorString()));
            // The image is attached under the content id app_logo and always labelled image/png.
            message.inlineFiles.append({QFileInfo(logoFile).fileName(), "image/png",
                                        QStringLiteral("app_logo"), logo.readAll()});
        }
        QCoro::Task<QString> sending = mail::MailSender::send(message);
        // The answered location is only logged, and only when the mail was written to an outbox
        // rather than sent over SMTP.
        const QString where = co_await sending;
        if (mail::MailSender::usesSmtp())
            qDebug().noquote() << "🚀 Doğrudan Gmail SMTP ile anında e-posta iletildi (" + to + ")!";
        else
            qDebug().noquote() << "📥 E-posta giden kutusuna yazıldı (" + to + "): " + where;
        co_return true;
    } catch (const std::exception &e) {
        qDebug().noquote() << "⚠️ Doğrudan SMTP gönderim uyarısı: " + ErrorText::of(e);
        co_return false;
    }
}

QCoro::Task<void> EmailOtpService::addMailRecord(QString to, bool handedOver, QString subject,
                                                 QString text, QString html)
{
    const firestore::Map message{
        {QStringLiteral("subject"), subject},
        {QStringLiteral("text"), text},
        {QStringLiteral("html"), html},
    };
    const firestore::Map record{
        {QStringLiteral("to"), firestore::Array{to}},
        {QStringLiteral("status"), handedOver ? QStringLiteral("sent") : QStringLiteral("failed")},
        {QStringLiteral("sentAt"), firestore::FieldValue::serverTimestamp()},
        {QStringLiteral("message"), message},
    };
    QCoro::Task<firestore::DocumentReference> adding
        = Backends::database().collection(QStringLiteral("mail")).add(record);
    co_await adding;
}

QCoro::Task<bool> EmailOtpService::sendLoginOtp(QString code, QString email, QString uid)
{
    const QString prefix = QStringLiteral("❌ E-Posta / 2FA Gönderim Hatası: ");
    try {
        // Only the newest code matches: the request is written whole. The code itself
        // is not stored, only its Argon2id hash, made off the UI thread.
        QFuture<QString> hashing = QtConcurrent::run([code] { return hashLoginCode(code); });
        const QString codeHash = co_await hashing;
        // createdAt holds the local time as text next to the server timestamp, so the request
        // carries both forms.
        const firestore::Map request{
            {QStringLiteral("uid"), uid},
            {QStringLiteral("email"), email},
            {QStringLiteral("codeHash"), codeHash},
            {QStringLiteral("status"), QStringLiteral("pending")},
            {QStringLiteral("timestamp"), firestore::FieldValue::serverTimestamp()},
            {QStringLiteral("createdAt"),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
        };
        QCoro::Task<void> writing = SignInRequestStore::saveLoginRequest(uid, request);
        co_await writing;
    } catch (const std::exception &e) {
        qDebug().noquote() << prefix + ErrorText::of(e);
        co_return false;
    }

    // The mail carries the real code and the record carries the masked one; the success log line
    // also shows only the masked form.
    const QString masked = MailTemplates::mask(code);
    QCoro::Task<bool> delivering = sendAndRecord(email, MailTemplates::loginCode(code),
                                                 MailTemplates::loginCode(masked), prefix);
    if (!co_await delivering)
        co_return false;
    qDebug().noquote() << "✅ 2FA Kodu (" + masked + ") e-postaya ve sisteme iletildi!";
    co_return true;
}

QCoro::Task<bool> EmailOtpService::sendAndRecord(QString to, MailTemplates::Mail sent,
                                                 MailTemplates::Mail recorded, QString prefix)
{
    // Delivery is awaited first so that its outcome becomes the record's status; sendDirectEmail
    // itself never raises.
    QCoro::Task<bool> sending = sendDirectEmail(to, sent.subject, sent.text, sent.html);
    const bool handedOver = co_await sending;
    try {
        QCoro::Task<void> recording = addMailRecord(to, handedOver, recorded.subject, recorded.text,
                                                    recorded.html);
        co_await recording;
    } catch (const std::exception &e) {
        qDebug().noquote() << prefix + ErrorText::of(e);
        // A failed record answers false even when the mail was handed over, so the caller reports
        // failure in both cases.
        co_return false;
    }
    co_return handedOver;
}

QCoro::Task<bool> EmailOtpService::sendAdminInvitationEmail(QString downloadCode, QString email,
                                                            QString name, QString role,
                                                            QString tempPassword)
{
    const QString prefix = QStringLiteral("❌ Davet e-postası gönderme hatası: ");
    try {
        // The token starts with no downloads recorded and a ceiling of five, and it is stored
        // under the address itself as its document id.
        const firestore::Map token{
            {QStringLiteral("email"), email},
            {QStringLiteral("downloadCode"), downloadCode},
            {QStringLiteral("name"), name},
            {QStringLiteral("role"), role},
            {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
            {QStringLiteral("expiresAt"),
             firestore::Timestamp::fromDateTime(
                 QDateTime::currentDateTimeUtc().addSecs(kDownloadTokenLifetimeSeconds))},
            {QStringLiteral("downloadCount"), 0},
            {QStringLiteral("maxDownloads"), 5},
            {QStringLiteral("isUsed"), false},
        };
        QCoro::Task<void> writing = Backends::database()
                                        .collection(QStringLiteral("admin_download_tokens"))
                                        .doc(email)
                                        .set(token, true);
        co_await writing;
    } catch (const std::exception &e) {
        qDebug().noquote() << prefix + ErrorText::of(e);
        co_return false;
    }

    const QString downloadPage = settings::Settings::value(QStringLiteral("web/downloadPageUrl"));
    const QString support = settings::Settings::value(QStringLiteral("web/supportUrl"));
    const MailTemplates::Mail sent = MailTemplates::invitation(downloadCode, email, name, role,
                                                               tempPassword, downloadPage, support);
    // The recorded copy masks both the download code and the temporary password; every other part
    // matches the mail that was sent.
    const MailTemplates::Mail recorded = MailTemplates::invitation(MailTemplates::mask(downloadCode),
                                                                   email, name, role,
                                                                   MailTemplates::mask(tempPassword),
                                                                   downloadPage, support);
    QCoro::Task<bool> delivering = sendAndRecord(email, sent, recorded, prefix);
    if (!co_await delivering)
        co_return false;
    qDebug().noquote()
        << "✅ Özel tasarımlı admin davet ve indirme kodu e-postası 'mail' koleksiyonuna yazıldı!";
    co_return true;
}

} // namespace veltora::services
