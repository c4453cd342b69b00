#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace veltora::content {

/// The look of a lesson in the deck studio: its glyph (Material Icons name) and colour.
struct HapLessonStyle
{
    QString glyph;
    QColor color;

    /// The style shown for `lesson`: the table's, or the book glyph in slate 64748B.
    static HapLessonStyle shown(const QString &lesson);
    /// The style a saved deck of `lesson` takes: the table's, or book in 9E9E9E.
    static HapLessonStyle saved(const QString &lesson);
    /// The lessons the deck sheet offers for an exam group, in order (none for "all").
    static QStringList lessonsOf(const QString &examGroup);
    /// Six lower-case hexadecimal digits RRGGBB, as a deck stores its colour.
    static QString storedColor(const QColor &color);
    /// The decimal code point of a glyph, as a deck stores its icon.
    static QString storedIcon(const QString &glyph);
};

} // namespace veltora::content
