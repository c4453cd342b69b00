#pragma once

#include <QWidget>

class QLabel;

namespace veltora::content {

/// A share text in a selectable, monospaced box of full width.
class DailySharePreviewBox : public QWidget
{
    Q_OBJECT

public:
    explicit DailySharePreviewBox(const QString &text = QString(), QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    /// Shows at most `lines` lines of the text; 0 shows all of it.
    void setMaximumLines(int lines);

private:
    QLabel *m_label = nullptr;
};

} // namespace veltora::content
