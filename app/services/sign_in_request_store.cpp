/*
 * Locates and edits the sign-in request documents: one login request per uid, and QR requests by
 * id. takeCodeCheck counts code checks against a login request inside a transaction.
 * watchQrSession listens to the QR requests whose qrCodeData equals a session id.
 */
#include "app/services/sign_in_request_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"

#include <functional>

namespace veltora::services {

firestore::DocumentReference SignInRequestStore::loginRequest(const QString &uid)
{
    return Backends::database().collection(kLoginRequests).doc(uid);
}

QCoro::Task<void> SignInRequestStore::saveLoginRequest(QString uid, firestore::Map request)
{
    const firestore::DocumentReference ref = loginRequest(uid);
    auto writing = ref.set(request);
    co_await writing;
}

QCoro::Task<SignInRequestStore::CodeCheck> SignInRequestStore::takeCodeCheck(QString uid,
                                                                          int maxChecks,
                                                                          bool counts)
{
    const firestore::DocumentReference ref = loginRequest(uid);
    CodeCheck check;
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        // Reset on each run, since a retried transaction calls the body again and must not keep
        // the previous attempt's values.
        check = {};
        check.request = co_await tx.get(ref);
        // Without counting, or when no request exists, the check carries only the snapshot and
        // nothing is written.
        if (!counts || !check.request.exists())
            co_return;
        // A count that is no number is taken as spent: it cannot be trusted.
        const firestore::Value taken = check.request.get(QStringLiteral("attempts"));
        const qint64 attempts = taken.isNull() ? 0
                                : taken.isNumber() ? taken.toInt()
                                                   : qint64(maxChecks);
        // A count at or above the limit is refused, with no write.
        if (attempts >= maxChecks) {
            check.spent = true;
            co_return;
        }
        tx.update(ref, {{QStringLiteral("attempts"), attempts + 1}});
        check.allowed = true;
        // With maxChecks 5 and a stored count of 4, the count becomes 5 and this check is allowed.
        // spent is set, so the next call is refused.
        check.spent = attempts + 1 >= maxChecks;
    };
    auto running = Backends::database().runTransaction(body);
    co_await running;
    co_return check;
}

firestore::DocumentReference SignInRequestStore::qrRequest(const QString &requestId)
{
    return Backends::database().collection(kQrRequests).doc(requestId);
}

QCoro::Task<void> SignInRequestStore::removeQrRequest(QString requestId)
{
    const firestore::DocumentReference ref = qrRequest(requestId);
    auto removing = ref.remove();
    co_await removing;
}

firestore::ListenerRegistration SignInRequestStore::watchQrSession(
    QObject *context, const QString &sessionId,
    std::function<void(const firestore::QuerySnapshot &)> onNext,
    std::function<void(const firestore::FirestoreException &)> onError)
{
    return Backends::database()
        .collection(kQrRequests)
        .where(QStringLiteral("qrCodeData"), QStringLiteral("=="), sessionId)
        .addSnapshotListener(context, std::move(onNext), std::move(onError));
}

} // namespace veltora::services
