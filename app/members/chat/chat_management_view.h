#pragma once

#include "platform/firestore/listener_registration.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace veltora::ui {
class CardListView;
class LiveListModel;
class ProgressRing;
} // namespace veltora::ui

namespace veltora::members {

/// The moderation screen of the members' chat room: the newest messages live, deleting
/// single messages or the newest 50, the room's slow mode, and messages written by staff
/// (with a push to the room's topic).
class ChatManagementView : public QWidget
{
    Q_OBJECT

public:
    /// `staffUid` is the signed-in staff account; empty when nobody is signed in.
    explicit ChatManagementView(const QString &staffUid, QWidget *parent = nullptr);
    ~ChatManagementView() override;

    ui::CardListView *messageList() const { return m_list; }
    ui::LiveListModel *messages() const { return m_model; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *slowModeChip() const { return m_slowMode; }
    QLineEdit *messageField() const { return m_field; }
    QPushButton *sendButton() const { return m_send; }
    bool isSending() const { return m_sending; }
    bool slowModeShown() const { return m_slowModeEnabled; }

private:
    void sendAdminMessage();
    void deleteMessage(const QString &messageId);
    void clearLatest();
    void toggleSlowMode();
    void showSlowMode(bool enabled);
    void updateSending();

    QString m_staffUid;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_slowMode = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_send = nullptr;
    ui::ProgressRing *m_sendingRing = nullptr;
    firestore::ListenerRegistration m_configListener;
    bool m_slowModeEnabled = false;
    bool m_sending = false;
};

} // namespace veltora::members
