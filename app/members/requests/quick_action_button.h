#pragma once

#include <QColor>
#include <QPushButton>

namespace veltora::members {

/// The small framed button of a request card's operations area: the label upper-cased
/// in the button's colour, on a faint tint of it, with an optional symbol before it.
class QuickActionButton : public QPushButton
{
    Q_OBJECT

public:
    QuickActionButton(const QColor &color, const QString &label, QWidget *parent = nullptr,
                      const QString &icon = QString());

    QColor color() const { return m_color; }

private:
    QColor m_color;
};

} // namespace veltora::members
