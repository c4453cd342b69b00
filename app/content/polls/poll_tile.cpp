/*
 * Builds a card for one poll and refills it from a database snapshot. bind parses the document
 * with PollRecord, stores its id for the delete button, and shows the damage marker only when the
 * record reports damage. The delete button deletes nothing itself; it emits deleteRequested with
 * the id from the last bind.
 */
#include "app/content/polls/poll_tile.h"

#include "app/content/polls/poll_record.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::content {

PollTile::PollTile(QWidget *parent)
    : ui::CardFrame(parent)
{
    setObjectName(QStringLiteral("pollTile"));
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 14, 14);
    row->setSpacing(14);
    auto glyph = new QLabel(this);
    glyph->setPixmap(
        ui::MaterialIcon::icon(QStringLiteral("poll"), ui::Theme::cyan(), 28).pixmap(28, 28));
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    auto column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 15, QFont::Bold, this);
    m_title->setWordWrap(true);
    m_subtitle = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13,
                                              QFont::Normal, this);
    m_subtitle->setWordWrap(true);
    m_marker = ui::QuestionFormStyle::label(QString(), ui::Theme::amber(), 12, QFont::Bold, this);
    m_marker->setObjectName(QStringLiteral("pollMarker"));
    // Hidden until bind finds damage, so an unbound or undamaged tile has no empty marker line.
    m_marker->hide();
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addWidget(m_marker);
    row->addLayout(column, 1);
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("deletePoll"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setToolTip(QStringLiteral("Sil"));
    m_delete->setIcon(ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::red(), 20));
    m_delete->setFlat(true);
    m_delete->setFixedSize(36, 36);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    // m_id is read at click time, so the signal carries the poll bound last; before any bind it is
    // an empty id.
    connect(m_delete, &QPushButton::clicked, this, [this] { emit deleteRequested(m_id); });
}

void PollTile::bind(const firestore::DocumentSnapshot &poll)
{
    // The id is taken before parsing, so the delete button targets this document even when its
    // data is damaged.
    m_id = poll.id();
    const PollRecord record = PollRecord::fromData(poll.data());
    m_title->setText(record.title());
    m_subtitle->setText(record.subtitle());
    const QString damage = record.damageText();
    m_marker->setText(damage);
    // Visibility follows the text: an undamaged poll's empty marker takes no room.
    m_marker->setVisible(!damage.isEmpty());
}

QString PollTile::titleText() const
{
    return m_title->text();
}

QString PollTile::subtitleText() const
{
    return m_subtitle->text();
}

QString PollTile::markerText() const
{
    // Goes by visibility as well as text, so it reports only what the user actually sees.
    return m_marker->isHidden() ? QString() : m_marker->text();
}

} // namespace veltora::content
