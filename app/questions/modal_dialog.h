#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace veltora::questions {

/// A modal dialog drawn over the window that holds its anchor: a dimmed barrier with a
/// centred panel (title, content, buttons in the last row). A click on the barrier or
/// Escape dismisses it when it is dismissible. It deletes itself once it has emitted
/// accepted() or rejected().
class ModalDialog : public QWidget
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

    /// The column of the panel's content, between the title and the buttons.
    QVBoxLayout *content() const { return m_content; }
    /// Adds a plain-text paragraph to the content.
    void addText(const QString &text, const QColor &color = QColor());
    /// Adds a button to the last row; an accepting one closes the dialog with accepted(),
    /// any other with rejected().
    QPushButton *addButton(const QString &text, bool accepts, const QColor &color = QColor());
    QString title() const { return m_title; }
    /// The panel, for tests that click beside it.
    QWidget *panel() const { return m_panel; }

    void accept();
    void reject();

    /// The dialog open over the window of `widget`, if any.
    static ModalDialog *current(QWidget *widget);

signals:
    void accepted();
    void rejected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void close(bool accepted);

    QString m_title;
    bool m_dismissible = true;
    bool m_closed = false;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_content = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

} // namespace veltora::questions
