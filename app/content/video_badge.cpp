/*
 * Builds and styles the small rounded text badges laid over video pictures, picks a badge colour
 * per exam type, and formats the price badge text. make creates a bare label, and set gives it
 * text, colours and a fixed size fitted to that text.
 */
#include "app/content/video_badge.h"

#include "app/ui/dark_theme.h"
#include "app/ui/question_form_style.h"

#include <QLabel>

namespace veltora::content {

using ui::QuestionFormStyle;

QLabel *VideoBadge::make(QWidget *parent)
{
    auto label = new QLabel(parent);
    // Plain text format keeps stored titles or prices from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::DarkTheme::bodyFont(11, QFont::Bold));
    return label;
}

void VideoBadge::set(QLabel *badge, const QString &text, const QColor &background,
                     const QColor &foreground)
{
    badge->setText(text);
    badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px;"
                       " padding: 3px 8px; }")
            .arg(ui::QuestionFormStyle::rgba(foreground), ui::QuestionFormStyle::rgba(background)));
    // The badges sit over pictures, outside any layout: they take the size of their text.
    badge->ensurePolished();
    badge->setFixedSize(badge->sizeHint());
}

QColor VideoBadge::examColor(const QString &examType)
{
    // Only the exact lowercase keys "kpss" and "yks" get their own colour; any other value falls
    // through to the dark translucent default.
    if (examType == QLatin1String("kpss"))
        return QColor(0x02, 0x84, 0xC7);
    if (examType == QLatin1String("yks"))
        return QColor(0x7C, 0x3A, 0xED);
    return ui::DarkTheme::withOpacity(QColor(0x0B, 0x0F, 0x19), 0.85);
}

QColor VideoBadge::amber()
{
    return ui::QuestionFormStyle::amber();
}

QString VideoBadge::priceText(bool isFree, qint64 price, const QString &priceSuffix)
{
    if (isFree)
        return QStringLiteral("ÜCRETSİZ");
    // Example: price 25 gives "★ 25" followed by priceSuffix unchanged.
    return QStringLiteral("★ ") + QString::number(price) + priceSuffix;
}

} // namespace veltora::content
