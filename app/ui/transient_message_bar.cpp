/*
 * Shows one rounded message bar at the bottom of a window, which removes itself when its duration
 * ends. show() retires any bar already on the window, then builds and places a new one. The bar
 * re-places itself on the window's resizes, and it paints its own rounded background because the
 * widget is translucent.
 */
#include "app/ui/transient_message_bar.h"

#include "app/services/error_text.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace veltora::ui {

namespace {

constexpr int kSideMargin = 15;
constexpr int kBottomMargin = 10;
constexpr int kMaxWidth = 720;
const char kBarName[] = "veltoraTransientMessageBar";

} // namespace

QColor TransientMessageBar::color(Kind kind)
{
    switch (kind) {
    case Kind::Error:
        return Theme::red();
    case Kind::Warning:
        return Theme::orange();
    case Kind::Success:
        return Theme::green();
    case Kind::Info:
        return Theme::blue();
    case Kind::Neutral:
        break;
    }
    return Theme::surface();
}

TransientMessageBar *TransientMessageBar::show(QWidget *widget, const QString &text, Kind kind,
                                               int durationMs)
{
    // Only background and duration are set; the other Style fields keep their defaults.
    Style style;
    style.background = color(kind);
    style.durationMs = durationMs;
    return show(widget, text, style);
}

TransientMessageBar *TransientMessageBar::show(QWidget *widget, const QString &text,
                                               const Style &style)
{
    if (!widget)
        return nullptr;
    QWidget *window = widget->window();
    // At most one bar per window. The old one is hidden and scheduled for deletion, and its name
    // is cleared at once, so current() cannot find it before deleteLater runs.
    if (TransientMessageBar *shown = current(window)) {
        shown->hide();
        shown->deleteLater();
        shown->setObjectName(QString());
    }
    auto bar = new TransientMessageBar(window, text, style);
    // Geometry is set before the bar is shown, and raise() puts it above the window's other
    // children.
    bar->place();
    bar->QWidget::show();
    bar->raise();
    return bar;
}

QString TransientMessageBar::writeFailedText(const QString &errorText)
{
    return QStringLiteral("Hata: ") + errorText;
}

TransientMessageBar *TransientMessageBar::showWriteFailed(QWidget *widget, const QString &errorText)
{
    return show(widget, writeFailedText(errorText), Kind::Error);
}

TransientMessageBar *TransientMessageBar::showWriteFailed(QWidget *widget,
                                                          const std::exception &error)
{
    return showWriteFailed(widget, services::ErrorText::of(error));
}

TransientMessageBar *TransientMessageBar::current(QWidget *widget)
{
    if (!widget)
        return nullptr;
    // Searches only the window's direct children by the bar's object name; show() always parents
    // bars to the window itself.
    return widget->window()->findChild<TransientMessageBar *>(QLatin1String(kBarName),
                                                              Qt::FindDirectChildrenOnly);
}

TransientMessageBar::TransientMessageBar(QWidget *window, const QString &text, const Style &style)
    : QWidget(window)
    , m_style(style)
{
    setObjectName(QLatin1String(kBarName));
    // Translucent so only the rounded path from paintEvent is drawn, leaving the corners clear.
    setAttribute(Qt::WA_TranslucentBackground);

    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    if (!style.icon.isEmpty()) {
        auto icon = new QLabel(MaterialIcon::glyph(style.icon), this);
        icon->setTextFormat(Qt::PlainText);
        icon->setFont(MaterialIcon::font(20));
        icon->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::text())));
        layout->addWidget(icon, 0, Qt::AlignVCenter);
    }
    m_label = new QLabel(text, this);
    // Plain text, so markup in error messages shows literally.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(Theme::bodyFont(14, style.bold ? QFont::Bold : QFont::Normal));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Theme::text());
    m_label->setPalette(palette);
    layout->addWidget(m_label, 1);

    // The window is watched so that its resizes re-place the bar.
    window->installEventFilter(this);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    // On timeout the bar hides and deletes itself; a zero or negative duration expires on the next
    // event-loop turn.
    connect(m_hideTimer, &QTimer::timeout, this, [this] {
        hide();
        deleteLater();
    });
    m_hideTimer->start(qMax(0, style.durationMs));
}

QString TransientMessageBar::text() const
{
    return m_label->text();
}

void TransientMessageBar::place()
{
    QWidget *window = parentWidget();
    // At most 720 wide, keeping 15 pixels on each side: a 600-pixel window gives 570, a 1000-pixel
    // one gives 720, and one under 30 gives 0.
    const int width = qMin(kMaxWidth, qMax(0, window->width() - 2 * kSideMargin));
    // With word wrap, the height follows the chosen width; otherwise the size hint's height is
    // used.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width)
                                                     : sizeHint().height();
    // Centred horizontally, with its bottom 10 pixels above the window's bottom; e.g. a 1000-pixel
    // window puts x at 140.
    setGeometry((window->width() - width) / 2, window->height() - kBottomMargin - height, width,
                height);
}

bool TransientMessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void TransientMessageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_style.radius, m_style.radius);
    painter.fillPath(path, m_style.background);
}

} // namespace veltora::ui
