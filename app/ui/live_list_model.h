#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore_backend.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/query.h"

#include <QAbstractListModel>
#include <QTimer>

#include <functional>
#include <optional>

Q_DECLARE_METATYPE(veltora::firestore::DocumentSnapshot)

namespace veltora::ui {

/// The rows of a live query, one `DocumentSnapshot` per row, in the query's order.
///
/// Every delivery of the listener is compared with the rows shown by document path (a
/// collection-group query may deliver the same id under several parents): rows are
/// inserted, changed, moved and removed one by one (never a reset), so views keep their
/// selection and scroll position. A row filter narrows the delivered documents on
/// the client (chips, search); changing it updates the rows the same way.
///
/// A failed query keeps the last good rows, reports the error in `errorText()` and
/// listens again after `retryDelay()`; the next delivery makes it ready again.
///
/// A query whose first answer has not come after `waitingDelay()` (the database cannot
/// be reached, or answers slowly) is `isWaitingForDatabase()` until its answer comes; so
/// is a list whose database has been out of reach for `waitingDelay()`, until it is back.
///
/// With a page size, the query asks for that many documents and `loadMore()` for the
/// next page; without one (the default) the whole collection is listened to.
class LiveListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class State { Loading, Ready, Error };
    enum Role { SnapshotRole = Qt::UserRole + 1, IdRole };
    using RowFilter = std::function<bool(const firestore::DocumentSnapshot &)>;
    using LessThan = std::function<bool(const firestore::DocumentSnapshot &,
                                        const firestore::DocumentSnapshot &)>;

    explicit LiveListModel(QObject *parent = nullptr);
    ~LiveListModel() override;

    /// Listens to `query` (its own limit is replaced by the page size, when one is set).
    /// The rows stay until the first delivery of the new query replaces them.
    void setQuery(const firestore::Query &query);
    /// Stops listening; the rows stay.
    void stop();
    /// Stops listening and waits, in the Loading state with the rows kept, for a result
    /// worked out elsewhere (`setDocuments`), e.g. a search over more than one page.
    void awaitDocuments();
    /// Shows `documents` as one delivery (rows updated one by one, then Ready and
    /// `delivered`); no listening and no further page until the next `setQuery`.
    void setDocuments(const QList<firestore::DocumentSnapshot> &documents);

    /// Documents per page; 0 listens to the whole collection. Takes effect on the next
    /// `setQuery` or `loadMore`.
    void setPageSize(int documents) { m_pageSize = qMax(0, documents); }
    int pageSize() const { return m_pageSize; }
    /// Reads a whole query (no page size) first with a limit of `documents` and then whole
    /// in the background: a long list shows its first rows before the whole collection is
    /// read, and counts over all of it come with the second delivery. 0 (the default)
    /// reads it whole at once. Takes effect on the next `setQuery`.
    void setFirstPage(int documents) { m_firstPage = qMax(0, documents); }
    /// Whether the rows are only the first page of a whole query read on in the
    /// background (setFirstPage); a first page that held fewer documents is the whole.
    bool isPartial() const { return m_partial; }
    /// Whether the last delivery filled the whole limit, so more documents may follow;
    /// never while a new query's first answer is awaited.
    bool canLoadMore() const;
    /// Listens to one more page; the rows already shown stay.
    void loadMore();

    /// Shows only the delivered documents `filter` accepts; none shows all of them.
    void setFilter(RowFilter filter);
    /// Orders the shown rows on the client (stable: equal rows keep the query's order);
    /// none keeps the query's order. For an order the database cannot give, such as one
    /// where a missing field counts as a value.
    void setSortOrder(LessThan lessThan);
    /// Applies the filter again, e.g. after the text it compares with changed.
    void refilter();
    /// Shows the rows in the opposite order of the query's, e.g. the newest messages of a
    /// chat queried newest first, shown with the newest lowest.
    void setReversed(bool reversed);
    bool isReversed() const { return m_reversed; }

    State state() const { return m_state; }
    /// The last error's text while the state is Error, else empty.
    QString errorText() const { return m_errorText; }
    void setRetryDelay(int milliseconds) { m_retry.setInterval(milliseconds); }
    int retryDelay() const { return m_retry.interval(); }
    /// Whether the list has waited longer than `waitingDelay()` for its query's answer.
    bool isWaitingForDatabase() const { return m_waitingForDatabase; }
    void setWaitingDelay(int milliseconds) { m_waiting.setInterval(milliseconds); }
    int waitingDelay() const { return m_waiting.interval(); }

    /// Every delivered document, filter or not, in the query's order (for counts).
    const QList<firestore::DocumentSnapshot> &documents() const { return m_documents; }
    const firestore::DocumentSnapshot &snapshotAt(int row) const { return m_rows.at(row); }
    /// The id of the document in `row`.
    QString idAt(int row) const { return m_rows.at(row).id(); }
    /// The row of the (first) document `id`, or -1 when it is not shown.
    int rowOf(const QString &id) const;
    /// What tells the rows apart: the path of the document in `row`.
    const QString &keyAt(int row) const { return m_keys.at(row); }
    /// The row of the document with this path, or -1 when it is not shown.
    int rowOfKey(const QString &key) const { return int(m_keys.indexOf(key)); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void stateChanged(LiveListModel::State state);
    /// The list began or stopped waiting for the database (isWaitingForDatabase()).
    void waitingChanged(bool waiting);
    /// After every delivery has been applied to the rows (also after an error).
    void delivered();
    /// After the rows took a delivery or a new filter in, with all their row signals.
    void rowsApplied();

private:
    void listen();
    void onSnapshot(const firestore::QuerySnapshot &snapshot);
    void onError(const firestore::FirestoreException &error);
    void setState(State state);
    void setWaiting(bool waiting);
    void watchConnection(firestore::FirestoreBackend *backend);
    /// Whether the database this list listens to cannot be reached now.
    bool databaseLost() const;
    void updateWaiting();
    void applyRows(const QList<firestore::DocumentSnapshot> &target);
    /// Takes in a delivery that only changes documents where they stand, with the same
    /// word from the filter: tells the changed rows alone. False when it needs more.
    bool changeInPlace(const QList<firestore::DocumentSnapshot> &docs);
    QList<firestore::DocumentSnapshot> filtered();

    std::optional<firestore::Query> m_query;
    firestore::ListenerRegistration m_listener;
    QList<firestore::DocumentSnapshot> m_documents;
    QList<firestore::DocumentSnapshot> m_rows;
    QList<QString> m_keys; ///< the rows' document paths
    RowFilter m_filter;
    QList<bool> m_accepted; ///< the filter's word on each of `m_documents`
    bool m_reversed = false;
    LessThan m_sortOrder;
    State m_state = State::Loading;
    QString m_errorText;
    int m_pageSize = 0;
    int m_limit = 0;
    int m_firstPage = 0;
    bool m_partial = false;
    QTimer m_retry;
    QTimer m_waiting;
    QPointer<firestore::FirestoreBackend> m_watchedBackend;
    QMetaObject::Connection m_connectionWatch;
    bool m_waitingForDatabase = false;
};

} // namespace veltora::ui
