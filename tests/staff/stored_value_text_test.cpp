/*
 * Checks that StoredValueText::plain shows each stored value kind as plain text: integers and
 * doubles as their digits, booleans as true or false, an empty Value as null, and strings
 * unchanged.
 */
#include "app/staff/stored_value_text.h"

#include <gtest/gtest.h>

using namespace veltora;
using firestore::Value;
using staff::StoredValueText;

namespace {

TEST(StoredValueText, ShowsEachKindOfStoredValueAsItIs)
{
    const struct
    {
        Value value;
        QString shown;
    } rows[] = {
        {Value(qint64(250)), QStringLiteral("250")},
        {Value(2.5), QStringLiteral("2.5")},
        {Value(true), QStringLiteral("true")},
        {Value(false), QStringLiteral("false")},
        {Value(), QStringLiteral("null")},
        {Value(QStringLiteral("Altın Çerçeve")), QStringLiteral("Altın Çerçeve")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(StoredValueText::plain(row.value), row.shown) << row.shown.toStdString();
}

} // namespace
