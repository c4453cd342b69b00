#pragma once

#include <QString>
#include <QStringList>

namespace veltora::content {

/// The details of one lesson video as the fetcher found them, defaults filled in.
struct YouTubeVideoMeta
{
    QString videoId; ///< 11 characters, never empty
    QString title;
    QString instructor;
    QString description; ///< may be empty
    QString durationText;
    qint64 viewsCount = 0;
    QString thumbnailUrl;
    QString subject;       ///< one of VideoSubject::labels()
    QString examType;      ///< an ExamGroup key
    QStringList takeaways; ///< 1 to 3 key points
};

} // namespace veltora::content
