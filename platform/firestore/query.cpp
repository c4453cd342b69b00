#include "query.h"

#include "firestore.h"
#include "query_evaluator.h"

namespace veltora::firestore {

namespace {

const QString nameField = QStringLiteral("__name__");

// A document id or path given for "__name__" becomes a reference, as the database needs.
Value nameValue(const QuerySpec &spec, const Value &v)
{
    if (v.type() != Value::Type::String)
        return v;
    const QString s = v.toString();
    if (s.contains(QLatin1Char('/'))) {
        Firestore::checkDocumentPath(s);
        return Value::reference(s);
    }
    const QString path = spec.collectionPath() + QLatin1Char('/') + s;
    if (!spec.allDescendants)
        Firestore::checkDocumentPath(path);
    return Value::reference(path);
}

void normalizeNames(const QuerySpec &spec, Filter &f)
{
    if (f.op == Filter::Op::And || f.op == Filter::Op::Or) {
        for (Filter &sub : f.filters)
            normalizeNames(spec, sub);
        return;
    }
    if (f.field != nameField)
        return;
    if (f.op == Filter::Op::In || f.op == Filter::Op::NotIn) {
        Array values;
        for (const Value &e : f.value.toArray())
            values.append(nameValue(spec, e));
        f.value = Value(values);
    } else {
        f.value = nameValue(spec, f.value);
    }
}

} // namespace

Query::Query(Firestore *db, const QuerySpec &spec)
    : m_db(db)
    , m_spec(spec)
{}

Query Query::where(const QString &field, const QString &op, const Value &value) const
{
    return where(Filter::where(field, op, value));
}

Query Query::where(const Filter &filter) const
{
    Filter added = filter;
    normalizeNames(m_spec, added);
    QuerySpec spec = m_spec;
    if (!spec.filter)
        spec.filter = added;
    else if (spec.filter->op == Filter::Op::And)
        spec.filter->filters.append(added);
    else
        spec.filter = Filter::andOf({*spec.filter, added});
    QueryEvaluator::validate(spec);
    return Query(m_db, spec);
}

Query Query::orderBy(const QString &field, bool descending) const
{
    QuerySpec spec = m_spec;
    spec.orderBy.append(OrderBy{field, descending});
    QueryEvaluator::validate(spec);
    return Query(m_db, spec);
}

Query Query::limit(int count) const
{
    QuerySpec spec = m_spec;
    spec.limit = count;
    QueryEvaluator::validate(spec);
    return Query(m_db, spec);
}

QCoro::Task<QuerySnapshot> Query::get() const
{
    QueryEvaluator::validate(m_spec);
    co_return co_await m_db->backend()->runQuery(m_spec);
}

QCoro::Task<qint64> Query::count() const
{
    QueryEvaluator::validate(m_spec);
    co_return co_await m_db->backend()->runCount(m_spec);
}

ListenerRegistration Query::addSnapshotListener(
    QObject *context, std::function<void(const QuerySnapshot &)> onNext,
    std::function<void(const FirestoreException &)> onError) const
{
    QueryEvaluator::validate(m_spec);
    FirestoreBackend *backend = m_db->backend();
    const int id = backend->listenQuery(m_spec, ListenerRegistration::guarded(context, onNext),
                                        ListenerRegistration::guarded(context, onError));
    return ListenerRegistration::tiedTo(backend, id, context);
}

} // namespace veltora::firestore
