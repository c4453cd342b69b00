/*
 * The moderation screen builds a header, a tool row with the clear button and the slow-mode chip,
 * a message list fed by ChatStore's newest-messages query, and an input row for staff replies. The
 * constructor connects the controls and starts two feeds: the model's query, and a listener on the
 * settings document that drives showSlowMode. Each write (send, delete, clear, slow-mode switch)
 * runs as a coroutine that holds the view through a QPointer, so a view closed while a request is
 * pending is not touched when the await resumes. m_sending blocks a second send while one is
 * pending, and updateSending swaps the send button for the progress ring.
 */
#include "app/members/chat/chat_management_view.h"

#include "app/members/chat/chat_message_row.h"
#include "app/members/chat/chat_store.h"
#include "app/ui/theme.h"

#include "app/services/error_text.h"
#include "app/services/fcm_service.h"
#include "app/ui/admin_header.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/progress_ring.h"
#include "app/ui/transient_message_bar.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::members {

ChatManagementView::ChatManagementView(const QString &staffUid, QWidget *parent)
    : QWidget(parent)
    , m_staffUid(staffUid)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // The title is the same text MemberModules uses as this screen's registration key.
    column->addWidget(new ui::AdminHeader({.title = QStringLiteral("Canlı Sohbet Denetimi"),
                                           .subtitle = QStringLiteral(
                                               "Mesajları izleyin ve YÖNETİCİ olarak yanıt verin."),
                                           .icon = QStringLiteral("forum")},
                                          this));

    auto tools = new QHBoxLayout;
    // The "50" in the label is fixed text, not read from ChatStore::kClearCount, so changing that
    // constant means changing this label too.
    m_clear = new QPushButton(QStringLiteral("SOHBETİ TEMİZLE (SON 50)"), this);
    m_clear->setIcon(ui::MaterialIcon::icon(QStringLiteral("delete_sweep"), ui::Theme::red(), 18));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2;"
                       " border: 1px solid %3; border-radius: 10px; padding: 8px 10px;"
                       " font-weight: bold; }")
            .arg(ui::Theme::css(ui::Theme::red()),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.12)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.4))));
    // The chip gets no text here; showSlowMode(false) below gives it its first text and icon
    // before any settings snapshot arrives.
    m_slowMode = new QPushButton(this);
    m_slowMode->setCursor(Qt::PointingHandCursor);
    m_slowMode->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px;"
                       " padding: 6px 8px; font-weight: bold; }")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::slate(), 0.4))));
    tools->addWidget(m_clear);
    tools->addWidget(m_slowMode);
    tools->addStretch(1);
    column->addLayout(tools);

    auto panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("chatPanel"));
    panel->setStyleSheet(QStringLiteral("#chatPanel { border: 1px solid %1; border-radius: 16px; }")
                             .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::slate(), 0.25))));
    auto panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(8, 8, 8, 8);

    m_model = new ui::LiveListModel(this);
    // Queried newest first for the newest 100, shown with the newest lowest.
    m_model->setReversed(true);
    // create makes a ChatMessageRow and connects its deleteRequested to deleteMessage; bind hands
    // an existing row a document. The static_cast in bind holds only because create never makes
    // any other widget type.
    m_list = new ui::CardListView(m_model,
                                  {.create = [this](QWidget *parent) -> QWidget * {
                                       auto row = new ChatMessageRow(parent);
                                       connect(row, &ChatMessageRow::deleteRequested, this,
                                               &ChatManagementView::deleteMessage);
                                       return row;
                                   },
                                   .bind =
                                       [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                           static_cast<ChatMessageRow *>(card)->show(doc);
                                       }},
                                  panel);
    m_list->setSpacing(2);
    // Together with the reversed model, this keeps the newest message at the bottom, next to the
    // input field, as in a chat.
    m_list->setStartsAtBottom(true);
    m_list->setEmptyText(QStringLiteral("Henüz mesaj yok."));
    m_list->setFrameShape(QFrame::NoFrame);
    panelColumn->addWidget(m_list, 1);

    auto line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    panelColumn->addWidget(line);

    auto inputRow = new QHBoxLayout;
    m_field = new QLineEdit(panel);
    m_field->setPlaceholderText(QStringLiteral("YÖNETİCİ olarak mesaj yazın..."));
    m_send = new QPushButton(panel);
    m_send->setIcon(ui::MaterialIcon::icon(QStringLiteral("send"), ui::Theme::cyan(), 20));
    m_send->setToolTip(QStringLiteral("Gönder"));
    m_send->setCursor(Qt::PointingHandCursor);
    m_sendingRing = new ui::ProgressRing(QColor(Qt::transparent), ui::Theme::cyan(), panel);
    m_sendingRing->setFixedSize(22, 22);
    m_sendingRing->hide();
    inputRow->addWidget(m_field, 1);
    inputRow->addWidget(m_send);
    inputRow->addWidget(m_sendingRing);
    panelColumn->addLayout(inputRow);
    column->addWidget(panel, 1);

    // Both the button and the Return key lead to sendAdminMessage; its m_sending check stops a
    // click and a Return from sending the text twice.
    connect(m_send, &QPushButton::clicked, this, &ChatManagementView::sendAdminMessage);
    connect(m_field, &QLineEdit::returnPressed, this, &ChatManagementView::sendAdminMessage);
    connect(m_clear, &QPushButton::clicked, this, &ChatManagementView::clearLatest);
    connect(m_slowMode, &QPushButton::clicked, this, &ChatManagementView::toggleSlowMode);

    // Until the first config snapshot arrives, the chip shows the switch as off.
    showSlowMode(false);
    // If the database is unavailable, the query or the listener setup throws. The screen is still
    // built, but stays empty, and the error only goes to debug output.
    try {
        m_model->setQuery(ChatStore::latestMessages());
        // Held in a member so the registration lasts as long as the view.
        m_configListener = ChatStore::chatConfig().addSnapshotListener(
            this, [this](const firestore::DocumentSnapshot &config) {
                // A settings document without the field, or a missing document, reads as off
                // through toBool(false).
                showSlowMode(config.get(QStringLiteral("slowModeEnabled")).toBool(false));
            });
    } catch (const std::exception &e) {
        qDebug().noquote() << "Sohbet dinlenemedi: " + services::ErrorText::of(e);
    }
}

ChatManagementView::~ChatManagementView() = default;

// Besides re-labelling the chip, this stores the state toggleSlowMode negates; only the config
// listener and the constructor call it.
void ChatManagementView::showSlowMode(bool enabled)
{
    m_slowModeEnabled = enabled;
    m_slowMode->setText(enabled ? QStringLiteral("SLOW MODE: AKTİF")
                                : QStringLiteral("SLOW MODE: PASİF"));
    m_slowMode->setIcon(ui::MaterialIcon::icon(QStringLiteral("timer"),
                                               enabled ? ui::Theme::cyan() : ui::Theme::slate(),
                                               18));
}

// The chip only changes when the listener reports the stored value. Two quick clicks before that
// both read the same m_slowModeEnabled and write the same value: from off, both write true.
void ChatManagementView::toggleSlowMode()
{
    // Started and not awaited: the chip follows the stored document.
    QCoro::connect(ChatStore::setSlowMode(!m_slowModeEnabled), qApp, [] {});
}

void ChatManagementView::updateSending()
{
    m_send->setVisible(!m_sending);
    m_sendingRing->setVisible(m_sending);
}

// Text is trimmed first, so input of only spaces is ignored like empty input. Without a signed-in
// staff uid, a warning is shown and nothing is written.
void ChatManagementView::sendAdminMessage()
{
    const QString text = m_field->text().trimmed();
    if (text.isEmpty() || m_sending)
        return;
    if (m_staffUid.isEmpty()) {
        ui::TransientMessageBar::show(
            this, QStringLiteral("Gönderilemedi: Oturum açılmamış! Lütfen önce giriş yapın."),
            ui::TransientMessageBar::Kind::Warning);
        return;
    }
    m_sending = true;
    updateSending();
    // The lambda captures nothing, and its arguments are passed by value. The temporary lambda is
    // gone once the coroutine first suspends, so anything captured would dangle; the parameters
    // are copied into the coroutine frame and stay valid.
    [](QPointer<ChatManagementView> self, QString text, QString uid) -> QCoro::Task<void> {
        try {
            // If the store write throws, control goes straight to the catch. No push is sent, and
            // the field keeps its text so the message can be sent again.
            QCoro::Task<void> add = ChatStore::addStaffMessage(text, uid);
            co_await add;
            const services::PushData data{{QStringLiteral("type"), QStringLiteral("chat_message")}};
            // The push goes to the room's topic only after the message is stored. Its bool result
            // is dropped, and qApp as context keeps the callback independent of this view's
            // lifetime.
            QCoro::connect(services::FcmService::sendNotificationToTopic(
                               QStringLiteral("public_chat"),
                               QStringLiteral("💬 Veltora • Yönetici Mesajı"), text, data,
                               QStringLiteral("chat_channel_v4")),
                           qApp, [](bool) {});
            // The field is cleared only on success, and only while the view still exists.
            if (self)
                self->m_field->clear();
        } catch (const std::exception &e) {
            if (self)
                ui::TransientMessageBar::show(self,
                                              QStringLiteral("Hata: Mesaj gönderilemedi! (")
                                                  + services::ErrorText::of(e) + QStringLiteral(")"),
                                              ui::TransientMessageBar::Kind::Error);
        }
        // The reset runs after both the success and the error path, so the send button comes back
        // even after a failure.
        if (self) {
            self->m_sending = false;
            self->updateSending();
        }
    }(this, text, m_staffUid);
}

// Runs without confirmation and changes nothing locally; the row stays until the model's data no
// longer contains the message.
void ChatManagementView::deleteMessage(const QString &messageId)
{
    [](QPointer<ChatManagementView> self, QString id) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> removal = ChatStore::remove(id);
            co_await removal;
        } catch (const std::exception &e) {
            // The cause as it is: a lost connection is not a missing right.
            const QString reason = services::ErrorText::of(e);
            qDebug().noquote() << "Sohbet mesajı silinemedi: " + reason;
            if (self)
                ui::TransientMessageBar::show(self, QStringLiteral("Silme başarısız: ") + reason,
                                              ui::TransientMessageBar::Kind::Error);
        }
    }(this, messageId);
}

void ChatManagementView::clearLatest()
{
    // Deletes up to the newest 50 one at a time; the returned count is not used. If one removal
    // fails, the earlier ones stay deleted, and the failure goes only to debug output, with no
    // message bar, unlike a failed single delete.
    [](QPointer<ChatManagementView> self) -> QCoro::Task<void> {
        try {
            QCoro::Task<int> clearing = ChatStore::clearLatest();
            co_await clearing;
            if (self)
                ui::TransientMessageBar::show(self, QStringLiteral("Sohbet temizlendi."),
                                              ui::TransientMessageBar::Kind::Success);
        } catch (const std::exception &e) {
            qDebug().noquote() << "Sohbet temizlenemedi: " + services::ErrorText::of(e);
        }
    }(this);
}

} // namespace veltora::members
