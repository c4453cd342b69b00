/*
 * A fixed-size round avatar that shows a sender's initial in white over one of two diagonal
 * gradients, chosen by whether the sender is a head manager. setSender() works out the initial,
 * records the role and schedules a repaint; paintEvent() draws from those two members.
 */
#include "app/staff/staff_chat_avatar.h"

#include "app/ui/dark_theme.h"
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
    // An empty name still shows a letter, chosen by role.
    if (displayName.isEmpty())
        return headManager ? QStringLiteral("Y") : QStringLiteral("A");
    // A first character outside the Basic Multilingual Plane takes two UTF-16 units, so both are
    // kept and it is not cut in half. A lone high surrogate keeps one unit.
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
    // The gradient runs from the top-left corner to the bottom-right corner.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    if (m_headManager) {
        gradient.setColorAt(0, QColor(0xF5, 0x9E, 0x0B));
        gradient.setColorAt(1, QColor(0xB4, 0x53, 0x09));
    } else {
        gradient.setColorAt(0, QColor(0x38, 0xBD, 0xF8));
        gradient.setColorAt(1, QColor(0x25, 0x63, 0xEB));
    }
    // No pen, so the circle is filled without an outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(rect());
    painter.setPen(Qt::white);
    painter.setFont(ui::DarkTheme::bodyFont(15, QFont::Bold));
    painter.drawText(rect(), Qt::AlignCenter, m_initial);
}

} // namespace veltora::staff
