#include "platform/firestore/embedded_store.h"

#include "platform/firestore/document_codec.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/projection.h"
#include "platform/firestore/query_evaluator.h"
#include "platform/firestore/sqlite_statement.h"
#include "platform/firestore/test_hook.h"
#include "platform/firestore/wal_checkpointer.h"
#include "platform/firestore/write_applier.h"
#include "platform/store_file/store_damage.h"
#include "platform/store_file/store_file_rules.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <tuple>
#include <variant>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace veltora::firestore {

static_assert(EmbeddedStore::schemaVersion == storefile::StoreFileRules::newestFormat);

namespace {

const QString nameField = QStringLiteral("__name__");

/// Query results stored in this many bytes or more are decoded field by field when read.
constexpr qsizetype deferFromBytes = 2048;

constexpr int maxWritesPerCommit = 500;
/// Opening waits this long at most for other programs that hold the file's write lock;
/// a commit this long (many programs writing at once queue for the lock).
constexpr qint64 openWaitMs = 120000;
constexpr qint64 commitWaitMs = 30000;
// The page cache of a connection in KiB: small while reading, so that a list read whole does
// not keep its pages resident; a commit of many documents and their index rows gets room to
// stay in memory until it ends, and gives the room back afterwards.
constexpr int readCacheKiB = 2048;
constexpr int batchCacheKiB = 16384;
constexpr int batchWrites = 64;
/// Change-log rows kept; a connection that falls further behind re-evaluates everything.
constexpr qint64 changeLogLength = 10000;
/// Up to this many candidates a query reads them all and sorts them itself.
constexpr int fewRowsLimit = 1000;

const char schemaSql[] = R"(
CREATE TABLE IF NOT EXISTS documents (
    id INTEGER PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    collection TEXT NOT NULL,
    parent TEXT NOT NULL,
    collection_id TEXT NOT NULL,
    data BLOB NOT NULL,
    create_time INTEGER NOT NULL,
    update_time INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS documents_by_collection ON documents (collection, path);
CREATE INDEX IF NOT EXISTS documents_by_group ON documents (collection_id, path);
CREATE TABLE IF NOT EXISTS index_fields (
    id INTEGER PRIMARY KEY,
    collection TEXT NOT NULL,
    field TEXT NOT NULL,
    kind INTEGER NOT NULL,
    UNIQUE (collection, field, kind));
CREATE TABLE IF NOT EXISTS field_index (
    field INTEGER NOT NULL,
    rank INTEGER NOT NULL,
    key BLOB NOT NULL,
    doc INTEGER NOT NULL,
    PRIMARY KEY (field, rank, key, doc)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS changes (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    collection TEXT NOT NULL,
    collection_id TEXT NOT NULL,
    path TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS store_meta (
    key TEXT PRIMARY KEY,
    value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS collection_counts (
    collection TEXT PRIMARY KEY,
    documents INTEGER NOT NULL) WITHOUT ROWID;
)";

/// Versions 1 and 2 kept each index row's collection, field and document path as text, and
/// every row a second time by document: the rows now name a field of `index_fields` and the
/// document's row id, and no second copy is kept.
const char compactIndexSql[] = R"(
CREATE TABLE index_fields (
    id INTEGER PRIMARY KEY,
    collection TEXT NOT NULL,
    field TEXT NOT NULL,
    kind INTEGER NOT NULL,
    UNIQUE (collection, field, kind));
INSERT INTO index_fields (collection, field, kind)
    SELECT DISTINCT collection, field, kind FROM field_index ORDER BY collection, field, kind;
CREATE TABLE compact_index (
    field INTEGER NOT NULL,
    rank INTEGER NOT NULL,
    key BLOB NOT NULL,
    doc INTEGER NOT NULL,
    PRIMARY KEY (field, rank, key, doc)) WITHOUT ROWID;
INSERT OR IGNORE INTO compact_index (field, rank, key, doc)
    SELECT f.id, i.rank, i.key, d.id FROM field_index i
    JOIN index_fields f ON f.collection = i.collection AND f.field = i.field AND f.kind = i.kind
    JOIN documents d ON d.path = i.doc;
DROP TABLE field_index;
ALTER TABLE compact_index RENAME TO field_index;
)";

/// Version 1 had no per-collection counts: they are made once from the documents.
const char countsFromDocumentsSql[] = R"(
DELETE FROM collection_counts;
INSERT INTO collection_counts (collection, documents)
    SELECT collection, COUNT(*) FROM documents GROUP BY collection;
)";

/// Index rows: kind 0 is the value at a field path, kind 1 an element of an array there.
enum IndexKind { ValueAtPath = 0, ArrayElement = 1 };

using Bind = std::variant<qint64, QString, QByteArray>;

/// A test on index rows that every matching document passes (and, when `exact`, only
/// those). `predicate` names the row's table as %1.
struct Condition
{
    QString field;
    int kind = ValueAtPath;
    QString predicate;
    QList<Bind> binds;
    bool exact = true;
    bool multiValued = false;
    /// For equality: the (rank, key) of each value, which a document's rows can be
    /// looked up by directly.
    QList<QPair<qint64, QByteArray>> points;
    /// Of an OR: a condition of each of its operands; a document meets one of them at
    /// least (the fields above are then unused, and the condition is never exact).
    std::vector<Condition> branches;
};

qint64 toNanoseconds(const Timestamp &t)
{
    return t.seconds * 1000000000LL + t.nanoseconds;
}

Timestamp fromNanoseconds(qint64 ns)
{
    qint64 seconds = ns / 1000000000LL;
    qint64 rest = ns % 1000000000LL;
    if (rest < 0) {
        rest += 1000000000LL;
        --seconds;
    }
    return Timestamp{seconds, qint32(rest)};
}

QString collectionOf(const QString &documentPath)
{
    return documentPath.section(QLatin1Char('/'), 0, -2);
}

QString lastSegment(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

QString parentOf(const QString &collectionPath)
{
    return collectionPath.contains(QLatin1Char('/'))
               ? collectionPath.section(QLatin1Char('/'), 0, -2)
               : QString();
}

/// The type order of the database with NaN kept apart just below the other numbers, so
/// that ranges over numbers never see it.
int rankOf(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Boolean:
        return 1;
    case Value::Type::Integer:
        return 3;
    case Value::Type::Double:
        return std::isnan(value.toDouble()) ? 2 : 3;
    case Value::Type::Timestamp:
        return 4;
    case Value::Type::String:
        return 5;
    case Value::Type::Bytes:
        return 6;
    case Value::Type::Reference:
        return 7;
    case Value::Type::GeoPoint:
        return 8;
    case Value::Type::Array:
        return 9;
    case Value::Type::Map:
        return 10;
    case Value::Type::Sentinel:
        break;
    }
    return 11;
}

bool isNaN(const Value &value)
{
    return value.type() == Value::Type::Double && std::isnan(value.toDouble());
}

/// The index key and whether it was cut (then it only narrows, never decides).
QByteArray indexKey(const Value &value, bool *cut = nullptr)
{
    QByteArray key = DocumentCodec::sortKey(value);
    const bool tooLong = key.size() >= EmbeddedStore::indexKeyLimit;
    if (cut)
        *cut = tooLong;
    if (tooLong)
        key.truncate(EmbeddedStore::indexKeyLimit);
    return key;
}

/// Row ids as the list of an SQL "IN (...)": numbers alone, nothing read from outside.
QString totalsIdList(const QList<qint64> &ids)
{
    QStringList numbers;
    numbers.reserve(ids.size());
    for (qint64 id : ids)
        numbers.append(QString::number(id));
    return numbers.join(QLatin1Char(','));
}

bool indexableField(const QString &field)
{
    return !field.isEmpty() && field != nameField && !field.contains(QLatin1Char('`'));
}

} // namespace

namespace {

/// One index row of a document: the value at a field path, or an element of an array there.
struct IndexEntry
{
    QString field;
    int kind;
    int rank;
    QByteArray key;

    bool operator==(const IndexEntry &) const = default;
    bool operator<(const IndexEntry &other) const
    {
        return std::tie(field, kind, rank, key)
               < std::tie(other.field, other.kind, other.rank, other.key);
    }
};

void collectEntries(const QString &prefix, const Map &fields, QList<IndexEntry> &out)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        // Names that a dotted path cannot reach stay out of the index.
        if (it.key().isEmpty() || it.key().contains(QLatin1Char('.'))
            || it.key().contains(QLatin1Char('`')))
            continue;
        const QString path = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        const Value &value = it.value();
        out.append({path, ValueAtPath, rankOf(value), indexKey(value)});
        if (value.type() == Value::Type::Map) {
            collectEntries(path, value.toMap(), out);
        } else if (value.type() == Value::Type::Array) {
            for (const Value &element : value.toArray())
                out.append({path, ArrayElement, rankOf(element), indexKey(element)});
        }
    }
}

/// A document's index rows, each once, in order.
QList<IndexEntry> entriesOf(const Map &fields)
{
    QList<IndexEntry> entries;
    collectEntries(QString(), fields, entries);
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

void flatten(const Filter &filter, QList<Filter> &out)
{
    if (filter.op == Filter::Op::And) {
        for (const Filter &operand : filter.filters)
            flatten(operand, out);
    } else {
        out.append(filter);
    }
}

/// The top-level field a field path starts in.
QString topLevelField(const QString &fieldPath)
{
    if (fieldPath == nameField)
        return {};
    const QStringList segments = WriteApplier::splitFieldPath(fieldPath);
    return segments.isEmpty() ? QString() : segments.first();
}

void appendTopLevelFields(const Filter &filter, QStringList &out)
{
    if (filter.op == Filter::Op::And || filter.op == Filter::Op::Or) {
        for (const Filter &operand : filter.filters)
            appendTopLevelFields(operand, out);
    } else {
        out.append(topLevelField(filter.field));
    }
}

/// Equality with any of `values` on rows of `kind`.
Condition anyOf(const QString &field, int kind, const Array &values)
{
    Condition c{field, kind, {}, {}, true, values.size() > 1, {}, {}};
    // The keys of each rank go into one "key IN (...)", so that SQLite looks each value up
    // in the index's order (field, rank, key): alternatives joined by OR would make it read
    // every row of the field (or of the rank) and test each one.
    QMap<qint64, QList<QByteArray>> keysByRank;
    for (const Value &v : values) {
        bool cut = false;
        const QByteArray key = indexKey(v, &cut);
        keysByRank[rankOf(v)].append(key);
        c.points.append({qint64(rankOf(v)), key});
        c.exact = c.exact && !cut && !isNaN(v);
    }
    const auto keyList = [](qsizetype n) {
        return n == 1 ? QStringLiteral(" = ?")
                      : QStringLiteral(" IN (")
                            + QStringList(n, QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
    };
    if (keysByRank.size() == 1) {
        const QList<QByteArray> &keys = keysByRank.first();
        c.predicate = QStringLiteral("(%1.rank = ? AND %1.key") + keyList(keys.size())
                      + QLatin1Char(')');
        c.binds << keysByRank.firstKey();
        for (const QByteArray &key : keys)
            c.binds << key;
        return c;
    }
    // Values of several types: every rank with every key finds the rows, each rank with
    // its own keys decides.
    QStringList exactly;
    QList<Bind> exactBinds;
    for (auto it = keysByRank.cbegin(); it != keysByRank.cend(); ++it) {
        exactly << QStringLiteral("(%1.rank = ? AND %1.key") + keyList(it.value().size())
                       + QLatin1Char(')');
        c.binds << it.key();
        exactBinds << it.key();
        for (const QByteArray &key : it.value())
            exactBinds << key;
    }
    for (const auto &[rank, key] : std::as_const(c.points))
        c.binds << key;
    c.predicate = QStringLiteral("(%1.rank") + keyList(keysByRank.size())
                  + QStringLiteral(" AND %1.key") + keyList(c.points.size())
                  + QStringLiteral(" AND (") + exactly.join(QStringLiteral(" OR "))
                  + QStringLiteral("))");
    c.binds << exactBinds;
    return c;
}

std::optional<Condition> conditionOf(const Filter &f, bool nested = false);

/// A condition that every document meeting `f` (an AND or an OR) passes: of an AND its
/// narrowest one (an equality with one value before the others), of an OR the union of a
/// condition of each operand; none when an operand of an OR has none. `nested`: under an
/// OR (see conditionOf).
std::optional<Condition> compositeCondition(const Filter &f, bool nested)
{
    if (f.filters.isEmpty())
        return std::nullopt;
    if (f.op == Filter::Op::And) {
        std::optional<Condition> best;
        for (const Filter &operand : f.filters) {
            std::optional<Condition> c = conditionOf(operand, nested);
            if (!c)
                continue;
            if (c->branches.empty() && c->points.size() == 1)
                return c;
            if (!best)
                best = std::move(c);
        }
        return best;
    }
    Condition any;
    any.exact = false;
    for (const Filter &operand : f.filters) {
        std::optional<Condition> c = conditionOf(operand, true);
        if (!c)
            return std::nullopt;
        if (c->branches.empty())
            any.branches.push_back(std::move(*c));
        else
            std::move(c->branches.begin(), c->branches.end(), std::back_inserter(any.branches));
    }
    return any;
}

/// The condition of a filter; none when index rows cannot narrow it. `nested`: under an
/// OR, where the evaluator alone decides whether a document matches (NaN, below every
/// number there, meets an upper bound on numbers).
std::optional<Condition> conditionOf(const Filter &f, bool nested)
{
    if (f.op == Filter::Op::And || f.op == Filter::Op::Or)
        return compositeCondition(f, nested);
    if (!indexableField(f.field))
        return std::nullopt;
    switch (f.op) {
    case Filter::Op::Equal:
        return anyOf(f.field, ValueAtPath, {f.value});
    case Filter::Op::In:
        return anyOf(f.field, ValueAtPath, f.value.toArray());
    case Filter::Op::ArrayContains:
        return anyOf(f.field, ArrayElement, {f.value});
    case Filter::Op::ArrayContainsAny:
        return anyOf(f.field, ArrayElement, f.value.toArray());
    case Filter::Op::Less:
    case Filter::Op::LessOrEqual:
    case Filter::Op::Greater:
    case Filter::Op::GreaterOrEqual: {
        if (f.value.isNull() || isNaN(f.value))
            return std::nullopt;
        bool cut = false;
        const QByteArray key = indexKey(f.value, &cut);
        const bool upper = f.op == Filter::Op::Less || f.op == Filter::Op::LessOrEqual;
        const bool strict = f.op == Filter::Op::Less || f.op == Filter::Op::Greater;
        // A cut bound can only narrow inclusively.
        const QString op = QLatin1String(upper ? "<" : ">")
                           + QLatin1String(strict && !cut ? "" : "=");
        Condition c{f.field,
                    ValueAtPath,
                    QStringLiteral("%1.rank = ? AND %1.key ") + op + QStringLiteral(" ?"),
                    {qint64(rankOf(f.value)), key},
                    !cut,
                    false,
                    {},
                    {}};
        if (nested && upper && rankOf(f.value) == rankOf(Value(qint64(0))))
            c.predicate = QStringLiteral("(%1.rank = 2 OR (") + c.predicate
                          + QStringLiteral("))");
        return c;
    }
    default:
        return std::nullopt;
    }
}

void bindAll(SqliteStatement &statement, const QList<Bind> &binds)
{
    int index = 1;
    for (const Bind &b : binds)
        std::visit([&](const auto &v) { statement.bind(index++, v); }, b);
}

/// Appends the test that picks the rows of "documents d" that `query` reads: its collection,
/// or for a collection group the collections of that id below the parent.
void appendScope(const QueryDefinition &query, QString &sql, QList<Bind> &binds)
{
    if (query.allDescendants) {
        sql += QStringLiteral("d.collection_id = ?");
        binds << query.collectionId;
        if (!query.parentPath.isEmpty()) {
            sql += QStringLiteral(" AND d.path > ? AND d.path < ?");
            binds << query.parentPath + QLatin1Char('/') << query.parentPath + QLatin1Char('0');
        }
    } else {
        sql += QStringLiteral("d.collection = ?");
        binds << query.collectionPath();
    }
}

/// The test that an index row (of table alias `a`) is one of `field` and `kind` in the
/// query's collection, or for a collection group in any collection.
QString fieldRows(const QString &a, const QueryDefinition &query, const QString &field, int kind,
                  QList<Bind> &binds)
{
    if (query.allDescendants) {
        binds << field << qint64(kind);
        return QStringLiteral("%1.field IN (SELECT id FROM index_fields WHERE field = ? "
                              "AND kind = ?)")
            .arg(a);
    }
    binds << query.collectionPath() << field << qint64(kind);
    return QStringLiteral("%1.field = (SELECT id FROM index_fields WHERE collection = ? "
                          "AND field = ? AND kind = ?)")
        .arg(a);
}

/// Appends the test that the document whose row id is `doc` has an index row meeting
/// `condition`. `perDocument`: an equality is looked up for each document on its own,
/// else the documents meeting the condition are gathered first. `alias` counts the
/// subqueries of the statement.
void appendCheck(const Condition &condition, const QString &doc, const QueryDefinition &query,
                 bool perDocument, QString &sql, QList<Bind> &binds, int &alias)
{
    if (!condition.branches.empty()) {
        // The documents of each branch's rows, gathered once.
        QStringList sets;
        for (const Condition &branch : condition.branches) {
            const QString a = QStringLiteral("j%1").arg(++alias);
            sets << QStringLiteral("SELECT %1.doc FROM field_index %1 WHERE ").arg(a)
                        + fieldRows(a, query, branch.field, branch.kind, binds)
                        + QStringLiteral(" AND ") + branch.predicate.arg(a);
            binds << branch.binds;
        }
        sql += QStringLiteral(" AND ") + doc + QStringLiteral(" IN (")
               + sets.join(QStringLiteral(" UNION ")) + QLatin1Char(')');
        return;
    }
    if (perDocument && !condition.points.isEmpty()) {
        QStringList any;
        for (const auto &[rank, key] : condition.points) {
            const QString a = QStringLiteral("j%1").arg(++alias);
            any << QStringLiteral("EXISTS (SELECT 1 FROM field_index %1 WHERE ").arg(a)
                       + fieldRows(a, query, condition.field, condition.kind, binds)
                       + QStringLiteral(" AND %1.rank = ? AND %1.key = ? AND %1.doc = %2)")
                             .arg(a, doc);
            binds << rank << key;
        }
        sql += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        return;
    }
    const QString a = QStringLiteral("j%1").arg(++alias);
    sql += QStringLiteral(" AND %1 IN (SELECT %2.doc FROM field_index %2 WHERE ").arg(doc, a)
           + fieldRows(a, query, condition.field, condition.kind, binds) + QStringLiteral(" AND ")
           + condition.predicate.arg(a) + QLatin1Char(')');
    binds << condition.binds;
}

/// The index rows that decide a field filter on their own.
struct LeafRows
{
    QString field;
    int kind = ValueAtPath;
    QString predicate; ///< names the rows' table as %1
    QList<Bind> binds;
    /// For equalities: the (rank, key) of each value, looked up directly.
    QList<QPair<qint64, QByteArray>> points;
};

/// The rows that decide `filter`, a field filter; none when they cannot (a cut key,
/// equality with NaN, the document's name). `nested`: under an OR, where a query's walk
/// is narrowed by no index and the evaluator decides alone.
std::optional<LeafRows> leafRows(const Filter &filter, bool nested)
{
    if (!indexableField(filter.field))
        return std::nullopt;
    LeafRows rows{filter.field, ValueAtPath, {}, {}, {}};
    if (filter.op == Filter::Op::NotEqual || filter.op == Filter::Op::NotIn) {
        // The field is there, not null and none of the values; NaN equals NaN. A field
        // has one row of its value per document.
        rows.predicate = QStringLiteral("%1.rank <> 0");
        const Array excluded = filter.op == Filter::Op::NotIn ? filter.value.toArray()
                                                              : Array{filter.value};
        for (const Value &v : excluded) {
            if (v.isNull())
                continue;
            if (isNaN(v)) {
                rows.predicate += QStringLiteral(" AND %1.rank <> 2");
                continue;
            }
            bool cut = false;
            const QByteArray key = indexKey(v, &cut);
            if (cut)
                return std::nullopt;
            rows.predicate += QStringLiteral(" AND NOT (%1.rank = ? AND %1.key = ?)");
            rows.binds << qint64(rankOf(v)) << key;
        }
        return rows;
    }
    const std::optional<Condition> c = conditionOf(filter);
    if (!c || !c->exact)
        return std::nullopt;
    rows.kind = c->kind;
    rows.predicate = c->predicate;
    rows.binds = c->binds;
    rows.points = c->points;
    // NaN stands below every number: where the evaluator alone decides, an upper bound
    // on numbers lets it through.
    const bool upper = filter.op == Filter::Op::Less || filter.op == Filter::Op::LessOrEqual;
    if (nested && upper && rankOf(filter.value) == rankOf(Value(qint64(0))))
        rows.predicate = QStringLiteral("(%1.rank = 2 OR (") + rows.predicate
                         + QStringLiteral("))");
    return rows;
}

/// The statement that selects the documents (as "doc") of `rows`.
QString rowsSql(const LeafRows &rows, const QueryDefinition &query, QList<Bind> &binds,
                int &alias)
{
    const QString a = QStringLiteral("j%1").arg(++alias);
    QString sql = QStringLiteral("SELECT %1.doc FROM field_index %1 WHERE ").arg(a)
                  + fieldRows(a, query, rows.field, rows.kind, binds) + QStringLiteral(" AND ")
                  + rows.predicate.arg(a);
    binds << rows.binds;
    return sql;
}

/// The SQL test that the document whose row id is `doc` meets `filter`, decided by index
/// rows alone; none when they cannot decide it. Equalities look the document's rows up by
/// their keys, other tests gather the documents that pass. `alias` counts the subqueries.
std::optional<QString> indexTest(const Filter &filter, const QString &doc,
                                 const QueryDefinition &query, bool nested, QList<Bind> &binds,
                                 int &alias)
{
    if (filter.op == Filter::Op::And || filter.op == Filter::Op::Or) {
        if (filter.filters.isEmpty())
            return QStringLiteral("1");
        QStringList parts;
        for (const Filter &operand : filter.filters) {
            const std::optional<QString> part = indexTest(
                operand, doc, query, nested || filter.op == Filter::Op::Or, binds, alias);
            if (!part)
                return std::nullopt;
            parts << *part;
        }
        const QString join = filter.op == Filter::Op::And ? QStringLiteral(" AND ")
                                                          : QStringLiteral(" OR ");
        return QLatin1Char('(') + parts.join(join) + QLatin1Char(')');
    }
    const std::optional<LeafRows> rows = leafRows(filter, nested);
    if (!rows)
        return std::nullopt;
    if (rows->points.isEmpty())
        return doc + QStringLiteral(" IN (") + rowsSql(*rows, query, binds, alias)
               + QLatin1Char(')');
    QStringList any;
    for (const auto &[rank, key] : rows->points) {
        const QString a = QStringLiteral("j%1").arg(++alias);
        any << QStringLiteral("EXISTS (SELECT 1 FROM field_index %1 WHERE ").arg(a)
                   + fieldRows(a, query, rows->field, rows->kind, binds)
                   + QStringLiteral(" AND %1.rank = ? AND %1.key = ? AND %1.doc = %2)")
                         .arg(a, doc);
        binds << rank << key;
    }
    return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

/// How well a top-level filter leads a count: the documents of its rows are read and the
/// other filters checked for each. Lower first (an equality is mostly the narrowest, an
/// inequality the widest); -1 when it cannot lead.
int leadOrder(const Filter &filter)
{
    if (filter.op == Filter::Op::Or) {
        if (filter.filters.isEmpty())
            return -1;
        for (const Filter &operand : filter.filters) {
            if (operand.op == Filter::Op::And || operand.op == Filter::Op::Or
                || !leafRows(operand, true))
                return -1;
        }
        return 2;
    }
    if (filter.op == Filter::Op::And)
        return -1;
    const std::optional<LeafRows> rows = leafRows(filter, false);
    if (!rows)
        return -1;
    if (rows->points.size() == 1)
        return 0;
    if (rows->points.isEmpty())
        return filter.op == Filter::Op::NotEqual || filter.op == Filter::Op::NotIn ? 4 : 1;
    return 3;
}

/// The steps SQLite took for the queries and counts of the stores (EmbeddedStore::sqlSteps).
std::atomic<qint64> s_sqlSteps{0};

void noteSteps(SqliteStatement &statement)
{
    s_sqlSteps.fetch_add(statement.stepsSinceAsked(), std::memory_order_relaxed);
}

/// The index rows of a condition without branches, counted up to one more than `limit`.
qsizetype rowsOf(sqlite3 *db, const QueryDefinition &query, const Condition &condition,
                 qsizetype limit)
{
    QList<Bind> binds;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM field_index i WHERE ")
                        + fieldRows(QStringLiteral("i"), query, condition.field, condition.kind,
                                    binds)
                        + QStringLiteral(" AND ") + condition.predicate.arg(QStringLiteral("i"))
                        + QStringLiteral(" LIMIT %1)").arg(limit + 1);
    binds << condition.binds;
    SqliteStatement count(db, sql);
    bindAll(count, binds);
    count.step();
    noteSteps(count);
    return count.columnInt(0);
}

/// Whether a condition holds for at most `limit` index rows (of an OR, its branches' rows
/// together).
bool fewRows(sqlite3 *db, const QueryDefinition &query, const Condition &condition,
             qsizetype limit = fewRowsLimit)
{
    if (condition.branches.empty())
        return rowsOf(db, query, condition, limit) <= limit;
    qsizetype left = limit;
    for (const Condition &branch : condition.branches) {
        const qsizetype rows = rowsOf(db, query, branch, left);
        if (rows > left)
            return false;
        left -= rows;
    }
    return true;
}

/// Sets the connection's page cache; never raises (it also runs while a failed commit
/// unwinds), and a cache left at its other size only costs memory or speed.
void setCacheSize(sqlite3 *db, int kib)
{
    const QByteArray sql = "PRAGMA cache_size = -" + QByteArray::number(kib);
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

bool isBusy(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

/// Runs `body` in a transaction opened with `begin`; rolls back when it raises. Beginning
/// waits up to `waitMs` for other programs that hold the file's write lock.
template<typename Body>
auto inTransaction(sqlite3 *db, const char *begin, qint64 waitMs, Body body)
{
    // A read inside a read already open joins it: both see the same moment of the file.
    if (!sqlite3_get_autocommit(db) && std::strcmp(begin, "BEGIN") == 0)
        return body();
    QElapsedTimer waited;
    waited.start();
    for (int pauseMs = 1;; pauseMs = std::min(pauseMs * 2, 50)) {
        const int rc = sqlite3_exec(db, begin, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            break;
        if (!isBusy(rc) || waited.elapsed() >= waitMs)
            SqliteStatement::raise(db, rc, QString::fromLatin1(begin));
        QThread::msleep(pauseMs / 2 + QRandomGenerator::system()->bounded(pauseMs / 2 + 1));
    }
    auto rollback = qScopeGuard([db] { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); });
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        SqliteStatement::exec(db, "COMMIT");
        rollback.dismiss();
    } else {
        auto result = body();
        SqliteStatement::exec(db, "COMMIT");
        rollback.dismiss();
        return result;
    }
}

template<typename Body>
auto inTransaction(sqlite3 *db, const char *begin, Body body)
{
    return inTransaction(db, begin, 0, std::move(body));
}

[[noreturn]] void refuseFile(const QString &path, const QString &why)
{
    throw FirestoreException(QStringLiteral("failed-precondition"),
                             QStringLiteral("Veritabanı dosyası %1 %2; dosyaya dokunulmadı.")
                                 .arg(QDir::toNativeSeparators(path), why));
}

[[noreturn]] void refuseReadOnly(const QString &path)
{
    throw FirestoreException(QStringLiteral("permission-denied"),
                             QStringLiteral("Veritabanı dosyası %1 salt okunur; programın ona "
                                            "yazabilmesi gerekir: dosyaya yazma izni verin ya da "
                                            "store/path ayarıyla başka bir dosya seçin. Dosyaya "
                                            "dokunulmadı.")
                                 .arg(QDir::toNativeSeparators(path)));
}

/// The error of a damaged store file; the first time, logs `detail` and tells the other
/// connections of the program to the file.
FirestoreException damagedError(const QString &path, const QString &detail)
{
    if (!storefile::StoreDamage::isReported(path)) {
        qWarning().noquote() << "Store file" << QDir::toNativeSeparators(path)
                             << "is damaged:" << detail;
        storefile::StoreDamage::report(path);
    }
    return FirestoreException(QStringLiteral("data-loss"), storefile::StoreDamage::message(path));
}

/// The first column of the first row of `sql`, or the error code of the step.
std::variant<qint64, int> pragmaNumber(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    qint64 value = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return rc;
    return value;
}

/// Tables already in a file decide whether it is ours: none (a new file, maybe being
/// made by another program right now), a store of a version before files were marked,
/// or only the accounts' tables.
bool tablesAreOurs(sqlite3 *db, qint64 userVersion)
{
    SqliteStatement tables(db, QStringLiteral("SELECT name FROM sqlite_master "
                                              "WHERE type = 'table'"));
    bool documents = false;
    bool others = false;
    bool any = false;
    while (tables.step()) {
        const QString name = tables.columnText(0);
        any = true;
        if (name == QLatin1String("documents"))
            documents = true;
        else if (!name.startsWith(QLatin1String("auth_")))
            others = true;
    }
    return !any || !others || (documents && userVersion >= 1);
}

/// Verdicts of integrity checks run ahead of an open (EmbeddedStore::prepare), by file;
/// the next open of the file takes its verdict instead of checking again.
QMutex s_checkMutex;
QHash<QString, QString> s_checkedFiles;
/// A file's size and time of its last change: the file a verdict was given on.
struct FileStamp
{
    qint64 size = -1;
    QDateTime modified;

    static FileStamp of(const QString &path)
    {
        const QFileInfo info(path);
        return {info.size(), info.lastModified()};
    }
    bool operator==(const FileStamp &) const = default;
};
/// Large files of this version whose tables read at once a prepare() found sound: the next
/// open of the file, when it is as prepare() found it, takes that verdict without reading
/// the file again, and checks the rest beside the store as always.
QHash<QString, FileStamp> s_checkedAtOnce;
/// Run before each check of a whole file.
TestHook s_beforeCheck;

QString checkKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

/// The note beside a store file that this program closed cleanly, after its whole check
/// had found it sound: the mark written into the file last, and the file's size, change
/// time (one of its own, see stampChangeTime) and change counter once it was closed.
/// Taken away when the file is opened again.
QString cleanMarkPath(const QString &path)
{
    return path + QLatin1String("-closed");
}

/// The change counter of an SQLite file's header; 0 when it cannot be read.
quint32 changeCounter(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(24))
        return 0;
    const QByteArray bytes = file.read(4);
    if (bytes.size() != 4)
        return 0;
    return (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16)
           | (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3]));
}

std::filesystem::path filePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

/// The file's change time as the file system keeps it, in its own units; 0 when unknown.
qint64 changeTime(const QString &path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(filePath(path), error);
    return error ? 0 : qint64(time.time_since_epoch().count());
}

/// Gives the closed file a change time of its own, off the clock's ticks: whatever writes
/// to the file later, even within the same tick, leaves another time.
void stampChangeTime(const QString &path)
{
    using namespace std::chrono;
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    const auto stamp = floor<seconds>(now) - seconds(1)
                       + duration_cast<std::filesystem::file_time_type::duration>(
                           nanoseconds(1 + QRandomGenerator::system()->bounded(999999998)));
    std::filesystem::last_write_time(filePath(path), stamp, error);
}

/// The line of the note: mark, size, change time and change counter.
QByteArray cleanNote(qint64 mark, const QString &path)
{
    return QByteArray::number(mark) + ' ' + QByteArray::number(QFileInfo(path).size()) + ' '
           + QByteArray::number(changeTime(path)) + ' '
           + QByteArray::number(changeCounter(path));
}

/// Takes the note beside the file away; answers its mark when the file is as it was when
/// it was closed (no log beside it with anything in it either), else none.
std::optional<qint64> takeCleanMark(const QString &path)
{
    QFile note(cleanMarkPath(path));
    if (!note.exists())
        return std::nullopt;
    QByteArray line;
    if (note.open(QIODevice::ReadOnly))
        line = note.readLine(200).trimmed();
    note.close();
    note.remove();
    const QFileInfo log(path + QLatin1String("-wal"));
    if (log.exists() && log.size() > 0)
        return std::nullopt;
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 4 || cleanNote(parts.first().toLongLong(), path) != line)
        return std::nullopt;
    return parts.first().toLongLong();
}

/// The small tables that opening and a first screen read before the whole file is checked:
/// the schema, the store's notes, the field numbers and the counts. Of the change log
/// opening reads the last page alone, which is read at once as well.
const char *const tablesCheckedAtOnce[] = {"sqlite_schema", "store_meta", "index_fields",
                                           "collection_counts"};

/// The verdict of PRAGMA `check` ("ok" or what is wrong), or the error code of its step.
std::variant<QString, int> checkVerdict(sqlite3 *db, const QByteArray &check)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, check.constData(), -1, &stmt, nullptr);
    QString verdict;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            verdict = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return rc;
    return verdict;
}

/// Checks an existing file without writing to it: a database of this program, not of a
/// newer version, writable and undamaged. The whole file is checked when it is small or
/// when opening will write to it (an older layout); else only the tables that opening
/// reads, and the answer is false: the rest is to be checked beside the store.
/// `remember`: the verdict on the whole file is kept for the next open of the file.
bool checkExistingFile(const QString &path, bool remember)
{
    const QFileInfo info(path);
    if (!info.isFile())
        refuseFile(path, QStringLiteral("sıradan bir dosya değil"));
    // By the mode, not only by access(): the administrator may write anywhere.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup
                                            | QFile::WriteOther;
    if (!info.isWritable() || !(info.permissions() & anyWrite))
        refuseReadOnly(path);
    // A store file is whole from the moment it has its name (StoreFileRules): an empty
    // one lost its content.
    if (const QString refusal = storefile::StoreFileRules::refusal(path); !refusal.isEmpty())
        throw FirestoreException(info.size() == 0 ? QStringLiteral("data-loss")
                                                  : QStringLiteral("permission-denied"),
                                 refusal);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuseFile(path, QStringLiteral("okunamıyor (%1)").arg(file.errorString()));
    const QByteArray header = file.read(16);
    if (header != QByteArray("SQLite format 3\0", 16))
        refuseFile(path, QStringLiteral("bir veritabanı değil"));
    file.close();
    if (!remember) {
        // Just checked ahead (prepare) and not changed since: its verdict holds.
        QMutexLocker lock(&s_checkMutex);
        const auto ahead = s_checkedAtOnce.constFind(checkKey(path));
        const bool same = ahead != s_checkedAtOnce.cend() && *ahead == FileStamp::of(path);
        s_checkedAtOnce.remove(checkKey(path));
        if (same)
            return false;
    }

    // A refused file is left as it was found: the log files that this check's connection
    // makes beside it go again.
    const QStringList sideFiles = {path + QLatin1String("-wal"), path + QLatin1String("-shm")};
    QStringList madeHere;
    for (const QString &side : sideFiles)
        if (!QFileInfo::exists(side))
            madeHere << side;
    sqlite3 *db = nullptr;
    const QByteArray name = path.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool accepted = false;
    auto closeDb = qScopeGuard([&db, &accepted, &madeHere] {
        sqlite3_close(db);
        if (!accepted)
            for (const QString &side : std::as_const(madeHere))
                QFile::remove(side);
    });
    if (rc != SQLITE_OK)
        refuseFile(path,
                   QStringLiteral("açılamıyor (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    sqlite3_busy_timeout(db, EmbeddedStore::busyTimeoutMs);
    const auto unreadable = [&](int rc) {
        if (isBusy(rc))
            SqliteStatement::raise(db, rc, QStringLiteral("open"));
        const int primary = rc & 0xff;
        if (primary == SQLITE_CORRUPT)
            EmbeddedStore::raiseDamaged(path, QString::fromUtf8(sqlite3_errmsg(db)));
        refuseFile(path, QStringLiteral("okunabilir bir veritabanı değil (%1)")
                             .arg(QString::fromUtf8(sqlite3_errmsg(db))));
    };
    // One read transaction: another program may be making the file right now.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const auto version = pragmaNumber(db, "PRAGMA user_version");
    if (const int *error = std::get_if<int>(&version))
        unreadable(*error);
    const auto application = pragmaNumber(db, "PRAGMA application_id");
    if (const int *error = std::get_if<int>(&application))
        unreadable(*error);
    const qint64 found = std::get<qint64>(version);
    const qint64 id = std::get<qint64>(application);
    bool ours = id == EmbeddedStore::applicationId;
    if (id == 0) {
        try {
            ours = tablesAreOurs(db, found);
        } catch (const FirestoreException &e) {
            if (e.code() == QLatin1String("unavailable"))
                throw;
            unreadable(sqlite3_errcode(db));
        }
    }
    if (!ours)
        refuseFile(path, QStringLiteral("bu programın veritabanı değil"));
    if (const QString refusal = storefile::StoreFileRules::formatRefusal(db); !refusal.isEmpty())
        refuseFile(path, refusal);

    // Damage anywhere in the file: it is refused before anything is written to it.
    QString verdict;
    {
        QMutexLocker lock(&s_checkMutex);
        verdict = s_checkedFiles.take(checkKey(path));
    }
    const bool upToDate = found == EmbeddedStore::schemaVersion
                          && id == EmbeddedStore::applicationId;
    const QFileInfo log(path + QLatin1String("-wal"));
    const bool small = info.size() + (log.exists() ? log.size() : 0)
                       <= EmbeddedStore::checkAtOnceBytes;
    const bool whole = !verdict.isEmpty() || small || !upToDate;
    if (verdict.isEmpty() && whole) {
        s_beforeCheck.run();
        const auto checked = checkVerdict(db, "PRAGMA quick_check(1)");
        if (const int *error = std::get_if<int>(&checked))
            unreadable(*error);
        verdict = std::get<QString>(checked);
        if (remember) {
            QMutexLocker lock(&s_checkMutex);
            s_checkedFiles.insert(checkKey(path), verdict);
        }
    } else if (!whole) {
        for (const char *table : tablesCheckedAtOnce) {
            const auto checked = checkVerdict(db, QByteArray("PRAGMA quick_check(") + table
                                                      + ')');
            if (const int *error = std::get_if<int>(&checked))
                unreadable(*error);
            verdict = std::get<QString>(checked);
            if (verdict != QLatin1String("ok"))
                break;
        }
        // The change log's last page, which opening reads.
        if (verdict == QLatin1String("ok")) {
            const auto last = pragmaNumber(db, "SELECT MAX(seq) FROM changes");
            if (const int *error = std::get_if<int>(&last))
                unreadable(*error);
        }
        if (remember && verdict == QLatin1String("ok")) {
            QMutexLocker lock(&s_checkMutex);
            s_checkedAtOnce.insert(checkKey(path), FileStamp::of(path));
        }
    }
    if (verdict != QLatin1String("ok"))
        EmbeddedStore::raiseDamaged(path, verdict);
    accepted = true;
    return whole;
}

qint64 versionOf(const DocumentSnapshot &doc)
{
    return doc.exists() ? toNanoseconds(doc.updateTime()) : -1;
}

} // namespace

/// The check of the whole file that runs on a thread of its own while the store is in
/// use, through a read-only connection of its own. Writers of the program wait for its
/// verdict (StoreDamage); damage it finds is reported there.
class EmbeddedStore::WholeFileCheck
{
public:
    WholeFileCheck(const QString &path, std::function<void()> onDamageFound)
        : m_path(path)
        , m_onDamageFound(std::move(onDamageFound))
    {
        storefile::StoreDamage::checkStarted(m_path);
        m_thread = std::thread([this] { run(); });
    }

    /// Stops a check that still runs (its verdict is then unknown) and waits for it.
    ~WholeFileCheck()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_stop = true;
            if (m_db)
                sqlite3_interrupt(m_db);
        }
        m_thread.join();
    }

    bool running() const { return !m_ended.load(); }
    bool foundDamage() const { return m_damaged.load(); }

private:
    void run()
    {
        auto ended = qScopeGuard([this] {
            storefile::StoreDamage::checkEnded(m_path);
            m_ended = true;
        });
        s_beforeCheck.run();
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK) {
            sqlite3_close(db);
            return; // the store's own connection meets what keeps this one out
        }
        {
            QMutexLocker lock(&m_mutex);
            if (m_stop) {
                sqlite3_close(db);
                return;
            }
            m_db = db;
        }
        sqlite3_busy_timeout(db, busyTimeoutMs);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const auto checked = checkVerdict(db, "PRAGMA quick_check(1)");
        QString verdict;
        if (const QString *found = std::get_if<QString>(&checked))
            verdict = *found;
        else if ((std::get<int>(checked) & 0xff) == SQLITE_CORRUPT
                 || (std::get<int>(checked) & 0xff) == SQLITE_NOTADB)
            verdict = QString::fromUtf8(sqlite3_errmsg(db));
        {
            QMutexLocker lock(&m_mutex);
            m_db = nullptr;
        }
        sqlite3_close(db);
        if (!verdict.isEmpty() && verdict != QLatin1String("ok")) {
            damagedError(m_path, verdict); // reported before the writers hear the end
            m_damaged = true;
            if (m_onDamageFound)
                m_onDamageFound();
        }
    }

    const QString m_path;
    const std::function<void()> m_onDamageFound;
    std::thread m_thread;
    QMutex m_mutex;
    sqlite3 *m_db = nullptr; ///< while checking
    bool m_stop = false;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_damaged{false};
};

std::atomic<qint64> EmbeddedStore::s_documentsRead{0};
std::atomic<qint64> EmbeddedStore::s_sortedWalks{0};
std::atomic<qint64> EmbeddedStore::s_sortedQueries{0};

qint64 EmbeddedStore::pageCacheBytes() const
{
    int used = 0;
    int highest = 0;
    if (m_db)
        sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used;
}

qint64 EmbeddedStore::sortedWalks()
{
    return s_sortedWalks.load(std::memory_order_relaxed);
}

qint64 EmbeddedStore::sortedQueries()
{
    return s_sortedQueries.load(std::memory_order_relaxed);
}

qint64 EmbeddedStore::sqlSteps()
{
    return s_sqlSteps.load(std::memory_order_relaxed);
}

qint64 EmbeddedStore::documentsRead()
{
    return s_documentsRead.load(std::memory_order_relaxed);
}

EmbeddedStore::EmbeddedStore() = default;

EmbeddedStore::~EmbeddedStore()
{
    close();
}

void EmbeddedStore::open(const QString &path)
{
#ifdef __GLIBC__
    // SQLite frees and allocates again for every statement: by default the worker's heap
    // was handed back to the system (and the TLB of every processor flushed) after
    // almost each document written. Memory up to this much stays with the process.
    static std::once_flag trimThreshold;
    std::call_once(trimThreshold, [] { mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024); });
#endif
    close();
    m_damaged = false;
    m_closesCleanly = false;
    bool checkedWhole = false;
    // Taken before any connection of this store opens the file.
    const std::optional<qint64> cleanMark = m_prepare ? std::nullopt : takeCleanMark(path);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            if (!QFileInfo::exists(path) && !m_prepare) {
                const QString error = storefile::StoreFileRules::createIfMissing(path,
                                                                                 applicationId);
                if (!error.isEmpty())
                    throw FirestoreException(QStringLiteral("permission-denied"), error);
            }
            checkedWhole = checkExistingFile(path, m_prepare);
            break;
        } catch (const FirestoreException &e) {
            // Another program holds the file for a moment, e.g. while bringing it up to
            // date: opening waits for it however slow the machine is.
            if (e.code() != QLatin1String("unavailable") || waited.elapsed() >= openWaitMs)
                throw;
            QThread::msleep(5 + QRandomGenerator::system()->bounded(10));
        }
    }
    // Ahead of the open, a large file of this version has nothing to be brought up to
    // date: only the tables read at once were checked, the rest is checked beside the store.
    if (m_prepare && !checkedWhole)
        return;

    const QByteArray name = path.toUtf8();
    // Only the worker uses the connection (one call at a time): SQLite need not lock it.
    const int rc = sqlite3_open_v2(name.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                       | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errstr(rc));
        close();
        throw FirestoreException(QStringLiteral("unavailable"),
                                 QStringLiteral("Veritabanı dosyası %1 açılamıyor: %2")
                                     .arg(QDir::toNativeSeparators(path), why));
    }
    m_path = path;
    SqliteStatement::keepStatements(m_db);
    try {
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
        // Switching a new file to WAL needs it alone, and SQLite does not wait for that
        // by itself: when other programs open it at the same moment, try again shortly.
        QElapsedTimer waited;
        waited.start();
        for (int pauseMs = 1;; pauseMs = std::min(pauseMs * 2, 50)) {
            const int rc = sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", nullptr, nullptr,
                                        nullptr);
            if (rc == SQLITE_OK)
                break;
            if (!isBusy(rc) || waited.elapsed() >= openWaitMs)
                SqliteStatement::raise(m_db, rc, QStringLiteral("journal_mode"));
            QThread::msleep(pauseMs / 2 + QRandomGenerator::system()->bounded(pauseMs / 2 + 1));
        }
        SqliteStatement::exec(m_db, "PRAGMA synchronous = NORMAL");
        // In place of SQLite's copy of the log at the end of the commit that fills it.
        sqlite3_wal_hook(m_db, &EmbeddedStore::afterCommit, this);
        setCacheSize(m_db, readCacheKiB);
        bool compacted = false;
        // Most opens find the file as this version lays it out: they need no write, so
        // programs opening one file at once do not queue for its write lock. Those that
        // do wait for it as long as the other programs hold it.
        const auto number = [this](const char *pragma) {
            const auto value = pragmaNumber(m_db, pragma);
            return std::holds_alternative<qint64>(value) ? std::get<qint64>(value) : -1;
        };
        const bool current = number("PRAGMA user_version") == schemaVersion
                             && number("PRAGMA application_id") == applicationId;
        inTransaction(m_db, current ? "BEGIN" : "BEGIN IMMEDIATE", openWaitMs, [this, &compacted] {
            // Statements are done before the layout changes: a table being read cannot go.
            const auto number = [this](const QString &pragma) {
                SqliteStatement s(m_db, pragma);
                s.step();
                return s.columnInt(0);
            };
            const qint64 found = number(QStringLiteral("PRAGMA user_version"));
            if (found > schemaVersion)
                refuseFile(m_path, QStringLiteral("programın daha yeni bir sürümüyle yazılmış"));
            const qint64 id = number(QStringLiteral("PRAGMA application_id"));
            if (id != applicationId && (id != 0 || !tablesAreOurs(m_db, found)))
                refuseFile(m_path, QStringLiteral("bu programın veritabanı değil"));
            if (found < schemaVersion) {
                if (found >= 1 && found < 3) {
                    SqliteStatement::exec(m_db, compactIndexSql);
                    compacted = true;
                }
                SqliteStatement::exec(m_db, schemaSql);
                if (found < 2)
                    SqliteStatement::exec(m_db, countsFromDocumentsSql);
                SqliteStatement::exec(m_db, QStringLiteral("PRAGMA user_version = %1")
                                                .arg(schemaVersion)
                                                .toUtf8()
                                                .constData());
            }
            if (id != applicationId) {
                SqliteStatement::exec(m_db, QStringLiteral("PRAGMA application_id = %1")
                                                .arg(applicationId)
                                                .toUtf8()
                                                .constData());
            }
        });
        // The old index's pages go back to the file system. Another program using the
        // file may keep that from happening now: then they are reused as the store grows.
        if (compacted && sqlite3_exec(m_db, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK)
            qWarning().noquote() << "Store file" << QDir::toNativeSeparators(m_path)
                                 << "keeps its free pages:" << sqlite3_errmsg(m_db);
        m_seenSequence = lastSequence();
        changedElsewhere();
        // The rest of a large file is checked while the store is in use, unless this
        // program closed it cleanly, sound, and it has not changed since.
        bool closedCleanly = false;
        if (cleanMark) {
            SqliteStatement mark(m_db, QStringLiteral("SELECT value FROM store_meta "
                                                      "WHERE key = 'closed_cleanly'"));
            closedCleanly = mark.step() && mark.columnInt(0) == *cleanMark;
        }
        if (!checkedWhole && !m_prepare && !closedCleanly)
            m_check = std::make_unique<WholeFileCheck>(m_path, m_onDamageFound);
        m_closesCleanly = !m_prepare;
    } catch (const FirestoreException &e) {
        // Damage in what opening reads (e.g. the change log's last page) refuses the file
        // like damage the check found: noted before the connection closes, so that closing
        // copies nothing into the file.
        const FirestoreException error = reported(e);
        close();
        throw error;
    } catch (...) {
        close();
        throw;
    }
}

int EmbeddedStore::afterCommit(void *store, sqlite3 *db, const char *name, int frames)
{
    auto *self = static_cast<EmbeddedStore *>(store);
    if (frames < checkpointFrames)
        return SQLITE_OK;
    if (!self->m_checkpointer) {
        self->m_checkpointer = std::make_unique<WalCheckpointer>(self->m_path, [path = self->m_path] {
            return !storefile::StoreDamage::isReportedAfterCheck(path);
        });
    }
    if (frames < catchUpFrames) {
        self->m_checkpointer->request();
        return SQLITE_OK;
    }
    const auto heldOff = self->m_checkpointer->holdOff();
    sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

bool EmbeddedStore::checkingInBackground() const
{
    return m_check && m_check->running();
}

void EmbeddedStore::setOnDamageFound(std::function<void()> onDamageFound)
{
    m_onDamageFound = std::move(onDamageFound);
}

bool EmbeddedStore::checkFoundDamage() const
{
    return m_check && m_check->foundDamage();
}

void EmbeddedStore::prepare(const QString &path)
{
    if (!QFileInfo::exists(path))
        return; // a new file: nothing to check, nothing to bring up to date
    EmbeddedStore store;
    store.m_prepare = true;
    store.open(path);
}

void EmbeddedStore::setBeforeIntegrityCheck(std::function<void()> hook)
{
    s_beforeCheck.set(std::move(hook));
}

void EmbeddedStore::raiseDamaged(const QString &path, const QString &detail)
{
    throw damagedError(path, detail);
}

FirestoreException EmbeddedStore::reported(const FirestoreException &e)
{
    if (e.code() != QLatin1String("data-loss"))
        return e;
    noteFailure(e);
    return damagedError(m_path, e.message());
}

void EmbeddedStore::noteFailure(const FirestoreException &e)
{
    if (e.code() == QLatin1String("data-loss") && !m_damaged) {
        m_damaged = true;
        damagedError(m_path, e.message());
    }
}

bool EmbeddedStore::damaged() const
{
    // Damage that the accounts' connection found counts as well.
    return m_damaged || (!m_path.isEmpty() && storefile::StoreDamage::isReported(m_path));
}

void EmbeddedStore::close()
{
    // Known sound (checked whole, or trusted as closed cleanly): marked as closed cleanly,
    // unless the check still runs or found damage.
    const bool sound = m_db && m_closesCleanly && !damaged()
                       && (!m_check || (!m_check->running() && !m_check->foundDamage()));
    m_closesCleanly = false;
    m_check.reset();
    // Before the store's connection closes, which as the last one copies what is left.
    m_checkpointer.reset();
    // A damaged file keeps what it has: not even the log is copied into it. An empty log
    // copies nothing: closing as usual takes the log files away (when no other
    // connection has the file open).
    const QFileInfo log(m_path + QLatin1String("-wal"));
    if (m_db && damaged() && log.exists() && log.size() > 0)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    qint64 mark = 0;
    if (sound) {
        // Never waits for another program's lock: the mark is left out then.
        sqlite3_busy_timeout(m_db, 0);
        mark = qint64(QRandomGenerator::system()->generate64() >> 1) + 1;
        const QByteArray sql = "INSERT INTO store_meta (key, value) VALUES ('closed_cleanly', "
                               + QByteArray::number(mark)
                               + ") ON CONFLICT (key) DO UPDATE SET value = excluded.value";
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            mark = 0;
    }
    if (m_db) {
        SqliteStatement::forgetStatements(m_db);
        sqlite3_close_v2(m_db);
    }
    // The last connection to close copies the log into the file and takes it away: the
    // file is then as the note says.
    if (mark != 0 && !QFileInfo::exists(m_path + QLatin1String("-wal"))) {
        stampChangeTime(m_path);
        QFile note(cleanMarkPath(m_path));
        if (note.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // Like the store beside it, the note is its owner's alone.
            note.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            note.write(cleanNote(mark, m_path) + '\n');
        }
    }
    m_db = nullptr;
    m_listeners.clear();
    m_listenerOrder.clear();
    m_fieldIds.clear();
    m_newFieldIds.clear();
    m_fieldRows.clear();
}

void EmbeddedStore::requireOpen(bool forWrite) const
{
    if (!m_db)
        throw FirestoreException(QStringLiteral("unavailable"),
                                 QStringLiteral("Veritabanı kapalı."));
    // Damage that the check of the whole file found stops reads as well: the store was
    // opened before the check could refuse it.
    if (checkFoundDamage())
        raiseDamaged(m_path, QString());
    // A write waits for that check's verdict.
    if (forWrite && (damaged() || storefile::StoreDamage::isReportedAfterCheck(m_path)))
        raiseDamaged(m_path, QString());
}

qint64 EmbeddedStore::lastSequence()
{
    SqliteStatement s(m_db, QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM changes"));
    s.step();
    return s.columnInt(0);
}

std::optional<EmbeddedStore::Stored> EmbeddedStore::load(const QString &path, bool forReplace)
{
    SqliteStatement s(m_db, QStringLiteral("SELECT data, create_time, update_time, id FROM "
                                           "documents WHERE path = ?"));
    s.bind(1, path);
    if (!s.step())
        return std::nullopt;
    Stored doc{{}, s.columnInt(1), s.columnInt(2), s.columnInt(3)};
    try {
        doc.fields = DocumentCodec::decode(s.columnBlob(0));
    } catch (const FirestoreException &) {
        // A damaged document can still be replaced or deleted, never read.
        if (!forReplace)
            throw;
        doc.readable = false;
    }
    return doc;
}

void EmbeddedStore::save(const QString &path, const Stored &doc, const std::optional<Stored> &before,
                         IndexChanges &changes)
{
    const QString collection = collectionOf(path);
    qint64 id = 0;
    if (before) {
        // The row keeps its id, and with it the index rows that stay as they are.
        SqliteStatement update(m_db, QStringLiteral("UPDATE documents SET data = ?, "
                                                    "create_time = ?, update_time = ? WHERE id = ?"));
        update.bind(1, DocumentCodec::encode(doc.fields)).bind(2, doc.createTime);
        update.bind(3, doc.updateTime).bind(4, before->id).exec();
        id = before->id;
    } else {
        SqliteStatement insert(m_db, QStringLiteral("INSERT INTO documents (path, collection, "
                                                    "parent, collection_id, data, create_time, "
                                                    "update_time) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        insert.bind(1, path).bind(2, collection).bind(3, parentOf(collection));
        insert.bind(4, lastSegment(collection)).bind(5, DocumentCodec::encode(doc.fields));
        insert.bind(6, doc.createTime).bind(7, doc.updateTime).exec();
        id = sqlite3_last_insert_rowid(m_db);
    }

    if (before && !before->readable)
        dropAllIndexRows(collection, id);
    const bool hadRows = before && before->readable;
    diffIndexRows(collection, id, hadRows ? &before->fields : nullptr, &doc.fields, changes);
}

void EmbeddedStore::erase(const QString &path, const Stored &before, IndexChanges &changes)
{
    SqliteStatement(m_db, QStringLiteral("DELETE FROM documents WHERE id = ?"))
        .bind(1, before.id)
        .exec();
    if (before.readable)
        diffIndexRows(collectionOf(path), before.id, &before.fields, nullptr, changes);
    else
        dropAllIndexRows(collectionOf(path), before.id);
}

void EmbeddedStore::diffIndexRows(const QString &collection, qint64 id, const Map *before,
                                  const Map *after, IndexChanges &changes)
{
    const QList<IndexEntry> old = before ? entriesOf(*before) : QList<IndexEntry>();
    const QList<IndexEntry> now = after ? entriesOf(*after) : QList<IndexEntry>();
    FieldNumbers &numbers = m_fieldIds[collection];
    // Both in order: a walk side by side finds the rows only one of them has.
    auto o = old.cbegin();
    auto n = now.cbegin();
    while (o != old.cend() || n != now.cend()) {
        if (n == now.cend() || (o != old.cend() && *o < *n)) {
            if (const qint64 field = fieldId(numbers, collection, o->field, o->kind, false))
                changes.removed.push_back({field, o->rank, o->key, id});
            ++o;
        } else if (o == old.cend() || *n < *o) {
            changes.added.push_back(
                {fieldId(numbers, collection, n->field, n->kind, true), n->rank, n->key, id});
            ++n;
        } else {
            ++o;
            ++n;
        }
    }
}

void EmbeddedStore::writeIndexChanges(IndexChanges &changes)
{
    const auto write = [this](auto &rows, const QString &sql) {
        if (rows.empty())
            return;
        std::sort(rows.begin(), rows.end(), [](const IndexRow &a, const IndexRow &b) {
            return std::tie(a.field, a.rank, a.key, a.doc)
                   < std::tie(b.field, b.rank, b.key, b.doc);
        });
        SqliteStatement statement(m_db, sql);
        for (const IndexRow &row : rows) {
            statement.bind(1, row.field).bind(2, row.rank).bindView(3, row.key).bind(4, row.doc);
            statement.exec();
            statement.reset();
        }
    };
    // Every removal before any addition: a row removed and added again in one commit stays.
    write(changes.removed, QStringLiteral("DELETE FROM field_index WHERE field = ? AND rank = ? "
                                          "AND key = ? AND doc = ?"));
    write(changes.added, QStringLiteral("INSERT OR IGNORE INTO field_index (field, rank, key, "
                                        "doc) VALUES (?, ?, ?, ?)"));
    changes = {};
}

void EmbeddedStore::dropAllIndexRows(const QString &collection, qint64 id)
{
    // Without the content the rows are found field by field; only a damaged document
    // comes here.
    SqliteStatement drop(m_db, QStringLiteral("DELETE FROM field_index WHERE field IN (SELECT id "
                                              "FROM index_fields WHERE collection = ?) AND "
                                              "doc = ?"));
    drop.bind(1, collection).bind(2, id).exec();
}

QHash<QString, qint64> &EmbeddedStore::FieldNumbers::of(int kind)
{
    return byKind[kind == ArrayElement ? 1 : 0];
}

qint64 EmbeddedStore::fieldId(const QString &collection, const QString &field, int kind, bool create)
{
    return fieldId(m_fieldIds[collection], collection, field, kind, create);
}

qint64 EmbeddedStore::fieldId(FieldNumbers &numbers, const QString &collection,
                              const QString &field, int kind, bool create)
{
    QHash<QString, qint64> &known = numbers.of(kind);
    if (const auto it = known.constFind(field); it != known.cend())
        return it.value();
    SqliteStatement find(m_db, QStringLiteral("SELECT id FROM index_fields WHERE collection = ? "
                                              "AND field = ? AND kind = ?"));
    find.bind(1, collection).bind(2, field).bind(3, qint64(kind));
    qint64 id = find.step() ? find.columnInt(0) : 0;
    if (id == 0 && !create)
        return 0;
    if (id == 0) {
        SqliteStatement add(m_db, QStringLiteral("INSERT INTO index_fields (collection, field, "
                                                 "kind) VALUES (?, ?, ?) RETURNING id"));
        add.bind(1, collection).bind(2, field).bind(3, qint64(kind));
        add.step();
        id = add.columnInt(0);
        add.exec();
        m_newFieldIds.append({collection, field, kind});
    }
    known.insert(field, id);
    return id;
}

qint64 EmbeddedStore::nextCommitTime()
{
    using namespace std::chrono;
    const qint64 now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()
                       * 1000;
    SqliteStatement last(m_db,
                         QStringLiteral("SELECT value FROM store_meta WHERE key = 'commit_time'"));
    const qint64 previous = last.step() ? last.columnInt(0) : 0;
    // Commit times only grow, even when the clock steps back.
    const qint64 time = std::max(now, previous + 1000);
    SqliteStatement save(m_db, QStringLiteral(
                                   "INSERT INTO store_meta (key, value) VALUES ('commit_time', ?) "
                                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    save.bind(1, time).exec();
    return time;
}

DocumentSnapshot EmbeddedStore::documentInTransaction(const QString &path)
{
    const std::optional<Stored> doc = load(path);
    if (!doc)
        return DocumentSnapshot(path, false);
    return DocumentSnapshot(path, true, doc->fields, fromNanoseconds(doc->createTime),
                            fromNanoseconds(doc->updateTime));
}

void EmbeddedStore::openReader(const QString &path, int waitMs)
{
    close();
    const QByteArray name = path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        close();
        throw FirestoreException(QStringLiteral("unavailable"),
                                 QStringLiteral("Veritabanı dosyası %1 açılamıyor: %2")
                                     .arg(QDir::toNativeSeparators(path),
                                          QString::fromUtf8(sqlite3_errstr(rc))));
    }
    m_path = path;
    SqliteStatement::keepStatements(m_db);
    setCacheSize(m_db, readCacheKiB);
    sqlite3_busy_timeout(m_db, waitMs);
}

void EmbeddedStore::interrupt()
{
    if (m_db)
        sqlite3_interrupt(m_db);
}

qint64 EmbeddedStore::readAtOnce(const std::function<void()> &read)
{
    requireOpen();
    return guarded([&] {
        return inTransaction(m_db, "BEGIN", [&] {
            // The moment is taken by the first read.
            const qint64 sequence = lastSequence();
            read();
            return sequence;
        });
    });
}

std::optional<DocumentSnapshot> EmbeddedStore::lookupDocument(const QString &path)
{
    requireOpen();
    Firestore::checkDocumentPath(path);
    SqliteStatement s(m_db, QStringLiteral("SELECT data, create_time, update_time FROM documents "
                                           "WHERE path = ?"));
    s.bind(1, path);
    if (!s.step())
        return DocumentSnapshot(path, false);
    const QByteArray stored = s.columnBlobView(0);
    if (stored.size() >= deferFromBytes)
        return std::nullopt;
    return DocumentSnapshot(path, true, DocumentCodec::decode(stored),
                            fromNanoseconds(s.columnInt(1)), fromNanoseconds(s.columnInt(2)));
}

namespace {

/// The equality by which lookup() reads a query's documents: the first that index rows
/// decide exactly.
std::optional<Condition> lookupEquality(const QueryDefinition &query)
{
    if (!query.filter)
        return std::nullopt;
    QList<Filter> conjuncts;
    flatten(*query.filter, conjuncts);
    for (const Filter &f : std::as_const(conjuncts)) {
        if (f.op != Filter::Op::Equal)
            continue;
        if (std::optional<Condition> c = conditionOf(f); c && c->exact)
            return c;
    }
    return std::nullopt;
}

} // namespace

bool EmbeddedStore::mayLookUp(const QueryDefinition &query)
{
    return lookupEquality(query).has_value();
}

std::optional<QList<DocumentSnapshot>> EmbeddedStore::lookup(const QueryDefinition &query)
{
    requireOpen();
    QueryEvaluator::validate(query);
    const std::optional<Condition> equality = lookupEquality(query);
    if (!equality)
        return std::nullopt;
    if (!query.allDescendants && equality->points.size() == 1)
        return lookupPoint(query, equality->field, equality->kind,
                           equality->points.first().first, equality->points.first().second);
    // One read transaction for the check and the query; its statements kept like the others.
    SqliteStatement(m_db, QStringLiteral("BEGIN")).exec();
    auto end = qScopeGuard([this] { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); });
    const auto answer = [&]() -> std::optional<QList<DocumentSnapshot>> {
        {
            // The equality's documents: few, and none of them large.
            QList<Bind> binds;
            const QString sql
                = QStringLiteral("SELECT COUNT(*), COALESCE(MAX(length(d.data)), 0) FROM "
                                 "(SELECT i.doc FROM field_index i WHERE ")
                  + fieldRows(QStringLiteral("i"), query, equality->field, equality->kind, binds)
                  + QStringLiteral(" AND ") + equality->predicate.arg(QStringLiteral("i"))
                  + QStringLiteral(" LIMIT %1) c JOIN documents d ON d.id = c.doc")
                        .arg(lookupLimit + 1);
            binds << equality->binds;
            SqliteStatement few(m_db, sql);
            bindAll(few, binds);
            few.step();
            if (few.columnInt(0) > lookupLimit || few.columnInt(1) >= deferFromBytes)
                return std::nullopt;
        }
        return selectedOf(query, queryInTransaction(query));
    }();
    SqliteStatement(m_db, QStringLiteral("COMMIT")).exec();
    end.dismiss();
    return answer;
}

std::optional<QList<DocumentSnapshot>> EmbeddedStore::lookupPoint(const QueryDefinition &query,
                                                                 const QString &field, int kind,
                                                                 qint64 rank, const QByteArray &key)
{
    // The field's number as the file has it; none yet: no document has the field. Field
    // numbers never change once committed.
    const qint64 number = fieldId(query.collectionPath(), field, kind, false);
    if (number == 0)
        return QList<DocumentSnapshot>();
    // One statement, one read transaction: the index rows of the value, each with its
    // document (a field's numbers belong to one collection), one more than may be read.
    SqliteStatement rows(m_db, QStringLiteral("SELECT d.path, d.data, d.create_time, "
                                              "d.update_time FROM field_index i CROSS JOIN "
                                              "documents d ON d.id = i.doc WHERE i.field = ? "
                                              "AND i.rank = ? AND i.key = ? LIMIT %1")
                                   .arg(lookupLimit + 1));
    rows.bind(1, number).bind(2, rank).bind(3, key);
    QList<DocumentSnapshot> candidates;
    while (rows.step()) {
        const QByteArray stored = rows.columnBlobView(1);
        if (candidates.size() == lookupLimit || stored.size() >= deferFromBytes)
            return std::nullopt;
        s_documentsRead.fetch_add(1, std::memory_order_relaxed);
        candidates.append(DocumentSnapshot(rows.columnText(0), true, DocumentCodec::decode(stored),
                                           fromNanoseconds(rows.columnInt(2)),
                                           fromNanoseconds(rows.columnInt(3))));
    }
    return selectedOf(query, QueryEvaluator::apply(query, std::move(candidates)));
}

DocumentSnapshot EmbeddedStore::getDocument(const QString &path)
{
    requireOpen();
    Firestore::checkDocumentPath(path);
    return guarded([&] { return documentInTransaction(path); });
}

QList<DocumentSnapshot> EmbeddedStore::runQuery(const QueryDefinition &query)
{
    requireOpen();
    QueryEvaluator::validate(query);
    return guarded([&] {
        return selectedOf(query,
                          inTransaction(m_db, "BEGIN", [&] { return queryInTransaction(query); }));
    });
}

QList<DocumentSnapshot> EmbeddedStore::runProjected(const QueryDefinition &query,
                                                    const QStringList &fields)
{
    requireOpen();
    QueryEvaluator::validate(query);
    return guarded([&] {
        return inTransaction(m_db, "BEGIN", [&] { return queryInTransaction(query, &fields); });
    });
}

QList<DocumentSnapshot> EmbeddedStore::queryInTransaction(const QueryDefinition &query,
                                                          const QStringList *only)
{
    // A selection keeps its top-level fields of each document (the caller cuts dotted
    // paths finer), and the others are never decoded.
    const QStringList selected = !only && query.select ? selectedTopLevel(*query.select)
                                                       : QStringList();
    if (!only && query.select)
        only = &selected;
    const QList<OrderBy> order = QueryEvaluator::effectiveOrder(query);
    const OrderBy first = order.isEmpty() ? OrderBy{nameField, false} : order.first();
    QList<Filter> conjuncts;
    if (query.filter)
        flatten(*query.filter, conjuncts);
    QList<Condition> conditions;
    for (const Filter &f : conjuncts) {
        if (std::optional<Condition> c = conditionOf(f))
            conditions.append(*c);
    }

    if (query.allDescendants && query.limit >= 0 && !query.filter
        && indexableField(first.field)) {
        QStringList compared;
        for (const OrderBy &o : order)
            compared.append(topLevelField(o.field));
        return limitedGroupInIndexOrder(query, first, compared, only);
    }

    // Plan: walk the index of the first ordering field in order, or the documents in
    // name order; other conditions narrow the walk, the evaluator decides.
    bool byIndex = !query.allDescendants && indexableField(first.field);
    const bool boundsOnFirst = std::any_of(conditions.cbegin(), conditions.cend(),
                                           [&](const Condition &c) {
                                               return c.field == first.field
                                                      && c.kind == ValueAtPath;
                                           });
    if (byIndex && !boundsOnFirst && !conditions.isEmpty()) {
        // Walking the whole ordering index to find a few matches of a narrow condition
        // costs more than reading those few and sorting them.
        for (const Condition &c : std::as_const(conditions)) {
            if (fewRows(m_db, query, c)) {
                byIndex = false;
                break;
            }
        }
    }
    const QString direction = first.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QString sql;
    QList<Bind> binds;
    int alias = 0;
    bool walkNames = false; // conditions checked on a walk of the collection in name order

    if (byIndex) {
        sql = QStringLiteral("SELECT d.path, d.data, d.create_time, d.update_time, i.rank, i.key "
                             "FROM field_index i JOIN documents d ON d.id = i.doc WHERE ")
              + fieldRows(QStringLiteral("i"), query, first.field, ValueAtPath, binds);
        for (const Condition &c : std::as_const(conditions)) {
            if (c.field == first.field && c.kind == ValueAtPath) {
                sql += QStringLiteral(" AND ") + c.predicate.arg(QStringLiteral("i"));
                binds << c.binds;
            } else {
                appendCheck(c, QStringLiteral("i.doc"), query, true, sql, binds, alias);
            }
        }
        sql += QStringLiteral(" ORDER BY i.rank%1, i.key%1, i.doc%1").arg(direction);
    } else {
        sql = QStringLiteral("SELECT d.path, d.data, d.create_time, d.update_time "
                             "FROM documents d WHERE ");
        QString scope;
        appendScope(query, scope, binds);
        // With conditions, the documents meeting them are read by row id and sorted: the
        // collection's index ("+" keeps SQLite from it) would walk all of its documents.
        // With a limit and conditions that many documents meet, the walk of that index in
        // name order finds the first ones soon and stops there, where reading and sorting
        // every document that meets them would take longer the more there are ("+" keeps
        // SQLite from reading them by row id).
        if (!query.allDescendants && !conditions.isEmpty()) {
            walkNames = query.limit >= 0;
            const qsizetype many = std::max<qsizetype>(fewRowsLimit, qsizetype(query.limit) * 10);
            for (const Condition &c : std::as_const(conditions))
                walkNames = walkNames && !fewRows(m_db, query, c, many);
            if (!walkNames)
                scope.prepend(QLatin1Char('+'));
        }
        sql += scope;
        for (const Condition &c : std::as_const(conditions))
            appendCheck(c, walkNames ? QStringLiteral("+d.id") : QStringLiteral("d.id"), query,
                        false, sql, binds, alias);
        sql += QStringLiteral(" ORDER BY d.path") + direction;
    }

    SqliteStatement statement(m_db, sql);
    bindAll(statement, binds);
    QStringList compared;
    for (const OrderBy &o : order)
        compared.append(topLevelField(o.field));
    for (const Filter &f : std::as_const(conjuncts))
        appendTopLevelFields(f, compared);

    // With a limit the walk stops early: in name order right at the limit; in index
    // order once the rows tied with the last needed one are read. Rows with equal keys
    // come in the order of their documents' row ids (and later orderBy fields, or cut
    // keys, may reorder them): the evaluator puts them in order. A large tie that only
    // the name orders is read in name order instead, as far as needed.
    const bool stopEarly = query.limit >= 0 && !query.allDescendants
                           && (byIndex || first.field == nameField);
    // Projected: the compared and the asked fields are decoded, the rest skipped.
    const QStringList kept = only ? compared + *only : QStringList();
    QList<DocumentSnapshot> matched;
    bool tieSet = false;
    bool tieChecked = false;
    qint64 tieRank = 0;
    QByteArray tieKey;
    qsizetype tieStart = 0; // the first match of the current key
    while (statement.step()) {
        const bool full = stopEarly && matched.size() >= query.limit;
        if (byIndex) {
            const qint64 rank = statement.columnInt(4);
            const QByteArray key = statement.columnBlob(5);
            if (!tieSet || rank != tieRank || key != tieKey) {
                if (full)
                    break;
                tieSet = true;
                tieRank = rank;
                tieKey = key;
                tieStart = matched.size();
            } else if (full && !tieChecked && order.size() <= 2 && key.size() < indexKeyLimit) {
                tieChecked = true;
                if (readTieByName(query, order, tieRank, tieKey, query.limit - tieStart, matched,
                                  tieStart))
                    break;
            }
        } else if (full) {
            break;
        }
        const DocumentSnapshot doc = readRow(statement, compared, only ? &kept : nullptr);
        if (!QueryEvaluator::matches(query, doc))
            continue;
        matched.append(doc);
    }
    // A walk in index or name order is there to spare the sort (with conditions, name
    // order reads the few documents that meet them and sorts them).
    const bool sorted = statement.sortedSinceAsked();
    if (sorted)
        s_sortedQueries.fetch_add(1, std::memory_order_relaxed);
    if (sorted && stopEarly && (byIndex || walkNames || conditions.isEmpty()))
        s_sortedWalks.fetch_add(1, std::memory_order_relaxed);
    noteSteps(statement);
    return resultOf(query, matched, only);
}

DocumentSnapshot EmbeddedStore::readRow(SqliteStatement &row, const QStringList &compared,
                                        const QStringList *kept)
{
    // Of a large document only the fields the query compares are decoded now, the
    // others when a caller reads them: a long result is mostly shown a few documents
    // at a time, and decoded it would take several times the room of its text.
    // Projected, the stored text is read in place: only the decoded fields outlive
    // the row (a copy of each text, freed at once, would make the worker's heap grow
    // and shrink row by row).
    const QByteArray stored = kept ? row.columnBlobView(1) : row.columnBlob(1);
    s_documentsRead.fetch_add(1, std::memory_order_relaxed);
    return kept ? DocumentSnapshot(row.columnText(0), true,
                                   DocumentCodec::decodeDeferring(stored, *kept).fields,
                                   fromNanoseconds(row.columnInt(2)),
                                   fromNanoseconds(row.columnInt(3)))
           : stored.size() >= deferFromBytes
               ? DocumentSnapshot(row.columnText(0), DocumentCodec::decodeDeferring(stored, compared),
                                  fromNanoseconds(row.columnInt(2)), fromNanoseconds(row.columnInt(3)))
               : DocumentSnapshot(row.columnText(0), true, DocumentCodec::decode(stored),
                                  fromNanoseconds(row.columnInt(2)), fromNanoseconds(row.columnInt(3)));
}

QList<DocumentSnapshot> EmbeddedStore::resultOf(const QueryDefinition &query,
                                                const QList<DocumentSnapshot> &matched,
                                                const QStringList *only)
{
    QList<DocumentSnapshot> result = QueryEvaluator::apply(query, matched);
    if (only) {
        // Each document keeps the asked fields alone, not its stored text.
        for (DocumentSnapshot &doc : result)
            doc = DocumentSnapshot(doc.path(), true, projected(doc, *only), doc.createTime(),
                                   doc.updateTime());
    }
    return result;
}

QList<DocumentSnapshot> EmbeddedStore::limitedGroupInIndexOrder(const QueryDefinition &query,
                                                                const OrderBy &first,
                                                                const QStringList &compared,
                                                                const QStringList *only)
{
    // Each collection of the group keeps the field's index rows in order: the walk merges
    // them, taking from each collection one row at a time, and reads a row's document when
    // the walk comes to it. So it reads about as many rows and documents as the limit (and
    // one row of each collection), and SQLite sorts nothing, however large the group.
    const QString below = query.parentPath.isEmpty() ? QString() : query.parentPath + QLatin1Char('/');
    QList<qint64> fields;
    {
        SqliteStatement find(m_db, QStringLiteral("SELECT id, collection FROM index_fields WHERE "
                                                  "field = ? AND kind = ? AND (collection = ? OR "
                                                  "substr(collection, ?) = ?)"));
        bindAll(find, {first.field, qint64(ValueAtPath), query.collectionId,
                       -qint64(query.collectionId.size() + 1),
                       QLatin1Char('/') + query.collectionId});
        while (find.step()) {
            if (find.columnText(1).startsWith(below))
                fields << find.columnInt(0);
        }
    }
    const bool descending = first.descending;
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    SqliteStatement head(m_db, QStringLiteral("SELECT doc, rank, key FROM field_index WHERE "
                                              "field = ? ORDER BY rank%1, key%1, doc%1 LIMIT 1")
                                   .arg(direction));
    SqliteStatement next(m_db, QStringLiteral("SELECT doc, rank, key FROM field_index WHERE "
                                              "field = ? AND (rank, key, doc) %1 (?, ?, ?) "
                                              "ORDER BY rank%2, key%2, doc%2 LIMIT 1")
                                   .arg(descending ? QLatin1Char('<') : QLatin1Char('>'))
                                   .arg(direction));
    struct Row
    {
        qint64 field;
        qint64 rank;
        QByteArray key;
        qint64 doc;
    };
    // Whether `a` comes before `b` in the walk.
    const auto before = [descending](const Row &a, const Row &b) {
        const auto ascending = [](const Row &x, const Row &y) {
            if (x.rank != y.rank)
                return x.rank < y.rank;
            if (x.key != y.key)
                return x.key < y.key;
            return x.doc < y.doc;
        };
        return descending ? ascending(b, a) : ascending(a, b);
    };
    const auto later = [&before](const Row &a, const Row &b) { return before(b, a); };
    std::vector<Row> heads; // a heap: the next row of the walk on top
    const auto take = [&](SqliteStatement &statement, qint64 field) {
        if (statement.step()) {
            heads.push_back({field, statement.columnInt(1), statement.columnBlob(2),
                             statement.columnInt(0)});
            std::push_heap(heads.begin(), heads.end(), later);
        }
        if (statement.sortedSinceAsked())
            s_sortedWalks.fetch_add(1, std::memory_order_relaxed);
        statement.reset();
    };
    for (const qint64 field : std::as_const(fields)) {
        head.bind(1, field);
        take(head, field);
    }

    SqliteStatement read(m_db, QStringLiteral("SELECT path, data, create_time, update_time, "
                                              "collection_id FROM documents WHERE id = ?"));
    const QStringList kept = only ? compared + *only : QStringList();
    QList<DocumentSnapshot> matched;
    bool tieSet = false;
    qint64 tieRank = 0;
    QByteArray tieKey;
    while (!heads.empty()) {
        std::pop_heap(heads.begin(), heads.end(), later);
        const Row row = std::move(heads.back());
        heads.pop_back();
        // Past the limit only the rows tied with the last match: the evaluator orders a tie.
        if (matched.size() >= query.limit && (!tieSet || row.rank != tieRank || row.key != tieKey))
            break;
        read.bind(1, row.doc);
        if (read.step() && read.columnText(4) == query.collectionId
            && read.columnText(0).startsWith(below)) {
            const DocumentSnapshot doc = readRow(read, compared, only ? &kept : nullptr);
            if (QueryEvaluator::matches(query, doc)) {
                matched.append(doc);
                tieSet = true;
                tieRank = row.rank;
                tieKey = row.key;
            }
        }
        read.reset();
        next.bind(1, row.field).bind(2, row.rank).bind(3, row.key).bind(4, row.doc);
        take(next, row.field);
    }
    return resultOf(query, matched, only);
}

bool EmbeddedStore::readTieByName(const QueryDefinition &query, const QList<OrderBy> &order,
                                  qint64 rank, const QByteArray &key, qsizetype need,
                                  QList<DocumentSnapshot> &matched, qsizetype tieStart)
{
    const QString field = order.first().field;
    const auto tieSize = [&](int cap) {
        QList<Bind> binds;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM field_index g WHERE ")
                      + fieldRows(QStringLiteral("g"), query, field, ValueAtPath, binds)
                      + QStringLiteral(" AND g.rank = ? AND g.key = ?");
        if (cap > 0)
            sql += QStringLiteral(" LIMIT %1").arg(cap);
        sql += QLatin1Char(')');
        binds << rank << key;
        SqliteStatement count(m_db, sql);
        bindAll(count, binds);
        count.step();
        return count.columnInt(0);
    };
    if (tieSize(fewRowsLimit + 1) <= fewRowsLimit)
        return false; // read whole: cheap enough

    // The documents of the tie in name order: the collection's documents in name order
    // when the tie holds most of them, else the tie's documents sorted by name.
    const qint64 size = tieSize(0);
    SqliteStatement total(m_db, QStringLiteral("SELECT documents FROM collection_counts "
                                               "WHERE collection = ?"));
    total.bind(1, query.collectionPath());
    const qint64 documents = total.step() ? total.columnInt(0) : size;
    const bool walkCollection = double(need) * double(documents) <= double(size) * double(size);
    QList<Bind> binds;
    QString sql;
    if (walkCollection) {
        sql = QStringLiteral("SELECT d.id FROM documents d WHERE d.collection = ? AND EXISTS "
                             "(SELECT 1 FROM field_index g WHERE ");
        binds << query.collectionPath();
        sql += fieldRows(QStringLiteral("g"), query, field, ValueAtPath, binds)
               + QStringLiteral(" AND g.rank = ? AND g.key = ? AND g.doc = d.id)");
    } else {
        sql = QStringLiteral("SELECT d.id FROM field_index g JOIN documents d ON d.id = g.doc "
                             "WHERE ")
              + fieldRows(QStringLiteral("g"), query, field, ValueAtPath, binds)
              + QStringLiteral(" AND g.rank = ? AND g.key = ?");
    }
    binds << rank << key;
    sql += QStringLiteral(" ORDER BY d.path")
           + (order.last().descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    SqliteStatement ids(m_db, sql);
    bindAll(ids, binds);

    matched.erase(matched.begin() + tieStart, matched.end());
    SqliteStatement read(m_db, QStringLiteral("SELECT path, data, create_time, update_time "
                                              "FROM documents WHERE id = ?"));
    qsizetype found = 0;
    while (found < need && ids.step()) {
        read.bind(1, ids.columnInt(0));
        if (read.step()) {
            s_documentsRead.fetch_add(1, std::memory_order_relaxed);
            DocumentSnapshot doc(read.columnText(0), true,
                                 DocumentCodec::decode(read.columnBlob(1)),
                                 fromNanoseconds(read.columnInt(2)),
                                 fromNanoseconds(read.columnInt(3)));
            if (QueryEvaluator::matches(query, doc)) {
                matched.append(doc);
                ++found;
            }
        }
        read.reset();
    }
    return true;
}

qint64 EmbeddedStore::runCount(const QueryDefinition &query)
{
    requireOpen();
    QueryEvaluator::validate(query);
    return guarded([&] { return countInTransaction(query); });
}

qint64 EmbeddedStore::countInTransaction(const QueryDefinition &query)
{
    if (!query.allDescendants && !query.filter && query.orderBy.isEmpty()) {
        // Kept by every commit, in its own transaction.
        SqliteStatement kept(m_db, QStringLiteral("SELECT documents FROM collection_counts "
                                                  "WHERE collection = ?"));
        kept.bind(1, query.collectionPath());
        const qint64 count = kept.step() ? kept.columnInt(0) : 0;
        return query.limit >= 0 ? std::min<qint64>(count, query.limit) : count;
    }
    return inTransaction(m_db, "BEGIN", [&]() -> qint64 {
        const qint64 count = countFromIndex(query).value_or(-1);
        const qint64 counted = count >= 0 ? count : countByReading(query);
        return query.limit >= 0 ? std::min<qint64>(counted, query.limit) : counted;
    });
}

std::optional<qint64> EmbeddedStore::countFromIndex(const QueryDefinition &query)
{
    QList<Filter> conjuncts;
    if (query.filter)
        flatten(*query.filter, conjuncts);
    // Documents missing an ordering field (or the inequality's field) are left out.
    QStringList present;
    for (const OrderBy &o : QueryEvaluator::effectiveOrder(query)) {
        if (o.field == nameField)
            continue;
        if (!indexableField(o.field))
            return std::nullopt;
        present << o.field;
    }

    if (const std::optional<qint64> merged = countEqualities(query, conjuncts, present))
        return merged;

    // In a collection, the rows of one filter lead: their documents are counted, each
    // checked for the other filters. A field has one row of its value per document.
    int lead = -1;
    if (!query.allDescendants) {
        int best = -1;
        for (qsizetype i = 0; i < conjuncts.size(); ++i) {
            const int order = leadOrder(conjuncts.at(i));
            if (order >= 0 && (best < 0 || order < best)) {
                best = order;
                lead = int(i);
            }
        }
    }
    QList<Bind> binds;
    QString sql;
    QString doc;
    int alias = 0;
    if (lead >= 0) {
        const Filter &f = conjuncts.at(lead);
        if (f.op == Filter::Op::Or) {
            QStringList sets;
            for (const Filter &operand : f.filters)
                sets << rowsSql(*leafRows(operand, true), query, binds, alias);
            sql = QStringLiteral("SELECT COUNT(*) FROM (") + sets.join(QStringLiteral(" UNION "))
                  + QStringLiteral(") u WHERE 1");
            doc = QStringLiteral("u.doc");
        } else {
            const LeafRows rows = *leafRows(f, false);
            // An array's elements are rows of their own.
            const bool several = rows.kind == ArrayElement && rows.points.size() > 1;
            sql = QStringLiteral("SELECT COUNT(%1) FROM field_index i WHERE ")
                      .arg(several ? QStringLiteral("DISTINCT i.doc") : QStringLiteral("*"))
                  + fieldRows(QStringLiteral("i"), query, rows.field, rows.kind, binds)
                  + QStringLiteral(" AND ") + rows.predicate.arg(QStringLiteral("i"));
            binds << rows.binds;
            doc = QStringLiteral("i.doc");
        }
    } else {
        sql = QStringLiteral("SELECT COUNT(*) FROM documents d WHERE ");
        appendScope(query, sql, binds);
        doc = QStringLiteral("d.id");
    }
    QSet<QString> filtered; // fields that a top-level field filter shows to be there
    for (qsizetype i = 0; i < conjuncts.size(); ++i) {
        const Filter &f = conjuncts.at(i);
        if (f.op != Filter::Op::And && f.op != Filter::Op::Or)
            filtered.insert(f.field);
        if (i == lead)
            continue;
        const std::optional<QString> test = indexTest(f, doc, query, false, binds, alias);
        if (!test)
            return std::nullopt;
        sql += QStringLiteral(" AND ") + *test;
    }
    for (const QString &field : std::as_const(present)) {
        if (filtered.contains(field) || (!query.allDescendants && everyDocumentHas(query, field)))
            continue;
        const QString a = QStringLiteral("j%1").arg(++alias);
        sql += QStringLiteral(" AND %1 IN (SELECT %2.doc FROM field_index %2 WHERE ").arg(doc, a)
               + fieldRows(a, query, field, ValueAtPath, binds) + QLatin1Char(')');
    }
    SqliteStatement statement(m_db, sql);
    bindAll(statement, binds);
    statement.step();
    noteSteps(statement);
    return statement.columnInt(0);
}

std::optional<qint64> EmbeddedStore::countEqualities(const QueryDefinition &query,
                                                     const QList<Filter> &conjuncts,
                                                     const QStringList &present)
{
    if (query.allDescendants || conjuncts.size() < 2)
        return std::nullopt;
    struct Rows
    {
        qint64 field;
        qint64 rank;
        QByteArray key;
    };
    QList<Rows> equalities;
    QSet<QString> filtered;
    // One `in` may stand among the equalities: a document's field holds one value, so the
    // counts of its values, each beside the other equalities, add up to the query's count.
    qsizetype spread = -1;
    QList<QPair<qint64, QByteArray>> spreadPoints;
    for (const Filter &f : conjuncts) {
        if (f.op == Filter::Op::And || f.op == Filter::Op::Or)
            return std::nullopt;
        const std::optional<LeafRows> rows = leafRows(f, false);
        if (!rows || rows->points.isEmpty())
            return std::nullopt;
        if (rows->points.size() != 1) {
            if (f.op != Filter::Op::In || spread >= 0)
                return std::nullopt;
            spread = equalities.size();
            for (const auto &point : rows->points) {
                if (!spreadPoints.contains(point)) // a value named twice counts once
                    spreadPoints.append(point);
            }
        }
        filtered.insert(f.field);
        equalities.append({fieldId(query.collectionPath(), rows->field, rows->kind, false),
                           rows->points.first().first, rows->points.first().second});
    }
    for (const QString &field : present) {
        if (!filtered.contains(field) && !everyDocumentHas(query, field))
            return std::nullopt;
    }
    if (std::any_of(equalities.cbegin(), equalities.cend(),
                    [](const Rows &rows) { return rows.field == 0; }))
        return 0; // a field without rows: no document has it

    const auto walk = [this](const QList<Rows> &equalities) -> qint64 {
        // Each equality's rows stand in document order: they are walked side by side, each
        // stepping (or, far behind, seeking) to the furthest document reached, and a document
        // that all of them reach is counted. So a count reads each equality's rows at most
        // once, and few rows of one that holds many documents beside one that holds few.
        constexpr int stepsBeforeSeeking = 8;
        const QString sql = QStringLiteral("SELECT doc FROM field_index WHERE field = ? AND "
                                           "rank = ? AND key = ? AND doc >= ? ORDER BY doc");
        std::vector<std::unique_ptr<SqliteStatement>> cursors;
        std::vector<qint64> at(equalities.size(), 0);
        const auto seek = [&](qsizetype i, qint64 doc) {
            SqliteStatement &cursor = *cursors.at(i);
            const Rows &rows = equalities.at(i);
            cursor.reset(); // unbinds as well
            cursor.bind(1, rows.field).bind(2, rows.rank).bind(3, rows.key).bind(4, doc);
            if (!cursor.step())
                return false;
            at[i] = cursor.columnInt(0);
            return true;
        };
        const auto reach = [&](qsizetype i, qint64 doc) {
            SqliteStatement &cursor = *cursors.at(i);
            for (int step = 0; step < stepsBeforeSeeking; ++step) {
                if (!cursor.step())
                    return false;
                at[i] = cursor.columnInt(0);
                if (at[i] >= doc)
                    return true;
            }
            return seek(i, doc);
        };
        for (qsizetype i = 0; i < equalities.size(); ++i) {
            cursors.push_back(std::make_unique<SqliteStatement>(m_db, sql));
            if (!seek(i, 0))
                return 0;
        }
        qint64 count = 0;
        qint64 next = 0; // no document before it is in all of them
        for (;;) {
            bool agreed = true;
            for (qsizetype i = 0; i < equalities.size(); ++i) {
                if (at[i] < next && !reach(i, next))
                    return count;
                if (at[i] > next) {
                    next = at[i];
                    agreed = false;
                }
            }
            if (agreed) {
                ++count;
                ++next;
            }
        }
    };
    if (spread < 0)
        return walk(equalities);
    qint64 total = 0;
    for (const auto &[rank, key] : std::as_const(spreadPoints)) {
        equalities[spread].rank = rank;
        equalities[spread].key = key;
        total += walk(equalities);
    }
    return total;
}

bool EmbeddedStore::everyDocumentHas(const QueryDefinition &query, const QString &field)
{
    const QString collection = query.collectionPath();
    SqliteStatement kept(m_db, QStringLiteral("SELECT documents FROM collection_counts "
                                              "WHERE collection = ?"));
    kept.bind(1, collection);
    const qint64 documents = kept.step() ? kept.columnInt(0) : 0;
    const qint64 id = fieldId(collection, field, ValueAtPath, false);
    if (id == 0)
        return documents == 0;
    // A document has one row of a field's value: the rows are as many as the documents
    // when none lacks the field. Counted again once a commit has been logged since.
    const qint64 sequence = lastSequence();
    auto it = m_fieldRows.find(id);
    if (it == m_fieldRows.end() || it->sequence != sequence) {
        SqliteStatement rows(m_db, QStringLiteral("SELECT COUNT(*) FROM field_index "
                                                  "WHERE field = ?"));
        rows.bind(1, id);
        rows.step();
        it = m_fieldRows.insert(id, {sequence, rows.columnInt(0)});
    }
    return it->rows == documents;
}

qint64 EmbeddedStore::countByReading(const QueryDefinition &query)
{
    // The documents that the conditions the index decides let through are read, each
    // with only the fields the query compares decoded, and counted as they are read.
    QList<Filter> conjuncts;
    if (query.filter)
        flatten(*query.filter, conjuncts);
    QList<Bind> binds;
    QString sql = QStringLiteral("SELECT d.path, d.data FROM documents d WHERE ");
    appendScope(query, sql, binds);
    int alias = 0;
    QStringList compared;
    for (const OrderBy &o : QueryEvaluator::effectiveOrder(query))
        compared.append(topLevelField(o.field));
    for (const Filter &f : std::as_const(conjuncts)) {
        appendTopLevelFields(f, compared);
        if (const std::optional<Condition> c = conditionOf(f))
            appendCheck(*c, QStringLiteral("d.id"), query, false, sql, binds, alias);
    }
    compared.removeDuplicates();
    SqliteStatement statement(m_db, sql);
    bindAll(statement, binds);
    qint64 count = 0;
    while (statement.step()) {
        s_documentsRead.fetch_add(1, std::memory_order_relaxed);
        // Read in place: nothing of the row outlives this step.
        const DocumentSnapshot doc(statement.columnText(0), true,
                                   DocumentCodec::decodeDeferring(statement.columnBlobView(1),
                                                                  compared)
                                       .fields,
                                   Timestamp{}, Timestamp{});
        if (QueryEvaluator::matches(query, doc))
            ++count;
    }
    noteSteps(statement);
    return count;
}

Totals EmbeddedStore::runTotals(const QueryDefinition &query, const TotalsRequest &request)
{
    requireOpen();
    QueryEvaluator::validate(query);
    bool fromIndex = !query.allDescendants && !query.filter && query.limit < 0;
    for (const QString &field : request.summed)
        fromIndex = fromIndex && indexableField(field);
    if (request.ranked > 0)
        fromIndex = fromIndex && indexableField(request.rankedBy);
    // Ranked documents that tie come in the query's order: of an ordered query they are
    // read.
    if (request.ranked > 0 && !query.orderBy.isEmpty())
        fromIndex = false;
    QStringList ordering;
    for (const OrderBy &o : query.orderBy) {
        fromIndex = fromIndex && (o.field == nameField || indexableField(o.field));
        if (o.field != nameField)
            ordering << o.field;
    }
    std::optional<Totals> totals;
    if (fromIndex) {
        totals = guarded([&] {
            return inTransaction(m_db, "BEGIN", [&]() -> std::optional<Totals> {
                // An order leaves out the documents without its fields: when there are
                // none, the ordered query has the documents of the whole collection.
                for (const QString &field : std::as_const(ordering)) {
                    if (!everyDocumentHas(query, field))
                        return std::nullopt;
                }
                QueryDefinition whole = query;
                whole.orderBy.clear();
                return totalsFromIndex(whole, request);
            });
        });
    }
    if (totals)
        return *totals;
    return totalsOf(runProjected(query, totalsFields(request)), request);
}

Totals EmbeddedStore::totalsFromIndex(const QueryDefinition &query, const TotalsRequest &request)
{
    const QString collection = query.collectionPath();
    Totals totals;
    totals.documents = countInTransaction(query);
    // A document has one index row of a field's value: the numbers are the rows of their
    // rank, and equal numbers share a key, so each key is read once with its count. A
    // value that is not a number (or is NaN) counts 0, as it has no such row.
    SqliteStatement keys(m_db, QStringLiteral("SELECT key, COUNT(*) FROM field_index WHERE "
                                              "field = ? AND rank = ? GROUP BY key"));
    for (const QString &field : request.summed) {
        quint64 sum = 0; // wraps as adding document by document would
        const qint64 fieldNumber = fieldId(collection, field, ValueAtPath, false);
        if (fieldNumber != 0) {
            keys.reset();
            keys.bind(1, fieldNumber);
            keys.bind(2, qint64(rankOf(Value(qint64(1)))));
            while (keys.step()) {
                const qint64 value
                    = DocumentCodec::integerOfSortKey(keys.columnBlob(0)).value_or(0);
                sum += quint64(value) * quint64(keys.columnInt(1));
            }
        }
        totals.sums.append(qint64(sum));
    }
    if (request.ranked <= 0)
        return totals;

    // Only the ranked documents are read, with the asked fields alone decoded.
    const QList<qint64> ids = highestByIndex(collection, request.rankedBy, request.ranked);
    if (ids.isEmpty())
        return totals;
    QHash<qint64, DocumentSnapshot> read;
    SqliteStatement docs(m_db, QStringLiteral("SELECT id, path, data, create_time, update_time "
                                              "FROM documents WHERE id IN (%1)")
                                   .arg(totalsIdList(ids)));
    while (docs.step()) {
        s_documentsRead.fetch_add(1, std::memory_order_relaxed);
        read.insert(docs.columnInt(0),
                    DocumentSnapshot(docs.columnText(1), true,
                                     DocumentCodec::decodeDeferring(docs.columnBlobView(2),
                                                                    request.rankedFields)
                                         .fields,
                                     fromNanoseconds(docs.columnInt(3)),
                                     fromNanoseconds(docs.columnInt(4))));
    }
    for (qint64 id : ids) {
        if (read.contains(id))
            totals.ranked.append(read.value(id));
    }
    return totals;
}

QList<qint64> EmbeddedStore::highestByIndex(const QString &collection, const QString &field,
                                            qsizetype need)
{
    const qint64 fieldNumber = fieldId(collection, field, ValueAtPath, false);
    const qint64 numbers = rankOf(Value(qint64(1)));
    QList<qint64> chosen;
    // Groups of equal value, highest first, each taken in name order as far as needed.
    const auto takeGroups = [&](const QList<QPair<qint64, qint64>> &ranked) {
        for (qsizetype i = 0; i < ranked.size() && chosen.size() < need;) {
            QList<qint64> group;
            qsizetype j = i;
            for (; j < ranked.size() && ranked.at(j).first == ranked.at(i).first; ++j)
                group.append(ranked.at(j).second);
            const QSet<qint64> members(group.cbegin(), group.cend());
            chosen += firstByName(
                collection, need - chosen.size(),
                [&members](qint64 id) { return members.contains(id); }, &group);
            i = j;
        }
    };

    // The positive numbers, walking the field's rows from the highest key: the walk ends
    // once the rows tied with the last one needed are read.
    QList<QPair<qint64, qint64>> positive; // (value, row id), highest first
    if (fieldNumber != 0) {
        SqliteStatement walk(m_db, QStringLiteral("SELECT doc, key FROM field_index WHERE "
                                                  "field = ? AND rank = ? ORDER BY key DESC, doc DESC"));
        walk.bind(1, fieldNumber);
        walk.bind(2, numbers);
        while (walk.step()) {
            const qint64 value = DocumentCodec::integerOfSortKey(walk.columnBlob(1)).value_or(0);
            if (value <= 0 || (positive.size() >= need && value != positive.last().first))
                break;
            positive.append({value, walk.columnInt(0)});
        }
    }
    takeGroups(positive);
    if (chosen.size() >= need)
        return chosen;

    // Fewer positive ones than needed: then those worth 0 (without the field, not a
    // number, or a number below 1 in size), and then the negative ones.
    QHash<qint64, qint64> nonZero;
    if (fieldNumber != 0) {
        SqliteStatement all(m_db, QStringLiteral("SELECT doc, key FROM field_index WHERE "
                                                 "field = ? AND rank = ?"));
        all.bind(1, fieldNumber);
        all.bind(2, numbers);
        while (all.step()) {
            const qint64 value = DocumentCodec::integerOfSortKey(all.columnBlob(1)).value_or(0);
            if (value != 0)
                nonZero.insert(all.columnInt(0), value);
        }
    }
    chosen += firstByName(collection, need - chosen.size(),
                          [&nonZero](qint64 id) { return !nonZero.contains(id); });
    QList<QPair<qint64, qint64>> negative;
    for (auto it = nonZero.cbegin(); it != nonZero.cend(); ++it) {
        if (it.value() < 0)
            negative.append({it.value(), it.key()});
    }
    std::sort(negative.begin(), negative.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    takeGroups(negative);
    return chosen;
}

QList<qint64> EmbeddedStore::firstByName(const QString &collection, qsizetype need,
                                         const std::function<bool(qint64)> &member,
                                         const QList<qint64> *ids)
{
    QList<qint64> first;
    if (need <= 0)
        return first;
    if (ids && ids->size() <= 256) {
        // Names compared as the walk below orders them: by their UTF-8 bytes.
        QList<QPair<QByteArray, qint64>> named;
        SqliteStatement names(m_db, QStringLiteral("SELECT path, id FROM documents WHERE id IN "
                                                   "(%1)")
                                        .arg(totalsIdList(*ids)));
        while (names.step())
            named.append({names.columnText(0).toUtf8(), names.columnInt(1)});
        std::sort(named.begin(), named.end());
        for (qsizetype i = 0; i < std::min(need, named.size()); ++i)
            first.append(named.at(i).second);
        return first;
    }
    // The collection's row ids in name order come from its index of names alone.
    SqliteStatement walk(m_db, QStringLiteral("SELECT id FROM documents WHERE collection = ? "
                                              "ORDER BY path"));
    walk.bind(1, collection);
    while (first.size() < need && walk.step()) {
        const qint64 id = walk.columnInt(0);
        if (member(id))
            first.append(id);
    }
    return first;
}

void EmbeddedStore::commit(const QList<Write> &writes)
{
    requireOpen(true);
    // A transaction's checks of what it read change nothing: they are not writes.
    const qsizetype changes = std::count_if(writes.cbegin(), writes.cend(), [](const Write &w) {
        return w.kind != Write::Kind::Verify;
    });
    if (changes > maxWritesPerCommit) {
        throw FirestoreException(QStringLiteral("invalid-argument"),
                                 QStringLiteral("Bir kayıt en fazla %1 yazma tutar; bunda %2 var.")
                                     .arg(maxWritesPerCommit)
                                     .arg(changes));
    }
    for (const Write &w : writes)
        Firestore::checkDocumentPath(w.path);

    guarded([&] {
        if (writes.size() < batchWrites) {
            commitInTransaction(writes);
            return;
        }
        setCacheSize(m_db, batchCacheKiB);
        auto shrink = qScopeGuard([this] { setCacheSize(m_db, readCacheKiB); });
        commitInTransaction(writes);
    });
}

void EmbeddedStore::commitInTransaction(const QList<Write> &writes)
{
    // Field numbers made by a commit that fails are not in the file.
    auto forgetNewFields = qScopeGuard([this] {
        for (const NewField &made : std::as_const(m_newFieldIds)) {
            if (const auto numbers = m_fieldIds.find(made.collection); numbers != m_fieldIds.end())
                numbers->of(made.kind).remove(made.field);
        }
        m_newFieldIds.clear();
    });
    m_committed.clear();
    QList<CommittedDocument> committed;
    qint64 sequence = 0;
    inTransaction(m_db, "BEGIN IMMEDIATE", commitWaitMs, [&] {
        const qint64 now = nextCommitTime();
        const Timestamp serverTime = fromNanoseconds(now);
        QHash<QString, std::optional<Stored>> pending;
        QHash<QString, std::optional<Stored>> stored; // as the commit found them
        QStringList touched;
        const auto sameVersion = [](const Write &w, const std::optional<Stored> &current) {
            const qint64 expected = toNanoseconds(w.updateTime);
            const bool same = expected == 0 ? !current : current && current->updateTime == expected;
            if (!same) {
                throw FirestoreException(QStringLiteral("failed-precondition"),
                                         QStringLiteral("%1 belgesi okunduğundan beri "
                                                        "değişti.")
                                             .arg(w.path));
            }
        };
        for (const Write &w : writes) {
            if (w.kind == Write::Kind::Verify) {
                // Checked only: the document is neither written nor logged as changed.
                const std::optional<Stored> current = pending.contains(w.path)
                                                          ? pending.value(w.path)
                                                          : load(w.path, true);
                if (w.precondition == Write::Precondition::UpdateTime)
                    sameVersion(w, current);
                continue;
            }
            if (!pending.contains(w.path)) {
                const bool replaces = w.kind == Write::Kind::Delete
                                      || (w.kind == Write::Kind::Set && !w.merge);
                pending.insert(w.path, load(w.path, replaces));
                stored.insert(w.path, pending.value(w.path));
                touched.append(w.path);
            }
            std::optional<Stored> &current = pending[w.path];
            switch (w.precondition) {
            case Write::Precondition::None:
                break;
            case Write::Precondition::Exists:
            case Write::Precondition::NotExists:
                break; // the write applier checks these
            case Write::Precondition::UpdateTime:
                sameVersion(w, current);
                break;
            }
            const std::optional<Map> before = current ? std::optional<Map>(current->fields)
                                                      : std::nullopt;
            std::optional<Map> after = WriteApplier::apply(before, w, serverTime);
            if (after) {
                current = Stored{*after, current ? current->createTime : now, now,
                                 current ? current->id : 0};
            } else {
                current.reset();
            }
        }

        SqliteStatement
            log(m_db,
                QStringLiteral(
                    "INSERT INTO changes (collection, collection_id, path) VALUES (?, ?, ?)"));
        QHash<QString, qint64> grown; // documents added less removed, by collection
        IndexChanges indexChanges;
        for (const QString &path : std::as_const(touched)) {
            const std::optional<Stored> &doc = pending[path];
            const std::optional<Stored> &before = stored[path];
            const QString collection = collectionOf(path);
            if (doc)
                save(path, *doc, before, indexChanges);
            else if (before)
                erase(path, *before, indexChanges);
            else
                continue; // deleting a missing document changes nothing
            CommittedDocument change{path, std::nullopt, std::nullopt, true};
            if (before) {
                change.before = before->fields;
                change.beforeKnown = before->readable;
            }
            if (doc)
                change.after = doc->fields;
            committed.append(std::move(change));
            if (doc.has_value() != before.has_value())
                grown[collection] += doc ? 1 : -1;
            log.bind(1, collection).bind(2, lastSegment(collection)).bind(3, path).exec();
            log.reset();
        }
        writeIndexChanges(indexChanges);
        SqliteStatement count(m_db, QStringLiteral("INSERT INTO collection_counts (collection, "
                                                   "documents) VALUES (?, ?) ON CONFLICT "
                                                   "(collection) DO UPDATE SET documents = "
                                                   "documents + excluded.documents"));
        for (auto it = grown.cbegin(); it != grown.cend(); ++it) {
            if (it.value() == 0)
                continue;
            count.bind(1, it.key()).bind(2, it.value()).exec();
            count.reset();
        }
        sequence = lastSequence();
        SqliteStatement prune(m_db, QStringLiteral("DELETE FROM changes WHERE seq <= ?"));
        prune.bind(1, sequence - changeLogLength).exec();
    });
    m_newFieldIds.clear();
    m_committed = std::move(committed);
    m_committedSequence = sequence;
}

bool EmbeddedStore::countsDocument(const QueryDefinition &query, const DocumentSnapshot &doc)
{
    if (!QueryEvaluator::inScope(query, doc.path()) || !QueryEvaluator::matches(query, doc))
        return false;
    // An upper bound on numbers that stands on its own reads its field's index rows of
    // numbers, where NaN (below every number for the evaluator) is not.
    if (!query.filter)
        return true;
    QList<Filter> conjuncts;
    flatten(*query.filter, conjuncts);
    for (const Filter &f : std::as_const(conjuncts)) {
        const bool upper = f.op == Filter::Op::Less || f.op == Filter::Op::LessOrEqual;
        if (!upper || !indexableField(f.field) || rankOf(f.value) != rankOf(Value(qint64(0))))
            continue;
        if (const std::optional<Value> v = QueryEvaluator::fieldValue(doc, f.field);
            v && isNaN(*v))
            return false;
    }
    return true;
}

EmbeddedStore::Delivery EmbeddedStore::addDocumentListener(int id, const QString &path)
{
    Listener listener;
    listener.path = path;
    return addListener(id, listener);
}

EmbeddedStore::Delivery EmbeddedStore::addQueryListener(int id, const QueryDefinition &query)
{
    Listener listener;
    listener.isQuery = true;
    listener.query = query;
    if (query.select) {
        // What the listener compares stays beside what it selects: a change is placed
        // among the documents kept by their order fields.
        QStringList kept = selectedTopLevel(*query.select);
        for (const OrderBy &o : QueryEvaluator::effectiveOrder(query))
            kept.append(topLevelField(o.field));
        if (query.filter)
            appendTopLevelFields(*query.filter, kept);
        kept.removeAll(QString());
        kept.removeDuplicates();
        listener.kept = kept;
    }
    return addListener(id, listener);
}

EmbeddedStore::Delivery EmbeddedStore::addListener(int id, const Listener &listener)
{
    try {
        requireOpen();
        if (listener.isQuery)
            QueryEvaluator::validate(listener.query);
        else
            Firestore::checkDocumentPath(listener.path);
    } catch (const FirestoreException &e) {
        Delivery d;
        d.id = id;
        d.error = e;
        return d;
    }
    m_listeners.insert(id, listener);
    m_listenerOrder.append(id);
    return *evaluate(id, m_listeners[id], true);
}

void EmbeddedStore::removeListener(int id)
{
    m_listeners.remove(id);
    m_listenerOrder.removeOne(id);
}

std::optional<EmbeddedStore::Delivery> EmbeddedStore::evaluate(int id, Listener &listener,
                                                               bool first)
{
    Delivery d;
    d.id = id;
    try {
        if (listener.isQuery) {
            const QStringList *kept = listener.kept ? &*listener.kept : nullptr;
            const QList<DocumentSnapshot> docs = first
                                                     ? inTransaction(m_db, "BEGIN",
                                                                     [&] {
                                                                         return queryInTransaction(
                                                                             listener.query, kept);
                                                                     })
                                                     : queryInTransaction(listener.query, kept);
            bool same = !first && docs.size() == listener.results.size();
            for (qsizetype i = 0; same && i < docs.size(); ++i) {
                same = docs[i].path() == listener.results[i].path()
                       && versionOf(docs[i]) == versionOf(listener.results[i]);
            }
            if (same)
                return std::nullopt;
            listener.results = docs;
            listener.members.clear();
            for (const DocumentSnapshot &doc : docs)
                listener.members.insert(doc.path(), doc);
            d.query = QuerySnapshot(selectedOf(listener.query, docs));
        } else {
            d.document = documentInTransaction(listener.path);
            const qint64 version = versionOf(d.document);
            if (!first && version == listener.seen)
                return std::nullopt;
            listener.seen = version;
        }
    } catch (const FirestoreException &e) {
        if (!first && e.code() == QLatin1String("unavailable"))
            throw; // passes; the caller tries again later
        d.error = reported(e);
    }
    if (d.error)
        removeListener(id);
    return d;
}

std::optional<EmbeddedStore::Delivery> EmbeddedStore::applyChanges(
    int id, Listener &listener, const QHash<QString, Changed> &changed)
{
    Delivery d;
    d.id = id;
    if (!listener.isQuery) {
        const auto it = changed.constFind(listener.path);
        if (it == changed.cend())
            return std::nullopt;
        if (it->error) {
            d.error = it->error;
        } else {
            if (versionOf(it->now) == listener.seen)
                return std::nullopt;
            listener.seen = versionOf(it->now);
            d.document = it->now;
        }
        if (d.error)
            removeListener(id);
        return d;
    }

    const QueryDefinition &query = listener.query;
    if (query.limit == 0)
        return std::nullopt;
    QList<DocumentSnapshot> &results = listener.results;
    const auto before = [&query](const DocumentSnapshot &a, const DocumentSnapshot &b) {
        return QueryEvaluator::compare(query, a, b) < 0;
    };
    // Without a limit, or with room left, the result holds every match. A full window
    // holds every match up to its last member: a document placed after that one may
    // have others before it that the window never saw.
    const bool wasFull = query.limit > 0 && results.size() >= query.limit;
    const std::optional<DocumentSnapshot> boundary = wasFull ? std::optional<DocumentSnapshot>(
                                                         results.last())
                                                             : std::nullopt;
    bool touched = false;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        if (!QueryEvaluator::inScope(query, it.key()))
            continue;
        if (it->error) {
            d.error = it->error;
            removeListener(id);
            return d;
        }
        const DocumentSnapshot now = listener.kept && it->now.exists()
                                         ? DocumentSnapshot(it->now.path(), true,
                                                            projected(it->now, *listener.kept),
                                                            it->now.createTime(),
                                                            it->now.updateTime())
                                         : it->now;
        const bool belongs = now.exists() && QueryEvaluator::matches(query, now)
                             && !(boundary && before(*boundary, now));
        const auto member = listener.members.constFind(it.key());
        if (member != listener.members.cend() && belongs && versionOf(*member) == versionOf(now))
            continue; // already there: the listener started after this commit
        if (member != listener.members.cend()) {
            auto at = std::lower_bound(results.begin(), results.end(), *member, before);
            while (at != results.end() && at->path() != it.key())
                ++at;
            touched = true;
            if (at != results.end() && belongs && (at == results.begin() || before(*(at - 1), now))
                && (at + 1 == results.end() || before(now, *(at + 1)))) {
                // Changed in place: a long result is not moved about.
                *at = now;
                listener.members.insert(it.key(), now);
                continue;
            }
            if (at != results.end())
                results.erase(at);
            listener.members.erase(member);
        }
        if (!belongs)
            continue;
        results.insert(std::upper_bound(results.begin(), results.end(), now, before), now);
        listener.members.insert(it.key(), now);
        touched = true;
    }
    if (!touched)
        return std::nullopt;
    if (query.limit > 0) {
        while (results.size() > query.limit) {
            listener.members.remove(results.last().path());
            results.removeLast();
        }
        if (wasFull && results.size() < query.limit) {
            // Members left the window: the next ones come from a query bounded by the limit.
            results = queryInTransaction(query, listener.kept ? &*listener.kept : nullptr);
            listener.members.clear();
            for (const DocumentSnapshot &doc : std::as_const(results))
                listener.members.insert(doc.path(), doc);
        }
    }
    d.query = QuerySnapshot(selectedOf(query, results));
    return d;
}

bool EmbeddedStore::changedElsewhere()
{
    if (!m_db)
        return false;
    // The listeners hear of damage that the check of the whole file found.
    if (checkFoundDamage() && !m_listeners.isEmpty())
        return true;
    SqliteStatement s(m_db, QStringLiteral("PRAGMA data_version"));
    s.step();
    const int version = int(s.columnInt(0));
    const bool changed = version != m_dataVersion;
    m_dataVersion = version;
    return changed;
}

QList<EmbeddedStore::Delivery> EmbeddedStore::refresh()
{
    if (!m_db || m_listeners.isEmpty()) {
        if (m_db)
            m_seenSequence = lastSequence();
        return {};
    }
    QList<Delivery> out;
    try {
        if (checkFoundDamage())
            raiseDamaged(m_path, QString());
        inTransaction(m_db, "BEGIN", [&] {
            const qint64 last = lastSequence();
            if (last <= m_seenSequence)
                return;
            SqliteStatement oldest(m_db, QStringLiteral("SELECT MIN(seq) FROM changes"));
            oldest.step();
            const bool everything = oldest.columnInt(0) > m_seenSequence + 1;
            QHash<QString, Changed> changed;
            if (!everything) {
                SqliteStatement changes(m_db,
                                        QStringLiteral(
                                            "SELECT DISTINCT path FROM changes WHERE seq > ?"));
                changes.bind(1, m_seenSequence);
                while (changes.step()) {
                    const QString path = changes.columnText(0);
                    Changed c;
                    try {
                        c.now = documentInTransaction(path);
                    } catch (const FirestoreException &e) {
                        if (e.code() == QLatin1String("unavailable"))
                            throw;
                        c.error = reported(e);
                    }
                    changed.insert(path, c);
                }
            }
            const QList<int> ids = m_listenerOrder;
            for (int id : ids) {
                auto it = m_listeners.find(id);
                if (it == m_listeners.end())
                    continue;
                // Only a listener that fell behind the change log runs its query again.
                const std::optional<Delivery> d = everything
                                                      ? evaluate(id, it.value(), false)
                                                      : applyChanges(id, it.value(), changed);
                if (d)
                    out.append(*d);
            }
            m_seenSequence = last;
        });
    } catch (const FirestoreException &e) {
        // A lock held elsewhere passes: the next round reads the same changes again.
        if (e.code() == QLatin1String("unavailable"))
            return out;
        const FirestoreException error = reported(e);
        // The store could not be read: every listener hears of it and ends.
        for (int id : std::as_const(m_listenerOrder)) {
            Delivery d;
            d.id = id;
            d.error = error;
            out.append(d);
        }
        m_listeners.clear();
        m_listenerOrder.clear();
    }
    return out;
}

} // namespace veltora::firestore
