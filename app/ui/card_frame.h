#pragma once

#include <QColor>
#include <QWidget>

namespace veltora::questions {

/// A rounded card of the surface colour with a thin border, for the question bank's
/// question and test cards.
class CardFrame : public QWidget
{
    Q_OBJECT

public:
    explicit CardFrame(QWidget *parent = nullptr);

    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor &color, qreal width = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border;
    qreal m_borderWidth = 1;
};

} // namespace veltora::questions
