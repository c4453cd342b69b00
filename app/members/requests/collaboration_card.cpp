/*
 * Shows one teacher application as a card row with an icon, a bold title line, a faded detail line
 * and two round buttons. bind copies the document's id and status into the card, reading a missing
 * or non-text status as "pending", fills both labels and shows the approve button only while
 * pending. Either button emits decisionRequested with the bound id and the status shown at bind
 * time, which is the shownStatus that CollaborationStore::decide compares with the stored status
 * before writing. setBusy disables both buttons while a decision runs.
 */
#include "app/members/requests/collaboration_card.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::members {

using firestore::Value;

namespace {

// Gives the field's text only when it is stored as a string; a missing field or any other type
// gives an empty text, so the labels never show a converted number or flag.
QString textOf(const firestore::DocumentSnapshot &doc, const QString &field)
{
    const Value value = doc.get(field);
    return value.type() == Value::Type::String ? value.toString() : QString();
}

// Builds an icon-only, auto-raised 24-pixel button with a pointing cursor and a tooltip; the
// parent widget owns it.
QToolButton *roundButton(const QString &icon, const QColor &color, const QString &tip,
                         QWidget *parent)
{
    auto button = new QToolButton(parent);
    button->setIcon(ui::MaterialIcon::icon(icon, color, 24));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

CollaborationCard::CollaborationCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 10, 12);
    row->setSpacing(12);
    auto icon = new QLabel(this);
    icon->setPixmap(
        ui::MaterialIcon::icon(QStringLiteral("school"), ui::Theme::cyan(), 26).pixmap(26, 26));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = new QLabel(this);
    m_detail = new QLabel(this);
    // Plain text keeps names and titles written by members from being read as rich-text markup.
    for (QLabel *label : {m_title, m_detail}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    m_title->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold;").arg(ui::Theme::css(ui::Theme::text())));
    m_detail->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.65))));
    row->addLayout(column, 1);
    m_approve = roundButton(QStringLiteral("check_circle"), ui::Theme::green(),
                            QStringLiteral("Onayla"), this);
    m_reject = roundButton(QStringLiteral("cancel"), ui::Theme::red(), QStringLiteral("Reddet"),
                           this);
    row->addWidget(m_approve, 0, Qt::AlignVCenter);
    row->addWidget(m_reject, 0, Qt::AlignVCenter);
    // The lambdas read m_uid and m_status when clicked, so they report the document of the last
    // bind; before any bind both are empty.
    connect(m_approve, &QToolButton::clicked, this,
            [this] { emit decisionRequested(m_uid, true, m_status); });
    connect(m_reject, &QToolButton::clicked, this,
            [this] { emit decisionRequested(m_uid, false, m_status); });
}

void CollaborationCard::bind(const firestore::DocumentSnapshot &doc, bool busy)
{
    m_uid = doc.id();
    m_status = textOf(doc, QStringLiteral("status"));
    // A document with no status, or a status stored as a number, reads as "pending", so the
    // approve button shows and the decision is compared against "pending", as the store also reads
    // a missing status.
    if (m_status.isEmpty())
        m_status = QStringLiteral("pending");
    m_title->setText(textOf(doc, QStringLiteral("displayName")) + QStringLiteral(" (")
                     + textOf(doc, QStringLiteral("title")) + QStringLiteral(")"));
    m_detail->setText(textOf(doc, QStringLiteral("branch")) + QStringLiteral(" • ")
                      + textOf(doc, QStringLiteral("email")) + QStringLiteral("\nDurum: ")
                      + m_status);
    // Approve is hidden for every other status, "approved" and "rejected" included; reject stays
    // visible in all of them.
    m_approve->setVisible(m_status == QLatin1String("pending"));
    // The busy state is applied again on each bind, since a rebound card would otherwise keep the
    // old buttons' state.
    setBusy(busy);
}

void CollaborationCard::setBusy(bool busy)
{
    m_approve->setEnabled(!busy);
    m_reject->setEnabled(!busy);
}

} // namespace veltora::members
