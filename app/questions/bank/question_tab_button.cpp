#include "app/questions/bank/question_tab_button.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace veltora::questions {

namespace {

constexpr int kIconSize = 18;

QFont labelFont()
{
    return ui::Theme::bodyFont(12, QFont::ExtraBold, 0.5);
}

QFont tabBadgeFont()
{
    return ui::Theme::bodyFont(11, QFont::Black);
}

} // namespace

QuestionTabButton::QuestionTabButton(const QString &icon, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QuestionTabButton::setBadgeCount(int count)
{
    m_badgeCount = count;
    updateGeometry();
    update();
}

void QuestionTabButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

QString QuestionTabButton::fittedLabel(const QFontMetrics &metrics, int width) const
{
    // Break between words onto a second line; what still does not fit is cut with "…".
    const QStringList words = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString first;
    int i = 0;
    for (; i < words.size(); ++i) {
        const QString next = first.isEmpty() ? words.at(i)
                                             : first + QLatin1Char(' ') + words.at(i);
        if (metrics.horizontalAdvance(next) > width)
            break;
        first = next;
    }
    if (first.isEmpty())
        return metrics.elidedText(text(), Qt::ElideRight, width);
    const QString rest = words.mid(i).join(QLatin1Char(' '));
    return first + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, width);
}

QSize QuestionTabButton::minimumSizeHint() const
{
    const QString badge = m_badgeCount > 0 ? QString::number(m_badgeCount) : QString();
    const int badgeWidth = badge.isEmpty()
                               ? 0
                               : QFontMetrics(tabBadgeFont()).horizontalAdvance(badge) + 22;
    return QSize(16 + kIconSize + 8 + badgeWidth + 24, 46);
}

QSize QuestionTabButton::sizeHint() const
{
    const int label = QFontMetrics(labelFont()).horizontalAdvance(text());
    return QSize(kIconSize + 8 + label + 60, 46);
}

void QuestionTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ui::Theme::blue();
    if (m_selected) {
        painter.setPen(QPen(ui::Theme::withOpacity(accent, 0.30), 1));
        painter.setBrush(ui::Theme::withOpacity(accent, 0.15));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    const QColor color = m_selected ? accent : ui::Theme::textTertiary();
    const QString badge = m_badgeCount > 0 ? QString::number(m_badgeCount) : QString();
    const QFontMetrics labelMetrics(labelFont());
    const QFontMetrics badgeMetrics(tabBadgeFont());
    const int badgeWidth = badge.isEmpty() ? 0 : badgeMetrics.horizontalAdvance(badge) + 14;
    const int fullLabel = labelMetrics.horizontalAdvance(text());
    const int reserved = kIconSize + 8 + (badgeWidth ? badgeWidth + 8 : 0);
    // A narrow tab keeps its icon and badge whole; its label takes what is left, on two
    // lines where one is too short, and ends in "…" only where two are too.
    const int labelWidth = qMin(fullLabel, qMax(0, width() - 16 - reserved));
    const QString label = labelWidth < fullLabel ? fittedLabel(labelMetrics, labelWidth)
                                                 : text();
    qreal x = qMax(8, (width() - (reserved + labelWidth)) / 2);
    ui::MaterialIcon::paint(&painter, QRectF(x, 0, kIconSize, height()), m_icon, color, kIconSize);
    x += kIconSize + 8;
    painter.setPen(color);
    painter.setFont(labelFont());
    painter.drawText(QRectF(x, 0, labelWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    x += labelWidth + 8;
    if (!badge.isEmpty()) {
        const QRectF pill(x, (height() - 20) / 2.0, badgeWidth, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::Theme::red());
        painter.drawRoundedRect(pill, 10, 10);
        painter.setPen(ui::Theme::text());
        painter.setFont(tabBadgeFont());
        painter.drawText(pill, Qt::AlignCenter, badge);
    }
}

} // namespace veltora::questions
