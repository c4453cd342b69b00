#pragma once

#include "platform/firestore/embedded_store.h"
#include "platform/firestore/firestore_backend.h"
#include "platform/firestore/live_count.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

namespace veltora::firestore {

/// The document database in one SQLite file in the per-user data folder. A worker
/// thread owns the connection and does all SQLite work; results and listener
/// deliveries come back to the thread that owns this object. Other programs that open
/// the same file see each other's commits as soon as they write the file's log: the log is
/// watched, so an idle store costs no wake-ups.
class EmbeddedBackend : public FirestoreBackend, public LiveCountSource, public LiveSummarySource
{
    Q_OBJECT
public:
    /// How often the file is checked for commits of other connections when its log cannot
    /// be watched (and it is looked at as soon as a watched log changes).
    static constexpr int pollIntervalMs = 50;

    /// Opens (or creates) the store on the calling thread, so this belongs to start-up;
    /// the worker owns the connection from its first job on. Raises FirestoreException
    /// naming the file when it cannot be used; a file that is not a store of this program,
    /// or of a newer one, is left untouched.
    explicit EmbeddedBackend(const QString &path = defaultPath(), QObject *parent = nullptr);
    ~EmbeddedBackend() override;

    /// Checks an existing store file that is small or of an older layout for damage and
    /// brings an older layout up to date, blocking; run it off the UI thread before the
    /// backend is made, which then opens the file without checking it again (a large file
    /// is checked beside the open store). Raises FirestoreException as the constructor.
    static void prepare(const QString &path) { EmbeddedStore::prepare(path); }

    /// The setting "store/path", else `veltora_store.db` in the per-user data folder.
    static QString defaultPath();
    QString path() const { return m_path; }

    QCoro::Task<DocumentSnapshot> getDocument(QString path) override;
    QCoro::Task<QuerySnapshot> runQuery(QueryDefinition query) override;
    QCoro::Task<qint64> runCount(QueryDefinition query) override;
    QCoro::Task<void> commit(QList<Write> writes) override;

    int listenDocument(const QString &path, DocumentCallback onNext, ErrorCallback onError) override;
    int listenQuery(const QueryDefinition &query, QueryCallback onNext,
                    ErrorCallback onError) override;
    /// Counted on the worker, again after each commit that writes into the collection.
    int listenCount(const QueryDefinition &query, CountCallback onNext,
                    ErrorCallback onError) override;
    /// Read and summarised on the worker, again after each commit into the collection.
    int listenSummary(const QueryDefinition &query, const QStringList &fields,
                      Summarise summarise, SummaryCallback onNext,
                      ErrorCallback onError) override;
    /// Worked out on the worker from the index rows, again after each commit into the
    /// collection that changes them.
    int listenTotals(const QueryDefinition &query, const TotalsRequest &request,
                     TotalsCallback onNext, ErrorCallback onError) override;
    void removeListener(int id) override;

    /// The live listeners now registered on the collection at `collectionPath` (or a
    /// collection group of that id): query listeners, and live counts and summaries.
    int queryListenersOn(const QString &collectionPath) const;
    int countListenersOn(const QString &collectionPath) const;
    /// How many reads this object answered on its own thread (see readerHere): for tests.
    qint64 answeredHere() const { return m_answeredHere; }

private:
    struct Callbacks
    {
        DocumentCallback onDocument;
        QueryCallback onQuery;
        ErrorCallback onError;
        QString collection; ///< of a query listener: its collection path
    };
    /// A live count's or a live summary's.
    struct CountCallbacks
    {
        CountCallback onCount;
        SummaryCallback onSummary;
        ErrorCallback onError;
        QString collection;
    };
    /// A live count as the worker keeps it: its query and the count last delivered; for a
    /// summary, the fields read, how it is made and the summary last delivered.
    struct CountWatch
    {
        QueryDefinition query;
        qint64 last = -1;
        /// The commits of this object that the last whole count saw (see m_commits).
        qint64 countedAt = 0;
        QStringList fields;
        Summarise summarise;
        QVariant lastSummary;
        std::optional<TotalsRequest> totals;
        std::optional<Totals> lastTotals;
    };
    struct CountDelivery
    {
        int id = 0;
        qint64 count = 0;
        QVariant summary;
        std::optional<FirestoreException> error;
    };

    int startListener(Callbacks callbacks,
                      std::function<EmbeddedStore::Delivery(EmbeddedStore &, int)> add);
    /// Called on the worker: hands deliveries to this object's thread, in order.
    void post(const QList<EmbeddedStore::Delivery> &deliveries);
    void deliver(const QList<EmbeddedStore::Delivery> &deliveries);
    void poll();
    /// Starts or stops looking for other programs' commits, as listeners need it.
    void followOthers();
    /// Watches the file's log (and the folder, where the log comes and goes).
    void watchLog();
    /// The watched log changed: a look now and a few more while the commit settles.
    void logChanged();
    bool hasListeners() const { return !m_listeners.isEmpty() || !m_countListeners.isEmpty(); }
    /// On the worker: brings the live counts and summaries of the collections a commit of
    /// this object changed (`changed`, its documents) up to date, or all of them after
    /// another program's commits (null), and hands those that changed to this object's
    /// thread. A count follows the commit's own documents (those that entered its query
    /// and those that left it); it is counted whole only when a document's earlier content
    /// is unknown, or after another program's commits.
    /// `commit`: the number of this object's commit that `changed` comes from.
    void recount(const QList<EmbeddedStore::CommittedDocument> *changed, qint64 commit = 0);
    /// On the worker: the change of a count that the commit's documents make; none when
    /// one of them cannot be told apart.
    static std::optional<qint64> countChange(const QueryDefinition &query,
                                             const QList<EmbeddedStore::CommittedDocument> &changed);
    /// On the worker: counts or summarises the watch again; answers whether that changed.
    bool update(CountWatch &watch, CountDelivery &delivery);
    int startCount(CountCallbacks callbacks, CountWatch watch);
    void deliverCounts(const QList<CountDelivery> &deliveries);

    /// The store's read-only connection on this object's thread, when a read may be
    /// answered here: a document, or documents looked up by an equality (see
    /// EmbeddedStore::lookup), without the round trip to the worker. Only while none of
    /// this object's writes is on its way (so a read sees every write made before it) and
    /// no damage of the file is known; else, and whatever the connection cannot answer at
    /// once, the worker answers.
    EmbeddedStore *readerHere();
    /// Answers `read(reader)` here when it can (see readerHere), else none.
    template<typename T, typename Read>
    std::optional<T> answerHere(Read read);

    QString m_path;
    std::unique_ptr<EmbeddedStore> m_reader;
    bool m_readerFailed = false;
    qint64 m_answeredHere = 0;
    /// Commits handed to the worker and not done yet.
    std::atomic<int> m_writesOnTheWay{0};
    QThreadPool m_worker;
    std::unique_ptr<EmbeddedStore> m_store;
    QHash<int, Callbacks> m_listeners;
    int m_nextListenerId = 0;
    QHash<int, CountCallbacks> m_countListeners;
    QHash<int, CountWatch> m_countWatches; ///< the worker's alone
    /// The commits of this object so far; the worker's alone. A count made whole after a
    /// commit already holds its documents.
    qint64 m_commits = 0;
    QTimer m_pollTimer;
    QFileSystemWatcher m_logWatcher;
    /// Looks again shortly after the log changed: a commit's pages reach the log before
    /// the commit shows.
    QTimer m_settleTimer;
    int m_settleLooks = 0;
    bool m_polling = false;
    bool m_pollAgain = false; ///< the log changed while a look was under way
};

} // namespace veltora::firestore
