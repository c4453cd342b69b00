#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace veltora::ui {

class AdminHeader;
class AdminTabBar;

/// The frame of a module screen: the page header (title, subtitle, icon), a tab row and
/// the stacked pages under it, of which the one of the chosen tab is shown. The tab row
/// is an AdminTabBar of the given tab names, or a screen's own row set with
/// setTabRow(); without either there is no tab row.
class PageScaffold : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString title;
        QString subtitle;
        QString icon;                ///< Material icon of the header
        QColor accentColor;          ///< the header's accent; cyan when invalid
        QWidget *trailing = nullptr; ///< optional view at the right of the header
        QStringList tabs;            ///< names of the tabs of the default tab row
    };

    explicit PageScaffold(const Params &params, QWidget *parent = nullptr);

    AdminHeader *header() const { return m_header; }
    /// The default tab row, or null.
    AdminTabBar *tabBar() const { return m_tabBar; }
    /// The tab row shown, or null.
    QWidget *tabRow() const { return m_tabRow; }
    /// Puts a screen's own tab row in place of the default one. The screen marks its
    /// tabs on currentPageChanged() and calls setCurrentPage() on a tap.
    void setTabRow(QWidget *row);
    QStackedWidget *pages() const { return m_pages; }

    /// Adds a page and answers its index.
    int addPage(QWidget *page);
    int currentPage() const;
    /// Shows the page of `index`; an index outside the pages changes nothing.
    void setCurrentPage(int index);

signals:
    void currentPageChanged(int index);

private:
    AdminHeader *m_header = nullptr;
    AdminTabBar *m_tabBar = nullptr;
    QWidget *m_tabRow = nullptr;
    QStackedWidget *m_pages = nullptr;
    QVBoxLayout *m_column = nullptr;
};

} // namespace veltora::ui
