/*
 * A QLabel that caches its height-for-width answers and, for selectable wrapped plain text,
 * measures with a private QTextDocument. Every query first calls `follow`, which compares a
 * snapshot of the label's properties (`Basis`) and its minimum size with the previous ones and
 * drops stale results. `event` drops them on font, style, contents-rectangle and direction
 * changes. Heights are kept in a four-slot ring, and the size hints are computed once per basis.
 * `breakable` inserts zero-width spaces into long runs of letters so that they can wrap.
 */
#include "app/ui/wrapping_label.h"

#include <QEvent>
#include <QTextDocument>
#include <QTextFrame>
#include <QtMath>

namespace veltora::ui {

namespace {

// U+200B, the zero-width space: it draws nothing, but a line may break at it.
constexpr QChar kBreak(0x200B);

} // namespace

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
}

WrappingLabel::~WrappingLabel() = default;

int WrappingLabel::heightForWidth(int width) const
{
    follow();
    // A hit among the four slots returns without any layout.
    for (const Height &known : m_heights) {
        if (known.width == width)
            return known.height;
    }
    const int height = measuresByDocument() ? measured(width).height()
                                            : QLabel::heightForWidth(width);
    // The ring overwrites the oldest entry: `m_next` cycles 0, 1, 2, 3, 0, so a fifth new width
    // replaces the first.
    m_heights[m_next] = {width, height};
    m_next = (m_next + 1) % m_heights.size();
    return height;
}

QSize WrappingLabel::sizeHint() const
{
    const Hints *hints = documentHints();
    return hints ? hints->best : QLabel::sizeHint();
}

QSize WrappingLabel::minimumSizeHint() const
{
    const Hints *hints = documentHints();
    return hints ? hints->minimum : QLabel::minimumSizeHint();
}

const WrappingLabel::Hints *WrappingLabel::documentHints() const
{
    // Polishing first lets the style set the font and margins before they are read into the basis.
    ensurePolished();
    if (!measuresByDocument())
        return nullptr;
    follow();
    if (!m_hints) {
        // As QLabel: the best size, the height of one line and the width of the widest word.
        const QSize best = measured(-1);
        // A text width of 0 makes the document as wide as its widest word. The height at the
        // largest width is one line, capped at the best height for a text with no lines.
        m_hints = Hints{best, QSize(measured(0).width(),
                                    qMin(measured(QWIDGETSIZE_MAX).height(), best.height()))};
    }
    return &*m_hints;
}

bool WrappingLabel::measuresByDocument() const
{
    // This holds only for selectable or editable plain text: a read-only label leaves the
    // measuring to QLabel.
    return textFormat() == Qt::PlainText && wordWrap() && margin() == 0 && frameWidth() == 0
           && pixmap().isNull() && !movie() && picture().isNull()
           && (textInteractionFlags()
               & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable));
}

QSize WrappingLabel::measured(int width) const
{
    if (!m_document) {
        // Set up as QLabel sets up the document it shows.
        m_document = std::make_unique<QTextDocument>();
        m_document->setUndoRedoEnabled(false);
        m_document->setDefaultFont(font());
        m_document->setPlainText(text());
        QTextOption option = m_document->defaultTextOption();
        option.setAlignment(alignment());
        option.setWrapMode(QTextOption::WordWrap);
        m_document->setDefaultTextOption(option);
        QTextFrameFormat frame = m_document->rootFrame()->frameFormat();
        frame.setMargin(0);
        m_document->rootFrame()->setFrameFormat(frame);
    }
    // As in QLabel, a minimum width widens the width the text is laid out at.
    if (minimumWidth() > 0)
        width = qMax(width, minimumWidth());
    const QMargins margins = contentsMargins();
    QSize around(margins.left() + margins.right(), margins.top() + margins.bottom());
    // An indent stands on the side the text is aligned to.
    if (const int indented = indent(); indented > 0) {
        if (alignment() & (Qt::AlignLeft | Qt::AlignRight))
            around.rwidth() += indented;
        if (alignment() & (Qt::AlignTop | Qt::AlignBottom))
            around.rheight() += indented;
    }
    // Example: width 100 with 4 px contents margins on each side lays the text out at 92. A
    // negative width lets `adjustSize` choose the document's ideal width.
    if (width >= 0)
        m_document->setTextWidth(qMax(width - around.width(), 0));
    else
        m_document->adjustSize();
    const QSizeF size = m_document->size();
    // The document's fractional size is rounded up, the margins are added back, and the result
    // never falls below minimumSize.
    return (QSize(qCeil(size.width()), qCeil(size.height())) + around).expandedTo(minimumSize());
}

void WrappingLabel::setOutsideText(const QString &text)
{
    setTextFormat(Qt::PlainText);
    setText(breakable(text));
}

QString WrappingLabel::breakable(const QString &text)
{
    // Runs up to this length are words and break only at their ends.
    constexpr int kLongestWord = 24;
    constexpr int kPiece = 8;
    QString out;
    out.reserve(text.size() + text.size() / kPiece);
    int run = 0;
    // Example: in a 40-letter run, `run` reaches 25 and 33 with a remainder of 1, so breaks go
    // before those two letters. A space or an existing break mark restarts the count. No break
    // goes between surrogate halves or before a combining mark.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isSpace() || ch == kBreak) {
            run = 0;
        } else if (++run > kLongestWord && run % kPiece == 1 && !ch.isLowSurrogate()
                   && ch.category() != QChar::Mark_NonSpacing) {
            out += kBreak;
        }
        out += ch;
    }
    return out;
}

bool WrappingLabel::hasBreaks(const QString &text)
{
    return text.contains(kBreak);
}

QString WrappingLabel::withoutBreaks(QString text)
{
    return text.remove(kBreak);
}

bool WrappingLabel::event(QEvent *event)
{
    // A new font, style sheet or margins send one of these.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        // These events change what the cached sizes were measured with, so everything is dropped.
        forget();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

WrappingLabel::Basis WrappingLabel::basis() const
{
    return {text(),   textFormat(),           alignment(), wordWrap(),        margin(),
            indent(), textInteractionFlags(), font(),      contentsMargins(), frameWidth()};
}

void WrappingLabel::follow() const
{
    // This catches changes such as setText, which reach the cached sizes without an event.
    if (Basis now = basis(); now != m_basis) {
        forget();
        m_basis = std::move(now);
    }
    // A new minimum size clears only the heights and keeps the document and hints.
    if (minimumSize() != m_minimum) {
        m_heights.fill({});
        m_next = 0;
        m_minimum = minimumSize();
    }
}

void WrappingLabel::forget() const
{
    m_heights.fill({});
    m_next = 0;
    // The document is rebuilt on the next measure with the current text, font and alignment.
    m_document.reset();
    m_hints.reset();
}

} // namespace veltora::ui
