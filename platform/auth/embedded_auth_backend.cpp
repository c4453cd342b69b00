/*
 * Implements the sign-in client over the local account store. Every store operation runs through
 * AccountStore::run and is awaited. The signed-in user exists only in m_current on this object,
 * and each change to it is announced with currentUserChanged. Methods that touch the session after
 * a wait hold a QPointer to the object and raise an internal error if it was destroyed in the
 * meantime. A password reset issues a code in the store, composes the mail and hands it to the
 * mail outbox, all within one store operation.
 */
#include "platform/auth/embedded_auth_backend.h"

#include "platform/auth/account_store.h"
#include "platform/auth/password_reset_mail.h"
#include "platform/mail/mail_outbox.h"

#include <QDateTime>
#include <QPointer>

namespace veltora::auth {

namespace {

/// Raised when the client went away while an operation was under way.
AuthException closedError()
{
    return AuthException(QStringLiteral("internal-error"),
                         QStringLiteral("Kimlik doğrulama istemcisi kapatıldı."));
}

} // namespace

EmbeddedAuthBackend::EmbeddedAuthBackend(QObject *parent)
    : EmbeddedAuthBackend(AccountStore::defaultPath(), parent)
{}

EmbeddedAuthBackend::EmbeddedAuthBackend(const QString &storePath, QObject *parent)
    : AuthBackend(parent)
    , m_store(std::make_shared<AccountStore>(storePath))
{}

EmbeddedAuthBackend::~EmbeddedAuthBackend() = default;

QString EmbeddedAuthBackend::storePath() const
{
    return m_store->path();
}

std::optional<AuthUser> EmbeddedAuthBackend::currentUser() const
{
    return m_current;
}

void EmbeddedAuthBackend::requireUser() const
{
    if (!m_current) {
        throw AuthException(QStringLiteral("no-current-user"),
                            QStringLiteral("Şu an oturum açmış bir kullanıcı yok."));
    }
}

QCoro::Task<AuthUser> EmbeddedAuthBackend::signInWithEmailAndPassword(QString email,
                                                                      QString password)
{
    // Taken before the wait: if the object is destroyed during co_await the QPointer becomes null,
    // and m_current is never touched.
    QPointer<EmbeddedAuthBackend> self(this);
    auto task = AccountStore::run(m_store, [email, password](AccountStore &s) {
        return s.signIn(email, password);
    });
    const AuthUser user = co_await task;
    if (!self)
        throw closedError();
    // The session changes only after a successful sign-in; a failed one throws from the await and
    // keeps any earlier user.
    m_current = user;
    emit currentUserChanged();
    co_return user;
}

QCoro::Task<void> EmbeddedAuthBackend::signOut()
{
    // Signing out while signed out does nothing and emits no signal.
    if (!m_current)
        co_return;
    m_current.reset();
    emit currentUserChanged();
}

QCoro::Task<void> EmbeddedAuthBackend::reauthenticate(QString email, QString password)
{
    requireUser();
    QPointer<EmbeddedAuthBackend> self(this);
    auto task = AccountStore::run(m_store, [email, password](AccountStore &s) {
        return s.signIn(email, password);
    });
    const AuthUser user = co_await task;
    if (!self)
        throw closedError();
    requireUser(); // signed out meanwhile
    // Only the uid is compared; the session is not refreshed from the new sign-in.
    if (user.uid != m_current->uid) {
        throw AuthException(QStringLiteral("user-mismatch"),
                            QStringLiteral("Girilen bilgiler daha önce oturum açmış "
                                           "kullanıcıya ait değil."));
    }
}

QCoro::Task<void> EmbeddedAuthBackend::updatePassword(QString newPassword)
{
    requireUser();
    // The uid is copied before the wait, so the closure does not depend on m_current, which may
    // change while the store works.
    const QString uid = m_current->uid;
    auto task = AccountStore::run(m_store, [uid, newPassword](AccountStore &s) {
        return s.setPassword(uid, newPassword);
    });
    const AuthUser user = co_await task;
    Q_UNUSED(user);
}

QCoro::Task<void> EmbeddedAuthBackend::updateDisplayName(QString displayName)
{
    requireUser();
    const QString uid = m_current->uid;
    QPointer<EmbeddedAuthBackend> self(this);
    auto task = AccountStore::run(m_store, [uid, displayName](AccountStore &s) {
        return s.setDisplayName(uid, displayName);
    });
    const AuthUser user = co_await task;
    if (!self)
        throw closedError();
    // Applied only if the same user is still signed in; after a sign-out or another sign-in the
    // result is dropped, though the store change remains.
    if (m_current && m_current->uid == uid) {
        m_current = user;
        emit currentUserChanged();
    }
}

QCoro::Task<QString> EmbeddedAuthBackend::signUp(QString email, QString password)
{
    auto task = AccountStore::run(m_store, [email, password](AccountStore &s) {
        return s.create(email, password, QString());
    });
    const AuthUser user = co_await task;
    co_return user.uid;
}

QCoro::Task<void> EmbeddedAuthBackend::sendPasswordResetEmail(QString email)
{
    auto task = AccountStore::run(m_store, [email](AccountStore &s) {
        QString code;
        AccountStore::Result result = s.issueResetCode(email, &code);
        if (!result.ok())
            return result;
        // The end time is now plus kResetCodeLifetimeMs and is used only for the mail's text.
        const QDateTime validUntil = QDateTime::currentDateTimeUtc().addMSecs(
            AccountStore::kResetCodeLifetimeMs);
        const QByteArray mail = PasswordResetMail::compose(result.user.email, code, validUntil);
        // An empty answer from deliver counts as a failed write and turns the whole operation into
        // internal-error.
        if (mail::MailOutbox::deliver(mail).isEmpty()) {
            return AccountStore::Result::failure(
                QStringLiteral("internal-error"),
                QStringLiteral("Şifre sıfırlama e-postası giden kutusuna yazılamadı."));
        }
        return result;
    });
    const AuthUser user = co_await task;
    Q_UNUSED(user);
}

QCoro::Task<QString> EmbeddedAuthBackend::idToken(bool forceRefresh)
{
    requireUser();
    co_return QString();
}

QCoro::Task<void> EmbeddedAuthBackend::confirmPasswordReset(QString code, QString newPassword)
{
    auto task = AccountStore::run(m_store, [code, newPassword](AccountStore &s) {
        return s.redeemResetCode(code, newPassword);
    });
    const AuthUser user = co_await task;
    Q_UNUSED(user);
}

} // namespace veltora::auth
