/*
 * Factory helpers that give member-management screens their labels, headings, buttons and info
 * boxes with the theme's fonts and colours. Every text colour set through setTextColour goes both
 * into the palette and into a style sheet. Widgets are created with the given parent, which owns
 * them as usual in Qt.
 */
#include "app/members/member_style.h"

#include "app/ui/theme.h"

#include <QLabel>
#include <QPushButton>

namespace veltora::members {

QLabel *MemberStyle::label(const QString &text, const QColor &colour, int pixelSize, int weight,
                           QWidget *parent)
{
    auto label = new QLabel(text, parent);
    // Plain text, so text from member data is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Theme::bodyFont(pixelSize, weight));
    setTextColour(label, colour);
    return label;
}

void MemberStyle::setTextColour(QLabel *label, const QColor &colour)
{
    // The palette for whoever reads the colour, the style sheet for the theme's style.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    // A later setStyleSheet on the label replaces this sheet, so callers that restyle must repeat
    // the colour, as infoBox does.
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(ui::Theme::css(colour)));
}

QLabel *MemberStyle::heading(const QString &text, QWidget *parent)
{
    // A small tertiary-coloured bold caption with 1px letter spacing, built on top of label.
    QLabel *label = MemberStyle::label(text, ui::Theme::textTertiary(), 11, QFont::Bold, parent);
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    label->setFont(font);
    return label;
}

QPushButton *MemberStyle::button(const QString &text, const QColor &colour, bool filled,
                                 QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // filled adds an 18% tint of the colour behind the text; otherwise the background stays
    // transparent until hover.
    const QString fill = filled ? ui::Theme::css(ui::Theme::withOpacity(colour, 0.18))
                                : QStringLiteral("transparent");
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 10px; padding: 8px 12px; font-weight: 800;"
                       " font-size: 12px; }"
                       " QPushButton:hover { background: %4; }"
                       " QPushButton:disabled { color: %5; }")
            .arg(ui::Theme::css(colour), fill, ui::Theme::css(ui::Theme::withOpacity(colour, 0.5)),
                 ui::Theme::css(ui::Theme::withOpacity(colour, 0.28)),
                 ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 90))));
    return button;
}

QLabel *MemberStyle::infoBox(const QString &text, QWidget *parent)
{
    QLabel *box = label(text, ui::Theme::paleBlue(), 12, QFont::Medium, parent);
    box->setWordWrap(true);
    const QColor ink = ui::Theme::paleBlue();
    const QColor blue = ui::Theme::blue();
    // This sheet replaces the one label() set, so it repeats paleBlue as the text colour (%3). The
    // palette colour from label() stays.
    box->setStyleSheet(QStringLiteral("QLabel { color: %3; background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; padding: 10px; }")
                           .arg(ui::Theme::css(ui::Theme::withOpacity(blue, 0.12)),
                                ui::Theme::css(ui::Theme::withOpacity(blue, 0.4)),
                                ui::Theme::css(ink)));
    return box;
}

} // namespace veltora::members
