/*
 * Decides whether the signed-in account may make an account change, and applies that change's
 * writes inside the same transaction that read the facts. rule() judges a Request against Facts
 * without any I/O, and refusal() adds the busy answer when a live hold covers an account.
 * transact() fills Facts from the profiles, the blog author record and the hold documents, then
 * writes when allowed. run(), check() and enforce() use one plain transaction. runHeld() holds the
 * accounts, runs `outside` between two transactions and ends the holds in the second; release()
 * ends them after a failure or refusal.
 */
#include "app/services/account_guard.h"

#include "app/services/admin_auth_service.h"
#include "app/services/backends.h"
#include "app/services/service_exception.h"
#include "app/session/user_role.h"
#include "platform/auth/auth_backend.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"

#include <QDateTime>
#include <QDebug>
#include <QUuid>

#include <exception>

namespace veltora::services {

using firestore::DocumentReference;
using firestore::DocumentSnapshot;
using firestore::Map;
using firestore::Value;
using session::UserRole;

namespace {

const QString kUsers = QStringLiteral("users");
const QString kBlogAuthors = QStringLiteral("blog_authors");

/// The profile's role; an absent or non-text role reads as an ordinary member.
QString roleOf(const DocumentSnapshot &profile)
{
    const Value role = profile.get(QStringLiteral("role"));
    // An empty text role also reads as an ordinary member, so every existing profile yields some
    // role.
    return role.type() == Value::Type::String && !role.toString().isEmpty() ? role.toString()
                                                                            : UserRole::user;
}

} // namespace

// what() carries the text converted to UTF-8, while m_text keeps the QString as given.
AccountGuard::Refusal::Refusal(const QString &text)
    : std::runtime_error(text.toStdString())
    , m_text(text)
{}

std::optional<QString> AccountGuard::refusal(const Request &request, const Facts &facts)
{
    // A rule refusal wins over busy: a self-demotion while the account is held still answers
    // kSelfDemotion.
    std::optional<QString> refused = rule(request, facts);
    if (!refused && facts.held)
        return kBusy;
    return refused;
}

std::optional<QString> AccountGuard::rule(const Request &request, const Facts &facts)
{
    // An empty target never counts as the viewer's own account.
    const bool self = !request.targetUid.isEmpty() && request.targetUid == facts.viewerUid;
    // This runs before the viewer's rights are checked, so even an account that may not use the
    // panel gets this answer.
    if (request.change == Change::Demotion && self)
        return kSelfDemotion;
    // transact() passes an empty viewer id when nobody is signed in.
    if (facts.viewerUid.isEmpty() || !UserRole::mayUsePanel(facts.viewerRole))
        return kNoRight;
    const bool headManager = UserRole::isHeadManager(facts.viewerRole);
    const bool exists = facts.targetRole.has_value();
    // A target without a profile gets the empty role and is never staff.
    const QString role = facts.targetRole.value_or(QString());
    const bool staffTarget = exists && UserRole::mayUsePanel(role);

    switch (request.change) {
    case Change::MemberRole:
        if (!exists)
            return kNoProfile;
        if (staffTarget)
            return kStaffRole;
        // Any staff member may set an ordinary role, but giving a member a panel role needs the
        // head manager.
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
    case Change::MemberData:
        if (!exists)
            return kNoProfile;
        return staffTarget ? std::optional(kStaffData) : std::nullopt;
    case Change::BlogAuthor:
        // No profile is required here: a missing target is not staff, so it passes.
        return staffTarget ? std::optional(kStaffAuthor) : std::nullopt;
    case Change::BlogAuthorRemoval:
        // The writes keep a staff role as it is.
        return std::nullopt;
    case Change::BlogPassword:
        // All three are needed: a profile, the author role and an existing blog author record.
        if (!exists || role != UserRole::author || !facts.authorRecord)
            return kNotAnAuthor;
        return std::nullopt;
    case Change::StaffInvitation:
        if (!headManager)
            return kStaffRoleByHeadManager;
        // The invited account need not have a profile; only inviting oneself is refused.
        return self ? std::optional(kSelfInvitation) : std::nullopt;
    case Change::StaffPassword:
        if (!headManager)
            return kHeadManagersOnly;
        if (self)
            return kSelfPassword;
        // A missing profile also answers kNotStaff.
        return staffTarget ? std::nullopt : std::optional(kNotStaff);
    case Change::StaffPermissions:
    case Change::Demotion:
        if (!headManager)
            return kHeadManagersOnly;
        return exists ? std::nullopt : std::optional(kNoProfile);
    }
    // Reached only for a change value outside the listed ones.
    return kNoRight;
}

namespace {

/// What a transaction of the guard does with the holds of runHeld().
enum class Holding {
    None, ///< a plain change: refused while another change holds the target
    Take, ///< refused while another change holds the target or the signed-in account; else
          ///< holds both
    End,  ///< as Take, then ends the holds of `holder`
};

const QString kHolds = QStringLiteral("account_holds");

/// Whether the hold keeps a change by `holder` (empty: none) off the account: a hold of
/// another change that has not lapsed.
bool holdsOff(const DocumentSnapshot &hold, const QString &holder)
{
    if (!hold.exists())
        return false;
    // A hold never blocks a change by its own holder. run() passes no holder, so any live hold
    // blocks it.
    if (!holder.isEmpty() && hold.get(QStringLiteral("holder")).toString() == holder)
        return false;
    const Value until = hold.get(QStringLiteral("until"));
    // A hold lapses at `until`, and one without a timestamp counts as lapsed. For example, an
    // `until` one minute ago gives false.
    return until.type() == Value::Type::Timestamp
           && firestore::Timestamp::now() < until.toTimestamp();
}

/// The guard's one transaction: reads the facts (and the holds), checks the rule, runs
/// `writes` when it allows the change and takes or ends holds as `holding` says. `held`
/// names the accounts `holder` holds: filled by Take, read by End.
QCoro::Task<std::optional<QString>> transact(AccountGuard::Request request,
                                             AccountGuard::Writes writes, Holding holding,
                                             QString holder, QStringList *held)
{
    const std::optional<auth::AuthUser> viewer = Backends::currentUser();
    AccountGuard::Facts facts;
    // With no signed-in account, the empty facts always give kNoRight and nothing is read.
    if (!viewer) {
        co_return AccountGuard::refusal(request, facts);
    }
    firestore::Firestore &db = Backends::database();
    const DocumentReference viewerRef = db.collection(kUsers).doc(viewer->uid);
    const bool hasTarget = !request.targetUid.isEmpty();
    // A target id that is no document id (it may come from a member's request) raises
    // the database's invalid-argument here, before anything is read.
    const DocumentReference targetRef = db.collection(kUsers).doc(hasTarget ? request.targetUid
                                                                            : viewer->uid);
    // Without a target, both the target and the author references point at the viewer's own
    // documents.
    const DocumentReference authorRef = db.collection(kBlogAuthors)
                                            .doc(hasTarget ? request.targetUid : viewer->uid);
    // The accounts whose holds keep this change off, then those only this change ends.
    QStringList watched;
    // With viewer v and target t, None watches [t], while Take and End watch [t, v]; when t equals
    // v, only [v] is watched.
    if (hasTarget)
        watched << request.targetUid;
    if (holding != Holding::None && !watched.contains(viewer->uid))
        watched << viewer->uid;
    QStringList ending;
    // Lists the held accounts this change no longer watches. If the first transaction held [t0, v]
    // and `outside` then named t1, End watches [t1, v] and ends the hold on t0.
    if (holding == Holding::End && held) {
        for (const QString &uid : *held) {
            if (!watched.contains(uid))
                ending << uid;
        }
    }
    // Watched ids come first, so the first watched.size() snapshots read below are the watched
    // holds.
    const QStringList holdIds = watched + ending;
    std::optional<QString> refused;
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        // Reset so that each run of the body starts from empty facts.
        facts = {};
        facts.viewerUid = viewer->uid;
        const DocumentSnapshot viewerProfile = co_await tx.get(viewerRef);
        facts.viewerRole = viewerProfile.exists() ? roleOf(viewerProfile) : QString();
        // When the target is the viewer, or there is no target, the viewer's snapshot serves as
        // the target and saves a read.
        DocumentSnapshot target = viewerProfile;
        if (hasTarget && request.targetUid != viewer->uid)
            target = co_await tx.get(targetRef);
        // Without a named target, the role stays empty even though `target` holds the viewer's
        // profile.
        facts.targetRole = hasTarget && target.exists() ? std::optional(roleOf(target))
                                                        : std::nullopt;
        if (request.change == AccountGuard::Change::BlogPassword) {
            const DocumentSnapshot record = co_await tx.get(authorRef);
            facts.authorRecord = record.exists();
        }
        QList<DocumentSnapshot> holds;
        for (const QString &uid : std::as_const(holdIds)) {
            const DocumentReference holdRef = db.collection(kHolds).doc(uid);
            holds << co_await tx.get(holdRef);
        }
        // Only watched holds make the account busy; holds read only for ending belong to this
        // holder.
        for (qsizetype i = 0; i < watched.size(); ++i)
            facts.held = facts.held || holdsOff(holds.at(i), holder);
        refused = AccountGuard::refusal(request, facts);
        // A refusal returns before any write, so neither `writes` nor the holds change anything.
        if (refused)
            co_return;
        if (writes)
            co_await writes(tx, target);
        // Every watched account gets a hold by `holder` that lasts kHoldSeconds from now.
        if (holding == Holding::Take) {
            const Map hold{{QStringLiteral("holder"), holder},
                           {QStringLiteral("until"),
                            firestore::Timestamp::fromMillisecondsSinceEpoch(
                                QDateTime::currentMSecsSinceEpoch()
                                + AccountGuard::kHoldSeconds * 1000)}};
            for (const QString &uid : watched)
                tx.set(db.collection(kHolds).doc(uid), hold);
        } else if (holding == Holding::End) {
            // Removes only the holds still carried by this holder among all those read; a hold
            // taken by another change stays.
            for (const DocumentSnapshot &hold : holds) {
                if (hold.exists() && hold.get(QStringLiteral("holder")).toString() == holder)
                    tx.remove(db.collection(kHolds).doc(hold.id()));
            }
        }
    };
    co_await db.runTransaction(body);
    // The held list is set only after the transaction has run and allowed the change, so End and
    // release() can use it.
    if (holding == Holding::Take && !refused && held)
        *held = watched;
    co_return refused;
}

/// Ends the holds of `holder` after a failure; a failure here only lets them lapse.
QCoro::Task<void> release(QString holder, QStringList held)
{
    // Reads the holds again in a fresh transaction and removes only those still carried by
    // `holder`. Any error is logged and swallowed, so the caller sees the original outcome.
    try {
        firestore::Firestore &db = Backends::database();
        const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
            [&](firestore::Transaction &tx) -> QCoro::Task<void> {
            QList<DocumentSnapshot> holds;
            for (const QString &uid : std::as_const(held)) {
                const DocumentReference holdRef = db.collection(kHolds).doc(uid);
                holds << co_await tx.get(holdRef);
            }
            for (const DocumentSnapshot &hold : holds) {
                if (hold.exists() && hold.get(QStringLiteral("holder")).toString() == holder)
                    tx.remove(db.collection(kHolds).doc(hold.id()));
            }
        };
        co_await db.runTransaction(body);
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Hesap kilidi kaldırılamadı, süresi dolunca kalkacak:"
                             << e.what();
    }
}

} // namespace

QCoro::Task<std::optional<QString>> AccountGuard::run(Request request, Writes writes)
{
    // With no holder and no held list, any live hold on the target refuses the change.
    QCoro::Task<std::optional<QString>> running = transact(request, writes, Holding::None, {},
                                                           nullptr);
    const std::optional<QString> refused = co_await running;
    co_return refused;
}

QCoro::Task<std::optional<QString>> AccountGuard::runHeld(Request request, Outside outside,
                                                          Writes writes)
{
    // A fresh id per call tells this call's holds apart from those of every other change.
    const QString holder = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList held;
    // The first transaction only checks and takes holds; `writes` waits for the second one.
    QCoro::Task<std::optional<QString>> taking = transact(request, {}, Holding::Take, holder,
                                                          &held);
    if (const std::optional<QString> refused = co_await taking)
        co_return refused;

    std::exception_ptr failure;
    std::optional<QString> refused;
    try {
        QCoro::Task<QString> changing = outside();
        // The id that `outside` answers becomes the target that the second transaction checks and
        // writes, for example an account `outside` has just created.
        request.targetUid = co_await changing;
        QCoro::Task<std::optional<QString>> ending = transact(request, writes, Holding::End,
                                                              holder, &held);
        refused = co_await ending;
    } catch (...) {
        // The exception is stored because co_await is not allowed inside a catch handler, and
        // release() must be awaited before rethrowing.
        failure = std::current_exception();
    }
    // On success, End has already removed the holds, so release() runs only after a failure or a
    // refusal.
    if (failure || refused) {
        QCoro::Task<void> releasing = release(holder, held);
        co_await releasing;
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return refused;
}

QCoro::Task<std::optional<QString>> AccountGuard::check(Request request)
{
    // With no writes, the transaction only reads and reports the refusal.
    QCoro::Task<std::optional<QString>> checking = run(request, {});
    const std::optional<QString> refused = co_await checking;
    co_return refused;
}

QCoro::Task<void> AccountGuard::enforce(Request request, Writes writes)
{
    QCoro::Task<std::optional<QString>> running = run(request, writes);
    const std::optional<QString> refused = co_await running;
    // Turns a refusal into a Refusal exception; an allowed change returns normally once its writes
    // are done.
    if (refused)
        throw Refusal(*refused);
}

QCoro::Task<std::optional<QString>> AccountGuard::accountIdOf(QString email)
{
    // Without the account admin the lookup cannot run, so this throws instead of answering that
    // there is no account.
    auth::AccountAdmin *admin = AdminAuthService::accountAdmin();
    if (!admin)
        throw ServiceException(QStringLiteral("Hizmet hesabı yetkilendirme jetonu temin "
                                              "edilemedi."));
    QCoro::Task<std::optional<auth::AuthUser>> lookup = admin->lookupByEmail(email.trimmed());
    const std::optional<auth::AuthUser> account = co_await lookup;
    // When no account matches the trimmed e-mail, the answer is nullopt rather than an exception.
    if (!account)
        co_return std::nullopt;
    co_return account->uid;
}

} // namespace veltora::services
