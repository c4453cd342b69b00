/*
 * Holds the fixed, ordered list of subject labels and a membership test over it.
 */
#include "app/content/videos/video_subject.h"

namespace veltora::content {

const QStringList &VideoSubject::labels()
{
    // Built once on the first call; "Genel" is last and equals kGeneral, the fallback of the
    // subject detection.
    static const QStringList all{QStringLiteral("Tarih"),
                                 QStringLiteral("Coğrafya"),
                                 QStringLiteral("Vatandaşlık"),
                                 QStringLiteral("Matematik"),
                                 QStringLiteral("Türkçe"),
                                 QStringLiteral("Eğitim Bilimleri"),
                                 QStringLiteral("Güncel Bilgiler"),
                                 QStringLiteral("Genel")};
    return all;
}

bool VideoSubject::isLabel(const QString &text)
{
    // The comparison is exact and case-sensitive, so a label that differs only in case is not
    // accepted.
    return labels().contains(text);
}

} // namespace veltora::content
