#pragma once

#include <QColor>

namespace veltora::ui {

/// The dashboard's two fixed colour sets, used by its frame and by the dialogs it
/// opens (the profile settings are always dark).
struct AdminPalette
{
    bool isDark = true;
    QColor windowBackground;
    QColor mainColumn;
    QColor sidebar;
    QColor headerBackground;
    QColor cardBackground; ///< content card and statistics chips
    QColor surface;        ///< menus and dialogs
    QColor textPrimary;
    QColor textSecondary;
    QColor textTertiary;
    QColor textFaint; ///< faint text and icons
    QColor textAlt;   ///< the second text colour, equal to the primary one
    QColor border;    ///< hairlines, card and field borders
    QColor inputFill; ///< text fields
    QColor shadow;

    static AdminPalette dark();
    static AdminPalette light();
    static AdminPalette of(bool dark) { return dark ? AdminPalette::dark() : light(); }

    /// The frame's accents: indigo #6366F1 and purple #A855F7.
    static QColor indigo() { return QColor(0x63, 0x66, 0xF1); }
    static QColor purple() { return QColor(0xA8, 0x55, 0xF7); }
    static QColor amber() { return QColor(0xF5, 0x9E, 0x0B); }
    /// "#RRGGBB" or "rgba(r, g, b, a)" for style sheets.
    static QString css(const QColor &color);
};

} // namespace veltora::ui
