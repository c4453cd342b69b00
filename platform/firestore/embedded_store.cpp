#include "embedded_store.h"

#include "document_codec.h"
#include "firestore.h"
#include "query_evaluator.h"
#include "sqlite_statement.h"
#include "write_applier.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <variant>

namespace veltora::firestore {

namespace {

const QString nameField = QStringLiteral("__name__");

/// Query results stored in this many bytes or more are decoded field by field when read.
constexpr qsizetype deferFromBytes = 2048;

constexpr int maxWritesPerCommit = 500;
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
CREATE TABLE IF NOT EXISTS field_index (
    collection TEXT NOT NULL,
    field TEXT NOT NULL,
    kind INTEGER NOT NULL,
    rank INTEGER NOT NULL,
    key BLOB NOT NULL,
    doc TEXT NOT NULL,
    PRIMARY KEY (collection, field, kind, rank, key, doc)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS field_index_by_doc ON field_index (doc, field, kind);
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

bool indexableField(const QString &field)
{
    return !field.isEmpty() && field != nameField && !field.contains(QLatin1Char('`'));
}

struct Entry
{
    QString field;
    int kind;
    int rank;
    QByteArray key;
};

void collectEntries(const QString &prefix, const Map &fields, QList<Entry> &out)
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
    Condition c{field, kind, {}, {}, true, values.size() > 1};
    QStringList parts;
    for (const Value &v : values) {
        bool cut = false;
        c.binds << qint64(rankOf(v)) << indexKey(v, &cut);
        c.exact = c.exact && !cut && !isNaN(v);
        parts << QStringLiteral("(%1.rank = ? AND %1.key = ?)");
    }
    c.predicate = parts.size() == 1 ? parts.first()
                                    : QLatin1Char('(') + parts.join(QStringLiteral(" OR "))
                                              + QLatin1Char(')');
    return c;
}

std::optional<Condition> conditionOf(const Filter &f)
{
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
        const QString op
                = QLatin1String(upper ? "<" : ">") + QLatin1String(strict && !cut ? "" : "=");
        Condition c{f.field,
                    ValueAtPath,
                    QStringLiteral("%1.rank = ? AND %1.key ") + op + QStringLiteral(" ?"),
                    {qint64(rankOf(f.value)), key},
                    !cut,
                    false};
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

/// Appends the test that the document named by `docColumn` has an index row meeting
/// `condition`; `alias` counts the subqueries of the statement.
void appendExists(const Condition &condition, const QString &docColumn, QString &sql,
                  QList<Bind> &binds, int &alias)
{
    const QString a = QStringLiteral("j%1").arg(++alias);
    sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM field_index %1 WHERE %1.doc = %2 "
                          "AND %1.field = ? AND %1.kind = ? AND ")
                   .arg(a, docColumn)
           + condition.predicate.arg(a) + QLatin1Char(')');
    binds << condition.field << qint64(condition.kind) << condition.binds;
}

/// Whether a condition holds for at most fewRowsLimit index rows.
bool fewRows(sqlite3 *db, const QString &collection, const Condition &condition)
{
    SqliteStatement count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM field_index i "
                                             "WHERE i.collection = ? AND i.field = ? "
                                             "AND i.kind = ? AND ")
                                      + condition.predicate.arg(QStringLiteral("i"))
                                      + QStringLiteral(" LIMIT %1)").arg(fewRowsLimit + 1));
    QList<Bind> binds{collection, condition.field, qint64(condition.kind)};
    binds << condition.binds;
    bindAll(count, binds);
    count.step();
    return count.columnInt(0) <= fewRowsLimit;
}

/// Runs `body` in a transaction opened with `begin`; rolls back when it raises.
template<typename Body>
auto inTransaction(sqlite3 *db, const char *begin, Body body)
{
    SqliteStatement::exec(db, begin);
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

[[noreturn]] void refuseFile(const QString &path, const QString &why)
{
    throw FirestoreException(QStringLiteral("failed-precondition"),
                             QStringLiteral("The store file %1 %2; it was left unchanged.")
                                     .arg(QDir::toNativeSeparators(path), why));
}

[[noreturn]] void refuseReadOnly(const QString &path)
{
    throw FirestoreException(QStringLiteral("permission-denied"),
                             QStringLiteral("The store file %1 is read-only; the program needs "
                                            "to write to it. It was left unchanged.")
                                     .arg(QDir::toNativeSeparators(path)));
}

bool isBusy(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

/// Checks an existing file without writing to it: a database of this program, not of a
/// newer version, writable and undamaged.
void checkExistingFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        refuseFile(path, QStringLiteral("is not a regular file"));
    // By the mode, not only by access(): the administrator may write anywhere.
    constexpr QFile::Permissions anyWrite
            = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!info.isWritable() || !(info.permissions() & anyWrite))
        refuseReadOnly(path);
    if (info.size() == 0)
        return; // SQLite takes an empty file as a new database
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuseFile(path, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    const QByteArray header = file.read(16);
    if (header != QByteArray("SQLite format 3\0", 16))
        refuseFile(path, QStringLiteral("is not a database"));
    file.close();

    sqlite3 *db = nullptr;
    const QByteArray name = path.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto closeDb = qScopeGuard([&db] { sqlite3_close(db); });
    if (rc != SQLITE_OK)
        refuseFile(path, QStringLiteral("cannot be opened (%1)")
                                 .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    sqlite3_busy_timeout(db, EmbeddedStore::busyTimeoutMs);
    const auto unreadable = [&](int rc) {
        if (isBusy(rc))
            SqliteStatement::raise(db, rc, QStringLiteral("open"));
        const int primary = rc & 0xff;
        if (primary == SQLITE_CORRUPT)
            EmbeddedStore::raiseDamaged(path, QString::fromUtf8(sqlite3_errmsg(db)));
        refuseFile(path, QStringLiteral("is not a readable database (%1)")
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
        refuseFile(path, QStringLiteral("is not a store of this program"));
    if (found > EmbeddedStore::schemaVersion) {
        refuseFile(path, QStringLiteral("was written by a newer version of the program "
                                        "(store format %1; this version reads up to %2)")
                                 .arg(found)
                                 .arg(EmbeddedStore::schemaVersion));
    }

    // Damage anywhere in the file: it is refused before anything is written to it.
    sqlite3_stmt *check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    QString verdict;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW)
            verdict = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW)
        unreadable(rc);
    if (verdict != QLatin1String("ok"))
        EmbeddedStore::raiseDamaged(path, verdict);
}

qint64 versionOf(const DocumentSnapshot &doc)
{
    return doc.exists() ? toNanoseconds(doc.updateTime()) : -1;
}

} // namespace

EmbeddedStore::~EmbeddedStore()
{
    close();
}

void EmbeddedStore::open(const QString &path)
{
    close();
    m_damaged = false;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            if (QFileInfo::exists(path))
                checkExistingFile(path);
            else
                QDir().mkpath(QFileInfo(path).absolutePath());
            break;
        } catch (const FirestoreException &e) {
            // Another program holds the file for a moment, e.g. while making it.
            if (e.code() != QLatin1String("unavailable") || waited.elapsed() >= busyTimeoutMs)
                throw;
            QThread::msleep(5 + QRandomGenerator::system()->bounded(10));
        }
    }

    const QByteArray name = path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errstr(rc));
        close();
        throw FirestoreException(QStringLiteral("unavailable"),
                                 QStringLiteral("The store file %1 cannot be opened: %2")
                                         .arg(QDir::toNativeSeparators(path), why));
    }
    m_path = path;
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
            if (!isBusy(rc) || waited.elapsed() >= busyTimeoutMs)
                SqliteStatement::raise(m_db, rc, QStringLiteral("journal_mode"));
            QThread::msleep(pauseMs / 2 + QRandomGenerator::system()->bounded(pauseMs / 2 + 1));
        }
        SqliteStatement::exec(m_db, "PRAGMA synchronous = NORMAL");
        inTransaction(m_db, "BEGIN IMMEDIATE", [this] {
            SqliteStatement version(m_db, QStringLiteral("PRAGMA user_version"));
            version.step();
            const qint64 found = version.columnInt(0);
            if (found > schemaVersion)
                refuseFile(m_path,
                           QStringLiteral("was written by a newer version of the program"));
            SqliteStatement application(m_db, QStringLiteral("PRAGMA application_id"));
            application.step();
            const qint64 id = application.columnInt(0);
            if (id != applicationId && (id != 0 || !tablesAreOurs(m_db, found)))
                refuseFile(m_path, QStringLiteral("is not a store of this program"));
            if (found < schemaVersion) {
                SqliteStatement::exec(m_db, schemaSql);
                SqliteStatement::exec(m_db, countsFromDocumentsSql);
                SqliteStatement::exec(m_db, QStringLiteral("PRAGMA user_version = %1")
                                                    .arg(schemaVersion)
                                                    .toUtf8()
                                                    .constData());
            }
            if (id != applicationId) {
                SqliteStatement::exec(
                        m_db, QStringLiteral("PRAGMA application_id = %1")
                                      .arg(applicationId)
                                      .toUtf8()
                                      .constData());
            }
        });
        m_seenSequence = lastSequence();
        changedElsewhere();
    } catch (...) {
        close();
        throw;
    }
}

void EmbeddedStore::raiseDamaged(const QString &path, const QString &detail)
{
    throw FirestoreException(
            QStringLiteral("data-loss"),
            QStringLiteral("The store file %1 is damaged (%2). The program no longer writes to "
                           "it and left it as it is: close the program, put a backup copy of "
                           "the file in its place and start again.")
                    .arg(QDir::toNativeSeparators(path), detail));
}

void EmbeddedStore::noteFailure(const FirestoreException &e)
{
    if (e.code() == QLatin1String("data-loss") && !m_damaged) {
        m_damaged = true;
        m_damage = e.message();
    }
}

void EmbeddedStore::close()
{
    // A damaged file keeps what it has: not even the log is copied into it.
    if (m_db && m_damaged)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_listeners.clear();
    m_listenerOrder.clear();
}

void EmbeddedStore::requireOpen(bool forWrite) const
{
    if (!m_db)
        throw FirestoreException(QStringLiteral("unavailable"),
                                 QStringLiteral("The store is closed."));
    if (forWrite && m_damaged)
        raiseDamaged(m_path, m_damage);
}

qint64 EmbeddedStore::lastSequence()
{
    SqliteStatement s(m_db, QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM changes"));
    s.step();
    return s.columnInt(0);
}

std::optional<EmbeddedStore::Stored> EmbeddedStore::load(const QString &path, bool forReplace)
{
    SqliteStatement s(
            m_db,
            QStringLiteral("SELECT data, create_time, update_time FROM documents WHERE path = ?"));
    s.bind(1, path);
    if (!s.step())
        return std::nullopt;
    Stored doc{{}, s.columnInt(1), s.columnInt(2)};
    try {
        doc.fields = DocumentCodec::decode(s.columnBlob(0));
    } catch (const FirestoreException &) {
        // A damaged document can still be replaced or deleted, never read.
        if (!forReplace)
            throw;
    }
    return doc;
}

void EmbeddedStore::save(const QString &path, const Stored &doc)
{
    const QString collection = collectionOf(path);
    SqliteStatement upsert(
            m_db,
            QStringLiteral(
                    "INSERT INTO documents (path, collection, parent, collection_id, data, "
                    "create_time, "
                    "update_time) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (path) DO UPDATE SET "
                    "data = excluded.data, create_time = excluded.create_time, "
                    "update_time = excluded.update_time"));
    upsert.bind(1, path).bind(2, collection).bind(3, parentOf(collection));
    upsert.bind(4, lastSegment(collection)).bind(5, DocumentCodec::encode(doc.fields));
    upsert.bind(6, doc.createTime).bind(7, doc.updateTime);
    upsert.exec();

    SqliteStatement drop(m_db, QStringLiteral("DELETE FROM field_index WHERE doc = ?"));
    drop.bind(1, path).exec();

    QList<Entry> entries;
    collectEntries(QString(), doc.fields, entries);
    SqliteStatement insert(
            m_db,
            QStringLiteral(
                    "INSERT OR IGNORE INTO field_index (collection, field, kind, rank, key, doc) "
                    "VALUES (?, ?, ?, ?, ?, ?)"));
    for (const Entry &e : entries) {
        insert.bind(1, collection).bind(2, e.field).bind(3, qint64(e.kind));
        insert.bind(4, qint64(e.rank)).bind(5, e.key).bind(6, path);
        insert.exec();
        insert.reset();
    }
}

void EmbeddedStore::erase(const QString &path)
{
    SqliteStatement(m_db, QStringLiteral("DELETE FROM documents WHERE path = ?"))
            .bind(1, path)
            .exec();
    SqliteStatement(m_db, QStringLiteral("DELETE FROM field_index WHERE doc = ?"))
            .bind(1, path)
            .exec();
}

qint64 EmbeddedStore::nextCommitTime()
{
    using namespace std::chrono;
    const qint64 now
            = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 1000;
    SqliteStatement last(m_db,
                         QStringLiteral("SELECT value FROM store_meta WHERE key = 'commit_time'"));
    const qint64 previous = last.step() ? last.columnInt(0) : 0;
    // Commit times only grow, even when the clock steps back.
    const qint64 time = std::max(now, previous + 1000);
    SqliteStatement save(
            m_db, QStringLiteral("INSERT INTO store_meta (key, value) VALUES ('commit_time', ?) "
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
        return inTransaction(m_db, "BEGIN", [&] { return queryInTransaction(query); });
    });
}

QList<DocumentSnapshot> EmbeddedStore::queryInTransaction(const QueryDefinition &query)
{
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

    // Plan: walk the index of the first ordering field in order, or the documents in
    // name order; other conditions narrow the walk, the evaluator decides.
    bool byIndex = !query.allDescendants && indexableField(first.field);
    const bool boundsOnFirst
            = std::any_of(conditions.cbegin(), conditions.cend(), [&](const Condition &c) {
                  return c.field == first.field && c.kind == ValueAtPath;
              });
    if (byIndex && !boundsOnFirst && !conditions.isEmpty()) {
        // Walking the whole ordering index to find a few matches of a narrow condition
        // costs more than reading those few and sorting them.
        for (const Condition &c : std::as_const(conditions)) {
            if (fewRows(m_db, query.collectionPath(), c)) {
                byIndex = false;
                break;
            }
        }
    }
    const QString direction = first.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    QString sql;
    QList<Bind> binds;
    int alias = 0;

    if (byIndex) {
        sql = QStringLiteral("SELECT d.path, d.data, d.create_time, d.update_time, i.rank, i.key "
                             "FROM field_index i JOIN documents d ON d.path = i.doc "
                             "WHERE i.collection = ? AND i.field = ? AND i.kind = 0");
        binds << query.collectionPath() << first.field;
        for (const Condition &c : std::as_const(conditions)) {
            if (c.field == first.field && c.kind == ValueAtPath) {
                sql += QStringLiteral(" AND ") + c.predicate.arg(QStringLiteral("i"));
                binds << c.binds;
            } else {
                appendExists(c, QStringLiteral("i.doc"), sql, binds, alias);
            }
        }
        sql += QStringLiteral(" ORDER BY i.rank%1, i.key%1, i.doc%1").arg(direction);
    } else {
        sql = QStringLiteral("SELECT d.path, d.data, d.create_time, d.update_time "
                             "FROM documents d WHERE ");
        appendScope(query, sql, binds);
        if (query.allDescendants) {
            for (const Condition &c : std::as_const(conditions))
                appendExists(c, QStringLiteral("d.path"), sql, binds, alias);
        } else {
            for (const Condition &c : std::as_const(conditions)) {
                const QString a = QStringLiteral("j%1").arg(++alias);
                sql += QStringLiteral(" AND d.path IN (SELECT %1.doc FROM field_index %1 WHERE "
                                      "%1.collection = ? AND %1.field = ? AND %1.kind = ? AND ")
                               .arg(a)
                       + c.predicate.arg(a) + QLatin1Char(')');
                binds << query.collectionPath() << c.field << qint64(c.kind) << c.binds;
            }
        }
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
    // order once the rows tied with the last needed one are read (later orderBy fields,
    // or cut keys, may reorder those).
    const bool stopEarly
            = query.limit >= 0 && !query.allDescendants && (byIndex || first.field == nameField);
    const bool exactOrder = !byIndex || order.size() <= 2;
    QList<DocumentSnapshot> matched;
    bool boundarySet = false;
    qint64 boundaryRank = 0;
    QByteArray boundaryKey;
    while (statement.step()) {
        if (stopEarly && matched.size() >= query.limit) {
            if (exactOrder && !(boundarySet && boundaryKey.size() >= indexKeyLimit))
                break;
            if (!boundarySet || statement.columnInt(4) != boundaryRank
                || statement.columnBlob(5) != boundaryKey)
                break;
        }
        // Of a large document only the fields the query compares are decoded now, the
        // others when a caller reads them: a long result is mostly shown a few documents
        // at a time, and decoded it would take several times the room of its text.
        const QByteArray stored = statement.columnBlob(1);
        const DocumentSnapshot doc
                = stored.size() >= deferFromBytes
                          ? DocumentSnapshot(statement.columnText(0),
                                             DocumentCodec::decodeDeferring(stored, compared),
                                             fromNanoseconds(statement.columnInt(2)),
                                             fromNanoseconds(statement.columnInt(3)))
                          : DocumentSnapshot(statement.columnText(0), true,
                                             DocumentCodec::decode(stored),
                                             fromNanoseconds(statement.columnInt(2)),
                                             fromNanoseconds(statement.columnInt(3)));
        if (!QueryEvaluator::matches(query, doc))
            continue;
        matched.append(doc);
        if (byIndex && stopEarly && matched.size() == query.limit) {
            boundarySet = true;
            boundaryRank = statement.columnInt(4);
            boundaryKey = statement.columnBlob(5);
        }
    }
    return QueryEvaluator::apply(query, matched);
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
        QList<Filter> conjuncts;
        if (query.filter)
            flatten(*query.filter, conjuncts);
        QList<Condition> conditions;
        bool exact = true;
        for (const Filter &f : conjuncts) {
            std::optional<Condition> c = conditionOf(f);
            exact = exact && c && c->exact;
            if (c)
                conditions.append(*c);
        }
        QStringList present;
        for (const OrderBy &o : query.orderBy) {
            if (o.field == nameField)
                continue;
            exact = exact && indexableField(o.field);
            present << o.field;
        }
        if (!exact)
            return qint64(queryInTransaction(query).size());

        QString sql;
        QList<Bind> binds;
        const bool onlyOne
                = !query.allDescendants && conditions.size() == 1
                  && (present.isEmpty()
                      || (present.size() == 1 && present.first() == conditions.first().field
                          && conditions.first().kind == ValueAtPath));
        if (onlyOne) {
            const Condition &c = conditions.first();
            sql = QStringLiteral("SELECT COUNT(%1) FROM field_index i WHERE i.collection = ? "
                                 "AND i.field = ? AND i.kind = ? AND ")
                          .arg(c.multiValued ? QStringLiteral("DISTINCT i.doc")
                                             : QStringLiteral("*"))
                  + c.predicate.arg(QStringLiteral("i"));
            binds << query.collectionPath() << c.field << qint64(c.kind) << c.binds;
        } else {
            sql = QStringLiteral("SELECT COUNT(*) FROM documents d WHERE ");
            appendScope(query, sql, binds);
            int alias = 0;
            for (const Condition &c : std::as_const(conditions))
                appendExists(c, QStringLiteral("d.path"), sql, binds, alias);
            for (const QString &field : std::as_const(present)) {
                const QString a = QStringLiteral("j%1").arg(++alias);
                sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM field_index %1 WHERE "
                                      "%1.doc = d.path AND %1.field = ? AND %1.kind = 0)")
                               .arg(a);
                binds << field;
            }
        }
        SqliteStatement statement(m_db, sql);
        bindAll(statement, binds);
        statement.step();
        const qint64 count = statement.columnInt(0);
        return query.limit >= 0 ? std::min<qint64>(count, query.limit) : count;
    });
}

void EmbeddedStore::commit(const QList<Write> &writes)
{
    requireOpen(true);
    if (writes.size() > maxWritesPerCommit) {
        throw FirestoreException(
                QStringLiteral("invalid-argument"),
                QStringLiteral("A commit holds at most %1 writes; this one has %2.")
                        .arg(maxWritesPerCommit)
                        .arg(writes.size()));
    }
    for (const Write &w : writes)
        Firestore::checkDocumentPath(w.path);

    guarded([&] { commitInTransaction(writes); });
}

void EmbeddedStore::commitInTransaction(const QList<Write> &writes)
{
    inTransaction(m_db, "BEGIN IMMEDIATE", [&] {
        const qint64 now = nextCommitTime();
        const Timestamp serverTime = fromNanoseconds(now);
        QHash<QString, std::optional<Stored>> pending;
        QHash<QString, bool> existed;
        QStringList touched;
        for (const Write &w : writes) {
            if (!pending.contains(w.path)) {
                const bool replaces = w.kind == Write::Kind::Delete
                                      || (w.kind == Write::Kind::Set && !w.merge);
                pending.insert(w.path, load(w.path, replaces));
                existed.insert(w.path, pending.value(w.path).has_value());
                touched.append(w.path);
            }
            std::optional<Stored> &current = pending[w.path];
            switch (w.precondition) {
            case Write::Precondition::None:
                break;
            case Write::Precondition::Exists:
            case Write::Precondition::NotExists:
                break; // the write applier checks these
            case Write::Precondition::UpdateTime: {
                const qint64 expected = toNanoseconds(w.updateTime);
                const bool same
                        = expected == 0 ? !current : current && current->updateTime == expected;
                if (!same) {
                    throw FirestoreException(QStringLiteral("failed-precondition"),
                                             QStringLiteral("The document %1 changed since it "
                                                            "was read.")
                                                     .arg(w.path));
                }
                break;
            }
            }
            const std::optional<Map> before
                    = current ? std::optional<Map>(current->fields) : std::nullopt;
            std::optional<Map> after = WriteApplier::apply(before, w, serverTime);
            if (after) {
                current = Stored{*after, current ? current->createTime : now, now};
            } else {
                current.reset();
            }
        }

        SqliteStatement log(
                m_db,
                QStringLiteral(
                        "INSERT INTO changes (collection, collection_id, path) VALUES (?, ?, ?)"));
        QHash<QString, qint64> grown; // documents added less removed, by collection
        for (const QString &path : std::as_const(touched)) {
            const std::optional<Stored> &doc = pending[path];
            const QString collection = collectionOf(path);
            if (doc)
                save(path, *doc);
            else if (existed.value(path))
                erase(path);
            else
                continue; // deleting a missing document changes nothing
            if (doc.has_value() != existed.value(path))
                grown[collection] += doc ? 1 : -1;
            log.bind(1, collection).bind(2, lastSegment(collection)).bind(3, path).exec();
            log.reset();
        }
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
        SqliteStatement prune(m_db, QStringLiteral("DELETE FROM changes WHERE seq <= ?"));
        prune.bind(1, lastSequence() - changeLogLength).exec();
    });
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
            const QList<DocumentSnapshot> docs
                    = first ? inTransaction(m_db, "BEGIN",
                                            [&] { return queryInTransaction(listener.query); })
                            : queryInTransaction(listener.query);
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
            d.query = QuerySnapshot(docs);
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
        d.error = e;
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
    const std::optional<DocumentSnapshot> boundary
            = wasFull ? std::optional<DocumentSnapshot>(results.last()) : std::nullopt;
    bool touched = false;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        if (!QueryEvaluator::inScope(query, it.key()))
            continue;
        if (it->error) {
            d.error = it->error;
            removeListener(id);
            return d;
        }
        const DocumentSnapshot &now = it->now;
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
            if (at != results.end() && belongs
                && (at == results.begin() || before(*(at - 1), now))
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
            results = queryInTransaction(query);
            listener.members.clear();
            for (const DocumentSnapshot &doc : std::as_const(results))
                listener.members.insert(doc.path(), doc);
        }
    }
    d.query = QuerySnapshot(results);
    return d;
}

bool EmbeddedStore::changedElsewhere()
{
    if (!m_db)
        return false;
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
        inTransaction(m_db, "BEGIN", [&] {
            const qint64 last = lastSequence();
            if (last <= m_seenSequence)
                return;
            SqliteStatement oldest(m_db, QStringLiteral("SELECT MIN(seq) FROM changes"));
            oldest.step();
            const bool everything = oldest.columnInt(0) > m_seenSequence + 1;
            QHash<QString, Changed> changed;
            if (!everything) {
                SqliteStatement changes(
                        m_db, QStringLiteral("SELECT DISTINCT path FROM changes WHERE seq > ?"));
                changes.bind(1, m_seenSequence);
                while (changes.step()) {
                    const QString path = changes.columnText(0);
                    Changed c;
                    try {
                        c.now = documentInTransaction(path);
                    } catch (const FirestoreException &e) {
                        if (e.code() == QLatin1String("unavailable"))
                            throw;
                        c.error = e;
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
        noteFailure(e);
        // The store could not be read: every listener hears of it and ends.
        for (int id : std::as_const(m_listenerOrder)) {
            Delivery d;
            d.id = id;
            d.error = e;
            out.append(d);
        }
        m_listeners.clear();
        m_listenerOrder.clear();
    }
    return out;
}

} // namespace veltora::firestore
