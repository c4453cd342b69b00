/*
 * Builds queries by copying the held definition, changing one part and validating the result
 * before a new Query is returned, so an invalid builder call raises at once. Filters on "__name__"
 * are rewritten first so that their string values become document references. get, count and
 * addSnapshotListener validate again, then pass the definition to the database's live backend. The
 * listener's callbacks are wrapped so they are guarded by their context object.
 */
#include "platform/firestore/query.h"

#include "platform/firestore/firestore.h"
#include "platform/firestore/query_evaluator.h"

namespace veltora::firestore {

namespace {

const QString nameField = QStringLiteral("__name__");

// A document id or path given for "__name__" becomes a reference, as the database needs.
Value nameValue(const QueryDefinition &definition, const Value &v)
{
    if (v.type() != Value::Type::String)
        return v;
    const QString s = v.toString();
    // A value with a slash is taken as a full document path and checked as one; a bare id is
    // joined to the collection path, so "users" and "u1" give "users/u1".
    if (s.contains(QLatin1Char('/'))) {
        Firestore::checkDocumentPath(s);
        return Value::reference(s);
    }
    const QString path = definition.collectionPath() + QLatin1Char('/') + s;
    // A collection-group query skips the document-path check on the joined path.
    if (!definition.allDescendants)
        Firestore::checkDocumentPath(path);
    return Value::reference(path);
}

void normalizeNames(const QueryDefinition &definition, Filter &f)
{
    if (f.op == Filter::Op::And || f.op == Filter::Op::Or) {
        for (Filter &sub : f.filters)
            normalizeNames(definition, sub);
        return;
    }
    if (f.field != nameField)
        return;
    // In and not-in carry an array, so each element is converted on its own; every other operator
    // converts its single value.
    if (f.op == Filter::Op::In || f.op == Filter::Op::NotIn) {
        Array values;
        for (const Value &e : f.value.toArray())
            values.append(nameValue(definition, e));
        f.value = Value(values);
    } else {
        f.value = nameValue(definition, f.value);
    }
}

} // namespace

Query::Query(Firestore *db, const QueryDefinition &definition)
    : m_db(db)
    , m_definition(definition)
{}

Firestore *Query::firestore() const
{
    return m_db.data();
}

Query Query::where(const QString &field, const QString &op, const Value &value) const
{
    return where(Filter::where(field, op, value));
}

Query Query::where(const Filter &filter) const
{
    Filter added = filter;
    normalizeNames(m_definition, added);
    QueryDefinition definition = m_definition;
    // The first filter is stored as it is; a filter added to an existing And becomes one more
    // operand, and any other existing filter is wrapped with the new one in a fresh And, so each
    // branch ANDs the new filter with what is there.
    if (!definition.filter)
        definition.filter = added;
    else if (definition.filter->op == Filter::Op::And)
        definition.filter->filters.append(added);
    else
        definition.filter = Filter::andOf({*definition.filter, added});
    QueryEvaluator::validate(definition);
    return Query(m_db, definition);
}

Query Query::orderBy(const QString &field, bool descending) const
{
    QueryDefinition definition = m_definition;
    definition.orderBy.append(OrderBy{field, descending});
    QueryEvaluator::validate(definition);
    return Query(m_db, definition);
}

Query Query::limit(int count) const
{
    QueryDefinition definition = m_definition;
    definition.limit = count;
    QueryEvaluator::validate(definition);
    return Query(m_db, definition);
}

Query Query::select(const QStringList &fieldPaths) const
{
    QueryDefinition definition = m_definition;
    definition.select = fieldPaths;
    QueryEvaluator::validate(definition);
    return Query(m_db, definition);
}

QCoro::Task<QuerySnapshot> Query::get() const
{
    QueryEvaluator::validate(m_definition);
    // The guarded pointer goes to liveBackend as it is; it is null once the database is gone.
    co_return co_await Firestore::liveBackend(m_db)->runQuery(m_definition);
}

QCoro::Task<qint64> Query::count() const
{
    QueryEvaluator::validate(m_definition);
    co_return co_await Firestore::liveBackend(m_db)->runCount(m_definition);
}

ListenerRegistration Query::addSnapshotListener(
    QObject *context, std::function<void(const QuerySnapshot &)> onNext,
    std::function<void(const FirestoreException &)> onError) const
{
    QueryEvaluator::validate(m_definition);
    FirestoreBackend *backend = Firestore::liveBackend(m_db);
    const int id = backend->listenQuery(m_definition,
                                        ListenerRegistration::guarded(context, onNext),
                                        ListenerRegistration::guarded(context, onError));
    return ListenerRegistration::tiedTo(backend, id, context);
}

} // namespace veltora::firestore
