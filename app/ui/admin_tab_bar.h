#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

namespace veltora::ui {

class SelectionFade;

/// A segmented row of equal-width tabs. A tap reports the tab's position through
/// `onChanged`, also for the selected tab; the bar changes its selection only when the
/// caller sets a new index.
class AdminTabBar : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QStringList tabs;
        int selectedIndex = 0;
        std::function<void(int)> onChanged;
    };

    static constexpr int kRadius = 16;
    static constexpr int kPadding = 4;
    static constexpr int kCellHeight = 40;
    static constexpr int kCellRadius = 12;
    static constexpr int kAnimationMs = 200;

    explicit AdminTabBar(const Params &params, QWidget *parent = nullptr);

    QStringList tabs() const { return m_tabs; }
    int selectedIndex() const { return m_selected; }
    /// Selects a tab (animated); an index outside the list selects none.
    void setSelectedIndex(int index);
    /// The cell of a tab, in the bar's coordinates.
    QRect cellRect(int index) const;
    /// The tab under a point, or -1.
    int indexAt(const QPoint &point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_tabs;
    int m_selected = -1;
    int m_previous = -1;
    std::function<void(int)> m_onChanged;
    SelectionFade *m_fade = nullptr;
};

} // namespace veltora::ui
