#pragma once

#include "app/ui/card_frame.h"
#include "app/ui/elided_label.h"
#include "platform/firestore/document_snapshot.h"

class QLabel;
class QToolButton;

namespace veltora::staff {

class StoreItemVisual;

/// One storefront item in the list: its drawing, name, the line of type, price and
/// premium mark, and the edit and delete buttons.
class StoreItemCard : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit StoreItemCard(QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &doc);
    QString itemId() const { return m_id; }
    QString nameText() const;
    QString detailText() const;
    StoreItemVisual *visual() const { return m_visual; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }

    /// "FRAME • 250 VP • Premium" from the stored fields.
    static QString detailOf(const firestore::Map &fields);
    /// The stored item as the form and the drawing take it: its fields plus `id`.
    static firestore::Map itemOf(const firestore::DocumentSnapshot &doc);

signals:
    void editRequested(const firestore::Map &item);
    void deleteRequested(const QString &id);

private:
    QString m_id;
    firestore::Map m_item;
    StoreItemVisual *m_visual = nullptr;
    ui::ElidedLabel *m_name = nullptr;
    QLabel *m_detail = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::staff
