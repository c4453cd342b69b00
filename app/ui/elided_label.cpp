/*
 * Shows plain text in a label narrower than the text, cut at words with an ellipsis and with the
 * full text as tooltip. setFullText() and setMaximumLines() store the text and line count.
 * showElided() recomputes what is shown from the current content width and runs again on every
 * resize and font change, so the cut follows the label's size.
 */
#include "app/ui/elided_label.h"

#include <QEvent>

namespace veltora::ui {

QString ElidedLabel::elideToLines(const QString &text, const QFontMetrics &metrics, int width,
                                  int lines)
{
    // Long texts are only ever shown in part: the rest is never measured.
    const QStringList words = text.left(4000).simplified().split(QLatin1Char(' '),
                                                                 Qt::SkipEmptyParts);
    QStringList shown;
    QString line;
    // Words are packed greedily. With 2 lines and room for "aa bb" but not "aa bb cc", "aa bb"
    // closes line one, and "cc" with everything after it fills line two, cut at its end.
    for (int i = 0; i < words.size(); ++i) {
        const QString candidate = line.isEmpty() ? words[i] : line + QLatin1Char(' ') + words[i];
        if (metrics.horizontalAdvance(candidate) <= width) {
            line = candidate;
            continue;
        }
        // On the last allowed line the rest of the text is appended and cut once; with one line
        // this happens at the first word that overflows.
        if (int(shown.size()) == lines - 1) {
            line = candidate;
            for (int j = i + 1; j < words.size(); ++j)
                line += QLatin1Char(' ') + words[j];
            shown.append(metrics.elidedText(line, Qt::ElideRight, width));
            return shown.join(QLatin1Char('\n'));
        }
        if (!line.isEmpty())
            shown.append(line);
        line = words[i];
        // A single word wider than the width is cut on its own line, except on the last line,
        // where the final cut covers it.
        if (metrics.horizontalAdvance(line) > width && int(shown.size()) < lines - 1)
            line = metrics.elidedText(line, Qt::ElideRight, width);
    }
    if (!line.isEmpty())
        shown.append(metrics.elidedText(line, Qt::ElideRight, width));
    return shown.join(QLatin1Char('\n'));
}

ElidedLabel::ElidedLabel(const QString &text, int minimumWidth, QWidget *parent)
    : QLabel(parent)
    , m_minimumWidth(minimumWidth)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setMaximumLines(int lines)
{
    // Zero or negative counts become one line.
    m_lines = qMax(1, lines);
    updateGeometry();
    showElided();
}

void ElidedLabel::setFullText(const QString &text)
{
    // Line breaks read as spaces: the label breaks lines itself.
    m_text = text;
    m_text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    updateGeometry();
    // Cut only once laid out: before that the label has no width of its own.
    if (testAttribute(Qt::WA_WState_Visible))
        showElided();
    else
        QLabel::setText(m_text);
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // Several lines ask for exactly that many line spacings: 3 lines at 18 px spacing ask 54 px
    // plus the margins.
    const int height = m_lines > 1 ? fontMetrics().lineSpacing() * m_lines + m.top() + m.bottom()
                                   : QLabel::sizeHint().height();
    return QSize(fontMetrics().horizontalAdvance(m_text) + m.left() + m.right() + 1, height);
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    const int height = m_lines > 1 ? fontMetrics().lineSpacing() * m_lines
                                   : fontMetrics().height();
    // The width given up to is minimumWidth, or less when the whole text is narrower still.
    return QSize(qMin(m_minimumWidth, sizeHint().width()), height + m.top() + m.bottom());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showElided();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        showElided();
}

void ElidedLabel::showElided()
{
    const int room = contentsRect().width();
    const QString shown = m_lines > 1 ? elideToLines(m_text, fontMetrics(), room, m_lines)
                                      : fontMetrics().elidedText(m_text, Qt::ElideRight, room);
    setToolTip(shown == m_text ? QString() : m_text);
    // Every resize comes through here, so the text is only set when it differs.
    if (text() != shown)
        QLabel::setText(shown);
}

} // namespace veltora::ui
