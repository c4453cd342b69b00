/*
 * Builds a MemberSnapshot from a profile's raw field map and its pomodoro documents, and formats
 * its figures as the dialog's texts. A field is read only when its stored type matches; otherwise
 * the struct's default stays. A missing or malformed document therefore still gives a complete
 * snapshot.
 */
#include "app/members/members/member_snapshot.h"

#include "app/members/members/premium_tier.h"

namespace veltora::members {

using firestore::Map;
using firestore::Value;

namespace {

QString text(const Map &data, const QString &key, const QString &fallback)
{
    const Value v = data.value(key);
    // Only a string value counts; a number stored under the key also yields the fallback.
    return v.type() == Value::Type::String ? v.toString() : fallback;
}

qint64 integer(const Value &v, qint64 fallback)
{
    return v.isNumber() ? v.toInt() : fallback;
}

} // namespace

MemberSnapshot MemberSnapshot::fromData(const QString &uid, const Map &data,
                                        const QList<Map> &pomodoros)
{
    MemberSnapshot m;
    m.uid = uid;
    // Passing the field's current value as the fallback keeps the struct default when the key is
    // missing.
    m.displayName = text(data, QStringLiteral("displayName"), m.displayName);
    m.email = text(data, QStringLiteral("email"), {});
    m.photoUrl = text(data, QStringLiteral("photoURL"), {});
    const Value banned = data.value(QStringLiteral("isBanned"));
    // Only a boolean true bans; a string "true" or a number reads as not banned.
    m.isBanned = banned.type() == Value::Type::Boolean && banned.toBool();
    m.role = text(data, QStringLiteral("role"), m.role);
    m.veltoraPoints = integer(data.value(QStringLiteral("veltoraPoints")), 0);
    // Clamped into int range, so a stored number too large for int becomes INT_MAX instead of
    // wrapping.
    m.premiumTier = int(qBound(qint64(INT_MIN),
                               integer(data.value(QStringLiteral("premiumTier")), 0),
                               qint64(INT_MAX)));
    const Value until = data.value(QStringLiteral("premiumUntil"));
    if (until.type() == Value::Type::Timestamp)
        m.premiumUntil = until.toTimestamp().toDateTime();
    const Value gamification = data.value(QStringLiteral("gamificationData"));
    // xp and level stay 0 and 1 unless gamificationData is a map; inside it each key falls back on
    // its own.
    if (gamification.type() == Value::Type::Map) {
        const Map g = gamification.toMap();
        m.xp = integer(g.value(QStringLiteral("xp")), 0);
        m.level = integer(g.value(QStringLiteral("level")), 1);
    }
    const Value lessons = data.value(QStringLiteral("completedLessons"));
    if (lessons.type() == Value::Type::Map)
        m.completedLessons = lessons.toMap().keys();
    m.currentTitle = text(data, QStringLiteral("currentTitle"), m.currentTitle);
    m.currentFrame = text(data, QStringLiteral("currentFrame"), m.currentFrame);
    for (const Map &p : pomodoros)
        m.pomodoros.append(PomodoroRecord::fromData(p));
    return m;
}

QString MemberSnapshot::levelText() const
{
    return QStringLiteral("%1 LVL / %2 XP").arg(level).arg(xp);
}

QString MemberSnapshot::lessonsText() const
{
    return QStringLiteral("%1 Tamamlandı").arg(completedLessons.size());
}

QString MemberSnapshot::pomodoroText() const
{
    return QStringLiteral("%1 Oturum").arg(pomodoros.size());
}

QString MemberSnapshot::pointsText() const
{
    return QStringLiteral("%1 VP").arg(veltoraPoints);
}

QString MemberSnapshot::premiumText() const
{
    // Negative tiers also count as standard.
    if (premiumTier < 1)
        return QStringLiteral("STANDART ÜYE");
    return QStringLiteral("PREMIUM ÜYE: ") + PremiumTier::labelOf(premiumTier);
}

QString MemberSnapshot::premiumEndText() const
{
    if (!premiumUntil)
        return {};
    return QStringLiteral("Bitiş: ") + premiumUntil->toString(QStringLiteral("yyyy-MM-dd"));
}

QString MemberSnapshot::lessonLine(const QString &key)
{
    QString line = key;
    // "a-b-c" becomes "a ➔ b ➔ c".
    return line.replace(QLatin1Char('-'), QStringLiteral(" ➔ "));
}

} // namespace veltora::members
