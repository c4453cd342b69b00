/*
 * Draws push-button panels, check-box indicators and scroll bars in the theme's colours over a
 * Fusion base, and passes every other element, control and metric on to that base. Colours come
 * from the palette's text colour through ink(), blended at small opacities, so the same code
 * serves every palette. subControlRect lays out scroll bars without arrows, drawComplexControl
 * paints only the handle it computes, and pixelMetric reports the matching thickness and minimum
 * handle length.
 */
#include "app/ui/kit_style.h"

#include "app/ui/theme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace veltora::ui {

namespace {

constexpr int kButtonRadius = 12;
constexpr int kBoxRadius = 5;
// The scroll bar's thickness.
constexpr int kScrollBarExtent = 10;
// The shortest scroll handle; pixelMetric reports the same value, so the base style agrees with
// subControlRect.
constexpr int kSliderMin = 28;

/// The foreground of the widget's palette: white on the dark sets, navy on the light one.
QColor ink(const QStyleOption *option)
{
    return option->palette.color(QPalette::WindowText);
}

} // namespace

KitStyle::KitStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("KitStyle"));
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_PanelButtonCommand: {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        const bool flat = button && (button->features & QStyleOptionButton::Flat);
        const bool enabled = option->state & State_Enabled;
        const bool down = option->state & (State_Sunken | State_On);
        const bool hovered = enabled && (option->state & State_MouseOver);
        // A flat button draws no panel at rest, only while pressed or hovered.
        if (flat && !down && !hovered)
            return;
        const QColor fg = ink(option);
        // Fill opacity by state: 0.14 pressed, 0.10 hovered, 0.06 at rest, with 0.03 for disabled
        // taking precedence over all of these.
        double fill = down ? 0.14 : hovered ? 0.10 : 0.06;
        if (!enabled)
            fill = 0.03;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset keeps the one-pixel outline inside the rect and sharp under
        // antialiasing.
        path.addRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), kButtonRadius,
                            kButtonRadius);
        painter->fillPath(path, Theme::withOpacity(fg, fill));
        painter->setPen(
            QPen(Theme::withOpacity(fg, (option->state & State_HasFocus) ? 0.30 : 0.12), 1));
        painter->drawPath(path);
        painter->restore();
        return;
    }
    case PE_FrameFocusRect:
        // The button's frame shows the focus.
        if (qobject_cast<const QAbstractButton *>(widget))
            return;
        // Widgets that are not buttons still get the base style's focus rect.
        break;
    case PE_IndicatorCheckBox: {
        const bool enabled = option->state & State_Enabled;
        const bool ticked = option->state & State_On;
        // NoChange is the partly checked state of a tristate box; it is drawn as a dash instead of
        // a tick.
        const bool partly = option->state & State_NoChange;
        const QColor accent = Theme::blue();
        const QColor fg = ink(option);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A disabled box is drawn at half opacity, in any state.
        if (!enabled)
            painter->setOpacity(0.5);
        const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
        QPainterPath path;
        path.addRoundedRect(box, kBoxRadius, kBoxRadius);
        if (ticked || partly) {
            painter->fillPath(path, accent);
            // The stroke scales with the box, with a floor of 1.6: a 16-pixel box gives 2.0.
            painter->setPen(QPen(Theme::text(), qMax(1.6, box.width() / 8), Qt::SolidLine,
                                 Qt::RoundCap, Qt::RoundJoin));
            if (ticked) {
                QPainterPath tick;
                // The tick's points are fractions of the box, so it keeps its shape at any
                // indicator size.
                tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
                tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
                tick.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.32);
                painter->drawPath(tick);
            } else {
                const qreal y = box.center().y();
                painter->drawLine(QPointF(box.left() + box.width() * 0.28, y),
                                  QPointF(box.right() - box.width() * 0.28, y));
            }
        } else {
            painter->fillPath(path, Theme::inputFill());
            const bool hovered = enabled && (option->state & State_MouseOver);
            painter->setPen(QPen(Theme::withOpacity(fg, hovered ? 0.55 : 0.38), 1.5));
            painter->drawPath(path);
        }
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const
{
    if (control != CC_ScrollBar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!bar)
        return;
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    // With no handle, or nothing to scroll, nothing is painted; the groove is never drawn, so a
    // bar shows only its handle.
    if (handle.isEmpty() || bar->maximum == bar->minimum)
        return;
    // The handle is darker while the pointer is over it or it is being dragged.
    const bool active = (option->state & State_Enabled)
                        && ((option->activeSubControls & SC_ScrollBarSlider)
                            || (option->state & State_Sunken));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A 2-pixel inset on each side turns a 10-pixel bar into a 6-pixel handle; a radius of half
    // its short side rounds the ends fully.
    const QRectF shape = QRectF(handle).adjusted(2, 2, -2, -2);
    const qreal radius = qMin(shape.width(), shape.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    painter->fillPath(path, Theme::withOpacity(ink(option), active ? 0.38 : 0.24));
    painter->restore();
}

QRect KitStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                               SubControl subControl, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    // No arrow buttons: the groove is the whole bar.
    const QRect whole = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? whole.width() : whole.height();
    // A 64-bit difference cannot overflow, even for extreme minimum and maximum values.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handleLength = length;
    if (range > 0) {
        // The handle is the visible share of the whole. A length of 300, a range of 0 to 900 and a
        // page step of 100 give 100*300/1000 = 30.
        handleLength = int(qint64(bar->pageStep) * length / (range + bar->pageStep));
        // The handle is at least kSliderMin long, unless the bar itself is shorter.
        handleLength = qBound(qMin(kSliderMin, length), handleLength, length);
    }
    // Maps the slider position onto 0 to length - handleLength, flipped when upsideDown is set.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - handleLength, bar->upsideDown);
    auto along = [&](int from, int size) {
        return horizontal ? QRect(whole.x() + from, whole.y(), size, whole.height())
                          : QRect(whole.x(), whole.y() + from, whole.width(), size);
    };
    switch (subControl) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
        // Without arrow buttons these are empty, so the pages and the handle share the whole
        // length.
        return QRect();
    case SC_ScrollBarGroove:
        return whole;
    case SC_ScrollBarSlider:
        return along(start, handleLength);
    case SC_ScrollBarSubPage:
        // The sub page runs from the start to the handle; the add page runs from the handle's end
        // to the bar's end.
        return along(0, start);
    case SC_ScrollBarAddPage:
        return along(start + handleLength, length - start - handleLength);
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                          const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return kScrollBarExtent;
    case PM_ScrollBarSliderMin:
        return kSliderMin;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return 18;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace veltora::ui
