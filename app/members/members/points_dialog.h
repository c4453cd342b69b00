#pragma once

#include "app/ui/edit_dialog.h"

#include <QPointer>

namespace veltora::ui {
class AdminTextField;
} // namespace veltora::ui

namespace veltora::members {

/// "Veltora Puanı Yönet": quick additions and a manual amount to add or take away, each a
/// server-side increment of `veltoraPoints`. A quick addition ends with a message.
class PointsDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    PointsDialog(QWidget *anchor, const QString &uid, qint64 points);

    ui::AdminTextField *amountField() const { return m_amount; }
    QPushButton *quickButton(int amount) const;
    QPushButton *addButton() const { return submitButton(); }
    QPushButton *subtractButton() const { return m_subtract; }

    /// Adds `amount` at once (a quick button).
    void addQuick(int amount);
    /// Adds (or with `subtract` takes away) the manual amount; a text that is no integer
    /// other than 0 does nothing.
    void applyManual(bool subtract);

private:
    QString m_uid;
    qint64 m_pending = 0;
    bool m_quick = false;
    QPointer<QWidget> m_anchor;
    ui::AdminTextField *m_amount = nullptr;
    QPushButton *m_subtract = nullptr;
    QList<QPair<int, QPushButton *>> m_quickButtons;
};

} // namespace veltora::members
