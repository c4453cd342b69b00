#pragma once

#include "app/members/members/pomodoro_record.h"
#include "platform/firestore/value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::members {

/// A member's profile as the member dialog and its reward dialogs see it: read once when
/// the dialog opens, every field with its default. A field of the wrong type reads as
/// absent.
struct MemberSnapshot
{
    QString uid;
    QString displayName = QStringLiteral("İsimsiz");
    QString email;
    QString photoUrl;
    bool isBanned = false;
    QString role = QStringLiteral("user");
    qint64 veltoraPoints = 0;
    int premiumTier = 0;
    std::optional<QDateTime> premiumUntil; ///< local time
    qint64 xp = 0;
    qint64 level = 1;
    QStringList completedLessons; ///< the keys of `completedLessons`
    QString currentTitle = QStringLiteral("Unvan Yok");
    QString currentFrame = QStringLiteral("Çerçeve Yok");
    QList<PomodoroRecord> pomodoros; ///< as read, unsorted

    /// `data` is the profile document's fields (empty for a missing document).
    static MemberSnapshot fromData(const QString &uid, const firestore::Map &data,
                                   const QList<firestore::Map> &pomodoros = {});

    QString levelText() const;    ///< "3 LVL / 1200 XP"
    QString lessonsText() const;  ///< "4 Tamamlandı"
    QString pomodoroText() const; ///< "12 Oturum"
    QString pointsText() const;   ///< "250 VP"
    /// "STANDART ÜYE" below tier 1, else "PREMIUM ÜYE: " and the tier's label.
    QString premiumText() const;
    bool isPremiumShown() const { return premiumTier >= 1; }
    /// "Bitiş: YYYY-MM-DD" (local date), empty without an end.
    QString premiumEndText() const;
    /// A lesson key as a line: every "-" becomes " ➔ ".
    static QString lessonLine(const QString &key);
};

} // namespace veltora::members
