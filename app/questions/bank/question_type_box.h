#pragma once

#include <QAbstractButton>

namespace veltora::questions {

/// A selectable box naming a question type; the marked box is the type being entered.
class QuestionTypeBox : public QAbstractButton
{
    Q_OBJECT

public:
    QuestionTypeBox(const QString &label, const QString &type, QWidget *parent = nullptr);

    QString type() const { return m_type; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_type;
    bool m_marked = false;
};

} // namespace veltora::questions
