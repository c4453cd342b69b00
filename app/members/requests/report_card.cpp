/*
 * Lays out a request card and turns its button clicks into operationRequested signals that carry
 * the bound request. The constructor builds the parts that are always present. operations() builds
 * the member operations area the first time bind sees a request with a subject uid, and inserts it
 * below the reporter line. bind fills every label from an AdminRequest and then applies setBusy,
 * which disables the round buttons and, once the area exists, all of its buttons. A ladder
 * button's click carries its index into SanctionStore::ladder().
 */
#include "app/members/requests/report_card.h"

#include "app/members/requests/member_state_lines.h"
#include "app/members/requests/quick_action_button.h"
#include "app/members/requests/sanction_store.h"
#include "app/members/requests/violation_counter.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::members {

namespace {

// The label is plain text and wraps, so request text is never read as rich text; an empty style
// leaves the default look.
QLabel *reportLabel(QWidget *parent, const QString &style = QString())
{
    auto label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

// An icon-only flat tool button with a tooltip, used in the card's right-hand column.
QToolButton *reportRoundButton(const QString &icon, const QColor &color, const QString &tip,
                         QWidget *parent)
{
    auto button = new QToolButton(parent);
    button->setIcon(ui::MaterialIcon::icon(icon, color, 22));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ReportCard::ReportCard(QWidget *parent)
    : QWidget(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 10, 14);
    row->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(28, 28);
    // Top-aligned, so the icon stays beside the title when the text below it wraps.
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = reportLabel(this);
    m_title->setFont(ui::Theme::headingFont(14, QFont::Bold, 0.5));
    column->addWidget(m_title);
    m_suspect = reportLabel(this, QStringLiteral("color: %1; font-weight: bold;")
                                     .arg(ui::Theme::css(ui::Theme::text())));
    column->addWidget(m_suspect);
    m_state = new MemberStateLines(this);
    column->addWidget(m_state);
    m_reporter = reportLabel(this, QStringLiteral("color: %1;")
                                      .arg(ui::Theme::css(
                                          ui::Theme::withOpacity(ui::Theme::text(), 0.6))));
    column->addWidget(m_reporter);
    // Kept so that operations() can later insert its area into this column at the right place.
    m_column = column;

    auto line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::hairline())));
    column->addWidget(line);
    m_status = reportLabel(this);
    column->addWidget(m_status);
    m_detail = reportLabel(this,
                          QStringLiteral("QLabel { color: %1;"
                                         " background: %2; border: 1px solid"
                                         " %3; border-radius: 8px; padding: 8px; }")
                              .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.85)),
                                   ui::Theme::css(ui::Theme::inputFill()),
                                   ui::Theme::css(ui::Theme::hairline())));
    // Mouse selection lets the request text be copied without making it editable.
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_detail);
    // Stretch factor 1 gives the text column all spare width, while the action column keeps its
    // size.
    row->addLayout(column, 1);

    auto actions = new QVBoxLayout;
    actions->setSpacing(4);
    m_resolve = reportRoundButton(QStringLiteral("check_circle"), ui::Theme::green(),
                            QStringLiteral("Çözüldü İşaretle"), this);
    m_delete = reportRoundButton(QStringLiteral("delete"), ui::Theme::red(), QStringLiteral("Raporu Sil"),
                           this);
    actions->addWidget(m_resolve);
    actions->addWidget(m_delete);
    // The stretch pins both buttons to the top of the card.
    actions->addStretch(1);
    row->addLayout(actions);

    // Resolve and delete carry no step, so the signal gets -1.
    connect(m_resolve, &QToolButton::clicked, this, [this] { request(Operation::Resolve); });
    connect(m_delete, &QToolButton::clicked, this, [this] { request(Operation::Delete); });
}

QWidget *ReportCard::operations()
{
    // Built once; later calls return the same frame.
    if (m_operations)
        return m_operations;
    m_operations = new QFrame(this);
    // The object name lets the #operations selector frame this area alone, not its child widgets.
    m_operations->setObjectName(QStringLiteral("operations"));
    m_operations->setStyleSheet(
        QStringLiteral("#operations { background: %1; border: 1px solid %2;"
                       " border-radius: 10px; }")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::shade(), 0.22)),
                 ui::Theme::css(ui::Theme::hairline())));
    auto area = new QVBoxLayout(m_operations);
    area->setContentsMargins(10, 8, 10, 8);
    area->setSpacing(6);
    auto heading = reportLabel(m_operations,
                              QStringLiteral("color: %1; font-size: 10px;"
                                             " font-weight: bold; letter-spacing: 1px;")
                                  .arg(ui::Theme::css(
                                      ui::Theme::withOpacity(ui::Theme::text(), 0.5))));
    heading->setText(QStringLiteral("YÖNETİCİ OPERASYON ALANI"));
    area->addWidget(heading);
    auto first = new QHBoxLayout;
    first->setSpacing(6);
    m_clearMute = new QuickActionButton(ui::Theme::green(), QStringLiteral("CEZAYI KALDIR"),
                                        m_operations, QStringLiteral("volume_up"));
    m_history = new QuickActionButton(ui::Theme::amber(), QStringLiteral("GEÇMİŞİ DÖK"),
                                      m_operations, QStringLiteral("history"));
    // The counter sits among the buttons and follows the same member as the state lines; bind sets
    // its member.
    m_counter = new ViolationCounter(m_operations);
    m_deleteMessage = new QuickActionButton(ui::Theme::red(), QStringLiteral("MESAJI SİL"),
                                            m_operations, QStringLiteral("delete"));
    first->addWidget(m_clearMute);
    first->addWidget(m_history);
    first->addWidget(m_counter);
    first->addWidget(m_deleteMessage);
    first->addStretch(1);
    area->addLayout(first);
    auto second = new QHBoxLayout;
    second->setSpacing(6);
    // One button per ladder step, in the ladder's order. A step marked ban is red; any other step
    // is orange, with its duration as the tooltip.
    const QList<SanctionStore::Step> steps = SanctionStore::ladder();
    for (int i = 0; i < steps.size(); ++i) {
        auto button = new QuickActionButton(steps[i].ban ? ui::Theme::red() : ui::Theme::orange(),
                                            steps[i].label, m_operations);
        button->setToolTip(steps[i].ban ? QStringLiteral("Kalıcı yasak")
                                        : QStringLiteral("Sustur: ") + steps[i].durationText);
        m_ladder.append(button);
        second->addWidget(button);
        // The index is captured by value, so each button reports its own step; onReportOperation
        // looks that index up again in the ladder.
        connect(button, &QPushButton::clicked, this, [this, i] { request(Operation::Mute, i); });
    }
    m_manualMute = new QuickActionButton(ui::Theme::blue(), QStringLiteral("ELLE SÜRE VER"),
                                         m_operations, QStringLiteral("timer"));
    second->addWidget(m_manualMute);
    second->addStretch(1);
    area->addLayout(second);
    auto rules = reportLabel(m_operations, QStringLiteral("color: %1; font-size: 10px;")
                                              .arg(ui::Theme::css(
                                                  ui::Theme::withOpacity(ui::Theme::text(), 0.4))));
    rules->setText(SanctionStore::rulesText());
    area->addWidget(rules);

    connect(m_clearMute, &QPushButton::clicked, this, [this] { request(Operation::ClearMute); });
    connect(m_history, &QPushButton::clicked, this, [this] { request(Operation::History); });
    connect(m_deleteMessage, &QPushButton::clicked, this,
            [this] { request(Operation::DeleteMessage); });
    connect(m_manualMute, &QPushButton::clicked, this, [this] { request(Operation::ManualMute); });
    // Below the reporter's line, where the card keeps its place.
    m_column->insertWidget(m_column->indexOf(m_reporter) + 1, m_operations);
    return m_operations;
}

void ReportCard::bind(const AdminRequest &request, bool busy)
{
    // This stored copy is what every later signal carries, so operations always act on the last
    // bound request.
    m_request = request;
    const QColor tone = request.statusColor();
    // The status colour tints the icon, the title and the status line alike.
    m_icon->setPixmap(ui::MaterialIcon::icon(request.iconName(), tone, 26).pixmap(26, 26));
    m_title->setText(request.cardTitle());
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(tone.name()));
    m_suspect->setText(request.suspectLine());
    // A request without a subject uid hides the member state and the operations area, and stops
    // following any profile.
    const bool known = !request.subjectUid.isEmpty();
    m_state->setVisible(known);
    if (known) {
        // The operations act on the member: built when the card first shows one.
        operations()->setVisible(true);
        m_state->setMember(request.subjectUid, request.email);
        m_counter->setMember(request.subjectUid);
        // Message deletion is offered only when the request names a message.
        m_deleteMessage->setVisible(!request.messageId.isEmpty());
    } else {
        if (m_operations)
            m_operations->setVisible(false);
        m_state->clear();
    }
    m_reporter->setText(QStringLiteral("Şikayet Eden: ") + request.reporterName);
    m_status->setText(request.statusLine());
    m_status->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(tone.name()));
    // An empty detail is hidden, so its padded frame is not drawn empty.
    m_detail->setVisible(!request.detail.isEmpty());
    m_detail->setText(request.detail);
    // Only a pending request can be resolved.
    m_resolve->setVisible(request.isPending());
    // Applied on every bind, so a card showing a new request takes that request's busy state
    // rather than the previous one's.
    setBusy(busy);
}

void ReportCard::setBusy(bool busy)
{
    m_resolve->setEnabled(!busy);
    m_delete->setEnabled(!busy);
    // Before the area exists, only the two round buttons change. The bind that builds the area
    // calls setBusy after building it, so its buttons still get the state.
    if (!m_operations)
        return;
    const QList<QAbstractButton *> buttons{m_clearMute, m_history, m_deleteMessage, m_manualMute};
    for (QAbstractButton *button : buttons)
        button->setEnabled(!busy);
    for (QuickActionButton *button : m_ladder)
        button->setEnabled(!busy);
}

// The single emit point for all of the card's buttons.
void ReportCard::request(Operation operation, int step)
{
    emit operationRequested(operation, m_request, step);
}

} // namespace veltora::members
