/*
 * Creates, lists and deletes gift codes in the `promo_codes` collection, where each document's id
 * is the code passed through `TurkishText::toUpper`. create() reads that id and writes the new
 * fields inside one transaction, so a code that is already stored is never overwritten. The
 * transaction only records whether the document existed; CodeExists is thrown after the
 * transaction has finished. remove() deletes by the id it is given, without calling idOf().
 */
#include "app/staff/promo_codes/promo_code_store.h"

#include "app/services/backends.h"
#include "app/ui/turkish_text.h"
#include "platform/firestore/firestore.h"

#include <functional>

namespace veltora::staff {

using firestore::Firestore;
using firestore::FirestoreException;
using firestore::Map;

namespace {

/// The program's database; raises unavailable when there is none.
Firestore *promoDatabase()
{
    return &services::Backends::database();
}

} // namespace

PromoCodeStore::CodeExists::CodeExists()
    : std::runtime_error("promo code exists")
{}

firestore::Query PromoCodeStore::newestFirst()
{
    return promoDatabase()->collection(kCollection).orderBy(QStringLiteral("createdAt"), true);
}

QString PromoCodeStore::idOf(const QString &code)
{
    // Only the case changes, so " kod" and "kod" give different ids.
    return ui::TurkishText::toUpper(code);
}

bool PromoCodeStore::isValidId(const QString &id)
{
    // For example "A/B" fails: a slash would reach into a sub-path instead of naming one document.
    return !id.isEmpty() && id != QLatin1String(".") && id != QLatin1String("..")
           && !id.contains(QLatin1Char('/'));
}

QCoro::Task<void> PromoCodeStore::create(QString code, QString type, firestore::Value value,
                                         firestore::Timestamp now)
{
    Firestore *db = promoDatabase();
    const firestore::DocumentReference ref = db->collection(kCollection).doc(idOf(code));
    // expiresAt comes from the caller's `now`: with now.seconds = 1000 it is 1000 + 2592000 =
    // 2593000 seconds, with the nanoseconds unchanged. createdAt is the server's time, and
    // newestFirst() sorts by it.
    const Map fields{
        {QStringLiteral("type"), type},
        {QStringLiteral("value"), value},
        {QStringLiteral("maxUses"), kMaxUses},
        {QStringLiteral("currentUses"), 0},
        {QStringLiteral("status"), QStringLiteral("active")},
        {QStringLiteral("expiresAt"),
         firestore::Timestamp{now.seconds + kValidSeconds, now.nanoseconds}},
        {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
    };
    // Captured by reference so the body can report back; the exception is raised outside the
    // transaction rather than from inside the body.
    bool exists = false;
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        const firestore::DocumentSnapshot stored = co_await tx.get(ref);
        exists = stored.exists();
        if (!exists)
            tx.set(ref, fields);
    };
    // A named body: GCC 12 destroys temporaries of a co_await twice.
    co_await db->runTransaction(body);
    // The transaction has finished without writing, so the stored code keeps its uses, status and
    // expiry.
    if (exists)
        throw CodeExists();
}

QCoro::Task<void> PromoCodeStore::remove(QString id)
{
    const firestore::DocumentReference ref = promoDatabase()->collection(kCollection).doc(id);
    co_await ref.remove();
}

} // namespace veltora::staff
