#pragma once

#include "app/ui/admin_palette.h"

#include <QAbstractButton>

class QVariantAnimation;

namespace veltora::dashboard {

/// The header's bell: an outlined faint bell at 0; from 1 a ringing amber bell drawn
/// 1.15 times larger (a 400 ms overshooting animation) with a red badge holding the
/// count, or "99+" from 100.
class NotificationBell : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSize = 44;
    static constexpr int kAnimationMs = 400;
    static constexpr qreal kRingingScale = 1.15;

    explicit NotificationBell(QWidget *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    void setPalette(const ui::AdminPalette &palette);
    /// The badge text for a count: none at 0, the number up to 99, else "99+".
    static QString badgeText(int count);
    qreal scale() const { return m_scale; }

    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = 0;
    qreal m_scale = 1.0;
    ui::AdminPalette m_palette = ui::AdminPalette::dark();
    QVariantAnimation *m_animation = nullptr;
};

} // namespace veltora::dashboard
