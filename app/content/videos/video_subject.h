#pragma once

#include <QStringList>

namespace veltora::content {

/// The lesson-subject labels of videos, in the order the editor and the library offer
/// them.
class VideoSubject
{
public:
    static const QStringList &labels();
    static bool isLabel(const QString &text);
    static inline const QString kGeneral = QStringLiteral("Genel");
};

} // namespace veltora::content
