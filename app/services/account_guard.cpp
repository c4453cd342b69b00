#include "app/services/account_guard.h"

#include "app/services/admin_auth_service.h"
#include "app/services/backends.h"
#include "app/services/service_exception.h"
#include "app/session/user_role.h"
#include "platform/auth/auth_backend.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"

namespace veltora::services {

using firestore::DocumentReference;
using firestore::DocumentSnapshot;
using firestore::Value;
using session::UserRole;

namespace {

const QString kUsers = QStringLiteral("users");
const QString kBlogAuthors = QStringLiteral("blog_authors");

/// The profile's role; an absent or non-text role reads as an ordinary member.
QString roleOf(const DocumentSnapshot &profile)
{
    const Value role = profile.get(QStringLiteral("role"));
    return role.type() == Value::Type::String && !role.toString().isEmpty() ? role.toString()
                                                                            : UserRole::user;
}

} // namespace

AccountGuard::Refusal::Refusal(const QString &text)
    : std::runtime_error(text.toStdString())
    , m_text(text)
{}

std::optional<QString> AccountGuard::refusal(const Request &request, const Facts &facts)
{
    const bool self = !request.targetUid.isEmpty() && request.targetUid == facts.viewerUid;
    if (request.change == Change::Demotion && self)
        return kSelfDemotion;
    if (facts.viewerUid.isEmpty() || !UserRole::mayUsePanel(facts.viewerRole))
        return kNoRight;
    const bool headManager = UserRole::isHeadManager(facts.viewerRole);
    const bool exists = facts.targetRole.has_value();
    const QString role = facts.targetRole.value_or(QString());
    const bool staffTarget = exists && UserRole::mayUsePanel(role);

    switch (request.change) {
    case Change::MemberRole:
        if (!exists)
            return kNoProfile;
        if (staffTarget)
            return kStaffRole;
        if (UserRole::mayUsePanel(request.newRole) && !headManager)
            return kStaffRoleByHeadManager;
        return std::nullopt;
    case Change::MemberBan:
        if (!exists)
            return kNoProfile;
        return staffTarget ? std::optional(kStaffBan) : std::nullopt;
    case Change::Sanction:
        if (!exists)
            return kNoProfile;
        return staffTarget ? std::optional(kStaffSanction) : std::nullopt;
    case Change::TeacherApproval:
        if (!exists)
            return kNoProfile;
        return staffTarget ? std::optional(kStaffRole) : std::nullopt;
    case Change::BlogAuthor:
        return staffTarget ? std::optional(kStaffAuthor) : std::nullopt;
    case Change::BlogPassword:
        if (!exists || role != UserRole::author || !facts.authorRecord)
            return kNotAnAuthor;
        return std::nullopt;
    case Change::StaffInvitation:
        if (!headManager)
            return kStaffRoleByHeadManager;
        return self ? std::optional(kSelfInvitation) : std::nullopt;
    case Change::StaffPassword:
        if (!headManager)
            return kHeadManagersOnly;
        return staffTarget ? std::nullopt : std::optional(kNotStaff);
    case Change::StaffPermissions:
    case Change::Demotion:
        if (!headManager)
            return kHeadManagersOnly;
        return exists ? std::nullopt : std::optional(kNoProfile);
    }
    return kNoRight;
}

QCoro::Task<std::optional<QString>> AccountGuard::run(Request request, Writes writes)
{
    const std::optional<auth::AuthUser> viewer = Backends::currentUser();
    Facts facts;
    if (!viewer) {
        co_return refusal(request, facts);
    }
    facts.viewerUid = viewer->uid;
    firestore::Firestore &db = Backends::database();
    const DocumentReference viewerRef = db.collection(kUsers).doc(viewer->uid);
    const bool hasTarget = !request.targetUid.isEmpty();
    // A target id that is no document id (it may come from a member's request) raises
    // the database's invalid-argument here, before anything is read.
    const DocumentReference targetRef = db.collection(kUsers).doc(hasTarget ? request.targetUid
                                                                            : viewer->uid);
    const DocumentReference authorRef = db.collection(kBlogAuthors)
                                            .doc(hasTarget ? request.targetUid : viewer->uid);
    std::optional<QString> refused;
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        const DocumentSnapshot viewerProfile = co_await tx.get(viewerRef);
        facts.viewerRole = viewerProfile.exists() ? roleOf(viewerProfile) : QString();
        DocumentSnapshot target = viewerProfile;
        if (hasTarget && request.targetUid != viewer->uid)
            target = co_await tx.get(targetRef);
        facts.targetRole = hasTarget && target.exists() ? std::optional(roleOf(target))
                                                        : std::nullopt;
        if (request.change == Change::BlogPassword) {
            const DocumentSnapshot record = co_await tx.get(authorRef);
            facts.authorRecord = record.exists();
        }
        refused = refusal(request, facts);
        if (!refused && writes)
            co_await writes(tx, target);
    };
    co_await db.runTransaction(body);
    co_return refused;
}

QCoro::Task<std::optional<QString>> AccountGuard::check(Request request)
{
    QCoro::Task<std::optional<QString>> checking = run(request, {});
    const std::optional<QString> refused = co_await checking;
    co_return refused;
}

QCoro::Task<void> AccountGuard::enforce(Request request, Writes writes)
{
    QCoro::Task<std::optional<QString>> running = run(request, writes);
    const std::optional<QString> refused = co_await running;
    if (refused)
        throw Refusal(*refused);
}

QCoro::Task<std::optional<QString>> AccountGuard::accountIdOf(QString email)
{
    auth::AccountAdmin *admin = AdminAuthService::accountAdmin();
    if (!admin)
        throw ServiceException(QStringLiteral("Hizmet hesabı yetkilendirme jetonu temin "
                                              "edilemedi."));
    QCoro::Task<std::optional<auth::AuthUser>> lookup = admin->lookupByEmail(email.trimmed());
    const std::optional<auth::AuthUser> account = co_await lookup;
    if (!account)
        co_return std::nullopt;
    co_return account->uid;
}

} // namespace veltora::services
