/*
 * Builds the small styled widgets of the sign-in screen: plain-text labels coloured through their
 * palette, fixed-size icon labels, rounded frames and flat text buttons. Colours reach style
 * sheets through css(), which writes a QColor's four channels as integers into an rgba() string.
 * box() and setTextButtonColor() both feed on it. textButton() hands its colour to
 * setTextButtonColor(), so a later call can recolour the same button.
 */
#include "sign_in_style.h"

#include "dark_theme.h"
#include "material_icon.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace veltora::shell {

QColor SignInStyle::accent()
{
    return DarkTheme::cyan();
}

QLabel *SignInStyle::label(const QString &text, const QFont &font, const QColor &color,
                           QWidget *parent, bool wrap)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so an address or name holding "<" is shown as typed and never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(wrap);
    QPalette palette = label->palette();
    // The colour is set in the palette's WindowText role; no style sheet is put on the label.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel *SignInStyle::icon(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(MaterialIcon::icon(name, color, size).pixmap(size, size));
    label->setFixedSize(size, size);
    // The object name carries the icon name, for example "icon_shield", so each icon label can be
    // found by it.
    label->setObjectName(QStringLiteral("icon_") + name);
    return label;
}

QFrame *SignInStyle::box(const QString &name, const QColor &fill, const QColor &border,
                         int radius, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    // The selector names this frame alone, so nested frames with other object names take neither
    // its fill nor its border; for example, "qrBadge" with radius 12 yields `QFrame#qrBadge { ...
    // border-radius: 12px; }`.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3;"
                                        " border-radius: %4px; }")
                             .arg(name, css(fill), css(border))
                             .arg(radius));
    return frame;
}

QPushButton *SignInStyle::textButton(const QString &text, const QString &icon,
                                     const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(DarkTheme::bodyFont(13, QFont::Bold));
    setTextButtonColor(button, icon, color);
    return button;
}

void SignInStyle::setTextButtonColor(QPushButton *button, const QString &icon,
                                     const QColor &color)
{
    // An empty icon name leaves the button's present icon as it is; only its style sheet changes.
    if (!icon.isEmpty())
        button->setIcon(MaterialIcon::icon(icon, color, 18));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                         " border: none; padding: 6px 8px; }"
                                         "QPushButton:hover { background: %2;"
                                         " border-radius: 8px; }")
                              .arg(css(color), css(DarkTheme::withOpacity(Qt::white, 0.05))));
}

QString SignInStyle::css(const QColor &color)
{
    // All four channels are 0–255 integers, alpha included: an opaque QColor(0, 200, 255) becomes
    // "rgba(0, 200, 255, 255)".
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace veltora::shell
