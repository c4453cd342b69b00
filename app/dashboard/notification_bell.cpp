/*
 * Draws the header's bell button and grows or shrinks it when the count crosses between zero and
 * non-zero. setCount stores the count and may start the size animation, each animation step writes
 * m_scale and repaints, and paintEvent reads m_count, m_scale and m_palette to pick the icon, its
 * colour, its size and the badge.
 */
#include "app/dashboard/notification_bell.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace veltora::dashboard {

NotificationBell::NotificationBell(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("notificationBell"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSize, kSize);
    // The animation is parented to the bell; every value it emits becomes m_scale, so a repaint
    // draws the icon at 24 × scale pixels, e.g. 24 × 1.15 = 27.6, rounded to 28 at full size.
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    // OutBack passes the end value slightly before settling, so the bell briefly overshoots its
    // target size.
    m_animation->setEasingCurve(QEasingCurve::OutBack);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        update();
    });
}

QString NotificationBell::badgeText(int count)
{
    if (count <= 0)
        return {};
    // Examples: 0 or -3 give an empty string, 7 gives "7", 99 gives "99", 150 gives "99+".
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

void NotificationBell::setCount(int count)
{
    const bool wasRinging = m_count > 0;
    m_count = count;
    setAccessibleName(badgeText(count));
    // The animation runs only when the count crosses zero: 3 to 5 just repaints, 0 to 2 grows to
    // 1.15, 2 to 0 shrinks to 1.0. Starting from the current m_scale lets a reversal during a
    // running animation continue from where it is, without a jump.
    if (wasRinging != (count > 0)) {
        m_animation->stop();
        m_animation->setStartValue(m_scale);
        m_animation->setEndValue(count > 0 ? kRingingScale : 1.0);
        m_animation->start();
    }
    update();
}

void NotificationBell::setPalette(const ui::AdminPalette &palette)
{
    m_palette = palette;
    update();
}

void NotificationBell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool ringing = m_count > 0;
    const QColor amber = ui::Theme::amber();
    const int iconSize = qRound(24 * m_scale);
    const QColor faint = m_palette.isDark ? m_palette.textFaint : m_palette.textTertiary;
    ui::MaterialIcon::paint(&p, QRectF(rect()),
                            ringing ? QStringLiteral("notifications_active")
                                    : QStringLiteral("notifications_none"),
                            ringing ? amber : faint, iconSize);
    if (!ringing)
        return;
    const QString text = badgeText(m_count);
    QFont font = ui::Theme::bodyFont(9, QFont::Bold);
    p.setFont(font);
    // The badge is at least 18 px wide, a circle for one digit, else text width plus 8 px padding;
    // it sits at the top-right with a 1 px inset, and the radius of 9, half its height, rounds it
    // into a pill.
    const int w = qMax(18, p.fontMetrics().horizontalAdvance(text) + 8);
    const QRectF badge(width() - w - 1, 1, w, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::Theme::red());
    p.drawRoundedRect(badge, 9, 9);
    p.setPen(ui::Theme::text());
    p.drawText(badge, Qt::AlignCenter, text);
}

} // namespace veltora::dashboard
