#pragma once

#include "value.h"

#include <QByteArray>
#include <QList>

#include <utility>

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

    /// A stored document read with its large fields left encoded.
    struct Deferring
    {
        Map fields; ///< the fields whose stored text is shorter than the limit
        QList<std::pair<QString, QByteArray>> encoded; ///< the others, still encoded
    };
    /// Decodes the fields of a stored document whose stored text is shorter than
    /// `deferFrom` bytes and keeps the text of the others: for reading many documents of
    /// which few are looked at in full. The whole text is checked to be well-formed; a
    /// kept text is decoded by `decodeValue` when needed.
    static Deferring decodeDeferring(const QByteArray &json, int deferFrom);

    /// Bytes whose memcmp order is the database's value order (Value::compare):
    /// usable as an index key. Equal values give equal keys; 1 and 1.0 give equal keys.
    static QByteArray sortKey(const Value &value);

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
