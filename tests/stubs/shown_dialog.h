#pragma once

#include <QApplication>
#include <QWidget>

namespace veltora::test {

/// The first visible dialog of type T in any top-level window (the dialogs are drawn
/// inside a window), or null.
template<typename T>
T *shownDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (T *dialog : window->findChildren<T *>()) {
            if (dialog->isVisible())
                return dialog;
        }
    }
    return nullptr;
}

} // namespace veltora::test
