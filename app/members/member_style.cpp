#include "app/members/member_style.h"

#include "app/ui/admin_palette.h"
#include "app/ui/dark_theme.h"

#include <QLabel>
#include <QPushButton>

namespace veltora::members {

QLabel *MemberStyle::label(const QString &text, const QColor &colour, int pixelSize, int weight,
                           QWidget *parent)
{
    auto label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::DarkTheme::bodyFont(pixelSize, weight));
    setTextColour(label, colour);
    return label;
}

void MemberStyle::setTextColour(QLabel *label, const QColor &colour)
{
    // The palette for whoever reads the colour, the style sheet for the theme's style.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(ui::AdminPalette::css(colour)));
}

QLabel *MemberStyle::heading(const QString &text, QWidget *parent)
{
    QLabel *label = MemberStyle::label(text, ui::DarkTheme::textTertiary(), 11, QFont::Bold, parent);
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
    const QString fill = filled ? ui::AdminPalette::css(ui::DarkTheme::withOpacity(colour, 0.18))
                                : QStringLiteral("transparent");
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 10px; padding: 8px 12px; font-weight: 800;"
                       " font-size: 12px; }"
                       " QPushButton:hover { background: %4; }"
                       " QPushButton:disabled { color: rgba(255,255,255,90); }")
            .arg(ui::AdminPalette::css(colour), fill,
                 ui::AdminPalette::css(ui::DarkTheme::withOpacity(colour, 0.5)),
                 ui::AdminPalette::css(ui::DarkTheme::withOpacity(colour, 0.28))));
    return button;
}

QLabel *MemberStyle::infoBox(const QString &text, QWidget *parent)
{
    QLabel *box = label(text, QColor(0x93, 0xC5, 0xFD), 12, QFont::Medium, parent);
    box->setWordWrap(true);
    const QColor ink(0x93, 0xC5, 0xFD);
    const QColor blue = ui::DarkTheme::blue();
    box->setStyleSheet(QStringLiteral("QLabel { color: %3; background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; padding: 10px; }")
                           .arg(ui::AdminPalette::css(ui::DarkTheme::withOpacity(blue, 0.12)),
                                ui::AdminPalette::css(ui::DarkTheme::withOpacity(blue, 0.4)),
                                ui::AdminPalette::css(ink)));
    return box;
}

} // namespace veltora::members
