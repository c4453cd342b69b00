/*
 * Drives the program's start through AppMain::run on a fresh temporary data folder and checks what
 * it leaves behind: the root view or a start-up error view, the global singletons, the store and
 * the log. The fixture points the data, settings and store paths at that folder through
 * environment variables and clears every cloud project variable, so each test starts with no
 * project. Tests that seed a store hook the store's integrity check to see which thread runs it
 * and how often. They can also hold the check, so the progress view that covers it can be observed
 * before settledView waits for it to go.
 */
#include "app/app_main.h"
#include "app/progress_view.h"
#include "app/startup_error_view.h"

#include "platform/core/cloud_backend_registry.h"
#include "platform/core/default_app.h"
#include "platform/core/initialization_error.h"
#include "platform/core/project_options.h"
#include "platform/settings/settings.h"

#include "app/services/admin_auth_service.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_auth_backend.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/store_file/store_damage.h"
#include "tests/stubs/log_capture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <functional>

using namespace veltora;
using namespace veltora::app;

namespace {

// Every environment variable that can supply a cloud project key; SetUp and TearDown unset them
// all so the runner's own environment cannot configure a project.
const char *const kFirebaseVariables[] = {
    "VELTORA_FIREBASE_APIKEY",
    "VELTORA_FIREBASE_APPID",
    "VELTORA_FIREBASE_MESSAGINGSENDERID",
    "VELTORA_FIREBASE_PROJECTID",
    "VELTORA_FIREBASE_AUTHDOMAIN",
    "VELTORA_FIREBASE_STORAGEBUCKET",
    "VELTORA_FIREBASE_MEASUREMENTID",
};

/// The view that the start leaves in `view`: once an existing store has been checked,
/// the root view or the error view in place of the progress view.
QWidget *settledView(QWidget &view, QWidget *shown)
{
    // A start that returns anything but the progress view has already settled, so the result is
    // handed back as it is.
    if (!qobject_cast<ProgressView *>(shown))
        return shown;
    // QPointer turns null when the progress view is deleted, which is the sign that the check
    // finished and the view was swapped.
    QPointer<QWidget> progress(shown);
    // Gives up after 10 s and returns null, so a check that never ends fails the caller's ASSERT
    // instead of hanging the test.
    if (!QTest::qWaitFor([&progress] { return progress.isNull(); }, 10000))
        return nullptr;
    // The replacement is read from the first layout item of `view`, where the root view or the
    // error view now sits.
    return view.layout()->itemAt(0)->widget();
}

} // namespace

/// A start on an empty temporary folder: no settings, no store.
class StartupTest : public ::testing::Test
{
protected:
    // SetUp is also called by hand between cases in FailedInitialisationShowsWhatIsMissing, so it
    // has to reset everything a previous case may have changed.
    void SetUp() override
    {
        // Test mode sends QStandardPaths to test locations, so the user's real folders are never
        // touched.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_dir.isValid());
        qputenv("VELTORA_DATA_DIR", m_dir.path().toUtf8());
        qputenv("VELTORA_SETTINGS_FILE", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
        qputenv("VELTORA_STORE_PATH", m_dir.filePath(QStringLiteral("store.db")).toUtf8());
        for (const char *name : kFirebaseVariables)
            qunsetenv(name);
        // Removing the settings file drops keys written by an earlier case that reused the same
        // folder.
        QFile::remove(m_dir.filePath(QStringLiteral("settings.ini")));
    }

    // TearDown runs at the end of each loop case and again when the test ends, so every step here
    // must be harmless to repeat.
    void TearDown() override
    {
        // Registering an empty factory removes any backend a case installed, so the next start
        // sees a program without a cloud backend again.
        core::CloudBackendRegistry::registerFactory(core::CloudBackendRegistry::kDefaultName, {});
        for (const char *name : kFirebaseVariables)
            qunsetenv(name);
        for (const char *name : {"VELTORA_DATA_DIR", "VELTORA_SETTINGS_FILE", "VELTORA_STORE_PATH"})
            qunsetenv(name);
    }

    /// A complete project in the settings file, the API key given by the environment.
    void configureProject()
    {
        // Sets the three required keys held in the settings file; the key from the environment
        // completes the set that missingRequiredKeys checks.
        settings::Settings::setValue(QStringLiteral("firebase/appId"),
                                     QStringLiteral("1:42:web:abc"));
        settings::Settings::setValue(QStringLiteral("firebase/messagingSenderId"),
                                     QStringLiteral("42"));
        settings::Settings::setValue(QStringLiteral("firebase/projectId"),
                                     QStringLiteral("veltora-test"));
        qputenv("VELTORA_FIREBASE_APIKEY", "AIza-secret-key");
    }

    /// Leaves a store with one document where the program opens its store.
    void seedStore()
    {
        // Writes through its own Firestore, which is closed at the end of this scope, so the later
        // start finds an existing file it has to check.
        firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(
            m_dir.filePath(QStringLiteral("store.db"))));
        QCoro::waitFor(db.doc(QStringLiteral("configs/x")).set(firestore::Map{{"a", 1}}));
    }

    /// Whether the store the program opened holds the document of seedStore().
    static bool seedIsOpen()
    {
        // Uses the global instance, so this only works after the start has opened a store and
        // registered it.
        return QCoro::waitFor(
                   firestore::Firestore::instance()->doc(QStringLiteral("configs/x")).get())
            .exists();
    }

    /// The store's integrity checks as seen from inside: how many ran and on which thread.
    struct CheckProbe
    {
        // Both fields are atomic because the hook writes them on the checking thread while the
        // test reads them on the UI thread.
        std::atomic<int> checks{0};
        std::atomic<QThread *> checker{nullptr};
    };

    /// Counts the store's integrity checks into `probe`, `hold` running inside each, until
    /// the answer goes.
    [[nodiscard]] static auto probeChecks(CheckProbe &probe, std::function<void()> hold = {})
    {
        // `probe` is captured by reference, so it has to outlive the returned guard; `hold` is
        // copied into the hook.
        firestore::EmbeddedStore::setBeforeIntegrityCheck([&probe, hold] {
            probe.checker = QThread::currentThread();
            ++probe.checks;
            if (hold)
                hold();
        });
        // The guard removes the hook when it is destroyed; throwing it away at once would unhook
        // before the start runs, which is why the result must be kept.
        return qScopeGuard([] { firestore::EmbeddedStore::setBeforeIntegrityCheck({}); });
    }

    /// Shows `view` at the smallest window size.
    static void showAtMinimumSize(QWidget &view)
    {
        // 1024×640 is the size the progress view's layout check compares against view.rect().
        view.resize(1024, 640);
        view.show();
    }

    QTemporaryDir m_dir;
};

TEST_F(StartupTest, ProjectOptionsComeFromTheSettingsFileAndTheEnvironment)
{
    // projectId comes only from the file, while authDomain is given by both the file and the
    // environment.
    settings::Settings::setValue(QStringLiteral("firebase/projectId"), QStringLiteral("from-file"));
    settings::Settings::setValue(QStringLiteral("firebase/authDomain"),
                                 QStringLiteral("file.example"));
    qputenv("VELTORA_FIREBASE_AUTHDOMAIN", "env.example");
    const core::ProjectOptions options = core::ProjectOptions::fromSettings();
    EXPECT_EQ(options.projectId, QStringLiteral("from-file"));
    EXPECT_EQ(options.authDomain, QStringLiteral("env.example")) << "the environment wins";
    EXPECT_FALSE(options.isEmpty());
    // apiKey, appId and messagingSenderId are reported as missing in this order, though the
    // project is not empty.
    EXPECT_EQ(options.missingRequiredKeys(),
              (QStringList{"firebase/apiKey", "firebase/appId", "firebase/messagingSenderId"}));
}

TEST_F(StartupTest, WithoutAProjectThePanelRunsOnTheEmbeddedStore)
{
    QWidget view;
    // With no project keys the start takes the embedded store, and the view it returns is parented
    // to `view`.
    QWidget *root = AppMain::run(&view);
    ASSERT_NE(qobject_cast<MyApp *>(root), nullptr);
    EXPECT_EQ(root->parentWidget(), &view);
    EXPECT_EQ(root->windowTitle(), QStringLiteral("Veltora - Yönetici Paneli"));
    EXPECT_EQ(static_cast<MyApp *>(root)->currentView()->objectName(),
              QStringLiteral("LoginScreen"));

    // Every singleton checked below has to point at the parts owned by the DefaultApp instance.
    core::DefaultApp *app = core::DefaultApp::instance();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->isEmbedded());
    EXPECT_EQ(firestore::Firestore::instance(), app->firestore());
    EXPECT_EQ(auth::Auth::instance(), app->auth());
    // The database works and lives in the configured file.
    QCoro::waitFor(firestore::Firestore::instance()
                       ->doc(QStringLiteral("configs/x"))
                       .set(firestore::Map{{"a", 1}}));
    // The file exists only after the first write, which shows the store opened the configured
    // path.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("store.db"))));
    // The privileged account operations reach the same embedded accounts, so the
    // password dialogs' service-account road works in the running program.
    ASSERT_NE(app->accountAdmin(), nullptr);
    // The admin service and the app expose the same account admin object, so accounts it creates
    // can sign in through app->auth().
    EXPECT_EQ(services::AdminAuthService::accountAdmin(), app->accountAdmin());
    auto created = app->accountAdmin()->createUser(QStringLiteral("a@veltora.local"),
                                                   QStringLiteral("Gizli-Parola1"),
                                                   QStringLiteral("A"));
    const auth::AuthUser user = QCoro::waitFor(created);
    auto signIn = app->auth()->signInWithEmailAndPassword(QStringLiteral("a@veltora.local"),
                                                          QStringLiteral("Gizli-Parola1"));
    // Signing in returns the uid that createUser issued, which shows both share one account table.
    EXPECT_EQ(QCoro::waitFor(signIn).uid, user.uid);
}

TEST_F(StartupTest, TheViewOwnsTheDefaultApp)
{
    {
        // Destroying `view` at the end of this block must take down all four singletons checked
        // below.
        QWidget view;
        AppMain::run(&view);
        ASSERT_NE(firestore::Firestore::instance(), nullptr);
    }
    EXPECT_EQ(firestore::Firestore::instance(), nullptr);
    EXPECT_EQ(auth::Auth::instance(), nullptr);
    EXPECT_EQ(core::DefaultApp::instance(), nullptr);
    EXPECT_EQ(services::AdminAuthService::accountAdmin(), nullptr);
}

// The panel's accounts keep a connection to the store's file of their own. The store's
// connection closes last, so the log goes with it and the note of a clean close is left:
// the next start trusts the file without checking it whole before the first write.
TEST_F(StartupTest, ThePanelClosesItsStoreCleanlyWhileItsAccountsAreOpen)
{
    const QString store = m_dir.filePath(QStringLiteral("store.db"));
    {
        QWidget view;
        AppMain::run(&view);
        core::DefaultApp *app = core::DefaultApp::instance();
        ASSERT_NE(app, nullptr);
        QCoro::waitFor(app->firestore()->doc(QStringLiteral("configs/x")).set(
            firestore::Map{{"a", 1}}));
        QCoro::waitFor(app->accountAdmin()->createUser(QStringLiteral("a@veltora.local"),
                                                       QStringLiteral("Gizli-Parola1"),
                                                       QStringLiteral("A")));
        QCoro::waitFor(app->auth()->signInWithEmailAndPassword(
            QStringLiteral("a@veltora.local"), QStringLiteral("Gizli-Parola1")));
    }
    // The "-closed" marker sits next to the store file, and no "-wal" file is left once the view
    // and its accounts are gone.
    EXPECT_TRUE(QFile::exists(store + QStringLiteral("-closed")));
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-wal")));
}

TEST_F(StartupTest, FailedInitialisationShowsWhatIsMissing)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QStringList expectedInMessage;
    };
    // Each case sets up one way the start can fail and lists the fragments the error message must
    // contain.
    const Case cases[] = {
        {"incomplete project",
         [] {
             settings::Settings::setValue(QStringLiteral("firebase/projectId"),
                                          QStringLiteral("veltora-x"));
             qputenv("VELTORA_FIREBASE_APIKEY", "AIza-secret-key");
         },
         {"firebase/appId", "firebase/messagingSenderId"}},
        {"no cloud backend in this program",
         [this] { configureProject(); },
         {"veltora-test", "arka ucu yok"}},
        {"cloud backend refuses",
         [this] {
             configureProject();
             // This factory throws, and the error view must carry the exception's text together
             // with the project id.
             core::CloudBackendRegistry::registerFactory(core::CloudBackendRegistry::kDefaultName,
                                                         [](const core::ProjectOptions &)
                                                             -> core::CloudBackends {
                                                             throw std::runtime_error(
                                                                 "project not reachable");
                                                         });
         },
         {"veltora-test", "project not reachable"}},
        {"store cannot be opened",
         [this] { qputenv("VELTORA_STORE_PATH", m_dir.path().toUtf8()); },
         {"Yerleşik veritabanı açılamadı"}},
        {"store file of another program",
         [this] {
             const QString file = m_dir.filePath(QStringLiteral("notes.db"));
             sqlite3 *db = nullptr;
             // Creates a valid SQLite file with an unrelated table; the message must name the file
             // and report that it was left untouched.
             sqlite3_open(file.toUtf8().constData(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             qputenv("VELTORA_STORE_PATH", file.toUtf8());
         },
         {"bu programın bir veritabanı değil", "notes.db", "dokunulmadı"}},
        {"read-only store file",
         [this] {
             const QString file = m_dir.filePath(QStringLiteral("read_only.db"));
             {
                 // The backend is closed at the end of this block, before the file loses its write
                 // permission.
                 firestore::EmbeddedBackend store(file);
             }
             QFile::setPermissions(file, QFile::ReadOwner);
             qputenv("VELTORA_STORE_PATH", file.toUtf8());
         },
         {"salt okunur", "read_only.db"}},
        {"damaged store file",
         [this] {
             const QString file = m_dir.filePath(QStringLiteral("damaged.db"));
             {
                 firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(file));
                 firestore::WriteBatch batch = db.batch();
                 // 400 documents of 2000 characters each make a file large enough that its middle
                 // holds real pages.
                 for (int i = 0; i < 400; ++i)
                     batch.set(db.doc(QStringLiteral("c/d%1").arg(i)),
                               {{"text", QString(2000, QLatin1Char('a' + i % 26))}});
                 QCoro::waitFor(batch.commit());
             }
             QFile damaged(file);
             damaged.open(QIODevice::ReadWrite);
             QByteArray noise(int(damaged.size() / 2), Qt::Uninitialized);
             // A fixed seed makes the noise, and so the damage, the same on every run; fillRange
             // fills size/4 words, i.e. every byte.
             QRandomGenerator(5).fillRange(reinterpret_cast<quint32 *>(noise.data()),
                                           noise.size() / 4);
             // Rounds a quarter of the size down to a page boundary; for a 1,000,000 byte file,
             // 250,000/4096 = 61 pages, so writing starts at 249,856 and overwrites 500,000 bytes.
             damaged.seek(damaged.size() / 4 / 4096 * 4096);
             damaged.write(noise);
             qputenv("VELTORA_STORE_PATH", file.toUtf8());
         },
         {storefile::StoreDamage::message(m_dir.filePath(QStringLiteral("damaged.db")))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same clean state, since the fixture's own SetUp ran only once
        // for the whole loop.
        SetUp();
        c.arrange();
        // The capture is created after arrange, so it holds only what the start logs.
        veltora::test::LogCapture log;
        QWidget view;
        QWidget *shown = settledView(view, AppMain::run(&view));
        auto *error = qobject_cast<StartupErrorView *>(shown);
        ASSERT_NE(error, nullptr);
        for (const QString &part : c.expectedInMessage)
            EXPECT_TRUE(error->message().contains(part)) << error->message().toStdString();
        // The terminal names what did not start: the cloud project or the embedded store.
        const bool cloud = !core::ProjectOptions::fromSettings().isEmpty();
        EXPECT_TRUE(log.contains(cloud ? QStringLiteral("❌ Bulut projesi başlatılamadı:")
                                       : QStringLiteral("❌ Yerleşik veritabanı başlatılamadı:")))
            << log.all().toStdString();
        EXPECT_FALSE(log.contains(cloud ? QStringLiteral("Yerleşik veritabanı başlatılamadı")
                                        : QStringLiteral("Bulut projesi başlatılamadı")));
        EXPECT_FALSE(error->message().contains(QStringLiteral("AIza-secret-key")))
            << "the API key is a secret";
        auto *label = error->findChild<QLabel *>(QStringLiteral("message"));
        ASSERT_NE(label, nullptr);
        // Plain text keeps a path or message that contains markup characters showing exactly as
        // written.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // A failed start must leave no store registered.
        EXPECT_EQ(firestore::Firestore::instance(), nullptr);
        // Clears the environment this case set, such as a store path, before the next case calls
        // SetUp.
        TearDown();
    }
}

// A writable store file in a folder that cannot be written: the start-up error names the
// folder, as the store does, not the file.
TEST_F(StartupTest, AReadOnlyDataFolderIsNamedNotItsWritableFile)
{
    // Root ignores folder permissions, so the folder would not be read-only and the expected error
    // could never occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the administrator writes into any folder";
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    const QString file = folder + QStringLiteral("/store.db");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        firestore::EmbeddedBackend store(file);
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the write bit back on exit so QTemporaryDir can delete the folder.
    auto unlock = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    qputenv("VELTORA_STORE_PATH", file.toUtf8());
    QWidget view;
    auto *error = qobject_cast<StartupErrorView *>(settledView(view, AppMain::run(&view)));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->message().contains(QStringLiteral("Veri klasörüne yazılamıyor")))
        << error->message().toStdString();
    // The message names the folder with the platform's separators and does not use the read-only
    // file wording.
    EXPECT_TRUE(error->message().contains(QDir::toNativeSeparators(folder)));
    EXPECT_FALSE(error->message().contains(QStringLiteral("salt okunur")))
        << error->message().toStdString();
}

TEST_F(StartupTest, AnExistingStoreIsCheckedOffTheUiThreadBehindTheProgressView)
{
    seedStore();
    // The check waits until the test lets it go (a start that waited for it on the UI
    // thread goes on after 10 s, and fails below).
    QSemaphore release;
    CheckProbe probe;
    // Each check blocks for up to 10 s until the test releases a permit.
    auto unhook = probeChecks(probe, [&release] { release.tryAcquire(1, 10000); });
    // Releasing 10 permits on exit lets any held check finish if an assertion leaves the test
    // early.
    auto letGo = qScopeGuard([&release] { release.release(10); });

    QWidget view;
    showAtMinimumSize(view);
    QWidget *shown = AppMain::run(&view);
    ASSERT_TRUE(QTest::qWaitFor([&probe] { return probe.checks.load() > 0; }, 5000));
    auto *progress = qobject_cast<ProgressView *>(shown);
    ASSERT_NE(progress, nullptr);
    // Shown and laid out by the next turns of the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return progress->isVisible() && progress->geometry() == view.rect(); }, 5000));
    // The check ran on another thread while the UI thread kept showing the progress view.
    EXPECT_NE(probe.checker.load(), QThread::currentThread());
    // No store is registered while its check is still held.
    EXPECT_EQ(firestore::Firestore::instance(), nullptr) << "the store opened before its check";

    // One permit lets the held check finish, and settledView then waits for the root view to
    // replace the progress view.
    release.release();
    QWidget *root = settledView(view, shown);
    ASSERT_NE(qobject_cast<MyApp *>(root), nullptr);
    EXPECT_EQ(static_cast<MyApp *>(root)->currentView()->objectName(),
              QStringLiteral("LoginScreen"));
    EXPECT_EQ(probe.checks.load(), 1) << "the file is checked once";
    EXPECT_TRUE(seedIsOpen());
}

TEST_F(StartupTest, AQuickCheckOfTheStoreLeadsStraightToTheRootView)
{
    seedStore();
    CheckProbe probe;
    // With no hold the check ends quickly, so run() returns the root view directly.
    auto unhook = probeChecks(probe);

    QWidget view;
    showAtMinimumSize(view);
    // No frame of the progress view for a check that ends at once.
    auto *root = qobject_cast<MyApp *>(AppMain::run(&view));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->currentView()->objectName(), QStringLiteral("LoginScreen"));
    EXPECT_EQ(probe.checks.load(), 1) << "the file is checked once";
    EXPECT_NE(probe.checker.load(), QThread::currentThread());
    EXPECT_TRUE(seedIsOpen());
}

TEST_F(StartupTest, AConfiguredProjectUsesTheRegisteredCloudBackend)
{
    configureProject();
    // Filled by the factory, so the test can see the exact options the start handed over.
    core::ProjectOptions seen;
    const QString storePath = m_dir.filePath(QStringLiteral("cloud-stand-in.db"));
    core::CloudBackendRegistry::registerFactory(
        core::CloudBackendRegistry::kDefaultName,
        [&seen, storePath](const core::ProjectOptions &options) {
            seen = options;
            core::CloudBackends backends;
            // Both backends share one local file, so this project runs without a network while
            // still going through the registered factory.
            backends.firestore = std::make_unique<firestore::EmbeddedBackend>(storePath);
            backends.auth = std::make_unique<auth::EmbeddedAuthBackend>(storePath);
            return backends;
        });
    QWidget view;
    ASSERT_NE(qobject_cast<MyApp *>(AppMain::run(&view)), nullptr);
    EXPECT_EQ(seen.projectId, QStringLiteral("veltora-test"));
    EXPECT_EQ(seen.apiKey, QStringLiteral("AIza-secret-key"));
    ASSERT_NE(core::DefaultApp::instance(), nullptr);
    // The app counts as not embedded because it came from the factory, even though its backends
    // are embedded classes.
    EXPECT_FALSE(core::DefaultApp::instance()->isEmbedded());
}
