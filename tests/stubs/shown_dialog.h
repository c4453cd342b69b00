#pragma once

#include "tests/stubs/wait_for.h"

#include <QApplication>
#include <QTest>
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

/// Waits until a dialog of type T is shown and answers it; null after `timeoutMs`.
template<typename T>
T *waitForDialog(int timeoutMs = kWaitMs)
{
    T *found = nullptr;
    return QTest::qWaitFor([&found] { return (found = shownDialog<T>()) != nullptr; }, timeoutMs)
               ? found
               : nullptr;
}

} // namespace veltora::test
