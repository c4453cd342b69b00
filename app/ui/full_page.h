#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace veltora::ui {

/// A screen pushed over the whole window (a WindowCover), the dashboard's sidebar and header
/// included, as one screen opens another on top of it: the page carries a back button above
/// its content and, when it goes back, is deleted with its content, leaving the screen
/// beneath as it was.
class FullPage : public QWidget
{
    Q_OBJECT

public:
    /// Shows `content` over the window of `from` and answers the page; the page owns
    /// `content`. Closing `from`'s window or deleting `from` takes the page away too.
    static FullPage *push(QWidget *from, QWidget *content);

    QWidget *content() const { return m_content; }
    QPushButton *backButton() const { return m_back; }

    /// Goes back: hides the page and deletes it after the current event.
    void goBack();

signals:
    /// The page went back; emitted once, before it is deleted.
    void wentBack();

private:
    explicit FullPage(QWidget *content);

    QWidget *m_content = nullptr;
    QPushButton *m_back = nullptr;
    QPointer<QWidget> m_from;
    bool m_gone = false;
};

} // namespace veltora::ui
