/*
 * Paints the round sender avatar of a chat message. setSender stores the upper-cased initial and
 * the role flag and schedules a repaint; paintEvent fills the fixed square's ellipse with a
 * top-left to bottom-right gradient, amber tones for a head manager and blue tones otherwise, and
 * centres the initial in it.
 */
#include "app/staff/chat/staff_chat_avatar.h"

#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QLinearGradient>
#include <QPainter>

namespace veltora::staff {

StaffChatAvatar::StaffChatAvatar(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kDiameter, kDiameter);
}

QString StaffChatAvatar::initialOf(const QString &displayName, bool headManager)
{
    if (displayName.isEmpty())
        return headManager ? QStringLiteral("Y") : QStringLiteral("A");
    // A character outside the Basic Multilingual Plane is two UTF-16 units, so a leading high
    // surrogate takes both and the pair is not split; a lone high surrogate at the end stays one
    // unit.
    const int length = displayName.at(0).isHighSurrogate() && displayName.size() > 1 ? 2 : 1;
    return ui::TurkishText::toUpper(displayName.left(length));
}

void StaffChatAvatar::setSender(const QString &displayName, bool headManager)
{
    m_initial = initialOf(displayName, headManager);
    m_headManager = headManager;
    update();
}

void StaffChatAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    if (m_headManager) {
        gradient.setColorAt(0, ui::Theme::amber());
        gradient.setColorAt(1, ui::Theme::burntAmber());
    } else {
        gradient.setColorAt(0, ui::Theme::sky());
        gradient.setColorAt(1, ui::Theme::royalBlue());
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(rect());
    painter.setPen(ui::Theme::text());
    painter.setFont(ui::Theme::bodyFont(15, QFont::Bold));
    painter.drawText(rect(), Qt::AlignCenter, m_initial);
}

} // namespace veltora::staff
