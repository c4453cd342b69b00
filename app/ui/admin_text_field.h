#pragma once

#include "app/ui/capped_text_edit.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace veltora::ui {

/// A labelled text field of the dark theme. The field itself holds the text: callers
/// read and set it with text()/setText() and follow edits through textChanged().
/// `maxLines` 1 gives a one-line field; any other value a multi-line field that shows
/// that many lines and in which Enter starts a new line, and which takes at most
/// `maxLength` characters (a longer paste is cut, with a message; see CappedTextEdit).
class AdminTextField : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString label;
        QString hint; ///< optional placeholder
        int maxLines = 1;
        QString icon; ///< optional leading Material icon
        int maxLength
            = CappedTextEdit::kDefaultMaxLength; ///< the most characters of a multi-line field
        /// The label in upper case, as the panel's own forms show it; false shows it as
        /// written, for the forms that show their labels so.
        bool upperCaseLabel = true;
    };

    static constexpr int kRadius = 14;
    static constexpr int kIconSize = 20;
    static constexpr int kLabelGap = 8;

    explicit AdminTextField(const Params &params, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isMultiLine() const { return m_plainTextEdit != nullptr; }
    /// The one-line editor, or null for a multi-line field.
    QLineEdit *lineEdit() const { return m_lineEdit; }
    /// The multi-line editor, or null for a one-line field.
    QPlainTextEdit *plainTextEdit() const { return m_plainTextEdit; }
    /// The label as shown (upper case).
    QString labelText() const;
    /// The border colour of the field as it is drawn now.
    QColor borderColor() const;
    /// The border's colour while the field has the focus (the theme's cyan by default).
    void setFocusColor(const QColor &color);
    /// Inner spacing of the field box (left, top, right, bottom).
    QMargins fieldPadding() const;

signals:
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *editor() const;

    QLabel *m_label = nullptr;
    QWidget *m_box = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QPlainTextEdit *m_plainTextEdit = nullptr;
    QColor m_focusColor;
};

} // namespace veltora::ui
