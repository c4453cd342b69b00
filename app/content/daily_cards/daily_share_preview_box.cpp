/*
 * Shows a share text in a rounded, bordered box whose label is plain text, selectable with the
 * mouse, monospaced and drawn in the secondary text colour. setText passes the text through
 * WrappingLabel::breakable before showing it, and text() removes every U+200B from what the label
 * holds. A cap set with setMaximumLines limits how many lines are seen.
 */
#include "app/content/daily_cards/daily_share_preview_box.h"

#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/wrapping_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veltora::content {

DailySharePreviewBox::DailySharePreviewBox(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sharePreviewBox"));
    // A plain QWidget paints its stylesheet background only with this attribute set. Without it
    // the box's fill and border would not be drawn.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#sharePreviewBox { background: %1;"
                       " border: 1px solid %2; border-radius: 12px; }")
            .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::hairline())));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    // Share texts are full of colour emoji, whose every layout is slow: the label keeps
    // its heights.
    m_label = new ui::WrappingLabel(QString(), this);
    m_label->setObjectName(QStringLiteral("shareText"));
    // Plain text, so any markup-like characters in a share text show literally instead of being
    // rendered.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setFont(ui::Theme::monoFont(13));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, ui::Theme::textSecondary());
    m_label->setPalette(palette);
    column->addWidget(m_label);
    // The text is set last, after the font and palette are in place.
    setText(text);
}

QString DailySharePreviewBox::text() const
{
    // A local copy is taken because QString::remove changes the string in place, and this method
    // is const.
    QString shown = m_label->text();
    return shown.remove(QChar(0x200B));
}

void DailySharePreviewBox::setText(const QString &text)
{
    // A title without spaces breaks anywhere instead of widening the box.
    m_label->setText(ui::WrappingLabel::breakable(text));
}

void DailySharePreviewBox::setMaximumLines(int lines)
{
    m_label->setMaximumHeight(lines > 0 ? m_label->fontMetrics().lineSpacing() * lines + 2
                                        : QWIDGETSIZE_MAX);
}

} // namespace veltora::content
