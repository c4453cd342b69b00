#pragma once

#include "app/ui/painted_texts.h"

#include <QAbstractButton>

class QFontMetrics;

namespace veltora::questions {

/// One tab of the question bank: icon, label and, when above 0, a count badge.
class QuestionTabButton : public QAbstractButton, public ui::PaintedTexts
{
    Q_OBJECT
    Q_INTERFACES(veltora::ui::PaintedTexts)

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
    /// The label and the badge's count as painted at the tab's present size.
    QList<Text> paintedTexts() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// Where the parts of the tab are painted at its present size.
    struct Parts
    {
        QRectF icon;
        QRectF label;
        QString labelText;
        QRectF badge; ///< empty without a badge
        QString badgeText;
    };
    Parts parts() const;

    QString m_icon;
    int m_badgeCount = 0;
    bool m_selected = false;
};

} // namespace veltora::questions
