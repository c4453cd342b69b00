#pragma once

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
    static QColor amber() { return QColor(0xF5, 0x9E, 0x0B); }  // #F59E0B
    static QColor green() { return QColor(0x22, 0xC5, 0x5E); }  // #22C55E
    static QColor cyan() { return QColor(0x22, 0xD3, 0xEE); }   // #22D3EE
    static QColor violet() { return QColor(0x8B, 0x5C, 0xF6); } // #8B5CF6
    static QColor blue() { return QColor(0x3B, 0x82, 0xF6); }   // #3B82F6
    static QColor pink() { return QColor(0xEC, 0x48, 0x99); }   // #EC4899
    static QColor red() { return QColor(0xEF, 0x44, 0x44); }    // #EF4444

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
