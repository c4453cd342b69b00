#pragma once

#include "theme.h"

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace veltora::content {

/// The blog centre's shared looks: its accent colours, chips and small buttons.
class BlogStyle
{
public:
    static QColor amber() { return Theme::amber(); }
    static QColor green() { return Theme::grassGreen(); }
    static QColor cyan() { return Theme::cyan(); }
    static QColor violet() { return Theme::violet(); }
    static QColor blue() { return Theme::blue(); }
    static QColor pink() { return Theme::pink(); }
    static QColor red() { return Theme::red(); }

    /// Colours a chip made by QuestionFormStyle::chip (again, on a reused card).
    static void setChipColor(QLabel *chip, const QColor &color);
    /// A small borderless icon button with a tooltip.
    static QToolButton *iconButton(const QString &icon, const QColor &color, const QString &toolTip,
                                   QWidget *parent);
    /// An outlined text button in `color`.
    static QPushButton *outlinedButton(const QString &text, const QString &icon,
                                       const QColor &color, QWidget *parent);
};

} // namespace veltora::content
