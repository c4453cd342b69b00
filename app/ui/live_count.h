#pragma once

#include "platform/firestore/listener_registration.h"
#include "platform/firestore/query.h"

#include <QObject>

namespace veltora::ui {

/// The number of documents a query matches, kept live for a badge, chip, statistic or
/// tab count: the store counts them (again after each commit that touches the
/// collection) and no document reaches the screen.
class LiveCount : public QObject
{
    Q_OBJECT

public:
    explicit LiveCount(QObject *parent = nullptr);
    /// Counts `query` from now on, as `setQuery`.
    LiveCount(const firestore::Query &query, QObject *parent);
    ~LiveCount() override;

    /// Counts `query`'s documents (its limit ignored) instead of the query before; the
    /// last count stays until the first count of the new query.
    void setQuery(const firestore::Query &query);
    /// Stops counting; the last count stays.
    void stop();
    /// The last count delivered; -1 before the first.
    qint64 count() const { return m_count; }
    /// Why the count failed; empty while it counts.
    QString errorText() const { return m_errorText; }

signals:
    /// With every new count (never the same count twice in a row).
    void changed(qint64 count);
    /// The count could not be made; `text` says why. Counting stops.
    void failed(const QString &text);

private:
    firestore::ListenerRegistration m_listener;
    qint64 m_count = -1;
    QString m_errorText;
};

} // namespace veltora::ui
