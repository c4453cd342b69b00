/*
 * Builds one reusable row of the published-card list. The constructor lays out an icon tile beside
 * a title, a body label, and a bottom row with a category chip, a date and two flat icon buttons,
 * all starting with empty text. bind() fills every label and colour from a Firestore snapshot and
 * keeps its id, so one tile can be bound to card after card. The two buttons emit shareRequested
 * or deleteRequested with whatever id is held when clicked. paintEvent draws the card background
 * with a border tinted by the bound colour.
 */
#include "app/content/daily_cards/daily_published_card_tile.h"

#include "app/content/daily_cards/daily_content_card.h"
#include "app/ui/card_painter.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

void clampLines(QLabel *label, int lines)
{
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
}

// Makes the 36-pixel square flat button that share and delete both use, with its icon drawn at 20
// pixels in the given colour. The button is parented to the tile, so Qt deletes it with the tile.
QPushButton *tileButton(const QString &icon, const QColor &color, const QString &tip,
                        QWidget *parent)
{
    auto button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setFlat(true);
    button->setIcon(ui::MaterialIcon::icon(icon, color, 20));
    button->setFixedSize(36, 36);
    return button;
}

} // namespace

DailyPublishedCardTile::DailyPublishedCardTile(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("publishedCardTile"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 12, 10);
    column->setSpacing(8);
    auto top = new QHBoxLayout;
    top->setSpacing(12);
    m_iconTile = new QLabel(this);
    m_iconTile->setFixedSize(40, 40);
    m_iconTile->setAlignment(Qt::AlignCenter);
    top->addWidget(m_iconTile, 0, Qt::AlignTop);
    // The labels start empty and get their text only in bind(). Stretch 1 gives the title all of
    // the row's width left beside the 40-pixel icon tile.
    m_title = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 15, QFont::Bold, this);
    clampLines(m_title, 2);
    top->addWidget(m_title, 1);
    column->addLayout(top);
    m_body = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13, QFont::Normal,
                                          this);
    // Both title and body are capped at two lines, so a long card keeps the same tile height as a
    // short one.
    clampLines(m_body, 2);
    column->addWidget(m_body);
    auto bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    m_category = ui::QuestionFormStyle::label(QString(), ui::Theme::cyan(), 11, QFont::ExtraBold,
                                              this);
    bottom->addWidget(m_category);
    m_date = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12, QFont::Normal,
                                          this);
    bottom->addWidget(m_date);
    // The stretch pushes the share and delete buttons to the right end of the bottom row.
    bottom->addStretch(1);
    m_share = tileButton(QStringLiteral("share"), ui::Theme::cyan(),
                         QStringLiteral("Paylaşım metnini gör"), this);
    m_share->setObjectName(QStringLiteral("shareCard"));
    m_delete = tileButton(QStringLiteral("delete"), ui::Theme::red(), QStringLiteral("Sil"), this);
    m_delete->setObjectName(QStringLiteral("deleteCard"));
    bottom->addWidget(m_share);
    bottom->addWidget(m_delete);
    column->addLayout(bottom);
    // The lambdas read m_id at click time, not at connect time. After a rebind, both signals
    // therefore carry the new card's id.
    connect(m_share, &QPushButton::clicked, this, [this] { emit shareRequested(m_id); });
    connect(m_delete, &QPushButton::clicked, this, [this] { emit deleteRequested(m_id); });
}

// Rewrites every shown field from the snapshot, so a recycled tile keeps nothing from the card it
// showed before.
void DailyPublishedCardTile::bind(const firestore::DocumentSnapshot &card)
{
    const firestore::Map &data = card.data();
    m_id = card.id();
    // The colour is read first because the icon, its tile background at 15% opacity, the category
    // chip and the painted border all depend on it.
    m_color = DailyContentCard::storedColor(data.value(QStringLiteral("color")));
    // A card without category text shows the fallback GÜNCEL, and the icon is then picked for that
    // fallback as well.
    const QString category = DailyContentCard::hasText(data, QStringLiteral("category"))
                                 ? DailyContentCard::text(data, QStringLiteral("category"))
                                 : QStringLiteral("GÜNCEL");
    m_icon = DailyContentCard::categoryIcon(category);
    m_iconTile->setPixmap(ui::MaterialIcon::icon(m_icon, m_color, 22).pixmap(22, 22));
    m_iconTile->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                                  .arg(ui::Theme::css(ui::Theme::withOpacity(m_color, 0.15))));
    const QString title = DailyContentCard::text(data, QStringLiteral("title"));
    // When the title field has no text, the label shows Başlıksız, and titleText() reports that
    // fallback too.
    m_title->setText(DailyContentCard::hasText(data, QStringLiteral("title"))
                         ? title
                         : QStringLiteral("Başlıksız"));
    // The body prefers the text field. When it has no text, the description field is used as it
    // comes, whether or not it holds text.
    m_body->setText(DailyContentCard::hasText(data, QStringLiteral("text"))
                        ? DailyContentCard::text(data, QStringLiteral("text"))
                        : DailyContentCard::text(data, QStringLiteral("description")));
    m_category->setText(category);
    m_category->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 6px;"
                       " padding: 2px 8px;")
            .arg(ui::Theme::css(m_color), ui::Theme::css(ui::Theme::withOpacity(m_color, 0.15))));
    m_date->setText(DailyContentCard::text(data, QStringLiteral("date")));
    // Schedules a repaint, so paintEvent redraws the border in the newly bound colour. Setting
    // label texts alone would not repaint the tile's own background.
    update();
}

// Returns what the label shows, including the Başlıksız fallback, not the stored field.
QString DailyPublishedCardTile::titleText() const
{
    return m_title->text();
}

QString DailyPublishedCardTile::bodyText() const
{
    return m_body->text();
}

QString DailyPublishedCardTile::categoryText() const
{
    return m_category->text();
}

// Fills the card with the text colour at 3% opacity and borders it with the card colour at 35%.
// The border therefore follows m_color as last set by bind().
void DailyPublishedCardTile::paintEvent(QPaintEvent *)
{
    ui::CardPainter::paint(this, ui::Theme::withOpacity(ui::Theme::text(), 0.03),
                           ui::Theme::withOpacity(m_color, 0.35));
}

} // namespace veltora::content
