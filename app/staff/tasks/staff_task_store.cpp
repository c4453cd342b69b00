/*
 * Wraps the task collection of the database in static calls: two live queries for the task list,
 * and coroutines that add, complete and delete a task, each awaiting the database and passing its
 * errors on. Every call fetches the collection again from the app's backends. formatDate turns the
 * stored creation time into the text shown on a card.
 */
#include "app/staff/tasks/staff_task_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::staff {

using firestore::FieldValue;
using firestore::Map;

namespace {

firestore::CollectionReference tasks()
{
    return services::Backends::database().collection(StaffTaskStore::kCollection);
}

} // namespace

firestore::Query StaffTaskStore::pendingNewestFirst()
{
    return tasks()
        .where(QStringLiteral("status"), QStringLiteral("=="), kPending)
        .orderBy(QStringLiteral("createdAt"), true);
}

firestore::Query StaffTaskStore::assignedTo(const QString &uid)
{
    return tasks()
        .where(QStringLiteral("targetUid"), QStringLiteral("=="), uid)
        .orderBy(QStringLiteral("createdAt"), true);
}

// createdAt is left to the server, so a card can show "-" until the stored time comes back.
QCoro::Task<QString> StaffTaskStore::add(NewTask task)
{
    const QString title = task.title.trimmed();
    const Map fields{
        {QStringLiteral("targetUid"), task.targetUid},
        {QStringLiteral("senderUid"), task.senderUid},
        {QStringLiteral("senderName"), task.senderName},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), task.description.trimmed()},
        {QStringLiteral("status"), kPending},
        {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
    };
    QCoro::Task<firestore::DocumentReference> adding = tasks().add(fields);
    co_await adding;
    co_return title;
}

// The read and the update are two separate calls. The map returned is the one read first, so its
// status is still pending.
QCoro::Task<std::optional<Map>> StaffTaskStore::complete(QString taskId)
{
    const firestore::DocumentReference ref = tasks().doc(taskId);
    QCoro::Task<firestore::DocumentSnapshot> reading = ref.get();
    const firestore::DocumentSnapshot task = co_await reading;
    if (!task.exists())
        co_return std::nullopt;
    const Map fields{{QStringLiteral("status"), kCompleted},
                     {QStringLiteral("completedAt"), FieldValue::serverTimestamp()}};
    QCoro::Task<void> updating = ref.update(fields);
    co_await updating;
    co_return task.data();
}

QCoro::Task<void> StaffTaskStore::remove(QString taskId)
{
    const firestore::DocumentReference ref = tasks().doc(taskId);
    QCoro::Task<void> removing = ref.remove();
    co_await removing;
}

QString StaffTaskStore::formatDate(const firestore::Value &value)
{
    // Day and month are not zero-padded: day 5 of month 3 prints as 5/3/ followed by the year.
    if (value.type() != firestore::Value::Type::Timestamp)
        return QStringLiteral("-");
    const QDate day = value.toTimestamp().toDateTime().date();
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year());
}

} // namespace veltora::staff
