// Value::compare and DocumentCodec::sortKey must agree on every pair of values, and both
// must follow the database's order.

#include "platform/firestore/document_codec.h"
#include "platform/firestore/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace veltora::firestore;

namespace {

// Reduces any comparison result to -1, 0 or 1, since compare and memcmp only promise a sign.
int sign(int x)
{
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

// Orders sort keys as unsigned bytes, the way memcmp compares them, with a key that is a prefix of
// the other ranking first, as "a" comes before "ab"; a sort key is only correct if this order
// matches Value::compare.
int keyOrder(const QByteArray &a, const QByteArray &b)
{
    const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    if (c != 0)
        return sign(c);
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Builds strings from UTF-16 literals so that non-ASCII characters and surrogate pairs reach the
// values intact.
QString u(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Groups of equal values, in ascending order.
QList<QList<Value>> orderedGroups()
{
    // NaN of either sign forms one group below -infinity, so NaN is the smallest number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // i64min is -2^63, which a double holds exactly, so it shares a group with
    // -9223372036854775808.0; i64max is 2^63 - 1, which no double holds, so it sits below
    // 9223372036854775808.0.
    const qint64 i64min = std::numeric_limits<qint64>::min();
    const qint64 i64max = std::numeric_limits<qint64>::max();
    // Numbers compare by exact value across int and double: 2^53 + 1 lies strictly between the
    // doubles 9007199254740992.0 and 9007199254740994.0, so it gets a group of its own. Strings
    // compare by UTF-8 bytes, so U+FF5E (EF BD 9E) precedes U+1F600 (F0 9F 98 80), the reverse of
    // UTF-16 order. References compare segment by segment: a/b/c/d precedes a/b-c because segment
    // b precedes b-c, although as whole strings '/' sorts after '-'. Arrays and maps compare entry
    // by entry, with a shorter prefix first.
    return {
        {Value(), Value(nullptr)},
        {Value(false)},
        {Value(true)},
        // numbers
        {Value(nan), Value(-nan)},
        {Value(-inf)},
        {Value(-1e300)},
        {Value(i64min), Value(-9223372036854775808.0)},
        {Value(qint64(-9007199254740993))},
        {Value(qint64(-9007199254740992)), Value(-9007199254740992.0)},
        {Value(-1.5)},
        {Value(-1), Value(-1.0)},
        {Value(-0.5)},
        {Value(-5e-324)},
        {Value(0), Value(0.0), Value(-0.0)},
        {Value(5e-324)},
        {Value(1e-300)},
        {Value(0.5)},
        {Value(1), Value(1.0)},
        {Value(1.5)},
        {Value(2), Value(qint64(2)), Value(2.0)},
        {Value(qint64(9007199254740992)), Value(9007199254740992.0)},
        {Value(qint64(9007199254740993))},
        {Value(qint64(9007199254740994)), Value(9007199254740994.0)},
        {Value(i64max - 1)},
        {Value(i64max)},
        {Value(9223372036854775808.0)},
        {Value(1e300)},
        {Value(inf)},
        // timestamps
        {Value(Timestamp{-5, 0})},
        {Value(Timestamp{0, 0})},
        {Value(Timestamp{0, 1})},
        {Value(Timestamp{1, 0})},
        {Value(Timestamp{1, 999999999})},
        {Value(Timestamp{2, 0})},
        // strings by UTF-8 bytes
        {Value("")},
        {Value(QString(QChar(0)))},
        {Value("A")},
        {Value("a")},
        {Value(QStringLiteral("a") + QChar(0))},
        {Value("ab")},
        {Value("b")},
        {Value(u(u"\u00e9"))},
        {Value(u(u"\uff5e"))},
        {Value(u(u"\U0001F600"))},
        // bytes
        {Value::bytes(QByteArray())},
        {Value::bytes(QByteArray(1, '\0'))},
        {Value::bytes(QByteArray(1, '\0') + QByteArray(1, '\0'))},
        {Value::bytes("\x01")},
        {Value::bytes("\x7f")},
        {Value::bytes("\x80")},
        {Value::bytes("\xff")},
        {Value::bytes(QByteArray("\xff") + QByteArray(1, '\0'))},
        // references: segment by segment
        {Value::reference("a/b")},
        {Value::reference("a/b/c/d")},
        {Value::reference("a/b-c")},
        {Value::reference("a/c")},
        {Value::reference("b/a")},
        // geo points
        {Value(GeoPoint{-10, 5})},
        {Value(GeoPoint{0, -1})},
        {Value(GeoPoint{0, 0})},
        {Value(GeoPoint{1, -100})},
        // arrays
        {Value(Array{})},
        {Value(Array{Value()})},
        {Value(Array{Value(1)}), Value(Array{Value(1.0)})},
        {Value(Array{Value(1), Value("a")})},
        {Value(Array{Value(1.5)})},
        {Value(Array{Value("a")})},
        {Value(Array{Value(Map{})})},
        // maps
        {Value(Map{})},
        {Value(Map{{"", Value(1)}})},
        {Value(Map{{"a", Value(1)}}), Value(Map{{"a", Value(1.0)}})},
        {Value(Map{{"a", Value(1)}, {"b", Value(1)}})},
        {Value(Map{{"a", Value(2)}})},
        {Value(Map{{"a", Value(Map{{"b", Value(1)}})}})},
        {Value(Map{{"b", Value(0)}})},
        {Value(Map{{u(u"\uff5e"), Value(1)}})},
        {Value(Map{{u(u"\U0001F600"), Value(1)}})},
    };
}

} // namespace

TEST(ValueOrder, CompareAndSortKeyAgreeOnEveryPair)
{
    // Each value is tagged with its group index, and every ordered pair is checked, including each
    // value against itself. The expected sign is the order of the two group indices, and both
    // compare and sort-key byte order must produce it.
    const auto groups = orderedGroups();
    QList<std::pair<int, Value>> all;
    for (int g = 0; g < groups.size(); ++g) {
        for (const Value &v : groups[g])
            all.append({g, v});
    }
    for (const auto &[ga, a] : all) {
        const QByteArray ka = DocumentCodec::sortKey(a);
        for (const auto &[gb, b] : all) {
            const QByteArray kb = DocumentCodec::sortKey(b);
            const int expected = ga < gb ? -1 : (ga > gb ? 1 : 0);
            EXPECT_EQ(sign(Value::compare(a, b)), expected)
                << qPrintable(a.debugString()) << " vs " << qPrintable(b.debugString());
            EXPECT_EQ(keyOrder(ka, kb), expected) << "sort keys of " << qPrintable(a.debugString())
                                                  << " vs " << qPrintable(b.debugString());
        }
    }
}

TEST(ValueOrder, EqualValuesGiveEqualKeys)
{
    EXPECT_EQ(DocumentCodec::sortKey(Value(1)), DocumentCodec::sortKey(Value(1.0)));
    EXPECT_EQ(DocumentCodec::sortKey(Value(0.0)), DocumentCodec::sortKey(Value(-0.0)));
    // Equal numbers must encode identically, not merely compare equal, while 2^53 + 1 must not
    // collapse onto 2^53 the way converting it to a double would.
    EXPECT_NE(DocumentCodec::sortKey(Value(qint64(9007199254740993))),
              DocumentCodec::sortKey(Value(9007199254740992.0)));
}

TEST(ValueOrder, NumbersAcrossIntAndDouble)
{
    struct Case
    {
        Value a;
        Value b;
        int expected;
    };
    const Case cases[] = {
        {Value(1), Value(1.0), 0},
        {Value(1), Value(1.5), -1},
        {Value(2), Value(1.5), 1},
        {Value(qint64(9007199254740993)), Value(9007199254740992.0), 1},
        {Value(qint64(9007199254740993)), Value(9007199254740994.0), -1},
        {Value(std::numeric_limits<qint64>::max()), Value(9223372036854775808.0), -1},
        {Value(std::numeric_limits<qint64>::min()), Value(-9223372036854775808.0), 0},
        {Value(-3), Value(-2.5), -1},
        {Value(std::nan("")), Value(std::numeric_limits<qint64>::min()), -1},
        {Value(std::nan("")), Value(-std::numeric_limits<double>::infinity()), -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sign(Value::compare(c.a, c.b)), c.expected)
            << qPrintable(c.a.debugString()) << " vs " << qPrintable(c.b.debugString());
        // Each case is also checked reversed, so compare must be antisymmetric.
        EXPECT_EQ(sign(Value::compare(c.b, c.a)), -c.expected);
    }
}

TEST(ValueOrder, TypeOrder)
{
    // One value per type in rank order; type rank must decide before magnitude, so -1e300 still
    // follows true and GeoPoint{-90, -180} still follows a reference.
    const QList<Value> ascending = {
        Value(),        Value(true),      Value(-1e300),           Value(Timestamp{0, 0}),
        Value(""),      Value::bytes(""), Value::reference("a/b"), Value(GeoPoint{-90, -180}),
        Value(Array{}), Value(Map{}),
    };
    for (int i = 0; i + 1 < ascending.size(); ++i)
        EXPECT_LT(Value::compare(ascending[i], ascending[i + 1]), 0) << i;
}

TEST(ValueEquality, IsExact)
{
    EXPECT_EQ(Value(1), Value(qint64(1)));
    // Equality is stricter than compare: int 1 and double 1.0 differ, as do a string and a
    // reference with the same text, while NaN equals NaN and increments differ by operand type.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
    EXPECT_NE(Value("a/b"), Value::reference("a/b"));
    EXPECT_EQ(Value(Map{{"x", Value(Array{Value(1), Value("y")})}}),
              Value(Map{{"x", Value(Array{Value(1), Value("y")})}}));
    EXPECT_EQ(FieldValue::increment(qint64(2)), FieldValue::increment(qint64(2)));
    EXPECT_NE(FieldValue::increment(qint64(2)), FieldValue::increment(2.0));
    EXPECT_EQ(FieldValue::serverTimestamp().type(), Value::Type::Sentinel);
}

TEST(ValueReaders, FallbacksAndConversions)
{
    // toInt truncates toward zero, 2.9 to 2 and -2.9 to -2, and a string gives back the fallback.
    EXPECT_EQ(Value(2.9).toInt(), 2);
    EXPECT_EQ(Value(-2.9).toInt(), -2);
    EXPECT_EQ(Value("x").toInt(7), 7);
    EXPECT_DOUBLE_EQ(Value(3).toDouble(), 3.0);
    EXPECT_EQ(Value::reference("a/b").toString(), QStringLiteral("a/b"));
    // A number is not turned into text; toString returns the fallback.
    EXPECT_EQ(Value(5).toString(QStringLiteral("fb")), QStringLiteral("fb"));
    EXPECT_TRUE(Value(true).toBool());
    EXPECT_TRUE(Value(1).toBool(true));
}

TEST(TimestampTest, MillisecondsRoundTrip)
{
    const qint64 cases[] = {0, 1, 999, 1000, -1, -1001, 1700000000123};
    for (qint64 ms : cases) {
        const Timestamp t = Timestamp::fromMillisecondsSinceEpoch(ms);
        // nanoseconds must stay in [0, 1e9) for negative inputs too: -1 ms becomes -1 second plus
        // 999000000 nanoseconds, and -1001 ms becomes -2 seconds plus 999000000, both converting
        // back exactly, also through QDateTime.
        EXPECT_GE(t.nanoseconds, 0);
        EXPECT_LT(t.nanoseconds, 1'000'000'000);
        EXPECT_EQ(t.toMillisecondsSinceEpoch(), ms) << ms;
        EXPECT_EQ(Timestamp::fromDateTime(t.toDateTime()), t) << ms;
    }
    const Timestamp a = Timestamp::now();
    const Timestamp b = Timestamp::now();
    // Two successive calls to now must never go backwards.
    EXPECT_LE(a, b);
}
