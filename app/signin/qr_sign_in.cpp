#include "app/signin/qr_sign_in.h"

#include "app/signin/audit_log_store.h"

#include "app/session/session_state.h"
#include "app/session/user_profile.h"
#include "app/session/user_role.h"

#include "app/services/backends.h"
#include "app/services/error_text.h"
#include "app/services/sign_in_request_store.h"
#include "app/services/user_profile_store.h"

#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"

#include <QDebug>
#include <QUuid>

#include <stdexcept>

namespace veltora::signin {

namespace {

/// A text field of the request, or nothing when it is missing, empty or not text.
std::optional<QString> requestText(const firestore::Map &request, const QString &key)
{
    const firestore::Value value = request.value(key);
    if (value.type() != firestore::Value::Type::String || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

QrSignIn::QrSignIn(const session::PeriodicTimerFactory &timers, QObject *parent)
    : QObject(parent)
    , m_timers(timers)
{
    if (!m_timers)
        m_timers = [](QObject *owner) {
            return new session::PeriodicTimer(owner);
        };
}

QrSignIn::~QrSignIn()
{
    m_subscription.remove();
    m_watchedId.clear();
    if (m_timer)
        m_timer->stop();
}

QString QrSignIn::drawSessionId()
{
    // Qt draws the 122 random bits of a version 4 id from the system's secure source.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

void QrSignIn::start()
{
    m_subscription.remove();
    m_watchedId.clear();
    const QString sessionId = drawSessionId();
    watch(sessionId);
    m_sessionId = sessionId;
    // The countdown's start announces the new code.
    startCountdown();
}

void QrSignIn::startCountdown()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_secondsLeft = kSessionSeconds;
    emit changed();
    session::PeriodicTimer *timer = m_timers(this);
    timer->setObjectName(QStringLiteral("qrTimer"));
    m_timer = timer;
    connect(timer, &session::PeriodicTimer::timeout, this, [this, timer] {
        if (timer != m_timer)
            return;
        if (m_secondsLeft <= 0) {
            stop();
            m_sessionId.reset();
            emit changed();
            emit notice(QStringLiteral("QR kodunun süresi doldu. Lütfen yenileyin."),
                        SignInTone::Orange);
            return;
        }
        --m_secondsLeft;
        emit changed();
    });
    timer->start(1000);
}

void QrSignIn::watch(const QString &sessionId)
{
    m_subscription.remove();
    m_watchedId.clear();
    if (!services::Backends::hasDatabase())
        return;
    const QString id = sessionId;
    m_watchedId = id;
    m_subscription = services::SignInRequestStore::watchQrSession(
        this, id,
        [this, id](const firestore::QuerySnapshot &snapshot) { onRequests(id, snapshot); },
        [this, id](const firestore::FirestoreException &) {
            // Watching stops; the code counts down to its end.
            if (id == m_watchedId) {
                m_subscription.remove();
                m_watchedId.clear();
            }
        });
}

void QrSignIn::onRequests(const QString &sessionId, const firestore::QuerySnapshot &snapshot)
{
    if (sessionId != m_watchedId || snapshot.empty())
        return;
    const firestore::DocumentSnapshot first = snapshot.docs().first();
    const QString status = first.get(QStringLiteral("status")).toString();
    if (status == QLatin1String("approved")) {
        // One session admits at most one request; expiry cannot end it from here on.
        stop();
        admit(first.data(), first.id());
    } else if (status == QLatin1String("rejected")) {
        m_subscription.remove();
        m_watchedId.clear();
        // A handled request does not stay behind, whatever its outcome.
        removeRequest(first.id());
        emit notice(QStringLiteral("Mobil cihazdan giriş talebi reddedildi."), SignInTone::Orange);
        start();
    }
}

QCoro::Task<void> QrSignIn::removeRequest(QString requestId)
{
    const QString id = requestId;
    try {
        auto remove = services::SignInRequestStore::removeQrRequest(id);
        co_await remove;
    } catch (const std::exception &e) {
        qDebug().noquote() << "QR talebi silinemedi: " + services::ErrorText::of(e);
    }
}

void QrSignIn::stop()
{
    m_subscription.remove();
    m_watchedId.clear();
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

// The view that owns this object may go while the admission runs (the root view replaces
// the sign-in screen once the flag is set): after every await only `self` is touched.
QCoro::Task<void> QrSignIn::admit(firestore::Map request, QString requestId)
{
    QPointer<QrSignIn> self(this);
    const firestore::Map fields = request;
    const QString docId = requestId;
    const std::optional<QString> requesterUid = requestText(fields, QStringLiteral("requesterUid"));
    const std::optional<QString> requesterEmail = requestText(fields,
                                                              QStringLiteral("requesterEmail"));
    const std::optional<QString> password = requestText(fields, QStringLiteral("password"));

    firestore::DocumentReference requestRef;
    try {
        requestRef = services::SignInRequestStore::qrRequest(docId);
    } catch (const std::exception &e) {
        qDebug().noquote() << "QR Giriş Hatası: " + services::ErrorText::of(e);
        if (self)
            self->start();
        co_return;
    }

    if (!requesterUid) {
        if (self)
            emit self->notice(QStringLiteral("Kullanıcı bilgisi alınamadı."), SignInTone::Red);
        try {
            auto remove = requestRef.remove();
            co_await remove;
        } catch (const std::exception &) {
        }
        if (self)
            self->start();
        co_return;
    }

    const QString uid = *requesterUid;
    firestore::DocumentReference profileRef;
    QString failure;
    bool verified = false; ///< the approving account is signed in on this desktop
    try {
        profileRef = services::UserProfileStore::document(uid);
        auto read = profileRef.get();
        const firestore::DocumentSnapshot snapshot = co_await read;
        const std::optional<QString> role = session::UserProfile(snapshot.data()).storedRole();
        if (!role || !session::UserRole::mayUsePanel(*role)) {
            if (self)
                emit self->notice(kNotAllowedMessage, SignInTone::Red);
            auto remove = requestRef.remove();
            co_await remove;
            if (self)
                self->start();
            co_return;
        }

        // The approval's credentials are checked as the sign-in itself checks them before
        // anything is written into the account: anyone may write a request naming an
        // account; only its password proves the approval, also when this desktop has that
        // account signed in already.
        if (!requesterEmail || !password)
            throw std::runtime_error(
                QStringLiteral("Onay isteği giriş bilgisi taşımıyor.").toStdString());
        // The accounts client is looked up after every await: it may be gone (the program
        // closing) when one returns.
        const std::optional<auth::AuthUser> current = services::Backends::accounts().currentUser();
        if (current && current->uid != uid) {
            auto signOut = services::Backends::accounts().signOut();
            co_await signOut;
        }
        auto signIn = services::Backends::accounts().signInWithEmailAndPassword(*requesterEmail,
                                                                                *password);
        const auth::AuthUser account = co_await signIn;
        // The approval admits the approving account only, never another one whose address
        // the request happens to carry.
        if (account.uid != uid) {
            auto signOut = services::Backends::accounts().signOut();
            co_await signOut;
            throw std::runtime_error("the signed-in account is not the approving account");
        }
        verified = true;

        auto mark = profileRef.update(
            {{QStringLiteral("needs2faVerification"), false},
             {QStringLiteral("lastSuccessfulLogin"), firestore::FieldValue::serverTimestamp()}});
        co_await mark;
        // The root view may replace the screen from here on; the steps go on regardless.
        session::SessionState::isSession2faVerified().setValue(true);
        // Recorded once the desktop is admitted, so that a failed admission leaves no
        // record of success.
        AuditLogStore::record({.action = QStringLiteral("qr_login_success"),
                               .description = QStringLiteral("QR kod ile masaüstü panele giriş "
                                                             "yapıldı."),
                               .email = requesterEmail.value_or(QString()),
                               .uid = uid});
        if (self)
            emit self->notice(QStringLiteral("Giriş onaylandı! Sisteme aktarılıyorsunuz... 🚀"),
                              SignInTone::Green);
        auto remove = requestRef.remove();
        co_await remove;
        co_return;
    } catch (const std::exception &e) {
        failure = services::ErrorText::of(e);
    }

    // Nothing of a failed admission stays: the flag is off, the request is gone and, when
    // the account was proven, it needs its second step again. An unproven request wrote
    // nothing into the account and writes nothing now.
    qDebug().noquote() << "QR Giriş Hatası: " + failure;
    session::SessionState::isSession2faVerified().setValue(false);
    if (verified) {
        try {
            auto mark = profileRef.update({{QStringLiteral("needs2faVerification"), true}});
            co_await mark;
        } catch (const std::exception &) {
        }
    }
    if (self)
        emit self->notice(QStringLiteral("Giriş sırasında hata oluştu: ") + failure,
                          SignInTone::Red);
    try {
        auto remove = requestRef.remove();
        co_await remove;
    } catch (const std::exception &) {
    }
    if (self)
        self->start();
}

} // namespace veltora::signin
