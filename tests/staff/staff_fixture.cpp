#include "staff_fixture.h"

#include "admin_auth_service.h"
#include "blocking_wait.h"
#include "default_app.h"
#include "embedded_account_admin.h"
#include "settings.h"

#include <QJsonDocument>
#include <QTest>

namespace veltora::test {

void StaffFixture::SetUp()
{
    store = std::make_unique<EmbeddedTestApp>();
    ASSERT_TRUE(store->isValid());
    services::AdminAuthService::setAccountAdmin(store->app()->accountAdmin());
    Settings::setValue(QStringLiteral("web/downloadPageUrl"), kDownloadPage);
}

void StaffFixture::TearDown()
{
    services::AdminAuthService::setAccountAdmin(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store.reset();
    sink.reset();
}

void StaffFixture::startMailSink()
{
    sink = std::make_unique<SmtpSink>();
    ASSERT_TRUE(sink->start());
    Settings::setValue(QStringLiteral("mail/smtpHost"), QStringLiteral("127.0.0.1"));
    Settings::setValue(QStringLiteral("mail/smtpPort"), QString::number(sink->port()));
    Settings::setValue(QStringLiteral("mail/username"), QString::fromLatin1(SmtpSink::kUser));
    Settings::setValue(QStringLiteral("mail/password"),
                       QString::fromLatin1(SmtpSink::kPassword));
    Settings::setValue(QStringLiteral("mail/caFile"), sink->caFile());
}

QString StaffFixture::addStaff(const QString &email, const QString &role,
                               const firestore::Map &extra)
{
    auth::EmbeddedAccountAdmin accounts(store->storePath());
    const QString name = email.section(QLatin1Char('@'), 0, 0);
    const QString uid
        = veltora::testing::blockingWait(accounts.createUser(email, kPassword, name)).uid;
    firestore::Map profile{{QStringLiteral("role"), role},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("displayName"), name}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        profile.insert(it.key(), it.value());
    set(QStringLiteral("users/") + uid, profile);
    return uid;
}

QString StaffFixture::signIn(const QString &email, const QString &password)
{
    if (auth()->currentUser())
        veltora::testing::blockingWait(auth()->signOut());
    return veltora::testing::blockingWait(auth()->signInWithEmailAndPassword(email, password)).uid;
}

bool StaffFixture::signsIn(const QString &email, const QString &password)
{
    try {
        signIn(email, password);
    } catch (const auth::AuthException &) {
        return false;
    }
    veltora::testing::blockingWait(auth()->signOut());
    return true;
}

firestore::DocumentSnapshot StaffFixture::get(const QString &path) const
{
    return veltora::testing::blockingWait(db()->doc(path).get());
}

void StaffFixture::set(const QString &path, const firestore::Map &data, bool merge) const
{
    veltora::testing::blockingWait(db()->doc(path).set(data, merge));
}

QList<firestore::DocumentSnapshot> StaffFixture::documents(const QString &collection) const
{
    return veltora::testing::blockingWait(db()->collection(collection).get()).docs();
}

QString StaffFixture::mailText(int n) const
{
    return QString::fromUtf8(QJsonDocument(sink->mail(n)).toJson());
}

bool StaffFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace veltora::test
