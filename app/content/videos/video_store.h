#pragma once

#include "app/content/videos/youtube_video_meta.h"

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veltora::content {

/// The lesson videos in `academy_videos`, one document per video id. Every operation
/// raises the database's error.
class VideoStore
{
public:
    static inline const QString kCollection = QStringLiteral("academy_videos");

    /// Every video, newest first (by `createdAt`).
    static firestore::Query library();

    /// The library's videos whose `examType`, lower-cased, is `key` (an exam group key, as
    /// "kpss"): it matches every spelling of the key in capitals and small letters.
    static firestore::Query ofExamGroup(const QString &key);

    /// The stored video `id` (not existing when it is gone).
    static QCoro::Task<firestore::DocumentSnapshot> snapshot(QString id);
    /// The stored fields of a video, or none.
    static QCoro::Task<std::optional<firestore::Map>> find(QString id);

    /// Writes a video made in the editor under its id, merging into a stored one. A new
    /// document gets `createdAt`; a stored one keeps it, and with `keepStoredPrice` its
    /// `isFree` and `price` too.
    static QCoro::Task<void> add(QString id, firestore::Map fields, bool keepStoredPrice);
    /// Changes the fields of a stored video; raises not-found when it is gone.
    static QCoro::Task<void> update(QString documentId, firestore::Map fields);
    /// Writes a fetched video as a free one. A video that is already stored takes the
    /// fetched details but keeps its `isFree`, `price` and `createdAt`.
    static QCoro::Task<void> import(YouTubeVideoMeta meta);
    static QCoro::Task<void> remove(QString documentId);

    /// The fetched details as document fields, with `updatedAt`; without `isFree`,
    /// `price` and `createdAt`.
    static firestore::Map fetchedFields(const YouTubeVideoMeta &meta);
};

} // namespace veltora::content
