#pragma once

#include <QWidget>

class QPushButton;

namespace veltora::ui {
class CardListView;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::staff {

class CreatePromoDialog;

/// "Promosyon Kodları": the live list of gift codes, newest first, with deletion, and the
/// dialog that defines a new code.
class PromoCodeManagementView : public QWidget
{
    Q_OBJECT

public:
    explicit PromoCodeManagementView(QWidget *parent = nullptr);

    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *list() const { return m_list; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *batchButton() const { return m_batch; }

    /// Opens the code dialog.
    CreatePromoDialog *showCreatePromoDialog();

private:
    void deleteCode(const QString &id);

    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_batch = nullptr;
};

} // namespace veltora::staff
