#include "app/content/videos/video_badge.h"

#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QLabel>

namespace veltora::content {

QLabel *VideoBadge::make(QWidget *parent)
{
    auto label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Theme::bodyFont(11, QFont::Bold));
    return label;
}

void VideoBadge::set(QLabel *badge, const QString &text, const QColor &background,
                     const QColor &foreground)
{
    badge->setText(text);
    // A card bound again to the same video keeps its badges' style: no style sheet to
    // parse and apply again.
    const QString style = QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px;"
                                         " padding: 3px 8px; }")
                              .arg(ui::Theme::css(foreground), ui::Theme::css(background));
    if (badge->styleSheet() != style)
        badge->setStyleSheet(style);
    // The badges sit over pictures, outside any layout: they take the size of their text.
    badge->ensurePolished();
    badge->setFixedSize(badge->sizeHint());
}

QColor VideoBadge::examColor(const QString &examType)
{
    if (examType == QLatin1String("kpss"))
        return ui::Theme::ocean();
    if (examType == QLatin1String("yks"))
        return ui::Theme::deepViolet();
    return ui::Theme::withOpacity(ui::Theme::midnight(), 0.85);
}

QColor VideoBadge::amber()
{
    return ui::Theme::amber();
}

QString VideoBadge::priceText(bool isFree, qint64 price, const QString &priceSuffix)
{
    if (isFree)
        return QStringLiteral("ÜCRETSİZ");
    return QStringLiteral("★ ") + QString::number(price) + priceSuffix;
}

} // namespace veltora::content
