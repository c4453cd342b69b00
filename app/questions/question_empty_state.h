#pragma once

#include <QWidget>

namespace veltora::questions {

/// The question bank's placeholder of an empty list: an icon (an inbox unless named)
/// over a muted text.
class QuestionEmptyState : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionEmptyState(const QString &text, QWidget *parent = nullptr,
                                const QString &icon = QStringLiteral("inbox"));

    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace veltora::questions
