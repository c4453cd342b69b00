/*
 * Builds a fixed tile for one published card in the share centre from a Params value copied into
 * the tile; the tile is never rebound. A top row holds the category chip, the tag, a copy button
 * carrying the full share text, and a delete button. Below it come the title and a three-line
 * preview of the share text, and paintEvent tints the border with the card colour. deleteRequested
 * carries no id, so the owner has to know which card each tile stands for.
 */
#include "app/content/daily_cards/daily_published_share_tile.h"

#include "app/content/daily_cards/daily_share_preview_box.h"
#include "app/ui/admin_copy_button.h"
#include "app/ui/card_painter.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/wrapping_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::content {

// The Params copy backs the getters and paintEvent for as long as the tile lives.
DailyPublishedShareTile::DailyPublishedShareTile(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_params(params)
{
    setObjectName(QStringLiteral("publishedShareTile"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(ui::QuestionFormStyle::chip(params.category, params.color, this));
    QLabel *tag = ui::QuestionFormStyle::label(params.tag, ui::Theme::textSecondary(), 12,
                                               QFont::Normal, this);
    top->addWidget(tag);
    top->addStretch(1);
    // The copy button is given the whole share text, not only the three lines the preview shows,
    // together with its confirmation text.
    m_copy = new ui::AdminCopyButton({params.shareText,
                                      QStringLiteral("Paylaşım metni kopyalandı! 📋")},
                                     this);
    top->addWidget(m_copy);
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("deleteCard"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setToolTip(QStringLiteral("Sil"));
    m_delete->setFlat(true);
    m_delete->setIcon(ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::red(), 20));
    m_delete->setFixedSize(36, 36);
    // The clicked(bool) argument is dropped: deleteRequested takes none.
    connect(m_delete, &QPushButton::clicked, this, &DailyPublishedShareTile::deleteRequested);
    top->addWidget(m_delete);
    column->addLayout(top);
    // breakable lets a title with no spaces wrap instead of widening the tile. Word wrap must also
    // be on for the label to break lines at all.
    QLabel *title = ui::QuestionFormStyle::label(ui::WrappingLabel::breakable(params.title),
                                                 ui::Theme::text(), 15, QFont::Bold, this);
    title->setWordWrap(true);
    column->addWidget(title);
    auto box = new DailySharePreviewBox(params.shareText, this);
    // The cap is applied after the box is built, since it is worked out from the label's font
    // metrics.
    box->setMaximumLines(3);
    column->addWidget(box);
}

void DailyPublishedShareTile::paintEvent(QPaintEvent *)
{
    ui::CardPainter::paint(this, ui::Theme::withOpacity(ui::Theme::text(), 0.03),
                           ui::Theme::withOpacity(m_params.color, 0.35));
}

} // namespace veltora::content
