/*
 * Builds a centred placeholder column: a fixed-size circle, a title in the heading font, then a
 * smaller subtitle. Both texts are word-wrapped and centred. Two equal stretches keep the group in
 * the middle of the vertical space. The circle is a plain child widget with no paint code of its
 * own. This view filters the circle's paint events, recognised by object name, and draws a faint
 * disc and the icon there.
 */
#include "app/ui/admin_empty_state.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// 40 + 2*24 = 88 pixels across.
constexpr int kCircleSize = AdminEmptyState::kIconSize + 2 * AdminEmptyState::kCirclePadding;

QLabel *makeLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

AdminEmptyState::AdminEmptyState(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_icon(params.icon)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(0);
    column->addStretch(1);

    auto circle = new QWidget(this);
    circle->setObjectName(QStringLiteral("emptyIconCircle"));
    circle->setFixedSize(kCircleSize, kCircleSize);
    // Routes the circle's paint events to this view's eventFilter.
    circle->installEventFilter(this);
    column->addWidget(circle, 0, Qt::AlignHCenter);
    column->addSpacing(20);

    auto title = makeLabel(params.title, Theme::headingFont(15, QFont::ExtraBold),
                           Theme::textSecondary(), this);
    title->setObjectName(QStringLiteral("emptyTitle"));
    column->addWidget(title);
    column->addSpacing(8);

    auto subtitle = makeLabel(params.subtitle, Theme::bodyFont(12), Theme::textTertiary(), this);
    subtitle->setObjectName(QStringLiteral("emptySubtitle"));
    column->addWidget(subtitle);
    column->addStretch(1);
}

bool AdminEmptyState::eventFilter(QObject *watched, QEvent *event)
{
    // Only paint events of the widget named emptyIconCircle are drawn here; all else goes to the
    // base filter.
    if (event->type() != QEvent::Paint
        || watched->objectName() != QLatin1String("emptyIconCircle")) {
        return QWidget::eventFilter(watched, event);
    }
    auto circle = static_cast<QWidget *>(watched);
    QPainter painter(circle);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(Theme::text(), 0.04));
    painter.drawEllipse(QRectF(circle->rect()));
    MaterialIcon::paint(&painter, circle->rect(), m_icon, Theme::textFaint(), kIconSize);
    // Returning true consumes the paint event, so nothing else paints over the disc and icon.
    return true;
}

} // namespace veltora::ui
