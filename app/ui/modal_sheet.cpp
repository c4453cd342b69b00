/*
 * Draws a modal surface inside the anchor's window. The sheet widget covers its parent's whole
 * rectangle and paints a dim shade, while the child surface holding the body column is placed by
 * relayout(). relayout() runs on open, on each size setting, on window resizes (through the event
 * filter on the window) and on layout requests of the surface while open. A rising sheet's
 * animation also calls it on each step through m_sunk. A click outside the surface or Escape calls
 * dismiss() when the sheet is dismissible and not held open; dismiss() hides the sheet, emits
 * closed() and deletes it later, and it acts only while the sheet is open.
 */
#include "app/ui/modal_sheet.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace veltora::ui {

namespace {

/// How long a sheet takes to rise from the window's bottom edge.
constexpr int kRiseMs = 250;

} // namespace

// Without an explicit parent the sheet becomes a child of the anchor's window so it can cover it;
// m_window watches that window for resizes even when another parent is given.
ModalSheet::ModalSheet(QWidget *anchor, const QColor &surface, QWidget *parent)
    : QWidget(parent ? parent : (anchor ? anchor->window() : nullptr))
    , m_window(anchor ? anchor->window() : nullptr)
    , m_surfaceColor(surface)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Strong focus lets open() take keyboard focus, so keyPressEvent receives Escape.
    setFocusPolicy(Qt::StrongFocus);
    // Hidden until open(): callers fill body() and set sizes first, and nothing is shown
    // half-built.
    hide();
    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("modalSurface"));
    // Needed for a plain QWidget to paint the #modalSurface background and border set by
    // styleSurface().
    m_surface->setAttribute(Qt::WA_StyledBackground);
    styleSurface();
    m_body = new QVBoxLayout(m_surface);
    m_body->setContentsMargins(24, 24, 24, 20);
    m_body->setSpacing(14);
    if (m_window)
        m_window->installEventFilter(this);
    // Content added or shown after open() changes the surface's size hint.
    m_surface->installEventFilter(this);
}

ModalSheet::~ModalSheet() = default;

void ModalSheet::styleSurface()
{
    // Lightness runs 0–255: light surfaces get the light border and a faint text colour for
    // scroll-bar handles, dark ones a hairline border and the text colour at alpha 46.
    const bool light = m_surfaceColor.lightness() > 128;
    // Standing on the window's bottom edge, only the top corners are rounded.
    const QString corners = m_fromBottom ? QStringLiteral("border-top-left-radius: 24px;"
                                                          " border-top-right-radius: 24px;"
                                                          " border-bottom: none;")
                                         : QStringLiteral("border-radius: 24px;");
    // Thin scroll bars in the surface's colours for every list and scroll area inside.
    m_surface->setStyleSheet(
        QStringLiteral("#modalSurface { background: %1;"
                       " border: 1px solid %2; %4 }"
                       "QScrollBar:vertical { background: transparent; border: none;"
                       " width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %3; border-radius: 4px;"
                       " min-height: 32px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; border: none; background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: none; }")
            .arg(m_surfaceColor.name(),
                 Theme::css(light ? Theme::lightBorder() : Theme::hairline()),
                 Theme::css(light ? Theme::lightTextFaint() : Theme::withAlpha(Theme::text(), 46)),
                 corners));
}

void ModalSheet::setRisesFromBottom(bool rises)
{
    // Only a real change re-styles the surface and lays it out again.
    if (rises == m_fromBottom)
        return;
    m_fromBottom = rises;
    styleSurface();
    relayout();
}

QToolButton *ModalSheet::makeCloseIcon(const QString &tip)
{
    auto close = new QToolButton(m_surface);
    close->setObjectName(QStringLiteral("dialogClose"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(tip);
    close->setIcon(MaterialIcon::icon(QStringLiteral("close"), Theme::textSecondary(), 22));
    close->setIconSize(QSize(22, 22));
    return close;
}

void ModalSheet::setSurfaceWidth(int width)
{
    m_surface->setFixedWidth(width);
    relayout();
}

void ModalSheet::setMaximumSurfaceHeight(int height)
{
    m_maxSurfaceHeight = height;
    relayout();
}

void ModalSheet::setFillsHeight(bool fill)
{
    m_fillHeight = fill;
    relayout();
}

void ModalSheet::open()
{
    m_open = true;
    relayout();
    if (m_fromBottom) {
        // Rises from below the window's bottom edge to its place on it.
        auto rise = new QVariantAnimation(this);
        rise->setDuration(kRiseMs);
        rise->setEasingCurve(QEasingCurve::OutCubic);
        // The start value is read after relayout() above, so it is the surface's current height;
        // with m_sunk equal to that height, relayout() puts the surface's top exactly at the
        // window's bottom edge, and the animation lowers m_sunk to 0.
        rise->setStartValue(m_surface->height());
        rise->setEndValue(0);
        connect(rise, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_sunk = value.toInt();
            relayout();
        });
        // Set and laid out before show() so the sheet never appears at its final place before
        // rising.
        m_sunk = m_surface->height();
        relayout();
        rise->start(QAbstractAnimation::DeleteWhenStopped);
    }
    show();
    raise();
    setFocus();
}

void ModalSheet::dismiss()
{
    // A second call, or a call on a sheet that was never opened, does nothing, so closed() and
    // deleteLater() happen at most once.
    if (!m_open)
        return;
    m_open = false;
    hide();
    emit closed();
    deleteLater();
}

QList<ModalSheet *> ModalSheet::openSheets(QWidget *widget)
{
    QList<ModalSheet *> result;
    if (!widget)
        return result;
    const QList<ModalSheet *> all = widget->window()->findChildren<ModalSheet *>();
    for (ModalSheet *sheet : all) {
        // Sheets built but not yet opened, or already dismissed, are left out.
        if (sheet->isOpen())
            result << sheet;
    }
    return result;
}

bool ModalSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        relayout();
    // Children added to a shown surface are shown one event later; the surface is
    // sized again once they count in its layout.
    if (watched == m_surface && event->type() == QEvent::LayoutRequest && m_open)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void ModalSheet::relayout()
{
    if (!parentWidget())
        return;
    // The sheet always covers its parent, so the shade and the click-outside test reach the whole
    // window.
    setGeometry(parentWidget()->rect());
    const int margin = 24;
    int height = m_surface->sizeHint().height();
    // Content with height-for-width, such as wrapped text, is measured at the surface's current
    // width rather than by its hint.
    if (m_surface->hasHeightForWidth())
        height = m_surface->heightForWidth(m_surface->width());
    // A bottom sheet keeps a margin only above it, a centred one above and below: a 600-pixel
    // window gives a limit of 576 for a bottom sheet and 552 for a centred one.
    int limit = this->height() - (m_fromBottom ? margin : 2 * margin);
    if (m_maxSurfaceHeight > 0)
        limit = qMin(limit, m_maxSurfaceHeight);
    if (m_fillHeight)
        height = limit;
    // Clamps to the limit but not below the minimum size hint unless that too exceeds the limit:
    // with limit 552, hint 700 gives 552; hint 100 with minimum 200 gives 200.
    height = qMax(qMin(height, limit), qMin(m_surface->minimumSizeHint().height(), limit));
    // setFixedWidth() sets a minimum width, so a width set by setSurfaceWidth() is kept; otherwise
    // the hint is used. Either way, 24 pixels stay free on each side.
    int width = m_surface->minimumWidth() > 0 ? m_surface->width() : m_surface->sizeHint().width();
    width = qMin(width, this->width() - 2 * margin);
    // Example: window 600 high, surface 400: centred, its top is 100; as a bottom sheet it is 200
    // plus how far it is still sunk.
    const int top = m_fromBottom ? this->height() - height + m_sunk
                                 : (this->height() - height) / 2;
    m_surface->setGeometry((this->width() - width) / 2, top, width, height);
}

void ModalSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::withOpacity(Theme::shade(), 0.54));
}

void ModalSheet::mousePressEvent(QMouseEvent *event)
{
    // The event position is in the sheet's coordinates, the same ones as the surface's geometry,
    // because the surface is a direct child.
    if (m_dismissible && !m_heldOpen && !m_surface->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ModalSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_dismissible && !m_heldOpen) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace veltora::ui
