/*
 * Fills an AdminPalette from Theme colours, with one factory for dark mode and one for light. Dark
 * uses navy for the sidebar and the plain background for window, header and card. Light uses
 * lightSurface for sidebar, header, card and surface alike. In both, textAlt matches textPrimary.
 */
#include "app/ui/admin_palette.h"

#include "app/ui/theme.h"

namespace veltora::ui {

AdminPalette AdminPalette::dark()
{
    AdminPalette p;
    p.isDark = true;
    p.windowBackground = Theme::background();
    p.mainColumn = Theme::mainColumn();
    p.sidebar = Theme::navy();
    // Header and card share the window background here, unlike light mode, where they sit on the
    // surface colour.
    p.headerBackground = Theme::background();
    p.cardBackground = Theme::background();
    p.surface = Theme::surface();
    p.textPrimary = Theme::text();
    p.textSecondary = Theme::textSecondary();
    p.textTertiary = Theme::textTertiary();
    p.textFaint = Theme::textFaint();
    p.textAlt = Theme::text();
    p.border = Theme::hairline();
    p.inputFill = Theme::inputFill();
    p.shadow = Theme::shadow();
    return p;
}

AdminPalette AdminPalette::light()
{
    AdminPalette p;
    p.isDark = false;
    p.windowBackground = Theme::lightBackground();
    p.mainColumn = Theme::lightMainColumn();
    p.sidebar = Theme::lightSurface();
    p.headerBackground = Theme::lightSurface();
    p.cardBackground = Theme::lightSurface();
    p.surface = Theme::lightSurface();
    p.textPrimary = Theme::lightText();
    p.textSecondary = Theme::lightTextSecondary();
    // The tertiary text in light mode is slate rather than a light-specific text colour.
    p.textTertiary = Theme::slate();
    p.textFaint = Theme::lightTextFaint();
    p.textAlt = Theme::lightText();
    p.border = Theme::lightBorder();
    p.inputFill = Theme::lightInputFill();
    p.shadow = Theme::lightShadow();
    return p;
}

} // namespace veltora::ui
