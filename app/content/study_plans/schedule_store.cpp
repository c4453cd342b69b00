/*
 * Reads and writes one programme's plan as a document in the `schedules` collection, keyed by
 * programme key. StudySchedule converts between days and the stored shape. Loading turns a missing
 * document into an empty plan and unreadable contents into Malformed. Saving measures the compact
 * JSON size first and refuses to write anything above the limit.
 */
#include "app/content/study_plans/schedule_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

#include <QDebug>

namespace veltora::content {

namespace {

firestore::DocumentReference planRef(const QString &programKey)
{
    // The programme key is used unchanged as the document id.
    return services::Backends::database().collection(ScheduleStore::kCollection).doc(programKey);
}

} // namespace

ScheduleStore::Malformed::Malformed()
    : std::runtime_error("stored plan is not a list of days")
{}

ScheduleStore::TooLarge::TooLarge()
    : std::runtime_error(QStringLiteral("Exception: Ders programı 1MB limitini aşıyor! Lütfen "
                                        "programı kısaltın.")
                             .toStdString())
{}

QCoro::Task<StudySchedule::Days> ScheduleStore::load(QString programKey)
{
    const firestore::DocumentReference ref = planRef(programKey);
    const firestore::DocumentSnapshot snapshot = co_await ref.get();
    // A programme that has never been saved shows as an empty plan, not as an error.
    if (!snapshot.exists())
        co_return StudySchedule::Days();
    const std::optional<StudySchedule::Days> days = StudySchedule::fromData(snapshot.data());
    if (!days)
        throw Malformed();
    co_return *days;
}

QCoro::Task<void> ScheduleStore::save(QString programKey, StudySchedule::Days days)
{
    // The size is measured on StudySchedule::toJson, which has the same days/subjects shape as the
    // stored map, before anything is written.
    const qint64 size = StudySchedule::toJson(days).size();
    const QString sizeLine = QStringLiteral("Firestore doküman boyutu: %1 bytes").arg(size);
    qDebug().noquote() << sizeLine;
    if (size > StudySchedule::kMaxBytes)
        throw TooLarge();
    const firestore::DocumentReference ref = planRef(programKey);
    const firestore::Map plan{{QStringLiteral("days"), StudySchedule::toArray(days)}};
    // The `true` argument asks for a merge, so fields other than `days` in the document are kept.
    co_await ref.set(plan, true);
}

} // namespace veltora::content
