/*
 * Builds the process-wide default app. With every project option blank, it opens the embedded
 * store and opens the embedded account backends on that same store file. Otherwise it checks the
 * required options and asks the registry's default-named factory for cloud backends, which must
 * include a database and an auth backend. Every expected failure becomes an InitializationError
 * with a message fit for the user. The backends are wrapped in Firestore and Auth clients parented
 * to the app and installed as those classes' instances; the destructor uninstalls them and deletes
 * the account objects before the store.
 */
#include "platform/core/default_app.h"

#include "platform/core/cloud_backend_registry.h"
#include "platform/core/initialization_error.h"
#include "platform/settings/settings.h"

#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"

#include <QDebug>
#include <QDir>

namespace veltora::core {

namespace {
// A QPointer, so instance() answers null once the app has been deleted, for example by its owner.
QPointer<DefaultApp> s_instance;

/// What the person at the desk can do about a store file that was refused.
QString storeProblem(const firestore::FirestoreException &e)
{
    // The path is shown to the user with the platform's separators.
    const QString file = QDir::toNativeSeparators(firestore::EmbeddedBackend::defaultPath());
    // A damaged file: the store's own words, the same as when damage is met later. So for
    // what cannot be written: the store names the file or the folder that holds it.
    if (e.code() == QLatin1String("data-loss") || e.code() == QLatin1String("permission-denied"))
        return e.message();
    // A refused file: the message names the file and the store/path setting, followed by the
    // store's own words after a blank line.
    if (e.code() == QLatin1String("failed-precondition")) {
        return QStringLiteral("Yerleşik veritabanı açılamadı: %1\n"
                              "Dosyaya dokunulmadı. Dosya bu programın bir veritabanı değilse "
                              "ya da programın daha yeni bir sürümüyle yazılmışsa programı "
                              "güncelleyin ya da store/path ayarıyla başka bir dosya seçin."
                              "\n\n%2")
            .arg(file, e.message());
    }
    // Any other code gets a general prefix before the store's message.
    return QStringLiteral("Yerleşik veritabanı açılamadı: %1").arg(e.message());
}
} // namespace

DefaultApp *DefaultApp::instance()
{
    return s_instance;
}

DefaultApp *DefaultApp::initialize(const ProjectOptions &options, QObject *owner)
{
    std::unique_ptr<firestore::FirestoreBackend> database;
    std::unique_ptr<auth::AuthBackend> accounts;
    std::unique_ptr<auth::AccountAdmin> accountAdmin;
    // Embedded only when every option is blank. A project with some but not all required keys
    // takes the cloud branch and fails below with the missing keys listed.
    const bool embedded = options.isEmpty();
    if (embedded) {
        try {
            // The store opens first and its resolved path is read before the move, so both account
            // backends open the same file.
            auto store = std::make_unique<firestore::EmbeddedBackend>();
            const QString storePath = store->path();
            database = std::move(store);
            accounts = std::make_unique<auth::EmbeddedAuthBackend>(storePath);
            accountAdmin = std::make_unique<auth::EmbeddedAccountAdmin>(storePath);
        } catch (const firestore::FirestoreException &e) {
            throw InitializationError(storeProblem(e));
        } catch (const auth::AuthException &e) {
            throw InitializationError(
                QStringLiteral("Yerleşik hesaplar açılamadı: %1").arg(e.message()));
        }
    } else {
        // Example: with only apiKey set, missing holds appId, messagingSenderId and projectId,
        // joined with commas next to the settings file path.
        const QStringList missing = options.missingRequiredKeys();
        if (!missing.isEmpty()) {
            throw InitializationError(
                QStringLiteral("Bulut projesinin ayarları eksik: %1.\n"
                               "Ayar dosyası: %2 (ya da VELTORA_FIREBASE_* ortam "
                               "değişkenleri). Yerleşik veritabanıyla çalışmak için "
                               "firebase/ anahtarlarının hepsini kaldırın.")
                    .arg(missing.join(QStringLiteral(", ")), settings::Settings::filePath()));
        }
        const CloudBackendFactory factory = CloudBackendRegistry::factory(
            CloudBackendRegistry::kDefaultName);
        // No factory is registered under the default name; the message names the project and the
        // settings file whose firebase/ keys to remove.
        if (!factory) {
            throw InitializationError(
                QStringLiteral("Bulut projesi \"%1\" ayarlanmış, ancak bu programda bulut "
                               "veritabanı ve kimlik doğrulama arka ucu yok.\n"
                               "Yerleşik veritabanıyla çalışmak için %2 dosyasındaki "
                               "firebase/ anahtarlarını kaldırın.")
                    .arg(options.projectId, settings::Settings::filePath()));
        }
        CloudBackends backends;
        try {
            backends = factory(options);
        } catch (const InitializationError &) {
            throw;
        } catch (const std::exception &e) {
            throw InitializationError(QStringLiteral("Bulut projesi \"%1\" başlatılamadı: %2")
                                          .arg(options.projectId, QString::fromUtf8(e.what())));
        }
        // The account admin may be null, but the database and auth backends may not.
        if (!backends.firestore || !backends.auth) {
            throw InitializationError(
                QStringLiteral("Bulut projesi \"%1\" başlatılamadı: arka uç eksik.")
                    .arg(options.projectId));
        }
        database = std::move(backends.firestore);
        accounts = std::move(backends.auth);
        accountAdmin = std::move(backends.accountAdmin);
    }

    // The app is created only after every backend exists, so a failure above leaves no half-built
    // app and no installed instance changed.
    auto *app = new DefaultApp(options, embedded, owner);
    app->m_firestore = new firestore::Firestore(std::move(database), app);
    app->m_auth = new auth::Auth(std::move(accounts), app);
    // Without an account admin, m_accountAdmin stays null; otherwise the app becomes its parent
    // and takes it out of the unique_ptr.
    if (accountAdmin) {
        accountAdmin->setParent(app);
        app->m_accountAdmin = accountAdmin.release();
    }
    // Installed after all three members are set; s_instance and the client instances point to the
    // newest app, so a second initialize() replaces them.
    firestore::Firestore::setInstance(app->m_firestore);
    auth::Auth::setInstance(app->m_auth);
    s_instance = app;
    return app;
}

DefaultApp::DefaultApp(const ProjectOptions &options, bool embedded, QObject *owner)
    : QObject(owner)
    , m_options(options)
    , m_embedded(embedded)
{}

DefaultApp::~DefaultApp()
{
    // Instances are cleared only while they still point at this app's clients, so destroying an
    // older app does not undo a newer one.
    if (firestore::Firestore::instance() == m_firestore)
        firestore::Firestore::setInstance(nullptr);
    if (auth::Auth::instance() == m_auth)
        auth::Auth::setInstance(nullptr);
    // The accounts' connections to the store's file close before the store's own: the last
    // connection takes the file's log away, and only then does the store note that it
    // was closed cleanly, which spares the next start a check of the whole file.
    delete m_accountAdmin;
    m_accountAdmin = nullptr;
    // m_firestore is not deleted here; QObject's destructor deletes the remaining children after
    // this body, so the store closes last.
    delete m_auth;
    m_auth = nullptr;
}

} // namespace veltora::core
