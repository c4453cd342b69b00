#pragma once

#include <QColor>
#include <QFont>

class QApplication;

namespace veltora::ui {

/// The panel's one style source: every named colour of the screens, the fonts and the
/// application-wide dark palette. Opacities follow the 0..255 rounding of the mobile
/// application (alpha = round(255 * opacity)).
class Theme
{
public:
    // The dark surfaces.
    static QColor background() { return QColor(0x0D, 0x11, 0x17); } // #0D1117
    /// Cards, panels, tab rows, drop-down menus and message bars.
    static QColor surface() { return QColor(0x16, 0x1E, 0x31); } // #161E31
    /// The dashboard's main column behind the pages.
    static QColor mainColumn() { return QColor(0x09, 0x0C, 0x14); } // #090C14
    /// The dark sidebar; the light set's text.
    static QColor navy() { return QColor(0x0F, 0x17, 0x2A); } // #0F172A
    /// Dialogs of the sign-in screen and the update notice.
    static QColor dialogBackground() { return QColor(0x11, 0x18, 0x27); } // #111827
    /// Darker than the page: the storefront's item tiles, the video badge's shade.
    static QColor midnight() { return QColor(0x0B, 0x0F, 0x19); }       // #0B0F19
    static QColor tileBackground() { return QColor(0x0B, 0x11, 0x20); } // #0B1120
    /// The own messages' bubble in the staff chat.
    static QColor steel() { return QColor(0x33, 0x41, 0x55); } // #334155
    /// The black that shades, scrims and shadows are made of, at an opacity.
    static QColor shade() { return Qt::black; }
    static QColor inputFill() { return withOpacity(shade(), 0.25); }
    static QColor hairline() { return withOpacity(text(), 0.08); }
    static QColor shadow() { return withOpacity(shade(), 0.26); }

    // Text on the dark surfaces.
    static QColor text() { return Qt::white; }
    static QColor textSecondary() { return withOpacity(text(), 0.70); }
    static QColor textTertiary() { return withOpacity(text(), 0.38); }
    static QColor textFaint() { return withOpacity(text(), 0.24); }
    /// Red text of a failed step or a wrong input.
    static QColor errorText() { return QColor(0xF8, 0x71, 0x71); } // #F87171

    // The light set.
    static QColor lightBackground() { return QColor(0xF3, 0xF5, 0xF9); } // #F3F5F9
    static QColor lightMainColumn() { return QColor(0xED, 0xEF, 0xF5); } // #EDEFF5
    static QColor lightSurface() { return Qt::white; }
    static QColor lightText() { return navy(); }
    static QColor lightTextSecondary() { return QColor(0x47, 0x55, 0x69); } // #475569
    static QColor lightTextFaint() { return QColor(0xCB, 0xD5, 0xE1); }     // #CBD5E1
    static QColor lightBorder() { return QColor(0xE2, 0xE8, 0xF0); }        // #E2E8F0
    static QColor lightInputFill() { return QColor(0xF1, 0xF5, 0xF9); }     // #F1F5F9
    static QColor lightShadow() { return withOpacity(shade(), 0.12); }
    /// Grey text on both sets: the light set's tertiary text, notes and muted icons.
    static QColor slate() { return QColor(0x94, 0xA3, 0xB8); }     // #94A3B8
    static QColor slateDark() { return QColor(0x64, 0x74, 0x8B); } // #64748B

    // The accents.
    static QColor cyan() { return QColor(0x22, 0xD3, 0xEE); }   // #22D3EE
    static QColor blue() { return QColor(0x3B, 0x82, 0xF6); }   // #3B82F6
    static QColor red() { return QColor(0xEF, 0x44, 0x44); }    // #EF4444
    static QColor orange() { return QColor(0xF9, 0x73, 0x16); } // #F97316
    static QColor green() { return QColor(0x10, 0xB9, 0x81); }  // #10B981
    static QColor indigo() { return QColor(0x63, 0x66, 0xF1); } // #6366F1
    static QColor purple() { return QColor(0xA8, 0x55, 0xF7); } // #A855F7
    static QColor amber() { return QColor(0xF5, 0x9E, 0x0B); }  // #F59E0B
    /// The accent of the sign-in screen.
    static QColor signInAccent() { return cyan(); }
    /// The light blue of the sign-in screen's information messages.
    static QColor lightBlue() { return QColor(0x03, 0xA9, 0xF4); } // #03A9F4

    // The screens' further colours (lessons, categories, tiers, storefront items).
    static QColor sky() { return QColor(0x38, 0xBD, 0xF8); }         // #38BDF8
    static QColor grassGreen() { return QColor(0x22, 0xC5, 0x5E); }  // #22C55E
    static QColor violet() { return QColor(0x8B, 0x5C, 0xF6); }      // #8B5CF6
    static QColor deepViolet() { return QColor(0x7C, 0x3A, 0xED); }  // #7C3AED
    static QColor pink() { return QColor(0xEC, 0x48, 0x99); }        // #EC4899
    static QColor teal() { return QColor(0x14, 0xB8, 0xA6); }        // #14B8A6
    static QColor deepCyan() { return QColor(0x06, 0xB6, 0xD4); }    // #06B6D4
    static QColor ocean() { return QColor(0x02, 0x84, 0xC7); }       // #0284C7
    static QColor royalBlue() { return QColor(0x25, 0x63, 0xEB); }   // #2563EB
    static QColor burntAmber() { return QColor(0xB4, 0x53, 0x09); }  // #B45309
    static QColor rose() { return QColor(0xFC, 0xA5, 0xA5); }        // #FCA5A5
    static QColor peach() { return QColor(0xFD, 0xBA, 0x74); }       // #FDBA74
    static QColor paleBlue() { return QColor(0x93, 0xC5, 0xFD); }    // #93C5FD
    static QColor lavender() { return QColor(0xA5, 0xB4, 0xFC); }    // #A5B4FC
    static QColor periwinkle() { return QColor(0x81, 0x8C, 0xF8); }  // #818CF8
    static QColor graphite() { return QColor(0x4B, 0x55, 0x63); }    // #4B5563
    static QColor grey() { return QColor(0x9E, 0x9E, 0x9E); }        // #9E9E9E
    static QColor gold() { return QColor(0xFF, 0xC1, 0x07); }        // #FFC107
    static QColor brightBlue() { return QColor(0x44, 0x8A, 0xFF); }  // #448AFF
    static QColor orchid() { return QColor(0xE0, 0x40, 0xFB); }      // #E040FB
    static QColor sunflower() { return QColor(0xFF, 0xD7, 0x40); }   // #FFD740
    static QColor silver() { return QColor(0x90, 0xA4, 0xAE); }      // #90A4AE
    static QColor bronze() { return QColor(0x8D, 0x6E, 0x63); }      // #8D6E63
    static QColor ultraviolet() { return QColor(0x7C, 0x4D, 0xFF); } // #7C4DFF
    static QColor apricot() { return QColor(0xFF, 0xAB, 0x40); }     // #FFAB40
    static QColor blueGrey() { return QColor(0x60, 0x7D, 0x8B); }    // #607D8B
    static QColor deepIndigo() { return QColor(0x3F, 0x51, 0xB5); }  // #3F51B5
    static QColor magenta() { return QColor(0x9C, 0x27, 0xB0); }     // #9C27B0
    static QColor coral() { return QColor(0xFF, 0x52, 0x52); }       // #FF5252
    static QColor mint() { return QColor(0x69, 0xF0, 0xAE); }        // #69F0AE
    static QColor hotPink() { return QColor(0xFF, 0x40, 0x81); }     // #FF4081
    static QColor aqua() { return QColor(0x18, 0xFF, 0xFF); }        // #18FFFF
    static QColor turquoise() { return QColor(0x00, 0xBC, 0xD4); }   // #00BCD4
    static QColor tangerine() { return QColor(0xFF, 0x98, 0x00); }   // #FF9800
    static QColor azure() { return QColor(0x21, 0x96, 0xF3); }       // #2196F3
    static QColor scarlet() { return QColor(0xF4, 0x43, 0x36); }     // #F44336
    /// The light ground of a QR code and of its box.
    static QColor qrLight() { return Qt::white; }

    /// `color` with its alpha set to round(255 * opacity).
    static QColor withOpacity(const QColor &color, double opacity);
    /// `color` with its alpha set to `alpha` (0 to 255).
    static QColor withAlpha(const QColor &color, int alpha);
    /// A colour as a style-sheet value: "#rrggbb" when opaque, else "rgba(r, g, b, a)"
    /// with the alpha from 0 to 255.
    static QString css(const QColor &color);

    /// The heading family, Plus Jakarta Sans, with the system font behind it while the
    /// web font is not (yet) available.
    static QString headingFamily();
    static QFont headingFont(int pixelSize, int weight, qreal letterSpacing = 0);
    /// The body font (system family) at a pixel size and weight.
    static QFont bodyFont(int pixelSize, int weight = QFont::Normal, qreal letterSpacing = 0);
    /// The upper-case label above fields: white at 38 %, size 10, bold, spacing 1.
    static QFont labelFont();
    /// The system's fixed-width font at a pixel size and weight: codes, times, plain lists.
    static QFont monoFont(int pixelSize, int weight = QFont::Normal);

    /// Fusion style, dark palette with the page background and a small style sheet
    /// for tool tips.
    static void apply(QApplication &app);
    /// Starts the fonts' first work on a worker, before apply(): the icon font joins the
    /// font database (apply() waits for it if it is not in yet), and the heading and body
    /// fonts are measured once, which works out their families' fallback lists. The font
    /// database keeps those lists for every thread: the screens' first texts find them made.
    static void prepareFonts();
    /// Makes every widget lay out and paint again, e.g. after a font arrived.
    static void refreshWidgets();
};

} // namespace veltora::ui
