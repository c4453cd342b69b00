/*
 * Implements the Timestamp conversions, the FieldValue sentinel constructors and the Value variant
 * with its constructors, typed accessors with fallbacks, total ordering, exact equality and debug
 * text. Value keeps one std::variant whose alternative index doubles as its Type. Arrays and maps
 * sit behind shared pointers to const, so copying a Value shares them, and the accessors hand out
 * copies. compare ranks types first, giving integers and doubles one rank compared by exact
 * numeric value, then compares within a type, recursing into arrays, maps and sentinel operands.
 * operator== is stricter than compare: it keeps integers and doubles apart and tells -0.0 from
 * 0.0.
 */
#include "platform/firestore/value.h"

#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace veltora::firestore {

// ---------------------------------------------------------------------------------------------
// Timestamp

Timestamp Timestamp::now()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    Timestamp t;
    // Splits the count into whole seconds and a nanosecond part that must end up in [0, 1e9).
    t.seconds = ns / 1'000'000'000;
    t.nanoseconds = qint32(ns % 1'000'000'000);
    // Before the epoch, C++ division truncates toward zero and leaves a negative remainder;
    // borrowing a second keeps nanoseconds non-negative, so -1 ns becomes seconds -1, nanoseconds
    // 999999999.
    if (t.nanoseconds < 0) {
        t.nanoseconds += 1'000'000'000;
        --t.seconds;
    }
    return t;
}

Timestamp Timestamp::fromDateTime(const QDateTime &dateTime)
{
    return fromMillisecondsSinceEpoch(dateTime.toMSecsSinceEpoch());
}

Timestamp Timestamp::fromMillisecondsSinceEpoch(qint64 ms)
{
    Timestamp t;
    t.seconds = ms / 1000;
    qint64 rest = ms % 1000;
    // Same borrow as in now(): -1 ms gives seconds -1 and nanoseconds 999000000.
    if (rest < 0) {
        rest += 1000;
        --t.seconds;
    }
    t.nanoseconds = qint32(rest * 1'000'000);
    return t;
}

QDateTime Timestamp::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(toMillisecondsSinceEpoch());
}

qint64 Timestamp::toMillisecondsSinceEpoch() const
{
    // Sub-millisecond nanoseconds are dropped; since nanoseconds is non-negative this rounds down,
    // so seconds -1 with 999000000 ns gives -1000 + 999 = -1 ms.
    return seconds * 1000 + nanoseconds / 1'000'000;
}

// ---------------------------------------------------------------------------------------------
// FieldValue

Value FieldValue::serverTimestamp()
{
    FieldValue f;
    f.kind = Kind::ServerTimestamp;
    return Value(f);
}

Value FieldValue::increment(qint64 by)
{
    FieldValue f;
    f.kind = Kind::Increment;
    // The operand keeps its type: this overload holds an Integer Value and the double overload a
    // Double one.
    f.operand = std::make_shared<const Value>(by);
    return Value(f);
}

Value FieldValue::increment(double by)
{
    FieldValue f;
    f.kind = Kind::Increment;
    f.operand = std::make_shared<const Value>(by);
    return Value(f);
}

Value FieldValue::arrayUnion(const Array &elements)
{
    FieldValue f;
    f.kind = Kind::ArrayUnion;
    // The elements are copied once into a shared const array, so copies of the sentinel share
    // them.
    f.elements = std::make_shared<const Array>(elements);
    return Value(f);
}

Value FieldValue::arrayRemove(const Array &elements)
{
    FieldValue f;
    f.kind = Kind::ArrayRemove;
    f.elements = std::make_shared<const Array>(elements);
    return Value(f);
}

Value FieldValue::deleteField()
{
    FieldValue f;
    f.kind = Kind::Delete;
    return Value(f);
}

// ---------------------------------------------------------------------------------------------
// Value

Value::Value() = default;
Value::Value(std::nullptr_t) {}
Value::Value(bool b)
    : m_data(b)
{}
// An int is widened to qint64, so Value(1) and Value(qint64(1)) are both Integer and equal under
// ==.
Value::Value(int i)
    : m_data(qint64(i))
{}
Value::Value(qint64 i)
    : m_data(i)
{}
Value::Value(double d)
    : m_data(d)
{}
// Without this overload a string literal would take the standard pointer-to-bool conversion; the
// bytes are read as UTF-8.
Value::Value(const char *utf8)
    : m_data(QString::fromUtf8(utf8))
{}
Value::Value(const QString &s)
    : m_data(s)
{}
Value::Value(const veltora::firestore::Timestamp &t)
    : m_data(t)
{}
Value::Value(const veltora::firestore::GeoPoint &g)
    : m_data(g)
{}
// Arrays and maps are held behind a shared pointer to const, so copying a Value does not copy the
// container.
Value::Value(const veltora::firestore::Array &a)
    : m_data(std::make_shared<const veltora::firestore::Array>(a))
{}
Value::Value(const veltora::firestore::Map &m)
    : m_data(std::make_shared<const veltora::firestore::Map>(m))
{}
Value::Value(const FieldValue &f)
    : m_data(f)
{}

Value Value::bytes(const QByteArray &b)
{
    Value v;
    v.m_data = Bytes{b};
    return v;
}

Value Value::reference(const QString &documentPath)
{
    Value v;
    v.m_data = Ref{documentPath};
    return v;
}

Value::Type Value::type() const
{
    // The cast assumes the variant's alternatives are declared in the order of Type's enumerators;
    // the default variant, index 0, is what Value() and Value(nullptr) leave, so index 0 must be
    // Null.
    return Type(m_data.index());
}

bool Value::toBool(bool fallback) const
{
    if (auto b = std::get_if<bool>(&m_data))
        return *b;
    return fallback;
}

qint64 Value::toInt(qint64 fallback) const
{
    if (auto i = std::get_if<qint64>(&m_data))
        return *i;
    if (auto d = std::get_if<double>(&m_data)) {
        // NaN has no integer value and yields the fallback; other doubles saturate at the qint64
        // range and otherwise truncate toward zero.
        if (std::isnan(*d))
            return fallback;
        // The literal rounds to 2^63, the first double above qint64's maximum, so this catches
        // every double that would overflow; 1e19 gives the maximum.
        if (*d >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        // -2^63 is representable and maps to the minimum exactly; anything below clamps to it.
        if (*d <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return qint64(*d);
    }
    return fallback;
}

double Value::toDouble(double fallback) const
{
    if (auto d = std::get_if<double>(&m_data))
        return *d;
    // Integers beyond 2^53 in magnitude may round in this conversion.
    if (auto i = std::get_if<qint64>(&m_data))
        return double(*i);
    return fallback;
}

QString Value::toString(const QString &fallback) const
{
    if (auto s = std::get_if<QString>(&m_data))
        return *s;
    // A reference yields its document path, so references read as strings here although compare
    // ranks them apart.
    if (auto r = std::get_if<Ref>(&m_data))
        return r->path;
    return fallback;
}

veltora::firestore::Timestamp Value::toTimestamp() const
{
    if (auto t = std::get_if<veltora::firestore::Timestamp>(&m_data))
        return *t;
    return {};
}

QByteArray Value::toBytes() const
{
    if (auto b = std::get_if<Bytes>(&m_data))
        return b->data;
    return {};
}

veltora::firestore::GeoPoint Value::toGeoPoint() const
{
    if (auto g = std::get_if<veltora::firestore::GeoPoint>(&m_data))
        return *g;
    return {};
}

veltora::firestore::Array Value::toArray() const
{
    // Returns a copy of the shared array; changing it leaves the Value untouched.
    if (auto a = std::get_if<std::shared_ptr<const veltora::firestore::Array>>(&m_data))
        return **a;
    return {};
}

veltora::firestore::Map Value::toMap() const
{
    if (auto m = std::get_if<std::shared_ptr<const veltora::firestore::Map>>(&m_data))
        return **m;
    return {};
}

const FieldValue *Value::fieldValue() const
{
    return std::get_if<FieldValue>(&m_data);
}

namespace {

template<typename T>
int sign(const T &a, const T &b)
{
    // Needs only operator<, so it also serves Timestamp, qsizetype and bool.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Rank of a type in the database's order: integers and doubles share one rank.
int typeRank(Value::Type t)
{
    switch (t) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Boolean:
        return 1;
    // Sharing rank 2 sends an Integer against a Double into the numeric comparison instead of
    // deciding by type.
    case Value::Type::Integer:
    case Value::Type::Double:
        return 2;
    case Value::Type::Timestamp:
        return 3;
    case Value::Type::String:
        return 4;
    case Value::Type::Bytes:
        return 5;
    case Value::Type::Reference:
        return 6;
    case Value::Type::GeoPoint:
        return 7;
    case Value::Type::Array:
        return 8;
    case Value::Type::Map:
        return 9;
    case Value::Type::Sentinel:
        return 10;
    }
    return 11;
}

// Doubles in the database's order: NaN first (and equal to itself), -0.0 == 0.0.
int compareDoubles(double a, double b)
{
    const bool an = std::isnan(a), bn = std::isnan(b);
    if (an || bn)
        return an && bn ? 0 : (an ? -1 : 1);
    // -0.0 < 0.0 is false both ways, so the two compare equal here.
    return sign(a, b);
}

// An integer against a double by exact numeric value.
int compareIntDouble(qint64 i, double d)
{
    if (std::isnan(d))
        return 1;
    // 2^63 and above exceed every qint64, so the integer is smaller; below -2^63 every qint64 is
    // larger; -2^63 itself passes on because it is representable.
    if (d >= 9223372036854775808.0)
        return -1;
    if (d < -9223372036854775808.0)
        return 1;
    const double t = std::trunc(d); // exactly representable in qint64 here
    const qint64 ti = qint64(t);
    if (i != ti)
        return sign(i, ti);
    // Equal integer parts are settled by the fraction: 3 against 3.5 leaves 0.5, so the integer is
    // smaller (-1); -3 against -3.5 leaves -0.5, so the integer is larger (1).
    const double frac = d - t;
    return frac > 0 ? -1 : (frac < 0 ? 1 : 0);
}

// Code point order of UTF-16 text, which is the order of its UTF-8 bytes.
inline char16_t fixUp(char16_t c)
{
    // UTF-16 units sort like code points except that surrogates D800–DFFF, which encode code
    // points above FFFF, fall below E000–FFFF; moving surrogates up to F800–FFFF and E000–FFFF
    // down to D800–F7FF restores code point order, so U+FF01 (now F701) sorts before surrogate
    // D83D (now F83D).
    if (c >= 0xE000)
        return char16_t(c - 0x800);
    if (c >= 0xD800)
        return char16_t(c + 0x2000);
    return c;
}

int compareStrings(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *pa = a.constData(), *pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = pa[i].unicode(), cb = pb[i].unicode();
        // Only the first differing unit decides, so fixUp is applied there alone; when one string
        // is a prefix of the other, the shorter sorts first.
        if (ca != cb)
            return fixUp(ca) < fixUp(cb) ? -1 : 1;
    }
    return sign(a.size(), b.size());
}

int compareBytes(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    if (n > 0) {
        // memcmp compares unsigned bytes, so 0x80 sorts after 0x7F.
        const int c = std::memcmp(a.constData(), b.constData(), size_t(n));
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return sign(a.size(), b.size());
}

// Document paths compare segment by segment.
int comparePaths(const QString &a, const QString &b)
{
    // Splitting keeps separators out of the comparison: "c/a/x" against "c/a-b/y" compares "a"
    // with its extension "a-b", so it sorts first, whereas whole strings would put '-' (2D) before
    // '/' (2F) and order them the other way.
    const QStringList sa = a.split(QLatin1Char('/'));
    const QStringList sb = b.split(QLatin1Char('/'));
    const qsizetype n = std::min(sa.size(), sb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int c = compareStrings(sa[i], sb[i]);
        if (c != 0)
            return c;
    }
    return sign(sa.size(), sb.size());
}

bool needsUtf8Sort(const QString &s)
{
    for (QChar c : s) {
        // Below D800, UTF-16 and code point order agree, so keys made only of such units need no
        // re-sort.
        if (c.unicode() >= 0xD800)
            return true;
    }
    return false;
}

// Map keys in UTF-8 byte order (QMap holds them in UTF-16 order).
QStringList utf8OrderedKeys(const Map &m)
{
    QStringList keys = m.keys();
    // The sort runs only when some key has a unit at or above D800, since QMap's order is
    // otherwise already right.
    if (std::any_of(keys.cbegin(), keys.cend(), needsUtf8Sort)) {
        std::stable_sort(keys.begin(), keys.end(), [](const QString &x, const QString &y) {
            return compareStrings(x, y) < 0;
        });
    }
    return keys;
}

QString quoted(const QString &s)
{
    // Escapes only quotes and backslashes; every other character, control characters included, is
    // copied as it is.
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

int Value::compare(const Value &a, const Value &b)
{
    const Type ta = a.type(), tb = b.type();
    const int ra = typeRank(ta), rb = typeRank(tb);
    // Types of different rank order by rank alone, so any boolean sorts before any number.
    if (ra != rb)
        return ra < rb ? -1 : 1;

    switch (ta) {
    case Type::Null:
        return 0;
    case Type::Boolean:
        return sign(std::get<bool>(a.m_data), std::get<bool>(b.m_data));
    case Type::Integer:
        if (tb == Type::Integer)
            return sign(std::get<qint64>(a.m_data), std::get<qint64>(b.m_data));
        return compareIntDouble(std::get<qint64>(a.m_data), std::get<double>(b.m_data));
    case Type::Double:
        if (tb == Type::Double)
            return compareDoubles(std::get<double>(a.m_data), std::get<double>(b.m_data));
        // A Double against an Integer reuses compareIntDouble with the operands swapped and
        // negates it: 2.5 against 2 gives -(-1) = 1.
        return -compareIntDouble(std::get<qint64>(b.m_data), std::get<double>(a.m_data));
    case Type::Timestamp:
        return sign(std::get<veltora::firestore::Timestamp>(a.m_data),
                    std::get<veltora::firestore::Timestamp>(b.m_data));
    case Type::String:
        return compareStrings(std::get<QString>(a.m_data), std::get<QString>(b.m_data));
    case Type::Bytes:
        return compareBytes(std::get<Bytes>(a.m_data).data, std::get<Bytes>(b.m_data).data);
    case Type::Reference:
        return comparePaths(std::get<Ref>(a.m_data).path, std::get<Ref>(b.m_data).path);
    case Type::GeoPoint: {
        const auto &ga = std::get<veltora::firestore::GeoPoint>(a.m_data);
        const auto &gb = std::get<veltora::firestore::GeoPoint>(b.m_data);
        // Latitude decides first and longitude only breaks ties.
        const int c = compareDoubles(ga.latitude, gb.latitude);
        return c != 0 ? c : compareDoubles(ga.longitude, gb.longitude);
    }
    case Type::Array: {
        const auto &xa = *std::get<std::shared_ptr<const veltora::firestore::Array>>(a.m_data);
        const auto &xb = *std::get<std::shared_ptr<const veltora::firestore::Array>>(b.m_data);
        const qsizetype n = std::min(xa.size(), xb.size());
        for (qsizetype i = 0; i < n; ++i) {
            const int c = compare(xa[i], xb[i]);
            if (c != 0)
                return c;
        }
        // With all shared elements equal, the shorter array sorts first, so [1] < [1, 2].
        return sign(xa.size(), xb.size());
    }
    case Type::Map: {
        const auto &ma = *std::get<std::shared_ptr<const veltora::firestore::Map>>(a.m_data);
        const auto &mb = *std::get<std::shared_ptr<const veltora::firestore::Map>>(b.m_data);
        // Keys are walked in the same order strings compare, not QMap's UTF-16 order.
        const QStringList ka = utf8OrderedKeys(ma), kb = utf8OrderedKeys(mb);
        const qsizetype n = std::min(ka.size(), kb.size());
        for (qsizetype i = 0; i < n; ++i) {
            // At each position the key is compared before its value, so {a: 9} sorts before {b:
            // 0}.
            int c = compareStrings(ka[i], kb[i]);
            if (c != 0)
                return c;
            c = compare(ma.value(ka[i]), mb.value(kb[i]));
            if (c != 0)
                return c;
        }
        // With all shared entries equal, the map with fewer keys sorts first.
        return sign(ka.size(), kb.size());
    }
    case Type::Sentinel: {
        const FieldValue &fa = std::get<FieldValue>(a.m_data);
        const FieldValue &fb = std::get<FieldValue>(b.m_data);
        // Sentinels order by kind, then by increment operand or array elements; two
        // serverTimestamp or two delete sentinels always tie.
        if (fa.kind != fb.kind)
            return sign(int(fa.kind), int(fb.kind));
        if (fa.operand && fb.operand)
            return compare(*fa.operand, *fb.operand);
        if (fa.elements && fb.elements)
            return compare(Value(*fa.elements), Value(*fb.elements));
        return 0;
    }
    }
    return 0;
}

bool Value::operator==(const Value &o) const
{
    // Exact equality: types are kept apart (1 is not 1.0); NaN equals NaN.
    if (type() != o.type())
        return false;
    switch (type()) {
    case Type::Double: {
        const double a = std::get<double>(m_data), b = std::get<double>(o.m_data);
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b);
        // Unlike compare, -0.0 and 0.0 differ here, and 1.0 never equals integer 1 because the
        // types were checked first.
        return a == b && std::signbit(a) == std::signbit(b);
    }
    case Type::GeoPoint:
        // Geo points go through compare, so -0.0 matches 0.0 in their coordinates, unlike plain
        // doubles.
        return compare(*this, o) == 0;
    case Type::Array: {
        const auto &xa = *std::get<std::shared_ptr<const veltora::firestore::Array>>(m_data);
        const auto &xb = *std::get<std::shared_ptr<const veltora::firestore::Array>>(o.m_data);
        // QList equality applies Value::operator== element by element, so nested values follow the
        // same exact rule.
        return xa == xb;
    }
    case Type::Map: {
        const auto &ma = *std::get<std::shared_ptr<const veltora::firestore::Map>>(m_data);
        const auto &mb = *std::get<std::shared_ptr<const veltora::firestore::Map>>(o.m_data);
        // QMap equality compares keys and applies Value::operator== to each value.
        return ma == mb;
    }
    case Type::Sentinel: {
        const FieldValue &fa = std::get<FieldValue>(m_data);
        const FieldValue &fb = std::get<FieldValue>(o.m_data);
        // Sentinels are equal only when kind and the presence of operand and elements match and
        // those then match exactly, so an increment by 1 differs from an increment by 1.0.
        if (fa.kind != fb.kind || bool(fa.operand) != bool(fb.operand)
            || bool(fa.elements) != bool(fb.elements))
            return false;
        if (fa.operand && !(*fa.operand == *fb.operand))
            return false;
        if (fa.elements && !(*fa.elements == *fb.elements))
            return false;
        return true;
    }
    case Type::Null:
        return true;
    case Type::Boolean:
        return std::get<bool>(m_data) == std::get<bool>(o.m_data);
    case Type::Integer:
        return std::get<qint64>(m_data) == std::get<qint64>(o.m_data);
    case Type::Timestamp:
        return toTimestamp() == o.toTimestamp();
    case Type::String:
        return std::get<QString>(m_data) == std::get<QString>(o.m_data);
    case Type::Bytes:
        return std::get<Bytes>(m_data) == std::get<Bytes>(o.m_data);
    case Type::Reference:
        return std::get<Ref>(m_data) == std::get<Ref>(o.m_data);
    }
    return false;
}

QString Value::debugString() const
{
    switch (type()) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Boolean:
        return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Integer:
        return QString::number(std::get<qint64>(m_data));
    case Type::Double: {
        const double d = std::get<double>(m_data);
        // 17 significant digits are enough for any finite double to read back as the same value.
        QString s = QString::number(d, 'g', 17);
        // A whole finite number gains ".0" so 1.0 prints as 1.0 and stays apart from integer 1;
        // inf and nan get no suffix.
        if (std::isfinite(d) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QStringLiteral(".0");
        return s;
    }
    case Type::Timestamp: {
        const auto t = toTimestamp();
        return QStringLiteral("Timestamp(%1, %2)").arg(t.seconds).arg(t.nanoseconds);
    }
    case Type::String:
        return quoted(std::get<QString>(m_data));
    case Type::Bytes:
        // Bytes print as lowercase hex, two characters per byte.
        return QStringLiteral("bytes(%1)").arg(QString::fromLatin1(toBytes().toHex()));
    case Type::Reference:
        return QStringLiteral("ref(%1)").arg(std::get<Ref>(m_data).path);
    case Type::GeoPoint: {
        const auto g = toGeoPoint();
        return QStringLiteral("GeoPoint(%1, %2)").arg(g.latitude).arg(g.longitude);
    }
    case Type::Array: {
        QStringList parts;
        for (const Value &v : *std::get<std::shared_ptr<const veltora::firestore::Array>>(m_data))
            parts << v.debugString();
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Type::Map: {
        QStringList parts;
        const auto &m = *std::get<std::shared_ptr<const veltora::firestore::Map>>(m_data);
        // Entries follow QMap's key order, which can differ from the order compare uses for keys
        // with units at or above D800.
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            parts << quoted(it.key()) + QStringLiteral(": ") + it.value().debugString();
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Type::Sentinel: {
        const FieldValue &f = std::get<FieldValue>(m_data);
        switch (f.kind) {
        case FieldValue::Kind::ServerTimestamp:
            return QStringLiteral("FieldValue.serverTimestamp()");
        case FieldValue::Kind::Increment:
            // A sentinel without its operand or elements prints with empty parentheses.
            return QStringLiteral("FieldValue.increment(%1)")
                .arg(f.operand ? f.operand->debugString() : QString());
        case FieldValue::Kind::ArrayUnion:
            return QStringLiteral("FieldValue.arrayUnion(%1)")
                .arg(f.elements ? Value(*f.elements).debugString() : QString());
        case FieldValue::Kind::ArrayRemove:
            return QStringLiteral("FieldValue.arrayRemove(%1)")
                .arg(f.elements ? Value(*f.elements).debugString() : QString());
        case FieldValue::Kind::Delete:
            return QStringLiteral("FieldValue.delete()");
        }
    }
    }
    return {};
}

} // namespace veltora::firestore
