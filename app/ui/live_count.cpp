/*
 * Wraps a store count listener. Counts update m_count and emit changed only when the count
 * differs. Failures, whether from the listener or from registering it, are logged, kept in
 * m_errorText and emitted as failed.
 */
#include "app/ui/live_count.h"

#include "platform/firestore/live_count.h"

#include <QDebug>

namespace veltora::ui {

LiveCount::LiveCount(QObject *parent)
    : QObject(parent)
{}

LiveCount::LiveCount(const firestore::Query &query, QObject *parent)
    : QObject(parent)
{
    setQuery(query);
}

LiveCount::~LiveCount() = default;

void LiveCount::setQuery(const firestore::Query &query)
{
    // The old listener goes first, so its deliveries cannot overwrite the new query's count.
    m_listener.remove();
    try {
        m_listener = firestore::addCountListener(
            query, this,
            [this](qint64 count) {
                m_errorText.clear();
                // A repeated count clears any error but emits nothing.
                if (count == m_count)
                    return;
                m_count = count;
                emit changed(count);
            },
            [this](const firestore::FirestoreException &e) {
                qDebug().noquote() << "Sayım yapılamadı: " + e.text();
                m_errorText = e.text();
                emit failed(e.text());
            });
    } catch (const firestore::FirestoreException &e) {
        qDebug().noquote() << "Sayım yapılamadı: " + e.text();
        m_errorText = e.text();
        emit failed(e.text());
    }
}

void LiveCount::stop()
{
    m_listener.remove();
}

} // namespace veltora::ui
