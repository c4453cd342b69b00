/*
 * Builds one list row for a stored storefront item and fills it from a database snapshot. The
 * constructor lays out the drawing, a bold elided name over a grey detail line, and two icon
 * buttons. show() keeps the snapshot's id and its fields plus id, feeds them to the drawing and
 * the labels, and the buttons emit these kept values. A button clicked before any show() emits an
 * empty id or map.
 */
#include "app/staff/storefront/store_item_card.h"

#include "app/staff/stored_value_text.h"
#include "app/staff/storefront/store_item_visual.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

// A flat tool button with a 20-pixel icon in the given colour; auto-raise keeps it borderless
// until hovered.
QToolButton *actionButton(const QString &icon, const QColor &color, const QString &tip,
                          QWidget *parent)
{
    auto button = new QToolButton(parent);
    button->setIcon(ui::MaterialIcon::icon(icon, color, 20));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    return button;
}

} // namespace

StoreItemCard::StoreItemCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    m_visual = new StoreItemVisual(30, 40, this);
    row->addWidget(m_visual, 0, Qt::AlignVCenter);
    auto texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new ui::ElidedLabel(QString(), 0, this);
    // The ignored horizontal policy lets the layout squeeze the name below its text width, so the
    // label elides rather than widening the card.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_detail = new QLabel(this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::slate())));
    texts->addWidget(m_name);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    m_edit = actionButton(QStringLiteral("edit"), ui::Theme::blue(), QStringLiteral("Düzenle"),
                          this);
    m_delete = actionButton(QStringLiteral("delete"), ui::Theme::red(), QStringLiteral("Sil"), this);
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    // The lambdas read m_item and m_id at click time, so they emit whatever the latest show()
    // stored.
    connect(m_edit, &QToolButton::clicked, this, [this] { emit editRequested(m_item); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_id); });
}

void StoreItemCard::show(const firestore::DocumentSnapshot &doc)
{
    m_id = doc.id();
    m_item = itemOf(doc);
    m_visual->setItem(m_item);
    m_name->setFullText(StoredValueText::plain(m_item.value(QStringLiteral("name"))));
    m_detail->setText(detailOf(m_item));
}

QString StoreItemCard::nameText() const
{
    return m_name->fullText();
}

QString StoreItemCard::detailText() const
{
    return m_detail->text();
}

QString StoreItemCard::detailOf(const firestore::Map &fields)
{
    // Example: type "frame", price 250 and isPremium true give "FRAME • 250 VP • Premium"; without
    // premium the line ends in "VP " with its trailing space.
    QString line = ui::TurkishText::toUpper(
                       StoredValueText::plain(fields.value(QStringLiteral("type"))))
                   + QStringLiteral(" • ")
                   + StoredValueText::plain(fields.value(QStringLiteral("price")))
                   + QStringLiteral(" VP ");
    if (fields.value(QStringLiteral("isPremium")).toBool())
        line += QStringLiteral("• Premium");
    return line;
}

firestore::Map StoreItemCard::itemOf(const firestore::DocumentSnapshot &doc)
{
    firestore::Map item = doc.data();
    // The id is inserted after the stored data, so it replaces any stored field named id.
    item.insert(QStringLiteral("id"), doc.id());
    return item;
}

} // namespace veltora::staff
