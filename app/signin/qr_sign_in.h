#pragma once

#include "app/session/periodic_timer.h"
#include "app/signin/sign_in_tone.h"

#include "platform/firestore/listener_registration.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>

namespace veltora::firestore {
class QuerySnapshot;
}

namespace veltora::signin {

/// The QR road of the sign-in, without widgets: a session id for the code on screen, a
/// countdown of its life, the live watch of the requests that carry it, and the admission
/// of the account that approved it from the mobile application. A view draws the session
/// and the countdown on `changed` and shows every `notice`.
class QrSignIn : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSessionSeconds = 60;

    /// `timers` makes the one-second tick source of the countdown ("qrTimer").
    explicit QrSignIn(const session::PeriodicTimerFactory &timers, QObject *parent = nullptr);
    ~QrSignIn() override;

    /// A version 4 UUID from the secure random source, 36 lower-case characters.
    static QString drawSessionId();

    /// The session shown; none once it ran out.
    std::optional<QString> sessionId() const { return m_sessionId; }
    int secondsLeft() const { return m_secondsLeft; }
    /// Whether the session's live query runs.
    bool isWatching() const { return !m_watchedId.isEmpty(); }

    /// Starts a new session (the last one ends): a new id, a full countdown, a new watch.
    void start();
    /// Ends the watch and the countdown; the session id stays shown.
    void stop();

signals:
    void changed();
    void notice(const QString &text, SignInTone tone);

private:
    void startCountdown();
    void watch(const QString &sessionId);
    void onRequests(const QString &sessionId, const firestore::QuerySnapshot &snapshot);
    static QCoro::Task<void> removeRequest(QString requestId);
    QCoro::Task<void> admit(firestore::Map request, QString requestId);

    session::PeriodicTimerFactory m_timers;
    std::optional<QString> m_sessionId;
    QString m_watchedId;
    firestore::ListenerRegistration m_subscription;
    QPointer<session::PeriodicTimer> m_timer;
    int m_secondsLeft = kSessionSeconds;
};

} // namespace veltora::signin
