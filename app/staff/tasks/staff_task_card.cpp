/*
 * Draws one task as a row: a state icon, then a text column with the title and pending badge, the
 * detail and a line naming the assigner and the creation date, then the complete and delete
 * buttons. The constructor builds the widgets once, and show refills them from a task snapshot, so
 * the list can reuse a card for another task. The buttons emit the id of the task last shown.
 * fitTitle keeps the title beside its badge after show and on each resize, and paintEvent draws
 * the card in the state's tint.
 */
#include "app/staff/tasks/staff_task_card.h"

#include "app/staff/staff_style.h"
#include "app/staff/tasks/staff_task_store.h"
#include "app/ui/card_painter.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

// Plain text keeps stored titles and names from being read as rich text.
QLabel *taskLabel(QWidget *parent, int pixelSize, int weight)
{
    auto label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Theme::bodyFont(pixelSize, weight));
    return label;
}

} // namespace

StaffTaskCard::StaffTaskCard(QWidget *parent)
    : QWidget(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 14, 14);
    row->setSpacing(14);
    m_icon = new QLabel(this);
    m_icon->setFont(ui::MaterialIcon::font(26));
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_title = taskLabel(this, 15, QFont::Bold);
    m_title->setWordWrap(true);
    // The badge text never changes; show only hides it for a completed task.
    m_badge = taskLabel(this, 10, QFont::ExtraBold);
    m_badge->setText(QStringLiteral("BEKLİYOR"));
    const QColor amber = ui::Theme::amber();
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 6px; padding: 2px 6px; }")
            .arg(ui::Theme::css(amber), ui::Theme::css(ui::Theme::withOpacity(amber, 0.15)),
                 ui::Theme::css(ui::Theme::withOpacity(amber, 0.5))));
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_badge, 0, Qt::AlignTop);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    m_detail = taskLabel(this, 13, QFont::Normal);
    m_detail->setWordWrap(true);
    texts->addWidget(m_detail);
    m_meta = taskLabel(this, 11, QFont::Medium);
    m_meta->setWordWrap(true);
    StaffStyle::setTextColour(m_meta, ui::Theme::textTertiary());
    texts->addWidget(m_meta);
    row->addLayout(texts, 1);

    m_complete = new QPushButton(QStringLiteral("TAMAMLA"), this);
    m_complete->setCursor(Qt::PointingHandCursor);
    const QColor blue = ui::Theme::blue();
    // %1 is the blue background, %2 the hover background 15 percent lighter and %3 the text
    // colour.
    m_complete->setStyleSheet(
        QStringLiteral("QPushButton { color: %3; background: %1; border: none;"
                       " border-radius: 10px; padding: 8px 14px; font-weight: 800; }"
                       " QPushButton:hover { background: %2; }")
            .arg(ui::Theme::css(blue), ui::Theme::css(blue.lighter(115)),
                 ui::Theme::css(ui::Theme::text())));
    m_delete = new QToolButton(this);
    m_delete->setIcon(ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::red(), 22));
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(QStringLiteral("Sil"));
    m_delete->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_complete, 0, Qt::AlignVCenter);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);

    // m_id is read at click time, so on a reused card the signal carries the id from the latest
    // show call.
    connect(m_complete, &QPushButton::clicked, this, [this] { emit completeRequested(m_id); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_id); });
}

QColor StaffTaskCard::tint() const
{
    return m_completed ? ui::Theme::green() : ui::Theme::blue();
}

void StaffTaskCard::show(const firestore::DocumentSnapshot &task)
{
    m_id = task.id();
    // Any status other than completed, a missing one included, shows the task as open.
    m_completed = task.get(QStringLiteral("status")).toString() == StaffTaskStore::kCompleted;
    const firestore::Value title = task.get(QStringLiteral("title"));
    // Only a missing title field falls back to "Başlıksız Görev"; a stored empty title stays
    // empty.
    m_title->setText(task.contains(QStringLiteral("title")) ? title.toString()
                                                            : QStringLiteral("Başlıksız Görev"));
    QFont titleFont = m_title->font();
    titleFont.setStrikeOut(m_completed);
    m_title->setFont(titleFont);
    StaffStyle::setTextColour(m_title, m_completed ? ui::Theme::textSecondary() : ui::Theme::text());
    m_detail->setText(task.get(QStringLiteral("description")).toString());
    StaffStyle::setTextColour(m_detail,
                              m_completed ? ui::Theme::textTertiary() : ui::Theme::textSecondary());
    const QString sender = task.contains(QStringLiteral("senderName"))
                               ? task.get(QStringLiteral("senderName")).toString()
                               : QStringLiteral("Yönetici");
    // For a task without senderName whose createdAt is not yet a timestamp, this reads "Atayan:
    // Yönetici  •  -".
    m_meta->setText(QStringLiteral("Atayan: ") + sender + QStringLiteral("  •  ")
                    + StaffTaskStore::formatDate(task.get(QStringLiteral("createdAt"))));
    m_icon->setText(ui::MaterialIcon::glyph(m_completed ? QStringLiteral("check_circle")
                                                        : QStringLiteral("pending_actions")));
    m_icon->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(tint())));
    // An open task shows the badge and TAMAMLA; a completed one shows only the delete button.
    m_badge->setVisible(!m_completed);
    m_complete->setVisible(!m_completed);
    m_delete->setVisible(m_completed);
    // The title's width depends on its new text, and update repaints the background in the new
    // tint.
    fitTitle();
    update();
}

void StaffTaskCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTitle();
}

void StaffTaskCard::fitTitle()
{
    // A wrapped label asks for little width: the title takes what it needs on one line, up
    // to the room the icon, the badge and the button leave, so the badge stands beside it.
    const int available = width() > 0 ? width() : (parentWidget() ? parentWidget()->width() : 800);
    // For a 600-pixel card the room is 270, so a title 400 pixels wide is held at 270 and wraps,
    // while one of 100 gets 100. A 400-pixel card would leave 70, which the floor raises to 120.
    // Before the card has a width, the parent's width is used, or 800 without a parent, giving
    // 470.
    const int room = qMax(120, available - 330);
    const int natural = m_title->fontMetrics().horizontalAdvance(m_title->text()) + 2;
    m_title->setMinimumWidth(qMin(natural, room));
}

void StaffTaskCard::paintEvent(QPaintEvent *)
{
    const QColor colour = tint();
    // The fill uses the tint at 8 percent opacity and the border uses it at 35 percent.
    ui::CardPainter::paint(this, ui::Theme::withOpacity(colour, 0.08),
                           ui::Theme::withOpacity(colour, 0.35));
}

} // namespace veltora::staff
