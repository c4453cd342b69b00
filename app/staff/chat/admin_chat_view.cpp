/*
 * A staff-only chat room. The constructor checks the viewer's role once; for any other role it
 * builds only a refusal label and leaves list, header, panel and input null. For staff it builds a
 * header and a bordered panel holding a stacked list/error area above a reply bar and input row,
 * and feeds the list from a LiveListModel over StaffChatStore::newestFirst(). Message cards ask
 * for a reply or a delete by signal, and the reply target waits in m_replyTarget until it is sent
 * or closed. Sending runs as a coroutine guarded by m_sending and a QPointer: it picks a sender
 * name, stores the message, then starts a notification without waiting for it.
 */
#include "app/staff/chat/admin_chat_view.h"

#include "app/services/admin_notification_service.h"
#include "app/services/error_text.h"
#include "app/staff/chat/staff_chat_message_card.h"
#include "app/staff/chat/staff_chat_store.h"
#include "app/staff/staff_style.h"
#include "app/ui/admin_header.h"
#include "app/ui/card_list_view.h"
#include "app/ui/elided_label.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/progress_ring.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

// Only these two roles see the room; any other role, an empty one included, is refused.
bool isStaff(const QString &role)
{
    return role == QLatin1String("admin") || role == QLatin1String("yonetici");
}

QLabel *colouredLabel(const QString &text, const QColor &colour, QWidget *parent)
{
    // Plain text, so an error message is shown literally and never read as rich text.
    auto label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    StaffStyle::setTextColour(label, colour);
    return label;
}

} // namespace

AdminChatView::AdminChatView(const QString &viewerRole, const dashboard::StaffContext &viewer,
                             QWidget *parent)
    : QWidget(parent)
    , m_role(viewerRole)
    , m_viewer(viewer)
{
    auto column = new QVBoxLayout(this);
    // Returning here leaves m_list and the other room members null. viewerChanged() and
    // showsRoom() test m_list for this, so such a view never gains a room, even if the role later
    // becomes staff.
    if (!isStaff(viewerRole)) {
        QLabel *denied = colouredLabel(kNoAccess, ui::Theme::red(), this);
        denied->setAlignment(Qt::AlignCenter);
        column->addWidget(denied, 1);
        return;
    }
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    m_header = new ui::AdminHeader({.title = QStringLiteral("Yönetici Sohbeti"),
                                    .subtitle = QStringLiteral(
                                        "Admin ve Yöneticilerin özel iletişim alanı."),
                                    .icon = QStringLiteral("chat_bubble"),
                                    .accentColor = ui::Theme::blue()},
                                   this);
    column->addWidget(m_header);

    auto panel = new QFrame(this);
    m_panel = panel;
    panel->setObjectName(QStringLiteral("staffChatPanel"));
    panel->setStyleSheet(
        QStringLiteral("#staffChatPanel { border: 1px solid %1; border-radius: 16px; }")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::slate(), 0.25))));
    auto panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(8, 8, 8, 8);
    panelColumn->setSpacing(6);
    // The newest hundred, queried newest first and shown with the newest lowest, right
    // above the input.
    m_model = new ui::LiveListModel(this);
    m_model->setReversed(true);
    // The viewer's uid is copied into the card factory. The role is read from m_role each time a
    // card is made, and later role changes reach existing cards through viewerChanged().
    const QString uid = viewer.uid;
    m_list = new ui::CardListView(m_model,
                                  {.create = [this, uid](QWidget *parent) -> QWidget * {
                                       auto card = new StaffChatMessageCard(uid, m_role, parent);
                                       // Every card the list creates is wired back to this view,
                                       // so replies and deletes from any card arrive here.
                                       connect(card, &StaffChatMessageCard::replyRequested, this,
                                               &AdminChatView::setReplyTarget);
                                       connect(card, &StaffChatMessageCard::deleteRequested, this,
                                               [this](const QString &id) { deleteMessage(id); });
                                       return card;
                                   },
                                   .bind =
                                       [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                           static_cast<StaffChatMessageCard *>(card)->show(doc);
                                       }},
                                  panel);
    m_list->setSpacing(4);
    m_list->setFrameShape(QFrame::NoFrame);
    // Starts at the bottom, where the newest message sits; scrollToNewest() sets this again when
    // its animation finishes.
    m_list->setStartsAtBottom(true);
    m_roomError = colouredLabel(QString(), ui::Theme::red(), panel);
    m_roomError->setWordWrap(true);
    m_roomError->setAlignment(Qt::AlignCenter);
    auto room = new QWidget(panel);
    // The list and the error label share one place. showRoomState() switches between them by
    // reaching this layout through m_roomError's parent.
    auto roomStack = new QStackedLayout(room);
    roomStack->addWidget(m_list);
    roomStack->addWidget(m_roomError);
    panelColumn->addWidget(room, 1);
    auto line = new QFrame(panel);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::Theme::css(ui::Theme::hairline())));
    panelColumn->addWidget(line);
    panelColumn->addWidget(buildInputRow());
    column->addWidget(panel, 1);
    // In the room's place while the viewer's role is not staff.
    m_denied = colouredLabel(kNoAccess, ui::Theme::red(), this);
    m_denied->setAlignment(Qt::AlignCenter);
    m_denied->hide();
    column->addWidget(m_denied, 1);

    // Connected before setQuery so that the model's first state change is already handled.
    connect(m_model, &ui::LiveListModel::stateChanged, this, &AdminChatView::showRoomState);
    // A throwing setQuery is only logged, and construction still completes.
    try {
        m_model->setQuery(StaffChatStore::newestFirst());
    } catch (const std::exception &e) {
        qDebug().noquote() << "Sohbet dinlenemedi: " + services::ErrorText::of(e);
    }
}

AdminChatView::~AdminChatView() = default;

QWidget *AdminChatView::buildInputRow()
{
    auto block = new QWidget(this);
    auto blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 0, 0, 0);
    blockColumn->setSpacing(6);

    // The reply bar stays hidden until setReplyTarget() shows it, and clearReplyTarget() hides it
    // again.
    m_replyBar = new QFrame(block);
    m_replyBar->setObjectName(QStringLiteral("replyBar"));
    m_replyBar->setStyleSheet(
        QStringLiteral("#replyBar { background: %1; border-left: 3px solid %2;"
                       " border-radius: 8px; }")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::blue(), 0.12)),
                 ui::Theme::css(ui::Theme::blue())));
    auto replyRow = new QHBoxLayout(m_replyBar);
    replyRow->setContentsMargins(10, 6, 6, 6);
    replyRow->setSpacing(8);
    auto replyIcon = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("reply")), m_replyBar);
    replyIcon->setFont(ui::MaterialIcon::font(18));
    replyIcon->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::blue())));
    auto replyTexts = new QVBoxLayout;
    replyTexts->setSpacing(2);
    m_replyName = new ui::ElidedLabel(QString(), 0, m_replyBar);
    StaffStyle::setTextColour(m_replyName, ui::Theme::blue().lighter(130));
    m_replyName->setFont(ui::Theme::bodyFont(12, QFont::Bold));
    m_replyText = new ui::ElidedLabel(QString(), 0, m_replyBar);
    m_replyText->setFont(ui::Theme::bodyFont(12));
    replyTexts->addWidget(m_replyName);
    replyTexts->addWidget(m_replyText);
    m_replyClose = new QToolButton(m_replyBar);
    m_replyClose->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("close"), ui::Theme::textSecondary(), 18));
    m_replyClose->setAutoRaise(true);
    m_replyClose->setToolTip(QStringLiteral("Kapat"));
    m_replyClose->setCursor(Qt::PointingHandCursor);
    replyRow->addWidget(replyIcon, 0, Qt::AlignVCenter);
    replyRow->addLayout(replyTexts, 1);
    replyRow->addWidget(m_replyClose, 0, Qt::AlignVCenter);
    m_replyBar->hide();
    blockColumn->addWidget(m_replyBar);

    auto inputRow = new QHBoxLayout;
    inputRow->setSpacing(8);
    m_field = new QLineEdit(block);
    m_field->setPlaceholderText(QStringLiteral("Yönetici odasına mesaj yaz..."));
    m_field->setMinimumHeight(40);
    m_send = new QPushButton(block);
    m_send->setIcon(ui::MaterialIcon::icon(QStringLiteral("send"), ui::Theme::blue(), 20));
    m_send->setToolTip(QStringLiteral("Gönder"));
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setFixedSize(40, 40);
    // The ring takes the send button's place while m_sending is true; updateSending() swaps the
    // two.
    m_sendingRing = new ui::ProgressRing(QColor(Qt::transparent), ui::Theme::blue(), block);
    m_sendingRing->setFixedSize(22, 22);
    m_sendingRing->hide();
    inputRow->addWidget(m_field, 1);
    inputRow->addWidget(m_send);
    inputRow->addWidget(m_sendingRing);
    blockColumn->addLayout(inputRow);

    // Both the button and Return start a send; a press while one is running returns at the
    // m_sending check.
    connect(m_send, &QPushButton::clicked, this, [this] { sendAdminMessage(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { sendAdminMessage(); });
    connect(m_replyClose, &QToolButton::clicked, this, &AdminChatView::clearReplyTarget);
    return block;
}

void AdminChatView::showRoomState()
{
    // Only the Error state shows the error label; every other state, loading included, shows the
    // list.
    const bool failed = m_model->state() == ui::LiveListModel::State::Error;
    // The error text is set only on failure, so the label keeps its last text while hidden.
    if (failed)
        m_roomError->setText(QStringLiteral("Hata: ") + m_model->errorText());
    static_cast<QStackedLayout *>(m_roomError->parentWidget()->layout())
        ->setCurrentWidget(failed ? static_cast<QWidget *>(m_roomError) : m_list);
}

// The permission map is ignored; only the role matters to this view.
void AdminChatView::viewerChanged(const QString &role, const QMap<QString, bool> &)
{
    // Stored before the m_list test, so that showsRoom() and senderName() see the new role even in
    // a view built without a room.
    m_role = role;
    m_viewer.role = role;
    if (!m_list)
        return;
    const bool staff = isStaff(role);
    m_header->setVisible(staff);
    m_panel->setVisible(staff);
    m_denied->setVisible(!staff);
    // Existing cards are updated here; cards made later read m_role in the factory.
    for (StaffChatMessageCard *card : m_list->findChildren<StaffChatMessageCard *>())
        card->setViewerRole(role);
}

bool AdminChatView::showsRoom() const
{
    return m_list && isStaff(m_role);
}

void AdminChatView::setReplyTarget(const firestore::Map &message)
{
    m_replyTarget = message;
    // Example: a message whose displayName is X shows "X kişisine yanıt veriliyor"; when the key
    // is missing, "Anonim" stands in for the name.
    m_replyName->setFullText((message.contains(QStringLiteral("displayName"))
                                  ? message.value(QStringLiteral("displayName")).toString()
                                  : QStringLiteral("Anonim"))
                             + QStringLiteral(" kişisine yanıt veriliyor"));
    m_replyText->setFullText(message.value(QStringLiteral("text")).toString());
    m_replyBar->show();
    m_field->setFocus();
}

void AdminChatView::clearReplyTarget()
{
    // Reached from the close button and after a stored message; the held message map is dropped
    // together with the bar.
    m_replyTarget.reset();
    m_replyBar->hide();
}

void AdminChatView::updateSending()
{
    m_send->setVisible(!m_sending);
    m_sendingRing->setVisible(m_sending);
}

QCoro::Task<QString> AdminChatView::senderName()
{
    // Four choices in order: the context's name, the stored profile name, the part of the address
    // before '@', then a role word. Each later choice is used only when the earlier ones are empty
    // or the read failed.
    if (!m_viewer.displayName.trimmed().isEmpty())
        co_return m_viewer.displayName;
    // Copied before the first suspension, so the later choices read these copies and not the
    // view's members.
    const dashboard::StaffContext viewer = m_viewer;
    const QString role = m_role;
    try {
        QCoro::Task<QString> reading = StaffChatStore::profileName(viewer.uid);
        const QString stored = co_await reading;
        if (!stored.isEmpty())
            co_return stored;
    } catch (const std::exception &) {
        // A failed read leaves the later choices.
    }
    if (!viewer.email.isEmpty())
        co_return viewer.email.section(QLatin1Char('@'), 0, 0);
    // "Yönetici" only for the yonetici role; admin and any other role get "Admin".
    co_return role == QLatin1String("yonetici") ? QStringLiteral("Yönetici")
                                                : QStringLiteral("Admin");
}

QCoro::Task<void> AdminChatView::sendAdminMessage()
{
    // These checks run before m_sending is set, so none of the early returns leaves the spinner
    // showing.
    if (!showsRoom())
        co_return;
    const QString text = m_field->text().trimmed();
    if (text.isEmpty() || m_sending)
        co_return;
    // Over-long text stays in the field for editing; StaffChatStore::fitsLength decides the limit.
    if (!StaffChatStore::fitsLength(text)) {
        ui::TransientMessageBar::show(this, kTooLong, ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    if (m_viewer.uid.isEmpty()) {
        ui::TransientMessageBar::show(this, kSignedOut, ui::TransientMessageBar::Kind::Warning);
        co_return;
    }
    // self becomes null if the view is destroyed during an await; later access to the view goes
    // through this test.
    QPointer<AdminChatView> self(this);
    m_sending = true;
    updateSending();
    const dashboard::StaffContext viewer = m_viewer;
    const QString role = m_role;
    // The reply target is taken when the send starts, so closing the bar while the send runs still
    // sends the message as a reply.
    const std::optional<firestore::Map> replyTo = m_replyTarget;
    try {
        QCoro::Task<QString> naming = senderName();
        const QString name = co_await naming;
        QCoro::Task<void> adding = StaffChatStore::add(
            {.text = text, .displayName = name, .uid = viewer.uid, .role = role, .replyTo = replyTo});
        co_await adding;
        // Announced after the write and not waited for: the service logs its own failures.
        QCoro::connect(services::AdminNotificationService::notifyChatMessage(text, name, role,
                                                                             viewer.uid),
                       qApp, [] {});
        // Field and reply bar are cleared only after a stored message; a failure leaves both for
        // another try.
        if (self) {
            self->m_field->clear();
            self->clearReplyTarget();
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "Sohbet mesajı gönderilemedi: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::show(self,
                                          QStringLiteral("Hata: Mesaj gönderilemedi! (")
                                              + services::ErrorText::of(e) + QStringLiteral(")"),
                                          ui::TransientMessageBar::Kind::Error);
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so the send button returns as long as the view
    // still exists.
    m_sending = false;
    updateSending();
    scrollToNewest();
    // Emitted after the spinner is hidden and the scroll is scheduled; the scroll itself follows
    // kScrollDelayMs later.
    emit sendFinished();
}

void AdminChatView::scrollToNewest()
{
    // Waits kScrollDelayMs, then animates the scroll bar to its maximum over kScrollDurationMs,
    // with a curve that slows towards the end.
    QTimer::singleShot(kScrollDelayMs, this, [this] {
        // A room held at its newest message is there already.
        if (!m_list || !m_list->isVisible() || m_list->followsBottom())
            return;
        QScrollBar *bar = m_list->verticalScrollBar();
        auto animation = new QPropertyAnimation(bar, "value", this);
        animation->setDuration(kScrollDurationMs);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(bar->maximum());
        // At the end the room follows its newest message again, also one that came
        // meanwhile.
        connect(animation, &QPropertyAnimation::finished, m_list,
                [list = m_list] { list->setStartsAtBottom(true); });
        // DeleteWhenStopped frees the animation once it ends.
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// Only the store call happens here; the list changes through the live model. A failure is logged
// and, while the view still exists, shown as a write failure.
QCoro::Task<void> AdminChatView::deleteMessage(QString messageId)
{
    QPointer<AdminChatView> self(this);
    try {
        QCoro::Task<void> removing = StaffChatStore::remove(messageId);
        co_await removing;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Sohbet mesajı silinemedi: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
}

} // namespace veltora::staff
