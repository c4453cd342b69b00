#pragma once

#include <QString>
#include <QStringList>

namespace veltora::content {

/// The coarse exam keys of lesson videos and quick-info decks: "all" (every student),
/// "kpss" and "yks".
class ExamGroup
{
public:
    static inline const QString kAll = QStringLiteral("all");
    static inline const QString kKpss = QStringLiteral("kpss");
    static inline const QString kYks = QStringLiteral("yks");

    static QStringList keys() { return {kAll, kKpss, kYks}; }
    /// The video editor's label of a key: "Tümü (Herkes)", "KPSS" or "YKS".
    static QString editorLabel(const QString &key);
};

} // namespace veltora::content
