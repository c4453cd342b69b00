/*
 * Adds to an edit dialog a coloured button placed just before its submit button, and shows a
 * transient message marked with a money sign. The button goes into whichever nested box layout
 * holds the submit button, found by a recursive search of the dialog body. When no such layout
 * turns up, the button is appended to the body instead.
 */
#include "app/members/members/reward_dialog_frame.h"

#include "app/ui/edit_dialog.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QBoxLayout>
#include <QPushButton>

namespace veltora::members {

namespace {

// Depth-first search of nested layouts for the one that directly holds the widget. It returns null
// when none does; when the direct holder is not a box layout, it also returns null without
// searching further.
QBoxLayout *rowOf(QLayout *layout, QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayout *inner = layout->itemAt(i)->layout();
        if (!inner)
            continue;
        if (inner->indexOf(widget) >= 0)
            return qobject_cast<QBoxLayout *>(inner);
        if (QBoxLayout *found = rowOf(inner, widget))
            return found;
    }
    return nullptr;
}

} // namespace

QPushButton *RewardDialogFrame::addButtonBeforeSubmit(ui::EditDialog *dialog, const QString &text,
                                                      const QColor &colour)
{
    auto button = new QPushButton(text, dialog->surface());
    button->setCursor(Qt::PointingHandCursor);
    // %1 is the colour, %2 the same colour at 45% opacity for the disabled state, and %3 the theme
    // text colour; the placeholders are filled by number, not by order of appearance.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %3; background: %1;"
                                         " border: none; border-radius: 10px;"
                                         " padding: 10px 18px; font-weight: 800; }"
                                         " QPushButton:disabled { background: %2; }")
                              .arg(ui::Theme::css(colour),
                                   ui::Theme::css(ui::Theme::withOpacity(colour, 0.45)),
                                   ui::Theme::css(ui::Theme::text())));
    // Inserting at the submit button's index moves the submit button one place along, so the new
    // button sits directly before it.
    if (QBoxLayout *row = rowOf(dialog->body(), dialog->submitButton()))
        row->insertWidget(row->indexOf(dialog->submitButton()), button);
    else
        dialog->body()->addWidget(button);
    return button;
}

void RewardDialogFrame::showToast(QWidget *anchor, const QString &text)
{
    ui::TransientMessageBar::show(anchor, QStringLiteral("💰 ") + text,
                                  ui::TransientMessageBar::Style{
                                      .background = ui::Theme::surface()});
}

} // namespace veltora::members
