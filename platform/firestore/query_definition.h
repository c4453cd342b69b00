#pragma once

#include "platform/firestore/value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::firestore {

/// One filter of a query: a field comparison, or an AND / OR of filters.
struct Filter
{
    enum class Op {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        In,
        NotIn,
        ArrayContains,
        ArrayContainsAny,
        And,
        Or,
    };

    Op op = Op::Equal;
    QString field; ///< dotted field path; "__name__" is the document's full path
    Value value;
    QList<Filter> filters; ///< operands of And / Or

    /// `op` is one of "==", "!=", "<", "<=", ">", ">=", "in", "not-in",
    /// "array-contains", "array-contains-any"; anything else raises invalid-argument.
    static Filter where(const QString &field, const QString &op, const Value &value);
    static Filter andOf(const QList<Filter> &filters);
    static Filter orOf(const QList<Filter> &filters);
};

struct OrderBy
{
    QString field;
    bool descending = false;
};

/// What a backend needs to run a query: backend-neutral, copied freely.
struct QueryDefinition
{
    QString parentPath;          ///< "" for top-level collections, else a document path
    QString collectionId;        ///< last segment of the collection path
    bool allDescendants = false; ///< collection-group query
    std::optional<Filter> filter;
    QList<OrderBy> orderBy;
    int limit = -1; ///< -1: no limit
    /// The fields each document of the answer keeps (field paths, dotted for a field in a
    /// map); none keeps them all, an empty list none of them (paths and times alone).
    std::optional<QStringList> select;

    QString collectionPath() const;
};

/// One write of a commit. Writes of one commit are applied atomically, in order.
struct Write
{
    /// Verify changes nothing: it only checks its precondition, so that a transaction's
    /// commit fails when a document it read but did not write has changed since.
    enum class Kind { Set, Update, Delete, Verify };
    enum class Precondition { None, Exists, NotExists, UpdateTime };

    Kind kind = Kind::Set;
    QString path;       ///< document path
    Map data;           ///< Set: nested fields; Update: dotted field paths as keys
    bool merge = false; ///< Set with merge: deep merge of maps, arrays replaced
    Precondition precondition = Precondition::None;
    Timestamp updateTime; ///< with Precondition::UpdateTime; zero = must not exist
};

} // namespace veltora::firestore
