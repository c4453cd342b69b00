/*
 * Picks a card label by comparing the status with approved, then rejected; any other text gets the
 * waiting label.
 */
#include "app/questions/test_status.h"

namespace veltora::questions {

QString TestStatus::cardLabel(const QString &status)
{
    if (status == approved)
        return QStringLiteral("Yayında (Onaylandı)");
    if (status == rejected)
        return QStringLiteral("Revize İstendi");
    return QStringLiteral("Onay Bekliyor");
}

} // namespace veltora::questions
