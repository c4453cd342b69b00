#pragma once

#include "platform/firestore/document_reference.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/value.h"

#include <QCoroTask>

#include <functional>

class QObject;

namespace veltora::services {

/// The stored sign-in requests: the mailed second-step code of each account
/// (`admin_login_requests/{uid}`) and the QR approvals of the mobile application
/// (`qr_login_requests`). Every call looks the database up anew and raises unavailable
/// without one.
class SignInRequestStore
{
public:
    static inline const QString kLoginRequests = QStringLiteral("admin_login_requests");
    static inline const QString kQrRequests = QStringLiteral("qr_login_requests");

    static firestore::DocumentReference loginRequest(const QString &uid);
    static QCoro::Task<void> saveLoginRequest(QString uid, firestore::Map request);

    /// The account's code request as read for one check of an entry.
    struct CodeCheck
    {
        firestore::DocumentSnapshot request;
        bool allowed = false; ///< the code may be compared: a check was left and is counted
        bool spent = false;   ///< no check is left after this one
    };
    /// Reads the request and, when `counts`, takes one of its `maxChecks` checks in the same
    /// transaction (`attempts`, counted before the code is compared), so that one code is
    /// compared at most `maxChecks` times whatever the number of screens and programs.
    /// Without `counts` the request is only read and the code may not be compared.
    static QCoro::Task<CodeCheck> takeCodeCheck(QString uid, int maxChecks, bool counts);

    static firestore::DocumentReference qrRequest(const QString &requestId);
    static QCoro::Task<void> removeQrRequest(QString requestId);
    /// The requests that carry `sessionId` as their QR code, live.
    static firestore::ListenerRegistration watchQrSession(
        QObject *context, const QString &sessionId,
        std::function<void(const firestore::QuerySnapshot &)> onNext,
        std::function<void(const firestore::FirestoreException &)> onError = {});
};

} // namespace veltora::services
