#include "app/ui/wrapping_label.h"

#include <QEvent>

namespace veltora::ui {

namespace {

constexpr QChar kBreak(0x200B);

} // namespace

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const
{
    if (Basis now = basis(); now != m_basis) {
        forget();
        m_basis = std::move(now);
    }
    for (const Height &known : m_heights) {
        if (known.width == width)
            return known.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_heights[m_next] = {width, height};
    m_next = (m_next + 1) % m_heights.size();
    return height;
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
        forget();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

WrappingLabel::Basis WrappingLabel::basis() const
{
    return {text(), textFormat(), alignment(), wordWrap(), margin(), indent()};
}

void WrappingLabel::forget() const
{
    m_heights.fill({});
    m_next = 0;
}

} // namespace veltora::ui
