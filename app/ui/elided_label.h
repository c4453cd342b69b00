#pragma once

#include <QLabel>

namespace veltora::ui {

/// A one-line label that may be narrower than its text: it then shows the text cut with
/// an ellipsis, and the whole text as its tooltip. It asks for the whole text's width but
/// makes do with `minimumWidth` (plain text only).
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, int minimumWidth, QWidget *parent = nullptr);

    QString fullText() const { return m_text; }
    void setFullText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showElided();

    QString m_text;
    int m_minimumWidth;
};

} // namespace veltora::ui
