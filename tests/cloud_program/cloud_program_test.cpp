// The real veltora_admin configured for a cloud project ("demo-veltora"), with the
// authentication emulator and the database's own emulator behind it: a head manager
// signs in on the sign-in screen with the password and the mailed code, and the root view
// follows a change of the profile made in the peer. The test reads and writes the peer
// with its own clients, and works the program's screen through a ProgramHand.
#include "tests/cloud_program/running_program.h"
#include "tests/peers/blocking_wait.h"
#include "tests/peers/test_peers.h"
#include "tests/stubs/test_settings.h"

#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "platform/firestore/firestore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace veltora::firestore {

// Failure messages show the value, not its bytes.
inline void PrintTo(const Value &value, std::ostream *out)
{
    switch (value.type()) {
    case Value::Type::Null:
        *out << "null";
        return;
    case Value::Type::Boolean:
        *out << (value.toBool() ? "true" : "false");
        return;
    case Value::Type::String:
        *out << '"' << value.toString().toStdString() << '"';
        return;
    default:
        *out << "a value of type " << int(value.type());
    }
}

} // namespace veltora::firestore

using namespace veltora;
using veltora::testing::blockingWait;
using veltora::testing::RunningProgram;
using veltora::testing::TestPeers;

namespace {

const QString kProject = QStringLiteral("demo-veltora");
const QString kApiKey = QStringLiteral("fake-api-key");
// Generous: the program starts cold, and the peers serve other tests at the same time.
constexpr int kStepMs = 60000;

/// The text part of a mail in the outbox.
QString plainTextOf(const QByteArray &mail)
{
    const qsizetype type = mail.indexOf("Content-Type: text/plain");
    const qsizetype body = type < 0 ? -1 : mail.indexOf("\r\n\r\n", type);
    const qsizetype end = body < 0 ? -1 : mail.indexOf("\r\n--", body);
    if (end < 0)
        return {};
    // Written as 8-bit UTF-8: the text as it stands, with CRLF line ends.
    return QString::fromUtf8(mail.mid(body + 4, end - body - 4))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

/// The whole mails in the outbox folder.
QList<QByteArray> mailsIn(const QString &folder)
{
    QList<QByteArray> mails;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            mails.append(file.readAll());
    }
    return mails;
}

class CloudProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GT(TestPeers::authEmulatorPort(), 0) << "the authentication emulator is not running";
        VELTORA_REQUIRE_FIRESTORE_PEER();
        const QString authBase = QStringLiteral("http://127.0.0.1:%1")
                                     .arg(TestPeers::authEmulatorPort());
        m_identityToolkitUrl = authBase + QStringLiteral("/identitytoolkit.googleapis.com");
        m_secureTokenUrl = authBase + QStringLiteral("/securetoken.googleapis.com");
        m_endpoint = QStringLiteral("127.0.0.1:%1").arg(TestPeers::firestorePeerPort());

        // The test's own view of the peer: the peer checks no credentials.
        firestore::CloudFirestoreConfig config;
        config.projectId = kProject;
        config.endpoint = m_endpoint;
        m_db = std::make_unique<firestore::Firestore>(
            std::make_unique<firestore::CloudFirestoreBackend>(config,
                                                               [](bool) -> QCoro::Task<QString> {
                                                                   co_return QStringLiteral(
                                                                       "owner");
                                                               }));
    }

    /// An account on the emulator (accounts:signUp) and its profile in the peer.
    QString createHeadManager(const QString &email, const QString &password)
    {
        auth::CloudAuthConfig config;
        config.apiKey = kApiKey;
        config.projectId = kProject;
        config.identityToolkitUrl = QUrl(m_identityToolkitUrl);
        config.secureTokenUrl = QUrl(m_secureTokenUrl);
        auth::CloudAccountAdmin accounts(config,
                                         [](QStringList) -> QCoro::Task<std::optional<QString>> {
                                             co_return QStringLiteral("owner");
                                         });
        const QString name = QStringLiteral("Ayşe Yılmaz");
        QCoro::Task<auth::AuthUser> creating = accounts.createUser(email, password, name);
        const QString uid = blockingWait(std::move(creating)).uid;
        const firestore::Map profile{{QStringLiteral("role"), QStringLiteral("yonetici")},
                                     {QStringLiteral("email"), email},
                                     {QStringLiteral("displayName"), name}};
        QCoro::Task<void> writing = profileOf(uid).set(profile);
        blockingWait(std::move(writing));
        return uid;
    }

    firestore::DocumentReference profileOf(const QString &uid) const
    {
        return m_db->doc(QStringLiteral("users/") + uid);
    }

    firestore::DocumentSnapshot read(const QString &path) const
    {
        QCoro::Task<firestore::DocumentSnapshot> reading = m_db->doc(path).get();
        return blockingWait(std::move(reading));
    }

    /// The program's configuration, all of it through the environment.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELTORA_SETTINGS_FILE"),
                   m_settings.path(QStringLiteral("settings.ini")));
        env.insert(QStringLiteral("VELTORA_DATA_DIR"), m_settings.path(QStringLiteral("data")));
        env.insert(QStringLiteral("VELTORA_FIREBASE_APIKEY"), kApiKey);
        env.insert(QStringLiteral("VELTORA_FIREBASE_APPID"), QStringLiteral("1:1:web:1"));
        env.insert(QStringLiteral("VELTORA_FIREBASE_MESSAGINGSENDERID"), QStringLiteral("1"));
        env.insert(QStringLiteral("VELTORA_FIREBASE_PROJECTID"), kProject);
        env.insert(QStringLiteral("VELTORA_FIREBASE_IDENTITYTOOLKITURL"), m_identityToolkitUrl);
        env.insert(QStringLiteral("VELTORA_FIREBASE_SECURETOKENURL"), m_secureTokenUrl);
        env.insert(QStringLiteral("VELTORA_FIRESTORE_ENDPOINT"), m_endpoint);
        env.insert(QStringLiteral("VELTORA_MAIL_OUTBOXDIR"), outbox());
        return env;
    }

    QString outbox() const { return m_settings.path(QStringLiteral("outbox")); }

    test::TestSettings m_settings;
    QString m_identityToolkitUrl;
    QString m_secureTokenUrl;
    QString m_endpoint;
    std::unique_ptr<firestore::Firestore> m_db;
};

TEST_F(CloudProgram, SignsInWithPasswordAndMailedCodeAndFollowsTheProfile)
{
    const QString email = QUuid::createUuid().toString(QUuid::Id128).left(10)
                          + QStringLiteral("@veltora.test");
    const QString password = QStringLiteral("Gizli-parola-1");
    const QString uid = createHeadManager(email, password);
    ASSERT_FALSE(uid.isEmpty());

    RunningProgram program;
    ASSERT_TRUE(program.start(QStringLiteral(VELTORA_PROGRAM), QStringLiteral(PROGRAM_HAND),
                              programEnvironment()));
    const auto log = [&program] {
        return program.errorOutput().toStdString();
    };
    ASSERT_TRUE(program.waitShown(QStringLiteral("LoginScreen"), kStepMs)) << log();
    // The cloud backends came from their plug-in.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains("/data/veltora_cloud_backends.so"));

    // The password road: signs in on the emulator, reads the profile, marks it and writes
    // the login request through the peer, and mails the code.
    ASSERT_TRUE(program.type(QStringLiteral("emailField"), email, kStepMs)) << log();
    ASSERT_TRUE(program.type(QStringLiteral("passwordField"), password, kStepMs)) << log();
    ASSERT_TRUE(program.click(QStringLiteral("loginButton"), kStepMs)) << log();
    ASSERT_TRUE(program.waitShown(QStringLiteral("codeField"), kStepMs)) << log();

    EXPECT_EQ(read(QStringLiteral("users/") + uid).get(QStringLiteral("needs2faVerification")),
              firestore::Value(true));
    const firestore::DocumentSnapshot request = read(QStringLiteral("admin_login_requests/") + uid);
    ASSERT_TRUE(request.exists());
    EXPECT_EQ(request.get(QStringLiteral("uid")), firestore::Value(uid));
    EXPECT_EQ(request.get(QStringLiteral("email")), firestore::Value(email));
    EXPECT_EQ(request.get(QStringLiteral("status")), firestore::Value(QStringLiteral("pending")));

    // The mail is in the outbox once the screen shows the second step.
    const QList<QByteArray> mails = mailsIn(outbox());
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails.first().contains("To: <" + email.toUtf8() + ">"))
        << mails.first().left(600).data();
    static const QRegularExpression codePattern(QStringLiteral("kodunuz: (\\d{6})"));
    const QRegularExpressionMatch match = codePattern.match(plainTextOf(mails.first()));
    ASSERT_TRUE(match.hasMatch()) << plainTextOf(mails.first()).toStdString();
    const QString code = match.captured(1);
    // Only a salted hash of the code is stored.
    for (const QString &field : request.data().keys())
        EXPECT_FALSE(request.get(field).toString().contains(code)) << field.toStdString();

    // The mailed code opens the dashboard: the request is used up, the mark cleared.
    ASSERT_TRUE(program.type(QStringLiteral("codeField"), code, kStepMs)) << log();
    ASSERT_TRUE(program.click(QStringLiteral("verifyButton"), kStepMs)) << log();
    ASSERT_TRUE(program.waitShown(QStringLiteral("AdminDashboard"), kStepMs)) << log();
    EXPECT_TRUE(program.waitGone(QStringLiteral("LoginScreen"), kStepMs)) << log();
    EXPECT_FALSE(read(QStringLiteral("admin_login_requests/") + uid).exists());
    const firestore::DocumentSnapshot signedIn = read(QStringLiteral("users/") + uid);
    EXPECT_EQ(signedIn.get(QStringLiteral("needs2faVerification")), firestore::Value(false));
    EXPECT_EQ(signedIn.get(QStringLiteral("lastSuccessfulLogin")).type(),
              firestore::Value::Type::Timestamp);

    // The root view listens to the profile: a role that may not use the panel, set in the
    // peer by someone else, takes the dashboard away.
    QCoro::Task<void> demoting = profileOf(uid).update(
        {{QStringLiteral("role"), firestore::Value(QStringLiteral("ogretmen"))}});
    blockingWait(std::move(demoting));
    EXPECT_TRUE(program.waitGone(QStringLiteral("AdminDashboard"), kStepMs)) << log();
    EXPECT_TRUE(program.waitShown(QStringLiteral("LoginScreen"), kStepMs)) << log();
    EXPECT_TRUE(program.isRunning());
}

} // namespace
