// `veltora_seed` on a cloud project, the local peers standing in for it: the settings as
// the README's "Running on a cloud project" writes them, the first head manager through the
// public sign-up or with the service-account key, sample documents, and the panel signing in
// with the mailed code and opening every module.
#include "app/content/content_modules.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/members/member_modules.h"
#include "app/my_app.h"
#include "app/questions/question_modules.h"
#include "app/session/session_state.h"
#include "app/signin/login_screen.h"
#include "app/staff/staff_modules.h"
#include "platform/cloud/cloud_plugin.h"
#include "platform/core/default_app.h"
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "platform/firestore/firestore.h"
#include "tests/peers/test_peers.h"
#include "tests/seed/seed_test_support.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/test_key_pair.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace veltora::seed::test {
namespace {

using testing::TestPeers;

// The project id written to the settings and given to the peer client; the seed program's output
// is also checked for it.
const QString kProject = QStringLiteral("demo-veltora");

QString uniqueName()
{
    // Twelve characters taken from an undashed UUID, so each call yields a fresh name for
    // addresses and databases.
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QString passwordIn(const QString &out)
{
    // Captures the non-space run after the password label; empty when the output printed no
    // password, which later checks rely on.
    return QRegularExpression(QStringLiteral("Şifre\\s*: (\\S+)")).match(out).captured(1);
}

// Fixture that gives each test its own temporary folder, settings file, data folder and database
// on the shared peers, plus a direct client to that database for checking what the seed program
// wrote.
class CloudProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test at once when either peer is unavailable, since every later step needs
        // both.
        ASSERT_GT(TestPeers::authEmulatorPort(), 0) << "the authentication emulator is not running";
        VELTORA_REQUIRE_FIRESTORE_PEER();
        ASSERT_TRUE(m_dir.isValid());
        // Other tests share the peers: a database of this test's own keeps their head
        // managers out of its way.
        m_database = QStringLiteral("seed-") + uniqueName().toLower();
        // Set in this process's environment, so the child program inherits them through runSeed's
        // default environment, and the panel started later in this process reads the same files.
        qputenv("VELTORA_SETTINGS_FILE", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
        qputenv("VELTORA_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
        // Starts with no extra lines; useServiceAccount rewrites the file later.
        writeSettings({});

        // Client for the same project and database as the settings, used only by read and
        // headManagers; its token callback always yields the string "owner".
        firestore::CloudFirestoreConfig config;
        config.projectId = kProject;
        config.databaseId = m_database;
        config.endpoint = QStringLiteral("127.0.0.1:%1").arg(TestPeers::firestorePeerPort());
        m_peer = std::make_unique<firestore::Firestore>(
            std::make_unique<firestore::CloudFirestoreBackend>(config,
                                                               [](bool) -> QCoro::Task<QString> {
                                                                   co_return QStringLiteral(
                                                                       "owner");
                                                               }));
    }

    void TearDown() override
    {
        // The root window goes first, and its deferred deletions are flushed before m_owner is
        // destroyed, so nothing scheduled with deleteLater outlives the owner passed to
        // DefaultApp::initialize.
        m_root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_owner.reset();
        // Clears the verified flag and both variables, so the next test starts signed out and
        // without this test's files.
        session::SessionState::isSession2faVerified().setValue(false);
        qunsetenv("VELTORA_SETTINGS_FILE");
        qunsetenv("VELTORA_DATA_DIR");
    }

    /// The settings of the README's section for the local peers, and `more` lines.
    void writeSettings(const QStringList &more)
    {
        // Both auth URLs point at the emulator's port and carry the public host names as path
        // prefixes.
        const QString auth = QStringLiteral("http://127.0.0.1:%1").arg(TestPeers::authEmulatorPort());
        QStringList lines{
            QStringLiteral("[firebase]"),
            QStringLiteral("apiKey=fake-api-key"),
            QStringLiteral("appId=1:1:web:1"),
            QStringLiteral("messagingSenderId=1"),
            QStringLiteral("projectId=") + kProject,
            QStringLiteral("identityToolkitUrl=") + auth
                + QStringLiteral("/identitytoolkit.googleapis.com"),
            QStringLiteral("secureTokenUrl=") + auth + QStringLiteral("/securetoken.googleapis.com"),
        };
        // Extra lines go at the end of the firebase section, before the firestore section.
        lines << more;
        lines << QStringLiteral("[firestore]")
              << QStringLiteral("endpoint=127.0.0.1:%1").arg(TestPeers::firestorePeerPort())
              << QStringLiteral("databaseId=") + m_database;
        QFile file(m_dir.filePath(QStringLiteral("settings.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The lines are joined with newlines and end with one; Truncate drops any earlier
        // contents.
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    /// A service-account key whose grants the stub answers with the emulator's "owner".
    void useServiceAccount()
    {
        // Starts the local HTTP stub; its token route answers every request with the same bearer
        // token and a one-hour lifetime.
        ASSERT_TRUE(m_tokens.listen());
        m_tokens.route("/token", [](const veltora::test::HttpStub::Request &) {
            return veltora::test::HttpStub::Reply{
                200, R"({"access_token": "owner", "expires_in": 3600, "token_type": "Bearer"})"};
        });
        const QString tokenUri = m_tokens.baseUrl().toString() + QStringLiteral("/token");
        const QString keyPath = m_dir.filePath(QStringLiteral("key.json"));
        QFile key(keyPath);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        // The key names the stub's /token URL as its token endpoint, and the settings repeat it as
        // oauth/tokenUri.
        key.write(m_key.serviceAccountJson(kProject, QStringLiteral("panel@demo-veltora.test"),
                                           tokenUri));
        key.close();
        writeSettings({QStringLiteral("serviceAccountKeyFile=") + keyPath,
                       QStringLiteral("[oauth]"), QStringLiteral("tokenUri=") + tokenUri});
    }

    firestore::DocumentSnapshot read(const QString &path)
    {
        // Blocks on the event loop until the peer returns the snapshot.
        return QCoro::waitFor(m_peer->doc(path).get());
    }

    QList<firestore::DocumentSnapshot> headManagers()
    {
        // Queries every users document whose role is yonetici; a size of one means exactly one
        // head manager exists in this test's database.
        return QCoro::waitFor(m_peer->collection(QStringLiteral("users"))
                                  .where(QStringLiteral("role"), QStringLiteral("=="),
                                         QStringLiteral("yonetici"))
                                  .get())
            .docs();
    }

    /// The code of the newest sign-in mail in the outbox.
    QString mailedCode() const
    {
        // The outbox under the data folder that VELTORA_DATA_DIR names.
        QDir outbox(m_dir.filePath(QStringLiteral("data/outbox")));
        // The mails are sorted by name, and the last one is read.
        const QStringList mails = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files,
                                                   QDir::Name);
        if (mails.isEmpty())
            return {};
        QFile mail(outbox.filePath(mails.last()));
        if (!mail.open(QIODevice::ReadOnly))
            return {};
        // Empty when there is no mail, the mail cannot be opened or no six-digit code follows the
        // label; the sign-in wait keeps polling while it is empty.
        return QRegularExpression(QStringLiteral("kodunuz: (\\d{6})"))
            .match(QString::fromUtf8(mail.readAll()))
            .captured(1);
    }

    QTemporaryDir m_dir;
    QString m_database;
    std::unique_ptr<firestore::Firestore> m_peer;
    veltora::test::HttpStub m_tokens;
    veltora::test::TestKeyPair m_key;
    // The object passed to DefaultApp::initialize; TearDown releases it after the root window.
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<app::MyApp> m_root;
};

TEST_F(CloudProject, ReadmeRoad)
{
    // The first head manager through the public sign-up, the key not set.
    const QString email = uniqueName() + QStringLiteral("@veltora.test");
    // Output is printed on failure so the program's messages show in the test log.
    const ProgramRun first = runSeed({QStringLiteral("--email"), email});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString() << first.out.toStdString();
    EXPECT_TRUE(first.out.contains(QStringLiteral("Bulut projesi: ") + kProject))
        << first.out.toStdString();
    const QString password = passwordIn(first.out);
    ASSERT_FALSE(password.isEmpty()) << first.out.toStdString();
    const QList<firestore::DocumentSnapshot> managers = headManagers();
    ASSERT_EQ(managers.size(), 1);
    EXPECT_EQ(managers.first().get(QStringLiteral("email")).toString(), email);

    // A second run with the same address must succeed, print no password and leave a single head
    // manager.
    const ProgramRun again = runSeed({QStringLiteral("--email"), email});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("Hiçbir şey değiştirilmedi")))
        << again.out.toStdString();
    EXPECT_TRUE(passwordIn(again.out).isEmpty());
    EXPECT_EQ(headManagers().size(), 1);

    // The panel on the same settings: password, then the mailed code.
    cloud::CloudPlugin::registerBackends();
    // Order matters here: backends are registered, the default app is initialized from the
    // settings file and the module screens are registered, all before the root window is built.
    m_owner = std::make_unique<QObject>();
    core::DefaultApp::initialize(core::ProjectOptions::fromSettings(), m_owner.get());
    questions::QuestionModules::registerScreens();
    content::ContentModules::registerScreens();
    members::MemberModules::registerScreens();
    staff::StaffModules::registerScreens();
    app::RootViews views;
    // Only the login screen is set in the root views.
    views.loginScreen = [](QWidget *parent) {
        return new signin::LoginScreen({}, parent);
    };
    m_root = std::make_unique<app::MyApp>(views);
    m_root->resize(1400, 900);
    m_root->show();
    // Finds a widget under the root window by object name; it is null until that screen exists.
    const auto shown = [this](const char *name) {
        return m_root->findChild<QWidget *>(QLatin1String(name));
    };
    // Types only once the email field is visible.
    ASSERT_TRUE(veltora::test::waitFor([&] {
        QWidget *field = shown("emailField");
        return field && field->isVisible();
    }));
    qobject_cast<QLineEdit *>(shown("emailField"))->setText(email);
    qobject_cast<QLineEdit *>(shown("passwordField"))->setText(password);
    QTest::mouseClick(shown("loginButton"), Qt::LeftButton);
    // The code field showing is not enough: the wait also polls until a mail with a code lands in
    // the outbox.
    ASSERT_TRUE(veltora::test::waitFor([&] {
        QWidget *field = shown("codeField");
        return field && field->isVisible() && !mailedCode().isEmpty();
    }));
    qobject_cast<QLineEdit *>(shown("codeField"))->setText(mailedCode());
    QTest::mouseClick(shown("verifyButton"), Qt::LeftButton);
    dashboard::AdminDashboard *dashboard = nullptr;
    // The dashboard counts as reached only once its view is the frame.
    ASSERT_TRUE(veltora::test::waitFor([&] {
        dashboard = m_root->findChild<dashboard::AdminDashboard *>();
        return dashboard && dashboard->view() == dashboard::AdminDashboard::View::Frame;
    }));

    // Every module opens and its lists answer without an error.
    const QMap<QString, Shown> modules = visitModules(dashboard,
                                                      [](const QString &, const Shown &shown) {
                                                          return shown.settled;
                                                      });
    // Each module is judged by whether its lists settled, and the resulting map must be as large
    // as the table of every panel module.
    EXPECT_EQ(modules.size(), dashboard::PanelModule::all().size());
}

TEST_F(CloudProject, ServiceAccountRoadAndSampleDocuments)
{
    // Without the key the samples are refused and nothing is written.
    const ProgramRun refused = runSeed({QStringLiteral("--demo")});
    // The refusal is an exit code of 1 and an error that names the key, with the sample poll
    // absent on the peer.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("hizmet hesabı anahtarı")))
        << refused.err.toStdString();
    EXPECT_FALSE(read(QStringLiteral("polls/anket1")).exists());

    // From here on, the settings carry the key file and oauth/tokenUri.
    useServiceAccount();
    const QString email = uniqueName() + QStringLiteral("@veltora.test");
    const ProgramRun first = runSeed({QStringLiteral("--email"), email});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString() << first.out.toStdString();
    // The output must mention the key, a password must be printed and exactly one head manager
    // must exist.
    EXPECT_TRUE(first.out.contains(QStringLiteral("hizmet hesabı anahtarıyla")))
        << first.out.toStdString();
    ASSERT_FALSE(passwordIn(first.out).isEmpty());
    ASSERT_EQ(headManagers().size(), 1);
    // The grants went to the key's token endpoint, named by oauth/tokenUri.
    EXPECT_FALSE(m_tokens.requests("/token").isEmpty());

    // A new address on the second run: the program names the existing head manager's address and
    // makes no second one.
    const ProgramRun again = runSeed(
        {QStringLiteral("--email"), uniqueName() + QStringLiteral("@veltora.test")});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("Bir baş yönetici zaten var: ") + email))
        << again.out.toStdString();
    EXPECT_EQ(headManagers().size(), 1);

    // The first --demo run reports zero documents already present, then the sample poll's question
    // and a nested pomodoro session document are read back from the peer.
    const ProgramRun demo = runSeed({QStringLiteral("--demo")});
    ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
    EXPECT_TRUE(demo.out.contains(QStringLiteral(" belge yazıldı, 0 belge zaten vardı")))
        << demo.out.toStdString();
    EXPECT_EQ(read(QStringLiteral("polls/anket1")).get(QStringLiteral("question")).toString(),
              QStringLiteral("Deneme sınavları hangi gün yapılsın?"));
    EXPECT_TRUE(read(QStringLiteral("users/member0/pomodoroSessions/s0")).exists());
    // A repeat run writes nothing.
    const ProgramRun demoAgain = runSeed({QStringLiteral("--demo")});
    ASSERT_EQ(demoAgain.exitCode, 0) << demoAgain.err.toStdString();
    EXPECT_TRUE(demoAgain.out.contains(QStringLiteral(": 0 belge yazıldı")))
        << demoAgain.out.toStdString();
}

} // namespace
} // namespace veltora::seed::test
