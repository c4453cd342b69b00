#pragma once

#include <QObject>

class QApplication;

namespace veltora::ui {

/// Keeps the mouse wheel from choosing values: a turn of the wheel over a closed drop-down
/// or a spin box (numbers, dates, times) scrolls the page around it instead, and never moves
/// the focus there. Only a click or the keyboard changes such a field. Installed on the
/// application, so every screen's fields behave so, the kit's and the plain ones alike.
class WheelGuard : public QObject
{
    Q_OBJECT

public:
    /// Installs the guard on `app` once; later calls do nothing.
    static void install(QApplication &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelGuard(QObject *parent);
};

} // namespace veltora::ui
