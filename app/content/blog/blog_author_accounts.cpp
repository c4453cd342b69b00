/*
 * Turns the add-author form into an author and handles the account side of later password changes.
 * trimmed() and check() run before create(). create() signs a new account up, or, when the address
 * is already in use, finds the existing account through the account guard. It then writes the
 * record and the profile through BlogAuthorStore. resetTempPassword() gives the store a callback
 * that sets the password through the privileged account admin, and sendResetMail() goes straight
 * to the accounts backend. A store refusal arrives as optional text and is raised again as
 * Refusal.
 */
#include "app/content/blog/blog_author_accounts.h"

#include "app/content/blog/blog_author_store.h"
#include "app/services/account_guard.h"
#include "app/services/admin_auth_service.h"
#include "app/services/backends.h"
#include "platform/auth/auth.h"
#include "platform/auth/auth_backend.h"

#include <QDebug>

#include <algorithm>

namespace veltora::content {

BlogAuthorAccounts::Form BlogAuthorAccounts::trimmed(const Form &form)
{
    return {form.email.trimmed(), form.name.trimmed(), form.title.trimmed(),
            form.password.trimmed()};
}

std::optional<QString> BlogAuthorAccounts::check(const Form &form)
{
    const QString &email = form.email;
    // An address passes only when it is non-empty, has exactly one '@' and has no whitespace
    // anywhere. For example, 'a@b@c' has two '@' and 'a b@c' has a space, so both are refused. The
    // address is checked first, so a form that is wrong in both ways answers kInvalidEmail.
    const bool blank = std::any_of(email.cbegin(), email.cend(),
                                   [](QChar c) { return c.isSpace(); });
    if (email.isEmpty() || email.count(QLatin1Char('@')) != 1 || blank)
        return kInvalidEmail;
    // Six characters is the least; the count is taken after trimming when the form came through
    // trimmed().
    if (form.password.size() < 6)
        return kShortPassword;
    return std::nullopt;
}

QCoro::Task<BlogAuthorAccounts::Created> BlogAuthorAccounts::create(Form form)
{
    Created created;
    created.email = form.email;
    created.password = form.password;
    // section(0, 0) keeps everything before the first '@', so a form without a name shows the
    // address's local part as the name.
    created.name = form.name.isEmpty() ? form.email.section(QLatin1Char('@'), 0, 0) : form.name;

    QString uid;
    bool exists = false;
    try {
        auto signUp = services::Backends::accounts().signUp(form.email, form.password);
        uid = co_await signUp;
    } catch (const auth::AuthException &e) {
        // Only an address already in use switches to the existing-account path. Every other
        // sign-up error becomes a runtime_error carrying the service message, and nothing is
        // written.
        if (e.code() != QLatin1String("email-already-in-use"))
            throw std::runtime_error(("Firebase Auth Hatası: " + e.message()).toStdString());
        exists = true;
    }

    if (exists) {
        // The account of the address, found as the accounts compare addresses: its
        // letter case never makes a staff account look like another one.
        auto lookup = services::AccountGuard::accountIdOf(form.email);
        const std::optional<QString> accountId = co_await lookup;
        // A sign-up that reported the address as taken but has no matching account id stops
        // creation before any write.
        if (!accountId)
            throw std::runtime_error(QStringLiteral("Yazarın hesabı bulunamadı.").toStdString());
        uid = *accountId;
    }

    BlogAuthorStore::NewAuthor author;
    author.uid = uid;
    author.email = form.email;
    author.displayName = created.name;
    author.title = form.title;
    // Only a freshly made account gets a temporary password in the record. The store derives
    // mustChangePassword from whether this is set, so an existing account keeps its own password.
    if (!exists)
        author.tempPassword = form.password;
    auto write = BlogAuthorStore::create(author);
    // A refusal means the store wrote nothing; it is raised as Refusal so the caller can show its
    // text unchanged.
    if (const std::optional<QString> refusal = co_await write)
        throw Refusal(*refusal);
    created.uid = uid;
    created.newAccount = !exists;
    qDebug().noquote() << "✅ Blog yazarı tanımlandı. UID: " + uid;
    co_return created;
}

QCoro::Task<void> BlogAuthorAccounts::resetTempPassword(QString uid, QString password)
{
    // Only the account whose profile is this author's gets the password, decided and held
    // while the password is set.
    auth::AccountAdmin *admin = services::AdminAuthService::accountAdmin();
    if (!admin) {
        throw std::runtime_error(
            QStringLiteral("Hizmet hesabı yetkilendirme jetonu temin edilemedi.").toStdString());
    }
    // The lambda captures uid, password and admin by reference. They stay alive because the task
    // is awaited in this same frame. The store runs the lambda only after its check passed, and
    // the lambda answers the uid it changed.
    const services::AccountGuard::Outside setPassword = [&]() -> QCoro::Task<QString> {
        auto update = admin->updateUser(uid, password, std::nullopt);
        co_await update;
        co_return uid;
    };
    auto write = BlogAuthorStore::setTempPassword(uid, password, setPassword);
    if (const std::optional<QString> refusal = co_await write)
        throw Refusal(*refusal);
}

QCoro::Task<void> BlogAuthorAccounts::sendResetMail(QString email)
{
    auto send = services::Backends::accounts().sendPasswordResetEmail(email);
    co_await send;
}

} // namespace veltora::content
