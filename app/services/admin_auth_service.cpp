/*
 * Changes staff sign-in accounts through the registered account administration object and turns
 * its AuthException codes into either a logged false (the password reset) or a ServiceException
 * carrying the text to show (create-or-update). The object is kept in one function-local QPointer
 * set by setAccountAdmin, so every call reads it afresh and finds null once the object has been
 * destroyed. createOrUpdateAdminAuthUser looks the address up first, then either updates the
 * account it found or creates a new one. Each of its steps maps a credential failure to the same
 * missing-token message.
 */
#include "app/services/admin_auth_service.h"

#include "app/services/error_text.h"
#include "app/services/service_exception.h"
#include "platform/auth/auth_backend.h"

#include <QDebug>
#include <QPointer>

namespace veltora::services {

namespace {

// Shown both when no administration object is registered and when it raises "invalid-credential",
// so the two cases read the same to the user.
const char kNoCredentials[] = "Hizmet hesabı yetkilendirme jetonu temin edilemedi.";

// A function-local static exists on first use whatever the order of static initialization, and the
// QPointer turns null by itself when the registered QObject is destroyed.
QPointer<auth::AccountAdmin> &registered()
{
    static QPointer<auth::AccountAdmin> admin;
    return admin;
}

bool isCredentialFailure(const auth::AuthException &e)
{
    return e.code() == QLatin1String("invalid-credential");
}

/// Errors that mean no answer came at all; they are raised as they are.
bool isTransportFailure(const auth::AuthException &e)
{
    return e.code() == QLatin1String("network-request-failed");
}

/// A lookup is only refused by its status, which answers no account; an error
/// raised by it is a transport failure or an answer that could not be read.
bool isLookupFailure(const auth::AuthException &e)
{
    return isTransportFailure(e) || e.code() == QLatin1String("internal-error");
}

} // namespace

void AdminAuthService::setAccountAdmin(auth::AccountAdmin *admin)
{
    // Replaces any earlier registration; passing null unregisters.
    registered() = admin;
}

auth::AccountAdmin *AdminAuthService::accountAdmin()
{
    return registered().data();
}

QCoro::Task<bool> AdminAuthService::updateUserPasswordDirectly(QString newPassword, QString uid)
{
    auth::AccountAdmin *admin = accountAdmin();
    // With nothing registered the reset only logs a line and answers false.
    if (!admin) {
        qDebug().noquote() << "AdminAuthService Access Token Hatası: no account administration "
                              "is configured";
        co_return false;
    }
    try {
        QCoro::Task<void> update = admin->updateUser(uid, newPassword, std::nullopt);
        co_await update;
        qDebug().noquote()
            << "✅ AdminAuthService: Kullanıcı şifresi doğrudan başarıyla güncellendi! UID: " + uid;
        co_return true;
    } catch (const auth::AuthException &e) {
        // The three branches only choose the wording of the log line; every AuthException ends in
        // the false below.
        if (isCredentialFailure(e))
            qDebug().noquote() << "AdminAuthService Access Token Hatası: " + e.message();
        else if (isTransportFailure(e))
            qDebug().noquote() << "AdminAuthService direct update exception: " + e.message();
        else
            qDebug().noquote() << "AdminAuthService direct update failed: " + e.message();
    } catch (const std::exception &e) {
        qDebug().noquote() << "AdminAuthService direct update exception: " + ErrorText::of(e);
    }
    co_return false;
}

QCoro::Task<QString> AdminAuthService::createOrUpdateAdminAuthUser(QString displayName,
                                                                   QString email, QString password)
{
    auth::AccountAdmin *admin = accountAdmin();
    if (!admin)
        throw ServiceException(QString::fromUtf8(kNoCredentials));
    // A name that is empty after trimming becomes nullopt for the update, while the creation below
    // receives the trimmed string as it is, even when empty.
    const QString name = displayName.trimmed();
    const std::optional<QString> newName = name.isEmpty() ? std::nullopt
                                                          : std::optional<QString>(name);

    std::optional<auth::AuthUser> existing;
    try {
        QCoro::Task<std::optional<auth::AuthUser>> lookup = admin->lookupByEmail(email);
        existing = co_await lookup;
    } catch (const auth::AuthException &e) {
        if (isCredentialFailure(e))
            throw ServiceException(QString::fromUtf8(kNoCredentials));
        // Transport failures and unreadable answers stop here with the backend's own message; any
        // other code falls through with existing still empty.
        if (isLookupFailure(e))
            throw ServiceException(e.message());
        // A refused lookup (such as a malformed address) goes on to the sign-up, whose
        // refusal says what is wrong.
    }

    // An account found by its address keeps its id; only the password and, when given, the name
    // change.
    if (existing) {
        const QString uid = existing->uid;
        try {
            QCoro::Task<void> update = admin->updateUser(uid, password, newName);
            co_await update;
        } catch (const auth::AuthException &e) {
            if (isCredentialFailure(e))
                throw ServiceException(QString::fromUtf8(kNoCredentials));
            // A transport failure keeps the bare message, while other refusals get a prefix saying
            // that the password update failed.
            if (isTransportFailure(e))
                throw ServiceException(e.message());
            throw ServiceException(QStringLiteral("Kullanıcı şifresi güncellenemedi: ")
                                   + e.message());
        }
        qDebug().noquote() << "✅ Mevcut kullanıcının (" + email
                                  + ") Auth şifresi ve adı başarıyla güncellendi! UID: " + uid;
        co_return uid;
    }

    auth::AuthUser created;
    try {
        QCoro::Task<auth::AuthUser> creation = admin->createUser(email, password, name);
        created = co_await creation;
    } catch (const auth::AuthException &e) {
        if (isCredentialFailure(e))
            throw ServiceException(QString::fromUtf8(kNoCredentials));
        // An empty backend message is replaced by a generic text saying the account could not be
        // created.
        throw ServiceException(
            e.message().isEmpty() ? QStringLiteral("Admin hesabı oluşturulamadı.") : e.message());
    }
    qDebug().noquote() << "✅ Yeni admin Auth kullanıcısı başarıyla oluşturuldu! UID: "
                              + created.uid;
    co_return created.uid;
}

} // namespace veltora::services
