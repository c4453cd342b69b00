#pragma once

#include "app/ui/elided_label.h"
#include "platform/firestore/document_snapshot.h"

#include <QWidget>

class QLabel;

namespace veltora::members {

class MemberAvatar;

/// One row of the member list: picture, name (red for a banned member), e-mail address
/// with the role in capitals, and a forward arrow. A click asks to open the member.
class MemberCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 76;

    explicit MemberCard(QWidget *parent = nullptr);

    void bind(const firestore::DocumentSnapshot &doc);
    QString uid() const { return m_uid; }
    QString nameText() const;
    QString detailText() const;
    QLabel *nameLabel() const { return m_name; }
    MemberAvatar *avatar() const { return m_avatar; }

signals:
    void activated(const QString &uid);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_uid;
    MemberAvatar *m_avatar = nullptr;
    ui::ElidedLabel *m_name = nullptr;
    ui::ElidedLabel *m_detail = nullptr;
};

} // namespace veltora::members
