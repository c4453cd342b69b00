#include "app/ui/live_list_model.h"

#include "app/services/error_text.h"
#include "platform/firestore/firestore.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace veltora::ui {

using firestore::DocumentSnapshot;

namespace {

constexpr int kDefaultRetryDelayMs = 3000;
constexpr int kDefaultWaitingDelayMs = 4000;

/// Whether a delivered version of the document a row shows differs from it. Both
/// backends stamp every write with a new update time; the fields decide where no time is
/// known.
bool contentDiffers(const DocumentSnapshot &shown, const DocumentSnapshot &delivered)
{
    if (shown.exists() != delivered.exists())
        return true;
    const firestore::Timestamp none;
    if (shown.updateTime() != none && delivered.updateTime() != none)
        return shown.updateTime() != delivered.updateTime();
    return shown.data() != delivered.data();
}

/// Whether a delivered document differs from the row showing it.
bool differs(const DocumentSnapshot &shown, const DocumentSnapshot &delivered)
{
    return shown.path() != delivered.path() || contentDiffers(shown, delivered);
}

/// The positions in `sequence` of one longest strictly increasing subsequence.
QList<int> longestIncreasingRun(const QList<int> &sequence)
{
    QList<int> tailIndex; // index in `sequence` of the smallest tail of each length
    QList<int> previous(sequence.size(), -1);
    for (int i = 0; i < sequence.size(); ++i) {
        auto it = std::lower_bound(tailIndex.begin(), tailIndex.end(), sequence.at(i),
                                   [&](int index, int value) { return sequence.at(index) < value; });
        const int length = int(it - tailIndex.begin());
        previous[i] = length > 0 ? tailIndex.at(length - 1) : -1;
        if (it == tailIndex.end())
            tailIndex.append(i);
        else
            *it = i;
    }
    QList<int> run(tailIndex.size());
    for (int i = tailIndex.isEmpty() ? -1 : tailIndex.last(), k = int(run.size()) - 1; i >= 0;
         i = previous.at(i), --k)
        run[k] = i;
    return run;
}

} // namespace

LiveListModel::LiveListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kDefaultRetryDelayMs);
    connect(&m_retry, &QTimer::timeout, this, &LiveListModel::listen);
    m_waiting.setSingleShot(true);
    m_waiting.setInterval(kDefaultWaitingDelayMs);
    connect(&m_waiting, &QTimer::timeout, this, [this] { setWaiting(true); });
}

LiveListModel::~LiveListModel() = default;

void LiveListModel::setQuery(const firestore::Query &query)
{
    m_query = query;
    m_limit = m_pageSize;
    m_partial = m_pageSize == 0 && m_firstPage > 0;
    if (m_partial)
        m_limit = m_firstPage;
    setState(State::Loading);
    listen();
}

void LiveListModel::stop()
{
    m_retry.stop();
    m_listener.remove();
    m_waiting.stop();
    setWaiting(false);
}

void LiveListModel::watchConnection(firestore::FirestoreBackend *backend)
{
    if (backend == m_watchedBackend)
        return;
    disconnect(m_connectionWatch);
    m_watchedBackend = backend;
    if (backend) {
        m_connectionWatch = connect(backend, &firestore::FirestoreBackend::connectionChanged,
                                    this, &LiveListModel::updateWaiting);
    }
}

bool LiveListModel::databaseLost() const
{
    return m_query && m_listener.isActive() && m_watchedBackend
           && !m_watchedBackend->isReachable();
}

void LiveListModel::updateWaiting()
{
    // A list waits while its first answer is late, and while the database it listens to
    // cannot be reached (its rows may be out of date): either after waitingDelay().
    const bool loading = m_state == State::Loading && m_query;
    if (!loading && !databaseLost()) {
        m_waiting.stop();
        setWaiting(false);
    } else if (!m_waitingForDatabase && !m_waiting.isActive()) {
        m_waiting.start();
    }
}

void LiveListModel::awaitDocuments()
{
    stop();
    m_query.reset();
    m_limit = 0;
    m_partial = false;
    m_errorText.clear();
    setState(State::Loading);
}

void LiveListModel::setDocuments(const QList<DocumentSnapshot> &documents)
{
    awaitDocuments();
    m_documents = documents;
    applyRows(filtered());
    setState(State::Ready);
    emit delivered();
}

bool LiveListModel::canLoadMore() const
{
    // While a new query loads, the rows kept are the last query's: they tell nothing of
    // its pages, and a page asked for meanwhile would widen the new query's first one.
    return m_state != State::Loading && !m_partial && m_limit > 0
           && m_documents.size() >= m_limit;
}

void LiveListModel::loadMore()
{
    if (!canLoadMore())
        return;
    // A page more; as many more as the filter left out, when that is more: a filter that
    // shows few of the documents reads on in ever larger steps, not a page at a time.
    const int step = m_pageSize > 0 ? m_pageSize : m_limit;
    m_limit += qMax(step, int(m_documents.size() - m_rows.size()));
    listen();
}

void LiveListModel::setFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    refilter();
}

void LiveListModel::setSortOrder(LessThan lessThan)
{
    m_sortOrder = std::move(lessThan);
    refilter();
}

void LiveListModel::refilter()
{
    applyRows(filtered());
}

int LiveListModel::rowOf(const QString &id) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id() == id)
            return row;
    }
    return -1;
}

int LiveListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LiveListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DocumentSnapshot &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case IdRole:
        return row.id();
    case SnapshotRole:
        return QVariant::fromValue(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> LiveListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(SnapshotRole, "snapshot");
    names.insert(IdRole, "documentId");
    return names;
}

void LiveListModel::listen()
{
    m_retry.stop();
    if (!m_query)
        return;
    const firestore::Query query = m_limit > 0 ? m_query->limit(m_limit) : *m_query;
    // The old listener goes first: its late deliveries must not mix with the new ones.
    m_listener.remove();
    m_listener = query.addSnapshotListener(
        this, [this](const firestore::QuerySnapshot &snapshot) { onSnapshot(snapshot); },
        [this](const firestore::FirestoreException &error) { onError(error); });
    firestore::Firestore *db = query.firestore();
    watchConnection(db ? db->backend() : nullptr);
    updateWaiting();
}

void LiveListModel::onSnapshot(const firestore::QuerySnapshot &snapshot)
{
    m_errorText.clear();
    // The first page of a whole query: the whole is listened to once it is shown. A page
    // that did not fill its limit was the whole already.
    const bool firstPage = m_partial && m_limit > 0;
    if (!firstPage || snapshot.docs().size() < m_limit)
        m_partial = false;
    if (!changeInPlace(snapshot.docs())) {
        m_documents = snapshot.docs();
        applyRows(filtered());
    }
    setState(State::Ready);
    emit delivered();
    if (firstPage) {
        m_limit = 0;
        listen();
    }
}

void LiveListModel::onError(const firestore::FirestoreException &error)
{
    // A failed listener ends; the rows stay as they were and it is tried again.
    m_listener = firestore::ListenerRegistration();
    m_errorText = services::ErrorText::of(error);
    setState(State::Error);
    m_retry.start();
    emit delivered();
}

void LiveListModel::setState(State state)
{
    // Only a query that is listened to waits for the database; the clock runs from the
    // moment the list began to load.
    if (state == State::Loading && m_state != State::Loading && !m_waitingForDatabase)
        m_waiting.stop();
    const bool changed = state != m_state || state == State::Error;
    m_state = state;
    updateWaiting();
    if (changed)
        emit stateChanged(state);
}

void LiveListModel::setWaiting(bool waiting)
{
    if (waiting == m_waitingForDatabase)
        return;
    m_waitingForDatabase = waiting;
    emit waitingChanged(waiting);
}

bool LiveListModel::changeInPlace(const QList<DocumentSnapshot> &docs)
{
    if (m_sortOrder || m_reversed || docs.size() != m_documents.size()
        || (m_filter && m_accepted.size() != m_documents.size()))
        return false;
    QList<int> changed;
    for (int i = 0; i < docs.size(); ++i) {
        const DocumentSnapshot &before = m_documents.at(i);
        const DocumentSnapshot &now = docs.at(i);
        if (before.path() != now.path())
            return false;
        if (contentDiffers(before, now))
            changed.append(i);
    }
    // The row of each changed document: the documents before it that are shown.
    QList<int> rows;
    int shown = 0;
    int next = 0;
    for (int i = 0; next < changed.size(); ++i) {
        if (i == changed.at(next)) {
            const bool accepted = !m_filter || m_filter(docs.at(i));
            if (m_filter && accepted != m_accepted.at(i))
                return false;
            if (accepted && (shown >= m_keys.size() || m_keys.at(shown) != docs.at(i).path()))
                return false;
            rows.append(accepted ? shown : -1);
            ++next;
        }
        if (!m_filter || m_accepted.at(i))
            ++shown;
    }
    m_documents = docs;
    for (int k = 0; k < rows.size(); ++k) {
        if (rows.at(k) < 0)
            continue;
        m_rows[rows.at(k)] = docs.at(changed.at(k));
        const QModelIndex changedIndex = index(rows.at(k));
        emit dataChanged(changedIndex, changedIndex);
    }
    emit rowsApplied();
    return true;
}

QList<DocumentSnapshot> LiveListModel::filtered()
{
    QList<DocumentSnapshot> rows;
    m_accepted.clear();
    if (!m_filter) {
        rows = m_documents;
    } else {
        m_accepted.reserve(m_documents.size());
        for (const DocumentSnapshot &doc : std::as_const(m_documents)) {
            m_accepted.append(m_filter(doc));
            if (m_accepted.last())
                rows.append(doc);
        }
    }
    if (m_sortOrder)
        std::stable_sort(rows.begin(), rows.end(), m_sortOrder);
    if (m_reversed)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

void LiveListModel::setReversed(bool reversed)
{
    if (reversed == m_reversed)
        return;
    m_reversed = reversed;
    applyRows(filtered());
}

void LiveListModel::applyRows(const QList<DocumentSnapshot> &target)
{
    if (m_keys.isEmpty() && !target.isEmpty()) {
        // The first rows: all of them in one run.
        beginInsertRows(QModelIndex(), 0, int(target.size()) - 1);
        m_rows = target;
        m_keys.reserve(target.size());
        for (const DocumentSnapshot &doc : target)
            m_keys.append(doc.path());
        endInsertRows();
        emit rowsApplied();
        return;
    }

    // The same rows in the same order, as after a change in place: only the changed rows
    // are told, without the bookkeeping of moves over a long list.
    bool sameRows = target.size() == m_keys.size();
    for (int i = 0; sameRows && i < target.size(); ++i)
        sameRows = m_keys.at(i) == target.at(i).path();
    if (sameRows) {
        for (int row = 0; row < target.size(); ++row) {
            if (!differs(m_rows.at(row), target.at(row)))
                continue;
            m_rows[row] = target.at(row);
            const QModelIndex changed = index(row);
            emit dataChanged(changed, changed);
        }
        emit rowsApplied();
        return;
    }

    QList<QString> targetIds(target.size());
    QHash<QString, int> targetRow;
    targetRow.reserve(target.size());
    for (int i = 0; i < target.size(); ++i) {
        targetIds[i] = target.at(i).path();
        targetRow.insert(targetIds.at(i), i);
    }

    // 1. Rows that are gone, in runs from the end.
    for (int row = int(m_keys.size()) - 1; row >= 0;) {
        if (targetRow.contains(m_keys.at(row))) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !targetRow.contains(m_keys.at(first - 1)))
            --first;
        beginRemoveRows(QModelIndex(), first, row);
        m_rows.remove(first, row - first + 1);
        m_keys.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // 2. The rows that stay in place are the longest run already in the new order; every
    //    other remaining row moves, so a reordering costs as few moves as it can.
    QList<int> order(m_keys.size());
    for (int row = 0; row < m_keys.size(); ++row)
        order[row] = targetRow.value(m_keys.at(row));
    QSet<QString> staying;
    for (int index : longestIncreasingRun(order))
        staying.insert(m_keys.at(index));
    QSet<QString> present(m_keys.cbegin(), m_keys.cend());

    const auto update = [this](int row, const DocumentSnapshot &wanted) {
        if (!differs(m_rows.at(row), wanted))
            return;
        m_rows[row] = wanted;
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed);
    };

    // 3. Walk the new order: the rows before `i` already match it.
    for (int i = 0; i < target.size(); ++i) {
        const QString &wantedId = targetIds.at(i);
        if (i < m_keys.size() && m_keys.at(i) == wantedId) {
            update(i, target.at(i));
            continue;
        }
        if (!present.contains(wantedId)) {
            // New documents that follow each other come in as one run.
            int end = i + 1;
            while (end < target.size() && !present.contains(targetIds.at(end)))
                ++end;
            beginInsertRows(QModelIndex(), i, end - 1);
            m_rows.insert(i, end - i, DocumentSnapshot());
            m_keys.insert(i, end - i, QString());
            for (int k = i; k < end; ++k) {
                m_rows[k] = target.at(k);
                m_keys[k] = targetIds.at(k);
            }
            endInsertRows();
            i = end - 1;
            continue;
        }
        if (staying.contains(wantedId)) {
            // The row here belongs further down: it waits at the end until its place
            // comes. Rows never pass a staying row, so this ends.
            const int last = int(m_keys.size()) - 1;
            beginMoveRows(QModelIndex(), i, i, QModelIndex(), last + 1);
            m_rows.move(i, last);
            m_keys.move(i, last);
            endMoveRows();
            --i;
            continue;
        }
        const int from = int(m_keys.indexOf(wantedId, i + 1));
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
        m_rows.move(from, i);
        m_keys.move(from, i);
        endMoveRows();
        update(i, target.at(i));
    }
    emit rowsApplied();
}

} // namespace veltora::ui
