/*
 * Reads teacher collaboration applications, stored under the applicant's uid, and decides one with
 * a transaction. The transaction reads the application and the applicant's users profile, checks
 * that the application still exists with the status the staff member saw, that the profile exists,
 * and that the account is not staff, and only then updates both documents together. The outcome
 * comes back as a Decision; each early return writes nothing.
 */
#include "app/members/collaboration_store.h"

#include "app/services/backends.h"
#include "app/session/user_role.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"

namespace veltora::members {

using firestore::DocumentReference;
using firestore::DocumentSnapshot;
using firestore::Firestore;
using firestore::Map;
using firestore::Value;

namespace {

Firestore *database()
{
    return &services::Backends::database();
}

// Anything that is not a non-empty string falls back. For example, a missing or numeric status
// reads as "pending", the same as a real "pending".
QString textOf(const DocumentSnapshot &doc, const QString &field, const QString &fallback)
{
    const Value value = doc.get(field);
    const QString text = value.type() == Value::Type::String ? value.toString() : QString();
    return text.isEmpty() ? fallback : text;
}

// Plain functions: GCC 12 fails on braced string literals inside a coroutine.
Map profileFields(bool approve)
{
    if (approve)
        return Map{{QStringLiteral("role"), session::UserRole::teacher},
                   {QStringLiteral("collaborationStatus"), CollaborationStore::approved}};
    return Map{{QStringLiteral("collaborationStatus"), CollaborationStore::rejected}};
}

Map applicationFields(bool approve)
{
    return Map{{QStringLiteral("status"),
                approve ? CollaborationStore::approved : CollaborationStore::rejected}};
}

} // namespace

firestore::Query CollaborationStore::all()
{
    // Every application, in submittedAt order, whatever its status.
    return database()->collection(kCollection).orderBy(QStringLiteral("submittedAt"), true);
}

firestore::Query CollaborationStore::pending()
{
    // Unordered; only the status filter is applied.
    return database()
        ->collection(kCollection)
        .where(QStringLiteral("status"), QStringLiteral("=="), QStringLiteral("pending"));
}

QCoro::Task<CollaborationStore::Decision> CollaborationStore::decide(QString uid, bool approve,
                                                                     QString shownStatus)
{
    Firestore *db = database();
    const DocumentReference application = db->collection(kCollection).doc(uid);
    const DocumentReference profile = db->collection(QStringLiteral("users")).doc(uid);
    Decision decision = Decision::Gone;
    // The body captures locals by reference, which holds because runTransaction is awaited before
    // decide returns. Every path assigns decision, so if the body runs more than once, the last
    // run sets the result.
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        // Both reads come before any update, as Firestore transactions require reads before
        // writes.
        const DocumentSnapshot current = co_await tx.get(application);
        const DocumentSnapshot member = co_await tx.get(profile);
        if (!current.exists()) {
            decision = Decision::Gone;
            co_return;
        }
        // shownStatus is the status the caller displayed. If another staff member decided the
        // application in the meantime, the statuses differ and the result is Changed, not a second
        // write.
        if (textOf(current, QStringLiteral("status"), QStringLiteral("pending")) != shownStatus) {
            decision = Decision::Changed;
            co_return;
        }
        if (!member.exists()) {
            decision = Decision::NoProfile;
            co_return;
        }
        // The application's id comes from the member's device: it never changes the
        // role of a staff account.
        if (session::UserRole::mayUsePanel(textOf(member, QStringLiteral("role"), QString()))) {
            decision = Decision::StaffAccount;
            co_return;
        }
        // Approval sets the member's role to teacher and marks both documents approved. Rejection
        // leaves the role unchanged and only records the rejected status.
        tx.update(profile, profileFields(approve));
        tx.update(application, applicationFields(approve));
        decision = Decision::Written;
    };
    co_await db->runTransaction(body);
    co_return decision;
}

} // namespace veltora::members
