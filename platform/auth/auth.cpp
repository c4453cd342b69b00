#include "platform/auth/auth.h"

#include <QPointer>

namespace veltora::auth {

namespace {
QPointer<Auth> s_instance;
}

Auth::Auth(std::unique_ptr<AuthBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    connect(m_backend.get(), &AuthBackend::currentUserChanged, this,
            [this] { onBackendUserChanged(); });
    // Listeners connect after construction; the first state always arrives from the
    // event loop so that none of them misses it.
    QMetaObject::invokeMethod(
        this, [this] { publishFirstState(); }, Qt::QueuedConnection);
}

Auth::~Auth() = default;

Auth *Auth::instance()
{
    return s_instance;
}

void Auth::setInstance(Auth *auth)
{
    s_instance = auth;
}

bool Auth::isStateKnown() const
{
    return m_stateKnown;
}

std::optional<AuthUser> Auth::currentUser() const
{
    return m_backend->currentUser();
}

void Auth::publishFirstState()
{
    m_stateKnown = true;
    publish(m_backend->currentUser());
}

void Auth::onBackendUserChanged()
{
    if (!m_stateKnown)
        return; // the first state carries whatever is current by then
    const std::optional<AuthUser> user = m_backend->currentUser();
    const QString uid = user ? user->uid : QString();
    // A change of the signed-in account's profile is not a change of state.
    if (uid != m_publishedUid)
        publish(user);
}

void Auth::publish(const std::optional<AuthUser> &user)
{
    m_publishedUid = user ? user->uid : QString();
    emit authStateChanged(user);
}

QCoro::Task<AuthUser> Auth::signInWithEmailAndPassword(QString email, QString password)
{
    QPointer<Auth> self(this);
    const QString uidBefore = m_publishedUid;
    // Tasks and results are named locals throughout: GCC 12 destroys some temporaries
    // of a co_await expression twice.
    auto task = m_backend->signInWithEmailAndPassword(email, password);
    const AuthUser user = co_await task;
    // Signing in again with the account that is already signed in is a sign-in too,
    // although the account id did not change.
    if (self && m_stateKnown && !uidBefore.isEmpty() && uidBefore == user.uid
        && m_publishedUid == uidBefore) {
        publish(m_backend->currentUser());
    }
    co_return user;
}

QCoro::Task<void> Auth::signOut()
{
    auto task = m_backend->signOut();
    co_await task;
}

QCoro::Task<void> Auth::reauthenticate(QString email, QString password)
{
    auto task = m_backend->reauthenticate(email, password);
    co_await task;
}

QCoro::Task<void> Auth::updatePassword(QString newPassword)
{
    auto task = m_backend->updatePassword(newPassword);
    co_await task;
}

QCoro::Task<void> Auth::updateDisplayName(QString displayName)
{
    auto task = m_backend->updateDisplayName(displayName);
    co_await task;
}

QCoro::Task<void> Auth::sendPasswordResetEmail(QString email)
{
    auto task = m_backend->sendPasswordResetEmail(email);
    co_await task;
}

QCoro::Task<QString> Auth::signUp(QString email, QString password)
{
    auto task = m_backend->signUp(email, password);
    const QString uid = co_await task;
    co_return uid;
}

QCoro::Task<QString> Auth::idToken(bool forceRefresh)
{
    auto task = m_backend->idToken(forceRefresh);
    const QString token = co_await task;
    co_return token;
}

} // namespace veltora::auth
