/*
 * Stacks a caption, an editor and a hidden error line in one column; the editor is reparented and
 * decorated by QuestionFormStyle. text(), setText() and setPlaceholderText() reach the editor by
 * its type and serve QLineEdit and QPlainTextEdit only. The error line's own visibility is the
 * error state that error() reports.
 */
#include "app/ui/labeled_field.h"

#include "app/ui/capped_text_edit.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace veltora::ui {

LabeledField::LabeledField(const QString &label, QWidget *editor, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_label = QuestionFormStyle::label(label, Theme::textSecondary(), 12, QFont::DemiBold, this);
    column->addWidget(m_label);
    // An empty label hides the caption, but the caption widget still exists.
    m_label->setVisible(!label.isEmpty());
    editor->setParent(this);
    QuestionFormStyle::decorateInput(editor);
    column->addWidget(editor);
    m_error = QuestionFormStyle::label(QString(), Theme::errorText(), 12, QFont::Normal, this);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->hide();
    column->addWidget(m_error);
    // The field keeps its hinted height and never stretches vertically.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

LabeledField *LabeledField::text(const QString &label, int lines, QWidget *parent, int maxLength)
{
    // A one-line field is a QLineEdit, and maxLength does not apply to it.
    if (lines <= 1)
        return new LabeledField(label, new QLineEdit, parent);
    auto edit = new CappedTextEdit(maxLength);
    // Tab moves focus instead of inserting a tab character.
    edit->setTabChangesFocus(true);
    const int lineHeight = QFontMetrics(Theme::bodyFont(14)).lineSpacing();
    // For example, 3 lines with a 20-pixel line spacing give 90 pixels.
    edit->setFixedHeight(lines * lineHeight + 30);
    return new LabeledField(label, edit, parent);
}

QString LabeledField::labelText() const
{
    return m_label->text();
}

QString LabeledField::text() const
{
    if (auto line = qobject_cast<QLineEdit *>(m_editor))
        return line->text();
    if (auto plain = qobject_cast<QPlainTextEdit *>(m_editor))
        return plain->toPlainText();
    // Any other editor answers an empty text, and the setters leave it unchanged.
    return QString();
}

void LabeledField::setText(const QString &text)
{
    if (auto line = qobject_cast<QLineEdit *>(m_editor))
        line->setText(text);
    else if (auto plain = qobject_cast<QPlainTextEdit *>(m_editor))
        plain->setPlainText(text);
}

void LabeledField::setPlaceholderText(const QString &hint)
{
    if (auto line = qobject_cast<QLineEdit *>(m_editor))
        line->setPlaceholderText(hint);
    else if (auto plain = qobject_cast<QPlainTextEdit *>(m_editor))
        plain->setPlaceholderText(hint);
}

void LabeledField::setError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

QString LabeledField::error() const
{
    // isVisibleTo(this) tests the error line relative to the field, so error() still answers while
    // the whole field is hidden.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

} // namespace veltora::ui
