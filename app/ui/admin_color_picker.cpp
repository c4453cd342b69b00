/*
 * Lays out colour swatches in a grid under a label, with as many columns as the width allows. It
 * reports a height for each width, so a layout can give the wrapped lines room. A left-button
 * release over a swatch hands that swatch's key to onChanged. Only setSelectedKey changes the
 * selection: it remembers the previous key and restarts m_fade. paintEvent then uses the fade's
 * progress to blend the glow, border and check out of the old swatch and into the new one.
 */
#include "app/ui/admin_color_picker.h"

#include "app/ui/material_icon.h"
#include "app/ui/selection_fade.h"
#include "app/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

namespace veltora::ui {

namespace {

// The glow of the selected swatch reaches this far beyond its circle; the swatch area
// keeps that much room at its sides and bottom so that the glow is not cut off.
constexpr int kGlowWidth = 8;
// Pixel size of the check glyph painted over a selected or fading swatch.
constexpr int kCheckSize = 20;

} // namespace

AdminColorPicker::AdminColorPicker(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_selectedKey(params.selectedKey)
    , m_colors(params.colors)
    , m_onChanged(params.onChanged)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);

    m_fade = new SelectionFade(kAnimationMs, this);
}

QString AdminColorPicker::labelText()
{
    return QStringLiteral("KART RENGİ");
}

void AdminColorPicker::setSelectedKey(const QString &key)
{
    // Setting the same key returns early, so the fade is not restarted and the remembered previous
    // key is kept.
    if (key == m_selectedKey)
        return;
    m_previousKey = m_selectedKey;
    m_selectedKey = key;
    m_fade->restart();
}

bool AdminColorPicker::isSelected(const QString &key) const
{
    // A key counts only if some entry has it, so a selected key missing from m_colors reports
    // false.
    for (const Entry &entry : m_colors) {
        if (entry.key == key)
            return key == m_selectedKey;
    }
    return false;
}

int AdminColorPicker::labelHeight() const
{
    return QFontMetrics(Theme::labelFont()).height();
}

int AdminColorPicker::columnsFor(int width) const
{
    // Adding kGap back accounts for the last swatch needing no gap after it. For width 300: (300 -
    // 16 + 10) / 52 = 5 columns, taking 5*42 + 4*10 + 16 = 266 pixels. The qMax keeps one column
    // at any narrower width.
    return qMax(1, (width - 2 * kGlowWidth + kGap) / (kSwatchSize + kGap));
}

QRect AdminColorPicker::swatchRect(int index, int width) const
{
    // An out-of-range index gives an empty rect, which contains no point.
    if (index < 0 || index >= m_colors.size())
        return {};
    const int columns = columnsFor(width);
    const int column = index % columns;
    const int line = index / columns;
    // Columns start at kGlowWidth so the first swatch's glow fits; lines start under the label and
    // kLabelGap.
    return QRect(kGlowWidth + column * (kSwatchSize + kGap),
                 labelHeight() + kLabelGap + line * (kSwatchSize + kGap), kSwatchSize, kSwatchSize);
}

QRect AdminColorPicker::swatchRect(int index) const
{
    return swatchRect(index, width());
}

int AdminColorPicker::heightForWidth(int width) const
{
    // Ceiling division: 7 colours in 5 columns gives (7 + 4) / 5 = 2 lines.
    const int lines = m_colors.isEmpty()
                          ? 0
                          : int((m_colors.size() + columnsFor(width) - 1) / columnsFor(width));
    const int swatches = lines == 0 ? 0 : lines * kSwatchSize + (lines - 1) * kGap;
    // Glow room is added only at the bottom, because the label is above the first line. With no
    // colours the height is just the label and its gap.
    return labelHeight() + kLabelGap + swatches + (lines == 0 ? 0 : kGlowWidth);
}

QSize AdminColorPicker::sizeHint() const
{
    const int count = int(m_colors.size());
    // Asks for all swatches on one line: 6 colours give 16 + 6*42 + 5*10 = 318, and
    // columnsFor(318) is exactly 6.
    const int width = 2 * kGlowWidth
                      + (count == 0 ? kSwatchSize : count * kSwatchSize + (count - 1) * kGap);
    return QSize(width, heightForWidth(width));
}

QSize AdminColorPicker::minimumSizeHint() const
{
    // The minimum is one column of swatches, which heightForWidth then stacks one per line.
    const int width = 2 * kGlowWidth + kSwatchSize;
    return QSize(width, heightForWidth(width));
}

void AdminColorPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setFont(Theme::labelFont());
    painter.setPen(Theme::textTertiary());
    painter.drawText(QRect(0, 0, width(), labelHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                     labelText());

    for (int i = 0; i < m_colors.size(); ++i) {
        const Entry &entry = m_colors.at(i);
        // The selected key's weight rises with the fade's progress while the previous key's falls,
        // so both animate at once; all other swatches stay at 0.
        qreal weight = 0;
        if (entry.key == m_selectedKey)
            weight = m_fade->progress();
        else if (entry.key == m_previousKey)
            weight = 1 - m_fade->progress();

        const QRectF box = swatchRect(i);
        const QPointF centre = box.center();
        const qreal radius = kSwatchSize / 2.0;
        if (weight > 0) {
            QRadialGradient glow(centre, radius + kGlowWidth);
            // The stop at the circle's edge keeps the glow at a flat 40 % under the swatch and
            // fades it to transparent over kGlowWidth. For radius 21 this stop is 21 / 29, about
            // 0.72.
            const qreal inner = radius / (radius + kGlowWidth);
            glow.setColorAt(0, Theme::withOpacity(entry.color, 0.40 * weight));
            glow.setColorAt(inner, Theme::withOpacity(entry.color, 0.40 * weight));
            glow.setColorAt(1, Theme::withOpacity(entry.color, 0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(centre, radius + kGlowWidth, radius + kGlowWidth);
        }
        painter.setBrush(Theme::withOpacity(entry.color, 0.25));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, radius, radius);

        // Border width goes linearly from 1.5 to 3 and opacity from 0.30 to 1 with the weight;
        // weight 0.5 gives 2.25 and 0.65.
        const qreal borderWidth = 1.5 + (3 - 1.5) * weight;
        const qreal borderOpacity = 0.30 + (1 - 0.30) * weight;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::withOpacity(entry.color, borderOpacity), borderWidth));
        // Shrinking by half the pen width keeps the whole stroke inside the swatch's circle.
        const qreal inset = borderWidth / 2;
        painter.drawEllipse(centre, radius - inset, radius - inset);
        if (weight > 0) {
            MaterialIcon::paint(&painter, box, QStringLiteral("check"),
                                Theme::withOpacity(entry.color, weight), kCheckSize);
        }
    }
}

void AdminColorPicker::mouseReleaseEvent(QMouseEvent *event)
{
    // Only left releases count. A release in a gap or in the glow area matches no swatch rect and
    // does nothing.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    for (int i = 0; i < m_colors.size(); ++i) {
        // The selection itself is left unchanged here; the callback's owner decides whether to
        // call setSelectedKey.
        if (swatchRect(i).contains(point)) {
            if (m_onChanged)
                m_onChanged(m_colors.at(i).key);
            return;
        }
    }
}

} // namespace veltora::ui
