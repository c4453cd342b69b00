#pragma once

#include "app/ui/modal_sheet.h"

#include <QColor>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace veltora::staff {

/// A dialog of the staff screens on the shared modal sheet: an optional icon, the title
/// and subtitle, the content column, a red error line (hidden until a failure) and a last
/// row of buttons. Buttons do nothing of their own; the dialog's owner connects them.
class StaffDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    struct Params
    {
        QString title;
        QString subtitle;
        QString icon; ///< optional Material icon before the title
        QColor iconColor;
        int width = 480;
        bool dismissible = true;
    };

    StaffDialog(QWidget *anchor, const Params &params);

    QVBoxLayout *content() const { return m_content; }
    /// A button in the last row: filled in `color`, or a plain text button without one.
    QPushButton *addButton(const QString &text, const QColor &color = QColor(),
                           const QString &icon = {});
    /// Shows `text` in red under the content; an empty text hides the line.
    void setError(const QString &text);
    QString error() const;
    QString title() const { return m_title; }

    /// The topmost staff dialog open over the window of `widget`, if any.
    static StaffDialog *current(QWidget *widget);

private:
    QString m_title;
    QVBoxLayout *m_content = nullptr;
    QLabel *m_error = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

} // namespace veltora::staff
