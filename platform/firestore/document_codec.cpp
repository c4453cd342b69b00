/*
 * Converts a document's field map to and from its stored text. That text is JSON in which each
 * value is a one-key object naming its type. The file also builds byte sort keys whose order
 * follows value order, estimates storage sizes, and checks a document against the storage rules
 * before it is written. Encoding is written by hand, and only sentinels go through nlohmann::json.
 * Decoding scans the top-level object itself, reads common scalars, maps and arrays directly, and
 * leaves the rest to the JSON parser through toJson/fromJson. A per-thread cache shares field-name
 * strings across decoded documents.
 */
#include "platform/firestore/document_codec.h"

#include "platform/firestore/firestore_exception.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <charconv>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace veltora::firestore {

using json = nlohmann::json;

namespace {

// ---------------------------------------------------------------------------------------------
// Typed JSON: every value is an object with one key naming its type.

std::string utf8(const QString &s)
{
    // The byte count is passed explicitly, so embedded zero characters survive the copy.
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

QString fromUtf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// JSON has no NaN or infinity literals, so these become the three strings that decodeDouble
// accepts. Finite values stay numbers.
json encodeDouble(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    return d;
}

double decodeDouble(const json &j)
{
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "NaN")
            return std::nan("");
        if (s == "Infinity")
            return INFINITY;
        if (s == "-Infinity")
            return -INFINITY;
        // Any other string in a number's place means corrupt stored data.
        throw FirestoreException(QStringLiteral("internal"),
                                 QStringLiteral("Kayıtlı bir sayı bozuk."));
    }
    return j.get<double>();
}

json toJson(const Value &v);
Value fromJson(const json &j);

json mapToJson(const Map &m)
{
    json o = json::object();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        o[utf8(it.key())] = toJson(it.value());
    return o;
}

Map mapFromJson(const json &o)
{
    // A non-object where a map is expected is reported as corrupt stored data, not as a parser
    // error.
    if (!o.is_object())
        throw FirestoreException(QStringLiteral("internal"),
                                 QStringLiteral("Kayıtlı bir belge nesne değil."));
    Map m;
    for (auto it = o.begin(); it != o.end(); ++it)
        m.insert(fromUtf8(it.key()), fromJson(it.value()));
    return m;
}

json arrayToJson(const Array &a)
{
    json arr = json::array();
    for (const Value &e : a)
        arr.push_back(toJson(e));
    return arr;
}

Array arrayFromJson(const json &arr)
{
    if (!arr.is_array())
        throw FirestoreException(QStringLiteral("internal"),
                                 QStringLiteral("Kayıtlı bir dizi bozuk."));
    Array a;
    a.reserve(qsizetype(arr.size()));
    for (const json &e : arr)
        a.append(fromJson(e));
    return a;
}

// Every value becomes {"tag": payload}. Integers are written as decimal strings, for example 42
// gives {"int":"42"}. Bytes are written as base64, and timestamps and geo points as two-element
// arrays.
json toJson(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return {{"null", nullptr}};
    case Value::Type::Boolean:
        return {{"bool", v.toBool()}};
    case Value::Type::Integer:
        return {{"int", std::to_string(v.toInt())}};
    case Value::Type::Double:
        return {{"double", encodeDouble(v.toDouble())}};
    case Value::Type::Timestamp: {
        const Timestamp t = v.toTimestamp();
        return {{"ts", json::array({t.seconds, t.nanoseconds})}};
    }
    case Value::Type::String:
        return {{"str", utf8(v.toString())}};
    case Value::Type::Bytes:
        return {{"bytes", v.toBytes().toBase64().toStdString()}};
    case Value::Type::Reference:
        return {{"ref", utf8(v.toString())}};
    case Value::Type::GeoPoint: {
        const GeoPoint g = v.toGeoPoint();
        return {{"geo", json::array({encodeDouble(g.latitude), encodeDouble(g.longitude)})}};
    }
    case Value::Type::Array:
        return {{"arr", arrayToJson(v.toArray())}};
    case Value::Type::Map:
        return {{"map", mapToJson(v.toMap())}};
    // A sentinel keeps its kind as a number. Its operand and elements are written only when
    // present.
    case Value::Type::Sentinel: {
        const FieldValue *f = v.fieldValue();
        json s = {{"kind", int(f->kind)}};
        if (f->operand)
            s["operand"] = toJson(*f->operand);
        if (f->elements)
            s["elements"] = arrayToJson(*f->elements);
        return {{"sentinel", s}};
    }
    }
    return {{"null", nullptr}};
}

Value fromJson(const json &j)
{
    // A stored value must be exactly one member. Anything else is corrupt.
    if (!j.is_object() || j.size() != 1)
        throw FirestoreException(QStringLiteral("internal"),
                                 QStringLiteral("Kayıtlı bir değer bozuk."));
    const auto it = j.begin();
    const std::string &tag = it.key();
    const json &x = it.value();
    if (tag == "null")
        return Value();
    if (tag == "bool")
        return Value(x.get<bool>());
    // The digits go through toLongLong, so a non-number or a value beyond 64 bits is refused
    // instead of wrapped.
    if (tag == "int") {
        const std::string s = x.get<std::string>();
        bool ok = false;
        const qint64 i = QByteArray::fromStdString(s).toLongLong(&ok);
        if (!ok)
            throw FirestoreException(QStringLiteral("internal"),
                                     QStringLiteral("Kayıtlı bir tam sayı bozuk."));
        return Value(i);
    }
    if (tag == "double")
        return Value(decodeDouble(x));
    if (tag == "ts") {
        Timestamp t;
        // at() throws a json exception on a short array, which guarded turns into an internal
        // error.
        t.seconds = x.at(0).get<qint64>();
        t.nanoseconds = x.at(1).get<qint32>();
        return Value(t);
    }
    if (tag == "str")
        return Value(fromUtf8(x.get<std::string>()));
    if (tag == "bytes")
        return Value::bytes(QByteArray::fromBase64(QByteArray::fromStdString(x.get<std::string>())));
    if (tag == "ref")
        return Value::reference(fromUtf8(x.get<std::string>()));
    if (tag == "geo")
        return Value(GeoPoint{decodeDouble(x.at(0)), decodeDouble(x.at(1))});
    if (tag == "arr")
        return Value(arrayFromJson(x));
    if (tag == "map")
        return Value(mapFromJson(x));
    if (tag == "sentinel") {
        FieldValue f;
        f.kind = FieldValue::Kind(x.at("kind").get<int>());
        // Operand and elements are restored only when the stored object has them, matching what
        // toJson wrote.
        if (x.contains("operand"))
            f.operand = std::make_shared<const Value>(fromJson(x.at("operand")));
        if (x.contains("elements"))
            f.elements = std::make_shared<const Array>(arrayFromJson(x.at("elements")));
        return Value(f);
    }
    throw FirestoreException(QStringLiteral("internal"),
                             QStringLiteral("Kayıtlı bir değerin türü bilinmiyor: \"%1\".")
                                 .arg(fromUtf8(tag)));
}

// Runs f and turns any nlohmann::json error into a FirestoreException with code "internal"
// carrying the parser's message. FirestoreExceptions thrown inside f pass through unchanged.
template<typename F>
auto guarded(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const json::exception &e) {
        throw FirestoreException(QStringLiteral("internal"),
                                 QStringLiteral("Kayıtlı veri bozuk: %1")
                                     .arg(QString::fromUtf8(e.what())));
    }
}

// ---------------------------------------------------------------------------------------------
// Sort keys. Every part is self-delimiting, so keys of composite values compare element by
// element. Type tags leave room below them for the end marker 0x00 of arrays and maps.

enum Tag : char {
    // Type tags order values by type: null, bool, number, timestamp, string, bytes, reference, geo
    // point, array, map, sentinel. Integers and doubles share TagNumber, so they interleave by
    // numeric value.
    TagEnd = 0x00,
    TagEntry = 0x01,
    TagNull = 0x05,
    TagBool = 0x0A,
    TagNumber = 0x0F,
    TagTimestamp = 0x14,
    TagString = 0x19,
    TagBytes = 0x1E,
    TagReference = 0x23,
    TagGeoPoint = 0x28,
    TagArray = 0x2D,
    TagMap = 0x32,
    TagSentinel = 0x37,
};

// Number classes, in order.
enum NumberClass : char {
    // NaN sorts first, then negative infinity, negatives, zero, positives and positive infinity,
    // because the class byte comes before any magnitude.
    NumNaN = 0x01,
    NumNegInf = 0x02,
    NumNegative = 0x03,
    NumZero = 0x04,
    NumPositive = 0x05,
    NumPosInf = 0x06,
};

// Most significant byte first, so comparing the bytes compares the unsigned numbers.
void appendBigEndian(QByteArray &out, quint64 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// |value| = 1.fraction * 2^exponent; the fraction's bits are left-aligned in 64 bits.
// Integers up to 2^63 and every finite double have an exact, canonical form here, so
// 1 and 1.0 give the same bytes and int64 beyond 2^53 stays exact.
void appendMagnitude(QByteArray &out, bool negative, int exponent, quint64 fraction)
{
    // Exponent 0 gives 1100 (0x044C). The smallest double exponent, -1074, gives 26, so the stored
    // field never goes negative.
    quint16 e = quint16(exponent + 1100); // doubles reach down to 2^-1074
    if (negative) {
        // Complementing both parts reverses the order for negatives: -2 has the larger magnitude
        // and so gets smaller bytes than -1.
        e = quint16(~e);
        fraction = ~fraction;
    }
    appendBigEndian(out, e, 2);
    appendBigEndian(out, fraction, 8);
}

void appendInteger(QByteArray &out, qint64 i)
{
    // Zero carries no magnitude, so its key ends after the class byte.
    if (i == 0) {
        out.append(char(NumZero));
        return;
    }
    const bool negative = i < 0;
    // The negation is done in unsigned arithmetic, so the minimum int64 gives 2^63 without
    // overflow.
    const quint64 mag = negative ? quint64(0) - quint64(i) : quint64(i);
    const int p = 63 - std::countl_zero(mag);
    // p is the index of the highest set bit. The fraction holds the bits below it shifted to the
    // top. For example, 6 = 110b gives p = 2 and fraction 0x8000000000000000, that is 1.1b * 2^2.
    // p == 0 is handled apart because a 64-bit shift is undefined.
    const quint64 fraction = p == 0 ? 0 : (mag << (64 - p));
    out.append(char(negative ? NumNegative : NumPositive));
    appendMagnitude(out, negative, p, fraction);
}

void appendDouble(QByteArray &out, double d)
{
    if (std::isnan(d)) {
        out.append(char(NumNaN));
        return;
    }
    if (std::isinf(d)) {
        out.append(char(d < 0 ? NumNegInf : NumPosInf));
        return;
    }
    // Negative zero also compares equal to 0 here, so -0.0, 0.0 and integer 0 share one key.
    if (d == 0) {
        out.append(char(NumZero));
        return;
    }
    const bool negative = d < 0;
    int exp = 0;
    // |d| = 2f * 2^(exp-1), so 2f-1 is the fraction in [0, 1), scaled to 64 bits. For 1.0: f = 0.5
    // and exp = 1, so the fraction is 0 and the exponent 0, the same bytes as integer 1. The 52
    // fraction bits scale exactly.
    const double f = std::frexp(std::fabs(d), &exp); // f in [0.5, 1)
    const quint64 fraction = quint64(std::ldexp(2 * f - 1, 64));
    out.append(char(negative ? NumNegative : NumPositive));
    appendMagnitude(out, negative, exp - 1, fraction);
}

// Bytes with 0x00 escaped as 00 FF, ended by 00 01: order-preserving and prefix-free.
void appendEscaped(QByteArray &out, const QByteArray &bytes)
{
    // "a" gives 61 00 01, "a\0" gives 61 00 FF 00 01 and "ab" gives 61 62 00 01. The terminator's
    // 01 sorts below the escape's FF, so "a" < "a\0" < "ab".
    for (char c : bytes) {
        out.append(c);
        if (c == 0)
            out.append(char(0xFF));
    }
    out.append(char(0));
    out.append(char(1));
}

bool utf8Less(const QByteArray &a, const QByteArray &b)
{
    return a < b; // unsigned, byte by byte
}

void appendKey(QByteArray &out, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
        out.append(char(TagNull));
        return;
    case Value::Type::Boolean:
        out.append(char(TagBool));
        // false (0) sorts before true (1).
        out.append(char(v.toBool() ? 1 : 0));
        return;
    case Value::Type::Integer:
        out.append(char(TagNumber));
        appendInteger(out, v.toInt());
        return;
    case Value::Type::Double:
        out.append(char(TagNumber));
        appendDouble(out, v.toDouble());
        return;
    case Value::Type::Timestamp: {
        const Timestamp t = v.toTimestamp();
        out.append(char(TagTimestamp));
        // Flipping the sign bit maps signed to unsigned order: second -1 becomes 0x7FFF…FF and
        // second 0 becomes 0x8000…00, so earlier times sort first. The nanoseconds get the same
        // treatment.
        appendBigEndian(out, quint64(t.seconds) ^ (quint64(1) << 63), 8);
        appendBigEndian(out, quint32(t.nanoseconds) ^ (quint32(1) << 31), 4);
        return;
    }
    case Value::Type::String:
        out.append(char(TagString));
        appendEscaped(out, v.toString().toUtf8());
        return;
    case Value::Type::Bytes:
        out.append(char(TagBytes));
        appendEscaped(out, v.toBytes());
        return;
    case Value::Type::Reference: {
        out.append(char(TagReference));
        // Each segment is prefixed by TagEntry and the list ends with TagEnd. Paths therefore
        // compare segment by segment, and "a/b" sorts before "a/b/c" because 00 < 01.
        const QStringList segments = v.toString().split(QLatin1Char('/'));
        for (const QString &s : segments) {
            out.append(char(TagEntry));
            appendEscaped(out, s.toUtf8());
        }
        out.append(char(TagEnd));
        return;
    }
    case Value::Type::GeoPoint: {
        const GeoPoint g = v.toGeoPoint();
        out.append(char(TagGeoPoint));
        appendDouble(out, g.latitude);
        appendDouble(out, g.longitude);
        return;
    }
    case Value::Type::Array: {
        // After the elements comes TagEnd (00), which is below every type tag. So [1] sorts before
        // [1, 2].
        out.append(char(TagArray));
        for (const Value &e : v.toArray())
            appendKey(out, e);
        out.append(char(TagEnd));
        return;
    }
    case Value::Type::Map: {
        out.append(char(TagMap));
        const Map m = v.toMap();
        // Entries are ordered by their keys' UTF-8 bytes, whatever order the map yields them in.
        // The key then depends only on the map's contents.
        QList<std::pair<QByteArray, const Value *>> entries;
        entries.reserve(m.size());
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            entries.append({it.key().toUtf8(), &it.value()});
        std::sort(entries.begin(), entries.end(),
                  [](const auto &a, const auto &b) { return utf8Less(a.first, b.first); });
        for (const auto &e : entries) {
            out.append(char(TagEntry));
            appendEscaped(out, e.first);
            appendKey(out, *e.second);
        }
        out.append(char(TagEnd));
        return;
    }
    // A sentinel's key is its kind byte followed by the keys of its operand and its elements, when
    // present.
    case Value::Type::Sentinel:
        out.append(char(TagSentinel));
        out.append(char(v.fieldValue()->kind));
        if (v.fieldValue()->operand)
            appendKey(out, *v.fieldValue()->operand);
        if (v.fieldValue()->elements)
            appendKey(out, Value(*v.fieldValue()->elements));
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Sizes by the database's storage size rules.

qint64 stringSize(const QString &s)
{
    // A string counts its UTF-8 bytes plus one: "abc" gives 4.
    return s.toUtf8().size() + 1;
}

qint64 documentNameSize(const QString &path)
{
    // Adds 16 to the sizes of the non-empty segments: "users/u1" gives 16 + 6 + 3 = 25.
    qint64 size = 16;
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        size += stringSize(segment);
    return size;
}

qint64 valueSize(const Value &v);

qint64 mapSize(const Map &m)
{
    qint64 size = 0;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        size += stringSize(it.key()) + valueSize(it.value());
    return size;
}

qint64 valueSize(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Boolean:
        return 1;
    case Value::Type::Integer:
    case Value::Type::Double:
    case Value::Type::Timestamp:
        return 8;
    case Value::Type::String:
        return stringSize(v.toString());
    case Value::Type::Bytes:
        // Bytes count their raw length, without the extra one that strings get.
        return v.toBytes().size();
    case Value::Type::Reference:
        return documentNameSize(v.toString());
    case Value::Type::GeoPoint:
        return 16;
    // Arrays sum their elements. Maps sum each key's string size plus its value's size.
    case Value::Type::Array: {
        qint64 size = 0;
        for (const Value &e : v.toArray())
            size += valueSize(e);
        return size;
    }
    case Value::Type::Map:
        return mapSize(v.toMap());
    case Value::Type::Sentinel: {
        // What the transform will most likely store.
        const FieldValue *f = v.fieldValue();
        // Delete counts 0. arrayUnion counts its elements, arrayRemove counts 0, and any other
        // sentinel counts 8.
        if (f->kind == FieldValue::Kind::Delete)
            return 0;
        if (f->elements) {
            qint64 size = 0;
            if (f->kind == FieldValue::Kind::ArrayUnion) {
                for (const Value &e : *f->elements)
                    size += valueSize(e);
            }
            return size;
        }
        return 8;
    }
    }
    return 0;
}

int valueDepth(const Value &v)
{
    // A map counts one level through depth(), and an array adds one to its deepest element.
    // Scalars count 0, and a sentinel's elements count as an array. For example, {a: [{b: 1}]}
    // gives map {b: 1} = 1, array = 2, document = 3.
    if (v.type() == Value::Type::Map)
        return DocumentCodec::depth(v.toMap());
    if (v.type() == Value::Type::Array) {
        int d = 0;
        for (const Value &e : v.toArray())
            d = std::max(d, valueDepth(e));
        return d + 1;
    }
    if (const FieldValue *f = v.fieldValue()) {
        if (f->elements)
            return valueDepth(Value(*f->elements));
    }
    return 0;
}

// A sentinel may not stand inside an array, nor inside arrayUnion/arrayRemove elements,
// nor be an increment of something else than a number.
void checkSentinels(const Value &v, bool insideArray, const QString &where)
{
    // insideArray stays true through nested maps, so a sentinel in a map inside an array is still
    // refused.
    if (const FieldValue *f = v.fieldValue()) {
        if (insideArray)
            throw FirestoreException(QStringLiteral("invalid-argument"),
                                     QStringLiteral("\"%1\" alanında bir dizinin içinde %2 var; "
                                                    "dönüşümler dizilerin içinde kullanılamaz.")
                                         .arg(where, v.debugString()));
        // An increment needs a numeric operand. A missing operand fails too.
        if (f->kind == FieldValue::Kind::Increment && !(f->operand && f->operand->isNumber()))
            throw FirestoreException(QStringLiteral("invalid-argument"),
                                     QStringLiteral("\"%1\" alanı: artırma için bir sayı gerekir.")
                                         .arg(where));
        // Elements are checked as if inside an array, so a sentinel among arrayUnion elements is
        // refused.
        if (f->elements) {
            for (const Value &e : *f->elements)
                checkSentinels(e, true, where);
        }
        return;
    }
    if (v.type() == Value::Type::Array) {
        for (const Value &e : v.toArray())
            checkSentinels(e, true, where);
    } else if (v.type() == Value::Type::Map) {
        const Map m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            checkSentinels(it.value(), insideArray,
                           where.isEmpty() ? it.key() : where + QLatin1Char('.') + it.key());
    }
}

[[noreturn]] void refuseValue(const QString &where, const QString &why)
{
    throw FirestoreException(QStringLiteral("invalid-argument"),
                             QStringLiteral("\"%1\" alanı: %2.").arg(where, why));
}

/// What the database refuses to store: text with a lone UTF-16 surrogate (in values
/// and field names), a timestamp outside the years 1 to 9999, a geo point off the
/// globe, a reference with an empty id, an array directly inside an array.
void checkStorable(const Value &v, bool insideArray, const QString &where)
{
    // 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z
    constexpr qint64 firstSecond = -62135596800LL;
    constexpr qint64 lastSecond = 253402300799LL;
    switch (v.type()) {
    case Value::Type::String:
        // A lone UTF-16 surrogate has no UTF-8 form, so such text is refused.
        if (!QStringView(v.toString()).isValidUtf16())
            refuseValue(where,
                        QStringLiteral(
                            "metinde bozuk bir karakter (eşi olmayan UTF-16 vekil karakteri) var"));
        break;
    case Value::Type::Reference: {
        const QString path = v.toString();
        // An empty segment, as in "a//b", "/a" or a trailing slash, makes the reference invalid.
        if (!QStringView(path).isValidUtf16() || path.split(QLatin1Char('/')).contains(QString()))
            refuseValue(where, QStringLiteral("geçersiz başvuru \"%1\"").arg(path));
        break;
    }
    case Value::Type::Timestamp: {
        const Timestamp t = v.toTimestamp();
        // Nanoseconds must fall in [0, 999999999]. The seconds must then fall within the range
        // above.
        if (t.nanoseconds < 0 || t.nanoseconds >= 1000000000) {
            refuseValue(where, QStringLiteral("zaman damgasının nanosaniyesi 0 ile 999999999 "
                                              "arasında değil"));
        }
        if (t.seconds < firstSecond || t.seconds > lastSecond)
            refuseValue(where, QStringLiteral("zaman damgası 1 ile 9999 yılları arasında değil"));
        break;
    }
    case Value::Type::GeoPoint: {
        const GeoPoint g = v.toGeoPoint();
        // The condition is negated as a whole, so a NaN coordinate also fails, because every
        // comparison with NaN is false.
        if (!(g.latitude >= -90 && g.latitude <= 90 && g.longitude >= -180 && g.longitude <= 180))
            refuseValue(where, QStringLiteral("coğrafi konum dünyanın dışında (enlem -90 ile "
                                              "90, boylam -180 ile 180 arasında olmalı)"));
        break;
    }
    case Value::Type::Array:
        // An array directly inside an array is refused. A map resets the flag for its values, so
        // [{a: [1]}] is allowed.
        if (insideArray)
            refuseValue(where, QStringLiteral("bir dizinin içinde doğrudan başka bir dizi var"));
        for (const Value &e : v.toArray())
            checkStorable(e, true, where);
        break;
    case Value::Type::Map: {
        const Map m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            const QString path = where.isEmpty() ? it.key() : where + QLatin1Char('.') + it.key();
            if (!QStringView(it.key()).isValidUtf16())
                refuseValue(
                    path,
                    QStringLiteral(
                        "adında bozuk bir karakter (eşi olmayan UTF-16 vekil karakteri) var"));
            checkStorable(it.value(), false, path);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

namespace {

/// Appends `text` as a JSON string.
void appendQuoted(QByteArray &out, QByteArrayView text)
{
    out += '"';
    qsizetype plainFrom = 0;
    // Runs of plain bytes are copied in one append. Only bytes below 0x20, the quote and the
    // backslash are escaped, and UTF-8 bytes above 0x7F pass unchanged.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.data() + plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.append(text.data() + plainFrom, text.size() - plainFrom);
    out += '"';
}

void appendQuoted(QByteArray &out, const QString &text)
{
    appendQuoted(out, QByteArrayView(text.toUtf8()));
}

/// A double as the JSON parser reads it back exactly: the shortest round-tripping digits,
/// with a point or an exponent (so that -0 stays negative); NaN and the infinities as texts.
void appendJsonDouble(QByteArray &out, double d)
{
    if (std::isnan(d)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(d)) {
        out += d > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    char digits[64];
    // to_chars without a precision writes the shortest digits that read back to the same double.
    // 64 characters hold any such output.
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, d);
    const QByteArrayView written(digits, end - digits);
    out += written;
    // Whole values get a fraction part: 3.0 gives "3", written as "3.0". 1e21 already has an
    // exponent and is left as is.
    if (!written.contains('.') && !written.contains('e'))
        out += ".0";
}

void appendValue(QByteArray &out, const Value &v);

void appendMap(QByteArray &out, const Map &m)
{
    out += '{';
    // Members are written in the map's own iteration order. No sorting happens here, unlike in the
    // sort key.
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        if (it != m.cbegin())
            out += ',';
        appendQuoted(out, it.key());
        out += ':';
        appendValue(out, it.value());
    }
    out += '}';
}

void appendValue(QByteArray &out, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
        out += R"({"null":null})";
        return;
    case Value::Type::Boolean:
        out += v.toBool() ? R"({"bool":true})" : R"({"bool":false})";
        return;
    case Value::Type::Integer:
        // Integers are quoted decimals, the form that plainScalar and fromJson both read back.
        out += R"({"int":")" + QByteArray::number(v.toInt()) + R"("})";
        return;
    case Value::Type::Double:
        out += R"({"double":)";
        appendJsonDouble(out, v.toDouble());
        out += '}';
        return;
    case Value::Type::Timestamp: {
        const Timestamp t = v.toTimestamp();
        out += R"({"ts":[)" + QByteArray::number(t.seconds) + ',' + QByteArray::number(t.nanoseconds)
               + "]}";
        return;
    }
    case Value::Type::String:
        out += R"({"str":)";
        appendQuoted(out, v.toString());
        out += '}';
        return;
    case Value::Type::Bytes:
        out += R"({"bytes":")" + v.toBytes().toBase64() + R"("})";
        return;
    case Value::Type::Reference:
        out += R"({"ref":)";
        appendQuoted(out, v.toString());
        out += '}';
        return;
    case Value::Type::GeoPoint: {
        const GeoPoint g = v.toGeoPoint();
        out += R"({"geo":[)";
        appendJsonDouble(out, g.latitude);
        out += ',';
        appendJsonDouble(out, g.longitude);
        out += "]}";
        return;
    }
    case Value::Type::Array: {
        out += R"({"arr":[)";
        const Array elements = v.toArray();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            if (i > 0)
                out += ',';
            appendValue(out, elements.at(i));
        }
        out += "]}";
        return;
    }
    case Value::Type::Map:
        out += R"({"map":)";
        appendMap(out, v.toMap());
        out += '}';
        return;
    case Value::Type::Sentinel:
        // Sentinels go through the nlohmann tree. Its dump has the same tagged shape, and decoding
        // reaches it through the parser fallback.
        out += QByteArray::fromStdString(toJson(v).dump());
        return;
    }
    out += R"({"null":null})";
}

} // namespace

// The top level is a plain JSON object of field name to tagged value, without a {"map": …}
// wrapper. decode() reads it with readObject.
QByteArray DocumentCodec::encode(const Map &fields)
{
    // Written directly: building the parser's tree of the document first took longer than
    // writing its text.
    QByteArray out;
    out.reserve(256);
    appendMap(out, fields);
    return out;
}


namespace {

[[noreturn]] void malformed()
{
    throw FirestoreException(QStringLiteral("internal"), QStringLiteral("Kayıtlı veri bozuk."));
}

/// The position after the JSON string that starts at `at` (its opening quote).
qsizetype skipString(const char *text, qsizetype size, qsizetype at)
{
    // Finds each quote with memchr and counts the backslashes right before it. An even count, as
    // in "a\\", means the quote ends the string. An odd count means it is escaped, so the search
    // goes on. With no closing quote the text is malformed.
    qsizetype i = at + 1;
    while (i < size) {
        const auto quote = static_cast<const char *>(std::memchr(text + i, '"', size - i));
        if (!quote)
            break;
        const qsizetype q = quote - text;
        qsizetype slashes = 0;
        while (q - slashes - 1 > at && text[q - slashes - 1] == '\\')
            ++slashes;
        if (slashes % 2 == 0)
            return q + 1;
        i = q + 1;
    }
    malformed();
}

qsizetype skipSpace(const char *text, qsizetype size, qsizetype at)
{
    while (at < size
           && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
        ++at;
    return at;
}

/// The position after the JSON value that starts at `at`, checking that its brackets
/// pair up and its strings end; the values themselves are read when decoded.
qsizetype skipValue(const char *text, qsizetype size, qsizetype at)
{
    // Keeps a stack of open brackets. It stops after a complete string, object or array, or at a
    // top-level comma. It also stops at a closing bracket of the enclosing container, leaving that
    // bracket unread. A mismatched bracket, an unclosed one or an empty value is malformed.
    std::string open;
    qsizetype i = at;
    while (i < size) {
        const char c = text[i];
        if (c == '"') {
            i = skipString(text, size, i);
        } else if (c == '{' || c == '[') {
            open.push_back(c);
            ++i;
        } else if (c == '}' || c == ']') {
            if (open.empty())
                break; // the end of the enclosing object
            if (open.back() != (c == '}' ? '{' : '['))
                malformed();
            open.pop_back();
            ++i;
        } else if (c == ',' && open.empty()) {
            break;
        } else {
            ++i;
        }
        if (open.empty() && (c == '"' || c == '}' || c == ']'))
            break;
    }
    if (!open.empty() || i == at)
        malformed();
    return i;
}

} // namespace

namespace {

/// A whole number of at most `maxDigits` digits, optionally negative, at `text`.
std::optional<qint64> plainInteger(std::string_view text, int maxDigits)
{
    // Accepts an optional minus and then only digits, at most maxDigits of them. With 18 digits
    // the value stays below 10^18 and cannot overflow qint64.
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    const auto isDigit = [](char c) {
        return c >= '0' && c <= '9';
    };
    if (digits.empty() || int(digits.size()) > maxDigits
        || !std::all_of(digits.cbegin(), digits.cend(), isDigit))
        return std::nullopt;
    bool ok = false;
    const qint64 value = QByteArray(text.data(), qsizetype(text.size())).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

/// The common small values in their plain stored form, read without a JSON parser;
/// anything else (spaces, escapes, other letters than ASCII) is left to it.
std::optional<Value> plainScalar(std::string_view text)
{
    // Answers the text between a tag and the final '}', or nothing when the text does not have
    // that form.
    const auto tagged = [&](std::string_view tag) -> std::optional<std::string_view> {
        if (!text.starts_with(tag) || !text.ends_with('}'))
            return std::nullopt;
        return text.substr(tag.size(), text.size() - tag.size() - 1);
    };
    if (const auto s = tagged(R"({"str":")")) {
        if (s->empty() || s->back() != '"')
            return std::nullopt;
        const std::string_view chars = s->substr(0, s->size() - 1);
        // Only printable ASCII without quote or backslash is read here. There are then no escapes
        // to resolve, and the Latin-1 conversion is exact.
        if (!std::all_of(chars.cbegin(), chars.cend(),
                         [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; }))
            return std::nullopt;
        return Value(QString::fromLatin1(chars.data(), qsizetype(chars.size())));
    }
    if (const auto b = tagged(R"({"bool":)")) {
        if (*b == "true" || *b == "false")
            return Value(*b == "true");
        return std::nullopt;
    }
    if (const auto i = tagged(R"({"int":")")) {
        if (i->empty() || i->back() != '"')
            return std::nullopt;
        // Integers of 19 digits are left to the parser path.
        if (const auto value = plainInteger(i->substr(0, i->size() - 1), 18))
            return Value(*value);
        return std::nullopt;
    }
    if (const auto t = tagged(R"({"ts":[)")) {
        if (t->empty() || t->back() != ']')
            return std::nullopt;
        const std::string_view pair = t->substr(0, t->size() - 1);
        const size_t comma = pair.find(',');
        if (comma == std::string_view::npos)
            return std::nullopt;
        const auto seconds = plainInteger(pair.substr(0, comma), 18);
        // At most 9 digits, so the nanoseconds fit qint32. Range checks are not made here.
        const auto nanoseconds = plainInteger(pair.substr(comma + 1), 9);
        if (!seconds || !nanoseconds)
            return std::nullopt;
        return Value(Timestamp{*seconds, qint32(*nanoseconds)});
    }
    return std::nullopt;
}

} // namespace

namespace {

/// The name of a field from its quoted text. Field names repeat from document to document,
/// mostly in the same order: one copy of each serves them all, looked for from where the
/// last one was found.
const QString &fieldName(const char *quoted, qsizetype size)
{
    struct Name
    {
        QByteArray quoted;
        QString name;
    };
    // thread_local: each decoding thread has its own cache, so no locking is needed.
    thread_local QList<Name> names;
    thread_local qsizetype lastName = 0;
    const QByteArrayView raw(quoted, size);
    for (qsizetype k = 0; k < names.size(); ++k) {
        // The search starts after the last hit. When documents list their fields in the same
        // order, each name is found on the first comparison: after a hit on names[0], the next
        // search begins at names[1].
        const qsizetype at = (lastName + k) % names.size();
        if (names.at(at).quoted == raw) {
            lastName = at + 1;
            return names.at(at).name;
        }
    }
    // Names with escapes are unquoted by the JSON parser. Others are the UTF-8 bytes between the
    // quotes.
    const QString name = raw.contains('\\') ? guarded([&] {
        return fromUtf8(json::parse(quoted, quoted + size).get<std::string>());
    })
                                            : QString::fromUtf8(quoted + 1, size - 2);
    // At 256 names the cache is dropped whole, which bounds its size for documents of many shapes.
    if (names.size() >= 256)
        names.clear(); // documents of many shapes: start again
    names.append({QByteArray(quoted, size), name});
    // With lastName equal to the size, the next search starts again at index 0.
    lastName = names.size();
    return names.last().name;
}

/// Reads the JSON object that fills `text` (spaces around it allowed), checking its
/// shape: calls `member(name, start, end)` for each member with where its value stands.
template<typename Member>
void readObject(const char *text, qsizetype size, Member member)
{
    qsizetype i = skipSpace(text, size, 0);
    // An object must start the text. After its closing brace only whitespace may follow. "{}"
    // yields no members.
    if (i >= size || text[i] != '{')
        malformed();
    i = skipSpace(text, size, i + 1);
    bool first = true;
    while (true) {
        if (i >= size)
            malformed();
        if (text[i] == '}') {
            if (skipSpace(text, size, i + 1) != size)
                malformed();
            break;
        }
        // Members after the first must be preceded by a comma, so "{,"a":…}" and a trailing comma
        // are refused.
        if (!first) {
            if (text[i] != ',')
                malformed();
            i = skipSpace(text, size, i + 1);
        }
        first = false;
        if (i >= size || text[i] != '"')
            malformed();
        const qsizetype keyEnd = skipString(text, size, i);
        // A copy: decoding a nested map may add names to the cache and move them.
        const QString name = fieldName(text + i, keyEnd - i);
        i = skipSpace(text, size, keyEnd);
        if (i >= size || text[i] != ':')
            malformed();
        const qsizetype start = skipSpace(text, size, i + 1);
        // The member's value is bounded by skipValue but not decoded. The callback decides whether
        // to decode it now.
        const qsizetype end = skipValue(text, size, start);
        member(name, start, end);
        i = skipSpace(text, size, end);
    }
}

/// A stored value: the common scalars, maps and arrays read directly, anything else by
/// the JSON parser.
Value decodeStored(const char *text, qsizetype size)
{
    const std::string_view view(text, size_t(size));
    // The fast paths are tried in order: plain scalars, then maps and arrays read member by
    // member, and the JSON parser last.
    if (const std::optional<Value> plain = plainScalar(view))
        return *plain;
    constexpr std::string_view mapTag = R"({"map":)";
    if (view.starts_with(mapTag) && view.ends_with('}')) {
        // The inner object lies between the tag and the final '}'. Member offsets are relative to
        // it, and each member is decoded recursively.
        const char *inner = text + mapTag.size();
        Map fields;
        readObject(inner, size - qsizetype(mapTag.size()) - 1,
                   [&](const QString &name, qsizetype start, qsizetype end) {
                       fields.insert(name, decodeStored(inner + start, end - start));
                   });
        return Value(fields);
    }
    constexpr std::string_view arrayTag = R"({"arr":[)";
    if (view.starts_with(arrayTag) && view.ends_with("]}")) {
        // end excludes the closing "]}". Elements must be separated by single commas, and a comma
        // before the end is malformed. "{"arr":[]}" yields an empty array.
        const qsizetype end = size - 2;
        Array elements;
        qsizetype i = skipSpace(text, end, qsizetype(arrayTag.size()));
        while (i < end) {
            const qsizetype after = skipValue(text, end, i);
            elements.append(decodeStored(text + i, after - i));
            i = skipSpace(text, end, after);
            if (i < end) {
                if (text[i] != ',')
                    malformed();
                i = skipSpace(text, end, i + 1);
                if (i >= end)
                    malformed();
            }
        }
        return Value(elements);
    }
    // Anything else, such as escaped strings, doubles, bytes, references, geo points and
    // sentinels, goes through the parser, with its errors turned into internal errors.
    return guarded([&] { return fromJson(json::parse(text, text + size)); });
}

} // namespace

Map DocumentCodec::decode(const QByteArray &text)
{
    Map fields;
    readObject(text.constData(), text.size(),
               [&](const QString &name, qsizetype start, qsizetype end) {
                   fields.insert(name, decodeStored(text.constData() + start, end - start));
               });
    return fields;
}

DocumentCodec::Deferring DocumentCodec::decodeDeferring(const QByteArray &stored,
                                                        const QStringList &decodeNow)
{
    Deferring out;
    const char *text = stored.constData();
    readObject(text, stored.size(), [&](const QString &name, qsizetype start, qsizetype end) {
        // Fields in decodeNow are decoded at once. The others are kept as (name, offset, length)
        // spans into the stored text.
        if (decodeNow.contains(name))
            out.fields.insert(name, decodeStored(text + start, end - start));
        else
            out.spans.append({name, qint32(start), qint32(end - start)});
    });
    // The stored text is kept only when some field is still undecoded. Otherwise the result holds
    // no reference to it.
    if (!out.spans.isEmpty()) {
        out.text = stored;
        out.spans.squeeze(); // kept with the document for as long as it is shown
    }
    return out;
}

QByteArray DocumentCodec::encodeValue(const Value &value)
{
    QByteArray out;
    appendValue(out, value);
    return out;
}

Value DocumentCodec::decodeValue(const QByteArray &text)
{
    return decodeStored(text.constData(), text.size());
}

QByteArray DocumentCodec::sortKey(const Value &value)
{
    QByteArray out;
    appendKey(out, value);
    return out;
}

std::optional<qint64> DocumentCodec::integerOfSortKey(const QByteArray &key)
{
    // Reads back the whole part of a number's sort key. Keys for zero or NaN are two bytes long
    // and give 0. The infinities clamp to the qint64 limits. Every other key must be 12 bytes: the
    // tag, the class, 2 exponent bytes and 8 fraction bytes.
    if (key.size() < 2 || key.at(0) != char(TagNumber))
        return std::nullopt;
    switch (key.at(1)) {
    case NumNaN:
    case NumZero:
        return key.size() == 2 ? std::optional<qint64>(0) : std::nullopt;
    case NumNegInf:
        return std::numeric_limits<qint64>::min();
    case NumPosInf:
        return std::numeric_limits<qint64>::max();
    case NumNegative:
    case NumPositive:
        break;
    default:
        return std::nullopt;
    }
    if (key.size() != 12)
        return std::nullopt;
    const bool negative = key.at(1) == NumNegative;
    quint64 e = 0;
    quint64 fraction = 0;
    for (int i = 2; i < 4; ++i)
        e = (e << 8) | quint8(key.at(i));
    for (int i = 4; i < 12; ++i)
        fraction = (fraction << 8) | quint8(key.at(i));
    // Undoes the complement that appendMagnitude applied to negatives.
    if (negative) {
        e = quint16(~e);
        fraction = ~fraction;
    }
    const int exponent = int(e) - 1100;
    // A negative exponent means a magnitude below 1, whose whole part is 0.
    if (exponent < 0)
        return 0;
    // Magnitudes of 2^63 and beyond clamp to the limits.
    if (exponent >= 63)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    // 1.fraction * 2^exponent cut to its whole part.
    const quint64 magnitude = (quint64(1) << exponent)
                              | (exponent == 0 ? 0 : fraction >> (64 - exponent));
    return negative ? -qint64(magnitude) : qint64(magnitude);
}

qint64 DocumentCodec::documentSize(const QString &documentPath, const Map &fields)
{
    // The document's name size plus its fields plus 32.
    return documentNameSize(documentPath) + mapSize(fields) + 32;
}

int DocumentCodec::depth(const Map &fields)
{
    int d = 0;
    for (const Value &v : fields)
        d = std::max(d, valueDepth(v));
    // The top-level map counts as one level, so {} has depth 1.
    return d + 1;
}

void DocumentCodec::checkLimits(const QString &documentPath, const Map &fields)
{
    static constexpr qint64 maxSize = 1'048'576;
    static constexpr int maxDepth = 20;
    // Checks run in this order: sentinel placement, storable values, depth against 20, then size
    // against 1 MiB. The first failure throws "invalid-argument".
    checkSentinels(Value(fields), false, QString());
    checkStorable(Value(fields), false, QString());
    const int d = depth(fields);
    if (d > maxDepth)
        throw FirestoreException(
            QStringLiteral("invalid-argument"),
            QStringLiteral("\"%1\" belgesinde iç içe eşlem ve diziler %2 düzey derin; sınır "
                           "%3 düzey.")
                .arg(documentPath)
                .arg(d)
                .arg(maxDepth));
    const qint64 size = documentSize(documentPath, fields);
    if (size > maxSize) {
        throw FirestoreException(QStringLiteral("invalid-argument"),
                                 QStringLiteral("\"%1\" belgesi %2 bayt; sınır %3 bayt (1 MiB).")
                                     .arg(documentPath, QString::number(size),
                                          QString::number(maxSize)));
    }
}

} // namespace veltora::firestore
