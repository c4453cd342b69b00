/*
 * Shows a share text in a dark, rounded box with a selectable plain-text label. The label uses the
 * platform's fixed-width font at 13 pixels and the DarkTheme secondary text colour. text() and
 * setText() hand the string through unchanged, and setMaximumLines caps the label's height in
 * whole lines.
 */
#include "app/content/daily_share_preview_box.h"

#include "app/ui/dark_theme.h"
#include "app/ui/question_form_style.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

namespace veltora::content {

DailySharePreviewBox::DailySharePreviewBox(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sharePreviewBox"));
    setAttribute(Qt::WA_StyledBackground);
    // The fill and border are fixed RGBA values, not theme colours, so this box looks the same
    // under any theme.
    setStyleSheet(
        QStringLiteral("#sharePreviewBox { background: rgba(0,0,0,64);"
                       " border: 1px solid rgba(255,255,255,20); border-radius: 12px; }"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("shareText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // systemFont returns the platform's monospaced font. setPixelSize then pins its size to 13
    // pixels whatever the platform default is.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    m_label->setFont(mono);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, ui::DarkTheme::textSecondary());
    m_label->setPalette(palette);
    column->addWidget(m_label);
    setText(text);
}

QString DailySharePreviewBox::text() const
{
    return m_label->text();
}

void DailySharePreviewBox::setText(const QString &text)
{
    m_label->setText(text);
}

void DailySharePreviewBox::setMaximumLines(int lines)
{
    // A positive count caps the height at lineSpacing times lines plus 2 pixels. Zero or a
    // negative count removes the cap.
    m_label->setMaximumHeight(lines > 0 ? m_label->fontMetrics().lineSpacing() * lines + 2
                                        : QWIDGETSIZE_MAX);
}

} // namespace veltora::content
