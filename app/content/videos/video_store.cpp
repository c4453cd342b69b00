/*
 * Reads and writes the lesson-video documents of one collection, one document per video id.
 * Queries start from library(), ordered by createdAt, and ofExamGroup narrows it with an "in"
 * filter over every letter-case spelling of an exam key. New and imported videos are written
 * through mergeKeeping, a transaction that merges the given fields and adds creation-only fields
 * only when no document exists yet. This way createdAt, and the price fields where asked, are
 * written once and kept after that. update and remove act directly on the document reference.
 */
#include "app/content/videos/video_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

#include <QStringList>

#include <functional>

namespace veltora::content {

using firestore::Firestore;
using firestore::FirestoreException;
using firestore::Map;
using firestore::Value;

namespace {

/// The program's database; raises unavailable when there is none.
Firestore *videoDatabase()
{
    return &services::Backends::database();
}

firestore::DocumentReference videoRef(const QString &id)
{
    return videoDatabase()->collection(VideoStore::kCollection).doc(id);
}

/// Sets `fields` merged into the video, adding `whenNew` only when no document is stored
/// yet; read and write in one transaction so a video stored meanwhile is not overwritten.
QCoro::Task<void> mergeKeeping(QString id, Map fields, Map whenNew)
{
    Firestore *db = videoDatabase();
    const firestore::DocumentReference ref = db->collection(VideoStore::kCollection).doc(id);
    // The lambda captures ref, fields and whenNew by reference; they live in this coroutine's
    // frame while runTransaction is awaited. data is rebuilt from fields each time the body runs.
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        const firestore::DocumentSnapshot stored = co_await tx.get(ref);
        Map data = fields;
        // Only a missing document gets the whenNew fields; for a stored one they are dropped, so
        // e.g. an existing createdAt is never replaced.
        if (!stored.exists()) {
            for (auto it = whenNew.cbegin(); it != whenNew.cend(); ++it)
                data.insert(it.key(), it.value());
        }
        // The true flag makes the write a merge, so stored fields not named in data are left as
        // they are.
        tx.set(ref, data, true);
    };
    // A named body: GCC 12 destroys temporaries of a co_await twice.
    co_await db->runTransaction(body);
}

/// Every way of writing `key` with each letter small or capital: "yks", "Yks", ... "YKS".
/// The keys hold no "i", whose capitals the lower-casing treats apart.
firestore::Array spellings(const QString &key)
{
    // Builds the spellings letter by letter, adding a capital variant for each letter that has a
    // different capital: "yks" grows "" → y,Y → yk,yK,Yk,YK → 8 words. A caseless character such
    // as a digit keeps the count, so a key of n letters gives at most 2^n values.
    QStringList words{QString()};
    for (const QChar letter : key) {
        const QChar capital = letter.toUpper();
        QStringList longer;
        for (const QString &word : std::as_const(words)) {
            longer.append(word + letter);
            if (capital != letter)
                longer.append(word + capital);
        }
        words = longer;
    }
    firestore::Array values;
    for (const QString &word : std::as_const(words))
        values.append(word);
    return values;
}

} // namespace

firestore::Query VideoStore::library()
{
    return videoDatabase()->collection(kCollection).orderBy(QStringLiteral("createdAt"), true);
}

firestore::Query VideoStore::ofExamGroup(const QString &key)
{
    // The store compares strings exactly, so the key is matched against each of its spellings;
    // e.g. "kpss" gives 16 values.
    return library().where(QStringLiteral("examType"), QStringLiteral("in"), spellings(key));
}

QCoro::Task<firestore::DocumentSnapshot> VideoStore::snapshot(QString id)
{
    const firestore::DocumentReference ref = videoRef(id);
    co_return co_await ref.get();
}

QCoro::Task<std::optional<Map>> VideoStore::find(QString id)
{
    const firestore::DocumentReference ref = videoRef(id);
    const firestore::DocumentSnapshot snapshot = co_await ref.get();
    // A missing document gives nullopt rather than an empty map, so callers can tell a deleted
    // video from one with no fields.
    if (!snapshot.exists())
        co_return std::nullopt;
    co_return snapshot.data();
}

QCoro::Task<void> VideoStore::add(QString id, Map fields, bool keepStoredPrice)
{
    Map whenNew{{QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()}};
    // With keepStoredPrice, isFree and price move out of the merged fields into the new-only ones.
    // A new video takes the editor's values and a stored one keeps its own. take removes them from
    // fields, so they are not merged as well.
    if (keepStoredPrice) {
        for (const QString &key : {QStringLiteral("isFree"), QStringLiteral("price")}) {
            if (fields.contains(key))
                whenNew.insert(key, fields.take(key));
        }
    }
    QCoro::Task<void> write = mergeKeeping(id, fields, whenNew);
    co_await write;
}

QCoro::Task<void> VideoStore::update(QString documentId, Map fields)
{
    const firestore::DocumentReference ref = videoRef(documentId);
    co_await ref.update(fields);
}

QCoro::Task<void> VideoStore::import(YouTubeVideoMeta meta)
{
    // An imported video is written as free with price 0 only when it is new; a stored one keeps
    // its values, because these go only in whenNew.
    const Map whenNew{{QStringLiteral("isFree"), true},
                      {QStringLiteral("price"), 0},
                      {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()}};
    QCoro::Task<void> write = mergeKeeping(meta.videoId, fetchedFields(meta), whenNew);
    co_await write;
}

QCoro::Task<void> VideoStore::remove(QString documentId)
{
    const firestore::DocumentReference ref = videoRef(documentId);
    co_await ref.remove();
}

// The video id fills both id and youtubeVideoId, the fetched thumbnail becomes coverUrl, and
// sourceType marks the document as fetched from the platform.
Map VideoStore::fetchedFields(const YouTubeVideoMeta &meta)
{
    firestore::Array takeaways;
    for (const QString &point : meta.takeaways)
        takeaways.append(point);
    return {
        {QStringLiteral("id"), meta.videoId},
        {QStringLiteral("youtubeVideoId"), meta.videoId},
        {QStringLiteral("title"), meta.title},
        {QStringLiteral("instructor"), meta.instructor},
        {QStringLiteral("subject"), meta.subject},
        {QStringLiteral("examType"), meta.examType},
        {QStringLiteral("durationText"), meta.durationText},
        {QStringLiteral("viewsCount"), meta.viewsCount},
        {QStringLiteral("description"), meta.description},
        {QStringLiteral("takeaways"), takeaways},
        {QStringLiteral("coverUrl"), meta.thumbnailUrl},
        {QStringLiteral("sourceType"), QStringLiteral("youtube")},
        {QStringLiteral("updatedAt"), firestore::FieldValue::serverTimestamp()},
    };
}

} // namespace veltora::content
