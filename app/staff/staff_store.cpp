/*
 * Reads and writes the staff screens use on `users`, `public_profiles` and `admin_audit_logs`,
 * each obtained through database(). The two query functions return queries without running them.
 * Each write is a single awaited call, except demote(), which awaits demotionRefusal() first and
 * then, only when nothing is refused, awaits two writes in order: the private profile, then the
 * public one. Each task is stored in a local before it is awaited.
 */
#include "app/staff/staff_store.h"

#include "app/services/backends.h"
#include "app/session/user_role.h"
#include "app/staff/permission_catalogue.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/document_reference.h"
#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/firestore_exception.h"

namespace veltora::staff {

using firestore::FieldValue;
using firestore::Firestore;
using firestore::Map;

namespace {

// Collection names that several operations share.
const QString kUsers = QStringLiteral("users");
const QString kPublicProfiles = QStringLiteral("public_profiles");

/// The program's database; raises unavailable when there is none.
Firestore *database()
{
    return &services::Backends::database();
}

} // namespace

firestore::Query StaffStore::staffQuery()
{
    // One `in` filter matches either staff role in a single query.
    return database()->collection(kUsers).where(QStringLiteral("role"), QStringLiteral("in"),
                                                firestore::Array{session::UserRole::admin,
                                                                 session::UserRole::headManager});
}

firestore::Query StaffStore::auditLogQuery()
{
    return database()
        ->collection(QStringLiteral("admin_audit_logs"))
        .orderBy(QStringLiteral("timestamp"), true)
        .limit(kAuditLogLimit);
}

QCoro::Task<void> StaffStore::updatePermissions(QString uid, QMap<QString, bool> permissions)
{
    const firestore::DocumentReference profile = database()->collection(kUsers).doc(uid);
    // PermissionCatalogue::toMap turns the flag map into the stored value; update() writes only
    // this field, so the other profile fields are left as they are.
    const Map fields{{QStringLiteral("permissions"), PermissionCatalogue::toMap(permissions)}};
    // Named tasks throughout: GCC 12 destroys temporaries of a co_await twice.
    QCoro::Task<void> writing = profile.update(fields);
    co_await writing;
}

QCoro::Task<std::optional<QString>> StaffStore::demotionRefusal(QString uid, QString viewerUid)
{
    // Checked before any read, so refusing a self-demotion costs no database call.
    if (uid == viewerUid)
        co_return kSelfDemotion;
    Firestore *db = database();
    QCoro::Task<firestore::DocumentSnapshot> reading = db->collection(kUsers).doc(uid).get();
    const firestore::DocumentSnapshot profile = co_await reading;
    // A profile with no `role`, or with any role other than head manager, can be demoted without
    // counting.
    if (profile.get(QStringLiteral("role")).toString() != session::UserRole::headManager)
        co_return std::nullopt;
    const firestore::Query headManagers = db->collection(kUsers)
                                              .where(QStringLiteral("role"), QStringLiteral("=="),
                                                     session::UserRole::headManager);
    // The count includes the account itself. With two head managers the count is 2 and the
    // demotion goes ahead; with one it is refused.
    QCoro::Task<qint64> counting = headManagers.count();
    const qint64 count = co_await counting;
    // A count of 0 is refused as well.
    if (count <= 1)
        co_return kLastHeadManager;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> StaffStore::demote(QString uid, QString viewerUid)
{
    QCoro::Task<std::optional<QString>> checking = demotionRefusal(uid, viewerUid);
    const std::optional<QString> refusal = co_await checking;
    // The refusal text is passed through unchanged and nothing is written.
    if (refusal)
        co_return refusal;
    Firestore *db = database();
    // Role and permissions change in one update, so the account is never left a `user` with staff
    // permissions.
    const Map demoted{{QStringLiteral("role"), session::UserRole::user},
                      {QStringLiteral("permissions"), FieldValue::deleteField()}};
    QCoro::Task<void> updating = db->collection(kUsers).doc(uid).update(demoted);
    co_await updating;
    const Map publicRole{{QStringLiteral("role"), session::UserRole::user}};
    // Runs only after the private update succeeded. The second argument merges, so the public
    // profile keeps its other fields, such as displayName.
    QCoro::Task<void> publishing = db->collection(kPublicProfiles).doc(uid).set(publicRole, true);
    co_await publishing;
    co_return std::nullopt;
}

QCoro::Task<void> StaffStore::writeInvitedProfile(QString uid, QString displayName, QString email,
                                                  QString role, QMap<QString, bool> permissions)
{
    // Both flags are set true so that the next sign-in asks for a permanent password.
    const Map fields{
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("email"), email},
        {QStringLiteral("role"), role},
        {QStringLiteral("permissions"), PermissionCatalogue::toMap(permissions)},
        {QStringLiteral("isFirstLogin"), true},
        {QStringLiteral("mustChangePassword"), true},
        {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()},
    };
    // Merged, so fields of an existing profile that are not listed here remain.
    QCoro::Task<void> writing = database()->collection(kUsers).doc(uid).set(fields, true);
    co_await writing;
}

QCoro::Task<void> StaffStore::writePublicProfile(QString uid, QString role, QString displayName)
{
    const Map fields{{QStringLiteral("role"), role}, {QStringLiteral("displayName"), displayName}};
    QCoro::Task<void> writing = database()->collection(kPublicProfiles).doc(uid).set(fields, true);
    co_await writing;
}

QCoro::Task<void> StaffStore::markPasswordReset(QString uid)
{
    // The same two flags as an invitation, plus updatedAt, which is taken from the server's time.
    const Map fields{{QStringLiteral("mustChangePassword"), true},
                     {QStringLiteral("isFirstLogin"), true},
                     {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
    QCoro::Task<void> writing = database()->collection(kUsers).doc(uid).set(fields, true);
    co_await writing;
}

} // namespace veltora::staff
