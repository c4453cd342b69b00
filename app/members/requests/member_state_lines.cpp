/*
 * Shows a member's e-mail and account state from a live profile listener. setMember (re)starts the
 * listener, each snapshot repaints both lines through showProfile, and clear drops the listener
 * and empties the lines. The fallback e-mail is stored on every setMember call, so the next
 * snapshot uses the newest one.
 */
#include "app/members/requests/member_state_lines.h"

#include "app/members/requests/sanction_store.h"
#include "app/services/error_text.h"
#include "app/ui/theme.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

namespace veltora::members {

using firestore::DocumentSnapshot;
using firestore::Value;

namespace {

void paint(QLabel *label, const QColor &color)
{
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(color.name()));
}

} // namespace

MemberStateLines::MemberStateLines(QWidget *parent)
    : QWidget(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_email = new ui::ElidedLabel(QString(), 0, this);
    m_email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_state = new QLabel(this);
    for (QLabel *label : std::initializer_list<QLabel *>{m_email, m_state}) {
        label->setTextFormat(Qt::PlainText);
        // A fixed height of one text line plus two pixels keeps each line's place when it is
        // empty, so the card does not jump while the profile loads.
        label->setFixedHeight(label->fontMetrics().height() + 2);
        column->addWidget(label);
    }
    m_email->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::textSecondary())));
}

void MemberStateLines::setMember(const QString &uid, const QString &fallbackEmail)
{
    m_fallbackEmail = fallbackEmail;
    // The same member with an active listener keeps it. A new uid, or the same one whose listener
    // is not active, is cleared and followed afresh.
    if (uid == m_uid && m_listener.isActive())
        return;
    clear();
    m_uid = uid;
    // If listening throws, the error is only logged and the lines stay empty with m_uid set; the
    // next call for that uid tries again, since no listener is active.
    try {
        m_listener = SanctionStore::profile(uid)
                         .addSnapshotListener(this, [this](const DocumentSnapshot &profile) {
                             showProfile(profile);
                         });
    } catch (const std::exception &e) {
        qDebug().noquote() << "Üye durumu dinlenemedi: " + services::ErrorText::of(e);
    }
}

void MemberStateLines::clear()
{
    m_listener = firestore::ListenerRegistration();
    m_uid.clear();
    m_email->setFullText(QString());
    m_state->clear();
}

void MemberStateLines::showProfile(const DocumentSnapshot &profile)
{
    if (!profile.exists()) {
        m_email->setFullText(QString());
        m_state->clear();
        return;
    }
    const Value email = profile.get(QStringLiteral("email"));
    QString address = email.type() == Value::Type::String ? email.toString() : QString();
    if (address.isEmpty())
        address = m_fallbackEmail;
    if (address.isEmpty())
        address = QStringLiteral("E-posta yok");
    m_email->setFullText(QStringLiteral("E-POSTA: ") + address);

    const Value mutedUntil = profile.get(QStringLiteral("mutedUntil"));
    // Seconds from now to the mute's end. A missing or non-timestamp field counts as zero, and an
    // end in the past gives a negative count; both are shown as active.
    const qint64 left = mutedUntil.type() == Value::Type::Timestamp
                            ? QDateTime::currentDateTime().secsTo(
                                mutedUntil.toTimestamp().toDateTime())
                            : 0;
    // A ban is shown even while a mute is still running; a missing isBanned counts as false.
    if (profile.get(QStringLiteral("isBanned")).toBool(false)) {
        m_state->setText(QStringLiteral("DURUM: BANLI 💀"));
        paint(m_state, ui::Theme::red());
    } else if (left > 0) {
        // Whole hours and leftover minutes, with seconds dropped: 5430 seconds gives 1sa 30dk.
        m_state->setText(
            QStringLiteral("SUSTURULDU: %1sa %2dk kaldı").arg(left / 3600).arg(left % 3600 / 60));
        paint(m_state, ui::Theme::orange());
    } else {
        m_state->setText(QStringLiteral("Durum: Aktif"));
        paint(m_state, ui::Theme::green());
    }
}

} // namespace veltora::members
