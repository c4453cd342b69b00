// The cloud database out of reach and back, and a project the database does not know:
// what the first screen, the sign-in and an open list say, and that they recover without a
// restart. The outage is a relay of tests/peers in front of the emulator, stopped (its port
// is one nobody listens on) and started again on the same port; the unknown project is a
// local stub that answers every call as the database service does for one.
#include "app/services/error_text.h"
#include "app/signin/login_screen.h"
#include "app/signin/password_sign_in.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "platform/cloud/cloud_plugin.h"
#include "platform/core/default_app.h"
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/live_count.h"
#include "tests/peers/auth_emulator.h"
#include "tests/peers/blocking_wait.h"
#include "tests/peers/test_peers.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/test_settings.h"
#include "tests/stubs/wait_for.h"

#include "platform/auth/auth.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <grpcpp/grpcpp.h>

#include <gtest/gtest.h>

#include <csignal>

using namespace veltora;
using veltora::test::waitFor;
using veltora::testing::blockingWait;
using veltora::testing::TestPeers;

namespace {

namespace v1 = google::firestore::v1;

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

/// The database's emulator behind a port of this test's own, which the test takes away
/// and gives back.
class Relay
{
public:
    Relay()
        : m_port(freePort())
    {}
    ~Relay() { stop(); }

    int port() const { return m_port; }

    bool start()
    {
        const QString portFile = m_dir.filePath(QStringLiteral("relay.port"));
        QFile::remove(portFile);
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(VELTORA_CONNECTION_RELAY),
                         QString::number(TestPeers::firestorePeerPort()), portFile,
                         QString::number(m_port)});
        return m_process.waitForStarted() && waitFor([&] {
                   QFile file(portFile);
                   return file.open(QIODevice::ReadOnly) && file.readAll().toInt() == m_port;
               });
    }

    /// Every connection reset, then nobody listens on the port.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGUSR1);
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    int m_port;
    QTemporaryDir m_dir;
    QProcess m_process;
};

std::unique_ptr<firestore::Firestore> cloudDatabase(const QString &project, int port)
{
    firestore::CloudFirestoreConfig config;
    config.projectId = project;
    config.endpoint = QStringLiteral("127.0.0.1:%1").arg(port);
    config.callTimeoutMs = 10000;
    auto backend = std::make_unique<firestore::CloudFirestoreBackend>(
        config, [](bool) -> QCoro::Task<QString> { co_return QStringLiteral("owner"); });
    return std::make_unique<firestore::Firestore>(std::move(backend));
}

QString uniqueProject()
{
    return QStringLiteral("demo-reach-")
           + QUuid::createUuid().toString(QUuid::Id128).left(8).toLower();
}

/// Empties the emulator's database of `project`, as a restart does.
bool wipe(const QString &project)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.deleteResource(QNetworkRequest(QUrl(
        QStringLiteral("http://127.0.0.1:%1/emulator/v1/projects/%2/databases/(default)/documents")
            .arg(TestPeers::firestorePeerPort())
            .arg(project))));
    const bool answered = waitFor([&] { return reply->isFinished(); });
    const bool wiped = answered && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return wiped;
}

/// Preferences and settings of these tests stay in the test folders.
const bool kTestPaths = [] {
    QStandardPaths::setTestModeEnabled(true);
    return true;
}();

ui::CardListView::CardBinder labelCards()
{
    ui::CardListView::CardBinder binder;
    binder.create = [](QWidget *parent) {
        return new QLabel(parent);
    };
    binder.bind = [](QWidget *card, const firestore::DocumentSnapshot &doc) {
        static_cast<QLabel *>(card)->setText(doc.id());
    };
    return binder;
}

// An open list whose database goes away says within a few seconds that it waits for it,
// keeps its rows readable, and takes in what the database holds once it is back empty and
// written again: within seconds of its return, however long it was away.
TEST(DatabaseReach, AnOpenListWaitsForTheDatabaseAndRefillsWhenItIsBackEmpty)
{
    VELTORA_REQUIRE_FIRESTORE_PEER();
    const QString project = uniqueProject();
    Relay relay;
    ASSERT_TRUE(relay.start());
    const auto panel = cloudDatabase(project, relay.port());
    // Another program, writing straight to the database.
    const auto other = cloudDatabase(project, TestPeers::firestorePeerPort());
    const QString kind = QStringLiteral("announcements");
    for (const QString id : {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")})
        blockingWait(
            other->collection(kind).doc(id).set({{QStringLiteral("n"), firestore::Value(1)}}));

    QWidget page;
    page.resize(400, 300);
    auto *model = new ui::LiveListModel(&page);
    auto *view = new ui::CardListView(model, labelCards(), &page);
    view->resize(page.size());
    page.show();
    model->setQuery(panel->collection(kind));
    ASSERT_TRUE(waitFor([&] { return model->rowCount() == 3; }));
    EXPECT_FALSE(view->waitingLine()->isVisible());

    relay.stop();
    QElapsedTimer away;
    away.start();
    ASSERT_TRUE(wipe(project));
    ASSERT_TRUE(waitFor([&] { return view->waitingLine()->isVisible(); }));
    EXPECT_LT(away.elapsed(), model->waitingDelay() + 6000);
    EXPECT_EQ(view->waitingLine()->text(), QStringLiteral("Veritabanının yanıtı bekleniyor…"));
    EXPECT_TRUE(view->busyBar()->isVisible());
    EXPECT_EQ(model->rowCount(), 3);

    // Away as long as a database takes to restart: unbounded pauses between attempts to
    // reach it would have grown past half a minute by now.
    QTest::qWait(30000);
    ASSERT_TRUE(relay.start());
    QElapsedTimer back;
    back.start();
    for (const QString id : {QStringLiteral("b1"), QStringLiteral("b2")})
        blockingWait(
            other->collection(kind).doc(id).set({{QStringLiteral("n"), firestore::Value(2)}}));

    ASSERT_TRUE(waitFor(
        [&] {
            return model->rowCount() == 2 && model->rowOf(QStringLiteral("b1")) >= 0
                   && !view->waitingLine()->isVisible();
        },
        90000))
        << model->rowCount() << " rows";
    EXPECT_LT(back.elapsed(), 15000);
    EXPECT_FALSE(view->busyBar()->isVisible());
}

// A live count (a badge) asked for while the database is out of reach takes no failure
// for good: it comes once the database answers, and follows commits from then on.
TEST(DatabaseReach, ALiveCountAskedForDuringAnOutageComesWhenTheDatabaseIsBack)
{
    VELTORA_REQUIRE_FIRESTORE_PEER();
    const QString project = uniqueProject();
    Relay relay; // not started yet: nobody listens on its port
    const auto panel = cloudDatabase(project, relay.port());
    const auto other = cloudDatabase(project, TestPeers::firestorePeerPort());
    const QString kind = QStringLiteral("admin_requests");
    blockingWait(other->collection(kind).doc(QStringLiteral("r1")).set(
        {{QStringLiteral("n"), firestore::Value(1)}}));

    QObject context;
    QList<qint64> counts;
    QStringList errors;
    const firestore::ListenerRegistration registration = firestore::addCountListener(
        panel->collection(kind), &context, [&](qint64 n) { counts.append(n); },
        [&](const firestore::FirestoreException &e) { errors.append(e.code()); });
    ASSERT_TRUE(waitFor([&] { return !panel->backend()->isReachable(); }));

    ASSERT_TRUE(relay.start());
    ASSERT_TRUE(waitFor([&] { return !counts.isEmpty() || !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList());
    ASSERT_EQ(counts, QList<qint64>{1});

    blockingWait(other->collection(kind).doc(QStringLiteral("r2")).set(
        {{QStringLiteral("n"), firestore::Value(2)}}));
    ASSERT_TRUE(waitFor([&] { return counts.last() == 2 || !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList());
}

// At start, before anyone signs in, the sign-in screen says that the database cannot be
// reached, and stops saying it once the database answers: no restart.
TEST(DatabaseReach, TheSignInScreenSaysTheDatabaseIsOutOfReachUntilItAnswers)
{
    VELTORA_REQUIRE_FIRESTORE_PEER();
    test::TestSettings settings;
    Relay relay; // not started yet: nobody listens on its port
    const auto db = cloudDatabase(uniqueProject(), relay.port());
    firestore::Firestore::setInstance(db.get());
    {
        signin::LoginScreen screen;
        screen.resize(1000, 700);
        screen.show();
        ASSERT_TRUE(waitFor([&] { return screen.databaseLine()->isVisible(); }));
        EXPECT_EQ(screen.databaseLine()->text(), services::ErrorText::databaseUnreachable());

        ASSERT_TRUE(relay.start());
        ASSERT_TRUE(waitFor([&] { return !screen.databaseLine()->isVisible(); }));
        EXPECT_TRUE(db->backend()->isReachable());
    }
    firestore::Firestore::setInstance(nullptr);
}

/// Answers every call as the database service answers for a project it does not have.
class UnknownProjectService final : public v1::Firestore::Service
{
public:
    explicit UnknownProjectService(grpc::Status answer)
        : m_answer(std::move(answer))
    {
        grpc::ServerBuilder builder;
        builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &m_port);
        builder.RegisterService(this);
        m_server = builder.BuildAndStart();
    }
    ~UnknownProjectService() override { m_server->Shutdown(); }

    int port() const { return m_port; }

    grpc::Status BatchGetDocuments(grpc::ServerContext *, const v1::BatchGetDocumentsRequest *,
                                   grpc::ServerWriter<v1::BatchGetDocumentsResponse> *) override
    {
        return m_answer;
    }
    grpc::Status Commit(grpc::ServerContext *, const v1::CommitRequest *,
                        v1::CommitResponse *) override
    {
        return m_answer;
    }
    grpc::Status RunQuery(grpc::ServerContext *, const v1::RunQueryRequest *,
                          grpc::ServerWriter<v1::RunQueryResponse> *) override
    {
        return m_answer;
    }
    grpc::Status Listen(
        grpc::ServerContext *,
        grpc::ServerReaderWriter<v1::ListenResponse, v1::ListenRequest> *stream) override
    {
        v1::ListenRequest request;
        stream->Read(&request);
        return m_answer;
    }

private:
    grpc::Status m_answer;
    std::unique_ptr<grpc::Server> m_server;
    int m_port = 0;
};

// A project id the database does not know: the sign-in screen says so at start, and a
// password the account service takes ends in the same sentence (not "no access"), with
// the account signed out again. The service's answers for an unknown project, as it words
// them.
TEST(DatabaseReach, AnUnknownProjectIsToldAtStartAndAtSignIn)
{
    ASSERT_GT(TestPeers::authEmulatorPort(), 0);
    const QString project = QStringLiteral("demo-nowhere");
    const struct
    {
        grpc::StatusCode code;
        std::string text;
    } answers[] = {
        {grpc::StatusCode::NOT_FOUND,
         "The project demo-nowhere does not exist or it does not contain an active Cloud "
         "Datastore or Cloud Firestore database. Please visit http://console.cloud.google.com "
         "to create a project or https://console.cloud.google.com/datastore/setup?project="
         "demo-nowhere to add a Cloud Datastore or Cloud Firestore database. Note that Cloud "
         "Datastore or Cloud Firestore always have an associated App Engine app and this app "
         "must not be disabled."},
        {grpc::StatusCode::NOT_FOUND,
         "The database (default) does not exist for project demo-nowhere Please visit "
         "https://console.cloud.google.com/datastore/setup?project=demo-nowhere to add a "
         "Cloud Datastore or Cloud Firestore database."},
        {grpc::StatusCode::PERMISSION_DENIED,
         "Permission denied on resource project demo-nowhere."},
    };
    const auth::CloudAuthConfig accounts = veltora::testing::AuthEmulator::config(
        TestPeers::authEmulatorPort());
    const QString email = veltora::testing::AuthEmulator::uniqueEmail();
    blockingWait(veltora::testing::AuthEmulator::accountAdmin(accounts)->createUser(
        email, QStringLiteral("secret-1"), QStringLiteral("Ayşe")));
    cloud::CloudPlugin::registerBackends();

    for (const auto &answer : answers) {
        SCOPED_TRACE(answer.text);
        UnknownProjectService service(grpc::Status(answer.code, answer.text));
        test::TestSettings settings;
        settings.set(QStringLiteral("firebase/apiKey"), accounts.apiKey);
        settings.set(QStringLiteral("firebase/appId"), QStringLiteral("1:1:web:1"));
        settings.set(QStringLiteral("firebase/messagingSenderId"), QStringLiteral("1"));
        settings.set(QStringLiteral("firebase/projectId"), project);
        settings.set(QStringLiteral("firebase/identityToolkitUrl"),
                     accounts.identityToolkitUrl.toString());
        settings.set(QStringLiteral("firebase/secureTokenUrl"),
                     accounts.secureTokenUrl.toString());
        settings.set(QStringLiteral("firestore/endpoint"),
                     QStringLiteral("127.0.0.1:%1").arg(service.port()));
        QObject owner;
        core::DefaultApp::initialize(core::ProjectOptions::fromSettings(), &owner);
        const QString told = services::ErrorText::missingProject();
        EXPECT_TRUE(told.contains(project)) << told.toStdString();

        {
            signin::LoginScreen screen;
            screen.resize(1000, 700);
            screen.show();
            ASSERT_TRUE(waitFor([&] { return screen.databaseLine()->isVisible(); }));
            EXPECT_EQ(screen.databaseLine()->text(), told);
        }

        signin::PasswordSignIn road({});
        QStringList notices;
        QObject::connect(&road, &signin::PasswordSignIn::notice, &road,
                         [&](const QString &text) { notices.append(text); });
        road.signIn(email, QStringLiteral("secret-1"));
        ASSERT_TRUE(waitFor([&] { return !road.isLoading() && !notices.isEmpty(); }));
        EXPECT_EQ(notices, QStringList{told});
        ASSERT_TRUE(waitFor([] { return !auth::Auth::instance()->currentUser(); }));
    }
}

} // namespace
