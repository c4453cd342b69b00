/*
 * Checks that the mail sender turns one sample message into the same MIME tree whether it goes
 * over SMTP to a local sink or into an outbox directory, that failed hand-overs raise an error,
 * and that encoded header values keep to line limits. Every send goes through sendAndCatch, which
 * turns a raised MailException into an "error: " string, so a test reads success and failure alike
 * from QCoro::waitFor. The sink records each mail it receives as JSON. expectSampleTree compares
 * that record, or a parsed outbox file, against sampleMessage().
 */
#include "platform/mail/mail_exception.h"
#include "platform/mail/mail_sender.h"
#include "platform/mail/mime_writer.h"
#include "platform/settings/settings.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/smtp_sink.h"
#include "tests/stubs/test_settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace veltora;

namespace {

// Long and full of non-ASCII letters and emoji, so the encoded Subject header has to be split over
// several encoded words and folded lines.
const QString kSubject = QStringLiteral("🔑 Veltora • Giriş Güvenlik Kodunuz: 123456 — uzun bir "
                                        "konu satırı, birkaç kodlanmış söz gerektirir");

// The HTML part refers to the inline image as "cid:app_logo", the id given to the inline file,
// which is why the expected tree puts both under multipart/related. The sender address is the
// sink's login user, which the SMTP test expects as the envelope sender.
mail::MailMessage sampleMessage(const QString &to)
{
    mail::MailMessage message;
    message.fromName = QStringLiteral("Veltora");
    message.fromAddress = QString::fromLatin1(test::SmtpSink::kUser);
    message.to = {to};
    message.subject = kSubject;
    message.text = QStringLiteral("Düz metin gövdesi\nikinci satır");
    message.html = QStringLiteral(
        "<html><body><img src=\"cid:app_logo\"><b>Şifre</b></body></html>");
    message.inlineFiles.append({QStringLiteral("logo.png"), "image/png", QStringLiteral("app_logo"),
                                QByteArray("\x89PNG\r\n\x1a\n-logo", 13)});
    return message;
}

// On success yields the sender's result, which the tests show is the SMTP location or an outbox
// file path. A MailException becomes "error: " plus its message, while other exceptions pass
// through.
QCoro::Task<QString> sendAndCatch(mail::MailMessage message)
{
    try {
        QCoro::Task<QString> sending = mail::MailSender::send(message);
        QString where = co_await sending;
        co_return where;
    } catch (const mail::MailException &e) {
        co_return QStringLiteral("error: ") + e.message();
    }
}

/// The MIME tree both transports must produce for sampleMessage().
void expectSampleTree(const QJsonObject &record)
{
    // Only the message's fields are compared, so the recipient is left empty.
    const mail::MailMessage sample = sampleMessage({});
    EXPECT_EQ(record.value("subject").toString(), kSubject);
    EXPECT_EQ(record.value("from").toString(),
              QStringLiteral("Veltora <%1>").arg(QString::fromLatin1(test::SmtpSink::kUser)));
    const QJsonObject root = record.value("tree").toObject();
    ASSERT_EQ(root.value("type").toString(), QStringLiteral("multipart/alternative"));
    const QJsonArray alternatives = root.value("children").toArray();
    ASSERT_EQ(alternatives.size(), 2);
    const QJsonObject text = alternatives[0].toObject();
    EXPECT_EQ(text.value("type").toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(text.value("text").toString(), sample.text);

    const QJsonObject related = alternatives[1].toObject();
    ASSERT_EQ(related.value("type").toString(), QStringLiteral("multipart/related"));
    const QJsonArray relatedParts = related.value("children").toArray();
    ASSERT_EQ(relatedParts.size(), 2);
    EXPECT_EQ(relatedParts[0].toObject().value("type").toString(), QStringLiteral("text/html"));
    EXPECT_EQ(relatedParts[0].toObject().value("text").toString(), sample.html);
    const QJsonObject logo = relatedParts[1].toObject();
    EXPECT_EQ(logo.value("type").toString(), QStringLiteral("image/png"));
    // The Content-ID header carries the id wrapped in angle brackets, while the HTML refers to it
    // bare.
    EXPECT_EQ(logo.value("content_id").toString(), QStringLiteral("<app_logo>"));
    EXPECT_EQ(logo.value("disposition").toString(), QStringLiteral("inline"));
    // The image bytes are checked through their SHA-256 in hex, not compared raw.
    EXPECT_EQ(logo.value("sha256").toString(),
              QString::fromLatin1(
                  QCryptographicHash::hash(sample.inlineFiles[0].data, QCryptographicHash::Sha256)
                      .toHex()));
}

class MailSenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A sink that cannot start stops the test here, before any send.
        ASSERT_TRUE(sink.start());
        // After this the sender reaches the sink, as the first test's expected loopback address
        // with the sink's port shows.
        sink.configure(settings);
    }

    test::TestSettings settings;
    test::SmtpSink sink;
};

} // namespace

TEST_F(MailSenderTest, SmtpDeliversTheTreeOverStartTlsWithAuth)
{
    const QString where = QCoro::waitFor(sendAndCatch(sampleMessage("staff@example.test")));
    EXPECT_EQ(where, QStringLiteral("smtp://127.0.0.1:%1").arg(sink.port()));
    const QJsonObject record = sink.mail(1);
    // An empty record means the sink got no mail, and the test stops before reading the tree.
    ASSERT_FALSE(record.isEmpty());
    // Both STARTTLS and AUTH must have happened, with the configured user as login and envelope
    // sender.
    EXPECT_TRUE(record.value("tls").toBool());
    EXPECT_TRUE(record.value("authenticated").toBool());
    EXPECT_EQ(record.value("login").toString(), QString::fromLatin1(test::SmtpSink::kUser));
    EXPECT_EQ(record.value("mail_from").toString(), QString::fromLatin1(test::SmtpSink::kUser));
    EXPECT_EQ(record.value("rcpt_tos").toArray(), QJsonArray{"staff@example.test"});
    expectSampleTree(record);
}

TEST_F(MailSenderTest, OutboxHoldsTheSameTreeWhenNoSmtpHostIsSet)
{
    // An empty SMTP host sends the message to the outbox directory instead, and the returned path
    // must lie inside it.
    settings.set(QStringLiteral("mail/smtpHost"), QString());
    settings.set(QStringLiteral("mail/outboxDir"), settings.path(QStringLiteral("outbox")));
    const QString path = QCoro::waitFor(sendAndCatch(sampleMessage("staff@example.test")));
    ASSERT_TRUE(path.startsWith(settings.path(QStringLiteral("outbox")))) << path.toStdString();
    EXPECT_EQ(sink.mailCount(), 0);
    expectSampleTree(test::SmtpSink::parse(path));
}

TEST_F(MailSenderTest, MailThatCannotBeHandedOverRaises)
{
    struct Case
    {
        const char *name;
        QString to;
        QString key;
        QString value;
        const char *expected;
    };
    // Each case changes at most one setting, and an empty key leaves settings alone. An empty
    // expected text accepts any error message, since every string contains the empty one.
    const QList<Case> cases{
        {"recipient refused", "refused@example.test", {}, {}, "550"},
        {"wrong password", "staff@example.test", "mail/password", "wrong", "Login denied"},
        {"certificate not trusted", "staff@example.test", "mail/caFile", "/nonexistent/ca.pem", ""},
        {"nobody listening", "staff@example.test", "mail/smtpPort", "1", ""},
        {"header injection in the address",
         "a@example.test>\r\nBcc: <x@example.test",
         {},
         {},
         "characters"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old value is read before the change so it can be put back after the send, which
        // keeps each case independent of the one before.
        const QString before = c.key.isEmpty() ? QString() : settings::Settings::value(c.key);
        if (!c.key.isEmpty())
            settings.set(c.key, c.value);
        const QString outcome = QCoro::waitFor(sendAndCatch(sampleMessage(c.to)));
        EXPECT_TRUE(outcome.startsWith(QStringLiteral("error: "))) << outcome.toStdString();
        EXPECT_TRUE(outcome.contains(QLatin1String(c.expected))) << outcome.toStdString();
        // No error text may reveal the sink's password.
        EXPECT_FALSE(outcome.contains(QString::fromLatin1(test::SmtpSink::kPassword)));
        if (!c.key.isEmpty())
            settings.set(c.key, before);
    }
    // None of the failing cases may have delivered anything.
    EXPECT_EQ(sink.mailCount(), 0);
}

TEST(MimeWriter, HeaderValuesNeverCarryRawLineBreaksOrLongWords)
{
    const QList<QString> values{
        QStringLiteral("Plain ASCII subject"),
        QStringLiteral("Satır\r\nBcc: someone@example.test"),
        QStringLiteral("✨ Veltora • Yönetici Paneli Giriş & İndirme Bilgileriniz (Ayşe Yılmaz "
                       "Çağlayan Öztürk) 👩🏽‍💻"),
    };
    for (const QString &value : values) {
        const QByteArray encoded = mail::MimeWriter::encodeHeaderValue(value);
        // Lines are split at LF, and trimmed() drops the CR of a CR LF fold, so only a CR inside a
        // line fails. Each line must stay within 78 octets.
        for (const QByteArray &line : encoded.split('\n')) {
            EXPECT_LE(line.size(), 78) << encoded.constData();
            EXPECT_FALSE(line.trimmed().contains('\r')) << encoded.constData();
        }
        // A value with a line break must come out as a base64 UTF-8 encoded word, so the break
        // never reaches the header raw.
        if (value.contains(QLatin1Char('\n'))) {
            EXPECT_TRUE(encoded.startsWith("=?UTF-8?B?"));
        }
    }
}
