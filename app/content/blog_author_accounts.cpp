/*
 * Implements the blog author account paths: trimming and checking the form, deriving ids, and the
 * coroutines that create an author, reset a temporary password and send a reset mail. create()
 * signs the address up; if the address is already in use, it takes the existing profile's id,
 * refusing staff roles, or else builds an id from the address. It then hands the record to
 * BlogAuthorStore. resetTempPassword() changes the account's password through the privileged
 * account admin before writing the record, so the record only follows a successful account change.
 */
#include "app/content/blog_author_accounts.h"

#include "app/content/blog_author_store.h"
#include "app/services/admin_auth_service.h"
#include "app/services/backends.h"
#include "platform/auth/auth.h"
#include "platform/auth/auth_backend.h"

#include <QDebug>

#include <algorithm>

namespace veltora::content {

// The QString is kept alongside, so text() returns it without converting back from the std::string
// given to runtime_error.
BlogAuthorAccounts::Refusal::Refusal(const QString &text)
    : std::runtime_error(text.toStdString())
    , m_text(text)
{}

BlogAuthorAccounts::Form BlogAuthorAccounts::trimmed(const Form &form)
{
    return {form.email.trimmed(), form.name.trimmed(), form.title.trimmed(),
            form.password.trimmed()};
}

std::optional<QString> BlogAuthorAccounts::check(const Form &form)
{
    const QString &email = form.email;
    // Any whitespace counts, not just spaces; e.g. "a b@c" has one "@" but is still refused.
    const bool blank = std::any_of(email.cbegin(), email.cend(),
                                   [](QChar c) { return c.isSpace(); });
    if (email.isEmpty() || email.count(QLatin1Char('@')) != 1 || blank)
        return kInvalidEmail;
    if (form.password.size() < 6)
        return kShortPassword;
    return std::nullopt;
}

QString BlogAuthorAccounts::idFromEmail(const QString &email)
{
    QString id = email;
    for (QChar &c : id) {
        const char16_t u = c.unicode();
        const bool word = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                          || u == '_';
        if (!word)
            c = QLatin1Char('_');
    }
    return id;
}

QCoro::Task<BlogAuthorAccounts::Created> BlogAuthorAccounts::create(Form form)
{
    Created created;
    created.email = form.email;
    created.password = form.password;
    // With no name, the part before the first "@" stands in: "x@y" gives "x".
    created.name = form.name.isEmpty() ? form.email.section(QLatin1Char('@'), 0, 0) : form.name;

    QString uid;
    bool exists = false;
    try {
        auto signUp = services::Backends::accounts().signUp(form.email, form.password);
        uid = co_await signUp;
    } catch (const auth::AuthException &e) {
        // Only an address already in use is recovered from; every other sign-up failure is raised
        // again with the service's message.
        if (e.code() != QLatin1String("email-already-in-use"))
            throw std::runtime_error(("Firebase Auth Hatası: " + e.message()).toStdString());
        exists = true;
    }

    if (exists) {
        auto lookup = BlogAuthorStore::profileIdByEmail(form.email);
        const std::optional<QString> profileId = co_await lookup;
        if (profileId) {
            auto roleRead = BlogAuthorStore::profileRole(*profileId);
            const QString role = co_await roleRead;
            if (BlogAuthorStore::isStaffRole(role))
                throw Refusal(kStaffRefused);
        }
        // Without a profile the id comes from the address, e.g. "a.b@c" becomes "a_b_c".
        uid = profileId ? *profileId : idFromEmail(form.email);
    }

    BlogAuthorStore::NewAuthor author;
    author.uid = uid;
    author.email = form.email;
    author.displayName = created.name;
    author.title = form.title;
    // An existing account keeps its own password, so no temporary password is stored for it.
    if (!exists)
        author.tempPassword = form.password;
    auto write = BlogAuthorStore::create(author);
    co_await write;
    created.uid = uid;
    created.newAccount = !exists;
    qDebug().noquote() << "✅ Blog yazarı tanımlandı. UID: " + uid;
    co_return created;
}

QCoro::Task<void> BlogAuthorAccounts::resetTempPassword(QString uid, QString email, QString password)
{
    auth::AccountAdmin *admin = services::AdminAuthService::accountAdmin();
    if (!admin) {
        throw std::runtime_error(
            QStringLiteral("Hizmet hesabı yetkilendirme jetonu temin edilemedi.").toStdString());
    }
    auto lookup = admin->lookupByEmail(email);
    const std::optional<auth::AuthUser> account = co_await lookup;
    if (!account)
        throw std::runtime_error(QStringLiteral("Yazarın hesabı bulunamadı.").toStdString());
    // The service may be gone after the await (the program closing).
    admin = services::AdminAuthService::accountAdmin();
    if (!admin) {
        throw std::runtime_error(
            QStringLiteral("Hizmet hesabı yetkilendirme jetonu temin edilemedi.").toStdString());
    }
    auto update = admin->updateUser(account->uid, password, std::nullopt);
    co_await update;
    auto write = BlogAuthorStore::setTempPassword(uid, password);
    co_await write;
}

QCoro::Task<void> BlogAuthorAccounts::sendResetMail(QString email)
{
    auto send = services::Backends::accounts().sendPasswordResetEmail(email);
    co_await send;
}

} // namespace veltora::content
