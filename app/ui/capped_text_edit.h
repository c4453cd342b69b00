#pragma once

#include <QPlainTextEdit>

namespace veltora::ui {

/// A multi-line plain text input that takes at most maxLength() characters. A paste or a
/// drop that does not fit is cut to what fits and an orange message bar says so (a long
/// paste is cut before it reaches the editor, so it never holds the window up); typing
/// stops at the cap with the same message. Text the program sets is shown whole.
class CappedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    /// The cap of a field that names none: a few paragraphs.
    static constexpr int kDefaultMaxLength = 2000;

    explicit CappedTextEdit(int maxLength, QWidget *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength) { m_maxLength = qMax(0, maxLength); }
    /// The characters the text holds now (each line break counts one).
    int length() const;

    /// The message shown when input is cut at `maxLength` characters.
    static QString cutMessage(int maxLength);

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    /// How many characters may replace the selection.
    int room() const;
    /// `text` cut to `room` characters, never between the halves of a surrogate pair.
    static QString cut(const QString &text, int room);
    void tellCut();

    int m_maxLength;
};

} // namespace veltora::ui
