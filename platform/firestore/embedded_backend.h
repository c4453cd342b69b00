#pragma once

#include "platform/firestore/embedded_store.h"
#include "platform/firestore/firestore_backend.h"
#include "platform/firestore/live_count.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QMutex>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace veltora::firestore {

/// The document database in one SQLite file in the per-user data folder. A worker
/// thread owns the connection and does all writes and reads; whole counts, totals and
/// summaries are made beside it, on a thread with a read-only connection of its own, so
/// that no read waits behind them. Results and listener deliveries come back to the thread
/// that owns this object. Other programs that open the same file see each other's commits
/// as soon as they write the file's log: the log is watched, so an idle store costs no
/// wake-ups.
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
    /// Counted whole beside the worker at its start and after other programs' commits,
    /// and kept up from this program's commits (see recount).
    int listenCount(const QueryDefinition &query, CountCallback onNext,
                    ErrorCallback onError) override;
    /// Read and summarised beside the worker, again after each commit into the collection.
    int listenSummary(const QueryDefinition &query, const QStringList &fields,
                      Summarise summarise, SummaryCallback onNext,
                      ErrorCallback onError) override;
    /// Worked out beside the worker from the index rows, again after each commit into the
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
    /// For tests: runs on the thread that counts before each whole count, total or summary
    /// (and count query), inside its read of the file: what is committed from then on is not
    /// in what it finds.
    static void setBeforeWholeCount(std::function<void()> hook);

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
        QStringList fields;
        Summarise summarise;
        QVariant lastSummary;
        std::optional<TotalsRequest> totals;
        std::optional<Totals> lastTotals;
        /// Every commit of this object up to this sequence of the change log is in what
        /// was last delivered; -1 before the first whole count.
        qint64 through = -1;
        /// A whole count is on its way beside the worker.
        bool counting = false;
        /// Other programs' commits up to this sequence may not be in it: the whole count
        /// that comes back must have seen them, else it is made again.
        qint64 wanted = 0;
        /// This object's commits into the collection made while a whole count is on its
        /// way: the sequence of each and the change it makes to a plain count (none when
        /// it cannot be told, or for totals and summaries).
        QList<std::pair<qint64, std::optional<qint64>>> since;

        bool plainCount() const { return !totals && !summarise; }
    };
    struct CountDelivery
    {
        int id = 0;
        qint64 count = 0;
        QVariant summary;
        std::optional<FirestoreException> error;
    };
    /// What a whole count is made of: a watch's query and how it is counted.
    struct WholeCount
    {
        int id = 0;
        CountWatch watch;
    };
    /// The answers of whole counts made at one moment of the file (`sequence`).
    struct WholeCounted
    {
        qint64 sequence = 0;
        QList<CountDelivery> answers;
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
    /// and those that left it); it is counted whole (see countWhole) only when a document's
    /// earlier content is unknown, or after another program's commits.
    /// `sequence`: the change log's last sequence after the commit, or after the other
    /// programs' commits.
    void recount(const QList<EmbeddedStore::CommittedDocument> *changed, qint64 sequence);
    /// On the worker: the change of a count that the commit's documents make; none when
    /// one of them cannot be told apart.
    static std::optional<qint64> countChange(const QueryDefinition &query,
                                             const QList<EmbeddedStore::CommittedDocument> &changed);
    /// On the worker: has the watches counted whole beside it, at one moment of the file;
    /// their answers come back to settle(). Where counting beside the worker is not to be
    /// had (damage of the file is known), counts on the worker at once.
    void countWhole(const QList<int> &ids);
    /// Counts, totals or summarises `counts` with `store` at one moment of the file.
    static WholeCounted counted(EmbeddedStore &store, const QList<WholeCount> &counts);
    /// On the worker: takes the answers of whole counts, adds the changes of this object's
    /// commits that they did not see, and hands those that changed to this object's thread.
    void settle(const WholeCounted &counted);
    /// Runs `job` on the thread that counts with its own connection to the file, or, where
    /// that cannot be opened, on the worker with the store's; with none once this object
    /// is going away.
    void beside(std::function<void(EmbeddedStore *)> job);
    /// The connection of the thread that counts, opened at its first use; none when it
    /// cannot be opened.
    EmbeddedStore *counter();
    int startCount(CountCallbacks callbacks, CountWatch watch);
    /// On the worker: hands count deliveries to this object's thread, in listener order.
    void postCounts(QList<CountDelivery> deliveries);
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
    QTimer m_pollTimer;
    QFileSystemWatcher m_logWatcher;
    /// Looks again shortly after the log changed: a commit's pages reach the log before
    /// the commit shows.
    QTimer m_settleTimer;
    int m_settleLooks = 0;
    bool m_polling = false;
    bool m_pollAgain = false; ///< the log changed while a look was under way
    /// Set when this object starts going away: no whole count starts from then on.
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_counterFailed{false};
    /// Guards m_countStore's making and closing against interrupt() from this object's
    /// thread.
    QMutex m_countMutex;
    std::unique_ptr<EmbeddedStore> m_countStore; ///< the counting thread's alone
    /// The thread that counts: declared last, so that it ends before anything it uses.
    QThreadPool m_counter;
};

} // namespace veltora::firestore
