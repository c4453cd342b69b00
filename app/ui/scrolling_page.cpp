/*
 * Builds a module screen's scrolling column. The constructor makes a frameless area that scrolls
 * only vertically, with an inner page whose vertical layout holds the optional header and ends in
 * a stretch. addBlock() inserts each block just above that stretch. fill() wraps the page in a
 * margin-free layout on a screen.
 */
#include "app/ui/scrolling_page.h"

#include <QVBoxLayout>

namespace veltora::ui {

ScrollingPage::ScrollingPage(QWidget *header, QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the page fills its background, so the window's background shows
    // through.
    viewport()->setAutoFillBackground(false);

    auto page = new QWidget(this);
    page->setAutoFillBackground(false);
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_column->setSpacing(20);
    if (header)
        m_column->addWidget(header);
    m_column->addStretch(1);
    setWidget(page);
}

ScrollingPage *ScrollingPage::fill(QWidget *screen, QWidget *header)
{
    auto outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto page = new ScrollingPage(header, screen);
    outer->addWidget(page);
    return page;
}

void ScrollingPage::addBlock(QWidget *block)
{
    // Before the free space at the end.
    m_column->insertWidget(m_column->count() - 1, block);
}

void ScrollingPage::addBlock(QLayout *block)
{
    // count() - 1 is the stretch's slot, so the layout lands above it, as widgets do.
    m_column->insertLayout(m_column->count() - 1, block);
}

} // namespace veltora::ui
