/*
 * Builds the queries over teacher applications and writes an admin's decision on one. decide runs
 * inside AccountGuard::run with the TeacherApproval change; its callback reads the application in
 * the transaction, checks that it still exists and still has the status the admin saw, and only
 * then updates the member's profile and the application together. The callback records its outcome
 * in a local Result captured by reference, and a refusal text returned by the guard replaces it
 * with Refused.
 */
#include "app/members/requests/collaboration_store.h"

#include "app/services/account_guard.h"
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

// The one database every query and decision in this file goes through.
Firestore *collaborationDatabase()
{
    return &services::Backends::database();
}

// Returns the fallback for a missing field, a field of another type, and an empty string alike.
QString textOf(const DocumentSnapshot &doc, const QString &field, const QString &fallback)
{
    const Value value = doc.get(field);
    const QString text = value.type() == Value::Type::String ? value.toString() : QString();
    return text.isEmpty() ? fallback : text;
}

// Plain functions: GCC 12 fails on braced string literals inside a coroutine.
Map profileFields(bool approve)
{
    // Approving also makes the account a teacher; rejecting sets only collaborationStatus and
    // leaves the role untouched.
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
    return collaborationDatabase()->collection(kCollection).orderBy(QStringLiteral("submittedAt"), true);
}

firestore::Query CollaborationStore::pending()
{
    // Matches only documents whose status is literally "pending", so an application with no status
    // field, which the card shows as pending, is not in this query.
    return collaborationDatabase()
        ->collection(kCollection)
        .where(QStringLiteral("status"), QStringLiteral("=="), QStringLiteral("pending"));
}

QCoro::Task<CollaborationStore::Result> CollaborationStore::decide(QString uid, bool approve,
                                                                   QString shownStatus)
{
    Firestore *db = collaborationDatabase();
    const DocumentReference application = db->collection(kCollection).doc(uid);
    const DocumentReference profile = db->collection(QStringLiteral("users")).doc(uid);
    // Stays Gone unless the transaction callback or a refusal from the guard sets it.
    Result result{Decision::Gone, {}};
    // The application's id comes from the member's device: the rule that guards every
    // change of an account decides whether its profile may be changed.
    QCoro::Task<std::optional<QString>> deciding = services::AccountGuard::run(
        {services::AccountGuard::Change::TeacherApproval, uid, {}},
        [&](firestore::Transaction &tx, const DocumentSnapshot &) -> QCoro::Task<void> {
            // Reading inside the transaction makes the existence and status checks and the two
            // updates act on the same state of the document.
            const DocumentSnapshot current = co_await tx.get(application);
            if (!current.exists()) {
                result.decision = Decision::Gone;
                co_return;
            }
            // Example: the admin saw "pending" but another admin has meanwhile rejected it; the
            // stored "rejected" differs, so the result is Changed and nothing is written.
            if (textOf(current, QStringLiteral("status"), QStringLiteral("pending"))
                != shownStatus) {
                result.decision = Decision::Changed;
                co_return;
            }
            // Both updates sit in the same transaction, so the profile and the application change
            // together or not at all.
            tx.update(profile, profileFields(approve));
            tx.update(application, applicationFields(approve));
            result.decision = Decision::Written;
        });
    // A refusal text from the guard overrides whatever the callback recorded; database errors
    // propagate out of the co_await.
    if (const std::optional<QString> refusal = co_await deciding)
        result = {Decision::Refused, *refusal};
    co_return result;
}

} // namespace veltora::members
