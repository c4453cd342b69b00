/*
 * A painted button that runs a stored callback on click and draws a rounded fill, an icon or a
 * spinning ring, and an elided label. The enabled state follows from two things, the loading flag
 * and whether a callback is set, and updateEnabled recomputes it from both. Every setter that
 * changes either one calls it. fillColor in turn depends on that enabled state. While loading, a
 * looping animation supplies the ring's angle and asks for a repaint on each step.
 */
#include "app/ui/admin_primary_button.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace veltora::ui {

namespace {

constexpr int kPrimaryIconGap = 8;
constexpr int kPrimarySidePadding = 24;

QFont primaryLabelFont()
{
    return Theme::headingFont(13, QFont::ExtraBold);
}

} // namespace

AdminPrimaryButton::AdminPrimaryButton(const Params &params, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(params.icon)
    , m_color(params.color.isValid() ? params.color : Theme::blue())
    , m_onPressed(params.onPressed)
{
    setText(params.label);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    // The angle runs from 0 to 360 over one second; a loop count of -1 repeats it until
    // setLoading(false) stops it.
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_spinAngle = value.toReal();
        update();
    });
    // The callback is checked against both loading and emptiness here, so an empty std::function
    // is never called.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_loading && m_onPressed)
            m_onPressed();
    });

    // This runs after m_spin exists, because setLoading starts or stops that animation.
    setLoading(params.isLoading);
    updateEnabled();
}

void AdminPrimaryButton::setLoading(bool loading)
{
    m_loading = loading;
    if (m_loading)
        m_spin->start();
    else
        m_spin->stop();
    updateEnabled();
    update();
}

void AdminPrimaryButton::setOnPressed(const std::function<void()> &onPressed)
{
    m_onPressed = onPressed;
    updateEnabled();
}

void AdminPrimaryButton::updateEnabled()
{
    // For example, a button built without onPressed stays disabled until setOnPressed supplies
    // one, even when it is not loading.
    setEnabled(!m_loading && bool(m_onPressed));
}

void AdminPrimaryButton::setColor(const QColor &color)
{
    m_color = color.isValid() ? color : Theme::blue();
    update();
}

QColor AdminPrimaryButton::fillColor() const
{
    return isEnabled() ? m_color : Theme::withOpacity(m_color, 0.50);
}

QSize AdminPrimaryButton::sizeHint() const
{
    const int labelWidth = QFontMetrics(primaryLabelFont()).horizontalAdvance(text());
    // Example: a 100 px label gives 2·24 + 20 + 8 + 100 = 176 px.
    return QSize(2 * kPrimarySidePadding + kIconSize + kPrimaryIconGap + labelWidth, kHeight);
}

QSize AdminPrimaryButton::minimumSizeHint() const
{
    // Only a square of the button's height, so a narrow button may elide its label down to
    // nothing.
    return QSize(kHeight, kHeight);
}

void AdminPrimaryButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click already ran the action, which may have ended by now (a fast save
    // has emptied its form); running it again would answer a completed action with an
    // error.
    event->accept();
}

void AdminPrimaryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(path, fillColor());
    if (isDown())
        painter.fillPath(path, Theme::withOpacity(Theme::text(), 0.12));

    const QFont font = primaryLabelFont();
    const QFontMetrics metrics(font);
    // Example: a 300 px button leaves 300 − 48 − 20 − 8 = 224 px for the label; qMax keeps the
    // width from going negative on a very narrow button.
    const int available = width() - 2 * kPrimarySidePadding - kIconSize - kPrimaryIconGap;
    const QString label = metrics.elidedText(text(), Qt::ElideRight, qMax(0, available));
    const int contentWidth = kIconSize + kPrimaryIconGap + metrics.horizontalAdvance(label);
    // Centres the icon and label as one group, using the elided label's real width.
    const qreal left = (width() - contentWidth) / 2.0;
    const QRectF iconBox(left, (height() - kIconSize) / 2.0, kIconSize, kIconSize);

    if (m_loading) {
        // The small progress ring, stroke 2, in the button colour.
        const QRectF ring = iconBox.adjusted(1, 1, -1, -1);
        painter.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise; a negative start turns
        // the 270° arc clockwise as the angle grows, leaving a quarter-circle gap.
        painter.drawArc(ring, int(-m_spinAngle * 16), 270 * 16);
    } else {
        MaterialIcon::paint(&painter, iconBox, m_icon, Theme::text(), kIconSize);
    }

    painter.setFont(font);
    painter.setPen(Theme::text());
    // The rectangle runs past the right edge, but the label is already elided to fit.
    painter.drawText(QRectF(iconBox.right() + kPrimaryIconGap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace veltora::ui
