#pragma once

#include "platform/firestore/value.h"

#include <QString>
#include <QStringList>

namespace veltora::content {

/// A stored lesson video as the library shows it, with the readers' defaults for keys
/// that are absent.
struct AcademyVideo
{
    QString documentId;
    QString videoId;      ///< `youtubeVideoId`, else the document id
    QString title;        ///< "Başlıksız Video" when absent
    QString instructor;   ///< "Eğitmen" when absent
    QString subject;      ///< "Genel" when absent
    QString examType;     ///< "all" when absent
    QString durationText; ///< empty when absent
    qint64 viewsCount = 0;
    bool isFree = true;
    qint64 price = 25;
    QString coverUrl; ///< empty when absent
    /// The stored texts the search looks in, empty when absent.
    QString storedTitle;
    QString storedInstructor;
    QString storedSubject;

    static AcademyVideo fromData(const QString &documentId, const firestore::Map &data);
    /// The stored fields that fromData reads: what a card or a table row draws and what
    /// the filters look at (not the description nor the key points).
    static const QStringList &shownFields();
    /// Of a stored video only its exam group and view count, read as fromData reads them
    /// (for figures over the whole library).
    static QString examTypeOf(const firestore::Map &data);
    static qint64 viewsOf(const firestore::Map &data);

    /// Whether the video passes the library's filters: `needle` lower-cased and trimmed
    /// (empty passes), the exam filter ("Tümü", "kpss" or "yks") and the subject filter
    /// ("Tümü" or a subject label).
    bool matches(const QString &needle, const QString &examFilter,
                 const QString &subjectFilter) const;

    /// A compact view count: 999, 15.4B, 2.3M.
    static QString formatViews(qint64 count);

    static inline const QString kAllFilter = QStringLiteral("Tümü");
};

} // namespace veltora::content
