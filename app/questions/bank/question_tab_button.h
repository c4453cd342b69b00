#pragma once

#include <QAbstractButton>

class QFontMetrics;

namespace veltora::questions {

/// One tab of the question bank: icon, label and, when above 0, a count badge.
class QuestionTabButton : public QAbstractButton
{
    Q_OBJECT

public:
    QuestionTabButton(const QString &icon, const QString &label, QWidget *parent = nullptr);

    int badgeCount() const { return m_badgeCount; }
    void setBadgeCount(int count);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// The label as drawn in \a width: whole, on two lines, or cut with "…".
    QString fittedLabel(const QFontMetrics &metrics, int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    int m_badgeCount = 0;
    bool m_selected = false;
};

} // namespace veltora::questions
