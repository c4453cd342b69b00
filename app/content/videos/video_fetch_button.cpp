/*
 * Builds the red fetch button: make creates it with the idle icon and a stylesheet from theme
 * colours, and idleIcon is kept separate so the same icon can be set again on an existing button.
 */
#include "app/content/videos/video_fetch_button.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QPushButton>

namespace veltora::content {

QPushButton *VideoFetchButton::make(const QString &label, QWidget *parent)
{
    const QColor color = ui::Theme::red();
    auto button = new QPushButton(label, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(idleIcon());
    // %1 is the red background, %2 the same red at 45% opacity for the disabled state, and %3 the
    // theme's text colour.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %3; background: %1;"
                                         " border: none; border-radius: 12px;"
                                         " padding: 12px 18px; font-weight: 800; }"
                                         " QPushButton:disabled { background: %2; }")
                              .arg(ui::Theme::css(color),
                                   ui::Theme::css(ui::Theme::withOpacity(color, 0.45)),
                                   ui::Theme::css(ui::Theme::text())));
    return button;
}

QIcon VideoFetchButton::idleIcon()
{
    return ui::MaterialIcon::icon(QStringLiteral("cloud_download"), ui::Theme::text(), 18);
}

} // namespace veltora::content
