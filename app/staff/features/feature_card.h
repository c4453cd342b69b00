#pragma once

#include "app/staff/features/feature_item.h"
#include "app/ui/card_frame.h"

class QLabel;
class QPushButton;

namespace veltora::staff {

/// One feature in the grid: title, status badge, note (or its code and category), the
/// number of supporters and "Düzenle". The border takes the status colour.
class FeatureCard : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit FeatureCard(QWidget *parent = nullptr);

    void show(const FeatureItem &item);
    const FeatureItem &item() const { return m_item; }

    QLabel *badge() const { return m_badge; }
    QLabel *noteLine() const { return m_note; }
    QLabel *supportLine() const { return m_support; }
    QPushButton *editButton() const { return m_edit; }

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    void editRequested(const QString &key);

private:
    FeatureItem m_item;
    QLabel *m_title = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_support = nullptr;
    QPushButton *m_edit = nullptr;
};

} // namespace veltora::staff
