#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

namespace veltora::ui {

/// Material icons by name ("content_copy", "dashboard_customize", ...), drawn from the
/// Material Icons font built into the program.
class MaterialIcon
{
public:
    /// The icon font's family after registration ("Material Icons").
    static QString family();
    /// The icon font at a pixel size; registers the font on first use.
    static QFont font(int pixelSize);
    /// The glyph's code point, or 0 for an unknown name.
    static char32_t codepoint(const QString &name);
    /// The glyph as text for a label in `font()`; empty for an unknown name.
    static QString glyph(const QString &name);
    /// The glyph painted in `color` at `size` pixels, for buttons and actions.
    static QIcon icon(const QString &name, const QColor &color, int size);
    /// Paints the glyph centred in `rect`; an unknown name paints nothing.
    static void paint(QPainter *painter, const QRectF &rect, const QString &name,
                      const QColor &color, int size);
};

} // namespace veltora::ui
