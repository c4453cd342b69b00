#pragma once

#include "modal_sheet.h"

#include <QColor>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace veltora::questions {

/// A titled dialog of the question bank on the shared modal sheet: the title (with an
/// optional icon), the content and a last row of buttons. It opens at once; an
/// accepting button closes it with accepted(), every other way of closing it (another
/// button, a click beside it, Escape) with rejected().
class ModalDialog : public ModalSheet
{
    Q_OBJECT

public:
    struct Params
    {
        QString title;
        QString icon;      ///< optional Material icon before the title
        QColor iconColor;  ///< the title's colour when invalid
        bool dismissible = true;
        int width = 480;
    };

    ModalDialog(QWidget *anchor, const Params &params);

    /// The column of the content, between the title and the buttons.
    QVBoxLayout *content() const { return m_content; }
    /// Adds a plain-text paragraph to the content.
    void addText(const QString &text, const QColor &color = QColor());
    /// Adds a button to the last row; an accepting one closes the dialog with accepted().
    QPushButton *addButton(const QString &text, bool accepts, const QColor &color = QColor());
    QString title() const { return m_title; }

    void accept();
    void reject();

    /// The topmost question-bank dialog open over the window of `widget`, if any.
    static ModalDialog *current(QWidget *widget);

signals:
    void accepted();
    void rejected();

private:
    void finish(bool accepted);

    QString m_title;
    bool m_finished = false;
    QVBoxLayout *m_content = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

} // namespace veltora::questions
