/*
 * Reads typed values out of a profile map with fallbacks. Every accessor looks its key up in the
 * stored map, checks the value's type and treats a mismatch as absent. The role answers build on
 * storedRole(), and the permission answers on one pass over the `permissions` map. The emergency
 * code turns any scalar type into text.
 */
#include "app/session/user_profile.h"

#include "app/session/user_role.h"

namespace veltora::session {

using firestore::Value;

UserProfile::UserProfile(const firestore::Map &data)
    : m_data(data)
{}

std::optional<QString> UserProfile::storedRole() const
{
    const Value role = m_data.value(QStringLiteral("role"));
    if (role.type() != Value::Type::String)
        return std::nullopt;
    return role.toString();
}

QString UserProfile::role() const
{
    // An absent or non-text role becomes "user", which mayUsePanel() does not accept.
    return storedRole().value_or(UserRole::user);
}

bool UserProfile::mayUsePanel() const
{
    const std::optional<QString> role = storedRole();
    // Built on storedRole(), not role(), so a missing role is refused outright rather than judged
    // as "user".
    return role && UserRole::mayUsePanel(*role);
}

QMap<QString, bool> UserProfile::permissions() const
{
    QMap<QString, bool> granted;
    const Value permissions = m_data.value(QStringLiteral("permissions"));
    if (permissions.type() != Value::Type::Map)
        return granted;
    const firestore::Map map = permissions.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Only entries holding the boolean true are kept: false, the text "true" or the number 1
        // grant nothing, and hasPermission() answers false for them.
        if (it.value().type() == Value::Type::Boolean && it.value().toBool())
            granted.insert(it.key(), true);
    }
    return granted;
}

bool UserProfile::hasPermission(const QString &moduleTitle) const
{
    return permissions().value(moduleTitle, false);
}

QString UserProfile::displayName(const auth::AuthUser &account) const
{
    const QString stored = text(QStringLiteral("displayName")).trimmed();
    if (!stored.isEmpty())
        return stored;
    const QString own = account.displayName.trimmed();
    if (!own.isEmpty())
        return own;
    // section() keeps the text before the first "@", or the whole address when it has none.
    const QString local = account.email.section(QLatin1Char('@'), 0, 0).trimmed();
    if (!local.isEmpty())
        return local;
    return QStringLiteral("Yönetici");
}

firestore::Array UserProfile::recoveryCodes() const
{
    const Value codes = m_data.value(QStringLiteral("recoveryCodes"));
    return codes.type() == Value::Type::Array ? codes.toArray() : firestore::Array();
}

std::optional<QString> UserProfile::securityPin() const
{
    const Value pin = m_data.value(QStringLiteral("securityPin"));
    switch (pin.type()) {
    case Value::Type::String:
        return pin.toString();
    case Value::Type::Integer:
        return QString::number(pin.toInt());
    case Value::Type::Double: {
        // A whole number stored as a double reads as its digits, as it was entered.
        const double d = pin.toDouble();
        // Example: 482913.0 passes this test and reads "482913"; 12.5 fails it and reads "12.5"
        // through the 17-digit general format.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case Value::Type::Boolean:
        // A boolean reads as the word "true" or "false" rather than as nothing.
        return pin.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return std::nullopt;
    }
}

bool UserProfile::isTrue(const QString &key) const
{
    const Value value = m_data.value(key);
    return value.type() == Value::Type::Boolean && value.toBool();
}

QString UserProfile::text(const QString &key) const
{
    const Value value = m_data.value(key);
    return value.type() == Value::Type::String ? value.toString() : QString();
}

} // namespace veltora::session
