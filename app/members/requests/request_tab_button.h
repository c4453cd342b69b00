#pragma once

#include <QFrame>

class QLabel;

namespace veltora::members {

/// A tab of the requests centre: its label and, while at least one request of the tab is
/// pending, a red badge with that number.
class RequestTabButton : public QFrame
{
    Q_OBJECT

public:
    explicit RequestTabButton(const QString &label, QWidget *parent = nullptr);

    QString label() const;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setCount(int count);
    int count() const { return m_count; }
    QLabel *badge() const { return m_badge; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void restyle();

    QLabel *m_label = nullptr;
    QLabel *m_badge = nullptr;
    bool m_selected = false;
    int m_count = 0;
};

} // namespace veltora::members
