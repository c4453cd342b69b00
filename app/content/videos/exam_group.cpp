/*
 * Maps exam keys to editor labels; any key except kpss or yks gets the all-students label.
 */
#include "app/content/videos/exam_group.h"

namespace veltora::content {

QString ExamGroup::editorLabel(const QString &key)
{
    if (key == kKpss)
        return QStringLiteral("KPSS");
    if (key == kYks)
        return QStringLiteral("YKS");
    return QStringLiteral("Tümü (Herkes)");
}

} // namespace veltora::content
