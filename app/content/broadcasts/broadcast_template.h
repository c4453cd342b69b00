#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace veltora::content {

/// A built-in quick template of the broadcast form.
struct BroadcastTemplate
{
    QString label;
    QString kind;
    std::optional<QString> color; ///< only the flash-alert templates set a colour
    QString title;
    QString text;
    QString target;
    QString linkText;
    QString linkUrl;

    /// The six templates in chip order. Two of them link to the exam authority's
    /// candidate portal, whose address is the setting `web/candidatePortalUrl`.
    static QList<BroadcastTemplate> all();
};

} // namespace veltora::content
