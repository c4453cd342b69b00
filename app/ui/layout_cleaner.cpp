/*
 * Empties a layout by taking items from the front until none is left, deleting each item; its
 * widget is deleted at once, or hidden and deleted later.
 */
#include "app/ui/layout_cleaner.h"

#include <QLayout>
#include <QWidget>

namespace veltora::ui {

void LayoutCleaner::clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void LayoutCleaner::clearLater(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace veltora::ui
