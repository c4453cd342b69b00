#pragma once

#include "app/ui/admin_palette.h"

#include <QAbstractButton>

namespace veltora::dashboard {

/// One navigation entry of the sidebar: the icon with the label below it (collapsed)
/// or beside it (expanded), tinted in indigo when it is the selected one. Below the icon
/// the label takes up to two lines, in a smaller size where a word would not fit, and is
/// never cut.
class SidebarEntryButton : public QAbstractButton
{
    Q_OBJECT

public:
    SidebarEntryButton(const QString &label, const QString &icon, bool selected, bool expanded,
                       const ui::AdminPalette &palette, QWidget *parent = nullptr);

    bool isSelectedEntry() const { return m_selected; }
    void setSelectedEntry(bool selected);
    QString iconName() const { return m_icon; }

    QSize sizeHint() const override;

    /// Where the label is drawn, its font and its lines as drawn.
    QRect labelRect() const;
    QFont labelFont() const;
    QStringList labelLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_icon;
    bool m_selected;
    bool m_expanded;
    bool m_hovered = false;
    ui::AdminPalette m_palette;
};

} // namespace veltora::dashboard
