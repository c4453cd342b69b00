/*
 * Reduces document snapshots to a chosen set of fields, for projected rows and for query
 * selections. splitPaths splits each field path once and skips "__name__". selectedBy then walks
 * each split path through a document's nested maps and rebuilds every value it finds under its
 * parents' names, using place. selectedOf applies a query's select list to a whole answer: each
 * existing snapshot is replaced by one with the same path and times but only the selected fields.
 * selectedTopLevel gives the distinct first names those paths read.
 */
#include "platform/firestore/projection.h"

#include "platform/firestore/write_applier.h"

namespace veltora::firestore {

namespace {

const QString nameField = QStringLiteral("__name__");

/// Puts `value` into `into` at the path `segments` from `from` on, beside what is there.
void place(Map &into, const QStringList &segments, qsizetype from, const Value &value)
{
    const QString &name = segments.at(from);
    if (from + 1 == segments.size()) {
        into.insert(name, value);
        return;
    }
    // An existing map at this name is extended rather than replaced, so the paths "a.b" and "a.c"
    // together give {a: {b, c}}; a non-map value already there is replaced by a new map.
    Map inner = into.value(name).type() == Value::Type::Map ? into.value(name).toMap() : Map();
    place(inner, segments, from + 1, value);
    into.insert(name, Value(inner));
}

/// The selected paths, each split into its names once for many documents; "__name__" is
/// none of them.
QList<QStringList> splitPaths(const QStringList &paths)
{
    QList<QStringList> split;
    for (const QString &path : paths) {
        if (path != nameField)
            split.append(WriteApplier::splitFieldPath(path));
    }
    return split;
}

Map selectedBy(const DocumentSnapshot &doc, const QList<QStringList> &paths)
{
    Map fields;
    for (const QStringList &segments : paths) {
        std::optional<Value> value = doc.field(segments.first());
        // Descends one segment per step and drops the value as soon as a step meets a non-map or a
        // missing key, so "a.b" selects nothing when a is a string.
        for (qsizetype i = 1; value && i < segments.size(); ++i) {
            if (value->type() != Value::Type::Map)
                value.reset();
            else if (const Map map = value->toMap(); map.contains(segments.at(i)))
                value = map.value(segments.at(i));
            else
                value.reset();
        }
        if (value)
            place(fields, segments, 0, *value);
    }
    return fields;
}

} // namespace

Map projected(const DocumentSnapshot &doc, const QStringList &names)
{
    Map fields;
    for (const QString &name : names) {
        if (std::optional<Value> value = doc.field(name))
            fields.insert(name, std::move(*value));
    }
    return fields;
}

Map selectedFields(const DocumentSnapshot &doc, const QStringList &paths)
{
    return selectedBy(doc, splitPaths(paths));
}

QList<DocumentSnapshot> selectedOf(const QueryDefinition &query, QList<DocumentSnapshot> docs)
{
    if (!query.select)
        return docs;
    const QList<QStringList> paths = splitPaths(*query.select);
    for (DocumentSnapshot &doc : docs) {
        // Missing documents keep their snapshot untouched; only existing ones are rebuilt with the
        // selected fields.
        if (doc.exists())
            doc = DocumentSnapshot(doc.path(), true, selectedBy(doc, paths), doc.createTime(),
                                   doc.updateTime());
    }
    return docs;
}

QStringList selectedTopLevel(const QStringList &paths)
{
    QStringList names;
    for (const QStringList &segments : splitPaths(paths)) {
        // Keeps first-seen order and drops repeats: ["a.b", "a.c", "d"] gives ["a", "d"].
        if (!names.contains(segments.first()))
            names.append(segments.first());
    }
    return names;
}

} // namespace veltora::firestore
