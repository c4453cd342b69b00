/*
 * Paints one tab of the question bank by hand: an icon, a label that may wrap or be cut, and a red
 * count badge while the count is above zero. parts() works out every rectangle from the present
 * width and the two fonts. paintEvent draws from those rectangles, and paintedTexts reports the
 * same texts and rectangles, so the two always agree. setBadgeCount also asks for new geometry
 * because the badge widens the minimum size, while setSelected only repaints.
 */
#include "app/questions/bank/question_tab_button.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace veltora::questions {

namespace {

// Edge of the icon in pixels: the icon rectangle's width, the glyph size, and a term in every
// width sum below.
constexpr int kIconSize = 18;

// The label font is used for measuring in sizeHint and parts and for drawing in paintEvent, so
// changing it here keeps all three in step.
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

// updateGeometry as well as update: minimumSizeHint grows with the badge's digits, so the layout
// must be asked again.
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
    // Greedy fill: words join the first line while the joined text still fits. For example, if
    // only "EXCEL İLE" fits, the rest, "TOPLU YÜKLE", goes to a second line, cut only if that line
    // is too wide as well. There is never a third line.
    for (; i < words.size(); ++i) {
        const QString next = first.isEmpty() ? words.at(i)
                                             : first + QLatin1Char(' ') + words.at(i);
        if (metrics.horizontalAdvance(next) > width)
            break;
        first = next;
    }
    // Even the first word is too wide, so no break is tried and the whole label is cut on one
    // line.
    if (first.isEmpty())
        return metrics.elidedText(text(), Qt::ElideRight, width);
    const QString rest = words.mid(i).join(QLatin1Char(' '));
    return first + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, width);
}

// Keeps room for the margins, icon, gap and badge but none for the label, which may shrink to
// nothing. Without a badge this is 16 + 18 + 8 + 0 + 24 = 66 pixels wide.
QSize QuestionTabButton::minimumSizeHint() const
{
    const QString badge = m_badgeCount > 0 ? QString::number(m_badgeCount) : QString();
    const int badgeWidth = badge.isEmpty()
                               ? 0
                               : QFontMetrics(tabBadgeFont()).horizontalAdvance(badge) + 22;
    return QSize(16 + kIconSize + 8 + badgeWidth + 24, 46);
}

// Preferred width is the label on one line plus icon, gap and 60 for margins; the badge is not
// counted.
QSize QuestionTabButton::sizeHint() const
{
    const int label = QFontMetrics(labelFont()).horizontalAdvance(text());
    return QSize(kIconSize + 8 + label + 60, 46);
}

QuestionTabButton::Parts QuestionTabButton::parts() const
{
    Parts parts;
    parts.badgeText = m_badgeCount > 0 ? QString::number(m_badgeCount) : QString();
    const QFontMetrics labelMetrics(labelFont());
    const QFontMetrics badgeMetrics(tabBadgeFont());
    const int badgeWidth = parts.badgeText.isEmpty()
                               ? 0
                               : badgeMetrics.horizontalAdvance(parts.badgeText) + 14;
    const int fullLabel = labelMetrics.horizontalAdvance(text());
    // With a badge, reserved also holds the badge pill and the 8-pixel gap before it.
    const int reserved = kIconSize + 8 + (badgeWidth ? badgeWidth + 8 : 0);
    // A narrow tab keeps its icon and badge whole; its label takes what is left, on two
    // lines where one is too short, and ends in "…" only where two are too.
    const int labelWidth = qMin(fullLabel, qMax(0, width() - 16 - reserved));
    // Example: width 200 with no badge gives reserved 26, and 200 − 16 − 26 = 158 is left. A label
    // 180 wide gets 158 and goes through fittedLabel; a label 150 wide is drawn whole.
    parts.labelText = labelWidth < fullLabel ? fittedLabel(labelMetrics, labelWidth) : text();
    // Centres the icon, label and badge as one group, but never starts it closer than 8 pixels to
    // the left edge.
    qreal x = qMax(8, (width() - (reserved + labelWidth)) / 2);
    parts.icon = QRectF(x, 0, kIconSize, height());
    x += kIconSize + 8;
    parts.label = QRectF(x, 0, labelWidth, height());
    x += labelWidth + 8;
    // The pill is 20 high and centred vertically; without a badge the rectangle stays empty.
    if (badgeWidth)
        parts.badge = QRectF(x, (height() - 20) / 2.0, badgeWidth, 20);
    return parts;
}

QList<ui::PaintedTexts::Text> QuestionTabButton::paintedTexts() const
{
    const Parts p = parts();
    // The label entry is always listed; the badge entry only when a count shows.
    QList<Text> texts{{p.labelText, labelFont(), p.label}};
    if (!p.badgeText.isEmpty())
        texts.append({p.badgeText, tabBadgeFont(), p.badge});
    return texts;
}

void QuestionTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ui::Theme::blue();
    // Only the selected tab gets the tinted rounded background; the others show the row's surface
    // behind them.
    if (m_selected) {
        painter.setPen(QPen(ui::Theme::withOpacity(accent, 0.30), 1));
        painter.setBrush(ui::Theme::withOpacity(accent, 0.15));
        // The half-pixel inset puts the 1-pixel pen on pixel centres so the border is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    const QColor color = m_selected ? accent : ui::Theme::textTertiary();
    const Parts p = parts();
    ui::MaterialIcon::paint(&painter, p.icon, m_icon, color, kIconSize);
    painter.setPen(color);
    painter.setFont(labelFont());
    // A "\n" from fittedLabel draws as two lines, centred as a block.
    painter.drawText(p.label, Qt::AlignVCenter | Qt::AlignLeft, p.labelText);
    if (!p.badgeText.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::Theme::red());
        // A radius of 10 on a 20-high rectangle makes a full pill.
        painter.drawRoundedRect(p.badge, 10, 10);
        painter.setPen(ui::Theme::text());
        painter.setFont(tabBadgeFont());
        painter.drawText(p.badge, Qt::AlignCenter, p.badgeText);
    }
}

} // namespace veltora::questions
