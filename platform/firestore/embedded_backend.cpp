#include "platform/firestore/embedded_backend.h"

#include "platform/settings/settings.h"
#include "platform/store_file/store_damage.h"

#include <QCoroFuture>
#include <QPromise>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace veltora::firestore {

namespace {

/// What a worker job answers: a value or the error it raised.
template<typename T>
struct Outcome
{
    std::optional<T> value;
    std::optional<FirestoreException> error;
};

template<typename T, typename Job>
QFuture<Outcome<T>> onWorker(QThreadPool *worker, Job job)
{
    return QtConcurrent::run(worker, [job = std::move(job)]() -> Outcome<T> {
        Outcome<T> out;
        try {
            out.value = job();
        } catch (const FirestoreException &e) {
            out.error = e;
        } catch (const std::exception &e) {
            out.error = FirestoreException(QStringLiteral("internal"), QString::fromUtf8(e.what()));
        }
        return out;
    });
}

template<typename T>
T valueOrRaise(const Outcome<T> &out)
{
    if (out.error)
        throw *out.error;
    return *out.value;
}

} // namespace

EmbeddedBackend::EmbeddedBackend(const QString &path, QObject *parent)
    : FirestoreBackend(parent)
    , m_path(path)
    , m_store(std::make_unique<EmbeddedStore>())
{
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
    m_counter.setMaxThreadCount(1);
    m_counter.setExpiryTimeout(-1);
    m_pollTimer.setInterval(pollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &EmbeddedBackend::poll);
    m_settleTimer.setSingleShot(true);
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        if (!hasListeners())
            return;
        poll();
        if (++m_settleLooks < 3)
            m_settleTimer.start(m_settleTimer.interval() * 4);
    });
    connect(&m_logWatcher, &QFileSystemWatcher::fileChanged, this, &EmbeddedBackend::logChanged);
    // The log is made again after the last connection that had it took it away.
    connect(&m_logWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        watchLog();
        logChanged();
    });

    // The worker's thread starts while the store is opened here, where the caller waits
    // for it in any case; the worker owns the connection from its first job on.
    m_worker.start([] {});
    // Damage that the check beside the open store finds ends every listener, whether or
    // not anything is written meanwhile.
    m_store->setOnDamageFound([this] {
        QMetaObject::invokeMethod(this, &EmbeddedBackend::poll, Qt::QueuedConnection);
    });
    m_store->open(path);
    watchLog();
}

EmbeddedBackend::~EmbeddedBackend()
{
    // No whole count starts from now on, and the one under way is cut short: no one waits
    // for live counts any more, and a count query on its way answers that the store is
    // closed.
    {
        QMutexLocker lock(&m_countMutex);
        m_stopping = true;
        if (m_countStore)
            m_countStore->interrupt();
    }
    m_counter.waitForDone();
    // Closed before the worker's connection, which as the last one takes the log away.
    m_countStore.reset();
    m_reader.reset();
    m_pollTimer.stop();
    m_settleTimer.stop();
    m_logWatcher.disconnect(this);
    m_listeners.clear();
    m_countListeners.clear();
    // Jobs already queued still run, so that every awaiting caller gets its answer.
    EmbeddedStore *store = m_store.get();
    m_worker.start([store] { store->close(); });
    m_worker.waitForDone();
    m_counter.waitForDone();
}

QString EmbeddedBackend::defaultPath()
{
    return settings::Settings::value(QStringLiteral("store/path"),
                                     settings::Settings::dataPath(
                                         QStringLiteral("veltora_store.db")));
}

EmbeddedStore *EmbeddedBackend::readerHere()
{
    if (m_readerFailed || QThread::currentThread() != thread()
        || m_writesOnTheWay.load(std::memory_order_acquire) != 0
        || storefile::StoreDamage::isReported(m_path))
        return nullptr;
    if (!m_reader) {
        auto reader = std::make_unique<EmbeddedStore>();
        try {
            reader->openReader(m_path);
        } catch (const FirestoreException &) {
            m_readerFailed = true;
            return nullptr;
        }
        m_reader = std::move(reader);
    }
    return m_reader.get();
}

template<typename T, typename Read>
std::optional<T> EmbeddedBackend::answerHere(Read read)
{
    EmbeddedStore *reader = readerHere();
    if (!reader)
        return std::nullopt;
    try {
        std::optional<T> answer = read(*reader);
        if (answer)
            ++m_answeredHere;
        return answer;
    } catch (const std::exception &) {
        // A lock, damage or a bad request: the worker answers, as it does every read.
        return std::nullopt;
    }
}

QCoro::Task<DocumentSnapshot> EmbeddedBackend::getDocument(QString path)
{
    if (std::optional<DocumentSnapshot> here = answerHere<DocumentSnapshot>(
            [&path](EmbeddedStore &reader) { return reader.lookupDocument(path); }))
        co_return *here;
    EmbeddedStore *store = m_store.get();
    // Futures are named: GCC 12 destroys temporaries of a co_await expression twice.
    QFuture<Outcome<DocumentSnapshot>> future = onWorker<DocumentSnapshot>(&m_worker, [store, path] {
        return store->getDocument(path);
    });
    const Outcome<DocumentSnapshot> out = co_await future;
    co_return valueOrRaise(out);
}

QCoro::Task<QuerySnapshot> EmbeddedBackend::runQuery(QueryDefinition query)
{
    if (EmbeddedStore::mayLookUp(query)) {
        if (std::optional<QList<DocumentSnapshot>> here = answerHere<QList<DocumentSnapshot>>(
                [&query](EmbeddedStore &reader) { return reader.lookup(query); }))
            co_return QuerySnapshot(*here);
    }
    EmbeddedStore *store = m_store.get();
    QFuture<Outcome<QuerySnapshot>> future = onWorker<QuerySnapshot>(&m_worker, [store, query] {
        return QuerySnapshot(store->runQuery(query));
    });
    const Outcome<QuerySnapshot> out = co_await future;
    co_return valueOrRaise(out);
}

QCoro::Task<qint64> EmbeddedBackend::runCount(QueryDefinition query)
{
    if (storefile::StoreDamage::isReported(m_path)) {
        // Told by the worker, as every read's.
        EmbeddedStore *store = m_store.get();
        QFuture<Outcome<qint64>> future = onWorker<qint64>(&m_worker, [store, query] {
            return store->runCount(query);
        });
        const Outcome<qint64> out = co_await future;
        co_return valueOrRaise(out);
    }
    // Counted beside the worker, so that reads queued there do not wait for it.
    auto promise = std::make_shared<QPromise<Outcome<qint64>>>();
    QFuture<Outcome<qint64>> future = promise->future();
    promise->start();
    auto count = [promise, query](EmbeddedStore *counter) {
        Outcome<qint64> out;
        if (!counter) {
            out.error = FirestoreException(QStringLiteral("unavailable"),
                                           QStringLiteral("Veritabanı kapalı."));
        } else {
            WholeCount whole;
            whole.watch.query = query;
            const CountDelivery answer = counted(*counter, {whole}).answers.constFirst();
            if (answer.error)
                out.error = answer.error;
            else
                out.value = answer.count;
        }
        promise->addResult(out);
        promise->finish();
    };
    // A count sees every write made before it: one still on its way is done first.
    if (m_writesOnTheWay.load(std::memory_order_acquire) != 0)
        m_worker.start([this, count] { beside(count); });
    else
        beside(count);
    const Outcome<qint64> out = co_await future;
    co_return valueOrRaise(out);
}

void EmbeddedBackend::beside(std::function<void(EmbeddedStore *)> job)
{
    m_counter.start([this, job = std::move(job)] {
        EmbeddedStore *store = counter();
        if (store || m_stopping.load()) {
            job(store);
            return;
        }
        // No connection of its own: the worker counts with the store's.
        EmbeddedStore *own = m_store.get();
        m_worker.start([own, job] { job(own); });
    });
}

EmbeddedStore *EmbeddedBackend::counter()
{
    QMutexLocker lock(&m_countMutex);
    if (m_stopping.load())
        return nullptr;
    if (!m_countStore && !m_counterFailed.load()) {
        auto store = std::make_unique<EmbeddedStore>();
        try {
            store->openReader(m_path, EmbeddedStore::busyTimeoutMs);
            m_countStore = std::move(store);
        } catch (const FirestoreException &) {
            m_counterFailed = true;
        }
    }
    return m_countStore.get();
}

QCoro::Task<void> EmbeddedBackend::commit(QList<Write> writes)
{
    EmbeddedStore *store = m_store.get();
    m_writesOnTheWay.fetch_add(1, std::memory_order_acq_rel);
    QFuture<Outcome<bool>> future = onWorker<bool>(&m_worker, [this, store, writes] {
        {
            auto done = qScopeGuard(
                [this] { m_writesOnTheWay.fetch_sub(1, std::memory_order_acq_rel); });
            store->commit(writes);
        }
        // The caller's answer does not wait for the listeners: their news is the next job
        // of the worker, queued before the caller can make another call.
        m_worker.start([this, store, sequence = store->committedSequence(),
                        changed = store->takeCommitted()] {
            try {
                post(store->refresh());
            } catch (const std::exception &) {
                // The next poll tries again.
            }
            recount(&changed, sequence);
        });
        return true;
    });
    const Outcome<bool> out = co_await future;
    valueOrRaise(out);
}

int EmbeddedBackend::listenDocument(const QString &path, DocumentCallback onNext,
                                    ErrorCallback onError)
{
    Callbacks callbacks;
    callbacks.onDocument = std::move(onNext);
    callbacks.onError = std::move(onError);
    return startListener(std::move(callbacks),
                         [path](EmbeddedStore &store, int id) {
                             return store.addDocumentListener(id, path);
                         });
}

int EmbeddedBackend::listenQuery(const QueryDefinition &query, QueryCallback onNext,
                                 ErrorCallback onError)
{
    return startListener({{}, std::move(onNext), std::move(onError), query.collectionPath()},
                         [query](EmbeddedStore &store, int id) {
                             return store.addQueryListener(id, query);
                         });
}

int EmbeddedBackend::startListener(Callbacks callbacks,
                                   std::function<EmbeddedStore::Delivery(EmbeddedStore &, int)> add)
{
    const int id = ++m_nextListenerId;
    m_listeners.insert(id, std::move(callbacks));
    EmbeddedStore *store = m_store.get();
    m_worker.start([this, store, id, add = std::move(add)] {
        EmbeddedStore::Delivery first;
        try {
            first = add(*store, id);
        } catch (const std::exception &e) {
            first.id = id;
            first.error = FirestoreException(QStringLiteral("internal"),
                                             QString::fromUtf8(e.what()));
        }
        post({first});
    });
    followOthers();
    return id;
}

void EmbeddedBackend::removeListener(int id)
{
    if (m_countListeners.remove(id)) {
        m_worker.start([this, id] { m_countWatches.remove(id); });
        followOthers();
        return;
    }
    if (!m_listeners.remove(id))
        return;
    EmbeddedStore *store = m_store.get();
    m_worker.start([store, id] { store->removeListener(id); });
    followOthers();
}

void EmbeddedBackend::post(const QList<EmbeddedStore::Delivery> &deliveries)
{
    if (deliveries.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this, [this, deliveries] { deliver(deliveries); }, Qt::QueuedConnection);
}

void EmbeddedBackend::deliver(const QList<EmbeddedStore::Delivery> &deliveries)
{
    QPointer<EmbeddedBackend> self(this);
    for (const EmbeddedStore::Delivery &d : deliveries) {
        const auto it = m_listeners.constFind(d.id);
        if (it == m_listeners.cend())
            continue; // removed meanwhile
        // A copy: the callback may remove listeners, this one too.
        const Callbacks callbacks = it.value();
        if (d.error) {
            m_listeners.remove(d.id);
            if (callbacks.onError)
                callbacks.onError(*d.error);
        } else if (callbacks.onQuery) {
            callbacks.onQuery(d.query);
        } else if (callbacks.onDocument) {
            callbacks.onDocument(d.document);
        }
        if (!self)
            return;
    }
    followOthers();
}

void EmbeddedBackend::watchLog()
{
    const QString log = m_path + QStringLiteral("-wal");
    if (!m_logWatcher.files().contains(log) && QFileInfo::exists(log))
        m_logWatcher.addPath(log);
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_logWatcher.directories().contains(folder))
        m_logWatcher.addPath(folder);
    followOthers();
}

void EmbeddedBackend::logChanged()
{
    if (!hasListeners())
        return;
    poll();
    m_settleLooks = 0;
    m_settleTimer.start(25);
}

void EmbeddedBackend::followOthers()
{
    // Without a watched log, the file is looked at on a timer.
    const bool needed = hasListeners()
                        && !m_logWatcher.files().contains(m_path + QStringLiteral("-wal"));
    if (needed && !m_pollTimer.isActive())
        m_pollTimer.start();
    else if (!needed)
        m_pollTimer.stop();
    if (!hasListeners())
        m_settleTimer.stop();
}

void EmbeddedBackend::poll()
{
    if (m_polling) {
        m_pollAgain = true;
        return;
    }
    m_polling = true;
    m_pollAgain = false;
    EmbeddedStore *store = m_store.get();
    m_worker.start([this, store] {
        QList<EmbeddedStore::Delivery> deliveries;
        try {
            if (store->changedElsewhere()) {
                deliveries = store->refresh();
                recount(nullptr, store->lastSequence());
            }
        } catch (const std::exception &) {
            // Tried again on the next tick.
        }
        QMetaObject::invokeMethod(
            this,
            [this, deliveries] {
                m_polling = false;
                QPointer<EmbeddedBackend> self(this);
                deliver(deliveries);
                if (self && m_pollAgain && hasListeners())
                    poll();
            },
            Qt::QueuedConnection);
    });
}

} // namespace veltora::firestore
