#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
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
    /// The glyph painted in `color` at `size` pixels (and at twice the pixels for screens
    /// that scale), for buttons and actions. Each icon is drawn once and kept.
    static QIcon icon(const QString &name, const QColor &color, int size);

    struct Request
    {
        QString name;
        QColor color;
        int size = 0;
    };
    /// Draws these icons on a worker, to be kept for their first icon(): a screen's
    /// icons while the program starts. An icon asked for before its turn is drawn then.
    static void prepare(QList<Request> requests);
    /// Whether the icon is drawn and kept already.
    static bool isDrawn(const QString &name, const QColor &color, int size);
    /// Paints the glyph centred in `rect`; an unknown name paints nothing.
    static void paint(QPainter *painter, const QRectF &rect, const QString &name,
                      const QColor &color, int size);
};

} // namespace veltora::ui
