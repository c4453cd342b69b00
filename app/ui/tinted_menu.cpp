/*
 * Stores an entry's colour as a dynamic property on its QAction. The style-option hook reads it
 * back and recolours that entry's text roles before the style draws it.
 */
#include "app/ui/tinted_menu.h"

#include <QStyleOptionMenuItem>

namespace veltora::ui {

namespace {

constexpr char kTint[] = "veltoraTint";

} // namespace

TintedMenu::TintedMenu(QWidget *parent)
    : QMenu(parent)
{}

QAction *TintedMenu::addTintedAction(const QString &text, const QColor &color)
{
    QAction *action = addAction(text);
    action->setProperty(kTint, color);
    return action;
}

QColor TintedMenu::tintOf(const QAction *action)
{
    // A null action, or one without the property, yields an invalid QColor, meaning no tint.
    return action ? action->property(kTint).value<QColor>() : QColor();
}

void TintedMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    const QColor tint = tintOf(action);
    if (!tint.isValid())
        return;
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        option->palette.setColor(role, tint);
}

} // namespace veltora::ui
