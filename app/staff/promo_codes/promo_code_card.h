#pragma once

#include "app/ui/card_frame.h"
#include "platform/firestore/document_snapshot.h"

class QLabel;
class QToolButton;

namespace veltora::staff {

/// One gift code in the list: the code, its reward and uses, and the delete button.
class PromoCodeCard : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit PromoCodeCard(QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &doc);
    QString codeId() const { return m_id; }
    QString codeText() const;
    QString detailText() const;
    QToolButton *deleteButton() const { return m_delete; }

    /// "Tür: points • Değer: 50 • Kullanım: 0/100" from the stored fields.
    static QString detailOf(const firestore::Map &fields);

signals:
    void deleteRequested(const QString &id);

private:
    QString m_id;
    QLabel *m_code = nullptr;
    QLabel *m_detail = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::staff
