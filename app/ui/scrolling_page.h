#pragma once

#include <QScrollArea>

class QLayout;
class QVBoxLayout;

namespace veltora::ui {

/// The scrolling page of a module screen: a frameless scroll area over the window's
/// background that scrolls only up and down, holding one column of blocks (24 pixels from
/// the edges, 20 between blocks) that starts with the page header; free space stays under
/// the last block. fill() puts it into a screen edge to edge.
class ScrollingPage : public QScrollArea
{
    Q_OBJECT

public:
    /// The column's distance from the page's edges.
    static constexpr int kMargin = 24;

    explicit ScrollingPage(QWidget *header, QWidget *parent = nullptr);

    /// A page with `header` as the whole content of `screen`.
    static ScrollingPage *fill(QWidget *screen, QWidget *header);

    /// The widget in the scroll area that holds the column, to parent blocks to.
    QWidget *content() const { return widget(); }
    /// Adds a block under the ones before.
    void addBlock(QWidget *block);
    void addBlock(QLayout *block);

private:
    QVBoxLayout *m_column = nullptr;
};

} // namespace veltora::ui
