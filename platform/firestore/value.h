#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <variant>

namespace veltora::firestore {

class Value;
using Array = QList<Value>;
using Map = QMap<QString, Value>;

/// A point in time with nanosecond precision, as the document database stores it.
struct Timestamp
{
    qint64 seconds = 0;
    qint32 nanoseconds = 0;

    static Timestamp now();
    static Timestamp fromDateTime(const QDateTime &dateTime);
    static Timestamp fromMillisecondsSinceEpoch(qint64 ms);
    QDateTime toDateTime() const; ///< local time
    qint64 toMillisecondsSinceEpoch() const;

    auto operator<=>(const Timestamp &) const = default;
};

struct GeoPoint
{
    double latitude = 0;
    double longitude = 0;
    auto operator<=>(const GeoPoint &) const = default;
};

/// A write-time transform or special value; only valid inside data that is written.
struct FieldValue
{
    enum class Kind { ServerTimestamp, Increment, ArrayUnion, ArrayRemove, Delete };
    Kind kind = Kind::ServerTimestamp;
    std::shared_ptr<const Value> operand;  ///< increment amount
    std::shared_ptr<const Array> elements; ///< arrayUnion / arrayRemove elements

    static Value serverTimestamp();
    static Value increment(qint64 by);
    static Value increment(double by);
    static Value arrayUnion(const Array &elements);
    static Value arrayRemove(const Array &elements);
    static Value deleteField();
};

/// A typed document value. The order of the types is the database's sort order.
class Value
{
public:
    enum class Type {
        Null,
        Boolean,
        Integer,
        Double,
        Timestamp,
        String,
        Bytes,
        Reference,
        GeoPoint,
        Array,
        Map,
        Sentinel, ///< a FieldValue transform; never stored
    };

    Value(); ///< null
    Value(std::nullptr_t);
    Value(bool b);
    Value(int i);
    Value(qint64 i);
    Value(double d);
    Value(const char *utf8);
    Value(const QString &s);
    Value(const veltora::firestore::Timestamp &t);
    Value(const veltora::firestore::GeoPoint &g);
    Value(const veltora::firestore::Array &a);
    Value(const veltora::firestore::Map &m);
    Value(const FieldValue &f);
    static Value bytes(const QByteArray &b);
    static Value reference(const QString &documentPath);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }
    bool isSentinel() const { return type() == Type::Sentinel; }

    // Readers answer the fallback when the value holds another type.
    bool toBool(bool fallback = false) const;
    qint64 toInt(qint64 fallback = 0) const;              ///< doubles are truncated
    double toDouble(double fallback = 0) const;           ///< integers are widened
    QString toString(const QString &fallback = {}) const; ///< strings and references
    veltora::firestore::Timestamp toTimestamp() const;
    QByteArray toBytes() const;
    veltora::firestore::GeoPoint toGeoPoint() const;
    veltora::firestore::Array toArray() const;
    veltora::firestore::Map toMap() const;
    const FieldValue *fieldValue() const;

    /// The database's total order: type order first, numbers across int and double,
    /// strings by UTF-8 bytes, arrays and maps element by element.
    static int compare(const Value &a, const Value &b);
    bool operator==(const Value &o) const;
    bool operator!=(const Value &o) const { return !(*this == o); }

    /// A readable form for logs and test failures.
    QString debugString() const;

private:
    struct Ref
    {
        QString path;
        bool operator==(const Ref &) const = default;
    };
    struct Bytes
    {
        QByteArray data;
        bool operator==(const Bytes &) const = default;
    };
    using Storage = std::variant<std::monostate, bool, qint64, double, veltora::firestore::Timestamp,
                                 QString, Bytes, Ref, veltora::firestore::GeoPoint,
                                 std::shared_ptr<const veltora::firestore::Array>,
                                 std::shared_ptr<const veltora::firestore::Map>, FieldValue>;
    Storage m_data;
};

} // namespace veltora::firestore
