#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/field_totals.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/query_definition.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace veltora::firestore {

class SqliteStatement;
class WalCheckpointer;

/// The SQLite side of the embedded backend: documents, a field index for queries, a
/// change log that lets every connection to the file see each other's commits, and
/// the state of live listeners. Not thread-safe: one worker thread owns an instance
/// and makes every call.
class EmbeddedStore
{
public:
    /// The layout of the tables this class keeps; PRAGMA user_version of the file.
    /// 2: documents per collection are kept, for counts without a scan.
    /// 3: index rows name their field by a number and their document by its row id.
    static constexpr int schemaVersion = 3;
    /// PRAGMA application_id of the file: marks it as a store of this program.
    static constexpr qint32 applicationId = 0x56656c74; // "Velt"
    /// How long a call waits for another program's lock on the file.
    static constexpr int busyTimeoutMs = 5000;
    /// Index keys are cut to this many bytes; longer values are still found, and the
    /// final word on a candidate is the query evaluator's.
    static constexpr int indexKeyLimit = 256;
    /// A commit that leaves a log of this many frames (pages) or more asks a thread beside
    /// the worker to copy the log into the file (SQLite's own length, where it would copy
    /// at the end of that commit).
    static constexpr int checkpointFrames = 1000;
    /// A log this long is copied by the committing connection itself: writes come faster
    /// than that thread copies (the log starts over only when it was copied whole between
    /// two commits).
    static constexpr int catchUpFrames = 8000;

    /// One listener's news: a snapshot or an error that ends the listener.
    struct Delivery
    {
        int id = 0;
        DocumentSnapshot document;
        QuerySnapshot query;
        std::optional<FirestoreException> error;
    };

    EmbeddedStore();
    ~EmbeddedStore();
    EmbeddedStore(const EmbeddedStore &) = delete;
    EmbeddedStore &operator=(const EmbeddedStore &) = delete;

    /// Files up to this size (with their log) are checked whole when they are opened; of
    /// a larger one opening checks the header, the schema and the small tables it reads,
    /// and the rest is checked on a thread of its own while the store is in use. A large
    /// file that this program closed cleanly after finding it sound, and that has not
    /// changed since (its size, change time, change counter and a mark written into it
    /// last), is not checked whole again: its first write need not wait.
    static constexpr qint64 checkAtOnceBytes = 1 << 20;

    /// Opens the file, creating it and its tables when needed. A file that is not a
    /// database, or that a newer version of the program laid out, raises
    /// failed-precondition naming the file, which is then left untouched.
    /// Refused as well: a database of another program, a read-only file
    /// (permission-denied) and a damaged one (data-loss). Reads go ahead while the rest
    /// of a large file is checked; the first write waits for that check, and once it
    /// finds damage every call raises data-loss.
    void open(const QString &path);
    /// Called on the checking thread when the check of the whole file that runs while the
    /// store is in use finds damage, so that its owner can tell the listeners; set before
    /// open().
    void setOnDamageFound(std::function<void()> onDamageFound);
    /// Does the slow part of opening an existing file ahead, e.g. on a worker while a
    /// progress view turns: bringing an older layout up to date, after checking the whole
    /// file (which a small file gets in any case). The next open of the file in this
    /// program takes the check's verdict instead of checking again. Raises as open() does.
    static void prepare(const QString &path);
    /// For tests: runs before each check of a whole file, on the thread that checks.
    static void setBeforeIntegrityCheck(std::function<void()> hook);
    /// Whether the check of the whole file still runs (false once it has ended, or when
    /// the file was checked whole at open).
    bool checkingInBackground() const;
    /// Raises data-loss for a damaged store file, saying how to recover; logs `detail`.
    /// From then on neither the store nor the accounts write to the file.
    [[noreturn]] static void raiseDamaged(const QString &path, const QString &detail);
    void close();
    QString path() const { return m_path; }

    /// Opens `path`, a file that an open store of this program has accepted, read-only:
    /// for lookupDocument() and lookup() on a thread other than the worker's (without
    /// waiting for any lock), or for counts beside the worker (`waitMs`: how long a read
    /// waits for a lock, as the worker's connection does).
    void openReader(const QString &path, int waitMs = 0);
    /// Cuts short what the connection is doing now, from any thread: the call raises.
    void interrupt();
    /// Runs `read` (counts, queries and totals of this store) in one read transaction, so
    /// that all of it sees one moment of the file; answers the change log's last sequence
    /// at that moment: every commit up to it is seen, none after it.
    qint64 readAtOnce(const std::function<void()> &read);
    /// At most this many documents are looked up by lookup().
    static constexpr int lookupLimit = 16;
    /// The document at `path`, when it is missing or stored small; none when it is large
    /// (its decoding belongs to the worker). Raises as getDocument.
    std::optional<DocumentSnapshot> lookupDocument(const QString &path);
    /// The query's answer when an equality of it picks at most lookupLimit documents, each
    /// stored small; none otherwise (the query belongs to the worker). Raises as runQuery.
    std::optional<QList<DocumentSnapshot>> lookup(const QueryDefinition &query);
    /// Whether lookup() may answer the query (it has an equality to look up by); a query
    /// it cannot answer opens no connection for it.
    static bool mayLookUp(const QueryDefinition &query);

    DocumentSnapshot getDocument(const QString &path);
    QList<DocumentSnapshot> runQuery(const QueryDefinition &query);
    /// The query's documents, each with only those of the top-level `fields` it has: the
    /// others are never decoded nor kept.
    QList<DocumentSnapshot> runProjected(const QueryDefinition &query, const QStringList &fields);
    /// The number of documents `query` matches, as its result's size: worked out from the
    /// index rows where they decide every filter, else by reading each candidate with only
    /// the fields the query compares decoded.
    qint64 runCount(const QueryDefinition &query);
    /// The totals of the query's documents (see TotalsRequest). Of a whole collection they
    /// are worked out from the index rows of the summed and ranking fields, and only the
    /// ranked documents are read; so are the sums of a whole collection in an order whose
    /// fields every document has. Of any other query every document is read, with only the
    /// fields the totals need decoded.
    Totals runTotals(const QueryDefinition &query, const TotalsRequest &request);
    /// How many stored documents the stores of this process have read to answer queries
    /// and counts: for tests of what a count reads.
    static qint64 documentsRead();
    /// How many times SQLite sorted rows first for a query that walks an index in its
    /// order and stops at its limit (which the index order spares): for tests of the plans.
    static qint64 sortedWalks();
    /// Bytes the connection's page cache holds now: for tests of what reading and writing
    /// keep resident.
    qint64 pageCacheBytes() const;
    /// How many steps SQLite's virtual machine took for the queries and counts of the
    /// stores of this process (their plans' work, however many rows they walk): for tests
    /// that compare plans.
    static qint64 sqlSteps();
    /// How many queries SQLite sorted rows for, whatever their plan: for tests that a
    /// query stops at its limit on a walk in order instead.
    static qint64 sortedQueries();
    /// A document a commit changed: as it was and as it is now (none where missing).
    struct CommittedDocument
    {
        QString path;
        std::optional<Map> before;
        std::optional<Map> after;
        /// false: what the document held before could not be read.
        bool beforeKnown = true;
    };
    /// All writes in one SQLite transaction, or none of them.
    void commit(const QList<Write> &writes);
    /// The documents the last commit of this store changed (each once); empty afterwards.
    QList<CommittedDocument> takeCommitted() { return std::exchange(m_committed, {}); }
    /// The change log's last sequence as the last commit of this store left it: a read
    /// of the file (readAtOnce) sees that commit when its sequence is at least this.
    qint64 committedSequence() const { return m_committedSequence; }
    /// Whether `doc` is one of the documents `query` matches (its limit left aside), as
    /// the store's queries and counts answer: for counts kept up from commits.
    static bool countsDocument(const QueryDefinition &query, const DocumentSnapshot &doc);

    Delivery addDocumentListener(int id, const QString &path);
    Delivery addQueryListener(int id, const QueryDefinition &query);
    void removeListener(int id);
    bool hasListeners() const { return !m_listeners.isEmpty(); }
    /// Whether another connection has committed since the last call.
    bool changedElsewhere();
    /// The change log's last sequence as the file has it now: every commit so far is at
    /// or below it.
    qint64 lastSequence();
    /// Re-evaluates the listeners whose documents were written since the last call and
    /// answers those whose results changed, in listener order.
    QList<Delivery> refresh();

private:
    struct Stored
    {
        Map fields;
        qint64 createTime = 0;
        qint64 updateTime = 0;
        qint64 id = 0;        ///< the row id; 0 for a document not saved yet
        bool readable = true; ///< false: `fields` could not be read and are empty
    };
    struct Listener
    {
        bool isQuery = false;
        QString path;
        QueryDefinition query;
        /// Document listener: the update time last delivered, -1 for a missing document.
        qint64 seen = -2;
        /// Query listener: the result last delivered, in query order, and its members.
        QList<DocumentSnapshot> results;
        QHash<QString, DocumentSnapshot> members;
        /// A query listener with a selection: the top-level fields its results keep.
        std::optional<QStringList> kept;
    };
    /// A document written since the last refresh, as it is now; or why it cannot be read.
    struct Changed
    {
        DocumentSnapshot now;
        std::optional<FirestoreException> error;
    };
    struct Change
    {
        QString collection;
        QString collectionId;
    };

    /// lookup() of a query of one collection by its equality with one value (`rank`,
    /// `key`) of `field`: the value's index rows and their documents in one statement.
    std::optional<QList<DocumentSnapshot>> lookupPoint(const QueryDefinition &query,
                                                       const QString &field, int kind, qint64 rank,
                                                       const QByteArray &key);
    /// `forReplace`: the content is not needed, so a damaged one does not matter.
    std::optional<Stored> load(const QString &path, bool forReplace = false);
    /// One row of the field index: a value (`rank`, `key`) of field number `field` in
    /// document `doc`.
    struct IndexRow
    {
        qint64 field = 0;
        qint64 rank = 0;
        QByteArray key;
        qint64 doc = 0;
    };
    /// The index rows a commit removes and adds, written after its documents in the
    /// index's order (each page of the index is then met once, going forward).
    struct IndexChanges
    {
        std::vector<IndexRow> removed;
        std::vector<IndexRow> added;
    };
    /// Field numbers of one collection, by field path, for each kind of index row.
    struct FieldNumbers
    {
        QHash<QString, qint64> byKind[2];
        /// The numbers of one kind of index row (a value at the path, an array's element).
        QHash<QString, qint64> &of(int kind);
    };
    /// Saves `doc` over `before` (the document as stored, if it was), changing only the
    /// index rows that differ.
    void save(const QString &path, const Stored &doc, const std::optional<Stored> &before,
              IndexChanges &changes);
    void erase(const QString &path, const Stored &before, IndexChanges &changes);
    /// Notes the changes of the index rows of document `id` from those of `before` (none
    /// when null) to those of `after` (none when null).
    void diffIndexRows(const QString &collection, qint64 id, const Map *before, const Map *after,
                       IndexChanges &changes);
    /// Writes the noted changes: every removal before any addition (a row id freed by a
    /// deleted document may be taken by a new one in the same commit).
    void writeIndexChanges(IndexChanges &changes);
    /// Removes every index row of a document whose content cannot be read.
    void dropAllIndexRows(const QString &collection, qint64 id);
    /// The number of a field's index rows in a collection; made when `create`, else 0 for
    /// a field without rows.
    qint64 fieldId(const QString &collection, const QString &field, int kind, bool create);
    qint64 fieldId(FieldNumbers &numbers, const QString &collection, const QString &field,
                   int kind, bool create);
    /// When the rows of key (`rank`, `key`) in the first ordering field are many (the
    /// name alone orders them), replaces the matches from `tieStart` on by the first
    /// `need` of the tie in name order and answers true; else answers false.
    bool readTieByName(const QueryDefinition &query, const QList<OrderBy> &order, qint64 rank,
                       const QByteArray &key, qsizetype need, QList<DocumentSnapshot> &matched,
                       qsizetype tieStart);
    qint64 nextCommitTime();
    /// `only`: the fields each document keeps (see runProjected); all when null.
    QList<DocumentSnapshot> queryInTransaction(const QueryDefinition &query,
                                               const QStringList *only = nullptr);
    /// A collection-group query with a limit and no filter: its documents read one by one
    /// in the order of the first ordering field's index, up to the limit and the rows
    /// tied with the last match. `compared`: the fields decoded at once; `only` as for
    /// queryInTransaction.
    QList<DocumentSnapshot> limitedGroupInIndexOrder(const QueryDefinition &query,
                                                     const OrderBy &first,
                                                     const QStringList &compared,
                                                     const QStringList *only);
    /// The document of a row "path, data, create_time, update_time" of `documents`, decoded
    /// as a query reads it: with `kept` those fields alone, else a large one's `compared`
    /// fields at once and the rest when read.
    static DocumentSnapshot readRow(SqliteStatement &row, const QStringList &compared,
                                    const QStringList *kept);
    /// The query's answer from its matches: ordered and cut, with `only` the fields kept.
    static QList<DocumentSnapshot> resultOf(const QueryDefinition &query,
                                            const QList<DocumentSnapshot> &matched,
                                            const QStringList *only);
    qint64 countInTransaction(const QueryDefinition &query);
    /// The count (limit left aside) from index rows alone; none when they cannot decide it.
    std::optional<qint64> countFromIndex(const QueryDefinition &query);
    /// The count (limit left aside) of a query in a collection whose `conjuncts` are two or
    /// more equalities, each with one value but for at most one `in`, from their index rows
    /// walked side by side (an `in` value by value); none for another query, or when
    /// documents lacking a `present` field may be there.
    std::optional<qint64> countEqualities(const QueryDefinition &query,
                                          const QList<Filter> &conjuncts,
                                          const QStringList &present);
    /// Whether every document of the query's collection has `field` (any value, null too),
    /// from the number of the field's index rows.
    bool everyDocumentHas(const QueryDefinition &query, const QString &field);
    /// The count (limit left aside) by reading the candidates' compared fields.
    qint64 countByReading(const QueryDefinition &query);
    /// runTotals of a whole collection, from its index rows.
    Totals totalsFromIndex(const QueryDefinition &query, const TotalsRequest &request);
    /// The row ids of the `need` documents ranked highest by `field` (as Value::toInt
    /// reads it; equal values in name order).
    QList<qint64> highestByIndex(const QString &collection, const QString &field, qsizetype need);
    /// The first `need` of the collection's documents in name order that `member` takes,
    /// and when `ids` (all the members) are few, read by their ids instead of walking.
    QList<qint64> firstByName(const QString &collection, qsizetype need,
                              const std::function<bool(qint64)> &member,
                              const QList<qint64> *ids = nullptr);
    void commitInTransaction(const QList<Write> &writes);
    DocumentSnapshot documentInTransaction(const QString &path);
    /// Checks and registers a listener; answers its first delivery, or the error.
    Delivery addListener(int id, const Listener &listener);
    std::optional<Delivery> evaluate(int id, Listener &listener, bool first);
    /// Applies the written documents to a listener's last result without running its
    /// query again (a limited window that loses members is refilled by a query bounded
    /// by its limit); answers the delivery when the result changed.
    std::optional<Delivery> applyChanges(int id, Listener &listener,
                                         const QHash<QString, Changed> &changed);
    /// Raises unavailable when closed; for a write, data-loss once damage was seen.
    void requireOpen(bool forWrite = false) const;
    /// Remembers damage that a call ran into: from then on no write is tried, by this
    /// store nor by the accounts in the same file.
    void noteFailure(const FirestoreException &e);
    /// The error to hand on: for damage, noted, with the message that says what to do.
    FirestoreException reported(const FirestoreException &e);
    bool damaged() const;
    /// Runs a call of the public interface, noting damage it runs into.
    template<typename Body>
    auto guarded(Body body)
    {
        try {
            return body();
        } catch (const FirestoreException &e) {
            noteFailure(e);
            if (e.code() == QLatin1String("data-loss"))
                raiseDamaged(m_path, e.message());
            throw;
        }
    }
    /// Whether the check of the whole file that runs beside the store found damage.
    bool checkFoundDamage() const;
    /// After each commit of the connection, with the frames its log now holds: asks for
    /// the log's copy into the file once it is long (an SQLite WAL hook).
    static int afterCommit(void *store, sqlite3 *db, const char *name, int frames);

    static std::atomic<qint64> s_documentsRead;
    static std::atomic<qint64> s_sortedWalks;
    static std::atomic<qint64> s_sortedQueries;
    class WholeFileCheck;
    std::unique_ptr<WholeFileCheck> m_check;
    std::function<void()> m_onDamageFound;
    /// Made at the first commit that leaves a long log.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    sqlite3 *m_db = nullptr;
    bool m_prepare = false; ///< an open ahead of the real one: keeps the check's verdict
    /// Opened to be used (not ahead, not to read beside the worker): closing it sound
    /// leaves a note that the next open may take instead of checking the whole file.
    bool m_closesCleanly = false;
    /// Field numbers by collection, field and kind; those made by the running commit
    /// are forgotten when it fails.
    QHash<QString, FieldNumbers> m_fieldIds;
    struct NewField
    {
        QString collection;
        QString field;
        int kind = 0;
    };
    QList<NewField> m_newFieldIds;
    /// The index rows of a field (by its number), counted at a sequence of the change log.
    struct FieldRows
    {
        qint64 sequence = 0;
        qint64 rows = 0;
    };
    QHash<qint64, FieldRows> m_fieldRows;
    bool m_damaged = false;
    QString m_path;
    int m_dataVersion = -1;
    qint64 m_seenSequence = 0;
    QHash<int, Listener> m_listeners;
    QList<int> m_listenerOrder;
    QList<CommittedDocument> m_committed;
    qint64 m_committedSequence = 0;
};

} // namespace veltora::firestore
