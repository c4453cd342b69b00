/*
 * Caps a plain text editor at a number of characters by catching the three ways input arrives:
 * pasted or dropped mime data, key presses, and input method commits. Each path asks room() how
 * many characters may replace the current selection. Input that fits goes to QPlainTextEdit
 * unchanged. Anything longer is shortened with cut(), which never splits a surrogate pair, and is
 * then passed on, or for a key press dropped, after which tellCut() shows a warning bar.
 */
#include "app/ui/capped_text_edit.h"

#include "app/ui/transient_message_bar.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

namespace veltora::ui {

CappedTextEdit::CappedTextEdit(int maxLength, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maxLength(qMax(0, maxLength))
{}

int CappedTextEdit::length() const
{
    // The document counts one separator after its last line.
    return document()->characterCount() - 1;
}

QString CappedTextEdit::cutMessage(int maxLength)
{
    return QStringLiteral("Bu alana en fazla %1 karakter yazılabilir; fazlası alınmadı.")
        .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(maxLength));
}

int CappedTextEdit::room() const
{
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    // The selection is about to be replaced, so it does not count against the cap. With a cap of
    // 10, 8 characters and 3 selected, room is 10 - 5 = 5. Text already over the cap gives 0, not
    // a negative room.
    return qMax(0, m_maxLength - (length() - selected));
}

QString CappedTextEdit::cut(const QString &text, int room)
{
    if (text.size() <= room)
        return text;
    int end = room;
    // A cut right after a high surrogate would leave half a pair, so that half goes too. With room
    // 3 and "ab" followed by an emoji (4 UTF-16 units), the end moves from 3 to 2 and "ab" is
    // kept, one less than room.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

void CappedTextEdit::tellCut()
{
    TransientMessageBar::show(this, cutMessage(m_maxLength), TransientMessageBar::Kind::Warning);
}

void CappedTextEdit::insertFromMimeData(const QMimeData *source)
{
    // Null sources, read-only editors and data with no text (images, for instance) keep the
    // default handling.
    if (!source || isReadOnly() || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const int fits = room();
    if (text.size() <= fits) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Only what fits reaches the document: laying out the rest would hold the window.
    QTextCursor cursor = textCursor();
    // insertText replaces the selection with the cut text, and setTextCursor hands the moved
    // cursor back to the editor so the caret lands after it.
    cursor.insertText(cut(text, fits));
    setTextCursor(cursor);
    ensureCursorVisible();
    tellCut();
}

void CappedTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // By the text, not the modifiers: AltGr types letters with Ctrl and Alt held.
    const bool adds = !isReadOnly()
                      && (newLine || (!typed.isEmpty() && typed.at(0).isPrint()));
    // Enter or Return adds one character (a line break); otherwise the whole typed string must
    // fit. Keys that add nothing, such as deletes and arrows, always pass, even at the cap.
    if (adds && room() < (newLine ? 1 : typed.size())) {
        event->accept();
        tellCut();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CappedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const int fits = room();
    if (commit.size() <= fits || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The preedit text and its attributes are kept so composition continues; only the committed
    // part is cut, and it still replaces the same range.
    QInputMethodEvent shortened(event->preeditString(), event->attributes());
    shortened.setCommitString(cut(commit, fits), event->replacementStart(),
                              event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&shortened);
    // The original event is marked handled, since the shortened copy carried its effect to the
    // editor.
    event->accept();
    tellCut();
}

} // namespace veltora::ui
