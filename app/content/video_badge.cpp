#include "video_badge.h"

#include "theme.h"
#include "question_form_style.h"

#include <QLabel>

namespace veltora::content {

using questions::QuestionFormStyle;

QLabel *VideoBadge::make(QWidget *parent)
{
    auto label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::bodyFont(11, QFont::Bold));
    return label;
}

void VideoBadge::set(QLabel *badge, const QString &text, const QColor &background,
                     const QColor &foreground)
{
    badge->setText(text);
    badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px;"
                       " padding: 3px 8px; }")
            .arg(Theme::css(foreground), Theme::css(background)));
    // The badges sit over pictures, outside any layout: they take the size of their text.
    badge->ensurePolished();
    badge->setFixedSize(badge->sizeHint());
}

QColor VideoBadge::examColor(const QString &examType)
{
    if (examType == QLatin1String("kpss"))
        return Theme::ocean();
    if (examType == QLatin1String("yks"))
        return Theme::deepViolet();
    return Theme::withOpacity(Theme::midnight(), 0.85);
}

QColor VideoBadge::amber()
{
    return Theme::amber();
}

QString VideoBadge::priceText(bool isFree, qint64 price, const QString &priceSuffix)
{
    if (isFree)
        return QStringLiteral("ÜCRETSİZ");
    return QStringLiteral("★ ") + QString::number(price) + priceSuffix;
}

} // namespace veltora::content
