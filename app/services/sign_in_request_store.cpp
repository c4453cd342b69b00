#include "app/services/sign_in_request_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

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
