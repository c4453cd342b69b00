/*
 * Lays plain text out in lines of a given width for the preview cards, and keeps the measured
 * width of each word in a per-font cache. wrap() is the only line-breaking pass. lines(), height()
 * and draw() reuse it with different callbacks, and every width comes from wordAdvance(), which
 * reads m_advances or asks the font metrics. The cache is dropped as a whole once it holds
 * kMaxKeptWords entries, so its size stays bounded.
 */
#include "app/questions/bank/preview_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <cmath>

namespace veltora::questions {

namespace {

/// Words kept per font; past that the widths are measured afresh.
constexpr qsizetype kMaxKeptWords = 200000;
/// Longer runs of characters without a space are measured from their characters.
constexpr qsizetype kMaxKeptWordLength = 64;

} // namespace

PreviewText::PreviewText(const QFont &font)
    : m_font(font)
    , m_metrics(font)
    , m_lineSpacing(QFontMetrics(font).lineSpacing())
{}

qreal PreviewText::wordAdvance(QStringView word)
{
    if (word.isEmpty())
        return 0;
    // A long run without spaces is not worth keeping: it is summed from its characters.
    if (word.size() > kMaxKeptWordLength) {
        qreal total = 0;
        for (qsizetype i = 0; i < word.size();) {
            // A surrogate pair is measured as one unit, so a character outside the basic plane is
            // never split in two.
            const qsizetype step = word.at(i).isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
            total += wordAdvance(word.mid(i, step));
            i += step;
        }
        return total;
    }
    const QString key = word.toString();
    const auto kept = m_advances.constFind(key);
    if (kept != m_advances.constEnd())
        return *kept;
    // At the limit the whole cache is emptied; later words are measured again and kept afresh.
    if (m_advances.size() >= kMaxKeptWords)
        m_advances.clear();
    const qreal advance = m_metrics.horizontalAdvance(key);
    m_advances.insert(key, advance);
    return advance;
}

template<typename Line>
int PreviewText::wrap(const QString &text, int width, Line line)
{
    const qreal space = wordAdvance(u" ");
    // A width below 1 is taken as 1, so every word starts its own line and words of several
    // characters are broken into pieces.
    const qreal limit = qMax(1, width);
    int count = 0;
    qsizetype paragraph = 0;
    // The "<=" makes text ending in '\n' end with an empty line. Empty text gives one empty line:
    // paragraphEnd is 0, the word loop is skipped, line(0, 0) runs once and paragraph becomes 1.
    while (paragraph <= text.size()) {
        qsizetype paragraphEnd = text.indexOf(QLatin1Char('\n'), paragraph);
        if (paragraphEnd < 0)
            paragraphEnd = text.size();
        qsizetype lineStart = paragraph;
        qsizetype lineEnd = paragraph; // past the last word on the line
        qreal lineWidth = 0;
        bool lineHasWord = false;
        qsizetype at = paragraph;
        while (at < paragraphEnd) {
            // Consecutive spaces produce empty words of zero width, but each still adds one space
            // width to the line.
            qsizetype wordEnd = text.indexOf(QLatin1Char(' '), at);
            if (wordEnd < 0 || wordEnd > paragraphEnd)
                wordEnd = paragraphEnd;
            const QStringView word = QStringView(text).mid(at, wordEnd - at);
            const qreal advance = wordAdvance(word);
            const qreal needed = lineHasWord ? lineWidth + space + advance : advance;
            // The first word of a line is always placed. A later word that would pass the limit
            // closes the line at lineEnd, which excludes the separating space. With a limit of
            // 100, a space of 5 and words of 60 and 40, the total is 105, so the 40 starts a new
            // line.
            if (lineHasWord && needed > limit) {
                line(lineStart, lineEnd - lineStart);
                ++count;
                lineStart = at;
                lineWidth = advance;
            } else {
                lineWidth = needed;
            }
            lineHasWord = true;
            // A word wider than a whole line is broken where it stops fitting, character by
            // character, each measured once: a word of any length costs one pass.
            if (lineStart == at && lineWidth > limit && word.size() > 1) {
                qsizetype pieceStart = 0;
                qreal taken = 0;
                for (qsizetype i = 0; i < word.size();) {
                    const qsizetype step = word.at(i).isHighSurrogate() && i + 1 < word.size()
                                               ? 2
                                               : 1;
                    const qreal character = wordAdvance(word.mid(i, step));
                    if (i > pieceStart && taken + character > limit) {
                        line(at + pieceStart, i - pieceStart);
                        ++count;
                        pieceStart = i;
                        taken = 0;
                    }
                    taken += character;
                    i += step;
                }
                lineStart = at + pieceStart;
                lineWidth = taken;
            }
            lineEnd = wordEnd;
            at = wordEnd + 1;
        }
        // Every paragraph ends with one emitted line, so an empty paragraph still counts as a
        // line.
        line(lineStart, qMax<qsizetype>(0, lineEnd - lineStart));
        ++count;
        paragraph = paragraphEnd + 1;
    }
    return count;
}

QStringList PreviewText::lines(const QString &text, int width)
{
    QStringList lines;
    wrap(text, width, [&text, &lines](qsizetype start, qsizetype length) {
        lines.append(text.mid(start, length));
    });
    return lines;
}

int PreviewText::height(const QString &text, int width)
{
    // The number of lines times the line spacing, with nothing collected; 3 lines at a spacing of
    // 17 give 51.
    return wrap(text, width, [](qsizetype, qsizetype) {}) * m_lineSpacing;
}

qreal PreviewText::advance(const QString &text)
{
    qreal total = 0;
    bool first = true;
    for (const QStringView word : QStringView(text).split(QLatin1Char(' '))) {
        // Measured the same way wrap() measures: each word's width plus one space width per
        // separator.
        total += (first ? 0 : wordAdvance(u" ")) + wordAdvance(word);
        first = false;
    }
    return total;
}

void PreviewText::draw(QPainter &painter, const QRect &rect, const QString &text)
{
    painter.setFont(m_font);
    // The first baseline sits one ascent below the rect's top. Lines are not clipped to the rect's
    // height.
    qreal baseline = rect.top() + m_metrics.ascent();
    for (const QString &line : lines(text, rect.width())) {
        painter.drawText(QPointF(rect.left(), baseline), line);
        baseline += m_lineSpacing;
    }
}

} // namespace veltora::questions
