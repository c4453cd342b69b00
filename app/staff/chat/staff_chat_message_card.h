#pragma once

#include "app/ui/elided_label.h"
#include "platform/firestore/document_snapshot.h"

#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace veltora::staff {

class StaffChatAvatar;

/// One message of the staff chat: the viewer's own on the right, others' on the left, with
/// the sender's avatar, name and role badge, the quoted message of an answer, the text, the
/// time and the answer and delete actions.
class StaffChatMessageCard : public QWidget
{
    Q_OBJECT

public:
    StaffChatMessageCard(const QString &viewerUid, const QString &viewerRole,
                         QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &message);
    /// The viewer's role changed: a head manager may delete every message.
    void setViewerRole(const QString &viewerRole);

    QString messageId() const { return m_id; }
    bool isOwn() const { return m_own; }
    QFrame *bubble() const { return m_bubble; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *badgeLabel() const { return m_badge; }
    QLabel *textLabel() const { return m_text; }
    QLabel *timeLabel() const { return m_time; }
    QFrame *quoteBox() const { return m_quote; }
    QLabel *quoteNameLabel() const { return m_quoteName; }
    ui::ElidedLabel *quoteTextLabel() const { return m_quoteText; }
    QToolButton *replyButton() const { return m_reply; }
    QToolButton *deleteButton() const { return m_delete; }
    StaffChatAvatar *avatar() const;

    /// The name a message shows: its `displayName`, else "Yönetici" or "Admin" by its role.
    static QString nameOf(const firestore::Map &message);
    /// The sending time as "HH:mm" in local time; empty while the server's time is unknown.
    static QString timeOf(const firestore::Value &createdAt);

    int heightForWidth(int width) const override;

signals:
    void replyRequested(const firestore::Map &message);
    void deleteRequested(const QString &messageId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Fits the bubble and its text to a card `width` wide (0: the card's own width).
    void fitBubble(int width = 0);

    QString m_viewerUid;
    bool m_viewerIsHeadManager = false;
    QString m_id;
    firestore::Map m_data;
    bool m_own = false;
    QHBoxLayout *m_row = nullptr;
    StaffChatAvatar *m_leftAvatar = nullptr;
    StaffChatAvatar *m_rightAvatar = nullptr;
    QFrame *m_bubble = nullptr;
    ui::ElidedLabel *m_name = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_badgeIcon = nullptr;
    QFrame *m_quote = nullptr;
    QLabel *m_quoteName = nullptr;
    ui::ElidedLabel *m_quoteText = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_time = nullptr;
    QToolButton *m_reply = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::staff
