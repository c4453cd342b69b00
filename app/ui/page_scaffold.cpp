/*
 * Builds a module screen as one column: the header, an optional tab row, and a stack of pages that
 * takes the spare height. The page stack is the source of truth. Its currentChanged signal marks
 * the default tab bar, when there is one, and is passed on as currentPageChanged. The default
 * bar's taps only call setCurrentPage(), so a bar and the shown page cannot disagree.
 */
#include "app/ui/page_scaffold.h"

#include "app/ui/admin_header.h"
#include "app/ui/admin_tab_bar.h"
#include "app/ui/theme.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace veltora::ui {

PageScaffold::PageScaffold(const Params &params, QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::background());
    setPalette(palette);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(32, 28, 32, 16);
    m_column->setSpacing(20);
    m_header = new AdminHeader({.title = params.title,
                                .subtitle = params.subtitle,
                                .trailing = params.trailing,
                                .icon = params.icon,
                                .accentColor = params.accentColor},
                               this);
    m_column->addWidget(m_header);

    m_pages = new QStackedWidget(this);
    if (!params.tabs.isEmpty()) {
        m_tabBar = new AdminTabBar({.tabs = params.tabs,
                                    .selectedIndex = 0,
                                    .onChanged =
                                        [this](int index) {
                                            setCurrentPage(index);
                                        }},
                                   this);
        // The default bar is also the shown tab row, so setTabRow() removes it like any other row.
        m_tabRow = m_tabBar;
        m_column->addWidget(m_tabBar);
    }
    m_column->addWidget(m_pages, 1);
    connect(m_pages, &QStackedWidget::currentChanged, this, [this](int index) {
        if (m_tabBar)
            m_tabBar->setSelectedIndex(index);
        emit currentPageChanged(index);
    });
}

void PageScaffold::setTabRow(QWidget *row)
{
    if (m_tabRow) {
        m_column->removeWidget(m_tabRow);
        m_tabRow->hide();
        m_tabRow->deleteLater();
    }
    // Dropped on every replacement, so page changes no longer try to mark a bar that is being
    // deleted.
    m_tabBar = nullptr;
    m_tabRow = row;
    if (row) {
        row->setParent(this);
        // Index 1 puts the row right under the header, above the pages.
        m_column->insertWidget(1, row);
        row->show();
    }
}

int PageScaffold::addPage(QWidget *page)
{
    return m_pages->addWidget(page);
}

int PageScaffold::currentPage() const
{
    return m_pages->currentIndex();
}

void PageScaffold::setCurrentPage(int index)
{
    // Indices outside the stack are ignored rather than passed on to it.
    if (index < 0 || index >= m_pages->count())
        return;
    m_pages->setCurrentIndex(index);
}

} // namespace veltora::ui
