/*
 * Makes the blog centre's two small button kinds: a flat auto-raise tool button with an 18-pixel
 * coloured icon and a tooltip, and a text push button outlined in one colour. Both get a
 * pointing-hand cursor and are parented to the given widget, which owns them.
 */
#include "app/content/blog/blog_style.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QPushButton>
#include <QToolButton>

namespace veltora::content {

QToolButton *BlogStyle::iconButton(const QString &icon, const QColor &color, const QString &toolTip,
                                   QWidget *parent)
{
    auto button = new QToolButton(parent);
    button->setIcon(ui::MaterialIcon::icon(icon, color, 18));
    button->setIconSize(QSize(18, 18));
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *BlogStyle::outlinedButton(const QString &text, const QString &icon,
                                       const QColor &color, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // An empty icon name leaves the button text-only.
    if (!icon.isEmpty())
        button->setIcon(ui::MaterialIcon::icon(icon, color, 16));
    // The text takes the full colour, the fill the colour at 10% opacity and the border at 45%, so
    // one accent tints the whole button.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 10px; padding: 7px 12px; font-weight: 700; }")
            .arg(ui::Theme::css(color), ui::Theme::css(ui::Theme::withOpacity(color, 0.10)),
                 ui::Theme::css(ui::Theme::withOpacity(color, 0.45))));
    return button;
}

} // namespace veltora::content
