#pragma once

#include <QColor>

namespace veltora::ui {

/// The dashboard's two fixed colour sets, used by its frame and by the dialogs it
/// opens (the profile settings are always dark), made of the theme's colours; the
/// frame's accents are the theme's indigo and purple.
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
};

} // namespace veltora::ui
