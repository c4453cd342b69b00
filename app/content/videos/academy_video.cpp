/*
 * Turns a stored video document into an AcademyVideo, matches it against the list's search text
 * and filters, and formats view counts. Missing fields get defaults. The raw stored texts are kept
 * apart from the display texts, so searching and subject filtering use only what is actually
 * stored, while the display fields show placeholders.
 */
#include "app/content/videos/academy_video.h"

#include "app/content/videos/exam_group.h"
#include "app/ui/turkish_text.h"

namespace veltora::content {

namespace {

// Missing or null keys give the fallback; a string is returned as is; an integer or floating-point
// number is turned into its decimal text; any other kind, such as a map or a boolean, also gives
// the fallback.
QString text(const firestore::Map &data, const QString &key, const QString &fallback = {})
{
    const auto it = data.constFind(key);
    if (it == data.cend() || it->isNull())
        return fallback;
    if (it->type() == firestore::Value::Type::String)
        return it->toString();
    if (it->isNumber())
        return it->type() == firestore::Value::Type::Integer ? QString::number(it->toInt())
                                                             : QString::number(it->toDouble());
    return fallback;
}

} // namespace

AcademyVideo AcademyVideo::fromData(const QString &documentId, const firestore::Map &data)
{
    AcademyVideo video;
    video.documentId = documentId;
    // A document without a stored id field uses its own document id as the video id.
    video.videoId = text(data, QStringLiteral("youtubeVideoId"), documentId);
    video.storedTitle = text(data, QStringLiteral("title"));
    video.storedInstructor = text(data, QStringLiteral("instructor"));
    video.storedSubject = text(data, QStringLiteral("subject"));
    // The placeholder is used only when the key is absent; a key that is present but null gives an
    // empty title, because storedTitle then holds the empty fallback.
    video.title = data.contains(QStringLiteral("title")) ? video.storedTitle
                                                         : QStringLiteral("Başlıksız Video");
    video.instructor = data.contains(QStringLiteral("instructor")) ? video.storedInstructor
                                                                   : QStringLiteral("Eğitmen");
    video.subject = data.contains(QStringLiteral("subject")) ? video.storedSubject
                                                             : QStringLiteral("Genel");
    video.examType = examTypeOf(data);
    video.durationText = text(data, QStringLiteral("durationText"));
    video.viewsCount = viewsOf(data);
    const firestore::Value isFree = data.value(QStringLiteral("isFree"));
    // A missing or non-boolean value counts as free.
    video.isFree = isFree.type() == firestore::Value::Type::Boolean ? isFree.toBool() : true;
    const firestore::Value price = data.value(QStringLiteral("price"));
    // A missing or non-numeric price becomes 25.
    video.price = price.isNumber() ? price.toInt() : 25;
    video.coverUrl = text(data, QStringLiteral("coverUrl"));
    return video;
}

const QStringList &AcademyVideo::shownFields()
{
    // Built once on first use and returned by reference, so callers share the same list.
    static const QStringList fields{
        QStringLiteral("youtubeVideoId"), QStringLiteral("title"),
        QStringLiteral("instructor"),     QStringLiteral("subject"),
        QStringLiteral("examType"),       QStringLiteral("durationText"),
        QStringLiteral("viewsCount"),     QStringLiteral("isFree"),
        QStringLiteral("price"),          QStringLiteral("coverUrl"),
    };
    return fields;
}

QString AcademyVideo::examTypeOf(const firestore::Map &data)
{
    // A missing or unusable exam type becomes ExamGroup::kAll, which matches lets through every
    // exam filter.
    return text(data, QStringLiteral("examType"), ExamGroup::kAll);
}

qint64 AcademyVideo::viewsOf(const firestore::Map &data)
{
    const firestore::Value views = data.value(QStringLiteral("viewsCount"));
    return views.isNumber() ? views.toInt() : 0;
}

bool AcademyVideo::matches(const QString &needle, const QString &examFilter,
                           const QString &subjectFilter) const
{
    if (!needle.isEmpty()) {
        // The stored texts are lowercased with the Turkish rules, but the needle is used as given,
        // so callers pass it already lowercased for matches to be found. Absent fields are empty
        // here and never match a non-empty needle.
        const bool found = ui::TurkishText::toLower(storedTitle).contains(needle)
                           || ui::TurkishText::toLower(storedInstructor).contains(needle)
                           || ui::TurkishText::toLower(storedSubject).contains(needle);
        if (!found)
            return false;
    }
    // A video stored for all exams passes any exam filter.
    if (examFilter != kAllFilter && examType != examFilter && examType != ExamGroup::kAll)
        return false;
    // Subject filtering compares the raw stored subject, so a video that shows "Genel" only as a
    // placeholder does not match a "Genel" filter.
    return subjectFilter == kAllFilter || storedSubject == subjectFilter;
}

// Uses one decimal place above each threshold: 1500 gives "1.5B", 2345678 gives "2.3M", and 999
// stays "999".
QString AcademyVideo::formatViews(qint64 count)
{
    if (count >= 1000000)
        return QString::number(count / 1000000.0, 'f', 1) + QLatin1Char('M');
    if (count >= 1000)
        return QString::number(count / 1000.0, 'f', 1) + QLatin1Char('B');
    return QString::number(count);
}

} // namespace veltora::content
