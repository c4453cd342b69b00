#pragma once

#include "app/dashboard/staff_context.h"
#include "app/dashboard/viewer_aware_screen.h"
#include "app/ui/elided_label.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace veltora::ui {
class CardListView;
class ElidedLabel;
class LiveListModel;
class ProgressRing;
} // namespace veltora::ui

namespace veltora::staff {

/// "Yönetici Sohbeti": the staff's private chat room. The input row stands under the
/// header with the newest message right below it and older ones further down ("load
/// more" at the end); a message can answer another one, which it then quotes. Every sent
/// message is announced to all staff. Senders delete their own messages, head managers any.
class AdminChatView : public QWidget, public dashboard::ViewerAwareScreen
{
    Q_OBJECT

public:
    static inline const QString kNoAccess = QStringLiteral("Bu alana erişim yetkiniz yok.");
    static inline const QString kSignedOut = QStringLiteral("Gönderilemedi: Oturum açılmamış!");
    static inline const QString kTooLong = QStringLiteral(
        "Mesaj çok uzun: en fazla 4000 karakter gönderilebilir.");
    static constexpr int kScrollDelayMs = 100;
    static constexpr int kScrollDurationMs = 300;

    AdminChatView(const QString &viewerRole, const dashboard::StaffContext &viewer,
                  QWidget *parent = nullptr);
    ~AdminChatView() override;

    /// The room stays as it is, with the typed message and the answered one; the
    /// messages' delete actions and the next message follow the new role. A role that is
    /// not staff sees the notice in place of the room.
    void viewerChanged(const QString &role, const QMap<QString, bool> &permissions) override;

    /// Whether the room is shown (the viewer is staff).
    bool showsRoom() const;
    ui::CardListView *messageList() const { return m_list; }
    ui::LiveListModel *messages() const { return m_model; }
    QLineEdit *messageField() const { return m_field; }
    QPushButton *sendButton() const { return m_send; }
    QWidget *replyBar() const { return m_replyBar; }
    QLabel *replyNameLabel() const { return m_replyName; }
    ui::ElidedLabel *replyTextLabel() const { return m_replyText; }
    QToolButton *replyCloseButton() const { return m_replyClose; }
    QLabel *roomErrorLabel() const { return m_roomError; }
    bool isSending() const { return m_sending; }
    /// The message the next one answers, as the room showed it.
    std::optional<firestore::Map> replyTarget() const { return m_replyTarget; }

    void setReplyTarget(const firestore::Map &message);
    void clearReplyTarget();
    /// Sends the input field's text (the send button and Enter).
    QCoro::Task<void> sendAdminMessage();
    QCoro::Task<void> deleteMessage(QString messageId);

signals:
    /// After a send ran to its end, stored or not.
    void sendFinished();

private:
    QWidget *buildInputRow();
    void updateSending();
    void showRoomState();
    void scrollToNewest();
    /// The sender name: the viewer's name, the profile's now, the e-mail address's local
    /// part, else "Yönetici" or "Admin" by the role.
    QCoro::Task<QString> senderName();

    QString m_role;
    dashboard::StaffContext m_viewer;
    std::optional<firestore::Map> m_replyTarget;
    QWidget *m_header = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_denied = nullptr;
    bool m_sending = false;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
    QLabel *m_roomError = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_send = nullptr;
    ui::ProgressRing *m_sendingRing = nullptr;
    QWidget *m_replyBar = nullptr;
    ui::ElidedLabel *m_replyName = nullptr;
    ui::ElidedLabel *m_replyText = nullptr;
    QToolButton *m_replyClose = nullptr;
};

} // namespace veltora::staff
