#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

class QVariantAnimation;

namespace veltora::ui {

/// The full-width primary button, 52 high, icon and label in white on the button
/// colour. While loading it shows a progress ring instead of the icon and takes no
/// presses; without `onPressed` it is disabled. A disabled button shows its colour at
/// 50 %. A double click presses it once: its second press is not a second press.
class AdminPrimaryButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Params
    {
        QString label;
        QString icon;                    ///< Material icon name
        std::function<void()> onPressed; ///< optional; none disables the button
        QColor color;                    ///< the theme's blue when invalid
        bool isLoading = false;
    };

    static constexpr int kHeight = 52;
    static constexpr int kRadius = 16;
    static constexpr int kIconSize = 20;
    static constexpr int kRingSize = 20;

    explicit AdminPrimaryButton(const Params &params, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);
    void setOnPressed(const std::function<void()> &onPressed);
    QColor color() const { return m_color; }
    /// An invalid colour gives the default blue.
    void setColor(const QColor &color);
    /// The fill as drawn now: the colour, or the colour at 50 % while disabled.
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void updateEnabled();

    QString m_icon;
    QColor m_color;
    bool m_loading = false;
    std::function<void()> m_onPressed;
    QVariantAnimation *m_spin = nullptr;
    qreal m_spinAngle = 0;
};

} // namespace veltora::ui
