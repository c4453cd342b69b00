#pragma once

#include "platform/firestore/document_reference.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QDate>

#include <functional>

class QObject;

namespace veltora::dashboard {

/// A staff member's work calendar: one document per day with tasks,
/// `users/{uid}/work_calendar/{yyyy-MM-dd}`, holding the day's tasks as a list of texts.
class WorkCalendarStore
{
public:
    explicit WorkCalendarStore(const QString &uid);

    /// Every day that has a document, live.
    firestore::ListenerRegistration watchDays(
        QObject *context, std::function<void(const firestore::QuerySnapshot &)> onNext,
        std::function<void(const firestore::FirestoreException &)> onError) const;
    /// One day's document, live.
    firestore::ListenerRegistration watchDay(
        QObject *context, const QDate &day,
        std::function<void(const firestore::DocumentSnapshot &)> onNext,
        std::function<void(const firestore::FirestoreException &)> onError) const;

    /// Adds `text` to the day's tasks (creating the day); a task already there stays once.
    QCoro::Task<void> addTask(QDate day, QString text) const;
    /// Removes `text` from the day's tasks; raises not-found when the day has no document.
    QCoro::Task<void> removeTask(QDate day, QString text) const;

private:
    firestore::DocumentReference dayDocument(const QDate &day) const;

    QString m_uid;
};

} // namespace veltora::dashboard
