#include "document_snapshot.h"

#include "query_evaluator.h"

namespace veltora::firestore {

DocumentSnapshot::DocumentSnapshot(const QString &path, bool exists, const Map &data,
                                   Timestamp createTime, Timestamp updateTime)
    : m_path(path)
    , m_exists(exists)
    , m_data(exists ? data : Map())
    , m_createTime(createTime)
    , m_updateTime(updateTime)
{}

QString DocumentSnapshot::id() const
{
    return m_path.section(QLatin1Char('/'), -1);
}

Value DocumentSnapshot::get(const QString &fieldPath) const
{
    return QueryEvaluator::fieldValue(*this, fieldPath).value_or(Value());
}

bool DocumentSnapshot::contains(const QString &fieldPath) const
{
    return QueryEvaluator::fieldValue(*this, fieldPath).has_value();
}

} // namespace veltora::firestore
