/*
 * Builds the screen shown when a module, or the whole panel, is closed to the viewer, from a
 * module name, a palette and a sign-out callback. The palette sets the window background and the
 * heading and text colours, while the shield and the button always use the theme's red. The
 * explanation comes from the static message(), so the same wording can be produced without
 * building a widget. Clicking the button calls the callback, and does nothing when it is empty.
 */
#include "app/dashboard/access_denied_view.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::dashboard {

AccessDeniedView::AccessDeniedView(const QString &moduleName, const ui::AdminPalette &palette,
                                   std::function<void()> onSignOut, QWidget *parent)
    : QWidget(parent)
    , m_moduleName(moduleName)
{
    setObjectName(QStringLiteral("AccessDeniedView"));
    // Without auto-fill the Window colour set below would not be painted behind the child widgets.
    setAutoFillBackground(true);
    QPalette pal = this->palette();
    pal.setColor(QPalette::Window, palette.windowBackground);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(16);

    auto *shield = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("gpp_bad")));
    shield->setFont(ui::MaterialIcon::font(72));
    shield->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::red().name()));
    shield->setAlignment(Qt::AlignCenter);

    auto *heading = new QLabel(QStringLiteral("YETKİSİZ ERİŞİM"));
    heading->setObjectName(QStringLiteral("accessDeniedHeading"));
    heading->setFont(ui::Theme::headingFont(24, QFont::Black, 1.5));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(palette.textPrimary)));
    heading->setAlignment(Qt::AlignCenter);

    auto *text = new QLabel(message(moduleName));
    text->setObjectName(QStringLiteral("accessDeniedText"));
    // Plain text, so a module name holding markup characters is shown as written rather than
    // rendered.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // The width cap makes a long message wrap into a narrow column instead of stretching across
    // the whole view.
    text->setMaximumWidth(480);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    text->setAlignment(Qt::AlignCenter);
    text->setFont(ui::Theme::bodyFont(14));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(palette.textSecondary)));

    auto *button = new QPushButton(QStringLiteral("OTURUMU KAPAT VE YENİDEN DENE"));
    button->setObjectName(QStringLiteral("accessDeniedSignOut"));
    button->setIcon(ui::MaterialIcon::icon(QStringLiteral("logout"), ui::Theme::red(), 18));
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ui::Theme::bodyFont(13, QFont::Bold));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                       " border-radius: 12px; padding: 12px 24px; }"
                       "QPushButton:hover { background: %2; }")
            .arg(ui::Theme::red().name(),
                 ui::Theme::css(ui::Theme::withAlpha(ui::Theme::red(), 26))));
    // The callback is copied into the lambda; the check keeps an empty std::function from throwing
    // std::bad_function_call on click.
    connect(button, &QPushButton::clicked, this, [onSignOut] {
        if (onSignOut)
            onSignOut();
    });

    // Centred by stretches: the wrapped text's height is then asked for at the width it
    // gets in its own row, so that no line of it is cut off.
    layout->addStretch(1);
    layout->addWidget(shield, 0, Qt::AlignHCenter);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    auto *textRow = new QHBoxLayout;
    textRow->addStretch(1);
    textRow->addWidget(text);
    textRow->addStretch(1);
    layout->addLayout(textRow);
    layout->addSpacing(8);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

QString AccessDeniedView::message(const QString &moduleName)
{
    // The name is inserted between the quotes exactly as given, with no trimming or escaping.
    return QStringLiteral("Üzgünüz, '") + moduleName
           + QStringLiteral("' modülüne erişmek için gerekli izinlere sahip değilsiniz. "
                            "Lütfen sistem yöneticisi ile iletişime geçin.");
}

} // namespace veltora::dashboard
