/*
 * Converts a stored value to display text: integers and doubles go through QString::number,
 * booleans and null become the lowercase words, and every other type uses toString(). For example,
 * the double 3.0 shows as "3" and 2.5 as "2.5".
 */
#include "app/staff/stored_value_text.h"

namespace veltora::staff {

QString StoredValueText::plain(const firestore::Value &value)
{
    switch (value.type()) {
    case firestore::Value::Type::Integer:
        return QString::number(value.toInt());
    case firestore::Value::Type::Double:
        return QString::number(value.toDouble());
    case firestore::Value::Type::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case firestore::Value::Type::Null:
        return QStringLiteral("null");
    default:
        return value.toString();
    }
}

} // namespace veltora::staff
