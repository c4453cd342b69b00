#pragma once

#include <QColor>
#include <QFont>

class QApplication;

namespace veltora::ui {

/// The panel's dark theme: the colours the page building blocks share, the heading
/// font and the application-wide palette. Opacities follow the 0..255 rounding of
/// the mobile application (alpha = round(255 * opacity)).
class DarkTheme
{
public:
    static QColor background() { return QColor(0x0D, 0x11, 0x17); } // #0D1117
    /// Cards, panels, tab rows, drop-down menus and message bars.
    static QColor surface() { return QColor(0x16, 0x1E, 0x31); } // #161E31
    static QColor cyan() { return QColor(0x22, 0xD3, 0xEE); }    // #22D3EE
    static QColor blue() { return QColor(0x3B, 0x82, 0xF6); }    // #3B82F6
    static QColor red() { return QColor(0xEF, 0x44, 0x44); }     // #EF4444
    static QColor orange() { return QColor(0xF9, 0x73, 0x16); }  // #F97316
    static QColor green() { return QColor(0x10, 0xB9, 0x81); }   // #10B981
    static QColor inputFill() { return withOpacity(Qt::black, 0.25); }
    static QColor hairline() { return withOpacity(Qt::white, 0.08); }
    static QColor text() { return Qt::white; }
    static QColor textSecondary() { return withOpacity(Qt::white, 0.70); }
    static QColor textTertiary() { return withOpacity(Qt::white, 0.38); }
    static QColor textFaint() { return withOpacity(Qt::white, 0.24); }

    /// `color` with its alpha set to round(255 * opacity).
    static QColor withOpacity(const QColor &color, double opacity);

    /// The heading family, Plus Jakarta Sans, with the system font behind it while the
    /// web font is not (yet) available.
    static QString headingFamily();
    static QFont headingFont(int pixelSize, int weight, qreal letterSpacing = 0);
    /// The body font (system family) at a pixel size and weight.
    static QFont bodyFont(int pixelSize, int weight = QFont::Normal, qreal letterSpacing = 0);
    /// The upper-case label above fields: white at 38 %, size 10, bold, spacing 1.
    static QFont labelFont();

    /// Fusion style, dark palette with the page background and a small style sheet
    /// for tool tips.
    static void apply(QApplication &app);
    /// Makes every widget lay out and paint again, e.g. after a font arrived.
    static void refreshWidgets();
};

} // namespace veltora::ui
