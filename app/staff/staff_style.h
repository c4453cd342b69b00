#pragma once

#include <QColor>

class QLabel;

namespace veltora::staff {

/// The look shared by the staff screens' widgets.
class StaffStyle
{
public:
    /// Draws a label's text in `colour`.
    static void setTextColour(QLabel *label, const QColor &colour);
};

} // namespace veltora::staff
