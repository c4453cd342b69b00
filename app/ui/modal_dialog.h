#pragma once

#include "app/ui/modal_sheet.h"

#include <QColor>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace veltora::ui {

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
        QString icon;     ///< optional Material icon before the title
        QColor iconColor; ///< the title's colour when invalid
        bool dismissible = true;
        int width = 480;
        bool elidedTitle = false; ///< the title on one line, cut with an ellipsis
    };

    ModalDialog(QWidget *anchor, const Params &params);

    /// The column of the content, between the title and the buttons.
    QVBoxLayout *content() const { return m_content; }
    /// Adds a plain-text paragraph to the content.
    void addText(const QString &text, const QColor &color = QColor());
    /// Adds a button to the last row; an accepting one closes the dialog with accepted().
    QPushButton *addButton(const QString &text, bool accepts, const QColor &color = QColor());
    QString title() const { return m_title; }
    /// Puts a close icon at the right of the title; it closes the dialog with rejected().
    void addCloseIcon();
    QToolButton *closeIcon() const { return m_closeIcon; }
    QLabel *titleLabel() const { return m_titleLabel; }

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
    QHBoxLayout *m_titleRow = nullptr;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_closeIcon = nullptr;
};

} // namespace veltora::ui
