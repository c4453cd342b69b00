#pragma once

#include "platform/firestore/document_reference.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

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

    /// The member's profile, for its live account state.
    static firestore::DocumentReference profile(const QString &uid);
    /// The five mutes of growing length and the ban, in order.
    static QList<Step> ladder();
    /// The rule line under the ladder.
    static QString rulesText();
    /// The latest time a mute may end; a later end is refused before anything is written.
    static QDateTime latestEnd();

    /// The sanctions are written only on a member's existing profile, never a staff
    /// account's, and only by a signed-in staff member (services::AccountGuard): each
    /// answers the refusal, with nothing written, or none.
    ///
    /// Sets `mutedUntil` to `until`, replacing an earlier end, longer or shorter.
    static QCoro::Task<std::optional<QString>> mute(QString uid, QDateTime until);
    /// Sets `isBanned` to true.
    static QCoro::Task<std::optional<QString>> ban(QString uid);
    /// Sets `mutedUntil` to null; leaves `isBanned` alone.
    static QCoro::Task<std::optional<QString>> clearMute(QString uid);
};

} // namespace veltora::members
