#pragma once

#include "app/ui/admin_palette.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace veltora::dashboard {

class SidebarEntryButton;

/// The dashboard's navigation column: the product head, a toggle, one entry per module
/// the staff member may open and a footer with the name and the sign-out button. It
/// starts collapsed (80 wide) and animates to 240 when expanded.
class AdminSidebar : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString label;
        QString icon;
    };

    struct Params
    {
        int selectedIndex = 0; ///< position in `entries`
        QList<Entry> entries;
        std::function<void(int)> onSelected;
        ui::AdminPalette palette = ui::AdminPalette::dark();
        QString displayName;
        std::function<void()> onLogout;
    };

    static constexpr int kCollapsedWidth = 80;
    static constexpr int kExpandedWidth = 240;
    static constexpr int kAnimationMs = 250;

    explicit AdminSidebar(const Params &params, QWidget *parent = nullptr);

    /// Takes new values from the dashboard; the expanded flag stays as it is. A new
    /// selection in the same list keeps the list where it is scrolled.
    void update(const Params &params);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    int selectedIndex() const { return m_params.selectedIndex; }
    QList<Entry> entries() const { return m_params.entries; }
    /// The button of an entry (for tests and keyboard focus).
    QAbstractButton *entryButton(int index) const;
    QAbstractButton *toggleButton() const;
    QAbstractButton *logoutButton() const;
    QScrollArea *listArea() const { return m_list; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QWidget *buildHead();
    QWidget *buildFooter();
    /// Scrolls the list so that the selected entry is in view.
    void showSelected();

    Params m_params;
    bool m_expanded = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QScrollArea *m_list = nullptr;
    QList<QAbstractButton *> m_entryButtons;
    QAbstractButton *m_toggle = nullptr;
    QAbstractButton *m_logout = nullptr;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace veltora::dashboard
