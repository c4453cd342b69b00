/*
 * Shows one card's share text in a modal sheet 528 pixels wide, made of a title row, a scrolling
 * preview box and an action row. KAPAT dismisses the sheet, and the copy button holds the same
 * text as the box. Every widget is parented to surface() and placed in body(), both from
 * ModalSheet. The scroll area's least height is set from the wrapped height of the text, so short
 * texts show whole and longer ones stop at 220 pixels and scroll.
 */
#include "app/content/daily_cards/daily_share_dialog.h"

#include "app/content/daily_cards/daily_share_preview_box.h"
#include "app/ui/admin_copy_button.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veltora::content {

DailyShareDialog::DailyShareDialog(QWidget *anchor, const QString &shareText)
    : ui::ModalSheet(anchor, ui::Theme::surface())
{
    setObjectName(QStringLiteral("DailyShareDialog"));
    setSurfaceWidth(528);
    body()->setContentsMargins(24, 22, 24, 18);
    body()->setSpacing(16);
    auto titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto icon = new QLabel(surface());
    icon->setPixmap(
        ui::MaterialIcon::icon(QStringLiteral("share"), ui::Theme::cyan(), 22).pixmap(22, 22));
    titleRow->addWidget(icon);
    titleRow->addWidget(ui::QuestionFormStyle::label(QStringLiteral("Paylaşım Metni"),
                                                     ui::Theme::text(), 18, QFont::ExtraBold,
                                                     surface()),
                        1);
    body()->addLayout(titleRow);

    // A long text scrolls inside the dialog instead of pushing the buttons away.
    auto scroll = new QScrollArea(surface());
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the box always takes the viewport's width. With the horizontal bar off, text
    // can only wrap, never scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_box = new DailySharePreviewBox(shareText, scroll);
    // The box takes the column's width, less the bar's where the text scrolls.
    scroll->setWidget(m_box);
    // 480 is the sheet width 528 less the body's two 24-pixel side margins. The vertical bar's
    // width comes off as well, since a scrolling text shares the column with it. For a bar hint of
    // 12 pixels, column is 468.
    const int column = 480 - scroll->verticalScrollBar()->sizeHint().width();
    // Asks the box how tall the text wraps at that width. A text needing 140 pixels gets a
    // 140-pixel area and no scrolling; one needing 600 gets 220 and scrolls.
    scroll->setMinimumHeight(qMin(m_box->heightForWidth(column), 220));
    // Stretch 1 hands any spare height of the sheet to the scroll area, not to the buttons.
    body()->addWidget(scroll, 1);

    auto actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new QPushButton(QStringLiteral("KAPAT"), surface());
    m_close->setObjectName(QStringLiteral("closeShare"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFlat(true);
    m_close->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 800;"
                                          " padding: 8px 14px; }")
                               .arg(ui::Theme::css(ui::Theme::textSecondary())));
    // ModalSheet::dismiss closes the sheet directly, so no extra slot is needed here.
    connect(m_close, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    actions->addWidget(m_close);
    m_copy = new ui::AdminCopyButton({shareText, QStringLiteral("Panoya kopyalandı! 📋")}, surface());
    actions->addWidget(m_copy);
    body()->addLayout(actions);
    setFillsHeight(false);
}

} // namespace veltora::content
