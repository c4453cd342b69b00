/*
 * Extends the embedded accounts fixture for staff tests. It sets the download page setting on
 * SetUp and can start a local SMTP sink whose host, port, credentials and CA file are written into
 * the mail settings. Its helpers check whether an account can sign in, read captured mails as JSON
 * text and wait for conditions.
 */
#include "tests/staff/staff_fixture.h"

#include "platform/settings/settings.h"
#include "tests/peers/blocking_wait.h"
#include "tests/stubs/wait_for.h"

#include <QJsonDocument>
#include <QTest>

namespace veltora::test {

void StaffFixture::SetUp()
{
    EmbeddedAccountsFixture::SetUp();
    if (HasFatalFailure())
        return;
    // Skipped when the base setup failed fatally.
    settings::Settings::setValue(QStringLiteral("web/downloadPageUrl"), kDownloadPage);
}

void StaffFixture::TearDown()
{
    EmbeddedAccountsFixture::TearDown();
    // The sink is released only after the base teardown has run.
    sink.reset();
}

void StaffFixture::startMailSink()
{
    sink = std::make_unique<SmtpSink>();
    // If the sink fails to start, the assertion returns early and no mail settings point at it.
    ASSERT_TRUE(sink->start());
    settings::Settings::setValue(QStringLiteral("mail/smtpHost"), QStringLiteral("127.0.0.1"));
    settings::Settings::setValue(QStringLiteral("mail/smtpPort"), QString::number(sink->port()));
    settings::Settings::setValue(QStringLiteral("mail/username"),
                                 QString::fromLatin1(SmtpSink::kUser));
    settings::Settings::setValue(QStringLiteral("mail/password"),
                                 QString::fromLatin1(SmtpSink::kPassword));
    settings::Settings::setValue(QStringLiteral("mail/caFile"), sink->caFile());
}

bool StaffFixture::signsIn(const QString &email, const QString &password)
{
    try {
        // Any AuthException counts as a failed sign-in.
        signIn(email, password);
    } catch (const auth::AuthException &) {
        return false;
    }
    // A successful sign-in is undone at once, so each check starts signed out.
    veltora::testing::blockingWait(auth()->signOut());
    return true;
}

QString StaffFixture::mailText(int n) const
{
    // Mail n from the sink as indented JSON text. It needs startMailSink to have been called
    // first.
    return QString::fromUtf8(QJsonDocument(sink->mail(n)).toJson());
}

bool StaffFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return veltora::test::waitFor(condition, timeoutMs);
}

} // namespace veltora::test
