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

    /// The rule: why the change is refused, or none when it is allowed.
    static std::optional<QString> refusal(const Request &request, const Facts &facts);

    /// Reads the facts and runs `writes` in one transaction when the rule allows the
    /// change; answers the refusal (nothing written) or none. Raises the database's error.
    static QCoro::Task<std::optional<QString>> run(Request request, Writes writes);
    /// The same check without a write, before a step outside the database (a password
    /// set on the account) that run() follows.
    static QCoro::Task<std::optional<QString>> check(Request request);
    /// run() that raises Refusal instead of answering it.
    static QCoro::Task<void> enforce(Request request, Writes writes);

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
    static inline const QString kStaffAuthor = QStringLiteral(
        "Yönetici hesapları yazar yapılamaz.");
    static inline const QString kNotAnAuthor = QStringLiteral(
        "Bu hesap bir blog yazarına ait değil; şifresi değiştirilmedi.");
    static inline const QString kNotStaff = QStringLiteral(
        "Bu hesap bir yönetici hesabı değil; şifresi buradan yenilenemez.");
    static inline const QString kSelfInvitation = QStringLiteral(
        "Kendi hesabınızı davet edemezsiniz; bu işlem şifrenizi ve rolünüzü değiştirir.");
    /// Only a head manager demotes and never himself, so the one who demotes stays a
    /// head manager: the panel always keeps one.
    static inline const QString kSelfDemotion = QStringLiteral(
        "Kendi yönetici yetkinizi geri alamazsınız; bu işlem sizi panelden çıkarır.");
};

} // namespace veltora::services
