/*
 * Drives EmailOtpService's sign-in and invitation mails against an SMTP sink, an in-memory test
 * database and captured log lines. Each test sends through QCoro::waitFor and then reads back
 * three things: the parsed MIME tree from the sink, the stored documents from the database, and
 * the log. Together these show that codes and passwords reach the recipient in clear but appear
 * only hashed or masked in stored records and logs. The fixture points the mail settings at the
 * sink and gives the panel an asset folder of its own with a logo, and TearDown clears that folder
 * again. Later tests change one piece of this setup before sending: the outbox file, the shipped
 * logo, no logo, a refused recipient or a missing database.
 */
#include "app/services/email_otp_service.h"
#include "app/services/panel_assets.h"
#include "tests/services/test_database.h"
#include "tests/stubs/log_capture.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/smtp_sink.h"
#include "tests/stubs/test_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace veltora;
using firestore::Map;
using firestore::Value;
using services::EmailOtpService;

namespace {

// The recipient in most tests; the code is checked in clear in mail bodies and as six asterisks in
// the stored record and the log.
const QString kEmail = QStringLiteral("staff@example.test");
const QString kCode = QStringLiteral("482913");

/// Mail settings for the sink, and an asset folder of the test's own with a logo.
class EmailOtpServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT stops SetUp, so no test body runs against a sink that failed to start; configure
        // then points the mail settings at it.
        ASSERT_TRUE(sink.start());
        sink.configure(settings);
        // The download page address is read back into the invitation mail, both as a plain-text
        // line and as an HTML link.
        settings.set(QStringLiteral("web/downloadPageUrl"),
                     QStringLiteral("https://site.example.test/admin-indir"));
        settings.set(QStringLiteral("web/supportUrl"), QStringLiteral("https://site.example.test"));

        // The logo goes under the test's own work path and is registered as the panel asset
        // folder, so the inline image part can be compared against logoBytes.size().
        const QString work = settings.path(QStringLiteral("work"));
        QDir().mkpath(work + QStringLiteral("/assets"));
        QFile logo(work + QStringLiteral("/assets/logo.png"));
        ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
        logo.write(logoBytes);
        logo.close();
        services::PanelAssets::setFolder(work);
    }

    // An empty folder makes PanelAssets resolve the shipped logo again, which
    // TheMailCarriesTheLogoTheBuildShips relies on by doing the same.
    void TearDown() override { services::PanelAssets::setFolder({}); }

    // Each send should leave exactly one document in the mail collection; any other count records
    // a failure, and an empty list yields an empty Map instead of indexing past the end.
    Map onlyMailRecord()
    {
        const QList<firestore::DocumentSnapshot> records = database.all(QStringLiteral("mail"));
        EXPECT_EQ(records.size(), 1);
        return records.isEmpty() ? Map() : records.last().data();
    }

    // Only the size of this content is checked, against the size of the inline image part.
    const QByteArray logoBytes = QByteArray("\x89PNG\r\n\x1a\nlogo", 12);
    test::TestSettings settings;
    test::SmtpSink sink;
    test::TestDatabase database;
};

// Reads the sub-parts of a parsed MIME node as the sink reports them; a node without "children"
// yields an empty array.
QJsonArray children(const QJsonObject &node)
{
    return node.value("children").toArray();
}

} // namespace

// Traces one sign-in mail end to end: the delivered message shows the code in subject, plain text
// and HTML; the request document keeps only an Argon2id hash; the mail record and the log carry
// the code as asterisks.
TEST_F(EmailOtpServiceTest, SignInCodeMailStoresAHashedRequestAndAMaskedRecord)
{
    test::LogCapture log;
    ASSERT_TRUE(
        QCoro::waitFor(EmailOtpService::sendLoginOtp(kCode, kEmail, QStringLiteral("uid-1"))));

    const QJsonObject mail = sink.mail(1);
    EXPECT_EQ(mail.value("subject").toString(),
              QStringLiteral("🔑 Veltora • Giriş Güvenlik Kodunuz: 482913"));
    EXPECT_EQ(mail.value("from").toString(),
              QStringLiteral("Veltora <%1>").arg(QString::fromLatin1(test::SmtpSink::kUser)));
    EXPECT_EQ(mail.value("rcpt_tos").toArray(), QJsonArray{kEmail});
    const QJsonObject root = mail.value("tree").toObject();
    // Expected layout: multipart/alternative holding the plain text first, then a
    // multipart/related that wraps the HTML and the inline logo referenced as cid:app_logo.
    ASSERT_EQ(root.value("type").toString(), QStringLiteral("multipart/alternative"));
    ASSERT_EQ(children(root).size(), 2);
    EXPECT_EQ(children(root)[0].toObject().value("text").toString(),
              QStringLiteral("Veltora Yönetici Paneli giriş güvenlik kodunuz: 482913\n"
                             "Bu kod 5 dakika geçerlidir."));
    const QJsonObject related = children(root)[1].toObject();
    ASSERT_EQ(related.value("type").toString(), QStringLiteral("multipart/related"));
    const QString html = children(related)[0].toObject().value("text").toString();
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"cid:app_logo\"")));
    EXPECT_TRUE(html.contains(QStringLiteral(">482913<")));
    const QJsonObject logo = children(related)[1].toObject();
    // The Content-ID header carries angle brackets, while the HTML reference omits them.
    EXPECT_EQ(logo.value("content_id").toString(), QStringLiteral("<app_logo>"));
    EXPECT_EQ(logo.value("disposition").toString(), QStringLiteral("inline"));
    EXPECT_EQ(logo.value("size").toInt(), logoBytes.size());

    // The request is keyed by uid, so a later code for the same uid overwrites it, as
    // ANewerCodeReplacesTheRequest shows.
    const firestore::DocumentSnapshot request = database.get(
        QStringLiteral("admin_login_requests/uid-1"));
    EXPECT_EQ(request.get(QStringLiteral("uid")).toString(), QStringLiteral("uid-1"));
    EXPECT_EQ(request.get(QStringLiteral("email")).toString(), kEmail);
    EXPECT_EQ(request.get(QStringLiteral("status")).toString(), QStringLiteral("pending"));
    // timestamp is a database Timestamp value, while createdAt is a string with millisecond
    // precision and no zone suffix, in the form YYYY-MM-DDTHH:MM:SS.mmm.
    EXPECT_EQ(request.get(QStringLiteral("timestamp")).type(), Value::Type::Timestamp);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}$)"))
                    .match(request.get(QStringLiteral("createdAt")).toString())
                    .hasMatch());
    // Besides the absent "code" field, every stored value's debug text is scanned, so the clear
    // code cannot sit in any other field.
    EXPECT_FALSE(request.contains(QStringLiteral("code")));
    for (auto it = request.data().begin(); it != request.data().end(); ++it)
        EXPECT_FALSE(it.value().debugString().contains(kCode)) << it.key().toStdString();
    // Argon2id at libsodium's interactive limits or stronger (64 MiB, two passes): the
    // 900,000 codes cannot be tried within the code's five minutes.
    const QRegularExpression argon2id(
        QStringLiteral(R"(^\$argon2id\$v=19\$m=(\d+),t=(\d+),p=\d+\$[^$]+\$[^$]+$)"));
    // Group 1 captures the memory cost in KiB and group 2 the pass count, so 65536 below is the 64
    // MiB floor.
    const QRegularExpressionMatch hash = argon2id.match(
        request.get(QStringLiteral("codeHash")).toString());
    ASSERT_TRUE(hash.hasMatch()) << request.get(QStringLiteral("codeHash")).toString().toStdString();
    EXPECT_GE(hash.captured(1).toLongLong(), 65536);
    EXPECT_GE(hash.captured(2).toInt(), 2);
    // verifyLoginCode takes the whole request map and reads codeHash from it; a code differing
    // only in its last digit and an empty string must both be rejected.
    EXPECT_TRUE(EmailOtpService::verifyLoginCode(request.data(), kCode));
    EXPECT_FALSE(EmailOtpService::verifyLoginCode(request.data(), QStringLiteral("482914")));
    EXPECT_FALSE(EmailOtpService::verifyLoginCode(request.data(), QString()));

    // The record mirrors the sent message with each occurrence of the code replaced by six
    // asterisks; the HTML is compared with the delivered HTML after that same replacement, so
    // nothing else may differ.
    const Map record = onlyMailRecord();
    EXPECT_EQ(record.value(QStringLiteral("to")), Value(firestore::Array{kEmail}));
    EXPECT_EQ(record.value(QStringLiteral("status")).toString(), QStringLiteral("sent"));
    EXPECT_EQ(record.value(QStringLiteral("sentAt")).type(), Value::Type::Timestamp);
    const Map message = record.value(QStringLiteral("message")).toMap();
    EXPECT_EQ(message.value(QStringLiteral("subject")).toString(),
              QStringLiteral("🔑 Veltora • Giriş Güvenlik Kodunuz: ******"));
    EXPECT_EQ(message.value(QStringLiteral("text")).toString(),
              QStringLiteral("Veltora Yönetici Paneli giriş güvenlik kodunuz: ******\n"
                             "Bu kod 5 dakika geçerlidir."));
    EXPECT_EQ(message.value(QStringLiteral("html")).toString(),
              QString(html).replace(kCode, QStringLiteral("******")));
    // The success line shows the mask, and the clear code appears nowhere in the captured log.
    EXPECT_TRUE(log.contains(QStringLiteral("✅ 2FA Kodu (******) e-postaya ve sisteme iletildi!")));
    EXPECT_FALSE(log.contains(kCode));
}

TEST_F(EmailOtpServiceTest, TheCodeReadsAsPlainTextInTheOutboxFile)
{
    const QString outbox = settings.path(QStringLiteral("outbox"));
    // With smtpHost empty the service writes an .eml file into outboxDir instead of using the
    // sink, and exactly one file is expected.
    settings.set(QStringLiteral("mail/smtpHost"), QString());
    settings.set(QStringLiteral("mail/outboxDir"), outbox);
    ASSERT_TRUE(
        QCoro::waitFor(EmailOtpService::sendLoginOtp(kCode, kEmail, QStringLiteral("uid-1"))));

    const QStringList files = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(outbox + QLatin1Char('/') + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // MultilineOption lets ^ and $ match at each line, and the trailing \r matches the file's CRLF
    // line endings; group 1 must equal the code, so the plain-text part is stored with its digits
    // readable directly in the file.
    const QRegularExpressionMatch line
        = QRegularExpression(QStringLiteral(
                                 "^Veltora Yönetici Paneli giriş güvenlik kodunuz: (\\d{6})\r$"),
                             QRegularExpression::MultilineOption)
              .match(text);
    ASSERT_TRUE(line.hasMatch()) << text.toStdString();
    EXPECT_EQ(line.captured(1), kCode);
    // Both alternatives still read back as sent.
    const QJsonObject root = test::SmtpSink::parse(file.fileName()).value("tree").toObject();
    EXPECT_EQ(children(root)[0].toObject().value("text").toString(),
              QStringLiteral("Veltora Yönetici Paneli giriş güvenlik kodunuz: 482913\n"
                             "Bu kod 5 dakika geçerlidir."));
    const QJsonObject related = children(root)[1].toObject();
    EXPECT_TRUE(children(related)[0].toObject().value("text").toString().contains(
        QStringLiteral(">482913<")));
}

// Two sends for uid-1: the second overwrites the stored hash, so only the newer code verifies.
TEST_F(EmailOtpServiceTest, ANewerCodeReplacesTheRequest)
{
    ASSERT_TRUE(
        QCoro::waitFor(EmailOtpService::sendLoginOtp(kCode, kEmail, QStringLiteral("uid-1"))));
    ASSERT_TRUE(QCoro::waitFor(
        EmailOtpService::sendLoginOtp(QStringLiteral("111222"), kEmail, QStringLiteral("uid-1"))));
    const Map request = database.get(QStringLiteral("admin_login_requests/uid-1")).data();
    EXPECT_FALSE(EmailOtpService::verifyLoginCode(request, kCode));
    EXPECT_TRUE(EmailOtpService::verifyLoginCode(request, QStringLiteral("111222")));
}

// The sink refuses this recipient: the request document still exists, the mail record is marked
// failed, the warning line is logged without the success line, and the sink counts no delivered
// mail.
TEST_F(EmailOtpServiceTest, ARefusedMailIsRecordedAsFailedAndAnsweredFalse)
{
    test::LogCapture log;
    EXPECT_FALSE(
        QCoro::waitFor(EmailOtpService::sendLoginOtp(kCode, QStringLiteral("refused@example.test"),
                                                     QStringLiteral("uid-2"))));
    EXPECT_TRUE(database.get(QStringLiteral("admin_login_requests/uid-2")).exists());
    EXPECT_EQ(onlyMailRecord().value(QStringLiteral("status")).toString(),
              QStringLiteral("failed"));
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ Doğrudan SMTP gönderim uyarısı: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("✅ 2FA Kodu")));
    EXPECT_EQ(sink.mailCount(), 0);
}

TEST_F(EmailOtpServiceTest, TheMailCarriesTheLogoTheBuildShips)
{
    // With no custom folder, logoFile must resolve to a file ending in kLogoKey, and the inline
    // part's size must equal that file's size on disk.
    services::PanelAssets::setFolder({});
    const QString shipped = services::PanelAssets::logoFile();
    ASSERT_TRUE(shipped.endsWith(services::PanelAssets::kLogoKey)) << shipped.toStdString();
    ASSERT_TRUE(
        QCoro::waitFor(EmailOtpService::sendLoginOtp(kCode, kEmail, QStringLiteral("uid-1"))));
    const QJsonObject related = children(sink.mail(1).value("tree").toObject())[1].toObject();
    const QJsonObject logo = children(related)[1].toObject();
    EXPECT_EQ(logo.value("content_id").toString(), QStringLiteral("<app_logo>"));
    EXPECT_EQ(logo.value("size").toInt(), QFileInfo(shipped).size());
}

TEST_F(EmailOtpServiceTest, WithoutALogoTheMailHasNoRelatedPart)
{
    // Deleting the file PanelAssets::path gives for kFallbackLogoKey leaves no logo, and the root
    // then holds the text and text/html parts directly, with no multipart/related wrapper.
    QFile::remove(services::PanelAssets::path(services::PanelAssets::kFallbackLogoKey));
    ASSERT_TRUE(
        QCoro::waitFor(EmailOtpService::sendLoginOtp(kCode, kEmail, QStringLiteral("uid-1"))));
    const QJsonObject root = sink.mail(1).value("tree").toObject();
    ASSERT_EQ(children(root).size(), 2);
    EXPECT_EQ(children(root)[1].toObject().value("type").toString(), QStringLiteral("text/html"));
}

TEST_F(EmailOtpServiceTest, WithoutTheDatabaseNothingIsMailed)
{
    // With no database instance both sends answer false, each logs its own error line, and the
    // sink receives nothing.
    firestore::Firestore::setInstance(nullptr);
    test::LogCapture log;
    EXPECT_FALSE(
        QCoro::waitFor(EmailOtpService::sendLoginOtp(kCode, kEmail, QStringLiteral("uid-1"))));
    EXPECT_FALSE(QCoro::waitFor(
        EmailOtpService::sendAdminInvitationEmail(QStringLiteral("654321"), kEmail,
                                                  QStringLiteral("Ayşe"), QStringLiteral("admin"),
                                                  QStringLiteral("Gecici-Sifre-1"))));
    EXPECT_TRUE(log.contains(QStringLiteral("❌ E-Posta / 2FA Gönderim Hatası: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Davet e-postası gönderme hatası: ")));
    EXPECT_EQ(sink.mailCount(), 0);
}

TEST_F(EmailOtpServiceTest, InvitationRewritesTheDownloadPermissionAndMasksTheRecord)
{
    const QString path = QStringLiteral("admin_download_tokens/") + kEmail;
    // The token document already holds counters from an earlier use. The invitation resets
    // downloadCount to 0 and isUsed to false, sets maxDownloads to 5 and leaves lastDownloadIp
    // untouched, so it merges into the document rather than replacing it.
    database.set(path, {{QStringLiteral("downloadCount"), 3},
                        {QStringLiteral("isUsed"), true},
                        {QStringLiteral("lastDownloadIp"), QStringLiteral("10.0.0.1")}});
    // expiresAt must fall 604800 s (7 × 86400) after sending; bounding it by the clock before and
    // after the call allows for however long the send takes.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(QCoro::waitFor(
        EmailOtpService::sendAdminInvitationEmail(QStringLiteral("654321"), kEmail,
                                                  QStringLiteral("Ayşe <b>Yılmaz</b>"),
                                                  QStringLiteral("admin"),
                                                  QStringLiteral("Gecici-Sifre-1"))));

    const firestore::DocumentSnapshot token = database.get(path);
    EXPECT_EQ(token.get(QStringLiteral("email")).toString(), kEmail);
    EXPECT_EQ(token.get(QStringLiteral("downloadCode")).toString(), QStringLiteral("654321"));
    // The name is stored, and placed in the subject and plain text, exactly as given, markup
    // included; only the HTML body escapes it.
    EXPECT_EQ(token.get(QStringLiteral("name")).toString(), QStringLiteral("Ayşe <b>Yılmaz</b>"));
    EXPECT_EQ(token.get(QStringLiteral("role")).toString(), QStringLiteral("admin"));
    EXPECT_EQ(token.get(QStringLiteral("downloadCount")), Value(0));
    EXPECT_EQ(token.get(QStringLiteral("maxDownloads")), Value(5));
    EXPECT_EQ(token.get(QStringLiteral("isUsed")), Value(false));
    EXPECT_EQ(token.get(QStringLiteral("lastDownloadIp")).toString(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(token.get(QStringLiteral("createdAt")).type(), Value::Type::Timestamp);
    const qint64 expires = token.get(QStringLiteral("expiresAt")).toTimestamp().seconds;
    EXPECT_GE(expires, before.toSecsSinceEpoch() + 604800);
    EXPECT_LE(expires, QDateTime::currentDateTimeUtc().toSecsSinceEpoch() + 604800);

    const QJsonObject mail = sink.mail(1);
    EXPECT_EQ(mail.value("subject").toString(),
              QStringLiteral("✨ Veltora • Yönetici Paneli Giriş & İndirme Bilgileriniz "
                             "(Ayşe <b>Yılmaz</b>)"));
    const QJsonObject root = mail.value("tree").toObject();
    const QString text = children(root)[0].toObject().value("text").toString();
    // Lines are checked by position, so adding or removing a template line shifts these indexes
    // and the count of 17.
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], QStringLiteral("Merhaba Sayın Ayşe <b>Yılmaz</b>,"));
    EXPECT_EQ(lines[2], QStringLiteral("Veltora Masaüstü Yönetici Platformu'na \"admin\" "
                                       "yetkisiyle başarıyla tanımlandınız."));
    EXPECT_EQ(lines[5], QStringLiteral("- E-Posta: ") + kEmail);
    EXPECT_EQ(lines[6], QStringLiteral("- Tek Kullanımlık Şifre: Gecici-Sifre-1"));
    EXPECT_EQ(lines[7], QStringLiteral("- Yetki Seviyesi: admin"));
    EXPECT_EQ(lines[9], QStringLiteral("🔑 Siteden Güvenli İndirme Yetki Kodunuz: 654321"));
    EXPECT_EQ(lines[10],
              QStringLiteral("💻 İndirme Sayfası: https://site.example.test/admin-indir"));
    EXPECT_TRUE(lines[16].isEmpty()); // the footer ends with a line break
    const QString html
        = children(children(root)[1].toObject())[0].toObject().value("text").toString();
    // Stored text is escaped in the HTML body, never taken as markup.
    EXPECT_TRUE(html.contains(QStringLiteral("Ayşe &lt;b&gt;Yılmaz&lt;/b&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://site.example.test/admin-indir\"")));

    // In the stored record, subject, text and html must not contain the temporary password or the
    // download code; the text shows the password as asterisks and the code as six asterisks.
    const Map message = onlyMailRecord().value(QStringLiteral("message")).toMap();
    for (const QString &key :
         {QStringLiteral("subject"), QStringLiteral("text"), QStringLiteral("html")}) {
        const QString stored = message.value(key).toString();
        EXPECT_FALSE(stored.contains(QStringLiteral("Gecici-Sifre-1"))) << key.toStdString();
        EXPECT_FALSE(stored.contains(QStringLiteral("654321"))) << key.toStdString();
    }
    EXPECT_TRUE(message.value(QStringLiteral("text"))
                    .toString()
                    .contains(QStringLiteral("- Tek Kullanımlık Şifre: **************\n")));
    EXPECT_TRUE(message.value(QStringLiteral("text"))
                    .toString()
                    .contains(QStringLiteral("Yetki Kodunuz: ******\n")));
}
