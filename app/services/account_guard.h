#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace veltora::firestore {
class Transaction;
}

namespace veltora::services {

/// The one place that decides who may change an account: its role, permissions, password,
/// ban or sanctions. The account is named by its id (an address is first turned into the
/// id of its account, compared as the accounts compare addresses). The signed-in staff
/// member's profile and the account's profile are read inside the same transaction as the
/// write, so that the commit fails (and the rule is checked again) when either changed
/// meanwhile; a refusal writes nothing.
class AccountGuard
{
public:
    enum class Change {
        MemberRole,       ///< member management's role change (to Request::newRole)
        MemberBan,        ///< member management's ban toggle
        Sanction,         ///< a mute, the ban or lifting a mute from a member's request
        TeacherApproval,  ///< the decision on a teacher application
        MemberData,       ///< a member's points, rewards, cosmetics, premium or exam
        BlogAuthorRemoval, ///< an author's record removed and the author role taken back
        BlogAuthor,       ///< making the account a blog author
        BlogPassword,     ///< a blog author's new temporary password
        StaffInvitation,  ///< the invitation: a staff role (Request::newRole), a new password
        StaffPassword,    ///< a staff card's password reset
        StaffPermissions, ///< a staff member's module permissions
        Demotion,         ///< a staff member made an ordinary member
    };

    struct Request
    {
        Change change = Change::MemberBan;
        /// The account's id; empty for an invitation of an address that has no account.
        QString targetUid;
        QString newRole;
    };

    /// What the rule looks at, read in one transaction.
    struct Facts
    {
        QString viewerUid;
        QString viewerRole;                ///< empty: no signed-in account or no profile
        std::optional<QString> targetRole; ///< none: no profile (an empty role is "user")
        bool authorRecord = false;         ///< `blog_authors/{target}` exists
        bool held = false; ///< another change holds an account this one reads (see runHeld)
    };

    /// A refused change, raised by the stores whose callers show errors; text() is the
    /// Turkish sentence to show as it is.
    class Refusal : public std::runtime_error
    {
    public:
        explicit Refusal(const QString &text);
        QString text() const { return m_text; }

    private:
        QString m_text;
    };

    /// The writes of an allowed change, given the account's profile as read.
    using Writes = std::function<QCoro::Task<void>(firestore::Transaction &,
                                                   const firestore::DocumentSnapshot &)>;

    /// The rule: why the change is refused, or none when it is allowed; kBusy when it
    /// would be allowed but another change holds one of the accounts.
    static std::optional<QString> refusal(const Request &request, const Facts &facts);

    /// Reads the facts and runs `writes` in one transaction when the rule allows the
    /// change; answers the refusal (nothing written) or none. Raises the database's error.
    static QCoro::Task<std::optional<QString>> run(Request request, Writes writes);
    /// The same check without a write, before a step outside the database (a password
    /// set on the account) that run() follows.
    static QCoro::Task<std::optional<QString>> check(Request request);
    /// run() that raises Refusal instead of answering it.
    static QCoro::Task<void> enforce(Request request, Writes writes);

    /// A step outside the database (a password set on the account); answers the id of the
    /// account it changed, which may be new.
    using Outside = std::function<QCoro::Task<QString>()>;
    /// A change whose password is set outside the database, with the decision held across
    /// it: one transaction checks the rule and holds the signed-in account and the target
    /// (`account_holds/{uid}`), so that no other guarded change of either commits until the
    /// hold ends; then `outside` runs; then one transaction checks the rule again for the
    /// account `outside` answered, runs `writes` and ends the hold. Answers the refusal of
    /// the first transaction (nothing done) or of the second, or none. A failure of
    /// `outside` or of the second transaction ends the hold and is raised. A hold left
    /// behind by a program that stopped lapses after kHoldSeconds.
    static QCoro::Task<std::optional<QString>> runHeld(Request request, Outside outside,
                                                       Writes writes);
    static constexpr int kHoldSeconds = 120;

    /// The id of the account that has this address, compared as the accounts compare
    /// addresses (without regard to letter case), or none. Raises when there is no
    /// privileged account service or the lookup fails.
    static QCoro::Task<std::optional<QString>> accountIdOf(QString email);

    static inline const QString kNoRight = QStringLiteral(
        "Bu işlem için yetkiniz yok; oturumunuzdaki hesap yetkili bir hesap değil.");
    static inline const QString kHeadManagersOnly = QStringLiteral(
        "Bu işlemi yalnızca tam yetkili yöneticiler yapabilir.");
    static inline const QString kStaffRoleByHeadManager = QStringLiteral(
        "Personel rolünü yalnızca yöneticiler verebilir.");
    static inline const QString kNoProfile = QStringLiteral(
        "Bu hesabın profil belgesi bulunamadı; işlem yapılmadı.");
    static inline const QString kStaffRole = QStringLiteral(
        "Yönetici hesaplarının rolü buradan değiştirilemez.");
    static inline const QString kStaffBan = QStringLiteral(
        "Yönetici hesapları buradan yasaklanamaz.");
    static inline const QString kStaffSanction = QStringLiteral(
        "Yönetici hesaplarına ceza uygulanamaz.");
    static inline const QString kStaffData = QStringLiteral(
        "Yönetici hesaplarının üyelik bilgileri buradan değiştirilemez.");
    static inline const QString kStaffAuthor = QStringLiteral(
        "Yönetici hesapları yazar yapılamaz.");
    static inline const QString kNotAnAuthor = QStringLiteral(
        "Bu hesap bir blog yazarına ait değil; şifresi değiştirilmedi.");
    static inline const QString kNotStaff = QStringLiteral(
        "Bu hesap bir yönetici hesabı değil; şifresi buradan yenilenemez.");
    static inline const QString kBusy = QStringLiteral(
        "Bu hesapta şu anda başka bir işlem sürüyor; birkaç saniye sonra yeniden deneyin.");
    static inline const QString kSelfPassword = QStringLiteral(
        "Kendi şifrenizi buradan yenileyemezsiniz; şifrenizi profil ayarlarından değiştirin.");
    static inline const QString kSelfInvitation = QStringLiteral(
        "Kendi hesabınızı davet edemezsiniz; bu işlem şifrenizi ve rolünüzü değiştirir.");
    /// Only a head manager demotes and never himself, so the one who demotes stays a
    /// head manager: the panel always keeps one.
    static inline const QString kSelfDemotion = QStringLiteral(
        "Kendi yönetici yetkinizi geri alamazsınız; bu işlem sizi panelden çıkarır.");

private:
    static std::optional<QString> rule(const Request &request, const Facts &facts);
};

} // namespace veltora::services
