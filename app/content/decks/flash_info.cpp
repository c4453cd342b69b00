/*
 * Converts a quick-info card between a Firestore map and FlashInfo. fromMap reads each of the
 * three keys through textOf, which lets an absent or null value through and throws on any other
 * non-string type. toMap writes the same three keys back.
 */
#include "app/content/decks/flash_info.h"

#include <stdexcept>

namespace veltora::content {

using firestore::Value;

namespace {

QString textOf(const firestore::Map &map, const QString &key)
{
    const Value value = map.value(key);
    // Only a present value of another type is refused, and the error message names the offending
    // key.
    if (!value.isNull() && value.type() != Value::Type::String)
        throw std::runtime_error(
            QStringLiteral("kartın \"%1\" alanı metin değil").arg(key).toStdString());
    return value.toString();
}

} // namespace

FlashInfo FlashInfo::fromMap(const firestore::Map &map)
{
    return {textOf(map, QStringLiteral("id")), textOf(map, QStringLiteral("question")),
            textOf(map, QStringLiteral("answer"))};
}

firestore::Map FlashInfo::toMap() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("question"), question},
            {QStringLiteral("answer"), answer}};
}

} // namespace veltora::content
