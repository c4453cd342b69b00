/*
 * Builds seeded random member profiles for the Firestore benchmarks and turns stored values back
 * into plain JSON. memberProfile takes a name from randomMemberName and draws every other field
 * from the same generator, so one seed gives the same sequence of profiles. plainJson walks a
 * value recursively, converting arrays and maps element by element.
 */
#include "bench/firestore/member_profile.h"

#include <QJsonArray>
#include <QJsonObject>

#include <iterator>

namespace veltora::bench {

QString randomMemberName(QRandomGenerator &random)
{
    static const char *syllables[] = {"ka", "le", "mi", "no", "ru", "sa", "te", "yi", "zo",
                                      "ba", "ce", "di", "fa", "gu", "ha", "ja", "ol", "er"};
    QString name;
    // bounded(2) yields 0 or 1, so a name has two or three syllables; three could give "kaleyi"
    // before the first letter is raised.
    const int parts = 2 + random.bounded(2);
    for (int i = 0; i < parts; ++i)
        name += QLatin1String(syllables[random.bounded(int(std::size(syllables)))]);
    name[0] = name[0].toUpper();
    // The initial is one of A to Z and the number runs from 0 to 999 unpadded, so "M7" is as
    // likely a form as "M417".
    return name + QLatin1Char(' ') + QChar(QLatin1Char('A' + random.bounded(26)))
           + QStringLiteral("%1").arg(random.bounded(1000));
}

firestore::Map memberProfile(QRandomGenerator &random, int i)
{
    using firestore::Map;
    using firestore::Timestamp;
    // A braced list is evaluated left to right, so the draws follow the written order, and
    // reordering keys changes every profile of a seeded run; createdAt for i = 3 is the base plus
    // 3,000 ms.
    return {{"displayName", randomMemberName(random)},
            {"email", QStringLiteral("member%1@example.org").arg(i)},
            {"role", random.bounded(10) == 0 ? "teacher" : "student"},
            {"examType", random.bounded(2) ? "YKS" : "LGS"},
            {"active", random.bounded(5) != 0},
            {"createdAt", Timestamp::fromMillisecondsSinceEpoch(1700000000000LL + i * 1000LL)},
            {"gamificationData",
             Map{{"xp", qint64(random.bounded(50000))}, {"level", qint64(random.bounded(40))}}}};
}

QJsonValue plainJson(const firestore::Value &value)
{
    switch (value.type()) {
    case firestore::Value::Type::Null:
        return QJsonValue::Null;
    case firestore::Value::Type::Boolean:
        return value.toBool();
    case firestore::Value::Type::Integer:
        return value.toInt();
    case firestore::Value::Type::Double:
        return value.toDouble();
    case firestore::Value::Type::Timestamp:
        return value.toTimestamp().toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case firestore::Value::Type::Array: {
        QJsonArray array;
        for (const firestore::Value &element : value.toArray())
            array.append(plainJson(element));
        return array;
    }
    case firestore::Value::Type::Map: {
        QJsonObject object;
        const firestore::Map map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), plainJson(it.value()));
        return object;
    }
    default:
        return value.toString();
    }
}

} // namespace veltora::bench
