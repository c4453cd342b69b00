#pragma once

#include "app/ui/admin_dropdown.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace veltora::test {

/// Picks the entry of `dropdown` whose value is `value`, as a click on it does.
inline void choose(ui::AdminDropdown *dropdown, const QString &value)
{
    const QList<ui::AdminDropdown::Item> items = dropdown->items();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].value == value) {
            emit dropdown->comboBox()->activated(i);
            return;
        }
    }
    FAIL() << "no entry " << value.toStdString();
}

} // namespace veltora::test
