#pragma once

#include <QMargins>
#include <QWidget>

namespace veltora::ui {

/// A titled card: an optional title row (title, free space, action) over the content.
/// The action is shown only together with a title.
class AdminPanel : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString title;             ///< optional; no title row when empty
        QWidget *action = nullptr; ///< optional; shown only with a title
        QWidget *child = nullptr;  ///< the content; the panel takes it over
        QMargins insets{24, 24, 24, 24};
    };

    static constexpr int kRadius = 24;
    static constexpr int kTitleGap = 16;

    explicit AdminPanel(const Params &params, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    /// Places the content under the title row, once. Content built inside the panel (with
    /// the panel as its parent) is not moved, so its widgets are not styled again.
    void setChild(QWidget *child);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child = nullptr;
};

} // namespace veltora::ui
