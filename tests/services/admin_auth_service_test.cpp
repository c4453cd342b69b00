#include "app/services/admin_auth_service.h"
#include "app/services/service_exception.h"
#include "tests/services/fake_account_admin.h"
#include "tests/stubs/log_capture.h"
#include "tests/stubs/qt_printers.h"

#include <gtest/gtest.h>

using namespace veltora;
using services::AdminAuthService;

namespace {

// Expected both when the fake refuses the service credentials and when no account admin is
// installed at all.
const QString kNoToken = QStringLiteral("Hizmet hesabı yetkilendirme jetonu temin edilemedi.");

/// The account id, or "raised: " and the text callers show.
QCoro::Task<QString> createOrUpdate(QString name, QString email, QString password)
{
    // The try spans making the task and awaiting it, so the exception is caught at whichever point
    // it is thrown and comes back as "raised: " plus the text callers would show.
    try {
        QCoro::Task<QString> call = AdminAuthService::createOrUpdateAdminAuthUser(name, email,
                                                                                  password);
        const QString uid = co_await call;
        co_return uid;
    } catch (const services::ServiceException &e) {
        co_return QStringLiteral("raised: ") + e.text();
    }
}

class AdminAuthServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The only account present at the start of each test. Its name and password differ from
        // every case's values, so an update is visible in the checks.
        test::FakeAccountAdmin::Account existing;
        existing.user = {QStringLiteral("uid-old"), QStringLiteral("ayse@example.test"),
                         QStringLiteral("Ayşe"), false};
        existing.password = QStringLiteral("old-password");
        admin.accounts.insert(existing.user.uid, existing);
        AdminAuthService::setAccountAdmin(&admin);
    }
    // Clears the pointer to this fixture's fake, so the next test starts with no account admin
    // installed.
    void TearDown() override { AdminAuthService::setAccountAdmin(nullptr); }

    test::FakeAccountAdmin admin;
};

} // namespace

// The cases share one fake and run in order. The second case expects the name the first one wrote,
// and the new ids uid-2 and uid-3 follow the order in which accounts are created. Names are
// expected trimmed: "  Ayşe Yılmaz " is stored as "Ayşe Yılmaz".
TEST_F(AdminAuthServiceTest, CreatesOrUpdatesTheAccountOfTheAddress)
{
    struct Case
    {
        const char *name;
        QString displayName;
        QString email;
        QString expectedUid;
        QString expectedName;
    };
    const QList<Case> cases{
        {"existing account keeps its id, gets password and name", "  Ayşe Yılmaz ",
         "ayse@example.test", "uid-old", "Ayşe Yılmaz"},
        {"blank name leaves the name as it was", "   ", "ayse@example.test", "uid-old",
         "Ayşe Yılmaz"},
        {"new address gets a new account", " Can ", "can@example.test", "uid-2", "Can"},
        {"new account with a blank name gets none", " ", "ece@example.test", "uid-3", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own password, so the check below proves that this call set it and
        // that an earlier case did not.
        const QString password = QStringLiteral("Temp-%1").arg(c.name);
        const QString uid = QCoro::waitFor(createOrUpdate(c.displayName, c.email, password));
        EXPECT_EQ(uid, c.expectedUid);
        ASSERT_TRUE(admin.accounts.contains(uid));
        EXPECT_EQ(admin.accounts[uid].password, password);
        EXPECT_EQ(admin.accounts[uid].user.displayName, c.expectedName);
        EXPECT_EQ(admin.accounts[uid].user.email, c.email);
    }
}

// An empty failOnly makes every step of the fake fail. Otherwise only the named step fails
// ("update", "create" or "lookup"). The expected texts show which message reaches callers: the
// fake's own message when it has one, or a fixed sentence when it does not.
TEST_F(AdminAuthServiceTest, FailuresRaiseTheTextsCallersShow)
{
    struct Case
    {
        const char *name;
        QString failCode;
        QString failMessage;
        QString failOnly;
        QString email;
        QString expected;
    };
    const QList<Case> cases{
        {"no credentials", "invalid-credential", "bad key", "", "ayse@example.test",
         "Exception: " + kNoToken},
        {"update refused", "weak-password", "{\"error\":\"WEAK_PASSWORD\"}", "update",
         "ayse@example.test",
         "Exception: Kullanıcı şifresi güncellenemedi: {\"error\":\"WEAK_PASSWORD\"}"},
        {"lookup refused, then sign-up refused with its message", "invalid-email", "INVALID_EMAIL",
         "", "not an address", "Exception: INVALID_EMAIL"},
        {"sign-up refused without a message", "internal-error", "", "create", "new@example.test",
         "Exception: Admin hesabı oluşturulamadı."},
        {"lookup answer unreadable: no sign-up", "internal-error", "unreadable answer", "lookup",
         "new@example.test", "Exception: unreadable answer"},
        {"update of the found account not sent", "network-request-failed", "Connection refused",
         "update", "ayse@example.test", "Exception: Connection refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        admin.failCode = c.failCode;
        admin.failMessage = c.failMessage;
        admin.failOnly = c.failOnly;
        EXPECT_EQ(QCoro::waitFor(createOrUpdate(QStringLiteral("X"), c.email, QStringLiteral("pw"))),
                  QStringLiteral("raised: ") + c.expected);
    }
    // Clears the failure and then removes the fake entirely. With no account admin installed, the
    // call must raise the same missing-token text as refused credentials.
    admin.failCode.clear();
    AdminAuthService::setAccountAdmin(nullptr);
    EXPECT_EQ(QCoro::waitFor(createOrUpdate(QStringLiteral("X"), QStringLiteral("a@b.test"),
                                            QStringLiteral("pw"))),
              QStringLiteral("raised: Exception: ") + kNoToken);
}

// The direct update answers a bool and reports only through the log. The last check makes sure the
// new password never appears in any logged line.
TEST_F(AdminAuthServiceTest, DirectPasswordUpdateAnswersWhetherItWasAccepted)
{
    test::LogCapture log;
    EXPECT_TRUE(
        QCoro::waitFor(AdminAuthService::updateUserPasswordDirectly(QStringLiteral("Yeni-Sifre-1"),
                                                                    QStringLiteral("uid-old"))));
    EXPECT_EQ(admin.accounts[QStringLiteral("uid-old")].password, QStringLiteral("Yeni-Sifre-1"));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "✅ AdminAuthService: Kullanıcı şifresi doğrudan başarıyla güncellendi! UID: uid-old")));

    EXPECT_FALSE(QCoro::waitFor(
        AdminAuthService::updateUserPasswordDirectly(QStringLiteral("x"),
                                                     QStringLiteral("uid-missing"))));
    EXPECT_TRUE(log.contains(QStringLiteral("AdminAuthService direct update failed: ")));

    // A network failure on an existing account is logged as an exception with the fake's message.
    admin.failCode = QStringLiteral("network-request-failed");
    admin.failMessage = QStringLiteral("Connection refused");
    EXPECT_FALSE(
        QCoro::waitFor(AdminAuthService::updateUserPasswordDirectly(QStringLiteral("x"),
                                                                    QStringLiteral("uid-old"))));
    EXPECT_TRUE(log.contains(
        QStringLiteral("AdminAuthService direct update exception: Connection refused")));

    // Refused credentials log the access-token line instead.
    admin.failCode = QStringLiteral("invalid-credential");
    EXPECT_FALSE(
        QCoro::waitFor(AdminAuthService::updateUserPasswordDirectly(QStringLiteral("x"),
                                                                    QStringLiteral("uid-old"))));
    EXPECT_TRUE(log.contains(QStringLiteral("AdminAuthService Access Token Hatası: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("Yeni-Sifre-1")));
}
