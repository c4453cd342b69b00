#pragma once

#include "platform/firestore/value.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace veltora::firestore {

/// Storage forms of values and documents.
class DocumentCodec
{
public:
    /// A typed JSON text that keeps every type apart (int vs double, reference vs
    /// string, bytes, timestamps with nanoseconds, geo points). Round-trips exactly.
    static QByteArray encode(const Map &fields);
    static Map decode(const QByteArray &json); ///< raises FirestoreException("internal") on bad text
    static QByteArray encodeValue(const Value &value);
    static Value decodeValue(const QByteArray &json);

    /// A stored document read with most of its fields left encoded.
    struct Deferring
    {
        struct Span
        {
            QString name;
            qint32 start = 0;
            qint32 length = 0;
        };
        Map fields;        ///< the fields decoded at once
        QByteArray text;   ///< the stored text, when `spans` is not empty
        QList<Span> spans; ///< where the other fields' values stand in `text`
    };
    /// Decodes the fields named in `decodeNow` and notes where the others stand: for
    /// reading many documents of which few are looked at in full. The whole text is
    /// checked to be well-formed; a noted value is decoded by `decodeValue` when needed.
    static Deferring decodeDeferring(const QByteArray &json, const QStringList &decodeNow);

    /// Bytes whose memcmp order is the database's value order (Value::compare):
    /// usable as an index key. Equal values give equal keys; 1 and 1.0 give equal keys.
    static QByteArray sortKey(const Value &value);
    /// The number whose sort key is `key`, as Value::toInt reads it (NaN 0, doubles cut
    /// toward zero, beyond the range its nearest end); none for a key of another type.
    static std::optional<qint64> integerOfSortKey(const QByteArray &key);

    /// The stored size of a document by the database's size rules (document name,
    /// field names and values); the limit is 1 MiB = 1,048,576 bytes.
    static qint64 documentSize(const QString &documentPath, const Map &fields);
    /// Nesting depth of maps and arrays: a document with only scalar fields has depth 1.
    static int depth(const Map &fields);

    /// Raises invalid-argument when the document is over 1 MiB or deeper than 20 levels,
    /// or holds a sentinel where none may stand.
    static void checkLimits(const QString &documentPath, const Map &fields);
};

} // namespace veltora::firestore
