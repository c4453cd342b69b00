#pragma once

#include "platform/firestore/document_reference.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

namespace veltora::members {

/// The sanctions on a member's profile `users/{uid}`: a mute until a time
/// (`mutedUntil`), a permanent ban (`isBanned`) and the lifting of a mute. Every
/// operation raises the database's error.
class SanctionStore
{
public:
    /// One button of the sanction ladder.
    struct Step
    {
        QString label;        ///< "1" to "5", "6 (BAN)"
        QString durationText; ///< what the messages name, e.g. "6sa"; empty for the ban
        qint64 seconds = 0;   ///< the mute's length; 0 for the ban
        bool ban = false;
    };

    /// What a sanction found when it read the member's profile first.
    enum class Target {
        Member,  ///< a member: the sanction was written
        Missing, ///< no profile document: nothing was written
        Staff,   ///< an `admin` or `yonetici` account: nothing was written
    };

    /// The member's profile, for its live account state.
    static firestore::DocumentReference profile(const QString &uid);
    /// The five mutes of growing length and the ban, in order.
    static QList<Step> ladder();
    /// The rule line under the ladder.
    static QString rulesText();
    /// The latest time a mute may end; a later end is refused before anything is written.
    static QDateTime latestEnd();

    /// Sets `mutedUntil` to `until` unless the profile is missing or a staff account;
    /// replaces an earlier end, longer or shorter.
    static QCoro::Task<Target> mute(QString uid, QDateTime until);
    /// Sets `isBanned` to true unless the profile is missing or a staff account.
    static QCoro::Task<Target> ban(QString uid);
    /// Sets `mutedUntil` to null; the profile must exist. Leaves `isBanned` alone.
    static QCoro::Task<void> clearMute(QString uid);
};

} // namespace veltora::members
