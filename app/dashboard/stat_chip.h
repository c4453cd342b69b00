#pragma once

#include "app/ui/admin_palette.h"

#include <QWidget>

#include <functional>

namespace veltora::dashboard {

/// One chip of the statistics bar: the icon in a tinted square, the value in large
/// bold text over the label. A chip with an action shows a chevron, a pointing hand
/// and hover and press tints in its accent colour.
class StatChip : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString icon;
        QString label;
        QString value;
        QColor color;
        ui::AdminPalette palette = ui::AdminPalette::dark();
        std::function<void()> onTap; ///< optional
    };

    static constexpr int kHeight = 72;

    explicit StatChip(const Params &params, QWidget *parent = nullptr);

    void setParams(const Params &params);
    QString label() const { return m_params.label; }
    QString value() const { return m_params.value; }
    QColor color() const { return m_params.color; }
    bool hasAction() const { return bool(m_params.onTap); }

    QSize sizeHint() const override { return QSize(200, kHeight); }
    QSize minimumSizeHint() const override { return QSize(120, kHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Params m_params;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace veltora::dashboard
