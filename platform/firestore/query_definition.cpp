/*
 * Turns operator strings into filters, combines filter lists into And or Or nodes, and joins a
 * query's parent path and collection id into its collection path.
 */
#include "platform/firestore/query_definition.h"

#include "platform/firestore/firestore_exception.h"

namespace veltora::firestore {

Filter Filter::where(const QString &field, const QString &op, const Value &value)
{
    static const struct
    {
        const char *name;
        Op op;
    } ops[] = {
        {"==", Op::Equal},
        {"!=", Op::NotEqual},
        {"<", Op::Less},
        {"<=", Op::LessOrEqual},
        {">", Op::Greater},
        {">=", Op::GreaterOrEqual},
        {"in", Op::In},
        {"not-in", Op::NotIn},
        {"array-contains", Op::ArrayContains},
        {"array-contains-any", Op::ArrayContainsAny},
    };
    // Operator names are compared exactly and case-sensitively with the table; the first match
    // fills op, field and value, and a name missing from the table raises invalid-argument.
    for (const auto &entry : ops) {
        if (op == QLatin1String(entry.name)) {
            Filter f;
            f.op = entry.op;
            f.field = field;
            f.value = value;
            return f;
        }
    }
    throw FirestoreException(QStringLiteral("invalid-argument"),
                             QStringLiteral("Geçersiz sorgu işleci \"%1\"; şunlardan biri olmalı: "
                                            "==, !=, <, <=, >, >=, in, not-in, array-contains, "
                                            "array-contains-any.")
                                 .arg(op));
}

Filter Filter::andOf(const QList<Filter> &filters)
{
    Filter f;
    f.op = Op::And;
    f.filters = filters;
    return f;
}

Filter Filter::orOf(const QList<Filter> &filters)
{
    Filter f;
    f.op = Op::Or;
    f.filters = filters;
    return f;
}

QString QueryDefinition::collectionPath() const
{
    // A top-level collection has an empty parent, so "users" stays "users"; under "users/u1" the
    // id "posts" gives "users/u1/posts".
    if (parentPath.isEmpty())
        return collectionId;
    return parentPath + QLatin1Char('/') + collectionId;
}

} // namespace veltora::firestore
