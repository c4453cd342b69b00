#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>

class QPainter;
class QRect;

namespace veltora::questions {

/// Plain text in one font laid out in lines of a given width, as the preview cards measure
/// and draw it: lines break at spaces and line ends, and a word wider than a line where it
/// stops fitting. Each word is measured once and its width kept, so that laying out tens of
/// thousands of cards costs about as much as reading their words.
class PreviewText
{
public:
    explicit PreviewText(const QFont &font = QFont());

    const QFont &font() const { return m_font; }

    /// The lines of `text` within `width` pixels; one empty line for empty text.
    QStringList lines(const QString &text, int width);
    /// The height of lines(text, width) drawn one under the other.
    int height(const QString &text, int width);
    /// The width of `text` on one line, as the sum of its words and spaces.
    qreal advance(const QString &text);
    /// Draws lines(text, rect.width()) one under the other from the top left of `rect`.
    void draw(QPainter &painter, const QRect &rect, const QString &text);

private:
    /// Calls `line` with the start and length of each line of `text` within `width`;
    /// answers the number of lines.
    template<typename Line>
    int wrap(const QString &text, int width, Line line);
    qreal wordAdvance(QStringView word);

    QFont m_font;
    QFontMetricsF m_metrics;
    int m_lineSpacing = 0;
    QHash<QString, qreal> m_advances;
};

} // namespace veltora::questions
