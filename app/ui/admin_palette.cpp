#include "app/ui/admin_palette.h"

#include "app/ui/dark_theme.h"

namespace veltora::ui {

AdminPalette AdminPalette::dark()
{
    AdminPalette p;
    p.isDark = true;
    p.windowBackground = QColor(0x0D, 0x11, 0x17);
    p.mainColumn = QColor(0x09, 0x0C, 0x14);
    p.sidebar = QColor(0x0F, 0x17, 0x2A);
    p.headerBackground = QColor(0x0D, 0x11, 0x17);
    p.cardBackground = QColor(0x0D, 0x11, 0x17);
    p.surface = QColor(0x16, 0x1E, 0x31);
    p.textPrimary = Qt::white;
    p.textSecondary = DarkTheme::withOpacity(Qt::white, 0.70);
    p.textTertiary = DarkTheme::withOpacity(Qt::white, 0.38);
    p.textFaint = DarkTheme::withOpacity(Qt::white, 0.24);
    p.textAlt = Qt::white;
    p.border = DarkTheme::hairline();
    p.inputFill = DarkTheme::inputFill();
    p.shadow = DarkTheme::withOpacity(Qt::black, 0.26);
    return p;
}

AdminPalette AdminPalette::light()
{
    AdminPalette p;
    p.isDark = false;
    p.windowBackground = QColor(0xF3, 0xF5, 0xF9);
    p.mainColumn = QColor(0xED, 0xEF, 0xF5);
    p.sidebar = Qt::white;
    p.headerBackground = Qt::white;
    p.cardBackground = Qt::white;
    p.surface = Qt::white;
    p.textPrimary = QColor(0x0F, 0x17, 0x2A);
    p.textSecondary = QColor(0x47, 0x55, 0x69);
    p.textTertiary = QColor(0x94, 0xA3, 0xB8);
    p.textFaint = QColor(0xCB, 0xD5, 0xE1);
    p.textAlt = QColor(0x0F, 0x17, 0x2A);
    p.border = QColor(0xE2, 0xE8, 0xF0);
    p.inputFill = QColor(0xF1, 0xF5, 0xF9);
    p.shadow = DarkTheme::withOpacity(Qt::black, 0.12);
    return p;
}

QString AdminPalette::css(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace veltora::ui
