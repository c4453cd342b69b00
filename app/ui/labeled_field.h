#pragma once

#include "app/ui/capped_text_edit.h"

#include <QWidget>

class QLabel;

namespace veltora::ui {

/// An input of the question bank's forms: the label above a filled dark field and,
/// after a failed check, the check's message under it. The field is a QLineEdit, a
/// QPlainTextEdit or a QComboBox.
class LabeledField : public QWidget
{
    Q_OBJECT

public:
    LabeledField(const QString &label, QWidget *editor, QWidget *parent = nullptr);

    /// A one-line field, or a text field showing `lines` lines that takes at most
    /// `maxLength` characters (see CappedTextEdit).
    static LabeledField *text(const QString &label, int lines = 1, QWidget *parent = nullptr,
                              int maxLength = CappedTextEdit::kDefaultMaxLength);

    QWidget *editor() const { return m_editor; }
    QString labelText() const;
    /// The text of a one-line or multi-line field.
    QString text() const;
    void setText(const QString &text);
    /// The grey hint a one-line or multi-line field shows while it is empty.
    void setPlaceholderText(const QString &hint);

    /// Shows `message` under the field; an empty text hides it.
    void setError(const QString &message);
    QString error() const;

private:
    QLabel *m_label = nullptr;
    QWidget *m_editor = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace veltora::ui
