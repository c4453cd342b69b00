#pragma once

#include <QObject>

class QWidget;

namespace veltora::ui {

/// Lays a full page over the whole window of its anchor, over the dashboard's sidebar and
/// header too, and keeps it the window's size: the pages the panel opens over everything
/// (the practice exam editor, the article editor). The page is painted opaque in the
/// window's background colour.
class WindowCover : public QObject
{
    Q_OBJECT

public:
    /// Makes `page` a child of `anchor`'s window covering it, shown and raised (an anchor
    /// without a parent is its own window). Without an anchor the page is left to its
    /// owner.
    static void cover(QWidget *page, QWidget *anchor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowCover(QWidget *page, QWidget *window);

    QWidget *m_page;
    QWidget *m_window;
};

} // namespace veltora::ui
