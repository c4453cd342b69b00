#pragma once

#include "app/ui/theme.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace veltora::content {

/// The small coloured labels of the video screens (exam, price, subject, duration).
class VideoBadge
{
public:
    static QLabel *make(QWidget *parent);
    static void set(QLabel *badge, const QString &text, const QColor &background,
                    const QColor &foreground = ui::Theme::text());
    /// The background of an exam key's badge: blue for kpss, violet for yks.
    static QColor examColor(const QString &examType);
    static QColor amber();
    /// "ÜCRETSİZ" or "★ 40" followed by `priceSuffix`.
    static QString priceText(bool isFree, qint64 price, const QString &priceSuffix);
};

} // namespace veltora::content
