/*
 * Builds the Firestore queries over the admin requests collection and performs the writes staff
 * make on a request: resolving, deleting, removing the reported public chat message and deciding
 * an exam change. Queries are returned unrun, for callers to listen to or read. The exam-change
 * decision runs in a transaction that rereads the request and writes only while its status still
 * equals the one the caller showed, reporting Gone, Changed or Written. An approval goes through
 * the account guard, so its member rules are checked in the same transaction.
 */
#include "app/members/requests/request_store.h"

#include "app/members/requests/admin_request.h"
#include "app/services/account_guard.h"
#include "app/services/backends.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"

namespace veltora::members {

using firestore::Array;
using firestore::DocumentReference;
using firestore::Filter;
using firestore::Firestore;
using firestore::Map;
using firestore::Value;

namespace {

Firestore *requestDatabase()
{
    return &services::Backends::database();
}

DocumentReference request(const QString &id)
{
    return requestDatabase()->collection(AdminRequest::kCollection).doc(id);
}

Value typeList(const QStringList &types)
{
    Array values;
    for (const QString &type : types)
        values.append(Value(type));
    return Value(values);
}

// Matches a request the member filed (uid) as well as one about them (targetUid).
Filter aboutMember(const QString &uid)
{
    return Filter::orOf({Filter::where(QStringLiteral("uid"), QStringLiteral("=="), uid),
                         Filter::where(QStringLiteral("targetUid"), QStringLiteral("=="), uid)});
}

QString statusOf(const firestore::DocumentSnapshot &doc)
{
    const Value status = doc.get(QStringLiteral("status"));
    const QString text = status.type() == Value::Type::String ? status.toString() : QString();
    // A missing, non-string or empty status counts as pending, so a request stored without one
    // matches a shown status of pending.
    return text.isEmpty() ? AdminRequest::pending : text;
}

// The maps of a write are made by plain functions: GCC 12 fails on braced string
// literals inside a coroutine.
Map statusField(const QString &status)
{
    return Map{{QStringLiteral("status"), status}};
}

Map freshProgress()
{
    return Map{{QStringLiteral("xp"), 0},
               {QStringLiteral("level"), 1},
               {QStringLiteral("badges"), Array{}}};
}

// Approving an exam change resets the member's progress: completed lessons and granted XP items
// are emptied, and gamification restarts at 0 XP, level 1 and no badges.
Map examChangeProfile(const Value &exam)
{
    return Map{{QStringLiteral("examType"), exam},
               {QStringLiteral("completedLessons"), Map{}},
               {QStringLiteral("gamificationData"), freshProgress()},
               {QStringLiteral("xpGrantedItems"), Array{}}};
}

Map examChangePublicProfile(const Value &exam)
{
    return Map{{QStringLiteral("examType"), exam},
               {QStringLiteral("gamificationData"), freshProgress()}};
}

} // namespace

firestore::Query RequestStore::list(const QStringList &types)
{
    firestore::Query query = requestDatabase()->collection(AdminRequest::kCollection);
    // No types means every type; otherwise an "in" filter over the listed ones.
    if (!types.isEmpty())
        query = query.where(QStringLiteral("type"), QStringLiteral("in"), typeList(types));
    return query.orderBy(QStringLiteral("createdAt"), true);
}

firestore::Query RequestStore::pending(const QStringList &types)
{
    firestore::Query query = requestDatabase()->collection(AdminRequest::kCollection);
    // One type uses equality rather than a one-element "in": {"a"} gives type == "a", while {"a",
    // "b"} gives type in ["a", "b"].
    if (types.size() == 1)
        query = query.where(QStringLiteral("type"), QStringLiteral("=="), types.first());
    else if (!types.isEmpty())
        query = query.where(QStringLiteral("type"), QStringLiteral("in"), typeList(types));
    return query.where(QStringLiteral("status"), QStringLiteral("=="), AdminRequest::pending);
}

firestore::Query RequestStore::violations(const QString &uid)
{
    // A request counts when it is of one of the profanity types and the member either filed it or
    // is its target.
    return requestDatabase()
        ->collection(AdminRequest::kCollection)
        .where(Filter::andOf(
            {aboutMember(uid), Filter::where(QStringLiteral("type"), QStringLiteral("in"),
                                             typeList(AdminRequest::profanityTypes()))}));
}

firestore::Query RequestStore::history(const QString &uid)
{
    return requestDatabase()->collection(AdminRequest::kCollection).where(aboutMember(uid));
}

QCoro::Task<void> RequestStore::resolve(QString requestId)
{
    const DocumentReference ref = request(requestId);
    const Map fields = statusField(AdminRequest::resolved);
    co_await ref.update(fields);
}

QCoro::Task<void> RequestStore::remove(QString requestId)
{
    const DocumentReference ref = request(requestId);
    co_await ref.remove();
}

// The id names a document of public_chat, not of the requests collection; the request itself is
// left as it is.
QCoro::Task<void> RequestStore::removeChatMessage(QString messageId)
{
    const DocumentReference ref
        = requestDatabase()->collection(QStringLiteral("public_chat")).doc(messageId);
    co_await ref.remove();
}

QCoro::Task<RequestStore::Decision> RequestStore::decideExamChange(QString requestId, QString uid,
                                                                   Value requestedExam,
                                                                   bool approve,
                                                                   QString shownStatus)
{
    Firestore *db = requestDatabase();
    const DocumentReference requestRef = request(requestId);
    const DocumentReference profile = db->collection(QStringLiteral("users")).doc(uid);
    const DocumentReference publicProfile = db->collection(QStringLiteral("public_profiles"))
                                                .doc(uid);
    // Stays Gone until a run of the body sets it; the body may run more than once, and the value
    // of its last run is returned.
    Decision decision = Decision::Gone;
    // The body runs again when the request changed between its read and the commit. An
    // approval writes into the member's account: the guard's member rules decide it in the
    // same transaction (never a staff account).
    const services::AccountGuard::Writes writes =
        [&](firestore::Transaction &tx, const firestore::DocumentSnapshot &) -> QCoro::Task<void> {
        const firestore::DocumentSnapshot snapshot = co_await tx.get(requestRef);
        if (!snapshot.exists()) {
            decision = Decision::Gone;
            co_return;
        }
        // The caller's view is stale: with shownStatus pending and the stored status now resolved,
        // the result is Changed and nothing is written.
        if (statusOf(snapshot) != shownStatus) {
            decision = Decision::Changed;
            co_return;
        }
        // The profile writes commit together with the request's new status, so an approval never
        // leaves the request pending.
        if (approve) {
            tx.update(profile, examChangeProfile(requestedExam));
            tx.set(publicProfile, examChangePublicProfile(requestedExam), true);
            tx.update(requestRef, statusField(AdminRequest::resolved));
        } else {
            tx.update(requestRef, statusField(AdminRequest::rejected));
        }
        decision = Decision::Written;
    };
    // Only an approval writes into the member's documents, so only it goes through
    // AccountGuard::enforce, as a MemberData change for uid.
    if (approve) {
        QCoro::Task<void> approving = services::AccountGuard::enforce(
            {services::AccountGuard::Change::MemberData, uid, {}}, writes);
        co_await approving;
        co_return decision;
    }
    // A rejection runs a transaction of its own; the body ignores its snapshot parameter, so an
    // empty snapshot is passed.
    const firestore::DocumentSnapshot unread;
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        QCoro::Task<void> rejecting = writes(tx, unread);
        co_await rejecting;
    };
    // A named body: GCC 12 destroys temporaries of a co_await twice.
    co_await db->runTransaction(body);
    co_return decision;
}

} // namespace veltora::members
