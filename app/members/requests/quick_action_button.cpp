/*
 * Builds a small framed push button whose text, fill, border and disabled look all come from one
 * colour.
 */
#include "app/members/requests/quick_action_button.h"

#include "app/ui/material_icon.h"
#include "app/ui/turkish_text.h"

namespace veltora::members {

QuickActionButton::QuickActionButton(const QColor &color, const QString &label, QWidget *parent,
                                     const QString &icon)
    : QPushButton(ui::TurkishText::toUpper(label), parent)
    , m_color(color)
{
    if (!icon.isEmpty())
        setIcon(ui::MaterialIcon::icon(icon, color, 14));
    setCursor(Qt::PointingHandCursor);
    // No focus, so clicking does not take keyboard focus.
    setFocusPolicy(Qt::NoFocus);
    // The colour as "r,g,b", so the stylesheet can reuse it in rgba() at several alphas: red
    // (255,0,0) gives rgba(255,0,0,0.10) for the fill.
    const QString rgb
        = QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
    setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: rgba(%2,0.10);"
                       " border: 1px solid rgba(%2,0.45); border-radius: 6px; padding: 3px 8px;"
                       " font-size: 11px; font-weight: bold; }"
                       "QPushButton:hover { background: rgba(%2,0.22); }"
                       "QPushButton:disabled { color: rgba(%2,0.35); border-color: rgba(%2,0.2); }")
            .arg(color.name(), rgb));
}

} // namespace veltora::members
