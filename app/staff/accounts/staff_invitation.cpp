/*
 * Hands out staff credentials in two ways: invite() and resetPassword(). Both look up the account
 * of the address and build a password step that creates or updates the sign-in account and records
 * its id. They pass that step to StaffStore, which runs it while the guard's decision is held. A
 * download code is made and resendMail() sends the mail only once the store answers without a
 * refusal. A mail that does not go out is only logged, and the credentials are still returned; a
 * refusal is raised as AccountGuard::Refusal and a bad address as std::invalid_argument carrying
 * kInvalidEmail.
 */
#include "app/staff/accounts/staff_invitation.h"

#include "app/services/account_guard.h"
#include "app/services/admin_auth_service.h"
#include "app/services/email_otp_service.h"
#include "app/services/error_text.h"
#include "app/staff/accounts/staff_store.h"
#include "platform/settings/settings.h"

#include <QDebug>

#include <stdexcept>

namespace veltora::staff {

using services::AdminAuthService;
using services::EmailOtpService;

namespace {

// Used for the three name defaults below. Each is applied to the already trimmed name, so a name
// of only spaces also falls back.
QString orDefault(const QString &text, const char *fallback)
{
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

} // namespace

std::optional<QString> StaffInvitation::checkEmail(const QString &email)
{
    // Example: a text of only spaces, or one with no '@' anywhere, answers kInvalidEmail; any
    // other text with an '@' in it passes.
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty() || !trimmed.contains(QLatin1Char('@')))
        return kInvalidEmail;
    return std::nullopt;
}

QCoro::Task<StaffCredentials> StaffInvitation::invite(Form form)
{
    const QString name = form.name.trimmed();
    const QString email = form.email.trimmed();
    // The check runs before any lookup or write, so a refused address reaches neither the account
    // service nor the store.
    if (const std::optional<QString> refusal = checkEmail(email))
        throw std::invalid_argument(refusal->toStdString());

    // The address may belong to an account already (its letter case aside), which the
    // invitation takes over: the rule is decided and held before its password is replaced.
    QCoro::Task<std::optional<QString>> lookup = services::AccountGuard::accountIdOf(email);
    // An empty optional means the address has no account; value_or(QString()) below passes that to
    // the store as an empty uid.
    const std::optional<QString> existing = co_await lookup;

    StaffCredentials credentials;
    // The password is made before the store call because the setPassword step captures
    // `credentials` by reference and reads it whenever the guard runs it.
    credentials.password = StaffCredentials::makeTemporaryPassword();
    const QString accountName = orDefault(name, "Yeni Yetkili");
    QString uid;
    // Run by the guard inside StaffStore::invite, not here. It writes the created or updated
    // account's id into `uid`, which the log line reads, so `uid` stays empty when the first check
    // refuses.
    const services::AccountGuard::Outside setPassword = [&]() -> QCoro::Task<QString> {
        QCoro::Task<QString> account
            = AdminAuthService::createOrUpdateAdminAuthUser(accountName, email,
                                                            credentials.password);
        uid = co_await account;
        co_return uid;
    };
    // The public profile falls back to "Admin". The account falls back to "Yeni Yetkili" and the
    // returned credentials to "Yeni Yönetici".
    const StaffStore::Invitation invitation{accountName, email, form.role, form.permissions,
                                            orDefault(name, "Admin")};
    QCoro::Task<std::optional<QString>> inviting = StaffStore::invite(existing.value_or(QString()),
                                                                      invitation, setPassword);
    // The refusal may come before or after the password step; writes made before it are not undone
    // here.
    if (const std::optional<QString> refusal = co_await inviting)
        throw services::AccountGuard::Refusal(*refusal);

    credentials.name = orDefault(name, "Yeni Yönetici");
    credentials.email = email;
    credentials.role = form.role;
    // The download code is made only after the store has accepted, so a refused invitation never
    // produces one.
    credentials.downloadCode = StaffCredentials::makeDownloadCode();
    QCoro::Task<bool> mail = resendMail(credentials);
    const bool mailed = co_await mail;
    // The log line carries the address, role and uid only; the password and code are left out.
    qDebug().noquote() << (mailed ? "✅ Yönetici davet edildi: "
                                  : "⚠️ Yönetici davet edildi, "
                                    "e-posta gönderilemedi: ")
                              + email + " (" + form.role + ", UID: " + uid + ")";
    co_return credentials;
}

QCoro::Task<StaffCredentials> StaffInvitation::resetPassword(QString name, QString email,
                                                             QString role)
{
    // Only the account of a staff profile gets a new password, by a head manager, with the
    // decision held while the password is set.
    QCoro::Task<std::optional<QString>> lookup = services::AccountGuard::accountIdOf(email);
    const std::optional<QString> existing = co_await lookup;
    // An address without an account id is refused as kNotStaff before any password is made or set.
    if (!existing)
        throw services::AccountGuard::Refusal(services::AccountGuard::kNotStaff);

    // Name and role are taken as the caller gives them, without the trimming that invite()
    // applies.
    StaffCredentials credentials{name, email, StaffCredentials::makeTemporaryPassword(), role, {}};
    QString uid;
    const services::AccountGuard::Outside setPassword = [&]() -> QCoro::Task<QString> {
        QCoro::Task<QString> account
            = AdminAuthService::createOrUpdateAdminAuthUser(name, email, credentials.password);
        uid = co_await account;
        co_return uid;
    };
    // Dereferenced only after the empty case has thrown above.
    QCoro::Task<std::optional<QString>> resetting = StaffStore::resetPassword(*existing,
                                                                              setPassword);
    if (const std::optional<QString> refusal = co_await resetting)
        throw services::AccountGuard::Refusal(*refusal);

    // As in invite(), a new code is made only once the store has accepted the reset.
    credentials.downloadCode = StaffCredentials::makeDownloadCode();
    QCoro::Task<bool> mail = resendMail(credentials);
    const bool mailed = co_await mail;
    qDebug().noquote() << (mailed ? "✅ Geçici şifre yenilendi: "
                                  : "⚠️ Geçici şifre yenilendi, e-posta gönderilemedi: ")
                              + email + " (UID: " + uid + ")";
    co_return credentials;
}

// The credentials are taken by value, so the coroutine frame holds its own copy across the
// suspension. The service's answer is passed on unchanged.
QCoro::Task<bool> StaffInvitation::resendMail(StaffCredentials credentials)
{
    QCoro::Task<bool> sending = EmailOtpService::sendAdminInvitationEmail(credentials.downloadCode,
                                                                          credentials.email,
                                                                          credentials.name,
                                                                          credentials.role,
                                                                          credentials.password);
    const bool sent = co_await sending;
    co_return sent;
}

// Read from the settings on each call, under the key web/downloadPageUrl.
QString StaffInvitation::downloadPageUrl()
{
    return settings::Settings::value(QStringLiteral("web/downloadPageUrl"));
}

QString StaffInvitation::errorText(const std::exception &error)
{
    return services::ErrorText::of(error);
}

} // namespace veltora::staff
