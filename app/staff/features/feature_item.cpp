/*
 * Turns a feature's catalogue values and optional stored entry into the `FeatureItem` the screen
 * shows, and maps a status to its colour and badge text. The two status helpers check for
 * maintenance and coming soon first and give the active look to every other value.
 */
#include "app/staff/features/feature_item.h"

#include "app/ui/theme.h"

namespace veltora::staff {

namespace {

// Only a string value counts; a missing field or any other type gives the fallback.
QString textOr(const firestore::Map &entry, const QString &field, const QString &fallback)
{
    const firestore::Value value = entry.value(field);
    return value.type() == firestore::Value::Type::String ? value.toString() : fallback;
}

} // namespace

FeatureItem FeatureItem::fromMap(const QString &key, const QString &title, const QString &category,
                                 const std::optional<firestore::Map> &stored,
                                 const QString &defaultStatus)
{
    FeatureItem item{.key = key, .title = title, .category = category, .status = defaultStatus};
    // Without a stored entry only the catalogue values apply; the note and time stay empty,
    // support stays allowed and the count stays 0.
    if (!stored)
        return item;
    const firestore::Map &entry = *stored;
    item.title = textOr(entry, QStringLiteral("title"), title);
    item.category = textOr(entry, QStringLiteral("category"), category);
    item.status = textOr(entry, QStringLiteral("status"), defaultStatus);
    item.customNote = textOr(entry, QStringLiteral("customNote"), QString());
    item.estimatedTime = textOr(entry, QStringLiteral("estimatedTime"), QString());
    const firestore::Value allow = entry.value(QStringLiteral("allowAdSupport"));
    // Support stays allowed unless the entry stores a real boolean false.
    item.allowAdSupport = allow.type() == firestore::Value::Type::Boolean ? allow.toBool() : true;
    const firestore::Value count = entry.value(QStringLiteral("supportCount"));
    // Any numeric type is accepted and converted to an integer; anything else counts as no
    // supporters.
    item.supportCount = count.isNumber() ? count.toInt() : 0;
    return item;
}

QColor FeatureItem::statusColor(const QString &status)
{
    if (status == kMaintenance)
        return ui::Theme::amber();
    if (status == kComingSoon)
        return ui::Theme::violet();
    return ui::Theme::green();
}

QString FeatureItem::badgeText(const QString &status)
{
    if (status == kMaintenance)
        return QStringLiteral("Bakım Modu 🛠️");
    if (status == kComingSoon)
        return QStringLiteral("Çok Yakında 🚀");
    return QStringLiteral("Aktif 🟢");
}

} // namespace veltora::staff
