/*
 * Builds the staff screens' queries and runs their writes through AccountGuard. Each write is a
 * callback handed to the guard with a change kind and the target uid; the guard decides whether
 * the signed-in account may make the change before the callback writes inside the transaction.
 * updatePermissions uses enforce(), which raises a refusal, and demote uses run(), which answers
 * it. invite and resetPassword use runHeld(), which also runs the caller's password step while the
 * decision is held. demotionRefusal only asks the guard.
 */
#include "app/staff/accounts/staff_store.h"

#include "app/services/backends.h"
#include "app/session/user_role.h"
#include "app/staff/accounts/permission_catalogue.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/document_reference.h"
#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/transaction.h"

namespace veltora::staff {

using firestore::FieldValue;
using firestore::Firestore;
using firestore::Map;
using Guard = services::AccountGuard;

namespace {

const QString kUsers = QStringLiteral("users");
const QString kPublicProfiles = QStringLiteral("public_profiles");

/// The program's database; raises unavailable when there is none.
Firestore *staffDatabase()
{
    // Each operation fetches the database again here rather than keeping the pointer.
    return &services::Backends::database();
}

} // namespace

firestore::Query StaffStore::staffQuery()
{
    // An 'in' filter over exactly the two staff roles, so profiles with any other role never
    // match.
    return staffDatabase()->collection(kUsers).where(QStringLiteral("role"), QStringLiteral("in"),
                                                firestore::Array{session::UserRole::admin,
                                                                 session::UserRole::headManager});
}

firestore::Query StaffStore::auditLogQuery()
{
    return staffDatabase()
        ->collection(QStringLiteral("admin_audit_logs"))
        .orderBy(QStringLiteral("timestamp"), true)
        .limit(kAuditLogLimit);
}

QCoro::Task<void> StaffStore::updatePermissions(QString uid, QMap<QString, bool> permissions)
{
    const firestore::DocumentReference profile = staffDatabase()->collection(kUsers).doc(uid);
    // The permission map is converted as a whole and written as one field value, so keys missing
    // from `permissions` do not survive in the stored map.
    const Map fields{{QStringLiteral("permissions"), PermissionCatalogue::toMap(permissions)}};
    // Named tasks throughout: GCC 12 destroys temporaries of a co_await twice.
    QCoro::Task<void> writing = Guard::enforce({Guard::Change::StaffPermissions, uid, {}},
                                               [&](firestore::Transaction &tx,
                                                   const firestore::DocumentSnapshot &)
                                                   -> QCoro::Task<void> {
                                                   // Only the permissions field is written; the rest of
                                                   // the profile stays as it is.
                                                   tx.update(profile, fields);
                                                   co_return;
                                               });
    co_await writing;
}

QCoro::Task<std::optional<QString>> StaffStore::demotionRefusal(QString uid)
{
    // Runs only the guard's check, with no transaction write, so a screen can ask before offering
    // the action; demote() checks the rule again itself.
    QCoro::Task<std::optional<QString>> checking = Guard::check({Guard::Change::Demotion, uid, {}});
    const std::optional<QString> refusal = co_await checking;
    co_return refusal;
}

QCoro::Task<std::optional<QString>> StaffStore::demote(QString uid)
{
    Firestore *db = staffDatabase();
    const firestore::DocumentReference profile = db->collection(kUsers).doc(uid);
    const firestore::DocumentReference publicProfile = db->collection(kPublicProfiles).doc(uid);
    // deleteField removes permissions entirely rather than storing an empty map; StaffMember then
    // reads the missing field as an empty map.
    const Map demoted{{QStringLiteral("role"), session::UserRole::user},
                      {QStringLiteral("permissions"), FieldValue::deleteField()}};
    const Map publicRole{{QStringLiteral("role"), session::UserRole::user}};
    QCoro::Task<std::optional<QString>> demoting
        = Guard::run({Guard::Change::Demotion, uid, {}},
                     [&](firestore::Transaction &tx,
                         const firestore::DocumentSnapshot &) -> QCoro::Task<void> {
                         tx.update(profile, demoted);
                         // The true flag merges, so the public profile keeps its other fields.
                         tx.set(publicProfile, publicRole, true);
                         co_return;
                     });
    const std::optional<QString> refusal = co_await demoting;
    co_return refusal;
}

QCoro::Task<std::optional<QString>> StaffStore::invite(QString uid, Invitation invitation,
                                                       Guard::Outside setPassword)
{
    // Both flags are set true so that the next sign-in asks for a permanent password. updatedAt is
    // filled in by the server.
    const Map fields{
        {QStringLiteral("displayName"), invitation.displayName},
        {QStringLiteral("email"), invitation.email},
        {QStringLiteral("role"), invitation.role},
        {QStringLiteral("permissions"), PermissionCatalogue::toMap(invitation.permissions)},
        {QStringLiteral("isFirstLogin"), true},
        {QStringLiteral("mustChangePassword"), true},
        {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()},
    };
    const Map publicFields{{QStringLiteral("role"), invitation.role},
                           {QStringLiteral("displayName"), invitation.publicName}};
    Firestore *db = staffDatabase();
    // The change carries the invited role as its third part, which the permission and demotion
    // changes leave empty.
    QCoro::Task<std::optional<QString>> inviting = Guard::runHeld(
        {Guard::Change::StaffInvitation, uid, invitation.role}, setPassword,
        [&](firestore::Transaction &tx,
            const firestore::DocumentSnapshot &profile) -> QCoro::Task<void> {
            // The documents are addressed by the id of the snapshot the guard hands in, not by
            // `uid`, which is empty for an address without an account.
            tx.set(db->collection(kUsers).doc(profile.id()), fields, true);
            tx.set(db->collection(kPublicProfiles).doc(profile.id()), publicFields, true);
            co_return;
        });
    const std::optional<QString> refusal = co_await inviting;
    co_return refusal;
}

QCoro::Task<std::optional<QString>> StaffStore::resetPassword(QString uid,
                                                              Guard::Outside setPassword)
{
    // Only the two flags and updatedAt are written; name, role, permissions and the public profile
    // stay as they are.
    const Map fields{{QStringLiteral("mustChangePassword"), true},
                     {QStringLiteral("isFirstLogin"), true},
                     {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
    Firestore *db = staffDatabase();
    QCoro::Task<std::optional<QString>> resetting = Guard::runHeld(
        {Guard::Change::StaffPassword, uid, {}}, setPassword,
        [&](firestore::Transaction &tx,
            const firestore::DocumentSnapshot &profile) -> QCoro::Task<void> {
            tx.set(db->collection(kUsers).doc(profile.id()), fields, true);
            co_return;
        });
    const std::optional<QString> refusal = co_await resetting;
    co_return refusal;
}

} // namespace veltora::staff
