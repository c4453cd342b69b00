#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

namespace veltora::ui {
class EditDialog;
} // namespace veltora::ui

namespace veltora::members {

/// What the reward dialogs add to the edit dialog frame.
class RewardDialogFrame
{
public:
    /// A further button in the dialog's button row, before the submit button.
    static QPushButton *addButtonBeforeSubmit(ui::EditDialog *dialog, const QString &text,
                                              const QColor &colour);
    /// The floating "💰" message at the bottom of the window of `anchor`.
    static void showToast(QWidget *anchor, const QString &text);
};

} // namespace veltora::members
