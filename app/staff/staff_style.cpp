#include "app/staff/staff_style.h"

#include "app/ui/theme.h"

#include <QLabel>

namespace veltora::staff {

void StaffStyle::setTextColour(QLabel *label, const QColor &colour)
{
    // The palette for whoever reads the colour, the style sheet for the theme's style.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(ui::Theme::css(colour)));
}

} // namespace veltora::staff
