/*
 * Holds the theme's colour helpers, font builders and application-wide setup. The colour helpers
 * clamp before setting alpha, and css() turns colours into style-sheet values. Most fonts start
 * from the application font. apply() installs the style, palette, tool-tip sheet and global event
 * filters; prepareFonts() warms fonts on a worker beforehand, and refreshWidgets() resends font
 * changes to widgets.
 */
#include "app/ui/theme.h"

#include "app/ui/break_free_copy.h"
#include "app/ui/capital_mark_room.h"
#include "app/ui/kit_style.h"
#include "app/ui/material_icon.h"
#include "app/ui/wheel_guard.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPalette>
#include <QThreadPool>
#include <QWidget>

#include <cmath>

namespace veltora::ui {

QColor Theme::withOpacity(const QColor &color, double opacity)
{
    QColor result = color;
    // Clamped to 0..1 first: opacity 0.25 gives round(63.75) = 64; 1.7 gives 255.
    result.setAlpha(int(std::lround(255.0 * qBound(0.0, opacity, 1.0))));
    return result;
}

QColor Theme::withAlpha(const QColor &color, int alpha)
{
    QColor result = color;
    result.setAlpha(qBound(0, alpha, 255));
    return result;
}

QString Theme::css(const QColor &color)
{
    // Opaque colours become #rrggbb; others keep alpha on 0..255, e.g. hairline() at 0.08 gives
    // "rgba(255, 255, 255, 20)".
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QString Theme::headingFamily()
{
    return QStringLiteral("Plus Jakarta Sans");
}

QFont Theme::headingFont(int pixelSize, int weight, qreal letterSpacing)
{
    QFont font = QApplication::font();
    // The application family stands behind the heading family, so text draws in it whenever the
    // heading family is missing.
    font.setFamilies({headingFamily(), QApplication::font().family()});
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    // Zero leaves the application font's spacing untouched.
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont Theme::bodyFont(int pixelSize, int weight, qreal letterSpacing)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont Theme::labelFont()
{
    return bodyFont(10, QFont::Bold, 1);
}

QFont Theme::monoFont(int pixelSize, int weight)
{
    // Starts from the platform's fixed-pitch font, so it shares only size and weight with the
    // others.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

void Theme::apply(QApplication &app)
{
    // Fusion with the kit's buttons, check boxes and scroll bars.
    app.setStyle(new KitStyle);

    // Roles not set below keep the values of a default-constructed palette.
    QPalette palette;
    const QColor surface = Theme::surface();
    palette.setColor(QPalette::Window, background());
    palette.setColor(QPalette::WindowText, text());
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, background());
    palette.setColor(QPalette::Text, text());
    palette.setColor(QPalette::PlaceholderText, textFaint());
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::ButtonText, text());
    palette.setColor(QPalette::BrightText, text());
    palette.setColor(QPalette::ToolTipBase, surface);
    palette.setColor(QPalette::ToolTipText, text());
    palette.setColor(QPalette::Highlight, blue());
    palette.setColor(QPalette::HighlightedText, text());
    palette.setColor(QPalette::Link, cyan());
    palette.setColor(QPalette::Light, surface.lighter(140));
    palette.setColor(QPalette::Midlight, surface.lighter(120));
    palette.setColor(QPalette::Mid, surface.darker(120));
    palette.setColor(QPalette::Dark, background().darker(120));
    palette.setColor(QPalette::Shadow, shade());
    // In the disabled group, all three text roles fall to 38 % white.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, textTertiary());
    app.setPalette(palette);

    // After the sheet come the filters; the capital-mark filter is looked up among the
    // application's direct children first, so a repeated apply() adds only one.
    app.setStyleSheet(QStringLiteral("QToolTip { color: %1; background-color: %2;"
                                     " border: 1px solid %3; }")
                          .arg(css(text()), css(surface), css(hairline())));
    // Small capitals keep the marks of their Turkish letters in every label.
    if (!app.findChild<CapitalMarkRoom *>(QString(), Qt::FindDirectChildrenOnly))
        app.installEventFilter(new CapitalMarkRoom(&app));
    // The wheel scrolls pages; it never changes a drop-down or a number field.
    WheelGuard::install(app);
    // What staff copy from a label is its text, without the marks that let it wrap.
    BreakFreeCopy::install(app);
    // The icon font joins the font database before any text is measured: a font added
    // later makes the toolkit drop every font it has loaded and load them again.
    MaterialIcon::family();
}

void Theme::prepareFonts()
{
    // Queued on the global pool and not awaited; the measured heights are discarded, since only
    // the font database's cached work matters.
    QThreadPool::globalInstance()->start([] {
        MaterialIcon::family();
        QFontMetrics(headingFont(13, QFont::Bold)).height();
        QFontMetrics(bodyFont(13)).height();
    });
}

void Theme::refreshWidgets()
{
    // A snapshot of all widgets. Each gets a FontChange sent synchronously, which QWidget answers
    // by updating its geometry and repainting.
    const QList<QWidget *> widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        QEvent change(QEvent::FontChange);
        QCoreApplication::sendEvent(widget, &change);
    }
}

} // namespace veltora::ui
