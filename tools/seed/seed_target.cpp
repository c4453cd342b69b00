/*
 * Opens the store a seed run writes to, as the settings choose: the embedded store when no cloud
 * project options are set, and the cloud project otherwise. On the cloud, whether the
 * service-account key is set decides two things: who creates accounts (an admin using the service
 * account's tokens, or public sign-up only) and which token the database sends. isPrivileged
 * therefore depends on m_admin alone. Each open reports its choice on out, or the reason for
 * failure on err, in which case it answers null.
 */
#include "tools/seed/seed_target.h"

#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/auth/cloud/cloud_auth_backend.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/core/project_options.h"
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/mail/mail_outbox.h"
#include "platform/oauth/service_account_token_cache.h"
#include "platform/settings/settings.h"

#include <QDir>

namespace veltora::seed {

namespace {

/// The service account's tokens for the database.
QCoro::Task<QString> serviceAccountDatabaseToken(bool)
{
    // The bool that the token-source type passes is not used; every call asks the shared cache for
    // a token with these two scopes.
    const QStringList scopes{QStringLiteral("https://www.googleapis.com/auth/datastore"),
                             QStringLiteral("https://www.googleapis.com/auth/cloud-platform")};
    auto request = oauth::ServiceAccountTokenCache::shared().token(scopes);
    const oauth::AccessToken token = co_await std::move(request);
    co_return token.token;
}

} // namespace

SeedTarget::~SeedTarget()
{
    // The database first: its calls may still ask the accounts for a token.
    m_db.reset();
    m_admin.reset();
    m_accounts.reset();
}

std::unique_ptr<SeedTarget> SeedTarget::open(QTextStream *out, QTextStream *err)
{
    // Empty project options choose the embedded store; any set option means the cloud, where
    // missing required keys are then reported.
    if (core::ProjectOptions::fromSettings().isEmpty())
        return openEmbedded(out, err);
    return openCloud(out, err);
}

std::unique_ptr<SeedTarget> SeedTarget::openEmbedded(QTextStream *out, QTextStream *err)
{
    const QString storePath = firestore::EmbeddedBackend::defaultPath();
    std::unique_ptr<firestore::EmbeddedBackend> backend;
    try {
        // The backend is opened before the target exists, so a failure only reports and answers
        // null.
        backend = std::make_unique<firestore::EmbeddedBackend>(storePath);
    } catch (const firestore::FirestoreException &e) {
        *err << "Yerel veri deposu açılamadı: " << e.text() << Qt::endl;
        return nullptr;
    }
    std::unique_ptr<SeedTarget> target(new SeedTarget);
    target->m_db = std::make_unique<firestore::Firestore>(std::move(backend));
    // The account admin works on the same file as the database, so accounts and profiles land in
    // one store; m_accounts stays null here.
    target->m_admin = std::make_unique<auth::EmbeddedAccountAdmin>(storePath);
    *out << "Yerel veri deposu: " << QDir::toNativeSeparators(storePath) << Qt::endl;
    return target;
}

std::unique_ptr<SeedTarget> SeedTarget::openCloud(QTextStream *out, QTextStream *err)
{
    const core::ProjectOptions options = core::ProjectOptions::fromSettings();
    const QStringList missing = options.missingRequiredKeys();
    if (!missing.isEmpty()) {
        *err << "Bulut projesi ayarları eksik: " << missing.join(QStringLiteral(", "))
             << " (ayar dosyası: " << QDir::toNativeSeparators(settings::Settings::filePath())
             << ")." << Qt::endl;
        return nullptr;
    }
    auth::CloudAuthConfig authConfig = auth::CloudAuthConfig::fromSettings();
    // The API key and project id come from the project options, so the account service and the
    // database address the same project.
    authConfig.apiKey = options.apiKey;
    authConfig.projectId = options.projectId;
    firestore::CloudFirestoreConfig databaseConfig = firestore::CloudFirestoreConfig::fromSettings();
    databaseConfig.projectId = options.projectId;

    std::unique_ptr<SeedTarget> target(new SeedTarget);
    target->m_cloud = true;
    target->m_accounts = std::make_unique<auth::CloudAuthBackend>(authConfig);
    // A key setting made only of spaces counts as unset.
    const bool withKey = !settings::Settings::value(
                              QStringLiteral("firebase/serviceAccountKeyFile"))
                              .trimmed()
                              .isEmpty();
    firestore::CloudFirestoreBackend::IdTokenSource tokens;
    if (withKey) {
        target->m_admin = std::make_unique<auth::CloudAccountAdmin>(
            authConfig, auth::CloudAccountAdmin::serviceAccountTokens());
        tokens = &serviceAccountDatabaseToken;
    } else {
        // Without the key, the database uses the id token of whoever signs in through m_accounts,
        // so it needs a sign-in first.
        tokens = auth::CloudAuthBackend::idTokenSource(target->m_accounts.get());
    }
    // Any std::exception from building the cloud backend is reported like a failed open.
    try {
        target->m_db = std::make_unique<firestore::Firestore>(
            std::make_unique<firestore::CloudFirestoreBackend>(databaseConfig, tokens));
    } catch (const std::exception &e) {
        *err << "Bulut veritabanına bağlanılamadı: " << e.what() << Qt::endl;
        return nullptr;
    }
    *out << "Bulut projesi: " << options.projectId << " (veritabanı " << databaseConfig.endpoint
         << ", hesap hizmeti " << authConfig.identityToolkitUrl.toString() << ")" << Qt::endl;
    *out << (withKey ? "Hesaplar hizmet hesabı anahtarıyla oluşturulur."
                     : "Hizmet hesabı anahtarı ayarlı değil: hesaplar API anahtarıyla açık "
                       "kayıtla oluşturulur.")
         << Qt::endl;
    return target;
}

QString SeedTarget::mailNote()
{
    const QString host = settings::Settings::value(QStringLiteral("mail/smtpHost")).trimmed();
    // A set SMTP host means the codes are mailed; otherwise they are written into the outbox
    // folder.
    if (!host.isEmpty())
        return QStringLiteral("Giriş doğrulama kodları %1 SMTP sunucusuyla e-posta olarak "
                              "gönderilir.")
            .arg(host);
    return QStringLiteral("Giriş doğrulama kodları e-posta yerine bu klasöre yazılır: ")
           + QDir::toNativeSeparators(mail::MailOutbox::folder());
}

} // namespace veltora::seed
