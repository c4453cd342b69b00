#pragma once

#include "app/ui/theme.h"

#include <QColor>
#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace veltora::content {

/// The blog centre's shared looks: its accent colours and small buttons.
class BlogStyle
{
public:
    static QColor amber() { return ui::Theme::amber(); }
    static QColor green() { return ui::Theme::grassGreen(); }
    static QColor cyan() { return ui::Theme::cyan(); }
    static QColor violet() { return ui::Theme::violet(); }
    static QColor blue() { return ui::Theme::blue(); }
    static QColor pink() { return ui::Theme::pink(); }
    static QColor red() { return ui::Theme::red(); }

    /// A small borderless icon button with a tooltip.
    static QToolButton *iconButton(const QString &icon, const QColor &color, const QString &toolTip,
                                   QWidget *parent);
    /// An outlined text button in `color`.
    static QPushButton *outlinedButton(const QString &text, const QString &icon,
                                       const QColor &color, QWidget *parent);
};

} // namespace veltora::content
