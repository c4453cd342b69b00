#pragma once

#include <QLabel>

namespace veltora::ui {

/// A label of one line (or of a few, set by setMaximumLines) that may be narrower than its
/// text: it then shows the text broken at words and cut with an ellipsis, and the whole
/// text as its tooltip. It asks for the whole text's width but makes do with
/// `minimumWidth` (plain text only).
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, int minimumWidth, QWidget *parent = nullptr);

    QString fullText() const { return m_text; }
    void setFullText(const QString &text);
    /// At most `lines` lines, the label as tall as they are; one by default.
    void setMaximumLines(int lines);

    /// `text` wrapped at words into at most `lines` lines of `width` pixels, the last
    /// one cut with an ellipsis when the text goes on.
    static QString elideToLines(const QString &text, const QFontMetrics &metrics, int width,
                                int lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showElided();

    QString m_text;
    int m_minimumWidth;
    int m_lines = 1;
};

} // namespace veltora::ui
