#pragma once

#include <QString>
#include <QUrl>

namespace veltora::staff {

/// What a new or reset staff member is handed: the name, the sign-in address, the
/// temporary password, the role text and the download code. The password and the code
/// are secrets: they are shown only in the credentials dialog and sent only in the mail.
struct StaffCredentials
{
    QString name;
    QString email;
    QString password;
    QString role;
    QString downloadCode;

    /// "Vt!", four digits from 1000 to 9999, "#", an upper-case and a lower-case ASCII
    /// letter; drawn from the system's secure random source.
    static QString makeTemporaryPassword();
    /// Six digits from 100000 to 999999, from the system's secure random source.
    static QString makeDownloadCode();
    /// "👑 Yönetici" for a head manager, "🛡️ Admin" for any other role.
    static QString roleLabel(const QString &role);

    /// The hand-over message (sixteen lines, no line feed at the end).
    QString invitationText(const QString &downloadPageUrl) const;
    /// A new mail with the hand-over message for the system's mail program.
    QUrl mailtoUrl(const QString &downloadPageUrl) const;
};

} // namespace veltora::staff
