/*
 * Maps a staff member's work calendar onto Firestore: the collection under the user's profile
 * document, and one document per day named by WorkCalendar::dayKey. The two watch methods attach
 * live snapshot listeners to that collection or to one day's document and return their
 * registrations. addTask and removeTask change only the tasks array, through an array-union or
 * array-remove transform wrapped by tasksChange.
 */
#include "app/dashboard/work_calendar_store.h"

#include "app/dashboard/work_calendar.h"

#include "app/services/user_profile_store.h"

#include "platform/firestore/firestore.h"

namespace veltora::dashboard {

namespace {

const QString kDays = QStringLiteral("work_calendar");

// Wraps one field transform as the {"tasks": transform} map that both writes send.
firestore::Map tasksChange(const firestore::Value &transform)
{
    return {{QStringLiteral("tasks"), transform}};
}

} // namespace

WorkCalendarStore::WorkCalendarStore(const QString &uid)
    : m_uid(uid)
{}

firestore::ListenerRegistration WorkCalendarStore::watchDays(
    QObject *context, std::function<void(const firestore::QuerySnapshot &)> onNext,
    std::function<void(const firestore::FirestoreException &)> onError) const
{
    return services::UserProfileStore::document(m_uid)
        .collection(kDays)
        .addSnapshotListener(context, std::move(onNext), std::move(onError));
}

firestore::ListenerRegistration WorkCalendarStore::watchDay(
    QObject *context, const QDate &day,
    std::function<void(const firestore::DocumentSnapshot &)> onNext,
    std::function<void(const firestore::FirestoreException &)> onError) const
{
    return dayDocument(day).addSnapshotListener(context, std::move(onNext), std::move(onError));
}

firestore::DocumentReference WorkCalendarStore::dayDocument(const QDate &day) const
{
    // Example: 7 March 2026 addresses the document "2026-3-7" in the work_calendar collection
    // under m_uid's profile document.
    return services::UserProfileStore::document(m_uid).collection(kDays).doc(
        WorkCalendar::dayKey(day));
}

// Named references and tasks: GCC 12 destroys temporaries of a co_await expression twice.

QCoro::Task<void> WorkCalendarStore::addTask(QDate day, QString text) const
{
    const firestore::DocumentReference ref = dayDocument(day);
    // Array union adds the text only when an equal string is not already there; the second
    // argument of set, as the header describes, lets the write create a missing day.
    auto write = ref.set(tasksChange(firestore::FieldValue::arrayUnion({text})), true);
    co_await write;
}

QCoro::Task<void> WorkCalendarStore::removeTask(QDate day, QString text) const
{
    const firestore::DocumentReference ref = dayDocument(day);
    // update, unlike set, needs an existing document; array remove deletes every element equal to
    // text.
    auto write = ref.update(tasksChange(firestore::FieldValue::arrayRemove({text})));
    co_await write;
}

} // namespace veltora::dashboard
