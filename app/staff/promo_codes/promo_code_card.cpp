/*
 * Shows one stored gift code as a card. show() binds a document snapshot: its id becomes both the
 * displayed code and the key used for deletion, and its fields become the detail line built by
 * detailOf. The delete button emits deleteRequested with whichever id the last show() stored.
 */
#include "app/staff/promo_codes/promo_code_card.h"

#include "app/staff/stored_value_text.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::staff {

PromoCodeCard::PromoCodeCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    auto texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_code = new QLabel(this);
    // Plain text keeps stored code and detail strings from being interpreted as rich-text markup.
    m_code->setTextFormat(Qt::PlainText);
    QFont bold = m_code->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    m_code->setFont(bold);
    m_code->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::amber())));
    m_detail = new QLabel(this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    texts->addWidget(m_code);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    m_delete = new QToolButton(this);
    m_delete->setIcon(ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::slate(), 22));
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(QStringLiteral("Sil"));
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    // Before the first show() the id is empty; the management view ignores empty ids.
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_id); });
}

void PromoCodeCard::show(const firestore::DocumentSnapshot &doc)
{
    // The document id, not any stored field, is what the card displays and deletes.
    m_id = doc.id();
    m_code->setText(m_id);
    m_detail->setText(detailOf(doc.data()));
}

QString PromoCodeCard::codeText() const
{
    return m_code->text();
}

QString PromoCodeCard::detailText() const
{
    return m_detail->text();
}

QString PromoCodeCard::detailOf(const firestore::Map &fields)
{
    // Each field passes through StoredValueText::plain, so a string, a number or a missing field
    // can all be rendered. The pieces follow a fixed order: type, value, then current uses over
    // maximum uses.
    return QStringLiteral("Tür: ") + StoredValueText::plain(fields.value(QStringLiteral("type")))
           + QStringLiteral(" • Değer: ")
           + StoredValueText::plain(fields.value(QStringLiteral("value")))
           + QStringLiteral(" • Kullanım: ")
           + StoredValueText::plain(fields.value(QStringLiteral("currentUses")))
           + QStringLiteral("/") + StoredValueText::plain(fields.value(QStringLiteral("maxUses")));
}

} // namespace veltora::staff
